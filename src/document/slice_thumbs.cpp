/*
 * Keeps the document's thumbnail strip model and tells the attached view after each change. Every
 * changing method forwards to the ThumbStrip model and then calls Show, so the view redraws from
 * the model. Pictures come either from a QImage the caller decoded or from the slice's thumbnail
 * file in the instance folder, which is made from the slice picture when it is missing.
 */
#include "document/slice_thumbs.h"

#include "common/file_utils.h"
#include "document/slice_table.h"
#include "platform/imaging/kit_image.h"

namespace trinkora {

bool SliceThumbs::Slider_AddThumbForSlice(int slice, const QImage& picture) {
  if (!model_.AddThumbForSlice(slice)) return false;
  Show();  // the new thumbnail is there, marked, even when its picture fails below
  // ThumbCount() is the index of the thumbnail just appended.
  LoadThumbnailFileToThumb(slice, ThumbCount(), picture);
  return true;
}

void SliceThumbs::LoadThumbnailFileToThumb(int slice, int index, const QImage& picture) {
  // Indexes run from 1; an index outside the strip changes nothing and makes no file.
  if (index < 1 || index > ThumbCount()) return;
  if (!picture.isNull()) {
    model_.SetPicture(index, picture);
    Show();
    return;
  }
  const QString file = SliceThumbFile(folder_, slice);
  if (!FileExists(file)) MakeThumbnailFile(SlicePictureFile(folder_, slice), file);
  imaging::KitImage image;
  image.LoadFile(file);  // by content: after a save the file holds a bitmap under this name
  model_.SetPicture(index, image.Picture());
  Show();
}

bool SliceThumbs::LoadPictureToThumb(int index, const QString& file) {
  if (index < 1 || index > ThumbCount()) return false;
  try {
    imaging::KitImage image;
    image.LoadFile(file);
    model_.SetPicture(index, image.Picture());
    Show();
    return true;
  } catch (const imaging::ImagingError&) {
    return false;
  }
}

bool SliceThumbs::InsertLastThumbAfter(int position) {
  if (!model_.InsertLastThumbAfter(position)) return false;
  Show();
  return true;
}

bool SliceThumbs::SwapThumbs(int i, int j) {
  if (!model_.SwapThumbs(i, j)) return false;
  Show();
  return true;
}

void SliceThumbs::RemoveThumb(int i) {
  if (i < 1 || i > ThumbCount()) return;
  model_.RemoveThumb(i);
  Show();
}

void SliceThumbs::Slider_ThumbShowingInSliderForSlice(int slice) {
  if (view_) view_->Show(slice);
}

void SliceThumbs::MarkSlice(int slice) {
  model_.MarkSlice(slice);
  Show();
}

void SliceThumbs::MarkThumb(int i) {
  model_.SetCurrentThumb(i);
  Show();
}

void SliceThumbs::ClearThumbs() {
  model_.Clear();
  Show();
}

}  // namespace trinkora
