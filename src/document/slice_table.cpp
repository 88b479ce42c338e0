#include "document/slice_table.h"

#include "common/file_utils.h"
#include "common/rounding.h"
#include "document/slice_files.h"
#include "platform/files/durable_file.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

namespace trinkora {

namespace {

QString SliceFile(const QString& folder, const char* stem, int n, const char* extension) {
  return folder + QLatin1Char('/') + QLatin1String(stem) + QString::number(n) +
         QLatin1String(extension);
}

// Copies a resource to a new working file of its own (a plain copy would keep the resource's
// read-only permissions), checked as every working file is; raises ImagingError when it
// cannot be written.
void CopyResource(const char* resource, const QString& target) {
  QFile in(QString::fromLatin1(resource));
  QString reason;
  if (!in.open(QIODevice::ReadOnly))
    reason = QStringLiteral("the program's copy cannot be read.");
  else if (files::WriteChecked(target, in.readAll(), &reason))
    return;
  throw imaging::ImagingError(
      QStringLiteral("The file \"%1\" cannot be written: %2").arg(target, reason));
}

// The stock slice's three files, copied from the program's resources; the picture's size.
QSize CopyStockSliceFiles(const QString& pictureFile, const QString& textureFile,
                          const QString& thumbFile) {
  CopyResource(kStockSlicePicture, pictureFile);
  CopyResource(kStockSliceTexture, textureFile);
  CopyResource(kStockSliceThumb, thumbFile);
  const imaging::PictureInfo info = imaging::KitImage::FileInfo(pictureFile);
  return {info.width, info.height};
}

// The leading decimal number of text (blanks first are skipped), 0 when it starts with none.
double LeadingNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  const qsizetype start = i;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
  const qsizetype digitsFrom = i;
  while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i;
  if (i < text.size() && text[i] == QLatin1Char('.')) {
    ++i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i;
  }
  if (i == digitsFrom || (i == digitsFrom + 1 && text[digitsFrom] == QLatin1Char('.'))) return 0;
  bool ok = false;
  const double value = text.mid(start, i - start).toDouble(&ok);
  return ok ? value : 0;
}

}  // namespace

QString SlicePictureFile(const QString& folder, int n) {
  return SliceFile(folder, "Picture", n, ".png");
}
QString SliceTextureFile(const QString& folder, int n) {
  return SliceFile(folder, "Texture", n, ".jpg");
}
QString SliceTexturePng(const QString& folder, int n) {
  return SliceFile(folder, "Texture", n, ".png");
}
QString SliceThumbFile(const QString& folder, int n) {
  return SliceFile(folder, "ThumbPic", n, ".jpg");
}

void MakeThumbnailFile(const QString& pictureFile, const QString& thumbFile, int side) {
  // A few times the thumbnail's side is plenty to average it down from, and a large picture
  // (a document from outside without its thumbnail) is never held whole for it.
  QSize full;
  imaging::KitImage image;
  image.LoadPicture(imaging::DecodePictureFileScaled(pictureFile, [&](QSize upright) {
    full = upright;
    return imaging::ReducedSize(upright, 8 * std::max(side, 1));
  }));
  MakeThumbnail(image, side, full);
  image.SaveFile(thumbFile, imaging::SaveFormat::Jpeg);
}

int SliceFileNumber(const QString& fileName, int prefixLength) {
  const QString middle = fileName.left(std::max<qsizetype>(0, fileName.size() - 4)).mid(prefixLength);
  return RoundToInt(LeadingNumber(middle));
}

SliceRecord* SliceTable::Slice(int n) {
  return n >= 1 && n <= SliceCount ? &Slices[static_cast<std::size_t>(n)] : nullptr;
}

const SliceRecord* SliceTable::Slice(int n) const {
  return n >= 1 && n <= SliceCount ? &Slices[static_cast<std::size_t>(n)] : nullptr;
}

const SliceRecord* SliceTable::LiveSlice(int n) const {
  const SliceRecord* record = Slice(n);
  return record && record->Deleted == 0 ? record : nullptr;
}

SliceRecord* SliceTable::LiveSlice(int n) {
  return const_cast<SliceRecord*>(std::as_const(*this).LiveSlice(n));
}

void SliceTable::DeleteSlice(int n) {
  SliceRecord* record = Slice(n);
  if (!record) return;
  record->Deleted = -1;
  for (const QString& file : {SlicePictureFile(folder_, n), SliceThumbFile(folder_, n),
                              SliceTextureFile(folder_, n), SliceTexturePng(folder_, n)})
    QFile::remove(file);
}

void SliceTable::SetCurrentFiles(int n) {
  CurrentPictureFile = SlicePictureFile(folder_, n);
  CurrentTextureFile = SliceTextureFile(folder_, n);
  CurrentTexturePNG = SliceTexturePng(folder_, n);
}

int SliceTable::AddASlice(const QString& path, bool copyPlacement, int sourceSlice,
                          const QImage& decoded, QImage* made) {
  if (SliceCount >= MaxSlices) {
    prompts_.Beep();
    return 0;
  }
  const int n = SliceCount + 1;
  const QString pictureFile = SlicePictureFile(folder_, n);
  const QString textureFile = SliceTextureFile(folder_, n);
  const QString thumbFile = SliceThumbFile(folder_, n);

  // Everything that can fail happens before the number is handed out.
  QSize size;
  try {
    if (path == QLatin1String(kStockPicturePath)) {
      // Made when the program was built, by the code below: the same bytes, copied.
      size = CopyStockSliceFiles(pictureFile, textureFile, thumbFile);
    } else {
      size = MakeSliceFiles(path, pictureFile, textureFile, thumbFile, decoded, made);
    }
  } catch (const imaging::ImagingError& error) {
    for (const QString& file : {pictureFile, textureFile, thumbFile}) QFile::remove(file);
    prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
    return 0;
  }
  const int w = size.width();
  const int h = size.height();

  SliceCount = n;
  SliceRecord& record = Slices[static_cast<std::size_t>(n)];
  record.Width = static_cast<float>(w);
  record.Height = static_cast<float>(h);
  if (!copyPlacement) {
    record.X = 0.5f;
    record.Y = 0.5f;
    record.Rot = 0;
    record.Zoom = 1.0f;
    record.SquareSize = 800;
    record.Type = 0;
  } else if (const SliceRecord* source = Slice(sourceSlice); source && sourceSlice != n) {
    record.X = source->X;
    record.Y = source->Y;
    record.Rot = source->Rot;
    record.Zoom = source->Zoom;
    record.Type = source->Type;
    record.SquareSize = 800;
  }
  // Deleted, Hidden, SqRot and Quad are not written: a reused record keeps them.
  return n;
}

void SliceTable::CleanUpFiles(int thumbCount) const {
  // Without an instance folder this would delete slice-like files wherever the program runs.
  if (!IsSafeFolderRoot(folder_)) return;
  QDir dir(folder_);
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  struct Pass {
    const char* prefix;
    int limit;  // files numbered above it go; -1: every file goes
  };
  const Pass passes[] = {{"PicButton", -1},
                         {"ThumbPic", thumbCount},
                         {"Picture", SliceCount},
                         {"Texture", SliceCount}};
  for (const Pass& pass : passes) {
    const QLatin1String prefix(pass.prefix);
    for (const QString& name : names) {
      if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
      if (pass.limit >= 0 && SliceFileNumber(name, static_cast<int>(prefix.size())) <= pass.limit)
        continue;
      const QString file = dir.filePath(name);
      if (FileExists(file)) QFile::remove(file);
    }
  }
}

}  // namespace trinkora
