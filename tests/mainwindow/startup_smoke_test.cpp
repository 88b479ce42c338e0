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

// A last ornament whose pictures take a while to check, so a signal can arrive mid-load.
void WriteSlowLastOrnament(int slices) {
  const QString folder = TestPath("making");
  QDir().mkpath(folder);
  OrnamentDocument d;
  d.SliceCount = static_cast<std::int16_t>(slices);
  d.CurrentSlice = 1;
  d.Info.InfoName = QStringLiteral("LastOrnament");
  d.Slices.resize(static_cast<size_t>(slices) + 1);
  std::uint32_t state = 1;
  for (int n = 1; n <= slices; ++n) {
    QImage picture(1400, 1400, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) line[x] = (state = state * 1664525u + 1013904223u);
    }
    ASSERT_TRUE(picture.save(folder + "/" + SlicePictureName(n), "PNG"));
    ASSERT_TRUE(picture.save(folder + "/" + SliceTextureName(n), "JPEG", 90));
    ASSERT_TRUE(WriteThumbPicture(folder, n, picture.scaled(64, 64)));
    d.Slices[static_cast<size_t>(n)] = {1400, 1400, 0.5f, 0.5f, 0, 1, 800, 0, 0, 0, 0, 0};
    d.Thumb2Slice.push_back(static_cast<std::int16_t>(n));
  }
  for (int k = 0; k < OrnamentFaces; ++k)
    d.TextureInfo[static_cast<size_t>(k)] = static_cast<std::int16_t>(k % slices + 1);
  ASSERT_TRUE(WriteOrnamentFolder(folder, d));
  QDir().mkpath(Data(""));
  ASSERT_TRUE(PackOrnament(folder, Data("LastOrnament.orn")));
}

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

}  // namespace
}  // namespace trinkora
