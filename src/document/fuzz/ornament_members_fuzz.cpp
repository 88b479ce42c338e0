// The members of a staged document, fuzzed directly: the input is cut at "@@@@" into
// OrnamentVersion.txt, OrnamentInfo.dat, TextureInfo.dat, SliceInfo.dat, Thumbs2Slice.txt,
// MoreValues.txt, VertexBuffer.dat, OrnTitle.txt and Settings.inf (missing parts are missing
// members). Besides not crashing, a document that reads must write and read back the same.

#include "document/ornament_file.h"
#include "fuzz_folder.h"

#include <QDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Aborting makes the fuzzer record the input as a failing case.
void Check(bool condition) {
  if (!condition) std::abort();
}

// The tolerance is relative, 1e-6 of the value, for magnitudes above one and absolute below: at a
// = 1000, values may differ by 0.001.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::fmax(1.0f, std::fabs(a)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trinkora;
  static const QString folder = fuzz::ScratchFolder("members");
  static const QString again = fuzz::ScratchFolder("members-again");
  static const char* const kMembers[] = {OrnamentVersionFile, OrnamentInfoFile, TextureInfoFile,
                                         SliceInfoFile,       Thumbs2SliceFile, MoreValuesFile,
                                         VertexBufferFile,    OrnTitleFile,     OldSettingsFile};

  // The folder is made once per process and reused, so the last run's members are removed first;
  // otherwise a member missing from this input would still be read.
  for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + '/' + name);
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QList<QByteArray> parts;
  for (qsizetype from = 0;;) {
    // Splits at each marker: "A@@@@B" gives "A" and "B", input without a marker gives one part,
    // and a trailing marker gives an empty last part, which is written as an empty member rather
    // than left missing.
    const qsizetype at = input.indexOf("@@@@", from);
    parts << input.mid(from, at < 0 ? -1 : at - from);
    if (at < 0) break;
    from = at + 4;
  }
  // Parts beyond the ninth are ignored.
  for (qsizetype i = 0; i < parts.size() && i < 9; ++i)
    fuzz::WriteBytes(folder + '/' + QLatin1String(kMembers[i]), parts[i]);
  // Old-layout documents also need their pictures present.
  fuzz::WriteBytes(folder + QStringLiteral("/Picture.png"), "x");
  fuzz::WriteBytes(folder + QStringLiteral("/Model.jpg"), "x");

  // Its result is dropped: the old-layout reader is run only to find crashes.
  ReadOldOrnamentFolder(folder);
  ReadError error;
  const auto d = ReadOrnamentFolder(folder, &error);
  if (!d) {
    Check(!error.message.isEmpty());
    return 0;
  }
  Check(ValidateOrnament(*d).isEmpty());
  for (const QString& name : QDir(again).entryList(QDir::Files)) QFile::remove(again + '/' + name);
  QString writeError;
  Check(WriteOrnamentFolder(again, *d, &writeError));
  const auto back = ReadOrnamentFolder(again, &error);
  Check(back.has_value());
  // The written document must read back as version 11 whatever version was read, so only that
  // value is checked.
  Check(back->Version == 11);
  Check(back->Info == d->Info);
  Check(back->TextureInfo == d->TextureInfo);
  Check(back->SliceCount == d->SliceCount && back->CurrentSlice == d->CurrentSlice);
  Check(back->Slices == d->Slices);
  Check(back->Thumb2Slice == d->Thumb2Slice);
  // An absent colour index and index zero count as the same.
  Check(back->CutLineColorIndex.value_or(0) == d->CutLineColorIndex.value_or(0));
  Check(back->Title == d->Title);
  Check(back->TexCoords.has_value() == d->TexCoords.has_value());
  // Texture coordinates are compared within Near's tolerance rather than exactly.
  if (d->TexCoords)
    for (int i = 0; i < OrnamentTexVertices; ++i)
      Check(Near((*back->TexCoords)[i].tu, (*d->TexCoords)[i].tu) &&
            Near((*back->TexCoords)[i].tv, (*d->TexCoords)[i].tv));
  return 0;
}
