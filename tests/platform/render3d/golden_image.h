#pragma once
// Golden-picture comparison for frames of the software 3D device. Goldens are small PNG files
// in tests/fixtures/render3d; running a test with TRINKORA_UPDATE_GOLDEN=1 writes the frame it
// drew as the new golden (look at it before committing it).

#include "platform/render3d/device.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace trinkora::testing {

inline QImage ToQImage(const render3d::Image& image) {
  QImage q(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(q.scanLine(y), image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                static_cast<std::size_t>(image.width) * 4);
  return q;
}

// Succeeds when every pixel is within tolerance per channel, except at most maxOffPercent of
// them (edge pixels may move by a rounding).
inline ::testing::AssertionResult MatchesGolden(const render3d::Image& image, const QString& name,
                                                int tolerance = 3, double maxOffPercent = 0.5) {
  const QString rel = QStringLiteral("render3d/") + name + QStringLiteral(".png");
  const QImage actual = ToQImage(image);
  if (std::getenv("TRINKORA_UPDATE_GOLDEN")) {
    const QString path = QStringLiteral(TRINKORA_SOURCE_DIR "/tests/fixtures/") + rel;
    QDir().mkpath(QStringLiteral(TRINKORA_SOURCE_DIR "/tests/fixtures/render3d"));
    actual.save(path, "PNG");
  }
  const QImage golden = QImage(FixturePath(rel)).convertToFormat(QImage::Format_RGB32);
  if (golden.isNull()) return ::testing::AssertionFailure() << "no golden " << rel.toStdString();
  if (golden.size() != actual.size())
    return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                         << ", golden " << golden.width() << "x"
                                         << golden.height();
  long off = 0;
  int worst = 0;
  for (int y = 0; y < golden.height(); ++y)
    for (int x = 0; x < golden.width(); ++x) {
      const QRgb a = actual.pixel(x, y), g = golden.pixel(x, y);
      const int d = std::max({std::abs(qRed(a) - qRed(g)), std::abs(qGreen(a) - qGreen(g)),
                              std::abs(qBlue(a) - qBlue(g))});
      worst = std::max(worst, d);
      if (d > tolerance) ++off;
    }
  const double percent = 100.0 * static_cast<double>(off) / (golden.width() * golden.height());
  if (percent > maxOffPercent) {
    actual.save(TestPath(name + QStringLiteral("-actual.png")), "PNG");
    return ::testing::AssertionFailure() << percent << "% of pixels differ from " << rel.toStdString()
                                         << " (worst " << worst << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace trinkora::testing
