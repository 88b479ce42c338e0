#pragma once
// The program-wide handler of run-time errors: it beeps, shows the Retry/Skip/Cancel/Abort
// dialog, appends one scrambled line to ErrLog.txt in the data folder, ends the program on
// Abort and otherwise hands the user's choice back to the code that failed.

#include "platform/desktop/prompts.h"

#include <QString>

#include <cstdint>

namespace trinkora {

class ErrorLogger {
 public:
  explicit ErrorLogger(desktop::Prompts& prompts) : prompts_(prompts) {}

  // The folder that holds ErrLog.txt; until it is set, errors are shown but not logged.
  void SetLogFolder(const QString& folder) { logFolder_ = folder; }
  QString LogPath() const;

  // Shows and logs one error of procName at step; returns Retry, Skip or Cancel. Abort logs
  // its line and ends the program. While the dialog is already up, answers Cancel at once.
  desktop::ErrorChoice Log(const QString& description, const QString& procName, std::int16_t step);

  // The switch that arms the guarded procedures' handlers; nothing turns it on.
  bool TrapErrors = false;
  // The step code of the running guarded procedure.
  std::int16_t ErrorStep = 0;

  bool ErrorBoxUp() const { return errorBoxUp_; }

 private:
  void AppendLogLine(const QString& line);

  desktop::Prompts& prompts_;
  QString logFolder_;
  bool errorBoxUp_ = false;
  QString errorMessage_;
  desktop::ErrorChoice errorChoice_ = desktop::ErrorChoice::Retry;
  QString errorLogPrefix_;  // empty until the first line of the run, then "x"
};

// A position-dependent substitution that keeps log lines from being read at a glance (not
// protection). Forward then backward with the same pair gives the text back; characters
// outside the pair's alphabet stay as they are. shortPair picks the 18-character alphabets
// instead of the 70-character ones.
QString ScrambleText(const QString& text, bool forward, bool shortPair);

}  // namespace trinkora
