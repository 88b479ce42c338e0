#pragma once
// The main of a benchmark program that needs Qt Widgets: offscreen unless a platform is named,
// then every benchmark the command line selects.

#include "gui_bench_main.h"
#include "platform/desktop/font_warm_up.h"

#include <QApplication>

namespace trinkora::bench {

inline int RunWidgetBenchmarks(int argc, char** argv) {
  const desktop::FontWarmUp fonts;  // as the program's main
  return RunBenchmarksIn<QApplication>(argc, argv);
}

}  // namespace trinkora::bench
