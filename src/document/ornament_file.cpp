#include "document/ornament_file.h"

#include "common/file_utils.h"
#include "common/number_text.h"
#include "common/parallel.h"
#include "common/text_fields.h"
#include "common/text_files.h"
#include "common/win1252.h"
#include "document/picture_check.h"
#include "document/record_bytes.h"
#include "document/save_places.h"
#include "document/thumb_strip.h"
#include "platform/archive/zip_archive.h"
#include "platform/files/regular_file.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace trinkora {

namespace {

constexpr qint64 kMaxTextMember = 1 << 20;
constexpr qint64 kMaxBinaryMember = 1 << 20;
const QLatin1String kCrLf("\r\n");

// The archive limits of a document load: the ones a save keeps to (document_limits.h).
constexpr archive::ExtractLimits kDocumentArchiveLimits{
    kMaxDocumentMembers, kMaxDocumentMemberBytes, kMaxDocumentBytes};

QString Damaged(const QString& detail) { return OrnamentDamaged(detail); }

std::nullopt_t Fail(ReadError* error, ReadFailure kind, const QString& message) {
  if (error) *error = {kind, message};
  return std::nullopt;
}

// The path of member name in folder; a file whose name differs only in case is found too.
QString MemberPath(const QString& folder, const QString& name) {
  const QString exact = folder + QLatin1Char('/') + name;
  if (QFileInfo(exact).isFile()) return exact;
  const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  for (const QString& candidate : all)
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) return folder + QLatin1Char('/') + candidate;
  return {};
}

enum class MemberRead { Ok, Missing, TooLarge, Unreadable };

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

// Reads a member the layout needs; a message in error when it is missing or cannot be read.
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

// An optional member: nullopt and no error when absent; an error when present but unreadable.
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

QString FirstLine(const QByteArray& bytes) {
  const QStringList lines = SplitLines(FromWin1252(bytes));
  return lines.isEmpty() ? QString() : lines.first();
}

QByteArray TextLine(const QString& text) {
  QString line = text;
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return ToWin1252(line + kCrLf);
}

bool IsUnused(const SliceRecord& r) { return r == SliceRecord{}; }

QString CheckSlice(const SliceRecord& r, int n, bool needsZoom) {
  const QString where = n == 0 ? QStringLiteral("SliceInfo.dat record 0")
                               : QStringLiteral("SliceInfo.dat slice %1").arg(n);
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
  if (d.Slices.size() != static_cast<size_t>(d.SliceCount) + 1)
    return QStringLiteral("SliceInfo.dat does not hold a record for every slice.");
  if (d.CurrentSlice < 0 || d.CurrentSlice > d.SliceCount)
    return QStringLiteral("The current slice %1 is not one of the ornament's %2 slices.")
        .arg(d.CurrentSlice)
        .arg(d.SliceCount);
  if (d.Info.CurrentSlice < 0 || d.Info.CurrentSlice > MaxSlices)
    return QStringLiteral("OrnamentInfo.dat names the current slice %1.").arg(d.Info.CurrentSlice);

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
  if (d.CutLineColorIndex && (*d.CutLineColorIndex < 0 || *d.CutLineColorIndex >= CutLineColors))
    return QStringLiteral("MoreValues.txt names the unknown cut-line colour %1.").arg(*d.CutLineColorIndex);
  if (d.TexCoords)
    for (const TexCoord& c : *d.TexCoords)
      if (!std::isfinite(c.tu) || !std::isfinite(c.tv))
        return QStringLiteral("VertexBuffer.dat holds a value that is not a number.");
  return {};
}

// ---------------------------------------------------------------------------------------------
// Reading

OrnamentLayout ProbeOrnamentFile(const QString& path, QString* errorText) {
  // A named pipe would hold the window in the archive's open until something wrote to it.
  QString reason;
  if (QFile file; !files::OpenRegularFile(file, path, &reason)) {
    if (errorText) *errorText = QStringLiteral("\"%1\" cannot be opened: %2").arg(path, reason);
    return OrnamentLayout::NotAnArchive;
  }
  archive::ZipReader reader;
  if (!reader.OpenArchive(path)) {
    if (errorText) *errorText = reader.ErrorText();
    return OrnamentLayout::NotAnArchive;
  }
  return reader.HasMember(QLatin1String(OrnamentVersionFile)) ? OrnamentLayout::Versioned
                                                              : OrnamentLayout::Old;
}

