/*
 * Turns an OrnamentDocument into the record members of a version-11 folder, writes them into the
 * folder and packs the folder into an archive. OrnamentRecords builds each member's bytes, and
 * WriteOrnamentFolder validates the document before writing them. SetOtherMembersAside moves the
 * files the document does not use into OtherMembersFolder. FilesASavePacks, OtherMembersOvertaken
 * and PackOrnament each compare against PackedMemberNames, so a set-aside file whose canonical,
 * case-folded name a member already has is left out of the archive. WriteThumbPicture writes a
 * slice's BMP thumbnail.
 */
#include "document/ornament_file.h"

#include "common/number_text.h"
#include "common/text_files.h"
#include "common/win1252.h"
#include "document/ornament_members.h"
#include "document/record_bytes.h"
#include "document/save_places.h"
#include "document/thumb_strip.h"
#include "platform/archive/zip_archive.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSet>

#include <vector>

namespace trinkora {

using namespace ornament_io;

// ---------------------------------------------------------------------------------------------
// Writing

std::vector<RecordMember> OrnamentRecords(const OrnamentDocument& d) {
  QByteArray info = WriteOrnamentInfoRecord(d.Info);

  QByteArray faces;
  RecordWriter faceWriter(faces);
  // One Int16 per TextureInfo entry, with no count written ahead of them.
  for (std::int16_t n : d.TextureInfo) faceWriter.Int16(n);

  QByteArray slices;
  // The reservation is only a size hint: four bytes for the two header values plus SliceCount + 1
  // records, while the loop appends every record in d.Slices.
  slices.reserve(4 + SliceRecordBytes * (d.SliceCount + 1));
  RecordWriter sliceWriter(slices);
  sliceWriter.Int16(d.SliceCount);
  sliceWriter.Int16(d.CurrentSlice);
  for (const SliceRecord& r : d.Slices) AppendSliceRecord(slices, r);

  // A text record: the number of strip entries, then one slice number per line, each line ended by
  // kCrLf.
  QString thumbs = PrintNum(static_cast<std::int16_t>(d.Thumb2Slice.size())) + kCrLf;
  for (std::int16_t n : d.Thumb2Slice) thumbs += PrintNum(n) + kCrLf;

  // Only the cut-line colour carries a value, written as 0 when the document has none; the five
  // values after it are always zero.
  const QString more = PrintNum(d.CutLineColorIndex.value_or(0)) + PrintNum(std::int32_t{0}) +
                       PrintNum(std::int32_t{0}) + PrintNum(0.0f) + PrintNum(0.0f) +
                       PrintNum(0.0f) + kCrLf;

  // The version member always says 11; every text member is converted to Windows-1252 bytes.
  std::vector<RecordMember> members = {
      {QLatin1String(OrnamentVersionFile), ToWin1252(PrintNum(std::int16_t{11}) + kCrLf)},
      {QLatin1String(OrnamentInfoFile), info},
      {QLatin1String(TextureInfoFile), faces},
      {QLatin1String(SliceInfoFile), slices},
      {QLatin1String(Thumbs2SliceFile), ToWin1252(thumbs)},
      {QLatin1String(MoreValuesFile), ToWin1252(more)},
  };
  // The optional members are written only when the document holds them.
  if (d.TexCoords) {
    QString vertices;
    for (const TexCoord& c : *d.TexCoords) vertices += PrintNum(c.tu) + PrintNum(c.tv) + kCrLf;
    members.push_back({QLatin1String(VertexBufferFile), ToWin1252(vertices)});
  }
  if (d.Title) members.push_back({QLatin1String(OrnTitleFile), TextLine(*d.Title)});
  if (d.Author) members.push_back({QLatin1String(OrnAuthorFile), TextLine(*d.Author)});
  return members;
}

bool WriteOrnamentRecords(const QString& folder, const std::vector<RecordMember>& records,
                          QString* errorText) {
  for (const RecordMember& m : records) {
    // A member of the same name in other case, from an archive made elsewhere, goes first.
    const QString existing = MemberPath(folder, m.name);
    // A file is removed only when it is spelled differently from the member; a file of the same
    // spelling is simply overwritten below.
    if (!existing.isEmpty() && QFileInfo(existing).fileName() != m.name) QFile::remove(existing);
    // Stops at the first member that cannot be written; the members written before it stay in the
    // folder.
    if (!WriteWorkingFile(folder + QLatin1Char('/') + m.name, m.bytes)) {
      if (errorText)
        *errorText = QStringLiteral("%1 cannot be written into \"%2\".").arg(m.name, folder);
      return false;
    }
  }
  return true;
}

bool WriteOrnamentFolder(const QString& folder, const OrnamentDocument& d, QString* errorText) {
  // Validation runs first, so an invalid document writes no member at all and its problem becomes
  // the error text.
  const QString problem = ValidateOrnament(d);
  if (!problem.isEmpty()) {
    if (errorText) *errorText = problem;
    return false;
  }
  return WriteOrnamentRecords(folder, OrnamentRecords(d), errorText);
}

namespace {

QString OtherMembersPath(const QString& folder) {
  return folder + QLatin1Char('/') + QLatin1String(OtherMembersFolder);
}

// The members a save packs from folder itself, in the document's spelling, case folded: the
// names a file set aside may not take again.
QSet<QString> PackedMemberNames(const QString& folder) {
  QSet<QString> names;
  const QStringList files =
      QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QString& name : files)
    if (IsOrnamentMember(name)) names.insert(ornament_io::CanonicalName(name).toCaseFolded());
  return names;
}

}  // namespace

