/*
 * Converts the general settings record to and from its fixed byte layout, and derives or reads the
 * transparency mark in its name. The writer and the reader walk one field order: three padded
 * texts, then 32- and 16-bit numbers. 256+256+30+4+2+2+2 makes the 552 bytes, so any change to the
 * layout belongs in both.
 */
#include "document/ornament_info_record.h"

#include "document/record_bytes.h"

namespace trinkora {

QByteArray WriteOrnamentInfoRecord(const OrnamentInfoRecord& r) {
  QByteArray out;
  out.reserve(OrnamentInfoRecordBytes);
  RecordWriter w(out);
  w.Text(r.InfoName, 256);
  w.Text(r.InfoText2, 256);
  w.Text(r.InfoText3, 30);
  w.Int32(r.BackColor);
  w.Int16(r.AdvancedControls);
  w.Int16(r.FaceAssign);
  w.Int16(r.CurrentSlice);
  return out;
}

OrnamentInfoRecord ReadOrnamentInfoRecord(QByteArrayView bytes) {
  RecordReader in(bytes);
  OrnamentInfoRecord r;
  r.InfoName = TrimBlanks(in.Text(256));
  r.InfoText2 = TrimBlanks(in.Text(256));
  r.InfoText3 = TrimBlanks(in.Text(30));
  r.BackColor = in.Int32();
  r.AdvancedControls = in.Int16();
  r.FaceAssign = in.Int16();
  r.CurrentSlice = in.Int16();
  return r;
}

QString InfoNameFor(const QString& fileTitle, bool pureGreenTransparent) {
  // Only the checked case trims, so an unchecked save keeps the title exactly as given.
  return pureGreenTransparent ? TrimBlanks(fileTitle) + QLatin1Char('*') : fileTitle;
}

bool InfoNameChecksTransparent(const QString& infoName) {
  return TrimBlanks(infoName).startsWith(QLatin1Char('*'));
}

}  // namespace trinkora
