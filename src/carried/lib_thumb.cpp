/*
 * Reads one item of a symbol library file and turns it into a plan-view line drawing fitted to the
 * thumbnail square. RecordReader reads the file as fixed-length records numbered from 1. The last
 * whole record is a trailer, and its word 5 decides whether numbers are IEEE or MBF singles.
 * ReadLibThumb checks the item's stored name, then reads and projects its points. It skips
 * sections by their record counts, reads the lines and scales them. A read outside the file ends
 * in Fail with a short reason. DrawLibThumb then strokes the result on a painter.
 */
#include "carried/lib_thumb.h"

#include "carried/lib_list.h"
#include "common/rounding.h"
#include "common/win1252.h"

#include <QPainter>
#include <QtEndian>

#include <array>
#include <cmath>
#include <optional>

namespace trinkora::carried {

namespace {

using Record = std::array<std::uint8_t, kLibRecordLength>;

class RecordReader {
 public:
  explicit RecordReader(QIODevice& file) : file_(file), size_(file.size()) {}

  // Only whole records count: a part record at the file's end is not counted.
  std::int64_t RecordCount() const { return size_ / kLibRecordLength; }

  // Record n (from 1); nullopt when it does not lie wholly inside the file.
  std::optional<Record> Read(std::int64_t n) {
    if (n < 1 || n > RecordCount()) return std::nullopt;
    if (!file_.seek((n - 1) * kLibRecordLength)) return std::nullopt;
    Record r{};
    if (file_.read(reinterpret_cast<char*>(r.data()), kLibRecordLength) != kLibRecordLength)
      return std::nullopt;
    return r;
  }

