// Start-up and shut-down of the real main window, offscreen, with its own document, editor and
// 3D preview; the desktop's 3D device is the one the test hands in, as the window takes it.

#include "disk_full.h"
#include "fake_desktop.h"
#include "document/document_files.h"
#include "mainwindow/main_window.h"
#include "mainwindow/splash_picture.h"
#include "mainwindow/window_controls.h"
#include "platform/render3d/device.h"
#include "preview/ornament_preview.h"
#include "preview/preview_widget.h"
#include "scripted_prompts.h"
#include "test_home.h"
#include "trinkora_main_probe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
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
  // Opens the fixture fresh on every call; if it cannot be opened, an empty array comes back, so a
  // comparison against Document() then compares empties rather than failing here.
  QFile f(testing::FixturePath("document/three_slices.orn"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Passed as the first argument to start-up, in the place the program's own path takes; a build
// path instead turns on developer mode, as DeveloperModeHidesTheSplash shows.
const QString kRelease = "/opt/trinkora/Trinkora";

// A missing or unreadable file reads as an empty array, so an EXPECT_EQ against expected contents
// fails instead of crashing.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every per-user file the window reads or writes lives under this folder in the test home, so
// tests inspect it directly.
QString Data(const QString& name) { return TestPath(".local/share/Trinkora/") + name; }

struct Program {
  // Prompts are answered from a queued script and recorded in shown, so tests both steer and check
  // every question the window asks.
  testing::ScriptedPrompts prompts;
  testing::FakeInputState input;
  desktop::ScreenMetrics screens;
  bool deviceStarts = true;  // false: the desktop gives no 3D device
  std::unique_ptr<TrinkoraMain> window;

  // Sets up a single 1920 x 1080 primary screen, so placement results are fixed numbers the tests
  // can check.
  Program() {
    screens.measured = true;
    screens.primaryAvailable = QRect(0, 0, 1920, 1080);
    screens.screensAvailable = {screens.primaryAvailable};
    // The lambdas capture this, so the Program must stay at one address while its window lives;
    // the screen lambda also reads the metrics at call time, not at construction.
    MainWindowServices services{prompts, input, [this] { return screens; }};
    // deviceStarts is read when the window asks for a device, so clearing it after construction,
    // as NoDeviceEndsBeforeAnyFolderIsMade does, still takes effect.
    services.deviceFactory = [this](int width, int height) {
      return deviceStarts ? render3d::Device::Create(width, height) : nullptr;
    };
    window = std::make_unique<TrinkoraMain>(std::move(services));
  }

  OrnamentPreview& Preview() { return Inside(window).Preview(); }
  // The 3D scene with its device, from start-up until the shut-down releases it.
  bool SceneHeld() { return Preview().Scene().D3DSceneReady && Preview().Scene().d3d.D3DDevice(); }
  // Every face of the model shows slice.
  bool AllFacesShow(int slice) {
    // An empty face list counts as false, so a model with no faces never passes as showing a
    // slice.
    const std::vector<std::int16_t> faces = Preview().FaceSlices();
    return !faces.empty() &&
           std::all_of(faces.begin(), faces.end(), [slice](int s) { return s == slice; });
  }
  // The 3D view shows the model as it stands: drawing it again changes no pixel, and it is
  // not the bare background.
  bool ViewIsCurrent() {
    // Takes the frame first, redraws, then compares: equal frames mean the view was already
    // current; the centre pixel differing from the one at (1, 1) rules out a frame of background
    // only.
    const PreviewWidget* view = Inside(window).Controls().Pic;
    const QImage shown = view->Frame();
    Preview().UpdateScreen_Click();
    return !shown.isNull() && shown == view->Frame() &&
           shown.pixel(shown.width() / 2, shown.height() / 2) != shown.pixel(1, 1);
  }

  // Both stages of start-up, as the timers would run them.
  bool Start(QStringList arguments = {kRelease}) {
    // A failed first stage stops here, without showing the window or running either timer.
    if (!window->Form_Load(arguments)) return false;
    window->show();
    // The timers' handlers are called directly and in order, so start-up finishes synchronously
    // inside the test.
    window->StartStuff_Timer();
    window->HideSplashRaft_Timer();
    return true;
  }
};

TEST(ProgramStart, FreshStartMakesANewOrnamentFromTheStockPicture) {
  WriteFile(Data("RecentOrnaments.txt"), "/d/Tree.orn\r\n");
  Program p;
  // Only the first stage has run here, so the splash is up, the window still starts up and the
  // File menu is hidden.
  ASSERT_TRUE(p.window->Form_Load({kRelease}));
  EXPECT_TRUE(p.window->findChild<QWidget*>("SplashRaft")->isVisibleTo(p.window.get()));
  EXPECT_TRUE(Inside(p.window).StartingUp());
  EXPECT_FALSE(p.window->menuBar()->findChild<QMenu*>("mnuFile")->menuAction()->isVisible());
  p.window->show();
  // The second stage ends start-up and leaves the model ready; the splash and menus change only
  // once the hide timer's handler runs.
  p.window->StartStuff_Timer();
  EXPECT_FALSE(Inside(p.window).StartingUp());
  EXPECT_FALSE(Inside(p.window).ModelNotReady());
  p.window->HideSplashRaft_Timer();
  EXPECT_FALSE(p.window->findChild<QWidget*>("SplashRaft")->isVisible());
  EXPECT_TRUE(p.window->menuBar()->findChild<QMenu*>("mnuFile")->menuAction()->isVisible());

  // No last ornament exists in a fresh home, so start-up makes a new one-slice ornament.
  EXPECT_EQ(Inside(p.window).Slices().SliceCount, 1);
  EXPECT_TRUE(p.AllFacesShow(1));
  EXPECT_TRUE(p.SceneHeld());
  EXPECT_TRUE(p.ViewIsCurrent()) << "start-up ends with a frame of the model as it stands";
  EXPECT_TRUE(p.window->windowTitle().startsWith("Trinkora - Version "));
  EXPECT_TRUE(p.prompts.shown.empty());
  // This first copy running takes instance folder 1.
  EXPECT_TRUE(QFileInfo(Data("Instance1")).isDir());
  // A first start writes the default placement: 800 x 600, centred, a third down. That is the
  // window's outer frame, borders and title bar included, and closing keeps it as it was.
  EXPECT_EQ(Read(Data("WindowData.txt")), " 0 \n 8400  2400  12000  9000 \n");
  EXPECT_EQ(p.window->frameGeometry(), QRect(560, 160, 800, 600));
  EXPECT_LT(p.window->width(), 800);  // the offscreen window has borders

  // Both files are removed first, so what the close leaves there must have been written by the
  // shut-down itself.
  QFile::remove(Data("LastOrnament.orn"));
  QFile::remove(Data("RecentOrnaments.txt"));
  p.window->close();
  EXPECT_TRUE(QFileInfo(Data("LastOrnament.orn")).isFile());
  EXPECT_EQ(Read(Data("RecentOrnaments.txt")), "/d/Tree.orn\r\n");
  EXPECT_FALSE(p.SceneHeld()) << "the shut-down releases the device";
  // The shut-down removes this copy's instance folder.
  EXPECT_FALSE(QFileInfo::exists(Data("Instance1")));
  EXPECT_EQ(Read(Data("WindowData.txt")), " 0 \n 8400  2400  12000  9000 \n");
}

// The splash shows the picture the build drew into the program, pixel for pixel the drawing
// the program's own code makes.
TEST(ProgramStart, TheSplashShowsTheBuiltPictureOfTheDrawing) {
  const QImage built = OrnaImage();
  const QImage drawn = MakeOrnaImage();
  ASSERT_EQ(built.size(), QSize(646, 207));
  // Both images go to RGB32 before comparing, so a different pixel format alone does not fail the
  // test.
  EXPECT_EQ(built.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
  Program p;
  ASSERT_TRUE(p.window->Form_Load({kRelease}));
  // Only the first stage is needed, since the splash picture is set while the splash is shown.
  const auto* label = p.window->findChild<QWidget*>("SplashRaft")->findChild<QLabel*>("OrnaImage");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            drawn.convertToFormat(QImage::Format_RGB32));
}

TEST(ProgramStart, OpensTheCommandLineDocument) {
  Program p;
  const QString outside = WriteFile(TestPath("Downloads/Tree.orn"), Document());
  // The path arrives wrapped in double quotes; the document still opens and is copied into the
  // Ornaments folder under its own name.
  ASSERT_TRUE(p.Start({kRelease, "\"" + outside + "\""}));
  const QString copy = TestPath("Documents/Trinkora Files/Ornaments/Tree.orn");
  EXPECT_EQ(Inside(p.window).Slices().SliceCount, 3);
  EXPECT_TRUE(p.window->windowTitle().startsWith("Tree Ornament"));
  EXPECT_EQ(Read(copy), Document());
}

TEST(ProgramStart, ADocumentThatWillNotLoadLeavesANewOrnament) {
  Program p;
  // The broken document stands in as the last ornament, which start-up tries to load and must fall
  // back from.
  WriteFile(Data("LastOrnament.orn"), kBrokenDocument);
  ASSERT_TRUE(p.Start());
  EXPECT_EQ(Inside(p.window).Slices().SliceCount, 1);
  EXPECT_TRUE(p.AllFacesShow(1));
}

TEST(ProgramStart, AfterACrashYesReloadsAndNoStartsNew) {
  // Runs once with each answer; the inner braces destroy the Program, closing its window, before
  // the test home is wiped for the next round.
  for (bool yes : {true, false}) {
    {
      Program p;
      // An instance folder left behind stands for a crashed earlier run, which start-up asks about
      // exactly once.
      WriteFile(Data("Instance1/Picture1.png"), "left by a crash");
      WriteFile(Data("LastOrnament.orn"), Document());
      p.prompts.Answer(yes ? desktop::Answer::Yes : desktop::Answer::No);
      ASSERT_TRUE(p.Start());
      EXPECT_EQ(p.prompts.shown.size(), 1u);
      EXPECT_EQ(Inside(p.window).Slices().SliceCount, yes ? 3 : 1);
      // With either answer the leftover picture is overwritten by the new session.
      EXPECT_NE(Read(Data("Instance1/Picture1.png")), "left by a crash");
    }
    QDir(TestPath("")).removeRecursively();
  }
}

TEST(ProgramStart, TwoCopiesAtOnce) {
  // The first copy still holds instance 1 when the second starts, so the second must take number 2
  // and must not ask about a crash.
  Program first, second;
  ASSERT_TRUE(first.Start());
  WriteFile(Data("Instance1/Picture1.png"), "first copy's work");
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(Inside(second.window).Folders().InstanceNumber, 2);
  EXPECT_TRUE(second.prompts.shown.empty());
  // Closing the second copy removes only its own instance folder and leaves the first copy's work
  // alone.
  second.window->close();
  EXPECT_EQ(Read(Data("Instance1/Picture1.png")), "first copy's work");
  EXPECT_FALSE(QFileInfo::exists(Data("Instance2")));
}

TEST(ProgramStart, AFailedLastSaveKeepsTheWorkBeyondTheNextStart) {
  Program p;
  ASSERT_TRUE(p.Start());
  WriteFile(Data("Instance1/Picture1.png"), "the only copy");
  {
    // The disk-full condition lasts only through the close; the brace ends it before the next
    // start below.
    testing::DiskFull full(0);
    p.window->close();
  }
  // Destroying the window finishes every bit of its teardown before the files are examined.
  p.window.reset();
  ASSERT_FALSE(p.prompts.MessageTexts().isEmpty());

  // The files are moved out of the instance folder's name, which the next start would clear,
  // and the message says where they are.
  const QDir ornaments(TestPath("Documents/Trinkora Files/Ornaments"));
  // Exactly one rescued folder must exist; its full path is what the last message ends with.
  const QStringList kept = ornaments.entryList({"Unsaved Ornament *"}, QDir::Dirs);
  ASSERT_EQ(kept.size(), 1);
  const QString folder = ornaments.filePath(kept[0]);
  EXPECT_TRUE(p.prompts.MessageTexts().back().endsWith(folder));
  EXPECT_EQ(Read(folder + "/Picture1.png"), "the only copy");

  Program next;
  // A later start must not clear the rescued folder, since its name is no longer that of an
  // instance folder.
  ASSERT_TRUE(next.Start());
  next.window->close();
  EXPECT_EQ(Read(folder + "/Picture1.png"), "the only copy");
}

TEST(ProgramStart, ResetAsksThenLeavesTheJustInstalledState) {
  Program p;
  ASSERT_TRUE(p.Start());
  WriteFile(Data("RecentOrnaments.txt"), "x");
  // The first reset is refused, the second accepted; the last prompt shown is the reset's own
  // question.
  p.prompts.Answer(desktop::Answer::Cancel);
  p.window->mnuResetProg_Click();
  EXPECT_TRUE(p.window->isVisible());  // Cancel changes nothing
  p.prompts.Answer(desktop::Answer::OK);
  p.window->mnuResetProg_Click();
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_EQ(p.prompts.shown.back().title, "Reset the Program?");
  EXPECT_FALSE(QFile::exists(Data("RecentOrnaments.txt")));
  // After the reset the stored position is zero while the 800 x 600 size (12000 x 9000) stays.
  EXPECT_EQ(Read(Data("WindowData.txt")), " 0 \n 0  0  12000  9000 \n");
}

TEST(ProgramStart, ExitWithoutSavingSkipsTheSave) {
  Program p;
  ASSERT_TRUE(p.Start());
  // With the last ornament removed, its absence after the exit shows this exit saved nothing.
  QFile::remove(Data("LastOrnament.orn"));
  p.window->mnuExit2_Click();
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_FALSE(QFileInfo::exists(Data("LastOrnament.orn")));
}

// Waits, running the event loop, until the window's shut-down has run.
bool WaitForShutDown(TrinkoraMain& window) {
  QElapsedTimer waited;
  waited.start();
  // Polls for up to five seconds, letting events run for up to 20 ms on each pass; the result is
  // read once more, so a timeout returns false.
  while (!Inside(window).ShutDown() && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return Inside(window).ShutDown();
}

TEST(ProgramStart, CloseWhileSpinningWaitsForTheLoop) {
  Program p;
  ASSERT_TRUE(p.Start());
  // The spin command only arms a starter timer; running that timer's handler by hand puts the
  // preview loop into motion.
  p.window->RunCommand(WindowCommand::SpinIcon, 0);
  p.Preview().StartShowPolyRunning_Timer();  // the starter timer the click armed
  ASSERT_TRUE(p.Preview().LoopActive());
  QFile::remove(Data("LastOrnament.orn"));
  // While the loop runs the close is refused: the scene, the instance folder and the unsaved last
  // ornament all stay until the loop ends.
  EXPECT_FALSE(p.window->close());
  EXPECT_TRUE(p.SceneHeld());
  EXPECT_TRUE(QFileInfo(Data("Instance1")).isDir());
  EXPECT_FALSE(QFileInfo::exists(Data("LastOrnament.orn")));
  // The loop ends and closes the window itself.
  ASSERT_TRUE(WaitForShutDown(*p.window));
  EXPECT_FALSE(p.Preview().LoopActive());
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_TRUE(QFileInfo(Data("LastOrnament.orn")).isFile());
  EXPECT_FALSE(p.SceneHeld());
}

TEST(ProgramStart, ACloseDuringTheStartUpLoadRunsOnceStartUpIsOver) {
  Program p;
  WriteFile(Data("LastOrnament.orn"), Document());
  WriteFile(Data("RecentOrnaments.txt"), "/d/Tree.orn\r\n");
  ASSERT_TRUE(p.window->Form_Load({kRelease}));
  p.window->show();
  // The close arrives with the first events the load lets through.
  bool closedAtOnce = true;
  bool duringTheLoad = false;
  // A zero-delay timer fires at the first event processing, which the start-up load allows; the
  // references it captures stay valid because the test waits for it below.
  QTimer::singleShot(0, p.window.get(), [&] {
    duringTheLoad = Inside(p.window).Busy().BusyFlag() && Inside(p.window).StartingUp();
    QFile::remove(Data("RecentOrnaments.txt"));
    closedAtOnce = p.window->close();
  });
  // The second stage runs the load, during which the queued close arrives and is only recorded.
  p.window->StartStuff_Timer();
  p.window->HideSplashRaft_Timer();
  EXPECT_TRUE(duringTheLoad);
  EXPECT_FALSE(closedAtOnce);
  EXPECT_TRUE(Inside(p.window).QuitPending());
  EXPECT_TRUE(p.SceneHeld()) << "no shut-down in the middle of the load";
  EXPECT_FALSE(QFileInfo::exists(Data("RecentOrnaments.txt")));
  EXPECT_TRUE(QFileInfo(Data("Instance1")).isDir());

  ASSERT_TRUE(WaitForShutDown(*p.window));
  EXPECT_FALSE(p.window->isVisible());
  // The deferred shut-down ran afterwards and wrote the recent list again.
  EXPECT_EQ(Read(Data("RecentOrnaments.txt")), "/d/Tree.orn\r\n");
  // Start-up finished (the document loaded) before the shut-down, and nothing set the scene
  // up again after it.
  EXPECT_EQ(Inside(p.window).Slices().SliceCount, 3);
  EXPECT_FALSE(Inside(p.window).StartingUp());
  EXPECT_FALSE(p.SceneHeld());
  EXPECT_FALSE(QFileInfo::exists(Data("Instance1")));
}

TEST(ProgramStart, ACloseWhileBusyWaitsForTheWorkToEnd) {
  Program p;
  ASSERT_TRUE(p.Start());
  QFile::remove(Data("LastOrnament.orn"));
  // Marks the window busy, so close requests are held until it is cleared.
  Inside(p.window).Busy().IamWorkingHere(true);
  EXPECT_FALSE(p.window->close());
  EXPECT_FALSE(p.window->close()) << "a second request is held too";
  EXPECT_TRUE(p.SceneHeld());
  EXPECT_FALSE(QFileInfo::exists(Data("LastOrnament.orn")));
  // Clearing busy lets the held close go ahead, with one shut-down that saves and releases the
  // device.
  Inside(p.window).Busy().IamWorkingHere(false);
  ASSERT_TRUE(WaitForShutDown(*p.window));
  EXPECT_TRUE(QFileInfo(Data("LastOrnament.orn")).isFile());
  EXPECT_FALSE(p.SceneHeld());
  EXPECT_FALSE(Inside(p.window).QuitPending());
}

TEST(ProgramStart, WindowPlacementFromWindowData) {
  {
    Program p;
    // A stored state of 2 maximises the window, and the close writes back the same single line.
    WriteFile(Data("WindowData.txt"), " 2 \n");
    ASSERT_TRUE(p.Start());
    EXPECT_TRUE(p.window->windowState() & Qt::WindowMaximized);
    p.window->close();
    EXPECT_EQ(Read(Data("WindowData.txt")), " 2 \n");
  }
  {
    Program p;  // Ctrl held: the default is written again
    WriteFile(Data("WindowData.txt"), " 0 \n 150  150  9000  6000 \n");
    // With Ctrl held at start-up the stored 9000 x 6000 size is ignored and the default placement
    // written again.
    p.input.ctrl = true;
    ASSERT_TRUE(p.Start());
    EXPECT_EQ(p.window->frameGeometry().size(), QSize(800, 600));
    p.window->close();
  }
  {
    Program p;  // off every screen: brought back
    WriteFile(Data("WindowData.txt"), " 0 \n 150000  150000  9000  6000 \n");
    ASSERT_TRUE(p.Start());
    // The stored size still applies: 9000 / 15 = 600 and 6000 / 15 = 400; only the position is
    // brought onto the screen.
    EXPECT_EQ(p.window->frameGeometry().size(), QSize(600, 400));
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(p.window->frameGeometry().topLeft()));
    p.window->close();
  }
  {
    Program p;  // damaged: the window keeps its size, centred; start-up goes on
    WriteFile(Data("WindowData.txt"), "garbage");
    ASSERT_TRUE(p.Start());
    // Unreadable data keeps the 800 x 600 size centred both ways: (1920 - 800) / 2 = 560 and (1080
    // - 600) / 2 = 240.
    EXPECT_EQ(p.window->pos(), QPoint((1920 - 800) / 2, (1080 - 600) / 2));
    EXPECT_FALSE(Inside(p.window).StartingUp());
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
    // Processing events lets the shown window settle its final size before the splash geometry is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(Inside(p.window).SmallWindow(), c.small);
    // The window has its final size now (maximised, or its borders known): the splash fits it.
    EXPECT_EQ(p.window->findChild<QWidget*>("SplashRaft")->geometry(), p.window->rect());
    const auto* picture =
        p.window->findChild<QWidget*>("SplashRaft")->findChild<QLabel*>("OrnaImage");
    ASSERT_NE(picture, nullptr);
    const QRect outer = p.window->frameGeometry();
    if (c.small) {
      EXPECT_EQ(picture->geometry(), QRect(0, 0, 450, 150));  // at the panel's origin
    } else {
      EXPECT_TRUE(p.window->isMaximized());
      // On a maximised window the 646 x 207 picture is centred across and a third of the way down
      // the outer frame.
      EXPECT_EQ(picture->geometry(),
                QRect((outer.width() - 646) / 2, (outer.height() - 207) / 3, 646, 207));
    }
    p.window->close();
  }
}

TEST(ProgramStart, DeveloperModeHidesTheSplash) {
  Program p;
  ASSERT_TRUE(p.window->Form_Load({"/build/bin/trinkora-dev"}));
  EXPECT_TRUE(Inside(p.window).DeveloperMode());
  EXPECT_FALSE(p.window->findChild<QWidget*>("SplashRaft")->isVisibleTo(p.window.get()));
}

TEST(ProgramStart, NoDeviceEndsBeforeAnyFolderIsMade) {
  Program p;
  p.deviceStarts = false;
  // Without a device start-up stops with one message before the data folder is ever created.
  EXPECT_FALSE(p.window->Form_Load({kRelease}));
  ASSERT_EQ(p.prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(p.prompts.MessageTexts()[0].endsWith("(DirectX Not Working)"));
  EXPECT_FALSE(QFileInfo::exists(Data("")));
}

TEST(ProgramStart, CaptionFollowsTheDocument) {
  Program p;
  ASSERT_TRUE(p.Start());
  EXPECT_TRUE(p.window->windowTitle().startsWith("Trinkora - ")) << "the new ornament";
  const QString tree = Inside(p.window).Folders().OrnamentsFolder + "/Tree.orn";
  // Saving under a name gives the caption that name; the caption is checked after the hide timer's
  // handler runs again.
  ASSERT_TRUE(Inside(p.window).Document()->SaveOrnament(tree));
  p.window->HideSplashRaft_Timer();
  EXPECT_TRUE(p.window->windowTitle().startsWith("Tree Ornament")) << "saved";
  EXPECT_FALSE(p.window->windowTitle().contains("Changed"));
  // Clearing the model is a change, so the caption then adds "Changed".
  p.window->findChild<QAction*>("mnuModelReset")->trigger();
  p.window->HideSplashRaft_Timer();
  EXPECT_TRUE(p.window->windowTitle().startsWith("Tree Ornament - Changed"));
}

}  // namespace
}  // namespace trinkora
