/*
 * Tests the Qt desktop layer: the error box and its four choices, message, input and file prompts,
 * special folders placed in the test home, process names read from a proc-style folder, held-key
 * tracking, and pictures put on the clipboard. A modal dialog blocks inside its own event loop, so
 * each test arms WhenModalShows before the call that opens it. The armed callback then clicks,
 * accepts or rejects the dialog from inside that loop.
 */
#include "platform/desktop/error_msg_box.h"
#include "platform/desktop/qt_clipboard.h"
#include "platform/desktop/qt_input_state.h"
#include "platform/desktop/processes.h"
#include "platform/desktop/qt_prompts.h"
#include "platform/desktop/special_folders.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QAbstractButton>
#include <QClipboard>
#include <QMimeData>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace trinkora::desktop {
namespace {

// Runs act on the modal dialog as soon as it shows.
void WhenModalShows(std::function<void(QWidget*)> act) {
  // The timer has no parent and polls every 5 ms; it fires inside the dialog's nested event loop,
  // stops, and is freed by deleteLater before act runs, so act runs once per arming.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start();
}

void ClickButton(QWidget* dialog, const QString& text) {
  for (auto* button : dialog->findChildren<QAbstractButton*>()) {
    // Removing '&' mnemonic marks lets "&Retry" match "Retry".
    if (button->text().remove('&') == text) {
      button->click();
      return;
    }
  }
  ADD_FAILURE() << "no button " << text.toStdString();
}

TEST(ErrorMsgBox, ShowsTheMessageAndTheFourChoices) {
  ErrorMsgBox box("Disk full at  1000\r\nin Save");
  EXPECT_EQ(box.windowTitle(), QString());
  EXPECT_EQ(box.findChild<QLabel*>("Label3")->text(), "An Error has Occurred");
  EXPECT_EQ(box.findChild<QLabel*>("Label1")->text(), "Disk full at  1000\r\nin Save");
  EXPECT_EQ(box.findChild<QLabel*>("Label2_1")->text(), "Skip -Skips the failed operation");
  // Caption i belongs to the button named Command1_i.
  const char* captions[] = {"Retry", "Skip", "Cancel", "Abort"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(box.findChild<QPushButton*>(QString("Command1_%1").arg(i))->text(), captions[i]);
}

// A button's index equals its choice as an int: Retry 0, Skip 1, Cancel 2, Abort 3, which is why
// closing gives Cancel.
TEST(ErrorMsgBox, EachButtonGivesItsChoiceAndClosingGivesCancel) {
  for (int i = 0; i < 4; ++i) {
    ErrorMsgBox box("x");
    box.findChild<QPushButton*>(QString("Command1_%1").arg(i))->click();
    EXPECT_EQ(static_cast<int>(box.Choice()), i);
  }
  ErrorMsgBox closed("x");
  closed.show();
  closed.reject();  // the close box and Escape both reject
  EXPECT_EQ(closed.Choice(), ErrorChoice::Cancel);
}

TEST(QtPrompts, ErrorDialogReturnsTheClickedChoice) {
  QtPrompts prompts;
  WhenModalShows([](QWidget* dialog) { ClickButton(dialog, "Abort"); });
  EXPECT_EQ(prompts.ErrorDialog("boom"), ErrorChoice::Abort);
  WhenModalShows([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  EXPECT_EQ(prompts.ErrorDialog("boom"), ErrorChoice::Cancel);
}

TEST(QtPrompts, MessageBoxMapsButtonsToAnswers) {
  QtPrompts prompts;
  struct Case { Buttons buttons; QString click; Answer answer; } cases[] = {
      {Buttons::YesNo, "No", Answer::No},
      {Buttons::YesNoCancel, "Yes", Answer::Yes},
      {Buttons::AbortRetryIgnore, "Retry", Answer::Retry},
      {Buttons::OKCancel, "OK", Answer::OK},
  };
  for (const auto& c : cases) {
    QString title;
    // title is captured by reference while the dialog is open and checked after Msg returns.
    WhenModalShows([&](QWidget* dialog) {
      title = dialog->windowTitle();
      ClickButton(dialog, c.click);
    });
    EXPECT_EQ(prompts.Msg("Load Last Ornament?", c.buttons), c.answer) << c.click.toStdString();
    EXPECT_EQ(title, "Trinkora");  // the default title
  }
  // Closed without a button: the safe answer of the set.
  WhenModalShows([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  EXPECT_EQ(prompts.Msg("Delete?", Buttons::YesNo, "Title"), Answer::No);
}

TEST(QtPrompts, InputBoxGivesTheTextOrNothing) {
  QtPrompts prompts;
  // Accepting without editing gives back the proposed text unchanged.
  WhenModalShows([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
  EXPECT_EQ(prompts.InputBox("Title:", "Ornament Title", "My Tree"), "My Tree");
  WhenModalShows([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  EXPECT_EQ(prompts.InputBox("Title:", "Ornament Title", "My Tree"), std::nullopt);
}

TEST(QtPrompts, SaveDialogShowsTheArrowAndAddsTheDefaultSuffix) {
  QtPrompts prompts;
  FileDialogRequest request;
  request.folder = testing::TestHome();
  request.filter = "PNG file (*.png *.PNG);;JPG file (*.jpg *.JPG)";
  request.defaultSuffix = "png";
  // The dialog must show the arrow while it is open and restore the wait cursor once it closes.
  QApplication::setOverrideCursor(Qt::WaitCursor);  // the work that asks is busy
  Qt::CursorShape during = Qt::WaitCursor;
  WhenModalShows([&](QWidget* dialog) {
    during = QApplication::overrideCursor()->shape();
    // "sheet" has no suffix, so defaultSuffix "png" should turn it into sheet.png.
    static_cast<QFileDialog*>(dialog)->selectFile("sheet");
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the name
  });
  const auto chosen = prompts.SaveFileDialog(request);
  EXPECT_EQ(during, Qt::ArrowCursor);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QApplication::restoreOverrideCursor();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, QString(testing::TestHome() + "/sheet.png"));
}

// A folder that is not there is no file name: the dialog opens in the nearest folder that is
// and fills in only a name the request proposes.
TEST(QtPrompts, FileDialogsFillInNoNameForAFolderThatIsNotThere) {
  const QString home = QDir::cleanPath(testing::TestHome());
  // The test relies on the desktop folder not existing in the test home.
  ASSERT_FALSE(QFileInfo::exists(DesktopFolder()));
  // remembered is a file, not a folder, so the dialog should open in Pictures and leave the name
  // empty.
  const QString remembered = testing::WriteFile(testing::TestPath("Pictures/Tree.png"), "x");
  struct Case {
    bool save;
    QString folder, fileName, shownFolder, shownName;
  } cases[] = {
      {false, DesktopFolder(), {}, home, {}},
      {true, DesktopFolder(), {}, home, {}},
      {false, home + "/Gone/Deeper", {}, home, {}},
      {false, remembered, {}, home + "/Pictures", {}},
      {false, home + "/Pictures", {}, home + "/Pictures", {}},
      {true, DesktopFolder(), "Tree.orn", home, "Tree.orn"},
  };
  QtPrompts prompts;
  for (const Case& c : cases) {
    // "(not shown)" stays only if no name field is found, which fails every case.
    QString folder, name = "(not shown)";
    WhenModalShows([&](QWidget* dialog) {
      auto* fileDialog = static_cast<QFileDialog*>(dialog);
      folder = QDir::cleanPath(fileDialog->directory().absolutePath());
      if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) name = edit->text();
      fileDialog->reject();
    });
    FileDialogRequest request{.title = "Select and Open a Picture", .folder = c.folder,
                              .fileName = c.fileName, .filter = "Image Files (*.png)",
                              .defaultSuffix = {}};
    // A rejected dialog gives nullopt.
    EXPECT_EQ(c.save ? prompts.SaveFileDialog(request) : prompts.OpenFileDialog(request),
              std::nullopt);
    EXPECT_EQ(folder, c.shownFolder) << c.folder.toStdString();
    EXPECT_EQ(name, c.shownName) << c.folder.toStdString();
  }
}

TEST(SpecialFolders, LieInTheTestHome) {
  const QString home = testing::TestHome();
  EXPECT_TRUE(DocumentsFolder().startsWith(home));
  EXPECT_TRUE(DesktopFolder().startsWith(home));
  // GenericDataFolder must be exactly .local/share under the test home and must not be among the
  // system data folders.
  EXPECT_EQ(GenericDataFolder(), home + "/.local/share");
  EXPECT_FALSE(SystemDataFolders().contains(GenericDataFolder()));
}

// Only numbered sub-folders that hold a comm file count, with the trailing newline removed.
TEST(Processes, ReadsNamesFromAProcFolder) {
  const QString proc = testing::TestPath("proc");
  testing::WriteFile(proc + "/101/comm", "Trinkora\n");
  testing::WriteFile(proc + "/202/comm", "bash\n");
  testing::WriteFile(proc + "/self/comm", "ignored\n");  // not a process number
  testing::WriteFile(proc + "/303/status", "no name\n");
  QStringList names = RunningProcessNames(proc);
  names.sort();
  EXPECT_EQ(names, (QStringList{"Trinkora", "bash"}));

  // The real list holds this test program.
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  EXPECT_TRUE(RunningProcessNames().contains(self));
}

// Events sent to an unrelated widget still reach input, so it sees key events for the whole
// application.
TEST(InputState, TracksKeysHeldDown) {
  QtInputState input;
  QWidget target;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &press);
  EXPECT_TRUE(input.KeyDown(Qt::Key_Left));
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(&target, &repeat);
  EXPECT_TRUE(input.KeyDown(Qt::Key_Left));  // an auto-repeat release is not a release
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &release);
  EXPECT_FALSE(input.KeyDown(Qt::Key_Left));

  QCoreApplication::sendEvent(&target, &press);
  // Deactivating the application clears keys still held, since their releases would never arrive.
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_FALSE(input.KeyDown(Qt::Key_Left));
}

}  // namespace
}  // namespace trinkora::desktop

namespace trinkora::desktop {
namespace {

// A PNG file put on the clipboard is handed on as its own bytes, the other formats offered
// as their makers make them when asked (none when a maker fails), and decoded for a paste
// here; the toolkit's own picture format is not offered, so it offers no format of its own
// making. The clipboard removes the file once it holds something else.
TEST(QtClipboard, PictureFileIsHandedOnAsItsBytesAndRemovedWhenReplaced) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(qRgb(20, 140, 220));
  // One differing pixel makes the comparison below check the actual pixels, not just the fill
  // colour.
  picture.setPixel(3, 4, qRgb(250, 10, 10));
  const QString path = trinkora::testing::TestPath(QStringLiteral("copied.png"));
  ASSERT_TRUE(picture.save(path, "PNG"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  QtClipboard clipboard;
  QStringList madeFrom;
  // The jpeg maker records each call; the bmp maker throws to show that a failing maker yields no
  // data.
  clipboard.SetPictureFile(
      path, {{QStringLiteral("image/jpeg"),
              [&](const QString& png) {
                madeFrom << png;
                return QByteArray("jpeg bytes");
              }},
             {QStringLiteral("image/bmp"), [](const QString&) -> QByteArray { throw std::runtime_error("no"); }}});
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // The PNG comes first, then the makers in the order given.
  EXPECT_EQ(data->formats(), (QStringList{"image/png", "image/jpeg", "image/bmp"}));
  EXPECT_FALSE(data->hasFormat(QStringLiteral("application/x-qt-image")));
  EXPECT_EQ(data->data(QStringLiteral("image/png")), bytes);
  EXPECT_TRUE(madeFrom.isEmpty());  // made only when asked
  EXPECT_EQ(data->data(QStringLiteral("image/jpeg")), QByteArray("jpeg bytes"));
  EXPECT_EQ(madeFrom, QStringList{path});
  // The throwing bmp maker and the unoffered gif format both give empty data.
  EXPECT_EQ(data->data(QStringLiteral("image/bmp")), QByteArray());
  EXPECT_EQ(data->data(QStringLiteral("image/gif")), QByteArray());
  // Conversion is needed because the decoded image may come back in another pixel format.
  EXPECT_EQ(clipboard.Image().convertToFormat(QImage::Format_RGB32), picture);
  EXPECT_TRUE(QFile::exists(path));
  // Putting text on the clipboard replaces the picture and removes its file.
  clipboard.SetText(QStringLiteral("something else"));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(clipboard.Image().isNull());
}

}  // namespace
}  // namespace trinkora::desktop