 private:
  QIODevice& file_;
  std::int64_t size_;
};

std::int16_t Word(const Record& r, int i) {
  return qFromLittleEndian<std::int16_t>(r.data() + 2 * i);
}

float Number(const Record& r, int i, bool ieee) {
  // Number i occupies bytes 4i to 4i+3. In MBF order the last of these is the exponent, and the
  // one before it holds the sign bit.
  const std::uint8_t* b = r.data() + 4 * i;
  if (ieee) return qFromLittleEndian<float>(b);
  return MbfSingleToFloat(b[3], b[2], b[1], b[0]);
}

struct Point { float x, y; };

// The item's points in plan view and its lines as pairs of point numbers; error on a bad file.
struct Item {
  std::vector<Point> points;  // projected, numbered from 1 (index 0 unused)
  std::vector<std::pair<int, int>> lines;
};

// Lines are cleared so that a failed read draws nothing. nameMatched keeps whatever was set before
// the failure.
LibThumb Fail(LibThumb thumb, const char* why) {
  thumb.lines.clear();
  thumb.error = QString::fromLatin1(why);
  return thumb;
}

}  // namespace

float MbfSingleToFloat(std::uint8_t exponent, std::uint8_t high, std::uint8_t middle,
                       std::uint8_t low) {
  if (exponent == 0) return 0.0f;
  const bool negative = (high & 0x80) != 0;
  // The high byte's top bit is the sign, and setting it in the mantissa restores the implied
  // leading one. For example, exponent 129 with zero mantissa bytes gives 0x800000 = 2^23, times
  // 2^(129-152), which is 1.0.
  const std::uint32_t mantissa = (std::uint32_t{high | 0x80u} << 16) | (std::uint32_t{middle} << 8) | low;
  // The top mantissa bit weighs 2^(E-129), the lowest 2^(E-152).
  const double value = std::ldexp(static_cast<double>(mantissa), exponent - 152);
  if (value < 1e-12) return 0.0f;
  return static_cast<float>(negative ? -value : value);
}

LibThumb ReadLibThumb(QIODevice& file, const QString& itemName, std::int32_t startRecord) {
  LibThumb thumb;
  RecordReader reader(file);
  // The trailer is the last whole record. Rounding the record count of a file with a part
  // record at its end would point past the end whenever the part is half a record or more.
  const auto trailer = reader.Read(reader.RecordCount());
  if (!trailer) return Fail(thumb, "library file shorter than one record");
  // Any value other than 501 in word 5 leaves the numbers in MBF form.
  const bool ieee = Word(*trailer, 5) == 501;

  std::int64_t next = startRecord;
  const auto nameRecord = reader.Read(next);
  if (!nameRecord) return Fail(thumb, "item start outside the library file");
  // The name "ROOROO" skips the name check. Otherwise the record's fixed-width text, upper-cased,
  // must equal Shorteer's bare name of itemName.
  if (itemName != QLatin1String("ROOROO")) {
    QString stored = FromFixedWin1252(QByteArrayView(reinterpret_cast<const char*>(nameRecord->data()),
                                                     kLibRecordLength));
    // A name mismatch is not an error: the thumb comes back with nameMatched false, no lines and
    // no error text.
    if (stored.toUpper() != Shorteer(itemName)) return thumb;
  }
  thumb.nameMatched = true;

  // The point count is in record startRecord + 9, so the eight records between it and the name are
  // passed over.
  next += 9;
  const auto countRecord = reader.Read(next++);
  if (!countRecord) return Fail(thumb, "point count outside the library file");
  const float count = Number(*countRecord, 0, ieee);
  if (!std::isfinite(count)) return Fail(thumb, "point count is not a number");
  const auto n = ToInt16(count);
  if (!n || *n < 0) return Fail(thumb, "point count out of range");
  // Point 0 is a filler, so the table needs n + 1 entries.
  if (*n + 1 > kLibTableLimit) return Fail(thumb, "too many points");

  Item item;
  item.points.reserve(static_cast<std::size_t>(*n) + 1);
  item.points.push_back({0, 0});
  // A fixed plan view: azimuth 0, elevation a quarter turn, in the single precision the
  // drawing was always made with (cos e is then 7.55e-8, not 0).
  const float a = 0.0f;
  const float e = static_cast<float>(3.1415925635 / 2);
  const float cosA = std::cos(a), sinA = std::sin(a), cosE = std::cos(e), sinE = std::sin(e);
  for (int i = 0; i < *n; ++i) {
    const auto p = reader.Read(next++);
    if (!p) return Fail(thumb, "points run past the end of the library file");
    const float X = Number(*p, 0, ieee), Y = Number(*p, 1, ieee), Z = Number(*p, 2, ieee);
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z))
      return Fail(thumb, "point is not a number");
    // With azimuth 0, x1 = x and z1 = z, and sin e is near 1, so y1 is about -Y. For example,
    // point (X 2, Y 3, Z 5) maps to about (2, -3.0000004).
    const float x = X, y = -Z, z = Y;
    const float x1 = x * cosA + z * sinA;
    const float z1 = z * cosA - x * sinA;
    const float y1 = y * cosE - z1 * sinE;
    item.points.push_back({x1, y1});
  }

  const auto sectionHeader = reader.Read(next++);
  if (!sectionHeader || Word(*sectionHeader, 1) < 0) return Fail(thumb, "bad section header");
  // Word 1 of a section header is the number of records the section's body takes. Those records
  // are skipped unread.
  next += Word(*sectionHeader, 1);
  const auto lineHeader = reader.Read(next++);
  if (!lineHeader) return Fail(thumb, "line header outside the library file");
  const int lineCount = Word(*lineHeader, 0), lineRecords = Word(*lineHeader, 1);
  if (lineCount < 0 || lineRecords < 0) return Fail(thumb, "negative line count");
  if (lineCount > kLibTableLimit) return Fail(thumb, "too many lines");
  for (int r = 0; r < lineRecords; ++r) {
    const auto record = reader.Read(next++);
    if (!record) return Fail(thumb, "lines run past the end of the library file");
    // Each record carries three point-number pairs in words 0 to 5. Pairs past lineCount in the
    // last record are ignored.
    for (int k = 0; k < 3; ++k)
      if (static_cast<int>(item.lines.size()) < lineCount)
        item.lines.emplace_back(Word(*record, 2 * k), Word(*record, 2 * k + 1));
  }
  // These three sections are not drawn, but a bad or out-of-file header among them still fails the
  // whole thumb.
  for (int s = 0; s < 3; ++s) {
    const auto header = reader.Read(next++);
    if (!header || Word(*header, 1) < 0) return Fail(thumb, "bad trailing section");
    next += Word(*header, 1);
  }

  // The bounds start at the origin, so it always lies inside them.
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (std::size_t i = 1; i < item.points.size(); ++i) {
    minX = std::min(minX, item.points[i].x);
    maxX = std::max(maxX, item.points[i].x);
    minY = std::min(minY, item.points[i].y);
    maxY = std::max(maxY, item.points[i].y);
  }
  const float w = maxX - minX, h = maxY - minY;
  if (!std::isfinite(w) || !std::isfinite(h)) return Fail(thumb, "drawing too large");
  if (w <= 0 && h <= 0) return thumb;  // no extent: nothing to fit
  // The larger extent is scaled to 86, and both extents are centred in kLibThumbSize. For example,
  // w 43 and h 20 give k 2 and a drawing 86 by 40.
  const float k = w > h ? 86.0f / w : 86.0f / h;
  const float ox = (kLibThumbSize - w * k) / 2, oy = (kLibThumbSize - h * k) / 2;
  const auto at = [&](int p) {
    return QPointF(k * (item.points[p].x - minX) + ox, k * (item.points[p].y - minY) + oy);
  };
  const int last = static_cast<int>(item.points.size()) - 1;
  for (const auto& [p, q] : item.lines)
    if (p >= 1 && p <= last && q >= 1 && q <= last) thumb.lines.emplace_back(at(p), at(q));
  return thumb;
}

LibThumb DrawLibThumb(QPainter& target, QIODevice& file, const QString& itemName,
                      std::int32_t startRecord) {
  LibThumb thumb = ReadLibThumb(file, itemName, startRecord);
  if (thumb.lines.empty()) return thumb;
  // save and restore leave the caller's pen as it was. Only the colour changes, so the width and
  // style remain the caller's.
  target.save();
  QPen pen = target.pen();
  pen.setColor(Qt::black);
  target.setPen(pen);
  for (const QLineF& line : thumb.lines) target.drawLine(line);
  target.restore();
  return thumb;
}

LibThumb DrawLibThumb(QPainter& target, FileTable& files, std::int16_t fileNumber,
                      const QString& itemName, std::int32_t startRecord) {
  // The file must already be open under fileNumber; this overload opens nothing.
  QFile* file = files.File(fileNumber);
  if (!file) return Fail(LibThumb{}, "library file not open");
  return DrawLibThumb(target, *file, itemName, startRecord);
}

}  // namespace trinkora::carried
