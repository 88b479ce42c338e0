#include "document/ornament_file.h"

#include "common/file_utils.h"
#include "common/parallel.h"
#include "document/ornament_members.h"
#include "document/picture_check.h"
#include "platform/archive/zip_archive.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace trinkora {

using namespace ornament_io;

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
  // The unpacking never makes folders: one of that name is from a load that was cut short,
  // and it would stand in the way of a member the document may call so.
  if (const QFileInfo left(staging + QLatin1Char('/') + QLatin1String(OtherMembersFolder));
      left.isDir() && !left.isSymLink())
    QDir(left.filePath()).removeRecursively();
  staged.layout = ProbeOrnamentFile(path, &text);
  if (staged.layout == OrnamentLayout::NotAnArchive)
    return Fail(error, ReadFailure::NotADocument, text);
  if (staged.layout == OrnamentLayout::Old) {
    if (!UnpackOrnament(path, staging, &text)) return Fail(error, ReadFailure::NotADocument, text);
    staged.old = ReadOldOrnamentFolder(staging, error);
    if (!staged.old) return std::nullopt;
    PictureChecker checker(
        staging, {{QLatin1String(OldPictureFile), 0, "picture", true, PictureJob::Keep::Slice, {}}},
        options);
    checker.Check(0);
    const ReadError outcome = checker.Outcome(QFileInfo(path).fileName());
    // The old layout has no slice numbers: its picture's problem is told as it is.
    if (outcome.kind == ReadFailure::Damaged)
      return Fail(error, outcome.kind, Damaged(checker.Problem(0)));
    if (outcome.kind != ReadFailure::None) return Fail(error, outcome.kind, outcome.message);
    // The old layout has no slices: a slice file it brought is none of its own.
    if (!SetOtherMembersAside(staging, UsedSliceFiles{}, &text))
      return Fail(error, ReadFailure::Damaged, text);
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
  // The picture the load reads whole (and writes its texture from) takes longest: it goes first.
  plan.early = [&](const QString& name) { return checker->ReadWhole(name); };
  plan.threads = WorkThreads(kMaxWorkThreads);
  plan.written = [&](const QString& name) { checker->Check(name); };
  if (reader.ExtractAll(staging, kDocumentArchiveLimits, plan) < 0) {
    if (recordError.kind != ReadFailure::None)
      return Fail(error, recordError.kind, recordError.message);
    return Fail(error, ReadFailure::NotADocument, reader.ErrorText());
  }
  const ReadError outcome = checker->Outcome(QFileInfo(path).fileName());
  if (outcome.kind != ReadFailure::None) return Fail(error, outcome.kind, outcome.message);
  if (!checker->WriteTextures(&staged, &text)) return Fail(error, ReadFailure::Damaged, text);
  // What the document brought besides its members goes through the load and every save.
  if (!SetOtherMembersAside(staging, UsedSliceFiles::Of(*staged.document), &text))
    return Fail(error, ReadFailure::Damaged, text);
  staged.pictures = checker->TakeKept();
  return staged;
}

}  // namespace trinkora
