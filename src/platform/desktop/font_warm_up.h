#pragma once
// Reads the system's font configuration (fontconfig's files and caches, some milliseconds) on a
// worker thread from the start of the process, so that the window's first text measurement,
// which needs it, finds it read. Made before the application object; the worker is waited
// for when the object goes.

#include "platform/threads/background_task.h"

namespace trinkora::desktop {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

 private:
  BackgroundTask worker_;
};

}  // namespace trinkora::desktop
