#pragma once
// The Standard sheet bench's documents of every picture kind and its same-run references:
// ImageMagick doing the sheet's work from the same photos (bench/sheets/imagemagick_sheet.sh)
// and the decode floor (the decodes the sheet's cells need, on all cores).

#include "bench_documents.h"
#include "common/parallel.h"
#include "document/ornament_file.h"
#include "document/slice_table.h"
#include "editing/crop_square.h"
#include "platform/imaging/picture_decoder.h"
#include "sheets/piece_picture.h"
#include "sheets/sheet_tables.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace trinkora::bench {

// How a document's pictures are written: as the program's own banded PNGs (the document as
// made), or rewritten by ImageMagick's convert with these arguments into a PNG of its choices
// or JPEG bytes under the .png name, the PNG's image data then put in IDAT chunks of idat
// bytes (0: one chunk) where idat is not below 0, and given a camera's EXIF (orientation 1)
// as an eXIf chunk where exif.
struct PictureKind {
  const char* name;
  QStringList convert;  // empty: the program's own PNGs
  const char* format = "png";
  int idat = -1;
  bool exif = false;
};

inline const std::vector<PictureKind>& PictureKinds() {
  static const std::vector<PictureKind> kinds = {
      {"own_png", {}},
      {"im_png", {QStringLiteral("-quality"), QStringLiteral("75")}},
      // The twin of im_png: the same PNGs with a camera's EXIF, as from a camera's JPEG.
      {"im_png_exif", {QStringLiteral("-quality"), QStringLiteral("75")}, "png", -1, true},
      {"im_png_no_filter", {QStringLiteral("-define"), QStringLiteral("png:compression-filter=0"),
                            QStringLiteral("-define"), QStringLiteral("png:compression-level=6")}},
      {"im_png_paeth_one_idat", {QStringLiteral("-define"), QStringLiteral("png:compression-filter=4")}, "png", 0},
      {"im_png_interlaced", {QStringLiteral("-interlace"), QStringLiteral("PNG")}},
      {"jpeg_bytes", {QStringLiteral("-quality"), QStringLiteral("90")}, "jpg"},
  };
  return kinds;
}

// ImageMagick's own convert: the Debian one where installed, else the first on the path.
inline QString ConvertProgram() {
  return QFile::exists(QStringLiteral("/usr/bin/convert")) ? QStringLiteral("/usr/bin/convert")
                                                           : QStringLiteral("convert");
}

