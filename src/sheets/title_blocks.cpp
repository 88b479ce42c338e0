#include "sheets/title_blocks.h"

#include "common/rounding.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"

#include <QFile>

namespace trinkora::sheets {

using imaging::KitImage;

namespace {

QSize Measure(const TitleBlockInput& input, const KitImage& image, const QString& text) {
  return input.measure ? input.measure(image, text) : image.MeasureText(text);
}

// The snapshot trimmed to the model; false when there is no readable snapshot.
bool LoadTrimmedSnapshot(KitImage& snapshot, const QString& file) {
  try {
    snapshot.LoadFile(file);
    snapshot.Trim(1.0);
    return snapshot.Width() > 0 && snapshot.Height() > 0;
  } catch (const imaging::ImagingError&) {
    return false;
  }
}

}  // namespace

QString NoSpace(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char(' '), QLatin1Char('i'));
  return out;
}

void AddTitleBlock(KitImage& image, int code, const TitleBlockInput& input) {
  const int half = RoundToInt(image.Width() / 2.0);
  KitImage snapshot;
  QFile::remove(input.snapshotFile);
  const bool taken = input.snapshot && input.snapshot(input.snapshotFile);
  const int side = RoundToInt(half * 0.5);
  const int at = RoundToInt(half * 0.25);
  if (taken && LoadTrimmedSnapshot(snapshot, input.snapshotFile)) {
    const int w = snapshot.Width();
    const int h = snapshot.Height();
    if (w >= h)
      snapshot.ResizeCanvas(w, w, imaging::kWhite, 0, RoundToInt((w - h) / 2.0));
    else
      snapshot.ResizeCanvas(h, h, imaging::kWhite, RoundToInt((h - w) / 2.0), 0);
    snapshot.Resample(side, side);
  } else {
    // No model picture: the square stays white paper.
    snapshot.NewImage(side, side, imaging::kWhite);
  }
  image.PlaceImage(snapshot, at, at);
  if (!input.publishPrefix.isEmpty() && taken &&
      LoadTrimmedSnapshot(snapshot, input.snapshotFile)) {
    snapshot.SaveFile(input.publishPrefix + "O.png", imaging::SaveFormat::Png);
  }
  QFile::remove(input.snapshotFile);

  const QString titleLine = " " + input.title + " ";
  const QString authorLine = "by  " + input.author + " ";
  const int base = code == 2 ? 90 : code == 3 ? 120 : 60;
  const double limit = 0.8 * half;

  auto& font = image.Font();
  font.name = QStringLiteral("Lucida Calligraphy");
  font.background = imaging::kNoColor;
  font.angle = 0;
  // The author line's style stays on the image; a later sheet's title must not inherit it.
  font.style = 0;
  image.SetPenColor(imaging::kBlack);
  float size = static_cast<float>(base);
  font.size = RoundToInt(size);
  QSize box = Measure(input, image, NoSpace(titleLine));
  while (box.width() > limit && size > 4) {
    size = std::max(size - 5.0f, 4.0f);
    font.size = RoundToInt(size);
    box = Measure(input, image, NoSpace(titleLine));
  }
  const int x = RoundToInt((half - box.width()) / 2.0);
  const int y0 = RoundToInt(0.09 * half + 80 - box.height());
  const int y = code == 2 ? RoundToInt(1.75 * y0) : code == 3 ? RoundToInt(2.25 * y0) : y0;
  image.WriteText(x, y, titleLine);

  int authorSize = RoundToInt(0.8 * base);
  font.size = authorSize;
  font.style = 4;
  box = Measure(input, image, NoSpace(authorLine));
  bool first = true;
  while (box.width() > limit && authorSize > 4) {
    authorSize = std::max(first ? base - 5 : authorSize - 5, 4);
    first = false;
    font.size = authorSize;
    box = Measure(input, image, NoSpace(authorLine));
  }
  image.WriteText(RoundToInt((half - box.width()) / 2.0), RoundToInt(0.78 * half), authorLine);
}

void AddQRBlock(KitImage& image, int code, const QImage& qrPicture) {
  const int half = RoundToInt(image.Width() / 2.0);
  float s = 0;
  float off = 0;
  switch (code) {
    case 1: s = static_cast<float>(half); break;
    case 2: s = static_cast<float>(half / 1.5); off = s / 3.9f; break;
    case 3: s = half / 2.0f; off = s / 2; break;
    default: return;  // no size: no block
  }
  KitImage qr;
  qr.LoadPicture(qrPicture);
  const int side = RoundToInt(0.6 * s);
  qr.Resample(side, side);
  const int p = RoundToInt(half + off + 0.2 * s);
  image.PlaceImage(qr, p, p);
}

QImage QRPicture() { return QImage(QStringLiteral(":/sheets/qr_block.png")); }

}  // namespace trinkora::sheets
