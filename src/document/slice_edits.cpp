#include "document/slice_edits.h"

#include "common/file_utils.h"
#include "platform/desktop/file_dialogs.h"
#include "document/slice_document.h"
#include "document/slice_files.h"
#include "platform/desktop/special_folders.h"
#include "platform/imaging/clipboard_formats.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/picture_store.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <vector>

namespace trinkora {

QImage CellForClipboard(const QImage& cell, QRgb color) {
  if (cell.isNull()) return {};
  const int w = cell.width() * 2;
  const int h = static_cast<int>(std::nearbyint(static_cast<double>(cell.height()) * w / cell.width()));
  QImage out = cell.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB32);
  QPainter painter(&out);
  painter.setPen(QPen(QColor::fromRgb(color), 3));
  // Half-even rounding of the tips, as every position of the program.
  const int left = static_cast<int>(std::nearbyint(w / 2.0 - 4));
  const int right = static_cast<int>(std::nearbyint(w / 2.0 + 4));
  painter.drawLine(0, h - 4, left, 0);
  painter.drawLine(w, h - 4, right, 0);
  return out;
}

SliceEdits::SliceEdits(SliceDocument& document, DocumentServices& openDocument,
                       EditorServices& editor, PreviewServices& preview, desktop::Prompts& prompts,
                       desktop::Clipboard& clipboard, BusyState& busy, const SheetServices& sheets,
                       SliceEditsHost& host)
    : document_(document),
      openDocument_(openDocument),
      editor_(editor),
      preview_(preview),
      prompts_(prompts),
      clipboard_(clipboard),
      busy_(busy),
      sheets_(sheets),
      host_(host) {}

bool SliceEdits::HasCurrentThumb() const {
  const int c = document_.Thumbs().CurrentThumb();
  return c >= 1 && c <= document_.ThumbCount();
}

void SliceEdits::MoveThumb(int step) {
  const int before = document_.Thumbs().CurrentThumb();
  document_.MoveCurrentThumb(step);
  if (document_.Thumbs().CurrentThumb() != before) Changed();
}

void SliceEdits::StepThumb(int step) {
  // The thumbnail beside the current one; past either end, a nudge that way.
  const int thumb = document_.Thumbs().CurrentThumb();
  const int next = thumb + step;
  if (next >= 1 && next <= document_.ThumbCount())
    document_.Thumb_Click(next);
  else
    Nudge(static_cast<float>(step), 0);
}

