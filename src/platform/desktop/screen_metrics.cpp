/*
 * Fills ScreenMetrics from the primary screen and the application font; without a primary screen
 * the defaults stay, with measured false.
 */
#include "platform/desktop/screen_metrics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace trinkora::desktop {

ScreenMetrics CurrentScreenMetrics() {
  ScreenMetrics metrics;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return metrics;
  metrics.measured = true;
  metrics.logicalDpiX = primary->logicalDotsPerInchX();
  metrics.fontPixelHeight = QFontMetrics(QGuiApplication::font()).height();
  metrics.primaryAvailable = primary->availableGeometry();
  // The primary goes first, then the others in Qt's order, skipping the primary so it appears
  // once.
  metrics.screensAvailable << metrics.primaryAvailable;
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != primary) metrics.screensAvailable << screen->availableGeometry();
  return metrics;
}

}  // namespace trinkora::desktop
