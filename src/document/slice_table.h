#pragma once
// The open document's slice table: one record per slice number, the counters, and the files
// each slice keeps in the instance folder:
//
//   Picture<n>.png   the slice picture, at most 1000 pixels wide when a slice is added
//   Texture<n>.jpg   the face texture (at first the same pixels as the picture)
//   Texture<n>.png   the lossless face texture while pure green is transparent
//   ThumbPic<n>.jpg  the 64 x 64 thumbnail: the picture centred on black
//
// Slice numbers run from 1 to SliceCount and are never reused within a document: deleting a
// slice marks its record Deleted and lowers nothing. At most MaxSlices numbers are handed out.
//
// Adding a slice checks the picture before it hands out a number: a picture that cannot be
// read, or is larger than the imaging kit decodes, is refused with the kit's message and
// leaves the table and the folder exactly as they were (no numbered hole). A file that cannot
// be written is treated the same way: what was written of the new slice is removed again.

#include "document/slice_files.h"
#include "document/slice_record.h"
#include "platform/desktop/prompts.h"

#include <QString>

#include <array>
#include <functional>

namespace trinkora {

// The path that selects the built-in stock picture; only this exact text does.
inline constexpr const char* kStockPicturePath = "XXXStockXXX";
// Where the built-in stock picture lives among the program's resources.
inline constexpr const char* kStockPictureResource = ":/trinkora/stock_picture.png";

// The stock slice's files, made from the stock picture when the program is built.
inline constexpr const char* kStockSlicePicture = ":/trinkora/stock_slice/Picture.png";
inline constexpr const char* kStockSliceTexture = ":/trinkora/stock_slice/Texture.jpg";
inline constexpr const char* kStockSliceThumb = ":/trinkora/stock_slice/ThumbPic.jpg";

// The slice files of slice n in folder.
QString SlicePictureFile(const QString& folder, int n);  // Picture<n>.png
QString SliceTextureFile(const QString& folder, int n);  // Texture<n>.jpg
QString SliceTexturePng(const QString& folder, int n);   // Texture<n>.png
QString SliceThumbFile(const QString& folder, int n);    // ThumbPic<n>.jpg

// Makes thumbFile (JPEG) from the picture file; raises ImagingError when the picture cannot be
// read or the thumbnail cannot be written.
void MakeThumbnailFile(const QString& pictureFile, const QString& thumbFile,
                       int side = kThumbnailSide);

// The number a slice file's name carries: the name without its last 4 characters (the
// extension) and without the prefix, read as a leading number and rounded; text that starts
// with no number reads as 0 ("Picture.png" and "TextureInfo.dat" are 0).
int SliceFileNumber(const QString& fileName, int prefixLength);

class SliceTable {
 public:
  // Records 0 to 1000; record 0 belongs to no slice.
  static constexpr int kRecords = 1001;

  SliceTable(QString instanceFolder, desktop::Prompts& prompts)
      : folder_(std::move(instanceFolder)), prompts_(prompts) {}

  const QString& InstanceFolder() const { return folder_; }
  // The folder is known only once start-up has prepared it.
  void SetInstanceFolder(const QString& folder) { folder_ = folder; }

  std::array<SliceRecord, kRecords> Slices{};
  int SliceCount = 0;    // the highest slice number handed out; 0 with no slice
  int CurrentSlice = 0;  // the slice being edited

  // The current slice's files, set when a slice is selected.
  QString CurrentPictureFile;
  QString CurrentTextureFile;
  QString CurrentTexturePNG;

  // Adds the picture at path (kStockPicturePath for the built-in one) as the next slice and
  // writes its picture, texture and thumbnail files. copyPlacement with a sourceSlice takes
  // that slice's placement; with sourceSlice 0 the record's placement stays as it was.
  // Returns the new slice number; 0 when the slice limit is reached (after a beep) or the
  // picture was refused (after its message). CurrentSlice does not change, and the
  // thumbnail strip is the caller's. decoded, when not null, is path's picture decoded already;
  // made, when given, receives the picture the slice's picture file was written from (null
  // for the stock picture, whose files are copied).
  int AddASlice(const QString& path, bool copyPlacement, int sourceSlice,
                const QImage& decoded = QImage(), QImage* made = nullptr);

  // The record of slice n; nullptr outside 1 to SliceCount.
  SliceRecord* Slice(int n);
  const SliceRecord* Slice(int n) const;
  // The record of slice n while the document still has the slice; nullptr outside 1 to
  // SliceCount and for a deleted slice.
  const SliceRecord* LiveSlice(int n) const;
  SliceRecord* LiveSlice(int n);

  // Deletes slice n: its record is marked Deleted (the number is not handed out again) and
  // its picture, thumbnail and both texture files go, so no later save carries the picture.
  // Nothing for a number outside 1 to SliceCount.
  void DeleteSlice(int n);

  // Sets the three current-file paths for slice n.
  void SetCurrentFiles(int n);

  // Deletes the slice files no slice or thumbnail needs any more: every PicButton file,
  // thumbnails numbered above thumbCount, pictures and textures numbered above SliceCount.
  // Names match without regard to case; empty files are left alone. Reports nothing.
  void CleanUpFiles(int thumbCount) const;

  // Empties the table for a new document: the counter returns to 0, the records keep their
  // old contents until a new slice overwrites them.
  void Clear() { SliceCount = 0; }

 private:
  QString folder_;
  desktop::Prompts& prompts_;
};

}  // namespace trinkora
