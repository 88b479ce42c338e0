#pragma once
// Thumbnails of library symbols: the wire drawing of one item of a <CODE>.ARR symbol library,
// seen from above and fitted into a 94 x 94 square.
//
// A library is a little-endian file of 12-byte records (record n starts at byte (n-1) * 12).
// An item starts at its name record S (12 blank-padded characters); S+9 holds the point count
// N in its first number, followed by N point records (X, Y, Z), a section header whose second
// word counts records to pass over, the line header (w0 lines L in w1 line records), the line
// records (three pairs of 1-based point numbers each) and three more counted sections. The
// file's last whole record is its trailer: its sixth word 501 marks IEEE floats, any other
// value Microsoft Binary Format singles.
//
// The file is outside input: every record read is checked against the file's length and
// every count against its limit, so a cut-short or hostile file gives an error and draws
// nothing instead of reading past the end.

#include "common/file_table.h"

#include <QIODevice>
#include <QLineF>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

namespace trinkora::carried {

inline constexpr int kLibRecordLength = 12;
inline constexpr int kLibThumbSize = 94;
// Neither the point table nor the line table may grow beyond this many entries.
inline constexpr int kLibTableLimit = 28000;

// An MBF single from its bytes 3 (exponent), 2 (sign and high mantissa), 1 and 0. Exponent 0
// and magnitudes below 1e-12 give 0.
float MbfSingleToFloat(std::uint8_t exponent, std::uint8_t high, std::uint8_t middle,
                       std::uint8_t low);

struct LibThumb {
  bool nameMatched = false;     // false: the item at the start record has another name
  std::vector<QLineF> lines;    // in the 94 x 94 square, y down
  QString error;                // set when the file is malformed; then lines is empty
};

// Reads the item whose name record is startRecord and lays out its lines. itemName "ROOROO"
// takes the item whatever its stored name; any other name must equal, upper-cased, Shorteer
// of itemName. An item with no extent (all points on the origin) gives no lines.
LibThumb ReadLibThumb(QIODevice& file, const QString& itemName, std::int32_t startRecord);

// Draws the item's lines in black over what target shows, with its current pen width and
// transform. Returns what was read, so callers can tell why nothing was drawn.
LibThumb DrawLibThumb(QPainter& target, QIODevice& file, const QString& itemName,
                      std::int32_t startRecord);
// The same on a library opened through the file table; nothing is drawn when fileNumber is
// not open.
LibThumb DrawLibThumb(QPainter& target, FileTable& files, std::int16_t fileNumber,
                      const QString& itemName, std::int32_t startRecord);

}  // namespace trinkora::carried
