#pragma once
// Ending the program at once, as the Abort answers of the error dialogs do: no further code,
// no shut-down, no save. Tests replace the ending with a handler that throws ProgramEnded.

#include <functional>
#include <stdexcept>

namespace trinkora {

struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int code) : std::runtime_error("program ended"), exitCode(code) {}
  int exitCode;
};

using EndProgramHandler = std::function<void(int exitCode)>;

// Installs handler (empty: the real, immediate exit); returns the previous one.
EndProgramHandler SetEndProgramHandler(EndProgramHandler handler);

// Runs the handler; when it returns, or there is none, the process exits at once.
[[noreturn]] void EndProgramNow(int exitCode);

}  // namespace trinkora