void SliceEdits::AddPictureFile(bool fromOrnament) {
  BrowseRequest request{.title = QStringLiteral("Select and Open a Picture"),
                        .filter = QStringLiteral("Image Files (*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png|"),
                        .key = QStringLiteral("LastPicImportLoc"),
                        .defaultFolder = desktop::DesktopFolder(),
                        .fileName = QString()};
  if (fromOrnament) {
    if (!openDocument_.UnpackOrnamentForAdd()) {
      prompts_.Beep();
      return;
    }
    request.filter = QStringLiteral("Picture Files (Picture*.png)|Picture*.png|");
  }
  // Another ornament's pictures lie unpacked in the work folder.
  const QString file = FileBrowser(prompts_, folders_.DataFolder, folders_.WorkFolder).BrowseForFile(request, fromOrnament);
  QString refusal;  // why the imaging kit will not take the picture
  bool usable = !file.isEmpty();
  if (usable) {
    try {
      imaging::KitImage::FileInfo(file);
    } catch (const imaging::ImagingError& error) {
      usable = false;
      refusal = error.Message();
    }
  }
  if (!usable) {
    prompts_.Beep();  // a cancelled dialog: the beep alone
    if (!refusal.isEmpty())
      prompts_.Msg(refusal, desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  } else if (AddSliceFrom(file)) {
    Changed();
  }
  // The unpacked ornament's pictures are not wanted once one is taken (or none was).
  if (!folders_.WorkFolder.isEmpty() && QDir(folders_.WorkFolder).exists())
    ClearOrCreateFolder(folders_.WorkFolder);
}

void SliceEdits::AddClipboardPicture() {
  // The clipboard's picture goes into Temp.png as the bytes it was offered in, and the new
  // slice decodes it from there at its own size: a large picture is never held whole.
  const QString temp = document_.Table().InstanceFolder() + QStringLiteral("/Temp.png");
  if (!clipboard_.SavePictureFile(temp)) {
    QFile::remove(temp);
    prompts_.Beep();
    return;
  }
  try {
    imaging::KitImage::FileInfo(temp);
  } catch (const imaging::ImagingError& error) {
    // A picture beyond what the imaging kit decodes says so; any other is no picture to add.
    QFile file(temp);
    const std::optional<QSize> size = imaging::ProbePictureStart(
        file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray());
    file.close();
    QFile::remove(temp);
    prompts_.Beep();
    if (size && !imaging::FitsPictureLimits(*size))
      prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
    else
      prompts_.Msg(QStringLiteral("Picture could not be Added"), desktop::Buttons::OK,
                   QStringLiteral("Trinkora"));
    return;
  }
  if (AddSliceFrom(temp)) Changed();
  QFile::remove(temp);
}

bool SliceEdits::AddSliceFrom(const QString& file) {
  const BusyScope busy(busy_);
  QImage decoded;
  // The picture is decoded at the slice's size on a worker while the window goes on (a large
  // photo takes a good part of a second); a full document refuses the slice without it.
  if (document_.Table().SliceCount < MaxSlices) {
    try {
      decoded = WorkAside(busy_, [&file] { return DecodeSlicePicture(file); });
    } catch (const imaging::ImagingError& error) {
      prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
      return false;
    }
  }
  return document_.AddSliceAfterCurrent(file, decoded) != 0;
}

void SliceEdits::DeleteSlice() {
  const int n = document_.CurrentSlice();
  if (prompts_.Msg(QStringLiteral("Are you sure you want to delete this slice and remove it\r\n"
                                  "entirely from the model?"),
                   desktop::Buttons::YesNo, QStringLiteral("Delete Slice?")) != desktop::Answer::Yes)
    return;
  document_.Table().DeleteSlice(n);
  Changed();
  std::vector<std::int16_t> faces = preview_.FaceSlices();
  bool showed = false;
  for (std::int16_t& face : faces)
    if (face == n) {
      face = 0;
      showed = true;
    }
  if (showed) preview_.SetFaceTextures(faces, document_.Table().InstanceFolder());
  if (!document_.RemoveCurrentSliceThumb()) {
    prompts_.Msg(QStringLiteral("Thumb to delete not found"));
    return;
  }
  if (document_.ThumbCount() == 0) host_.NoSliceShown();
  if (!preview_.RenderLoopRunning()) preview_.UpdateScreen_Click();
}

void SliceEdits::CopyCell() {
  host_.Copied();
  editor_.RecalcSlice(/*cellCopyRequest=*/true);
  const QImage cell = editor_.CellPicture();
  editor_.RecalcSlice();
  if (cell.isNull()) {
    prompts_.Beep();
    return;
  }
  const std::int32_t bgr = sheets_.GetCutLineColor();
  const QRgb rgb = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  clipboard_.SetImage(CellForClipboard(cell, rgb));
}

void SliceEdits::PasteOver() {
  if (clipboard_.Image().isNull()) {
    prompts_.Beep();
    return;
  }
  try {
    imaging::KitImage image;
    image.LoadClipboard(clipboard_);
    document_.ReplaceCurrentPicture(image.Picture());
    Changed();
  } catch (const imaging::ImagingError& error) {
    prompts_.Beep();
    prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  }
}

void SliceEdits::CopyPicture() {
  // A picture the editor holds reduced goes onto the clipboard as a PNG written from its
  // file's rows, never decoded whole, and is offered in the other formats made from the PNG's
  // rows when asked.
  if (const QString file = editor_.ReducedPictureFile(); !file.isEmpty()) {
    try {
      const imaging::PictureInfo info = imaging::KitImage::FileInfo(file);
      clipboard_.SetPictureFile(imaging::SavePictureToTemporaryPng(file),
                                imaging::ClipboardFormats(QSize(info.width, info.height)));
      host_.Copied();
    } catch (const imaging::ImagingError&) {
      prompts_.Beep();  // the picture file went: nothing to copy
    }
    return;
  }
  QImage picture;
  try {
    picture = editor_.FullPicture();
  } catch (const imaging::ImagingError&) {
    picture = QImage();  // the picture file went: nothing to copy
  }
  if (picture.isNull()) {
    prompts_.Beep();
    return;
  }
  clipboard_.SetImage(picture);
  host_.Copied();
}

void SliceEdits::Nudge(float dx, float dy) {
  SliceRecord* slice = document_.Table().Slice(document_.CurrentSlice());
  if (!slice) return;
  slice->X += dx;
  slice->Y += dy;
  editor_.RecalcSlice();
  Changed();
}

}  // namespace trinkora