bool SetOtherMembersAside(const QString& folder, const UsedSliceFiles& used, QString* errorText) {
  const QDir dir(folder);
  const QString aside = OtherMembersPath(folder);
  // This listing includes System files and does not exclude symlinks, so every file entry the
  // document does not use is moved.
  QStringList others = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  others.removeIf([&used](const QString& name) { return used.Uses(name); });
  // With nothing to move, no folder is made.
  if (others.isEmpty()) return true;
  // Gathered under a name nothing has, then named: the document may bring a file called
  // OtherMembersFolder itself.
  QString gather;
  // Tries the names ".<folder>-1", ".<folder>-2" and so on; exists() follows links, so isSymLink
  // also catches a link that points to nothing.
  for (int n = 1; gather.isEmpty() || QFileInfo(gather).exists() || QFileInfo(gather).isSymLink(); ++n)
    gather = dir.filePath(QStringLiteral(".%1-%2").arg(QLatin1String(OtherMembersFolder)).arg(n));
  // Each step runs only while every earlier one succeeded; a failure leaves the files moved so far
  // in the gathering folder.
  bool moved = dir.mkdir(gather);
  for (const QString& name : others)
    moved = moved && QDir().rename(dir.filePath(name), gather + QLatin1Char('/') + name);
  moved = moved && QDir().rename(gather, aside);
  if (!moved && errorText)
    *errorText = QStringLiteral("The files the ornament brought cannot be set aside in \"%1\".")
                     .arg(folder);
  return moved;
}

QFileInfoList FilesASavePacks(const QString& folder) {
  const QDir::Filters kinds = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
  // Sorted by name, and with symlinks excluded.
  QFileInfoList files = QDir(folder).entryInfoList(kinds, QDir::Name);
  files.removeIf([](const QFileInfo& file) { return !IsOrnamentMember(file.fileName()); });
  const QSet<QString> taken = PackedMemberNames(folder);
  QFileInfoList others = QDir(OtherMembersPath(folder)).entryInfoList(kinds, QDir::Name);
  // Drops a set-aside file whose name a member in the folder already has, so the archive never
  // holds two members of one name.
  others.removeIf([&taken](const QFileInfo& file) {
    return taken.contains(ornament_io::CanonicalName(file.fileName()).toCaseFolded());
  });
  // The members come first, then the set-aside files, each group in name order.
  return files + others;
}

QStringList OtherMembersOvertaken(const QString& folder) {
  const QString others = OtherMembersPath(folder);
  if (!QFileInfo(others).isDir()) return {};
  const QSet<QString> taken = PackedMemberNames(folder);
  QStringList overtaken =
      QDir(others).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
  // The opposite filter to FilesASavePacks: it keeps exactly the set-aside files a member
  // overtakes.
  overtaken.removeIf([&taken](const QString& name) {
    return !taken.contains(ornament_io::CanonicalName(name).toCaseFolded());
  });
  return overtaken;
}

bool PackOrnament(const QString& folder, const QString& path, QString* errorText) {
  // Noted first: a save killed half-way leaves its temporary archive there for the next start.
  RememberSavePlace(QFileInfo(path).absolutePath());
  archive::ZipWriter writer;
  const QString others = OtherMembersPath(folder);
  // A file set aside goes under its own name, unless a member of the document has that name.
  const QSet<QString> taken = PackedMemberNames(folder);
  const auto notTaken = [&taken](const QString& name) {
    return !taken.contains(ornament_io::CanonicalName(name).toCaseFolded());
  };
  // A failed create skips every add; the set-aside folder is packed only when it exists;
  // WriteAndClose runs only after every add succeeded.
  const bool packed = writer.CreateArchive(path) && writer.AddFiles(folder, IsOrnamentMember) &&
                      (!QFileInfo(others).isDir() || writer.AddFiles(others, notTaken)) &&
                      writer.WriteAndClose();
  if (!packed && errorText) *errorText = writer.ErrorText();
  return packed;
}

bool WriteThumbPicture(const QString& folder, int slice, const QImage& picture) {
  if (picture.isNull()) return false;
  // A picture that already fits kThumbSize is used as it is; only a larger one is scaled down
  // smoothly.
  const QSize size = imaging::ReducedSize(picture.size(), ThumbStrip::kThumbSize);
  const QImage thumb = size == picture.size()
                           ? picture
                           : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encodes into memory first, so nothing is written to the file unless the encoding succeeded.
  QImageWriter writer(&buffer, "bmp");
  if (!writer.write(thumb)) return false;
  return WriteWorkingFile(folder + QLatin1Char('/') + ThumbPictureName(slice), bytes);
}

}  // namespace trinkora
