/*
 * Checks a version-10 or version-11 ornament value before it is written or used, and names each
 * slice's files. ValidateOrnament checks the counts, the current slice and the face and thumbnail
 * references, then every slice record; it returns the first problem as text, and an empty string
 * means the document passes. Helpers load a picture by its content, word the message for a
 * document file that cannot be opened, and turn a title into a usable file name.
 */
#include "document/ornament_file.h"

#include "common/file_utils.h"

#include "platform/imaging/kit_image.h"

#include <QImageReader>

#include <cmath>
#include <set>

namespace trinkora {

namespace {

// A record equal to a default-constructed one is a slice number that was handed out but never
// filled.
bool IsUnused(const SliceRecord& r) { return r == SliceRecord{}; }

// Returns the first problem of one record as a message naming it, else an empty string; record 0
// is named apart because it is no slice.
QString CheckSlice(const SliceRecord& r, int n, bool needsZoom) {
  const QString where = n == 0 ? QStringLiteral("SliceInfo.dat record 0")
                               : QStringLiteral("SliceInfo.dat slice %1").arg(n);
  // Non-finite values are rejected first because a NaN would pass every comparison below, for
  // example Width < 0.
  for (float v : {r.Width, r.Height, r.X, r.Y, r.Rot, r.Zoom})
    if (!std::isfinite(v)) return where + QStringLiteral(" holds a value that is not a number.");
  if (r.Width < 0 || r.Height < 0) return where + QStringLiteral(" has a negative picture size.");
  if (r.Type < 0 || r.Type > MaxSliceType)
    return where + QStringLiteral(" has the unknown triangle shape %1.").arg(r.Type);
  if (needsZoom && !(r.Zoom > 0)) return where + QStringLiteral(" has a zoom that is not above 0.");
  return {};
}

}  // namespace

QString SlicePictureName(int slice) { return QStringLiteral("Picture%1.png").arg(slice); }
QString SliceTextureName(int slice) { return QStringLiteral("Texture%1.jpg").arg(slice); }
QString SliceTexturePngName(int slice) { return QStringLiteral("Texture%1.png").arg(slice); }
QString ThumbPictureName(int slice) { return QStringLiteral("ThumbPic%1.jpg").arg(slice); }

// ---------------------------------------------------------------------------------------------
// Validation

QString ValidateOrnament(const OrnamentDocument& d) {
  if (d.Version != 10 && d.Version != 11)
    return QStringLiteral("The ornament file has the unknown version %1.").arg(d.Version);
  if (d.SliceCount < 0 || d.SliceCount > MaxSlices)
    return QStringLiteral("SliceInfo.dat names %1 slices; an ornament holds 0 to %2.")
        .arg(d.SliceCount)
        .arg(MaxSlices);
  // Slices holds record 0 plus one per slice, so SliceCount 3 needs 4 records; the record loop
  // below indexes up to SliceCount and relies on this.
  if (d.Slices.size() != static_cast<size_t>(d.SliceCount) + 1)
    return QStringLiteral("SliceInfo.dat does not hold a record for every slice.");
  if (d.CurrentSlice < 0 || d.CurrentSlice > d.SliceCount)
    return QStringLiteral("The current slice %1 is not one of the ornament's %2 slices.")
        .arg(d.CurrentSlice)
        .arg(d.SliceCount);
  // OrnamentInfo.dat's current slice is bounded only by MaxSlices, not by this document's slice
  // count.
  if (d.Info.CurrentSlice < 0 || d.Info.CurrentSlice > MaxSlices)
    return QStringLiteral("OrnamentInfo.dat names the current slice %1.").arg(d.Info.CurrentSlice);

  // Collects every slice something shows (the current slice, each face's slice, 0 included, and
  // each thumbnail's), since those records need a zoom even when all zero.
  std::set<int> used{d.CurrentSlice};
  for (int k = 0; k < OrnamentFaces; ++k) {
    const int n = d.TextureInfo[static_cast<size_t>(k)];
    if (n < 0 || n > d.SliceCount)
      return QStringLiteral("TextureInfo.dat shows slice %1 on face %2; the ornament has %3 slices.")
          .arg(n)
          .arg(k)
          .arg(d.SliceCount);
    used.insert(n);
  }
  if (d.Thumb2Slice.size() > static_cast<size_t>(MaxThumbs))
    return QStringLiteral("The ornament has %1 thumbnails; at most %2 are possible.")
        .arg(d.Thumb2Slice.size())
        .arg(MaxThumbs);
  for (size_t t = 0; t < d.Thumb2Slice.size(); ++t) {
    const int n = d.Thumb2Slice[t];
    // Unlike faces, where 0 means none, thumbnails may not show slice 0; the message counts
    // thumbnails from 1.
    if (n < 1 || n > d.SliceCount)
      return QStringLiteral("Thumbnail %1 shows slice %2; the ornament has %3 slices.")
          .arg(t + 1)
          .arg(n)
          .arg(d.SliceCount);
    used.insert(n);
  }
  for (int n = 0; n <= d.SliceCount; ++n) {
    const SliceRecord& r = d.Slices[static_cast<size_t>(n)];
    // A slice number that was handed out but never filled holds zeros; it is harmless as long
    // as nothing shows it.
    const bool needsZoom = n > 0 && (!IsUnused(r) || used.count(n) > 0);
    const QString problem = CheckSlice(r, n, needsZoom);
    if (!problem.isEmpty()) return problem;
  }
  // Both optional members are checked only when present; an absent colour or coordinate table
  // passes.
  if (d.CutLineColorIndex && (*d.CutLineColorIndex < 0 || *d.CutLineColorIndex >= CutLineColors))
    return QStringLiteral("MoreValues.txt names the unknown cut-line colour %1.").arg(*d.CutLineColorIndex);
  if (d.TexCoords)
    for (const TexCoord& c : *d.TexCoords)
      if (!std::isfinite(c.tu) || !std::isfinite(c.tv))
        return QStringLiteral("VertexBuffer.dat holds a value that is not a number.");
  return {};
}

QImage ReadPictureByContent(const QString& path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  // The size comes from the header, so an unreadable or oversized picture returns a null image
  // without being decoded.
  if (!size.isValid() || !imaging::FitsPictureLimits(size)) return {};
  return reader.read();
}

QString NoOrnamentFileText(const QString& path, const std::optional<QString>& why) {
  // An empty reason, whether given or found, means the file is missing or empty.
  const QString reason = why ? *why : WhyNoUsableFile(path);
  if (reason.isEmpty()) return path + QStringLiteral(" does not exist - Ornament load cancelled");
  return path + QStringLiteral(" cannot be opened: ") + reason +
         QStringLiteral("\r\nOrnament load cancelled");
}

QString SafeFileTitle(const QString& title) {
  QString name;
  for (QChar c : title) {
    const char16_t u = c.unicode();
    // Each control character, DEL or character Windows forbids becomes '_', one for one, so "A/B?"
    // becomes "A_B_".
    const bool bad = u < 0x20 || u == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
    name += bad ? QLatin1Char('_') : c;
  }
  qsizetype begin = 0;
  while (begin < name.size() && (name[begin] == QLatin1Char('.') || name[begin].isSpace())) ++begin;
  name = name.mid(begin).left(100);
  while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace())) name.chop(1);
  // "Untitled" when everything was cut, as for a title of only dots.
  return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

}  // namespace trinkora
