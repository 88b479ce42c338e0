/*
 * Locates, reads and names the members of an unpacked ornament folder for the reader, writer and
 * staging code. MemberPath finds a member whatever its case, and ReadMember sorts the outcome into
 * four kinds. Required and Optional then turn those kinds into a ReadError or an empty result.
 * CanonicalName maps any case spelling back to the document's own, which IsOrnamentMember and
 * UsedSliceFiles then compare exactly against the fixed names and the slice-file names.
 */
#include "document/ornament_members.h"

#include "common/text_fields.h"
#include "common/win1252.h"
#include "document/picture_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace trinkora::ornament_io {

namespace {

// The four outcomes of reading one member; Required and Optional differ only in how they treat
// Missing.
enum class MemberRead { Ok, Missing, TooLarge, Unreadable };

// The members of fixed name, in every layout.
const char* const kFixedMembers[] = {
    OrnamentVersionFile, OrnamentInfoFile, TextureInfoFile, SliceInfoFile, Thumbs2SliceFile,
    MoreValuesFile,      VertexBufferFile, OrnTitleFile,    OrnAuthorFile, PicTitleFile,
    ModelPictureFile,    OldSettingsFile,  OldPictureFile};

}  // namespace

QString Damaged(const QString& detail) { return OrnamentDamaged(detail); }

// Returns nullopt so that a caller can write return Fail(...) from a function returning any
// std::optional; error may be null, in which case only the result tells of the failure.
std::nullopt_t Fail(ReadError* error, ReadFailure kind, const QString& message) {
  if (error) *error = {kind, message};
  return std::nullopt;
}

// The exact spelling is tried first, so the folder is listed only when it is absent; if several
// files differ only in case, the first in the listing wins, and an empty result means none
// matched.
QString MemberPath(const QString& folder, const QString& name) {
  const QString exact = folder + QLatin1Char('/') + name;
  if (QFileInfo(exact).isFile()) return exact;
  const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  for (const QString& candidate : all)
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) return folder + QLatin1Char('/') + candidate;
  return {};
}

namespace {

// The size is checked before reading and again on the bytes read, reading one byte past the limit,
// so a file that grows after opening still comes back TooLarge rather than cut short; with a limit
// of 1048576, up to 1048577 bytes are read and that many fail.
MemberRead ReadMember(const QString& folder, const QString& name, qint64 maxBytes, QByteArray& out) {
  const QString path = MemberPath(folder, name);
  if (path.isEmpty()) return MemberRead::Missing;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return MemberRead::Unreadable;
  if (file.size() > maxBytes) return MemberRead::TooLarge;
  out = file.read(maxBytes + 1);
  if (out.size() > maxBytes) return MemberRead::TooLarge;
  return MemberRead::Ok;
}

}  // namespace

std::optional<QByteArray> Required(const QString& folder, const QString& name, qint64 maxBytes,
                                   ReadError* error) {
  QByteArray bytes;
  switch (ReadMember(folder, name, maxBytes, bytes)) {
    case MemberRead::Ok: return bytes;
    case MemberRead::Missing:
      return Fail(error, ReadFailure::MissingMember,
                  QStringLiteral("The ornament file has no %1.").arg(name));
    case MemberRead::TooLarge:
      return Fail(error, ReadFailure::Damaged, Damaged(name + QStringLiteral(" is far too large.")));
    case MemberRead::Unreadable:
      return Fail(error, ReadFailure::Damaged, Damaged(name + QStringLiteral(" cannot be read.")));
  }
  return std::nullopt;
}

// Missing leaves failed and error untouched; failed is only ever set, never cleared, so one flag
// can be shared across several calls.
std::optional<QByteArray> Optional(const QString& folder, const QString& name, qint64 maxBytes,
                                   ReadError* error, bool& failed) {
  QByteArray bytes;
  switch (ReadMember(folder, name, maxBytes, bytes)) {
    case MemberRead::Ok: return bytes;
    case MemberRead::Missing: return std::nullopt;
    case MemberRead::TooLarge:
      failed = true;
      return Fail(error, ReadFailure::Damaged, Damaged(name + QStringLiteral(" is far too large.")));
    case MemberRead::Unreadable:
      failed = true;
      return Fail(error, ReadFailure::Damaged, Damaged(name + QStringLiteral(" cannot be read.")));
  }
  return std::nullopt;
}

