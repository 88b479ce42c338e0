/*
 * Writes a slice record and reads it back, field by field in SliceRecord's order. Both readers
 * share the placement fields; the current layout adds Deleted, Hidden, SqRot and Quad after Type.
 */
#include "document/slice_record.h"

#include "document/record_bytes.h"

namespace trinkora {

namespace {

// Width to Type, the fields both layouts hold, in the order AppendSliceRecord writes them.
void ReadPlacement(RecordReader& in, SliceRecord& r) {
  r.Width = in.Float();
  r.Height = in.Float();
  r.X = in.Float();
  r.Y = in.Float();
  r.Rot = in.Float();
  r.Zoom = in.Float();
  r.SquareSize = in.Int16();
  r.Type = in.Int16();
}

}  // namespace

void AppendSliceRecord(QByteArray& out, const SliceRecord& r) {
  RecordWriter w(out);
  w.Float(r.Width);
  w.Float(r.Height);
  w.Float(r.X);
  w.Float(r.Y);
  w.Float(r.Rot);
  w.Float(r.Zoom);
  w.Int16(r.SquareSize);
  w.Int16(r.Type);
  w.Int16(r.Deleted);
  w.Int16(r.Hidden);
  w.Int16(r.SqRot);
  w.Int16(r.Quad);
}

SliceRecord ReadSliceRecord(QByteArrayView bytes) {
  RecordReader in(bytes);
  SliceRecord r;
  ReadPlacement(in, r);
  // Only the current layout has these: six floats and six 16-bit fields make its 36 bytes.
  r.Deleted = in.Int16();
  r.Hidden = in.Int16();
  r.SqRot = in.Int16();
  r.Quad = in.Int16();
  return r;
}

SliceRecord ReadSliceRecordV10(QByteArrayView bytes) {
  RecordReader in(bytes);
  SliceRecord r;
  ReadPlacement(in, r);  // the text after Type is skipped; the later fields start at 0
  return r;
}

}  // namespace trinkora
