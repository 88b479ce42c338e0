/*
 * Shows a frameless modal box for an ornament's title and author with OK, Cancel and an auto-save
 * check box; AuthorDialogRunner builds it, places it, runs it through RunDialog and turns its
 * result fields into an Answer. OK and Esc both pass texts through Keepable, which stops the close
 * while a character lies outside Windows-1252 and, on Yes, puts the nearest letters in the boxes
 * for a second OK. Each user click on the check box writes or deletes the auto-save file at once.
 */
#include "dialogs/author_dialog.h"

#include "common/file_utils.h"
#include "common/number_text.h"
#include "common/text_files.h"
#include "common/win1252.h"
#include "platform/desktop/prompts.h"
#include "platform/desktop/fonts.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>

#include <cstdint>

namespace trinkora {

namespace {

QFont SansFont(double points) {
  QFont font(QString::fromLatin1(desktop::kSansFamily));
  font.setPointSizeF(points);
  return font;
}

// The dialog's background, &HC0FFFF.
const QColor kBackColor(255, 255, 192);

// Names the characters the document cannot keep and what Yes does with them.
QString LostCharactersQuestion(const QStringList& missing) {
  QStringList nearest, dropped;
  for (const QString& c : missing) {
    const QString n = NearestWin1252(c.toUcs4().value(0));
    if (n.isEmpty())
      dropped << c;
    else
      nearest << c + QStringLiteral(" as ") + n;
  }
  QString yes;
  // The Yes text names only the lists that hold something.
  if (dropped.isEmpty())
    yes = QStringLiteral("put the nearest letters in their place (") + nearest.join(", ") + ')';
  else if (nearest.isEmpty())
    yes = QStringLiteral("leave them out");
  else
    yes = QStringLiteral("put the nearest letters in their place (") + nearest.join(", ") +
          QStringLiteral(") and leave out the others (") + dropped.join(' ') + ')';
  return QStringLiteral("The ornament file cannot keep these characters of the title or author: ") +
         missing.join(' ') + QStringLiteral("\n\nClick Yes to ") + yes +
         QStringLiteral(", then check the texts and click OK. Click No to change them yourself.");
}

}  // namespace

AuthorDialog::AuthorDialog(const QString& title, const QString& author,
                           const QString& autoSaveFile, desktop::Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      autoSaveFile_(autoSaveFile),
      prompts_(prompts),
      openedTitle_(title),
      openedAuthor_(author) {
  setObjectName(QStringLiteral("Author"));
  setModal(true);
  setFixedSize(kWidth, kHeight);
  setFont(SansFont(8.5));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kBackColor);
  setPalette(colours);

  auto label = [this](const char* name, const QString& text, QRect at, double points) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setGeometry(at);
    l->setFont(SansFont(points));
    return l;
  };
  by_ = label("AuthorLab0", QStringLiteral("by"), {144, 96, 33, 25}, 11.5);
  heading_ = label("AuthorLab1", QStringLiteral("Title and Author"), {56, 40, 201, 25}, 14.5);

  auto edit = [this](const char* name, const QString& text, QRect at) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignHCenter);
    e->setGeometry(at);
    e->setFont(SansFont(11.5));
    return e;
  };
  title_ = edit("Title", title, {8, 68, 309, 24});
  author_ = edit("Author", author, {8, 120, 309, 24});

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("But0"));
  ok_->setGeometry(112, 8, 93, 25);
  ok_->setFont(SansFont(14.5));
  // Neither button is the default, so Enter in a text box presses neither.
  ok_->setAutoDefault(false);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("But1"));
  cancel_->setGeometry(260, 4, 65, 17);
  cancel_->setFont(SansFont(10));
  cancel_->setAutoDefault(false);

  autoSave_ = new QCheckBox(QStringLiteral("Auto-save the ornament"), this);
  autoSave_->setObjectName(QStringLiteral("AutoSave"));
  autoSave_->setGeometry(76, 156, 185, 17);
  autoSave_->setFont(SansFont(8.5));
  autoSave_->setAutoFillBackground(true);
  // The check box paints the dialog's pale background too.
  autoSave_->setPalette(colours);
  // Set before the signal is connected: the opening state writes nothing.
  autoSave_->setChecked(FileExists(autoSaveFile_));

  setTabOrder(title_, author_);
  setTabOrder(author_, ok_);
  setTabOrder(ok_, cancel_);
  setTabOrder(cancel_, autoSave_);
  // The title box takes the first keystroke.
  title_->setFocus();

  // Both buttons go through But_Click, OK as 0 and Cancel as 1.
  connect(ok_, &QPushButton::clicked, this, [this] { But_Click(0); });
  connect(cancel_, &QPushButton::clicked, this, [this] { But_Click(1); });
  // clicked, unlike toggled, comes from the user only.
  connect(autoSave_, &QCheckBox::clicked, this, [this] { AutoSave_Click(); });
}

