// The real program starts under the offscreen platform and ends cleanly on a quit request.

#include "test_home.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace trinkora {
namespace {

TEST(TrinkoraProgram, StartsAndQuitsCleanlyOnTerminate) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(TRINKORA_BINARY, {});
  ASSERT_TRUE(program.waitForStarted(10000));
  // Let it reach its event loop before asking it to quit.
  EXPECT_FALSE(program.waitForFinished(1500)) << "ended by itself";
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace trinkora
