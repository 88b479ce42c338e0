/*
 * Reads std::chrono's steady clock as fractional seconds since its epoch, never wall time.
 */
#include "platform/desktop/clock.h"

#include <chrono>

namespace trinkora::desktop {

double SteadyClock::Seconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace trinkora::desktop