inline bool RunProgram(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(program, arguments);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// The document at source with its slices' pictures rewritten as kind, kept beside it (named
// after the kind) for the runs after; source itself for the program's own PNGs. Empty when it
// could not be made.
inline QString DocumentOfKind(const QString& source, const PictureKind& kind) {
  if (kind.convert.isEmpty()) return source;
  QString path = source;
  path.replace(QStringLiteral(".orn"), QStringLiteral("-%1.orn").arg(QLatin1String(kind.name)));
  if (QFile::exists(path)) return path;
  QTemporaryDir files;
  if (!UnpackOrnament(source, files.path())) return {};
  const QStringList pictures = QDir(files.path()).entryList({QStringLiteral("Picture*.png")});
  std::atomic<bool> ok = true;
  ParallelFor(static_cast<std::size_t>(pictures.size()), [&](std::size_t i) {
    const QString picture = files.path() + QLatin1Char('/') + pictures[static_cast<qsizetype>(i)];
    ok = ok && RunProgram(ConvertProgram(), QStringList{picture} + kind.convert +
                                                QStringList{QLatin1String(kind.format) + QLatin1Char(':') + picture});
    if (kind.exif) ok = ok && AddCameraExif(picture);
    if (kind.idat >= 0)
      ok = ok && RunProgram(QStringLiteral("python3"), {QStringLiteral(TRINKORA_PNG_IDAT_SCRIPT), picture,
                                                        QString::number(kind.idat)});
  });
  if (!ok || !PackOrnament(files.path(), path)) return {};
  return path;
}

// One face of the sheet as the references take it: its slice's picture, the decode the cell
// needs (a part of the picture, or the whole at a size) and, for ImageMagick, its place.
struct SheetFace {
  int piece = 0, face = 0;  // 1-6, 1-4
  QString file;
  QSize full;
  PrintCellPlace place;
  QSize decode;
  std::optional<QRect> region;
  std::optional<PrintCellPartRead> reduced;  // a part read reduced
};

// The faces of a Standard sheet of the slices in folder with these records, shown on the
// ornament's faces as faceSlices says; faces without a slice are left out.
template <typename RecordOf>
std::vector<SheetFace> StandardSheetFaces(const QString& folder, const std::vector<std::int16_t>& faceSlices,
                                          RecordOf&& recordOf) {
  const QSize drawn = sheets::CellDrawnSize(sheets::GeometryFor(SheetSize::Standard).piecePixels);
  std::vector<SheetFace> faces;
  for (std::size_t p = 0; p < sheets::kPieceTable.size(); ++p)
    for (std::size_t i = 0; i < 4; ++i) {
      const auto face = static_cast<std::size_t>(sheets::kPieceTable[p].faces[i]);
      const int slice = face < faceSlices.size() ? faceSlices[face] : 0;
      if (slice <= 0) continue;
      SheetFace f{static_cast<int>(p) + 1, static_cast<int>(i) + 1, SlicePictureFile(folder, slice), {}, {}, {}, {}, {}};
      const imaging::PictureInfo info = imaging::ProbePictureFile(f.file);
      f.full = QSize(info.width, info.height);
      f.place = PlacePrintCell(f.full, recordOf(slice));
      f.decode = PrintCellDecodeSize(f.full, f.place, drawn);
      f.region = PrintCellRegion(f.full, f.place, drawn);
      QFile picture(f.file);
      if (picture.open(QIODevice::ReadOnly))
        f.reduced = PrintCellReducedPart(picture.read(64), f.full, f.place, drawn);
      faces.push_back(f);
    }
  return faces;
}

// The decode floor: the decodes the sheet's cells need (each slice once: a part read reduced, a
// part read, or the whole picture read reduced, as the cell is made), on all cores; ms.
inline double DecodeFloorMs(const std::vector<SheetFace>& faces) {
  std::vector<const SheetFace*> distinct;
  for (const SheetFace& f : faces)
    if (std::none_of(distinct.begin(), distinct.end(), [&](const SheetFace* d) { return d->file == f.file; }))
      distinct.push_back(&f);
  const auto start = std::chrono::steady_clock::now();
  ParallelFor(distinct.size(), [&](std::size_t i) {
    const SheetFace& f = *distinct[i];
    if (f.reduced) {
      const std::optional<QImage> part =
          imaging::DecodePngRegionScaled(f.file, f.reduced->region, f.reduced->scaled);
      benchmark::DoNotOptimize(
          part ? part : imaging::DecodeJpegRegionScaled(f.file, f.reduced->region, f.reduced->scaled));
    } else if (f.region) {
      benchmark::DoNotOptimize(imaging::DecodePictureRegion(f.file, *f.region));
    } else {
      benchmark::DoNotOptimize(imaging::DecodePictureFileScaled(f.file, [&f](QSize) { return f.decode; }));
    }
  });
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A private ImageMagick policy (MAGICK_CONFIGURE_PATH) that permits PDF and keeps a large
// photo's pixels in memory: the system's policy caps memory at 256 MB, past which ImageMagick
// pages its pixels through a file (a 48-megapixel photo takes 384 MB at its 16 bits a channel),
// and no `-limit` may lift that.
inline constexpr char kSheetPolicy[] =
    "<policymap>\n"
    "  <policy domain=\"coder\" rights=\"read|write\" pattern=\"PDF\" />\n"
    "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
    "  <policy domain=\"resource\" name=\"area\" value=\"2GP\"/>\n"
    "</policymap>\n";

// ImageMagick's same sheet work from the same photos (imagemagick_sheet.sh), set up once: the
// faces' job file and the private policy above; where the system's policy, read after it,
// still forbids the PDF writer, the same writer is asked for as EPDF.
class ImageMagickSheet {
 public:
  explicit ImageMagickSheet(const std::vector<SheetFace>& faces) {
    const QSize drawn = sheets::CellDrawnSize(sheets::GeometryFor(SheetSize::Standard).piecePixels);
    QFile jobs(work_.path() + QStringLiteral("/jobs"));
    if (!jobs.open(QIODevice::WriteOnly)) return;
    for (const SheetFace& f : faces) jobs.write(JobLine(f, drawn));
    jobs.close();
    QFile policy(work_.path() + QStringLiteral("/policy.xml"));
    if (!policy.open(QIODevice::WriteOnly)) return;
    policy.write(kSheetPolicy);
    policy.close();
    environment_.insert(QStringLiteral("MAGICK_CONFIGURE_PATH"), work_.path());
    ready_ = RunSheet();
    if (!ready_) {
      environment_.insert(QStringLiteral("PDF_CODER"), QStringLiteral("EPDF"));
      ready_ = RunSheet();
    }
  }
  // The face's line of the job file (imagemagick_sheet.sh): its piece and face, its cell's
  // name (its slice's picture), the file and its kind, the turn, the decode size, the part of
  // the photo under the square on the photo and on the decoded picture (with pixels to spare
  // for the smoothing of the turn), the square's side and its centre's offset from the centre
  // of that part turned, the shape and the cell's size.
  static QByteArray JobLine(const SheetFace& f, QSize drawn) {
    const double k = static_cast<double>(f.decode.width()) / f.full.width();
    const QRectF square(f.place.square);
    const double side = std::max(1.0, std::round(square.width() * k));
    // The square's centre as an offset from the turned canvas's centre, on the decoded picture.
    const double ox = (square.center().x() - f.place.turned.width() / 2.0) * k;
    const double oy = (square.center().y() - f.place.turned.height() / 2.0) * k;
    const double radians = static_cast<double>(f.place.rot) * M_PI / 180.0;
    const double cosine = std::cos(radians), sine = std::sin(radians);
    // The square's corners turned back onto the picture (turned clockwise about its centre).
    double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
    for (const double ux : {ox - side / 2, ox + side / 2})
      for (const double uy : {oy - side / 2, oy + side / 2}) {
        const double x = f.decode.width() / 2.0 + ux * cosine + uy * sine;
        const double y = f.decode.height() / 2.0 - ux * sine + uy * cosine;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    constexpr int kSpare = 4;
    const QRect part = QRect(QPoint(static_cast<int>(std::floor(left)) - kSpare,
                                    static_cast<int>(std::floor(top)) - kSpare),
                             QPoint(static_cast<int>(std::ceil(right)) + kSpare,
                                    static_cast<int>(std::ceil(bottom)) + kSpare))
                           .intersected(QRect(QPoint(0, 0), f.decode));
    // The part's centre, turned onto the canvas: the centre of the part turned alone.
    const double ex = part.x() + part.width() / 2.0 - f.decode.width() / 2.0;
    const double ey = part.y() + part.height() / 2.0 - f.decode.height() / 2.0;
    const double fx = ex * cosine - ey * sine, fy = ex * sine + ey * cosine;
    auto signedText = [](double v) {
      const long n = std::lround(v);
      return (n < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::labs(n));
    };
    // The same part on the photo at its own size, which a PNG's decode is cut to before it is
    // scaled (ImageMagick decodes a PNG whole; only a JPEG's decode is reduced).
    const QRect fullPart =
        QRect(QPoint(static_cast<int>(std::floor(part.x() / k)), static_cast<int>(std::floor(part.y() / k))),
              QPoint(static_cast<int>(std::ceil((part.right() + 1) / k)) - 1,
                     static_cast<int>(std::ceil((part.bottom() + 1) / k)) - 1))
            .intersected(QRect(QPoint(0, 0), f.full));
    QFile picture(f.file);
    const bool jpeg = picture.open(QIODevice::ReadOnly) && picture.read(2) == QByteArray("\xFF\xD8", 2);
    const QString cell = QStringLiteral("cell%1").arg(qHash(f.file));
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16 %17 %18 %19 %20 %21 %22\n")
        .arg(f.piece).arg(f.face).arg(cell, f.file).arg(jpeg ? QStringLiteral("jpeg") : QStringLiteral("png"))
        .arg(static_cast<double>(f.place.rot))
        .arg(f.decode.width()).arg(f.decode.height())
        .arg(fullPart.width()).arg(fullPart.height()).arg(fullPart.x()).arg(fullPart.y())
        .arg(part.width()).arg(part.height()).arg(part.x()).arg(part.y())
        .arg(static_cast<int>(side)).arg(signedText(ox - fx)).arg(signedText(oy - fy))
        .arg(f.place.type).arg(drawn.width()).arg(drawn.height())
        .toUtf8();
  }
  bool Ready() const { return ready_; }
  bool PdfAsEpdf() const { return environment_.contains(QStringLiteral("PDF_CODER")); }
  // One run of the sheet's work; ms, or -1 when it failed.
  double RunMs() {
    const auto start = std::chrono::steady_clock::now();
    if (!RunSheet()) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  bool RunSheet() {
    const QString out = work_.path() + QStringLiteral("/sheet.pdf");
    QFile::remove(out);
    return RunProgram(QStringLiteral("sh"), {QStringLiteral(TRINKORA_IMAGEMAGICK_SHEET_SCRIPT),
                                              work_.path() + QStringLiteral("/jobs"), out},
                      environment_) &&
           QFile(out).size() > 0;
  }
  QTemporaryDir work_;
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
  bool ready_ = false;
};

}  // namespace trinkora::bench