namespace {

// The document's own spelling for a member name that differs from it only in case.
QString CanonicalName(const QString& name) {
  static const char* const kFixed[] = {
      OrnamentVersionFile, OrnamentInfoFile, TextureInfoFile, SliceInfoFile, Thumbs2SliceFile,
      MoreValuesFile,      VertexBufferFile, OrnTitleFile,    OrnAuthorFile, PicTitleFile,
      ModelPictureFile,    OldSettingsFile,  OldPictureFile};
  for (const char* fixed : kFixed)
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

}  // namespace

bool UnpackOrnament(const QString& path, const QString& folder, QString* errorText) {
  auto fail = [&](const QString& text) {
    if (errorText) *errorText = text;
    return false;
  };
  if (!ClearOrCreateFolder(folder))
    return fail(QStringLiteral("The folder \"%1\" cannot be prepared.").arg(folder));
  archive::ZipReader reader;
  if (!reader.OpenArchive(path)) return fail(reader.ErrorText());
  if (reader.ExtractAll(folder, kDocumentArchiveLimits, {.fileName = CanonicalName}) < 0)
    return fail(reader.ErrorText());
  return true;
}

std::optional<OrnamentDocument> ReadOrnamentFolder(const QString& folder, ReadError* error) {
  OrnamentDocument d;

  // The version first: a foreign version is refused before anything else is looked at.
  const auto versionText = Required(folder, QLatin1String(OrnamentVersionFile), kMaxTextMember, error);
  if (!versionText) return std::nullopt;
  {
    FieldReader fields(FromWin1252(*versionText));
    const auto version = fields.Int16();
    if (!version || (*version != 10 && *version != 11))
      return Fail(error, ReadFailure::UnsupportedVersion,
                  QStringLiteral("The ornament file has a version this program cannot read "
                                 "(it reads versions 10 and 11)."));
    d.Version = *version;
  }
  const bool v10 = d.Version == 10;

  const auto info = Required(folder, QLatin1String(OrnamentInfoFile), kMaxBinaryMember, error);
  if (!info) return std::nullopt;
  if (info->size() < OrnamentInfoRecordBytes)
    return Fail(error, ReadFailure::Damaged,
                Damaged(QStringLiteral("OrnamentInfo.dat is %1 bytes long; %2 are needed.")
                            .arg(info->size())
                            .arg(OrnamentInfoRecordBytes)));
  d.Info = ReadOrnamentInfoRecord(*info);

  const auto faces = Required(folder, QLatin1String(TextureInfoFile), kMaxBinaryMember, error);
  if (!faces) return std::nullopt;
  const int faceBytes = OrnamentFaces * (v10 ? 4 : 2);
  if (faces->size() < faceBytes)
    return Fail(error, ReadFailure::Damaged,
                Damaged(QStringLiteral("TextureInfo.dat is %1 bytes long; %2 are needed.")
                            .arg(faces->size())
                            .arg(faceBytes)));
  {
    RecordReader in(*faces);
    for (auto& n : d.TextureInfo) {
      if (v10) in.Skip(2);  // the first of each pair means nothing any more
      n = in.Int16();
      if (n == -1) n = 1;
    }
  }

  const auto slices = Required(folder, QLatin1String(SliceInfoFile), kMaxBinaryMember, error);
  if (!slices) return std::nullopt;
  if (slices->size() < 4)
    return Fail(error, ReadFailure::Damaged, Damaged(QStringLiteral("SliceInfo.dat is too short.")));
  {
    RecordReader in(*slices);
    d.SliceCount = in.Int16();
    d.CurrentSlice = in.Int16();
    if (d.SliceCount < 0 || d.SliceCount > MaxSlices)
      return Fail(error, ReadFailure::Damaged,
                  Damaged(QStringLiteral("SliceInfo.dat names %1 slices; an ornament holds 0 to %2.")
                              .arg(d.SliceCount)
                              .arg(MaxSlices)));
    const qsizetype recordBytes = v10 ? SliceRecordV10Bytes : SliceRecordBytes;
    const qsizetype needed = 4 + recordBytes * (d.SliceCount + 1);
    if (slices->size() < needed)
      return Fail(error, ReadFailure::Damaged,
                  Damaged(QStringLiteral("SliceInfo.dat is %1 bytes long; its %2 slices need %3.")
                              .arg(slices->size())
                              .arg(d.SliceCount)
                              .arg(needed)));
    d.Slices.clear();
    for (int n = 0; n <= d.SliceCount; ++n) {
      const QByteArrayView record = QByteArrayView(*slices).sliced(4 + recordBytes * n, recordBytes);
      d.Slices.push_back(v10 ? ReadSliceRecordV10(record) : ReadSliceRecord(record));
    }
  }

  if (v10) {
    // Older documents keep no strip order: one thumbnail per slice number, in order.
    for (int n = 1; n <= d.SliceCount; ++n) d.Thumb2Slice.push_back(static_cast<std::int16_t>(n));
  } else {
    const auto thumbs = Required(folder, QLatin1String(Thumbs2SliceFile), kMaxTextMember, error);
    if (!thumbs) return std::nullopt;
    FieldReader fields(FromWin1252(*thumbs));
    const auto count = fields.Int16();
    if (!count || *count < 0 || *count > MaxThumbs)
      return Fail(error, ReadFailure::Damaged,
                  Damaged(QStringLiteral("Thumbs2Slice.txt does not hold a thumbnail count from 0 "
                                         "to %1.")
                              .arg(MaxThumbs)));
    for (int t = 0; t < *count; ++t) {
      const auto n = fields.Int16();
      if (!n)
        return Fail(error, ReadFailure::Damaged,
                    Damaged(QStringLiteral("Thumbs2Slice.txt lists fewer thumbnails than it says.")));
      d.Thumb2Slice.push_back(*n);
    }
  }

  bool failed = false;
  if (const auto more = Optional(folder, QLatin1String(MoreValuesFile), kMaxTextMember, error, failed)) {
    FieldReader fields(FromWin1252(*more));
    const auto index = fields.Int16();
    if (!index)
      return Fail(error, ReadFailure::Damaged,
                  Damaged(QStringLiteral("MoreValues.txt does not begin with a cut-line colour.")));
    // A colour this program does not know draws black cut lines, as the sheets would.
    d.CutLineColorIndex = *index >= 0 && *index < CutLineColors ? *index : std::int16_t{0};
  }
  if (failed) return std::nullopt;

  if (const auto vertices = Optional(folder, QLatin1String(VertexBufferFile), kMaxTextMember, error, failed)) {
    FieldReader fields(FromWin1252(*vertices));
    std::array<TexCoord, OrnamentTexVertices> coords{};
    for (TexCoord& c : coords) {
      const auto tu = fields.Float();
      const auto tv = fields.Float();
      if (!tu || !tv)
        return Fail(error, ReadFailure::Damaged,
                    Damaged(QStringLiteral("VertexBuffer.dat does not hold %1 pairs of numbers.")
                                .arg(OrnamentTexVertices)));
      c = {*tu, *tv};
    }
    d.TexCoords = coords;
  }
  if (failed) return std::nullopt;

  if (const auto title = Optional(folder, QLatin1String(OrnTitleFile), kMaxTextMember, error, failed))
    d.Title = FirstLine(*title);
  if (failed) return std::nullopt;
  if (const auto author = Optional(folder, QLatin1String(OrnAuthorFile), kMaxTextMember, error, failed))
    d.Author = FirstLine(*author);
  if (failed) return std::nullopt;
  if (const auto picTitle = Optional(folder, QLatin1String(PicTitleFile), kMaxTextMember, error, failed))
    d.PicTitle = FirstLine(*picTitle);
  if (failed) return std::nullopt;

  // The record's copy of the current slice is never used: SliceInfo.dat's holds.
  if (d.Info.CurrentSlice < 0 || d.Info.CurrentSlice > MaxSlices) d.Info.CurrentSlice = d.CurrentSlice;

  const QString problem = ValidateOrnament(d);
  if (!problem.isEmpty()) return Fail(error, ReadFailure::Damaged, Damaged(problem));
  if (error) *error = {};
  return d;
}

std::optional<OldOrnament> ReadOldOrnamentFolder(const QString& folder, ReadError* error) {
  if (MemberPath(folder, QLatin1String(OldSettingsFile)).isEmpty())
    return Fail(error, ReadFailure::NoSettings,
                QStringLiteral("The ornament file has no Settings.inf."));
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
    if (*square < -32768 || *square > 32767) return bad(QStringLiteral("has a square size out of range."));
    if (*type < 0 || *type > MaxSliceType) return bad(QStringLiteral("has an unknown triangle shape."));
    o.Width = *width;
    o.Height = *height;
    o.SquareSize = static_cast<std::int16_t>(*square);
    o.Type = *type;
  }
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
    for (const QString& line : SplitLines(FromWin1252(*picTitle))) {
      const QString trimmed = TrimBlanks(line);
      if (!trimmed.isEmpty()) kept << trimmed;
    }
    o.PicTitle = kept.join(kCrLf);
  }
  if (failed) return std::nullopt;
  if (error) *error = {};
  return o;
}

