#include "document/slice_table.h"

#include "common/file_utils.h"
#include "common/rounding.h"
#include "platform/imaging/kit_image.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace trinkora {

namespace {

QString SliceFile(const QString& folder, const char* stem, int n, const char* extension) {
  return folder + QLatin1Char('/') + QLatin1String(stem) + QString::number(n) +
         QLatin1String(extension);
}

// A whole size or position from a computed one, halves to even, never below minimum.
int Whole(double value, int minimum) { return std::max(minimum, RoundToInt(value)); }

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

void MakeThumbnail(imaging::KitImage& image, int side) {
  const float ratio = static_cast<float>(image.Width()) / static_cast<float>(image.Height());
  const double t = side;
  if (ratio > 1) {
    // Wider than high: a full-width band, centred from top to bottom.
    image.Resample(side, Whole(t / ratio, 1));
    image.ResizeCanvas(side, side, imaging::kBlack, 0, Whole((t - t / ratio) / 2, 0));
  } else {
    // Square or higher than wide: a full-height column, centred from left to right.
    image.Resample(Whole(t * ratio, 1), side);
    image.ResizeCanvas(side, side, imaging::kBlack, Whole((t - t * ratio) / 2, 0), 0);
  }
}

void MakeThumbnailFile(const QString& pictureFile, const QString& thumbFile, int side) {
  imaging::KitImage image;
  image.LoadFile(pictureFile);
  MakeThumbnail(image, side);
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

int SliceTable::AddASlice(const QString& path, bool copyPlacement, int sourceSlice) {
  if (SliceCount >= MaxSlices) {
    prompts_.Beep();
    return 0;
  }
  const int n = SliceCount + 1;
  const QString pictureFile = SlicePictureFile(folder_, n);
  const QString textureFile = SliceTextureFile(folder_, n);
  const QString thumbFile = SliceThumbFile(folder_, n);

  // Everything that can fail happens before the number is handed out.
  int w = 0;
  int h = 0;
  try {
    imaging::KitImage image;
    image.LoadFile(path == QLatin1String(kStockPicturePath) ? QString::fromLatin1(kStockPictureResource)
                                                            : path);
    w = image.Width();
    h = image.Height();
    if (w > kMaxSlicePictureWidth) {
      const float ratio = static_cast<float>(w) / static_cast<float>(h);
      image.Resample(kMaxSlicePictureWidth, Whole(kMaxSlicePictureWidth / static_cast<double>(ratio), 1));
      w = image.Width();
      h = image.Height();
    }
    image.SaveFile(pictureFile, imaging::SaveFormat::Png);
    image.SaveFile(textureFile, imaging::SaveFormat::Jpeg);
    MakeThumbnail(image, kThumbnailSide);
    image.SaveFile(thumbFile, imaging::SaveFormat::Jpeg);
  } catch (const imaging::ImagingError& error) {
    for (const QString& file : {pictureFile, textureFile, thumbFile}) QFile::remove(file);
    prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
    return 0;
  }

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
