/*
 * Runs the picture and photo import commands. The picture commands first read the file's header
 * through the imaging kit, then hand the file to the document to become a new ornament. The photo
 * commands load the photo and write it as a PNG work copy named after the ornament. They then open
 * the crop dialog in photo mode while holding the busy state.
 */
#include "editing/picture_import.h"

#include "common/at_scope_end.h"
#include "common/file_utils.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/prompts.h"
#include "platform/imaging/kit_image.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace trinkora {

namespace {

// Both picture dialogs start in the folder a picture was last imported from.
BrowseRequest PictureBrowse(const QString& title) {
  return {.isSave = false,
          .title = title,
          .filter = QLatin1String(kPictureFilter),
          .key = QStringLiteral("LastPicImportLoc"),
          .defaultFolder = GetDesktopPath(),
          .fileName = {}};
}

}  // namespace

void PictureImport::mnuLoadPic_Click() {
  calls_.ClearTitleAuthorConfirmed();
  ImportPictureFile = calls_.BrowseForFile(PictureBrowse(QStringLiteral("Select and Open a Picture")));
  if (ImportPictureFile.isEmpty()) return;
  QString refusal = QStringLiteral("Picture could not be Loaded");
  bool usable = true;
  try {
    // Only the header is read here; any failure becomes the refusal, and only an ImagingError adds
    // the kit's reason to it.
    imaging::KitImage::FileInfo(ImportPictureFile);
  } catch (const imaging::ImagingError& error) {  // the kit's reason, as Add Pic File gives it
    usable = false;
    refusal += QStringLiteral("\n\n") + error.Message();
  } catch (const std::exception&) {
    usable = false;
  }
  if (!usable) {
    prompts_.Beep();
    prompts_.MessageBox({refusal, desktop::Buttons::OK, QStringLiteral("Trinkora")});
    return;
  }
  document_.LoadPictureAsNewOrnament(ImportPictureFile);
}

void PictureImport::mnuPaste_Click() {
  calls_.ClearTitleAuthorConfirmed();
  const QString folder = calls_.WorkFolder();
  ImportPictureFile = folder + QStringLiteral("/Temp.png");
  const QString temp = ImportPictureFile;
  // The guard removes Temp.png on every exit, after a throw or after a successful load alike.
  const AtScopeEnd removeTemp([&temp] { QFile::remove(temp); });
  // The clipboard's picture goes into Temp.png as the bytes it was offered in, and the new
  // ornament decodes it from there at the slice's size: a large picture is never held whole.
  try {
    QDir().mkpath(folder);
    // A clipboard that could not be written is raised as an exception, so it reaches the same beep
    // as an unreadable picture.
    if (!clipboard_.SavePictureFile(temp)) throw imaging::ImagingError(QString());
    imaging::KitImage::FileInfo(temp);
    document_.LoadPictureAsNewOrnament(temp);
  } catch (const std::exception&) {
    prompts_.Beep();
  }
}

bool PictureImport::EditPhoto(const imaging::KitImage& photo) {
  // Busy is held until return, covering both the save of the work copy and the whole dialog.
  const BusyScope busy(busy_);
  CropEditHandOver handOver;
  handOver.OrnamentName = document_.OrnamentName();
  handOver.OrnamentPhotoWorkFile =
      calls_.WorkFolder() + QLatin1Char('/') + handOver.OrnamentName + QStringLiteral(".png");
  handOver.OrnamentPhotoFile =
      calls_.OrnamentsFolder() + QLatin1Char('/') + handOver.OrnamentName + QStringLiteral(".png");
  // The work copy is written before the dialog opens; if the save throws, the dialog never runs
  // and the caller's catch reports it.
  photo.SaveFile(handOver.OrnamentPhotoWorkFile, imaging::SaveFormat::Png);
  handOver.PhotoCropMode = true;
  PhotoCropMode = true;
  // Photo mode is cleared on any return or throw from the dialog.
  const AtScopeEnd endPhotoMode([this] { PhotoCropMode = false; });
  return calls_.RunCropDialog(handOver);
}

bool PictureImport::mnuLoadPhoto_Click() {
  ImportPictureFile = calls_.BrowseForFile(PictureBrowse(
      QStringLiteral("Select and Open a Picture of the ") + document_.OrnamentName() +
      QStringLiteral(" Ornament")));
  if (ImportPictureFile.isEmpty()) return false;
  try {
    imaging::KitImage photo;
    photo.LoadFile(ImportPictureFile);
    return EditPhoto(photo);
  } catch (const std::exception& e) {
    prompts_.MessageBox({QStringLiteral("The photo could not be loaded: ") +
                             QString::fromStdString(e.what()),
                         desktop::Buttons::OK, {}, desktop::Icon::Exclamation});
  }
  return false;
}

bool PictureImport::mnuPastePhoto_Click() {
  try {
    imaging::KitImage photo;
    photo.LoadClipboard(clipboard_);
    return EditPhoto(photo);
  } catch (const std::exception&) {
    // Any failure here, a failed save of the work copy included, shows the no-clipboard message.
    prompts_.MessageBox({QLatin1String(kNoClipboardPicture), desktop::Buttons::OK, {}});
  }
  return false;
}

}  // namespace trinkora
