/*
 * Tests how the program hands things to other applications and numbers its own running copies.
 * ShellExec gives addresses and documents to an opener that shows them with their application, and
 * starts programs with an argument list; FakeShellOpener records both kinds of call. InstanceSlot
 * takes the lowest free number by locking a file in the data folder. A forked child holding that
 * lock shows that another process's number is skipped and comes free when that process dies.
 */
#include "common/instance_slot.h"
#include "common/shell_exec.h"
#include "fake_desktop.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trinkora {
namespace {

TEST(ShellExec, AddressesAndDocumentsOpenWithTheirApplication) {
  testing::FakeShellOpener opener;
  EXPECT_TRUE(ShellExec("https://example.org/help", 3, "", "", "open", opener));
  EXPECT_TRUE(ShellExec("/home/u/Ornament.pdf", 1, "", "", "open", opener));
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[0], QUrl("https://example.org/help"));
  EXPECT_EQ(opener.opened[1], QUrl::fromLocalFile("/home/u/Ornament.pdf"));
  EXPECT_TRUE(opener.started.empty());

  opener.result = false;
  EXPECT_FALSE(ShellExec("https://example.org", 1, "", "", "open", opener));
  // A failing opener and an empty target both make ShellExec return false.
  EXPECT_FALSE(ShellExec("", 1, "", "", "open", opener));
}

TEST(ShellExec, ProgramsGetAnArgumentListNeverAShellLine) {
  testing::FakeShellOpener opener;
  const QString program = testing::WriteFile(testing::TestPath("bin/viewer"), "#!/bin/sh\n");
  QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // The parameter text is split into arguments, with the quotes grouping "My Tree.pdf" and the
  // semicolon staying on that word, so no shell ever reads it as a command separator.
  EXPECT_TRUE(ShellExec(program, 1, "\"My Tree.pdf\"; rm -rf ~", testing::TestHome(), "open", opener));
  ASSERT_EQ(opener.started.size(), 1u);
  EXPECT_EQ(opener.started[0].program, program);
  EXPECT_EQ(opener.started[0].arguments, (QStringList{"My Tree.pdf;", "rm", "-rf", "~"}));
  EXPECT_EQ(opener.started[0].workDir, testing::TestHome());

  // A document with parameters is still only opened.
  const QString document = testing::WriteFile(testing::TestPath("sheet.pdf"), "%PDF");
  // A document goes to the opener even when parameters and a working folder are given; no program
  // is started.
  EXPECT_TRUE(ShellExec(document, 10, "0", "0", "Open", opener));
  EXPECT_EQ(opener.started.size(), 1u);
  EXPECT_EQ(opener.opened.back(), QUrl::fromLocalFile(document));
}

TEST(CountRunningInstances, CountsTheProgramsOwnNames) {
  const QStringList names{"Trinkora", "trinkora", "Trinkora.bin", "Trinkorax", "bash", "Assocet"};
  // Names match regardless of case and with a dotted extension, but not as the start of a longer
  // name: Trinkora, trinkora and Trinkora.bin count, Trinkorax does not.
  EXPECT_EQ(CountRunningInstances(names, "Trinkora"), 3);
  EXPECT_EQ(CountRunningInstances({}, "Trinkora"), 0);
}

TEST(InstanceSlot, LowestFreeNumberAndReleaseOnDestruction) {
  const QString data = testing::TestHome();
  auto first = InstanceSlot::Acquire(data);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Number(), 1);
  EXPECT_TRUE(InstanceSlot::IsHeld(data, 1));
  {
    auto second = InstanceSlot::Acquire(data);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Number(), 2);
  }
  // Destroying the slot frees its number, so the next Acquire gets 2 again.
  EXPECT_FALSE(InstanceSlot::IsHeld(data, 2));
  auto again = InstanceSlot::Acquire(data);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Number(), 2);

  // With 2 as the limit and both numbers held, no slot is left. A folder that does not exist gives
  // no slot either.
  auto none = InstanceSlot::Acquire(data, 2);
  EXPECT_FALSE(none);  // every number taken
  EXPECT_FALSE(InstanceSlot::Acquire(testing::TestPath("no/such/folder")));
}

TEST(InstanceSlot, ANumberHeldByAnotherProcessIsSkippedAndFreedWhenItDies) {
  const QString data = testing::TestHome();
  // The child locks the file for number 1, so InstanceSlot must see that number as held by another
  // process.
  const QByteArray lock = QFile::encodeName(data + "/Instance1.lock");
  int ready[2];
  // The pipe tells the parent that the child holds the lock; without it, IsHeld could run before
  // flock.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only system calls between fork and exit.
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0600);
    const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 1 : 0;
    [[maybe_unused]] auto n = ::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  EXPECT_TRUE(InstanceSlot::IsHeld(data, 1));
  {
    auto slot = InstanceSlot::Acquire(data);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->Number(), 2);
  }
  // A copy that is killed leaves its number free for the next start.
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // flock locks go with the open file, so the system drops the child's lock once it is killed, and
  // number 1 is free again.
  EXPECT_FALSE(InstanceSlot::IsHeld(data, 1));
  auto slot = InstanceSlot::Acquire(data);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->Number(), 1);
}

}  // namespace
}  // namespace trinkora
