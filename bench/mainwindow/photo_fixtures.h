#pragma once
// Pictures as users bring them, for the benchmarks: camera photos made into PNGs by
// ImageMagick, with the grain of a real sensor and the chunks such a PNG carries (the camera's
// EXIF as an eXIf chunk, ImageMagick's text chunks, a colour profile as iCCP), rather than
// flat or smooth synthetic pictures that compress to nothing and take the readers' shortest
// paths.
//
// The photos come from TRINKORA_BENCH_PHOTOS, a folder of camera JPEGs (searched through, in
// the order of their names), where it is set: e.g. the nature wallpapers of Debian's
// mate-backgrounds (`apt-get download mate-backgrounds`, `dpkg -x`), several with a camera's
// EXIF. Without it, synthetic photos stand in, given the same grain, a camera's EXIF and the
// same chunks.

#include "bench_documents.h"
#include "common/parallel.h"

#include <QColorSpace>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>

namespace trinkora::bench {

// The camera JPEGs of TRINKORA_BENCH_PHOTOS, in the order of their paths; none when unset.
inline QStringList CameraPhotos() {
  const QString folder = qEnvironmentVariable("TRINKORA_BENCH_PHOTOS");
  if (folder.isEmpty()) return {};
  QStringList photos;
  QDirIterator it(folder, {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.JPG")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) photos << it.next();
  photos.sort();
  return photos;
}

// A private ImageMagick policy in folder that raises its memory limits, so that making a large
// photo does not page its pixels through a file from 256 MB on.
inline bool WriteMagickPolicy(const QString& folder) {
  QFile file(folder + QStringLiteral("/policy.xml"));
  const QByteArray policy = "<policymap>\n"
                            "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
                            "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
                            "  <policy domain=\"resource\" name=\"area\" value=\"2GP\"/>\n"
                            "</policymap>\n";
  return file.open(QIODevice::WriteOnly) && file.write(policy) == policy.size();
}

// ImageMagick's convert run under the policy in folder; true when it succeeded.
inline bool RunMagick(const QString& folder, const QStringList& args) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("MAGICK_CONFIGURE_PATH"), folder);
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(QStringLiteral("convert"), args);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// Writes into folder `count` photo PNGs of width x height (photo1.png, ...), made once and kept
// for the runs after; their paths, none when one could not be made. Each is a camera photo
// (or a synthetic one) resized by ImageMagick, given Gaussian grain (`-attenuate 0.3 +noise
// Gaussian`), turned upright as its EXIF says, given an sRGB colour profile and written as
// ImageMagick writes a PNG (its text chunks; the photo's EXIF as eXIf, a camera's put in where
// the photo has none).
inline QStringList PhotoPngs(const QString& folder, int width, int height, int count) {
  QDir().mkpath(folder);
  const QStringList cameras = CameraPhotos();
  const QString profile = folder + QStringLiteral("/srgb.icc");
  if (!QFile::exists(profile)) {
    QFile icc(profile);
    const QByteArray bytes = QColorSpace(QColorSpace::SRgb).iccProfile();
    if (!icc.open(QIODevice::WriteOnly) || icc.write(bytes) != bytes.size()) return {};
  }
  if (!WriteMagickPolicy(folder)) return {};
  QStringList pngs;
  for (int i = 0; i < count; ++i) pngs << folder + QStringLiteral("/photo%1.png").arg(i + 1);
  std::atomic<bool> ok = true;
  ParallelFor(static_cast<std::size_t>(count), [&](std::size_t i) {
    const QString& png = pngs[static_cast<qsizetype>(i)];
    if (QFile::exists(png)) return;
    QString source;
    const QString synthetic = png + QStringLiteral(".source.png");
    if (cameras.isEmpty()) {
      ok = ok && PhotoLike(width / 4, height / 4, static_cast<int>(i)).save(synthetic, "PNG");
      source = synthetic;
    } else {
      source = cameras[static_cast<qsizetype>(i) % cameras.size()];
    }
    const QString part = png + QStringLiteral(".part");
    QStringList args;
    args << source << QStringLiteral("-auto-orient") << QStringLiteral("-resize")
         << QStringLiteral("%1x%2!").arg(width).arg(height) << QStringLiteral("-attenuate")
         << QStringLiteral("0.3") << QStringLiteral("+noise") << QStringLiteral("Gaussian")
         << QStringLiteral("-profile") << profile << QStringLiteral("png:") + part;
    ok = ok && RunMagick(folder, args);
    QFile::remove(synthetic);
    QFile written(part);
    if (!ok || !written.open(QIODevice::ReadOnly)) {
      ok = false;
      return;
    }
    const bool hasExif = written.read(64 * 1024).contains("eXIf");
    written.close();
    ok = ok && (hasExif || AddCameraExif(part)) && QFile::rename(part, png);
  });
  return ok ? pngs : QStringList{};
}

// The fixtures' folder for photos of width x height, apart for camera and synthetic photos.
inline QString PhotoFolder(const QString& under, int width, int height) {
  return under + QStringLiteral("/photos-%1-%2x%3")
                     .arg(CameraPhotos().isEmpty() ? QStringLiteral("synthetic") : QStringLiteral("camera"))
                     .arg(width)
                     .arg(height);
}

}  // namespace trinkora::bench
