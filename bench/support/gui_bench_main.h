#pragma once
// The main of a benchmark program: offscreen unless a platform is named, then every benchmark
// the command line selects, inside the application object its work needs.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace trinkora::bench {

template <typename Application>
int RunBenchmarksIn(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// For work on pictures and fonts without widgets.
inline int RunGuiBenchmarks(int argc, char** argv) {
  return RunBenchmarksIn<QGuiApplication>(argc, argv);
}

}  // namespace trinkora::bench
