#pragma once
// One slice's record: the picture's size and its placement on the triangle. The slice table
// holds records 0 to its highest slice number; record 0 belongs to no slice.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace trinkora {

// Documents hold slice numbers 1 to MaxSlices.
constexpr int MaxSlices = 99;
// Triangle shapes a slice can take.
constexpr int MaxSliceType = 7;

struct SliceRecord {
  float Width = 0;   // picture width in pixels
  float Height = 0;  // picture height in pixels
  float X = 0;
  float Y = 0;
  float Rot = 0;  // degrees
  float Zoom = 0;
  std::int16_t SquareSize = 0;
  std::int16_t Type = 0;  // triangle shape, 0 to MaxSliceType
  std::int16_t Deleted = 0;
  std::int16_t Hidden = 0;
  std::int16_t SqRot = 0;
  std::int16_t Quad = 0;

  friend bool operator==(const SliceRecord&, const SliceRecord&) = default;
};

// Bytes of a record in the current file layout, and in the older layout whose records carry
// 180 bytes of text after Type and no Deleted, Hidden, SqRot or Quad.
constexpr int SliceRecordBytes = 36;
constexpr int SliceRecordV10Bytes = 208;

void AppendSliceRecord(QByteArray& out, const SliceRecord& record);
// bytes holds at least SliceRecordBytes (v11) or SliceRecordV10Bytes (v10).
SliceRecord ReadSliceRecord(QByteArrayView bytes);
SliceRecord ReadSliceRecordV10(QByteArrayView bytes);

}  // namespace trinkora