namespace {

// True for the members a load may need to read before it knows what the pictures are for.
bool IsRecordMember(const QString& name) {
  for (const char* picture : {".png", ".jpg", ".jpeg", ".bmp"})
    if (name.endsWith(QLatin1String(picture), Qt::CaseInsensitive)) return false;
  return true;
}

}  // namespace

std::optional<StagedOrnament> StageOrnamentFile(const QString& path, const QString& staging,
                                                ReadError* error,
                                                const PictureCheckOptions& options) {
  StagedOrnament staged;
  QString text;
  staged.layout = ProbeOrnamentFile(path, &text);
  if (staged.layout == OrnamentLayout::NotAnArchive)
    return Fail(error, ReadFailure::NotADocument, text);
  if (staged.layout == OrnamentLayout::Old) {
    if (!UnpackOrnament(path, staging, &text)) return Fail(error, ReadFailure::NotADocument, text);
    staged.old = ReadOldOrnamentFolder(staging, error);
    if (!staged.old) return std::nullopt;
    PictureChecker checker(staging,
                           {{QLatin1String(OldPictureFile), 0, "picture", true, PictureJob::Keep::Slice}},
                           options);
    checker.Check(0);
    const ReadError outcome = checker.Outcome(QFileInfo(path).fileName());
    // The old layout has no slice numbers: its picture's problem is told as it is.
    if (outcome.kind == ReadFailure::Damaged)
      return Fail(error, outcome.kind, Damaged(checker.Problem(0)));
    if (outcome.kind != ReadFailure::None) return Fail(error, outcome.kind, outcome.message);
    staged.pictures = checker.TakeKept();
    return staged;
  }

  // The records come out first; once they are read, the pictures they name are checked on the
  // unpacking threads as soon as each is out, so the checks overlap the unpacking.
  if (!ClearOrCreateFolder(staging))
    return Fail(error, ReadFailure::NotADocument,
                QStringLiteral("The folder \"%1\" cannot be prepared.").arg(staging));
  archive::ZipReader reader;
  if (!reader.OpenArchive(path)) return Fail(error, ReadFailure::NotADocument, reader.ErrorText());
  ReadError recordError;
  std::unique_ptr<PictureChecker> checker;
  archive::ExtractPlan plan;
  plan.fileName = CanonicalName;
  plan.first = IsRecordMember;
  plan.afterFirst = [&] {
    staged.document = ReadOrnamentFolder(staging, &recordError);
    if (!staged.document) return false;
    checker = std::make_unique<PictureChecker>(staging, PlanPictures(*staged.document), options);
    // A document of too many pixels is refused before any picture is unpacked or decoded.
    if (!checker->CountAhead([&](const QString& name) {
          return reader.ReadMemberStart(name, kPictureHeaderBytes);
        })) {
      recordError = checker->Outcome(QFileInfo(path).fileName());
      return false;
    }
    return true;
  };
  plan.threads = WorkThreads(kMaxWorkThreads);
  plan.written = [&](const QString& name) { checker->Check(name); };
  if (reader.ExtractAll(staging, kDocumentArchiveLimits, plan) < 0) {
    if (recordError.kind != ReadFailure::None)
      return Fail(error, recordError.kind, recordError.message);
    return Fail(error, ReadFailure::NotADocument, reader.ErrorText());
  }
  const ReadError outcome = checker->Outcome(QFileInfo(path).fileName());
  if (outcome.kind != ReadFailure::None) return Fail(error, outcome.kind, outcome.message);
  staged.pictures = checker->TakeKept();
  return staged;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool WriteOrnamentFolder(const QString& folder, const OrnamentDocument& d, QString* errorText) {
  auto fail = [&](const QString& text) {
    if (errorText) *errorText = text;
    return false;
  };
  const QString problem = ValidateOrnament(d);
  if (!problem.isEmpty()) return fail(problem);

  QByteArray info = WriteOrnamentInfoRecord(d.Info);

  QByteArray faces;
  RecordWriter faceWriter(faces);
  for (std::int16_t n : d.TextureInfo) faceWriter.Int16(n);

  QByteArray slices;
  slices.reserve(4 + SliceRecordBytes * (d.SliceCount + 1));
  RecordWriter sliceWriter(slices);
  sliceWriter.Int16(d.SliceCount);
  sliceWriter.Int16(d.CurrentSlice);
  for (const SliceRecord& r : d.Slices) AppendSliceRecord(slices, r);

  QString thumbs = PrintNum(static_cast<std::int16_t>(d.Thumb2Slice.size())) + kCrLf;
  for (std::int16_t n : d.Thumb2Slice) thumbs += PrintNum(n) + kCrLf;

  const QString more = PrintNum(d.CutLineColorIndex.value_or(0)) + PrintNum(std::int32_t{0}) +
                       PrintNum(std::int32_t{0}) + PrintNum(0.0f) + PrintNum(0.0f) +
                       PrintNum(0.0f) + kCrLf;

  struct Member {
    const char* name;
    QByteArray bytes;
  };
  std::vector<Member> members = {
      {OrnamentVersionFile, ToWin1252(PrintNum(std::int16_t{11}) + kCrLf)},
      {OrnamentInfoFile, info},
      {TextureInfoFile, faces},
      {SliceInfoFile, slices},
      {Thumbs2SliceFile, ToWin1252(thumbs)},
      {MoreValuesFile, ToWin1252(more)},
  };
  if (d.TexCoords) {
    QString vertices;
    for (const TexCoord& c : *d.TexCoords) vertices += PrintNum(c.tu) + PrintNum(c.tv) + kCrLf;
    members.push_back({VertexBufferFile, ToWin1252(vertices)});
  }
  if (d.Title) members.push_back({OrnTitleFile, TextLine(*d.Title)});
  if (d.Author) members.push_back({OrnAuthorFile, TextLine(*d.Author)});

  for (const Member& m : members) {
    const QString name = QLatin1String(m.name);
    // A member of the same name in other case, from an archive made elsewhere, goes first.
    const QString existing = MemberPath(folder, name);
    if (!existing.isEmpty() && QFileInfo(existing).fileName() != name) QFile::remove(existing);
    if (!WriteWorkingFile(folder + QLatin1Char('/') + name, m.bytes))
      return fail(QStringLiteral("%1 cannot be written into \"%2\".").arg(name, folder));
  }
  return true;
}

bool PackOrnament(const QString& folder, const QString& path, QString* errorText) {
  // Noted first: a save killed half-way leaves its temporary archive there for the next start.
  RememberSavePlace(QFileInfo(path).absolutePath());
  return archive::PackFolder(folder, path, errorText);
}

bool WriteThumbPicture(const QString& folder, int slice, const QImage& picture) {
  if (picture.isNull()) return false;
  const QSize size = imaging::ReducedSize(picture.size(), ThumbStrip::kThumbSize);
  const QImage thumb = size == picture.size()
                           ? picture
                           : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  if (!writer.write(thumb)) return false;
  return WriteWorkingFile(folder + QLatin1Char('/') + ThumbPictureName(slice), bytes);
}

QImage ReadPictureByContent(const QString& path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  if (!size.isValid() || !imaging::FitsPictureLimits(size)) return {};
  return reader.read();
}

QString SafeFileTitle(const QString& title) {
  QString name;
  for (QChar c : title) {
    const char16_t u = c.unicode();
    const bool bad = u < 0x20 || u == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
    name += bad ? QLatin1Char('_') : c;
  }
  qsizetype begin = 0;
  while (begin < name.size() && (name[begin] == QLatin1Char('.') || name[begin].isSpace())) ++begin;
  name = name.mid(begin).left(100);
  while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace())) name.chop(1);
  return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

}  // namespace trinkora
