/*
 * Opens .orn archives, unpacks them into a folder and turns that folder's members into a document,
 * for both the versioned layout and the older Settings.inf layout. ProbeOrnamentFile tells which
 * layout an archive has, and UnpackOrnament extracts it with member names set to the document's
 * spelling. ReadOrnamentFolder or ReadOldOrnamentFolder then reads the folder. The versioned
 * reader runs one member reader after another on a shared document, stops at the first failure and
 * validates the whole before returning it. A failure leaves its kind and message in the ReadError
 * when one is given, and success clears it.
 */
#include "document/ornament_file.h"

#include "common/file_utils.h"
#include "common/text_fields.h"
#include "common/text_files.h"
#include "common/win1252.h"
#include "document/ornament_members.h"
#include "document/record_bytes.h"
#include "platform/archive/zip_archive.h"
#include "platform/files/regular_file.h"

#include <QFile>

#include <array>

namespace trinkora {

using namespace ornament_io;

// ---------------------------------------------------------------------------------------------
// Reading

OrnamentLayout ProbeOrnamentFile(const QString& path, QString* errorText) {
  // A named pipe would hold the window in the archive's open until something wrote to it.
  QString reason;
  // The opener's reason text goes into the message, so the user sees why the path was refused.
  if (QFile file; !files::OpenRegularFile(file, path, &reason)) {
    if (errorText) *errorText = QStringLiteral("\"%1\" cannot be opened: %2").arg(path, reason);
    return OrnamentLayout::NotAnArchive;
  }
  archive::ZipReader reader;
  if (!reader.OpenArchive(path)) {
    if (errorText) *errorText = reader.ErrorText();
    return OrnamentLayout::NotAnArchive;
  }
  // An archive holding the version member is versioned; any other archive that opens is taken as
  // the old layout, whose own members are checked only when its folder is read.
  return reader.HasMember(QLatin1String(OrnamentVersionFile)) ? OrnamentLayout::Versioned
                                                              : OrnamentLayout::Old;
}

bool UnpackOrnament(const QString& path, const QString& folder, QString* errorText) {
  auto fail = [&](const QString& text) {
    if (errorText) *errorText = text;
    return false;
  };
  // The folder is emptied first, so members left by an earlier unpack cannot mix with this one.
  if (!ClearOrCreateFolder(folder))
    return fail(QStringLiteral("The folder \"%1\" cannot be prepared.").arg(folder));
  archive::ZipReader reader;
  if (!reader.OpenArchive(path)) return fail(reader.ErrorText());
  // Extraction keeps to the document limits and renames each member through CanonicalName, so the
  // folder holds the spellings the readers expect; a negative result means failure.
  if (reader.ExtractAll(folder, kDocumentArchiveLimits, {.fileName = CanonicalName}) < 0)
    return fail(reader.ErrorText());
  return true;
}

namespace {

// The readers of the version-10 and version-11 members, in the order a load reads them. Each
// fills its part of d; false, with the error, when its member is missing or damaged.

bool Refuse(ReadError* error, ReadFailure kind, const QString& message) {
  // Lets the bool-returning member readers report through Fail in a single statement.
  Fail(error, kind, message);
  return false;
}

bool ReadVersionMember(const QString& folder, OrnamentDocument& d, ReadError* error) {
  // The version is the first number of the text; only 10 and 11 pass, and a missing or non-numeric
  // value is refused the same way as a foreign one.
  const auto versionText = Required(folder, QLatin1String(OrnamentVersionFile), kMaxTextMember, error);
  if (!versionText) return false;
  FieldReader fields(FromWin1252(*versionText));
  const auto version = fields.Int16();
  if (!version || (*version != 10 && *version != 11))
    return Refuse(error, ReadFailure::UnsupportedVersion,
                  QStringLiteral("The ornament file has a version this program cannot read "
                                 "(it reads versions 10 and 11)."));
  d.Version = *version;
  return true;
}

bool ReadInfoMember(const QString& folder, OrnamentDocument& d, ReadError* error) {
  const auto info = Required(folder, QLatin1String(OrnamentInfoFile), kMaxBinaryMember, error);
  if (!info) return false;
  // Only a short record is refused; any bytes past the first OrnamentInfoRecordBytes are ignored.
  if (info->size() < OrnamentInfoRecordBytes)
    return Refuse(error, ReadFailure::Damaged,
                  Damaged(QStringLiteral("OrnamentInfo.dat is %1 bytes long; %2 are needed.")
                              .arg(info->size())
                              .arg(OrnamentInfoRecordBytes)));
  d.Info = ReadOrnamentInfoRecord(*info);
  return true;
}

bool ReadFacesMember(const QString& folder, bool v10, OrnamentDocument& d, ReadError* error) {
  const auto faces = Required(folder, QLatin1String(TextureInfoFile), kMaxBinaryMember, error);
  if (!faces) return false;
  // Version 10 holds a pair of 16-bit numbers per face and version 11 one, so OrnamentFaces times
  // 4 or 2 bytes are needed; a longer member is accepted.
  const int faceBytes = OrnamentFaces * (v10 ? 4 : 2);
  if (faces->size() < faceBytes)
    return Refuse(error, ReadFailure::Damaged,
                  Damaged(QStringLiteral("TextureInfo.dat is %1 bytes long; %2 are needed.")
                              .arg(faces->size())
                              .arg(faceBytes)));
  RecordReader in(*faces);
  for (auto& n : d.TextureInfo) {
    if (v10) in.Skip(2);  // the first of each pair means nothing any more
    n = in.Int16();
    // A stored -1 is read as 1.
    if (n == -1) n = 1;
  }
  return true;
}

bool ReadSlicesMember(const QString& folder, bool v10, OrnamentDocument& d, ReadError* error) {
  const auto slices = Required(folder, QLatin1String(SliceInfoFile), kMaxBinaryMember, error);
  if (!slices) return false;
  if (slices->size() < 4)
    return Refuse(error, ReadFailure::Damaged, Damaged(QStringLiteral("SliceInfo.dat is too short.")));
  RecordReader in(*slices);
  // The first four bytes are the slice count and the current slice as two 16-bit numbers, which is
  // why four bytes are required before either is read.
  d.SliceCount = in.Int16();
  d.CurrentSlice = in.Int16();
  if (d.SliceCount < 0 || d.SliceCount > MaxSlices)
    return Refuse(error, ReadFailure::Damaged,
                  Damaged(QStringLiteral("SliceInfo.dat names %1 slices; an ornament holds 0 to %2.")
                              .arg(d.SliceCount)
                              .arg(MaxSlices)));
  const qsizetype recordBytes = v10 ? SliceRecordV10Bytes : SliceRecordBytes;
  // Records run from slice 0 to SliceCount, one more than the count: with 3 slices and records of
  // 100 bytes, 4 + 100*4 = 404 bytes would be needed.
  const qsizetype needed = 4 + recordBytes * (d.SliceCount + 1);
  if (slices->size() < needed)
    return Refuse(error, ReadFailure::Damaged,
                  Damaged(QStringLiteral("SliceInfo.dat is %1 bytes long; its %2 slices need %3.")
                              .arg(slices->size())
                              .arg(d.SliceCount)
                              .arg(needed)));
  // Cleared so the vector holds exactly SliceCount+1 records, with index n holding slice n.
  d.Slices.clear();
  for (int n = 0; n <= d.SliceCount; ++n) {
    const QByteArrayView record = QByteArrayView(*slices).sliced(4 + recordBytes * n, recordBytes);
    d.Slices.push_back(v10 ? ReadSliceRecordV10(record) : ReadSliceRecord(record));
  }
  return true;
}

bool ReadThumbsMember(const QString& folder, bool v10, OrnamentDocument& d, ReadError* error) {
  if (v10) {
    // Older documents keep no strip order: one thumbnail per slice number, in order.
    for (int n = 1; n <= d.SliceCount; ++n) d.Thumb2Slice.push_back(static_cast<std::int16_t>(n));
    return true;
  }
  // Version 11 keeps the strip order as text: a count, then that many slice numbers.
  const auto thumbs = Required(folder, QLatin1String(Thumbs2SliceFile), kMaxTextMember, error);
  if (!thumbs) return false;
  FieldReader fields(FromWin1252(*thumbs));
  const auto count = fields.Int16();
  // A missing count, a negative one or one above MaxThumbs is refused before any entry is read.
  if (!count || *count < 0 || *count > MaxThumbs)
    return Refuse(error, ReadFailure::Damaged,
                  Damaged(QStringLiteral("Thumbs2Slice.txt does not hold a thumbnail count from 0 "
                                         "to %1.")
                              .arg(MaxThumbs)));
  for (int t = 0; t < *count; ++t) {
    const auto n = fields.Int16();
    if (!n)
      return Refuse(error, ReadFailure::Damaged,
                    Damaged(QStringLiteral("Thumbs2Slice.txt lists fewer thumbnails than it says.")));
    // Numbers past the stated count are ignored.
    d.Thumb2Slice.push_back(*n);
  }
  return true;
}

bool ReadMoreValuesMember(const QString& folder, OrnamentDocument& d, ReadError* error) {
  bool failed = false;
  // An absent member keeps the document's default colour index; one that is present but unreadable
  // sets failed, and the load fails.
  if (const auto more = Optional(folder, QLatin1String(MoreValuesFile), kMaxTextMember, error, failed)) {
    FieldReader fields(FromWin1252(*more));
    const auto index = fields.Int16();
    if (!index)
      return Refuse(error, ReadFailure::Damaged,
                    Damaged(QStringLiteral("MoreValues.txt does not begin with a cut-line colour.")));
    // A colour this program does not know draws black cut lines, as the sheets would.
    d.CutLineColorIndex = *index >= 0 && *index < CutLineColors ? *index : std::int16_t{0};
  }
  return !failed;
}

bool ReadVertexMember(const QString& folder, OrnamentDocument& d, ReadError* error) {
  bool failed = false;
  if (const auto vertices = Optional(folder, QLatin1String(VertexBufferFile), kMaxTextMember, error, failed)) {
    FieldReader fields(FromWin1252(*vertices));
    // The coordinates fill a local array first, so a member with too few pairs leaves d.TexCoords
    // unchanged.
    std::array<TexCoord, OrnamentTexVertices> coords{};
    for (TexCoord& c : coords) {
      const auto tu = fields.Float();
      const auto tv = fields.Float();
      if (!tu || !tv)
        return Refuse(error, ReadFailure::Damaged,
                      Damaged(QStringLiteral("VertexBuffer.dat does not hold %1 pairs of numbers.")
                                  .arg(OrnamentTexVertices)));
      c = {*tu, *tv};
    }
    d.TexCoords = coords;
  }
  return !failed;
}

// OrnTitle.txt, OrnAuthor.txt and PicTitle.txt: the first line of each that is there.
bool ReadTextMembers(const QString& folder, OrnamentDocument& d, ReadError* error) {
  bool failed = false;
  // Each member is checked before the next is read, so the first unreadable one stops the load
  // with its own message.
  if (const auto title = Optional(folder, QLatin1String(OrnTitleFile), kMaxTextMember, error, failed))
    d.Title = FirstLine(*title);
  if (failed) return false;
  if (const auto author = Optional(folder, QLatin1String(OrnAuthorFile), kMaxTextMember, error, failed))
    d.Author = FirstLine(*author);
  if (failed) return false;
  if (const auto picTitle = Optional(folder, QLatin1String(PicTitleFile), kMaxTextMember, error, failed))
    d.PicTitle = FirstLine(*picTitle);
  return !failed;
}

}  // namespace

std::optional<OrnamentDocument> ReadOrnamentFolder(const QString& folder, ReadError* error) {
  OrnamentDocument d;

  // The version first: a foreign version is refused before anything else is looked at.
  if (!ReadVersionMember(folder, d, error)) return std::nullopt;
  // Anything but 10 here is 11, the only other version ReadVersionMember lets through.
  const bool v10 = d.Version == 10;
  if (!ReadInfoMember(folder, d, error) || !ReadFacesMember(folder, v10, d, error) ||
      !ReadSlicesMember(folder, v10, d, error) || !ReadThumbsMember(folder, v10, d, error) ||
      !ReadMoreValuesMember(folder, d, error) || !ReadVertexMember(folder, d, error) ||
      !ReadTextMembers(folder, d, error))
    return std::nullopt;

  // The record's copy of the current slice is never used: SliceInfo.dat's holds.
  if (d.Info.CurrentSlice < 0 || d.Info.CurrentSlice > MaxSlices) d.Info.CurrentSlice = d.CurrentSlice;

  // Checks across members come last, once every member has been read; a non-empty text names the
  // problem.
  const QString problem = ValidateOrnament(d);
  if (!problem.isEmpty()) return Fail(error, ReadFailure::Damaged, Damaged(problem));
  // A successful read clears whatever the caller's ReadError held.
  if (error) *error = {};
  return d;
}

std::optional<OldOrnament> ReadOldOrnamentFolder(const QString& folder, ReadError* error) {
  // A missing Settings.inf is its own failure kind, checked before the two pictures so that it is
  // told apart from a missing picture.
  if (MemberPath(folder, QLatin1String(OldSettingsFile)).isEmpty())
    return Fail(error, ReadFailure::NoSettings,
                QStringLiteral("The ornament file has no Settings.inf."));
  // Both pictures must exist, though only Settings.inf and PicTitle.txt are read here.
  for (const char* name : {OldPictureFile, ModelPictureFile})
    if (MemberPath(folder, QLatin1String(name)).isEmpty())
      return Fail(error, ReadFailure::MissingMember,
                  QStringLiteral("The ornament file has no %1.").arg(QLatin1String(name)));
  const auto settings = Required(folder, QLatin1String(OldSettingsFile), kMaxTextMember, error);
  if (!settings) return std::nullopt;

  const auto bad = [&](const QString& detail) {
    return Fail(error, ReadFailure::Damaged, Damaged(QStringLiteral("Settings.inf ") + detail));
  };
  const QStringList lines = SplitLines(FromWin1252(*settings));
  // The first three lines (version, placement and picture size) are always needed; a seventh is
  // needed only for formats above 1.0.
  if (lines.size() < 3) return bad(QStringLiteral("is too short."));
  OldOrnament o;
  {
    FieldReader f(lines[0]);
    const auto version = f.Float();
    if (!version) return bad(QStringLiteral("does not begin with a version."));
    o.FormatVersion = *version;
  }
  {
    FieldReader f(lines[1]);
    const auto rot = f.Float(), zoom = f.Float(), x = f.Float(), y = f.Float();
    if (!rot || !zoom || !x || !y) return bad(QStringLiteral("has no valid placement."));
    // Written as !(zoom > 0) so that NaN is refused along with zero and negative values.
    if (!(*zoom > 0)) return bad(QStringLiteral("has a zoom that is not above 0."));
    o.Rot = *rot;
    o.Zoom = *zoom;
    o.X = *x;
    o.Y = *y;
  }
  {
    FieldReader f(lines[2]);
    const auto width = f.Int32(), height = f.Int32(), square = f.Int32();
    const auto type = f.Int16();
    if (!width || !height || !square || !type) return bad(QStringLiteral("has no valid picture size."));
    // Read as a 32-bit value so that one outside the 16-bit range is refused rather than cut short
    // when narrowed.
    if (*square < -32768 || *square > 32767) return bad(QStringLiteral("has a square size out of range."));
    if (*type < 0 || *type > MaxSliceType) return bad(QStringLiteral("has an unknown triangle shape."));
    o.Width = *width;
    o.Height = *height;
    o.SquareSize = static_cast<std::int16_t>(*square);
    o.Type = *type;
  }
  // Formats above 1.0 carry the cut-line colour on the seventh line; the fourth to sixth lines are
  // not read here.
  if (o.FormatVersion > 1.0f) {
    if (lines.size() < 7) return bad(QStringLiteral("has no cut-line colour."));
    FieldReader f(lines[6]);
    const auto index = f.Int16();
    if (!index) return bad(QStringLiteral("has no valid cut-line colour."));
    o.CutLineColorIndex = *index >= 0 && *index < CutLineColors ? *index : std::int16_t{0};
  }

  bool failed = false;
  if (const auto picTitle = Optional(folder, QLatin1String(PicTitleFile), kMaxTextMember, error, failed)) {
    QStringList kept;
    // Blank lines are dropped and the rest trimmed, then joined with CR LF, so "  Rose \n\n Leaf"
    // becomes "Rose\r\nLeaf".
    for (const QString& line : SplitLines(FromWin1252(*picTitle))) {
      const QString trimmed = TrimBlanks(line);
      if (!trimmed.isEmpty()) kept << trimmed;
    }
    o.PicTitle = kept.join(kCrLf);
  }
  // A PicTitle.txt that is present but unreadable fails the load; Optional has already filled in
  // the error.
  if (failed) return std::nullopt;
  if (error) *error = {};
  return o;
}

}  // namespace trinkora
