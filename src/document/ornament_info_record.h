#pragma once
// The document's general settings record, OrnamentInfo.dat in the .orn file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace trinkora {

struct OrnamentInfoRecord {
  QString InfoName;   // 256 bytes: file title as saved, "*" after it in transparent mode
  QString InfoText2;  // 256 bytes, carried from the loaded document into the next save
  QString InfoText3;  // 30 bytes, the same
  std::int32_t BackColor = 0;  // the model's background as 0x00RRGGBB
  std::int16_t AdvancedControls = 0;  // Boolean
  std::int16_t FaceAssign = 0;        // Boolean; written, never read
  std::int16_t CurrentSlice = 0;      // SliceInfo.dat's copy is the one that counts

  friend bool operator==(const OrnamentInfoRecord&, const OrnamentInfoRecord&) = default;
};

constexpr int OrnamentInfoRecordBytes = 552;

QByteArray WriteOrnamentInfoRecord(const OrnamentInfoRecord& record);
// bytes holds at least OrnamentInfoRecordBytes; texts come back without their padding.
OrnamentInfoRecord ReadOrnamentInfoRecord(QByteArrayView bytes);

// InfoName for a save under fileTitle: the trimmed title and "*" when "Pure Green is
// Transparent" is checked.
QString InfoNameFor(const QString& fileTitle, bool pureGreenTransparent);
// What a load makes of InfoName: the check mark is set only when the name begins with "*"
// (so a name saved as "Tree*" loads unchecked, as it always has).
bool InfoNameChecksTransparent(const QString& infoName);

}  // namespace trinkora
