/*
 * Runs the browser's one-shot picture tasks. RunPicSelectTask picks one of three helpers by
 * PicSelectMode, and each helper loads, reshapes and writes a picture through KitImage. An
 * ImagingError thrown on the way becomes the returned message, so a task either writes its output
 * or reports why it did not.
 */
#include "carried/pic_select_tasks.h"

#include "carried/texture_finder.h"
#include "common/rounding.h"
#include "platform/desktop/clipboard.h"
#include "platform/imaging/kit_image.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace trinkora::carried {

namespace {

using imaging::KitImage;
using imaging::SaveFormat;

// A zero-byte file counts as missing, so task 3 goes on to search for the picture by name.
bool IsNonEmptyFile(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile() && info.size() > 0;
}

void CopyAsBmp4(const PicSelectVars& v) {
  const imaging::PictureInfo info = KitImage::FileInfo(v.PicSelectPath);
  // Each side is rounded down to a multiple of 4, so 1023 x 770 becomes 1020 x 768. The size is
  // read before loading, so a picture under 4 pixels on a side is refused without being decoded.
  const int width = info.width / 4 * 4;
  const int height = info.height / 4 * 4;
  if (width == 0 || height == 0)
    throw imaging::ImagingError(QStringLiteral("The picture is smaller than 4 pixels a side."));
  KitImage image;
  image.LoadFile(v.PicSelectPath);
  image.Resample(width, height);
  image.SaveFile(v.PicSelectFolder, SaveFormat::Bmp);
}

void CopyAsJpegOrClipboard(const PicSelectVars& v, desktop::Clipboard& clipboard) {
  KitImage image;
  image.LoadFile(v.DialogParam);
  // Only the exact text "To-Clipboard" selects the clipboard. Any other value is used as the JPEG
  // target.
  if (v.PicSelectPath == QLatin1String(kToClipboard)) {
    image.CopyToClipboard(clipboard);
    return;
  }
  image.SetSaveQuality(kTaskJpegQuality);
  image.SaveFile(v.PicSelectPath, SaveFormat::Jpeg);
}

// A relative name as read in the current folder (an empty one holds nothing).
QString InFolder(const QString& folder, const QString& name) {
  if (name.isEmpty() || !QDir::isRelativePath(name)) return name;
  // A relative name with no folder gives "", which SquareJpeg reports as a picture that was not
  // found.
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

void SquareJpeg(const PicSelectVars& v, const CarriedFolders& folders,
                const QString& currentFolder) {
  QString source = InFolder(currentFolder, v.DialogParam);
  // A missing picture is looked for by its bare name, in the current folder first.
  if (!IsNonEmptyFile(source))
    source = InFolder(currentFolder, FindTextureFile(v.DialogParam, folders, currentFolder));
  if (source.isEmpty())
    throw imaging::ImagingError(QStringLiteral("No picture was found for ") + v.DialogParam);
  KitImage image;
  image.LoadFile(source);
  const SquareCrop crop = TaskSquareCrop(image.Width(), image.Height());
  image.Crop(crop.left, crop.top, crop.side, crop.side);
  image.Resample(kSquareThumbSide, kSquareThumbSide);
  image.SaveFile(v.PicSelectTarget, SaveFormat::Jpeg);
}

}  // namespace

SquareCrop TaskSquareCrop(int width, int height) {
  // A wide picture keeps its centred square: 300 x 200 gives left 50, top 0, side 200. A tall or
  // square picture keeps its top square: 200 x 300 gives 0, 0, 200.
  if (width > height) return {RoundToInt((width - height) / 2.0), 0, height};
  return {0, 0, width};
}

QString RunPicSelectTask(const PicSelectVars& vars, const CarriedFolders& folders,
                         desktop::Clipboard& clipboard, const QString& currentFolder) {
  try {
    switch (vars.PicSelectMode) {
      case 1: CopyAsBmp4(vars); break;
      case 2: CopyAsJpegOrClipboard(vars, clipboard); break;
      case 3: SquareJpeg(vars, folders, currentFolder); break;
      default: return QStringLiteral("Not a picture task.");
    }
  } catch (const imaging::ImagingError& e) {
    return e.Message();
  }
  return {};
}

}  // namespace trinkora::carried
