#pragma once
// The main window started as the program starts it, in a home folder of the benchmark's own:
// built, loaded, shown, past its start-up timers and its splash.

#include "mainwindow/main_window.h"

#include <QApplication>
#include <QString>

#include <memory>

namespace trinkora::bench {

// Null when the window's start-up load failed.
inline std::unique_ptr<TrinkoraMain> StartWindowIn(const QString& home,
                                                   MainWindowServices services) {
  qputenv("HOME", home.toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
  auto window = std::make_unique<TrinkoraMain>(std::move(services));
  if (!window->Form_Load({QStringLiteral("/opt/trinkora/Trinkora")})) return nullptr;
  window->show();
  window->StartStuff_Timer();
  window->HideSplashRaft_Timer();
  QApplication::processEvents();
  return window;
}

}  // namespace trinkora::bench
