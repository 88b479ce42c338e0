#include "sheets/title_blocks.h"

#include "common/rounding.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "sheets/piece_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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

// The block's text sizes are pixels of the piece (300 to the inch), whatever the sheet size;
// the kit's font size is points at 96 dots per inch.
void SetPixelSize(imaging::KitFont& font, int pixels) { font.size = pixels * 72.0 / 96.0; }

// A line of the block: a fixed start and end around the user's text, which is what an ellipsis
// shortens.
struct BlockLine {
  QString start, body, end;
  QString Whole() const { return start + body + end; }
  QString Cut(qsizetype keep) const {
    if (keep > 0 && keep < body.size() && body.at(keep - 1).isHighSurrogate()) --keep;
    QString kept = body.left(keep);
    while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
    return start + kept + QChar(0x2026) + end;
  }
};

struct FittedLine {
  QString text;
  QSize box;
};

// The font shrinks in steps of 5 (the first step to firstStep) until the line fits room, but
// never below minimum, so a long text stays readable; a line still too wide there is cut short
// with an ellipsis. Blanks measure as the letter i.
FittedLine FitLine(KitImage& image, const TitleBlockInput& input, const BlockLine& line,
                   int size, int firstStep, int minimum, QSize room) {
  auto measure = [&](const QString& text) {
    SetPixelSize(image.Font(), size);
    return Measure(input, image, NoSpace(text));
  };
  FittedLine fitted{line.Whole(), measure(line.Whole())};
  bool first = true;
  while ((fitted.box.width() > room.width() || fitted.box.height() > room.height()) &&
         size > minimum) {
    size = std::max(first ? firstStep : size - 5, minimum);
    first = false;
    fitted.box = measure(fitted.text);
  }
  if (fitted.box.width() <= room.width()) return fitted;
  // The longest start of the text that fits with the ellipsis.
  qsizetype fits = 0, tooLong = line.body.size();
  while (tooLong - fits > 1) {
    const qsizetype keep = (fits + tooLong) / 2;
    if (measure(line.Cut(keep)).width() <= room.width())
      fits = keep;
    else
      tooLong = keep;
  }
  fitted.text = line.Cut(fits);
  fitted.box = measure(fitted.text);
  return fitted;
}

// The title above the snapshot and "by" and the author below it, both centred and kept inside
// the white square that the piece leaves in this quadrant.
void WriteTitleLines(KitImage& image, int code, const TitleBlockInput& input, int half,
                     QRect snapshot) {
  const QRect white = WhiteSquare(half);
  const int base = code == 2 ? 90 : code == 3 ? 120 : 60;
  const int minimum = base / 2;

  auto& font = image.Font();
  font.name = QStringLiteral("Lucida Calligraphy");
  font.background = imaging::kNoColor;
  font.angle = 0;
  // The author line's style stays on the image; a later sheet's title must not inherit it.
  font.style = 0;
  image.SetPenColor(imaging::kBlack);
  const QSize titleRoom(white.width(), snapshot.top() - white.top());
  const FittedLine title =
      FitLine(image, input, {" ", input.title, " "}, base, base - 5, minimum, titleRoom);
  const int th = title.box.height();
  const int y0 = RoundToInt(0.09 * half + 80 - th);
  int y = code == 2 ? RoundToInt(1.75 * y0) : code == 3 ? RoundToInt(2.25 * y0) : y0;
  y = std::max(std::min(y, snapshot.top() - th), white.top());
  image.WriteText(RoundToInt((half - title.box.width()) / 2.0), y, title.text);

  font.style = 4;
  const int authorTop = snapshot.top() + snapshot.height();
  const QSize authorRoom(white.width(), white.top() + white.height() - authorTop);
  const FittedLine author = FitLine(image, input, {"by  ", input.author, " "},
                                    RoundToInt(0.8 * base), base - 5, minimum, authorRoom);
  y = RoundToInt(0.78 * half);
  y = std::max(std::min(y, white.top() + white.height() - author.box.height()), authorTop);
  image.WriteText(RoundToInt((half - author.box.width()) / 2.0), y, author.text);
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
  // On a fresh start the work folder is not there yet.
  QDir().mkpath(QFileInfo(input.snapshotFile).absolutePath());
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

  WriteTitleLines(image, code, input, half, QRect(at, at, side, side));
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
