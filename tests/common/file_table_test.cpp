/*
 * Checks FileTable, which keeps open files under small numbers: opening by the first letter of a
 * mode string, record lengths, closing, and the Abort, Retry, Ignore box when an open fails.
 * ScriptedPrompts answers each box from a queue and records every box and beep.
 */
#include "common/end_program.h"
#include "common/file_table.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

namespace trinkora {
namespace {

TEST(FileTable, OpensByModeLetter) {
  testing::ScriptedPrompts prompts;
  FileTable files(prompts);
  const QString path = testing::TestPath("symbols.dat");
  files.OpenFileAs(1, path, "oSaveList", 0);
  ASSERT_NE(files.File(1), nullptr);
  files.File(1)->write("abc");
  files.OpenFileAs(1, path, "Iread", 0);  // reopening the number closes the old file first
  ASSERT_NE(files.File(1), nullptr);
  EXPECT_EQ(files.File(1)->readAll(), "abc");
  files.OpenFileAs(2, path, "R", 36);
  EXPECT_EQ(files.RecordLength(2), 36);
  EXPECT_TRUE(files.File(2)->isWritable());
  files.OpenFileAs(3, path, "F", 36);
  EXPECT_FALSE(files.File(3)->isWritable());
  files.OpenFileAs(4, path, "Zzz", 0);
  EXPECT_EQ(files.File(4), nullptr);
  files.Close(1);
  EXPECT_EQ(files.File(1), nullptr);
  EXPECT_EQ(files.gFileErr, 0);
  EXPECT_TRUE(prompts.shown.empty());
}

TEST(FileTable, FailureAsksAbortRetryIgnore) {
  testing::ScriptedPrompts prompts;
  FileTable files(prompts);
  const QString missing = testing::TestPath("missing.dat");
  // Retry repeats the open, which fails again and shows a second box; Ignore then leaves number 5
  // empty and gFileErr at -1.
  prompts.Answer(desktop::Answer::Retry).Answer(desktop::Answer::Ignore);
  files.OpenFileAs(5, missing, "ILoadSymbols", 0);
  EXPECT_EQ(files.File(5), nullptr);
  EXPECT_EQ(files.gFileErr, -1);
  ASSERT_EQ(prompts.shown.size(), 2u);
  EXPECT_EQ(prompts.beeps, 2);
  const auto& box = prompts.shown[0];
  EXPECT_EQ(box.title, "File Open Error");
  EXPECT_EQ(box.buttons, desktop::Buttons::AbortRetryIgnore);
  EXPECT_TRUE(box.text.startsWith("File - " + missing + "\r\n\r\n"));
  EXPECT_TRUE(box.text.contains(" at ILoadSymbols\r\n\r\nAbort - stops the program\r\n"
                                "Retry - retries the failed operation\r\n"
                                "Ignore - skips the failed operation"));

  prompts.Answer(desktop::Answer::Abort);
  // Abort ends the program through the end-program handler, so a throwing handler lets the test
  // see it; the old handler is put back afterwards.
  auto previous = SetEndProgramHandler([](int code) { throw ProgramEnded(code); });
  EXPECT_THROW(files.OpenFileAs(5, missing, "I", 0), ProgramEnded);
  SetEndProgramHandler(previous);
}

}  // namespace
}  // namespace trinkora
