#include "document/slice_document.h"

#include "common/file_utils.h"
#include "platform/imaging/kit_image.h"
#include "platform/threads/background_result.h"

#include <QFile>

#include <algorithm>

namespace trinkora {

SliceDocument::SliceDocument(SliceTable& table, SliceThumbs& thumbs, EditorServices& editor,
                             desktop::Prompts& prompts, SliceDocumentHost* host)
    : table_(table), strip_(thumbs), editor_(editor), prompts_(prompts), host_(host) {}

void SliceDocument::SetInstanceFolder(const QString& folder) {
  table_.SetInstanceFolder(folder);
  strip_.SetInstanceFolder(folder);
}

int SliceDocument::AddASlice(const QString& path, bool copyPlacement, int sourceSlice,
                             const QImage& decoded, QImage* made) {
  const int n = table_.AddASlice(path, copyPlacement, sourceSlice, decoded, made);
  if (n == 0) return 0;
  try {
    strip_.Slider_AddThumbForSlice(n);
  } catch (const imaging::ImagingError& error) {
    // The slice and its files are there; only its thumbnail picture is missing.
    prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  }
  strip_.Slider_ThumbShowingInSliderForSlice(n);
  DumpData();
  return n;
}

int SliceDocument::AddSliceAfterCurrent(const QString& path, const QImage& decoded) {
  const int before = strip_.CurrentThumb();
  QImage made;  // the new slice's picture as its file was written from it: not decoded again
  const int n = AddASlice(path, true, table_.CurrentSlice, decoded, &made);
  if (n == 0) return 0;
  // The new thumbnail is the last one and marked; it moves behind the one that was current.
  const int last = strip_.ThumbCount();
  if (before >= 1 && before < last - 1) {
    strip_.InsertLastThumbAfter(before);
    strip_.MarkThumb(before + 1);
  }
  Thumb_Click(strip_.CurrentThumb(), made);
  return n;
}

bool SliceDocument::RemoveCurrentSliceThumb() {
  const int n = table_.CurrentSlice;
  int t = 0;
  for (int i = 1; i <= strip_.ThumbCount(); ++i)
    if (strip_.Thumb2Slice(i) == n) t = i;
  if (t == 0) return false;
  strip_.RemoveThumb(t);
  const int count = strip_.ThumbCount();
  if (count == 0) {
    strip_.MarkThumb(0);
  } else {
    Thumb_Click(std::min(t, count));
  }
  DumpData();
  return true;
}

void SliceDocument::MoveCurrentThumb(int step) {
  const int c = strip_.CurrentThumb();
  const int to = c + step;
  if (c < 1 || c > strip_.ThumbCount() || to < 1 || to > strip_.ThumbCount()) return;
  strip_.SwapThumbs(c, to);
  strip_.MarkThumb(to);
  Thumb_Click(to);
}

void SliceDocument::ReplaceCurrentPicture(const QImage& picture) {
  const int n = table_.CurrentSlice;
  SliceRecord* record = table_.Slice(n);
  const int thumb = strip_.CurrentThumb();
  if (!record || strip_.Thumb2Slice(thumb) != n || picture.isNull())
    throw imaging::ImagingError(QStringLiteral("There is no slice to take the picture."));
  const QString folder = table_.InstanceFolder();
  imaging::KitImage image;
  image.LoadPicture(picture);
  // The picture file is encoded and written on a worker while this thread makes the thumbnail
  // and selects the slice again from the picture in memory (the file holds the same pixels).
  // The write is the imaging kit's checked one: when it fails (a full disk), the old picture
  // is still the file, and the slice is selected again from it.
  BackgroundResult<void> written([&image, file = SlicePictureFile(folder, n)] {
    image.SaveFile(file, imaging::SaveFormat::Png);
  });
  imaging::KitImage thumbnail;
  thumbnail.LoadImage(image);
  MakeThumbnail(thumbnail, kThumbnailSide);
  const float oldWidth = record->Width, oldHeight = record->Height;
  record->Width = static_cast<float>(image.Width());
  record->Height = static_cast<float>(image.Height());
  Thumb_Click(thumb, image.Picture());
  try {
    written.Take();
  } catch (const imaging::ImagingError&) {
    record->Width = oldWidth;
    record->Height = oldHeight;
    Thumb_Click(thumb);
    throw;
  }
  // The thumbnail of the new picture, as the strip would make it from the file.
  thumbnail.SaveFile(SliceThumbFile(folder, n), imaging::SaveFormat::Jpeg);
  strip_.LoadThumbnailFileToThumb(n, thumb);
}

void SliceDocument::SetCurrentSlice(int slice) {
  table_.CurrentSlice = slice;
  strip_.MarkSlice(slice);
}

bool SliceDocument::RefusePicture(int slice, const QString& why) {
  prompts_.Beep();
  prompts_.Msg(QStringLiteral("Slice %1 cannot be shown: %2").arg(slice).arg(why),
               desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  return false;
}

bool SliceDocument::Thumb_Click(int index, const QImage& decoded) {
  int slice = 0;
  if (ThumbIndexIsSlice) {
    ThumbIndexIsSlice = false;
    slice = index;
  } else {
    if (index < 1 || index > strip_.ThumbCount()) return false;
    slice = strip_.Thumb2Slice(index);
  }
  const SliceRecord* record = table_.Slice(slice);
  if (!record) return RefusePicture(slice, QStringLiteral("the document has no such slice."));

  // The picture is checked before anything changes: the editor must never be left holding
  // the previous slice's picture while this one is current.
  const QString picture = SlicePictureFile(table_.InstanceFolder(), slice);
  if (!FileExists(picture))
    return RefusePicture(slice, QStringLiteral("its picture %1 is missing or empty.").arg(picture));
  try {
    imaging::KitImage::FileInfo(picture);
  } catch (const imaging::ImagingError& error) {
    return RefusePicture(slice, error.Message());
  }

  const int previousSlice = table_.CurrentSlice;
  const int previousThumb = strip_.CurrentThumb();
  const QString previousFiles[] = {table_.CurrentPictureFile, table_.CurrentTextureFile,
                                   table_.CurrentTexturePNG};
  SetCurrentSlice(slice);
  table_.SetCurrentFiles(slice);
  try {
    editor_.BeginPictureLoad(decoded);
  } catch (const imaging::ImagingError& error) {
    table_.CurrentSlice = previousSlice;
    strip_.MarkThumb(previousThumb);
    table_.CurrentPictureFile = previousFiles[0];
    table_.CurrentTextureFile = previousFiles[1];
    table_.CurrentTexturePNG = previousFiles[2];
    return RefusePicture(slice, error.Message());
  }
  // The picture turned to the slice's angle onto its faces; this always turns after a load.
  float rot = table_.Slices[static_cast<std::size_t>(slice)].Rot;
  try {
    editor_.RotateSliceTexture(rot);
  } catch (const imaging::ImagingError& error) {
    // The faces show the turned picture; only its texture file could not be written.
    prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  }
  table_.Slices[static_cast<std::size_t>(slice)].Rot = rot;
  SetTriIcon(record->Type);
  strip_.Slider_ThumbShowingInSliderForSlice(slice);
  editor_.EndPictureLoad();
  editor_.RecalcSlice();
  DumpData();
  return true;
}

int SliceDocument::AddStockSlice() {
  const int n = AddASlice(QString::fromLatin1(kStockPicturePath), false, 0);
  if (n == 0) return 0;
  SetCurrentSlice(n);
  table_.SetCurrentFiles(n);
  return n;
}

void SliceDocument::ShowCurrentSlice(const QImage& decoded) {
  Thumb_Click(strip_.FigureThumbForSlice(table_.CurrentSlice), decoded);
}

}  // namespace trinkora
