// Files opened because someone named them: only regular files, a named pipe refused at once.

#include "platform/files/regular_file.h"

#include "named_pipe.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>

namespace trinkora {
namespace {

using testing::NamedPipe;
using testing::TestHome;
using testing::TestPath;
using testing::WriteFile;

TEST(RegularFile, OpensRegularFilesAndLinksToThemAndRefusesTheRestAtOnce) {
  const QString plain = WriteFile(TestPath("plain.txt"), "content");
  // A link to a regular file is followed and opened like the file itself.
  ASSERT_TRUE(QFile::link(plain, TestPath("link.txt")));
  for (const QString& path : {plain, TestPath("link.txt")}) {
    QFile file;
    QString reason;
    ASSERT_TRUE(files::OpenRegularFile(file, path, &reason)) << reason.toStdString();
    EXPECT_EQ(file.readAll(), QByteArray("content"));
  }

  // A plain open of a pipe for reading blocks until a writer appears, so the refusal must come
  // from looking at the file type before any open.
  NamedPipe pipe(TestPath("pipe"));
  ASSERT_TRUE(pipe.Made());
  ASSERT_TRUE(QFile::link(pipe.Path(), TestPath("pipe-link")));
  struct Case {
    QString path;
    const char* says;
  };
  // Links are followed, so the pipe's link reports the pipe. A missing path yields the system's
  // own error text rather than a message of the code's own.
  for (const Case& c : {Case{pipe.Path(), "it is a named pipe, not a regular file."},
                        Case{TestPath("pipe-link"), "it is a named pipe, not a regular file."},
                        Case{TestHome(), "it is a folder, not a file."},
                        Case{QStringLiteral("/dev/null"), "it is a device, not a regular file."},
                        Case{TestPath("missing"), "No such file or directory"}}) {
    SCOPED_TRACE(c.path.toStdString());
    QFile file;
    QString reason;
    bool opened = true;
    // Each attempt runs inside ReturnsAtOnce so that an open that waits on the pipe shows as a
    // failure instead of hanging the test.
    EXPECT_TRUE(pipe.ReturnsAtOnce([&] { opened = files::OpenRegularFile(file, c.path, &reason); }));
    EXPECT_FALSE(opened);
    // A refused path must leave the QFile closed, not half-opened.
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(reason, QString::fromUtf8(c.says));
  }
}

}  // namespace
}  // namespace trinkora