// Decodes as Windows-1252 and keeps only the first line; an empty member gives an empty string.
QString FirstLine(const QByteArray& bytes) {
  const QStringList lines = SplitLines(FromWin1252(bytes));
  return lines.isEmpty() ? QString() : lines.first();
}

// Line breaks inside the text become blanks so the value stays one line, then CR LF ends it;
// "a\r\nb" is written as "a  b" followed by CR LF.
QByteArray TextLine(const QString& text) {
  QString line = text;
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return ToWin1252(line + kCrLf);
}

// Fixed names are matched first, case aside. Slice-file names are rebuilt with the document's
// capitalised prefix and a lower-case extension, keeping the digits as given, so "PICTURE03.JPG"
// becomes "Picture03.jpg". Any other name comes back unchanged.
QString CanonicalName(const QString& name) {
  for (const char* fixed : kFixedMembers)
    if (name.compare(QLatin1String(fixed), Qt::CaseInsensitive) == 0) return QLatin1String(fixed);
  static const QRegularExpression kSliceFile(
      QStringLiteral("^(picture|texture|thumbpic)([0-9]+)\\.(png|jpg)$"),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = kSliceFile.match(name);
  if (!m.hasMatch()) return name;
  const QString kind = m.captured(1).toLower();
  const QString prefix = kind == QLatin1String("thumbpic") ? QStringLiteral("ThumbPic")
                         : kind == QLatin1String("picture") ? QStringLiteral("Picture")
                                                            : QStringLiteral("Texture");
  return prefix + m.captured(2) + QLatin1Char('.') + m.captured(3).toLower();
}

}  // namespace trinkora::ornament_io

namespace trinkora {

namespace {

// The slice number of a slice file, as the reader spells the names (no leading zero, within
// the slices a document holds); -1 for any other name. name is in the document's spelling.
int SliceFileNumber(const QString& name) {
  // One or two digits only, and the round trip through QString::number refuses a leading zero, so
  // "Picture03.jpg" gives -1 while "Picture3.jpg" gives 3. The name must then equal one of the
  // four spellings the slice-name functions build for that number.
  static const QRegularExpression kSliceNumber(QStringLiteral("^[A-Za-z]+([0-9]{1,2})\\.[a-z]+$"));
  const auto m = kSliceNumber.match(name);
  if (!m.hasMatch()) return -1;
  const int n = m.captured(1).toInt();
  if (n > MaxSlices || QString::number(n) != m.captured(1)) return -1;
  const bool sliceFile = name == SlicePictureName(n) || name == SliceTextureName(n) ||
                         name == SliceTexturePngName(n) || name == ThumbPictureName(n);
  return sliceFile ? n : -1;
}

// Compares exactly, since callers pass names that have already been through CanonicalName.
bool IsFixedMember(const QString& name) {
  for (const char* fixed : ornament_io::kFixedMembers)
    if (name == QLatin1String(fixed)) return true;
  return false;
}

}  // namespace

// A name counts when, once its case is set right, it is a fixed member or a slice file.
bool IsOrnamentMember(const QString& fileName) {
  const QString name = ornament_io::CanonicalName(fileName);
  return IsFixedMember(name) || SliceFileNumber(name) >= 0;
}

// Fixed members always count as used. A thumbnail counts only when its number is listed in thumbs,
// and any other slice file counts when its number is at most sliceCount, so slice 0's files count
// too.
bool UsedSliceFiles::Uses(const QString& memberName) const {
  const QString name = ornament_io::CanonicalName(memberName);
  if (IsFixedMember(name)) return true;
  const int n = SliceFileNumber(name);
  if (n < 0) return false;  // none of the document's members
  if (name == ThumbPictureName(n))
    return std::find(thumbs.begin(), thumbs.end(), n) != thumbs.end();
  return n <= sliceCount;
}

}  // namespace trinkora
