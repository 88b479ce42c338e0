/*
 * Checks that ErrorLogger shows each error through the Prompts interface, beeps, and appends one
 * scrambled line per error to its log, ending with the choice made. Scripted prompts supply the
 * answers in order, and the log is read back by unscrambling each line. Abort writes its line
 * before the program ends, and an error raised while the dialog is up is answered without a second
 * dialog.
 */
#include "common/end_program.h"
#include "common/error_logger.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

namespace trinkora {
namespace {

using desktop::ErrorChoice;

// Reads the log back line by line, undoing the scramble with the long pair and skipping empty
// lines; a log that cannot be opened gives an empty list.
QStringList DecodedLog(const ErrorLogger& logger) {
  QFile file(logger.LogPath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty()) lines << ScrambleText(QString::fromUtf8(line), false, false);
  return lines;
}

TEST(ErrorLogger, ShowsTheErrorAndLogsOneLinePerError) {
  testing::ScriptedPrompts prompts;
  ErrorLogger logger(prompts);
  logger.SetLogFolder(testing::TestHome());
  // Answers are taken in this order, one per Log call.
  prompts.Choose(ErrorChoice::Skip).Choose(ErrorChoice::Cancel).Choose(ErrorChoice::Retry);

  EXPECT_EQ(logger.Log("Disk full", "StartStuff_Timer", 1000), ErrorChoice::Skip);
  // The number sits in a sign-wide field, so 1000 shows two spaces after "at" while −5 shows one.
  EXPECT_EQ(prompts.shown.back().text, "Disk full at  1000\r\nin StartStuff_Timer");
  EXPECT_EQ(logger.Log("Path not found", "Form_Resize", -5), ErrorChoice::Cancel);
  EXPECT_EQ(prompts.shown.back().text, "Path not found at -5\r\nin Form_Resize");
  EXPECT_EQ(logger.Log("Permission denied",
                       "CopyStartupFiles - Could not Remove: \r\n/data/Startup.zip", 1001),
            ErrorChoice::Retry);
  // One beep per error.
  EXPECT_EQ(prompts.beeps, 3);

  // The first line starts with a bare bar and later ones with x before it; the \r\n in the place
  // text is written as " / ", and each line ends with the past tense of the choice.
  EXPECT_EQ(DecodedLog(logger),
            (QStringList{"|Disk full @ 1000 in StartStuff_Timer - Skipped",
                         "x|Path not found @-5 in Form_Resize - Canceled",
                         "x|Permission denied @ 1001 in CopyStartupFiles - Could not Remove:  / "
                         "/data/Startup.zip - Retried"}));
}

TEST(ErrorLogger, TheLogIsNotReadableAtAGlance) {
  testing::ScriptedPrompts prompts;
  ErrorLogger logger(prompts);
  logger.SetLogFolder(testing::TestHome());
  prompts.Choose(ErrorChoice::Skip);
  logger.Log("Disk full", "Save", 1000);
  QFile file(logger.LogPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The raw bytes must not contain the message text.
  EXPECT_FALSE(file.readAll().contains("Disk full"));
}

TEST(ErrorLogger, AbortLogsItsLineThenEndsTheProgram) {
  testing::ScriptedPrompts prompts;
  ErrorLogger logger(prompts);
  logger.SetLogFolder(testing::TestHome());
  prompts.Choose(ErrorChoice::Abort);
  // A throwing end handler lets the test see the end and carry on; the old handler is put back
  // afterwards.
  auto previous = SetEndProgramHandler([](int code) { throw ProgramEnded(code); });
  EXPECT_THROW(logger.Log("Out of memory", "LoadOrnament", 1002), ProgramEnded);
  SetEndProgramHandler(previous);
  // The line is written before the program ends.
  EXPECT_EQ(DecodedLog(logger), QStringList{"|Out of memory @ 1002 in LoadOrnament - Aborted"});
}

TEST(ErrorLogger, WithoutALogFolderTheDialogStillShows) {
  testing::ScriptedPrompts prompts;
  ErrorLogger logger(prompts);
  // No log folder is set, yet the dialog is still shown once.
  prompts.Choose(ErrorChoice::Skip);
  EXPECT_EQ(logger.Log("Early failure", "Form_Load", 1000), ErrorChoice::Skip);
  EXPECT_EQ(prompts.shown.size(), 1u);
}

// An error raised while the dialog is up (by an event that runs meanwhile) is answered with
// Cancel without a second dialog or log line.
class ReentrantPrompts final : public desktop::Prompts {
 public:
  desktop::Answer MessageBox(const desktop::Message&) override { return desktop::Answer::OK; }
  std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> OpenFileDialog(const desktop::FileDialogRequest&) override { return {}; }
  std::optional<QString> SaveFileDialog(const desktop::FileDialogRequest&) override { return {}; }
  std::optional<QColor> ColorDialog(const QColor&, const QString&) override { return {}; }
  void Beep() override {}
  // Logs a second error from inside the dialog and records the answer it gets.
  ErrorChoice ErrorDialog(const QString&) override {
    ++dialogs;
    EXPECT_TRUE(logger->ErrorBoxUp());
    nested = logger->Log("Second", "Timer", 2000);
    return ErrorChoice::Skip;
  }
  // Set after the logger is built, since the logger takes these prompts in its constructor.
  ErrorLogger* logger = nullptr;
  ErrorChoice nested = ErrorChoice::Retry;
  int dialogs = 0;
};

TEST(ErrorLogger, ASecondErrorWhileTheDialogIsUpIsCancelled) {
  ReentrantPrompts prompts;
  ErrorLogger logger(prompts);
  logger.SetLogFolder(testing::TestHome());
  prompts.logger = &logger;
  // The nested error gets Cancel, with no dialog of its own and no log line, and the box is down
  // again afterwards.
  EXPECT_EQ(logger.Log("First", "Render", 1000), ErrorChoice::Skip);
  EXPECT_EQ(prompts.nested, ErrorChoice::Cancel);
  EXPECT_EQ(prompts.dialogs, 1);
  EXPECT_FALSE(logger.ErrorBoxUp());
  EXPECT_EQ(DecodedLog(logger), QStringList{"|First @ 1000 in Render - Skipped"});
}

TEST(ScrambleText, BackwardUndoesForwardForBothPairs) {
  auto* random = QRandomGenerator::global();
  const QString pool = QString::fromUtf8("ABCxyz019 .,-|@:/\\_!\u00e9\u20ac+E");
  // Each random text drawn from the pool, which mixes alphabet and non-alphabet characters, must
  // come back unchanged after being scrambled forward and back with the same pair.
  for (bool shortPair : {false, true}) {
    for (int round = 0; round < 50; ++round) {
      QString text;
      const int length = random->bounded(1, 200);  // longer than either alphabet
      for (int i = 0; i < length; ++i) text += pool[random->bounded(pool.size())];
      const QString scrambled = ScrambleText(text, true, shortPair);
      EXPECT_EQ(ScrambleText(scrambled, false, shortPair), text);
    }
  }
  // Characters outside the alphabet stay where they are.
  EXPECT_EQ(ScrambleText("\u00e9!\\", true, false), "\u00e9!\\");
  // Plain letters do change.
  EXPECT_NE(ScrambleText("Hello", true, false), "Hello");
}

}  // namespace
}  // namespace trinkora
