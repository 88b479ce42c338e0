// The real program starts under the offscreen platform and ends cleanly on a quit request,
// also when the request arrives in the middle of the start-up load.

#include "document/ornament_file.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <cstdint>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trinkora {
namespace {

using testing::TestPath;

QString Data(const QString& name) { return TestPath(".local/share/Trinkora/") + name; }

void StartProgram(QProcess& program) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(TRINKORA_BINARY, {});
  ASSERT_TRUE(program.waitForStarted(10000));
}

TEST(TrinkoraProgram, StartsAndQuitsCleanlyOnTerminate) {
  QProcess program;
  StartProgram(program);
  // Let it reach its event loop before asking it to quit.
  EXPECT_FALSE(program.waitForFinished(1500)) << "ended by itself";
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

// A document of slices random pictures of side pixels, packed at target.
void WriteOrnament(int slices, int side, const QString& target) {
  const QString folder = TestPath("making");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  OrnamentDocument d;
  d.SliceCount = static_cast<std::int16_t>(slices);
  d.CurrentSlice = 1;
  d.Info.InfoName = QStringLiteral("LastOrnament");
  d.Slices.resize(static_cast<size_t>(slices) + 1);
  std::uint32_t state = 1;
  for (int n = 1; n <= slices; ++n) {
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) line[x] = (state = state * 1664525u + 1013904223u);
    }
    ASSERT_TRUE(picture.save(folder + "/" + SlicePictureName(n), "PNG"));
    ASSERT_TRUE(picture.save(folder + "/" + SliceTextureName(n), "JPEG", 90));
    ASSERT_TRUE(WriteThumbPicture(folder, n, picture.scaled(64, 64)));
    const auto square = static_cast<std::int16_t>(side * 4 / 7);
    d.Slices[static_cast<size_t>(n)] = {static_cast<float>(side), static_cast<float>(side), 0.5f,
                                        0.5f, 0, 1, square, 0, 0, 0, 0, 0};
    d.Thumb2Slice.push_back(static_cast<std::int16_t>(n));
  }
  for (int k = 0; k < OrnamentFaces; ++k)
    d.TextureInfo[static_cast<size_t>(k)] = static_cast<std::int16_t>(k % slices + 1);
  ASSERT_TRUE(WriteOrnamentFolder(folder, d));
  QDir().mkpath(QFileInfo(target).absolutePath());
  ASSERT_TRUE(PackOrnament(folder, target));
}

// A last ornament whose pictures take a while to check, so a signal can arrive mid-load.
void WriteSlowLastOrnament(int slices) { WriteOrnament(slices, 1400, Data("LastOrnament.orn")); }

TEST(TrinkoraProgram, AQuitSignalInTheMiddleOfTheStartUpLoadEndsItAfterOneShutDown) {
  constexpr int kSlices = 6;
  WriteSlowLastOrnament(kSlices);
  QProcess program;
  StartProgram(program);

  // The load unpacks into a staging folder and checks every picture there.
  QElapsedTimer waited;
  waited.start();
  bool midLoad = false;
  while (!midLoad && waited.elapsed() < 30000 && program.state() == QProcess::Running) {
    midLoad = QFileInfo(Data("Work1/Staging")).isDir();
    if (!midLoad) QThread::usleep(500);
  }
  ASSERT_TRUE(midLoad) << "the load was never seen under way";
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);

  // The one shut-down saved the whole loaded ornament and cleared its folders.
  ReadError error;
  const auto staged = StageOrnamentFile(Data("LastOrnament.orn"), TestPath("check"), &error);
  ASSERT_TRUE(staged && staged->document) << error.message.toStdString();
  EXPECT_EQ(staged->document->SliceCount, kSlices);
  EXPECT_FALSE(QFileInfo::exists(Data("Instance1")));
  EXPECT_FALSE(QFileInfo::exists(Data("Work1")));
  EXPECT_TRUE(QDir(Data("")).entryList({"Unsaved*", ".~*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The document is argv[1] whatever its name: one Qt would take for its own option
// ("-style=windows.orn", given as a relative name) and one that is not valid UTF-8 both open.
// Started with posix_spawn, since QProcess hands arguments over as UTF-8 text.
TEST(TrinkoraProgram, OpensTheDocumentNamedOnTheCommandLineWhateverItsName) {
  constexpr int kSlices = 3;
  const QByteArray folder = QFile::encodeName(TestPath("Downloads"));
  for (const QByteArray& name : {QByteArray("-style=windows.orn"), QByteArray("\xe9t\xe9.orn")}) {
    QDir(TestPath("")).removeRecursively();
    WriteOrnament(kSlices, 64, TestPath("Downloads/made.orn"));
    const QByteArray made = folder + QByteArray("/made.orn"), named = folder + '/' + name;
    ASSERT_EQ(::rename(made.constData(), named.constData()), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    QByteArray program(TRINKORA_BINARY);
    char* argv[] = {program.data(), const_cast<char*>(name.constData()), nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The document's own third slice in the instance folder: it was copied in and loaded.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && !(QFileInfo::exists(Data("Instance1/Picture3.png")) &&
                                         !QFileInfo::exists(Data("Work1/Staging"))))
      QThread::msleep(20);
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // What was open when it quit was that document, saved as the last ornament.
    ReadError error;
    const auto staged = StageOrnamentFile(Data("LastOrnament.orn"), TestPath("check"), &error);
    ASSERT_TRUE(staged && staged->document) << error.message.toStdString();
    EXPECT_EQ(staged->document->SliceCount, kSlices) << name.toStdString();
    const QString title = name.startsWith('-') ? QStringLiteral("-style=windows") : "été";
    EXPECT_TRUE(QFileInfo::exists(TestPath("Documents/Trinkora Files/Ornaments/") + title +
                                  ".orn"))
        << name.toStdString();
  }
}

}  // namespace
}  // namespace trinkora