bool AuthorDialog::Keepable(const QString& title, const QString& author) {
  // Title and author are checked together, so a character in both is named once.
  const QStringList missing = Win1252Missing(title + author);
  if (missing.isEmpty()) return true;
  // Returns false whenever a character is missing, Yes or No, so the dialog stays open: after Yes
  // the user sees the replaced texts and clicks OK again, after No edits them.
  if (prompts_.MessageBox({LostCharactersQuestion(missing), desktop::Buttons::YesNo,
                           QStringLiteral("Title and Author"), desktop::Icon::Exclamation}) ==
      desktop::Answer::Yes) {
    title_->setText(ToNearestWin1252(title));
    author_->setText(ToNearestWin1252(author));
  }
  return false;
}

void AuthorDialog::But_Click(int index) {
  if (index == 0) {
    // Refused texts leave the dialog open.
    if (!Keepable(title_->text(), author_->text())) return;
    // Composed, so that the title offered as a file name is the one stored in the document.
    OrnamentTitle = title_->text().normalized(QString::NormalizationForm_C);
    OrnamentAuthor = author_->text().normalized(QString::NormalizationForm_C);
    // TookTexts tells the runner the texts are new; Cancel sets only AuthorDialogCancelled.
    TookTexts = true;
    done(QDialog::Accepted);
  } else {
    AuthorDialogCancelled = true;
    done(QDialog::Rejected);
  }
}

void AuthorDialog::AutoSave_Click() {
  // Without a file name the check box changes nothing on disk.
  if (autoSaveFile_.isEmpty()) return;
  // A check writes " 1 " and CR LF, the program's form of the number 1; an uncheck removes the
  // file.
  if (autoSave_->isChecked())
    WriteTextFileAtomic(autoSaveFile_, PrintNum(std::int16_t{1}) + QStringLiteral("\r\n"));
  else if (QFile::exists(autoSaveFile_))
    QFile::remove(autoSaveFile_);
}

void AuthorDialog::reject() {
  // Esc and the window manager's close: neither a cancel nor new texts. The texts kept are
  // those the dialog opened with (a command-line file's name or the default author may hold
  // characters the document cannot).
  if (!Keepable(openedTitle_, openedAuthor_)) return;
  // Accepted with TookTexts still false, so the answer is neither a cancel nor new texts.
  done(QDialog::Accepted);
}

TitleAuthorDialog::Answer AuthorDialogRunner::AskTitleAndAuthor(const QString& title,
                                                                const QString& author,
                                                                const QString& autoSaveFile) {
  AuthorDialog dialog(title, author, autoSaveFile, prompts_, Parent);
  // The dialog's top-left goes 40 pixels below the parent frame's top-left and 40 left of Near's x
  // from it.
  if (Parent && Near)
    dialog.move(Parent->frameGeometry().topLeft() + QPoint(Near->x() - 40, 40));
  // With no RunDialog nothing is shown, and the answer copies the fields as the dialog was built.
  if (RunDialog) RunDialog(dialog);
  return {.cancelled = dialog.AuthorDialogCancelled,
          .tookTexts = dialog.TookTexts,
          .title = dialog.OrnamentTitle,
          .author = dialog.OrnamentAuthor};
}

}  // namespace trinkora
