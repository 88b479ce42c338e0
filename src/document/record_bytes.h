#pragma once
// Field-by-field reading and writing of the document's binary records: little-endian, packed,
// 16-bit integers and Booleans (-1 true, 0 false), 32-bit longs, 32-bit IEEE floats and
// fixed-length Windows-1252 texts padded with blanks. Records are never copied as C++ structs,
// whose layout and byte order are the compiler's.

#include "common/win1252.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>

namespace trinkora {

// The documents' texts lose blanks only when trimmed; tabs and other characters are content.
inline QString TrimBlanks(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
  while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
  return text.mid(begin, end - begin);
}

class RecordWriter {
 public:
  explicit RecordWriter(QByteArray& out) : out_(out) {}
  void Int16(std::int16_t v) { Unsigned(static_cast<std::uint16_t>(v), 2); }
  void Int32(std::int32_t v) { Unsigned(static_cast<std::uint32_t>(v), 4); }
  void Float(float v) { Unsigned(std::bit_cast<std::uint32_t>(v), 4); }
  void Text(const QString& text, int length) { out_.append(ToFixedWin1252(text, length)); }

 private:
  void Unsigned(std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  QByteArray& out_;
};

// Reads from a span the caller has checked to be long enough.
class RecordReader {
 public:
  explicit RecordReader(QByteArrayView bytes) : bytes_(bytes) {}
  std::int16_t Int16() { return static_cast<std::int16_t>(Unsigned(2)); }
  std::int32_t Int32() { return static_cast<std::int32_t>(Unsigned(4)); }
  float Float() { return std::bit_cast<float>(Unsigned(4)); }
  QString Text(int length) {
    const QString text = FromFixedWin1252(bytes_.sliced(pos_, length));
    pos_ += length;
    return text;
  }
  void Skip(qsizetype length) { pos_ += length; }
  qsizetype Position() const { return pos_; }

 private:
  std::uint32_t Unsigned(int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += bytes;
    return v;
  }
  QByteArrayView bytes_;
  qsizetype pos_ = 0;
};

}  // namespace trinkora
