// Start-up and shut-down of the real main window, offscreen, with its own document and editor
// and the 3D preview's services faked. (window_test.cpp runs the window with its own preview.)

#include "disk_full.h"
#include "fake_desktop.h"
#include "fake_services.h"
#include "mainwindow/document/document_files.h"
#include "mainwindow/main_window.h"
#include "mainwindow/splash_picture.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QAction>

namespace trinkora {
namespace {

using testing::TestPath;
using testing::WriteFile;

// Looks like a document to start-up but does not load.
const QByteArray kBrokenDocument = QByteArray("PK\x03\x04", 4) + " an ornament";
// A document of three slices.
QByteArray Document() {
  QFile f(testing::FixturePath("document/three_slices.orn"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
const QString kRelease = "/opt/trinkora/Trinkora";

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Data(const QString& name) { return TestPath(".local/share/Trinkora/") + name; }

struct Program {
  QStringList log;
  testing::FakePreviewServices preview{log};
  testing::ScriptedPrompts prompts;
  testing::FakeInputState input;
  desktop::ScreenMetrics screens;
  std::unique_ptr<TrinkoraMain> window;

  Program() {
    screens.measured = true;
    screens.primaryAvailable = QRect(0, 0, 1920, 1080);
    screens.screensAvailable = {screens.primaryAvailable};
    window = std::make_unique<TrinkoraMain>(MainWindowServices{
        prompts, input, [this] { return screens; }, {&preview}});
  }

  // Both stages of start-up, as the timers would run them.
  bool Start(QStringList arguments = {kRelease}) {
    if (!window->Form_Load(arguments)) return false;
    window->show();
    window->StartStuff_Timer();
    window->HideSplashRaft_Timer();
    return true;
  }
};

TEST(ProgramStart, FreshStartMakesANewOrnamentFromTheStockPicture) {
  WriteFile(Data("RecentOrnaments.txt"), "/d/Tree.orn\r\n");
  Program p;
  ASSERT_TRUE(p.window->Form_Load({kRelease}));
  EXPECT_TRUE(p.window->SplashRaft()->isVisibleTo(p.window.get()));
  EXPECT_TRUE(p.window->StartingUp());
  EXPECT_FALSE(p.window->menuBar()->findChild<QMenu*>("mnuFile")->menuAction()->isVisible());
  p.window->show();
  p.window->StartStuff_Timer();
  EXPECT_FALSE(p.window->StartingUp());
  EXPECT_FALSE(p.window->ModelNotReady());
  p.window->HideSplashRaft_Timer();
  EXPECT_FALSE(p.window->SplashRaft()->isVisible());
  EXPECT_TRUE(p.window->menuBar()->findChild<QMenu*>("mnuFile")->menuAction()->isVisible());

  EXPECT_EQ(p.window->Slices().SliceCount, 1);
  EXPECT_TRUE(p.log.contains("ShowSliceOnAllFaces 1"));
  EXPECT_LT(p.log.indexOf("SetUpScene"), p.log.indexOf("BuildOrnamentModel"));
  EXPECT_EQ(p.log.back(), "UpdateScreen_Click");
  EXPECT_TRUE(p.window->windowTitle().startsWith("Trinkora - Version "));
  EXPECT_TRUE(p.prompts.shown.empty());
  EXPECT_TRUE(QFileInfo(Data("Instance1")).isDir());
  // A first start writes the default placement: 800 x 600, centred, a third down. That is the
  // window's outer frame, borders and title bar included, and closing keeps it as it was.
  EXPECT_EQ(Read(Data("WindowData.txt")), " 0 \n 8400  2400  12000  9000 \n");
  EXPECT_EQ(p.window->frameGeometry(), QRect(560, 160, 800, 600));
  EXPECT_LT(p.window->width(), 800);  // the offscreen window has borders

  QFile::remove(Data("LastOrnament.orn"));
  QFile::remove(Data("RecentOrnaments.txt"));
  p.log.clear();
  p.window->close();
  EXPECT_TRUE(QFileInfo(Data("LastOrnament.orn")).isFile());
  EXPECT_EQ(Read(Data("RecentOrnaments.txt")), "/d/Tree.orn\r\n");
  EXPECT_EQ(p.log, QStringList{"ReleaseDevice"});
  EXPECT_FALSE(QFileInfo::exists(Data("Instance1")));
  EXPECT_EQ(Read(Data("WindowData.txt")), " 0 \n 8400  2400  12000  9000 \n");
}

// The splash shows the picture the build drew into the program, pixel for pixel the drawing
// the program's own code makes.
TEST(ProgramStart, TheSplashShowsTheBuiltPictureOfTheDrawing) {
  const QImage built = OrnaImage();
  const QImage drawn = MakeOrnaImage();
  ASSERT_EQ(built.size(), QSize(646, 207));
  EXPECT_EQ(built.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
  Program p;
  ASSERT_TRUE(p.window->Form_Load({kRelease}));
  const auto* label = p.window->SplashRaft()->findChild<QLabel*>("OrnaImage");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            drawn.convertToFormat(QImage::Format_RGB32));
}

TEST(ProgramStart, OpensTheCommandLineDocument) {
  Program p;
  const QString outside = WriteFile(TestPath("Downloads/Tree.orn"), Document());
  ASSERT_TRUE(p.Start({kRelease, "\"" + outside + "\""}));
  const QString copy = TestPath("Documents/Trinkora Files/Ornaments/Tree.orn");
  EXPECT_EQ(p.window->Slices().SliceCount, 3);
  EXPECT_TRUE(p.window->windowTitle().startsWith("Tree Ornament"));
  EXPECT_EQ(Read(copy), Document());
}

TEST(ProgramStart, ADocumentThatWillNotLoadLeavesANewOrnament) {
  Program p;
  WriteFile(Data("LastOrnament.orn"), kBrokenDocument);
  ASSERT_TRUE(p.Start());
  EXPECT_EQ(p.window->Slices().SliceCount, 1);
  EXPECT_TRUE(p.log.contains("ShowSliceOnAllFaces 1"));
}

TEST(ProgramStart, AfterACrashYesReloadsAndNoStartsNew) {
  for (bool yes : {true, false}) {
    {
      Program p;
      WriteFile(Data("Instance1/Picture1.png"), "left by a crash");
      WriteFile(Data("LastOrnament.orn"), Document());
      p.prompts.Answer(yes ? desktop::Answer::Yes : desktop::Answer::No);
      ASSERT_TRUE(p.Start());
      EXPECT_EQ(p.prompts.shown.size(), 1u);
      EXPECT_EQ(p.window->Slices().SliceCount, yes ? 3 : 1);
      EXPECT_NE(Read(Data("Instance1/Picture1.png")), "left by a crash");
    }
    QDir(TestPath("")).removeRecursively();
  }
}

TEST(ProgramStart, TwoCopiesAtOnce) {
  Program first, second;
  ASSERT_TRUE(first.Start());
  WriteFile(Data("Instance1/Picture1.png"), "first copy's work");
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(second.window->Folders().InstanceNumber, 2);
  EXPECT_TRUE(second.prompts.shown.empty());
  second.window->close();
  EXPECT_EQ(Read(Data("Instance1/Picture1.png")), "first copy's work");
  EXPECT_FALSE(QFileInfo::exists(Data("Instance2")));
}

TEST(ProgramStart, AFailedLastSaveKeepsTheWorkBeyondTheNextStart) {
  Program p;
  ASSERT_TRUE(p.Start());
  WriteFile(Data("Instance1/Picture1.png"), "the only copy");
  {
    testing::DiskFull full(0);
    p.window->close();
  }
  p.window.reset();
  ASSERT_FALSE(p.prompts.MessageTexts().isEmpty());

  // The files are moved out of the instance folder's name, which the next start would clear,
  // and the message says where they are.
  const QDir ornaments(TestPath("Documents/Trinkora Files/Ornaments"));
  const QStringList kept = ornaments.entryList({"Unsaved Ornament *"}, QDir::Dirs);
  ASSERT_EQ(kept.size(), 1);
  const QString folder = ornaments.filePath(kept[0]);
  EXPECT_TRUE(p.prompts.MessageTexts().back().endsWith(folder));
  EXPECT_EQ(Read(folder + "/Picture1.png"), "the only copy");

  Program next;
  ASSERT_TRUE(next.Start());
  next.window->close();
  EXPECT_EQ(Read(folder + "/Picture1.png"), "the only copy");
}

TEST(ProgramStart, ResetAsksThenLeavesTheJustInstalledState) {
  Program p;
  ASSERT_TRUE(p.Start());
  WriteFile(Data("RecentOrnaments.txt"), "x");
  p.prompts.Answer(desktop::Answer::Cancel);
  p.window->mnuResetProg_Click();
  EXPECT_TRUE(p.window->isVisible());  // Cancel changes nothing
  p.prompts.Answer(desktop::Answer::OK);
  p.window->mnuResetProg_Click();
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_EQ(p.prompts.shown.back().title, "Reset the Program?");
  EXPECT_FALSE(QFile::exists(Data("RecentOrnaments.txt")));
  EXPECT_EQ(Read(Data("WindowData.txt")), " 0 \n 0  0  12000  9000 \n");
}

TEST(ProgramStart, ExitWithoutSavingSkipsTheSave) {
  Program p;
  ASSERT_TRUE(p.Start());
  QFile::remove(Data("LastOrnament.orn"));
  p.window->mnuExit2_Click();
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_FALSE(QFileInfo::exists(Data("LastOrnament.orn")));
}

TEST(ProgramStart, CloseWhileSpinningWaitsForTheLoop) {
  Program p;
  ASSERT_TRUE(p.Start());
  p.preview.loopRunning = true;
  QFile::remove(Data("LastOrnament.orn"));
  p.log.clear();
  EXPECT_FALSE(p.window->close());
  EXPECT_EQ(p.log, QStringList{"StopRenderLoopAndCloseAfter"});
  EXPECT_TRUE(QFileInfo(Data("Instance1")).isDir());
  EXPECT_FALSE(QFileInfo::exists(Data("LastOrnament.orn")));
  EXPECT_TRUE(p.window->close());  // the loop's own close after it ended
  EXPECT_TRUE(QFileInfo(Data("LastOrnament.orn")).isFile());
  EXPECT_EQ(p.log.count("ReleaseDevice"), 1);
}

// Waits, running the event loop, until the window's shut-down has run.
bool WaitForShutDown(const TrinkoraMain& window) {
  QElapsedTimer waited;
  waited.start();
  while (!window.ShutDown() && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return window.ShutDown();
}

TEST(ProgramStart, ACloseDuringTheStartUpLoadRunsOnceStartUpIsOver) {
  Program p;
  WriteFile(Data("LastOrnament.orn"), Document());
  WriteFile(Data("RecentOrnaments.txt"), "/d/Tree.orn\r\n");
  bool closedAtOnce = true;
  p.preview.onSetModelBackColor = [&] {
    p.preview.onSetModelBackColor = nullptr;
    QFile::remove(Data("RecentOrnaments.txt"));
    closedAtOnce = p.window->close();
  };
  ASSERT_TRUE(p.Start());
  EXPECT_FALSE(closedAtOnce);
  EXPECT_TRUE(p.window->QuitPending());
  EXPECT_FALSE(p.log.contains("ReleaseDevice")) << "no shut-down in the middle of the load";
  EXPECT_FALSE(QFileInfo::exists(Data("RecentOrnaments.txt")));
  EXPECT_TRUE(QFileInfo(Data("Instance1")).isDir());

  ASSERT_TRUE(WaitForShutDown(*p.window));
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_EQ(Read(Data("RecentOrnaments.txt")), "/d/Tree.orn\r\n");
  EXPECT_EQ(p.log.count("ReleaseDevice"), 1);
  // Start-up finished before the shut-down, and nothing ran after it.
  EXPECT_EQ(p.log.back(), "ReleaseDevice");
  EXPECT_EQ(p.log.count("UpdateScreen_Click"), 1);
  EXPECT_FALSE(QFileInfo::exists(Data("Instance1")));
}

TEST(ProgramStart, ACloseWhileBusyWaitsForTheWorkToEnd) {
  Program p;
  ASSERT_TRUE(p.Start());
  QFile::remove(Data("LastOrnament.orn"));
  p.log.clear();
  p.window->Busy().IamWorkingHere(true);
  EXPECT_FALSE(p.window->close());
  EXPECT_FALSE(p.window->close()) << "a second request is held too";
  EXPECT_TRUE(p.log.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Data("LastOrnament.orn")));
  p.window->Busy().IamWorkingHere(false);
  ASSERT_TRUE(WaitForShutDown(*p.window));
  EXPECT_TRUE(QFileInfo(Data("LastOrnament.orn")).isFile());
  EXPECT_EQ(p.log.count("ReleaseDevice"), 1);
  EXPECT_FALSE(p.window->QuitPending());
}

TEST(ProgramStart, WindowPlacementFromWindowData) {
  {
    Program p;
    WriteFile(Data("WindowData.txt"), " 2 \n");
    ASSERT_TRUE(p.Start());
    EXPECT_TRUE(p.window->windowState() & Qt::WindowMaximized);
    p.window->close();
    EXPECT_EQ(Read(Data("WindowData.txt")), " 2 \n");
  }
  {
    Program p;  // Ctrl held: the default is written again
    WriteFile(Data("WindowData.txt"), " 0 \n 150  150  9000  6000 \n");
    p.input.ctrl = true;
    ASSERT_TRUE(p.Start());
    EXPECT_EQ(p.window->frameGeometry().size(), QSize(800, 600));
    p.window->close();
  }
  {
    Program p;  // off every screen: brought back
    WriteFile(Data("WindowData.txt"), " 0 \n 150000  150000  9000  6000 \n");
    ASSERT_TRUE(p.Start());
    EXPECT_EQ(p.window->frameGeometry().size(), QSize(600, 400));
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(p.window->frameGeometry().topLeft()));
    p.window->close();
  }
  {
    Program p;  // damaged: the window keeps its size, centred; start-up goes on
    WriteFile(Data("WindowData.txt"), "garbage");
    ASSERT_TRUE(p.Start());
    EXPECT_EQ(p.window->pos(), QPoint((1920 - 800) / 2, (1080 - 600) / 2));
    EXPECT_FALSE(p.window->StartingUp());
  }
}

TEST(ProgramStart, TheSplashCoversTheWindowAsItEndsUpOnScreen) {
  struct Case {
    const char* windowData;
    bool small;
  } cases[] = {{" 2 \n", false}, {" 0 \n 1500  1500  7200  5400 \n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowData);
    Program p;
    WriteFile(Data("WindowData.txt"), c.windowData);
    ASSERT_TRUE(p.window->Form_Load({kRelease}));
    p.window->show();
    QApplication::processEvents();
    EXPECT_EQ(p.window->SmallWindow(), c.small);
    // The window has its final size now (maximised, or its borders known): the splash fits it.
    EXPECT_EQ(p.window->SplashRaft()->geometry(), p.window->rect());
    const auto* picture = p.window->SplashRaft()->findChild<QLabel*>("OrnaImage");
    ASSERT_NE(picture, nullptr);
    const QRect outer = p.window->frameGeometry();
    if (c.small) {
      EXPECT_EQ(picture->geometry(), QRect(0, 0, 450, 150));  // at the panel's origin
    } else {
      EXPECT_TRUE(p.window->isMaximized());
      EXPECT_EQ(picture->geometry(),
                QRect((outer.width() - 646) / 2, (outer.height() - 207) / 3, 646, 207));
    }
    p.window->close();
  }
}

TEST(ProgramStart, DeveloperModeHidesTheSplash) {
  Program p;
  ASSERT_TRUE(p.window->Form_Load({"/build/bin/trinkora-dev"}));
  EXPECT_TRUE(p.window->DeveloperMode());
  EXPECT_FALSE(p.window->SplashRaft()->isVisibleTo(p.window.get()));
}

TEST(ProgramStart, NoDeviceEndsBeforeAnyFolderIsMade) {
  Program p;
  p.preview.deviceStarts = false;
  EXPECT_FALSE(p.window->Form_Load({kRelease}));
  ASSERT_EQ(p.prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(p.prompts.MessageTexts()[0].endsWith("(DirectX Not Working)"));
  EXPECT_FALSE(QFileInfo::exists(Data("")));
}

TEST(ProgramStart, CaptionFollowsTheDocument) {
  Program p;
  ASSERT_TRUE(p.Start());
  EXPECT_TRUE(p.window->windowTitle().startsWith("Trinkora - ")) << "the new ornament";
  const QString tree = p.window->Folders().OrnamentsFolder + "/Tree.orn";
  ASSERT_TRUE(p.window->Document()->SaveOrnament(tree));
  p.window->HideSplashRaft_Timer();
  EXPECT_TRUE(p.window->windowTitle().startsWith("Tree Ornament")) << "saved";
  EXPECT_FALSE(p.window->windowTitle().contains("Changed"));
  p.window->findChild<QAction*>("mnuModelReset")->trigger();
  p.window->HideSplashRaft_Timer();
  EXPECT_TRUE(p.window->windowTitle().startsWith("Tree Ornament - Changed"));
}

}  // namespace
}  // namespace trinkora
