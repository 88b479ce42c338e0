#include "sheets/title_blocks.h"

#include "common/rounding.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/kit_image.h"
#include "sheets/piece_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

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

// Text smaller than this, in pixels of the piece, is below about 6 points on the printed sheet
// and can no longer be read: a title is cut short only there.
constexpr int kSmallestReadable = 25;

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

// Measures texts at one pixel size of the block's font; blanks measure as the letter i.
class BlockMeasure {
 public:
  BlockMeasure(KitImage& image, const TitleBlockInput& input) : image_(image), input_(input) {}
  QSize operator()(int size, const QString& text) const {
    SetPixelSize(image_.Font(), size);
    return Measure(input_, image_, NoSpace(text));
  }

 private:
  KitImage& image_;
  const TitleBlockInput& input_;
};

bool Fits(QSize box, QSize room) {
  return box.width() <= room.width() && box.height() <= room.height();
}

// The line at size, cut short with an ellipsis to the longest start of its text that fits width.
FittedLine CutToWidth(const BlockMeasure& measure, int size, const BlockLine& line, int width) {
  qsizetype fits = 0, tooLong = line.body.size();
  while (tooLong - fits > 1) {
    const qsizetype keep = (fits + tooLong) / 2;
    if (measure(size, line.Cut(keep)).width() <= width)
      fits = keep;
    else
      tooLong = keep;
  }
  const QString text = line.Cut(fits);
  return {text, measure(size, text)};
}

// The font shrinks in steps of 5 (the first step to firstStep) until the line fits room, but
// never below minimum. Size is left at the size reached.
FittedLine ShrinkLine(const BlockMeasure& measure, const BlockLine& line, int& size, int firstStep,
                      int minimum, QSize room) {
  FittedLine fitted{line.Whole(), measure(size, line.Whole())};
  bool first = true;
  while (!Fits(fitted.box, room) && size > minimum) {
    size = std::max(first ? firstStep : size - 5, minimum);
    first = false;
    fitted.box = measure(size, fitted.text);
  }
  return fitted;
}

// A text of the block set at one size, on one line or two.
struct BlockSet {
  int size = 0;
  std::vector<FittedLine> lines;
  // The widest line by the height of all lines.
  QSize Box() const {
    QSize box;
    for (const FittedLine& line : lines)
      box = QSize(std::max(box.width(), line.box.width()), box.height() + line.box.height());
    return box;
  }
};

FittedLine Measured(const BlockMeasure& measure, int size, const QString& text) {
  return {text, measure(size, text)};
}

// Where a text may break onto a second line: at a blank, which goes, or after a hyphen
// inside a word, which stays at the end of the first line. Both lines have words.
struct LineBreak {
  QString first, second;
};

std::vector<LineBreak> LineBreaks(const QString& text) {
  std::vector<LineBreak> breaks;
  for (qsizetype at = 0; at < text.size(); ++at) {
    const QChar c = text.at(at);
    const bool inWord = at + 1 < text.size() && !text.at(at + 1).isSpace() && at > 0 &&
                        !text.at(at - 1).isSpace();
    if (c != QLatin1Char(' ') && !(c == QLatin1Char('-') && inWord)) continue;
    const qsizetype end = c == QLatin1Char(' ') ? at : at + 1;
    LineBreak split{text.left(end).trimmed(), text.mid(at + 1).trimmed()};
    if (!split.first.isEmpty() && !split.second.isEmpty()) breaks.push_back(std::move(split));
  }
  return breaks;
}

// The two lines of a line broken at split: the line's start before the first, its end after
// the second, and a blank after and before the words where it breaks.
BlockLine FirstOf(const BlockLine& line, const LineBreak& split) {
  return {line.start, split.first, QStringLiteral(" ")};
}
BlockLine SecondOf(const BlockLine& line, const LineBreak& split) {
  return {QStringLiteral(" "), split.second, line.end};
}

// The line broken where its wider half is narrowest; none where it cannot break.
std::optional<BlockSet> BalancedTwoLines(const BlockMeasure& measure, int size,
                                         const BlockLine& line) {
  std::optional<BlockSet> best;
  for (const LineBreak& split : LineBreaks(line.body)) {
    BlockSet set{size, {Measured(measure, size, FirstOf(line, split).Whole()),
                        Measured(measure, size, SecondOf(line, split).Whole())}};
    if (!best || set.Box().width() < best->Box().width()) best = std::move(set);
  }
  return best;
}

// At the smallest readable size, two lines hold what they can: the first the words that fit
// it whole, the second the rest, cut short with an ellipsis. None when no first word fits.
std::optional<BlockSet> CutTwoLines(const BlockMeasure& measure, int size, const BlockLine& line,
                                    int width) {
  std::optional<LineBreak> last;
  for (LineBreak& split : LineBreaks(line.body)) {
    if (measure(size, FirstOf(line, split).Whole()).width() > width) break;
    last = std::move(split);
  }
  if (!last) return std::nullopt;
  return BlockSet{size, {Measured(measure, size, FirstOf(line, *last).Whole()),
                         CutToWidth(measure, size, SecondOf(line, *last), width)}};
}

