/*
 * Keeps one process-wide handler in a function-local static and calls it before an immediate exit.
 */
#include "common/end_program.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace trinkora {

namespace {
EndProgramHandler& Handler() {
  static EndProgramHandler handler;
  return handler;
}
}  // namespace

EndProgramHandler SetEndProgramHandler(EndProgramHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

void EndProgramNow(int exitCode) {
  if (Handler()) Handler()(exitCode);
  // Flushes C streams, because _Exit skips that and atexit handlers.
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace trinkora
