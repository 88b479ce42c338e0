#pragma once
// The main of a benchmark program that needs Qt Widgets: offscreen unless a platform is named,
// then every benchmark the command line selects.

#include "platform/desktop/font_warm_up.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace trinkora::bench {

inline int RunWidgetBenchmarks(int argc, char** argv) {
  const desktop::FontWarmUp fonts;  // as the program's main
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace trinkora::bench