// How a line of the block fits its room: from size it shrinks in steps of 5 (the first step
// to base - 5) down to half the base size; a longer text shrinks further, a pixel at a time,
// on one line or broken onto two, down to the smallest size that can still be read on the
// printed sheet, and only beyond that is it cut short. The title and the author line both.
BlockSet FitBlockLine(const BlockMeasure& measure, const BlockLine& line, int size, int base,
                      QSize room) {
  const FittedLine whole = ShrinkLine(measure, line, size, base - 5, base / 2, room);
  if (Fits(whole.box, room)) return {size, {whole}};
  for (size = base / 2; size >= kSmallestReadable; --size) {
    const FittedLine one = Measured(measure, size, line.Whole());
    if (Fits(one.box, room)) return {size, {one}};
    // Two lines together are about as wide as one: half of it must fit.
    if (one.box.width() > 2 * room.width()) continue;
    const std::optional<BlockSet> two = BalancedTwoLines(measure, size, line);
    if (two && Fits(two->Box(), room)) return *two;
  }
  size = std::min(base / 2, kSmallestReadable);
  const std::optional<BlockSet> two = CutTwoLines(measure, size, line, room.width());
  if (two && Fits(two->Box(), room)) return *two;
  return {size, {CutToWidth(measure, size, line, room.width())}};
}

int BaseSize(int code) { return code == 2 ? 90 : code == 3 ? 120 : 60; }

// The square of the snapshot in a quadrant of side half.
QRect SnapshotSquare(int half) {
  const int side = RoundToInt(half * 0.5);
  const int at = RoundToInt(half * 0.25);
  return {at, at, side, side};
}

// The block's face, black, in style (0 plain for the title, 4 for the author line).
void SetBlockFont(KitImage& image, int style) {
  auto& font = image.Font();
  font.name = QStringLiteral("Lucida Calligraphy");
  font.background = imaging::kNoColor;
  font.angle = 0;
  font.style = style;
  image.SetPenColor(imaging::kBlack);
}

// The title set in the white square above the snapshot, plain: the author line's style stays
// on the image, and a later sheet's title must not inherit it.
BlockSet SetTitle(KitImage& image, int code, const TitleBlockInput& input, int half) {
  SetBlockFont(image, 0);
  const QRect white = WhiteSquare(half);
  const QSize room(white.width(), SnapshotSquare(half).top() - white.top());
  return FitBlockLine(BlockMeasure(image, input), {QStringLiteral(" "), input.title, QStringLiteral(" ")},
                      BaseSize(code), BaseSize(code), room);
}

// "by" and the author set in the white square below the snapshot; it starts at four fifths
// of the title's base size.
BlockSet SetAuthor(KitImage& image, int code, const TitleBlockInput& input, int half) {
  SetBlockFont(image, 4);
  const QRect white = WhiteSquare(half);
  const QRect snapshot = SnapshotSquare(half);
  const QSize room(white.width(),
                   white.top() + white.height() - (snapshot.top() + snapshot.height()));
  const int base = BaseSize(code);
  return FitBlockLine(BlockMeasure(image, input), {QStringLiteral("by  "), input.author, QStringLiteral(" ")},
                      RoundToInt(0.8 * base), base, room);
}

// Writes the lines of set one below the other from top, each centred in the quadrant.
void WriteSet(KitImage& image, const BlockSet& set, int half, int top) {
  SetPixelSize(image.Font(), set.size);
  for (const FittedLine& line : set.lines) {
    image.WriteText(RoundToInt((half - line.box.width()) / 2.0), top, line.text);
    top += line.box.height();
  }
}

// The title above the snapshot and "by" and the author below it, both centred and kept inside
// the white square that the piece leaves in this quadrant.
void WriteTitleLines(KitImage& image, int code, const TitleBlockInput& input, int half) {
  const QRect white = WhiteSquare(half);
  const QRect snapshot = SnapshotSquare(half);
  const BlockSet title = SetTitle(image, code, input, half);
  const int th = title.Box().height();
  const int y0 = RoundToInt(0.09 * half + 80 - th);
  int y = code == 2 ? RoundToInt(1.75 * y0) : code == 3 ? RoundToInt(2.25 * y0) : y0;
  WriteSet(image, title, half, std::max(std::min(y, snapshot.top() - th), white.top()));

  const BlockSet author = SetAuthor(image, code, input, half);
  const int authorTop = snapshot.top() + snapshot.height();
  y = RoundToInt(0.78 * half);
  y = std::max(std::min(y, white.top() + white.height() - author.Box().height()), authorTop);
  WriteSet(image, author, half, y);
}

TitleLines LinesOf(const BlockSet& set) {
  TitleLines fitted{set.size, {}};
  for (const FittedLine& line : set.lines) fitted.lines.push_back(line.text);
  return fitted;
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
  const QRect square = SnapshotSquare(half);
  const int side = square.width();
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
  image.PlaceImage(snapshot, square.left(), square.top());
  if (!input.publishPrefix.isEmpty() && taken &&
      LoadTrimmedSnapshot(snapshot, input.snapshotFile)) {
    snapshot.SaveFile(input.publishPrefix + "O.png", imaging::SaveFormat::Png);
  }
  QFile::remove(input.snapshotFile);

  WriteTitleLines(image, code, input, half);
}

TitleLines FitTitleLines(KitImage& image, int code, const TitleBlockInput& input) {
  return LinesOf(SetTitle(image, code, input, RoundToInt(image.Width() / 2.0)));
}

TitleLines FitAuthorLines(KitImage& image, int code, const TitleBlockInput& input) {
  return LinesOf(SetAuthor(image, code, input, RoundToInt(image.Width() / 2.0)));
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
