#pragma once
// The picture import commands: Load Picture and Paste Picture as New Ornament, and Load Photo
// and Paste Photo of Ornament, which hand the photo to the crop and edit dialog in photo mode.
//
// Choices:
// - Paste Picture writes the clipboard's picture as Temp.png into the work folder, never into
//   the instance folder: the open ornament may be saved while it waits (the question about
//   its changes), and the instance folder is what a save packs. Temp.png is removed however
//   the command ends.
// - A new ornament the picture could not make has said why itself (or the user cancelled
//   the question about the open ornament's changes): only a clipboard without a picture, or a
//   picture that cannot be written, beeps.
// - The photo commands hold the busy state and photo mode only while they run (scope guards),
//   and every failure, an unreadable file from Load Photo included, is reported.
// - Load Picture's refusal names the imaging kit's reason under its message (a named pipe, a
//   damaged or too large picture), as Add Pic File does.

#include "session/busy_state.h"
#include "platform/desktop/file_dialogs.h"
#include "editing/crop_edit_dialog.h"
#include "services/document_services.h"

#include <QString>

#include <functional>

namespace trinkora {

namespace desktop {
class Clipboard;
class Prompts;
}  // namespace desktop

// What the commands ask of the window and the parts around them.
struct PictureImportCalls {
  std::function<QString(const BrowseRequest&)> BrowseForFile;
  // Shows the crop and edit dialog modally; true when it wrote its result.
  std::function<bool(CropEditHandOver&)> RunCropDialog;
  // The next sheet asks for title and author again.
  std::function<void()> ClearTitleAuthorConfirmed;
  std::function<QString()> WorkFolder, OrnamentsFolder;
};

inline constexpr const char* kPictureFilter = "Image Files (*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png|";
inline constexpr const char* kNoClipboardPicture =
    "There is no picture on the clipboard. Display the picture, press the Print Screen key on "
    "your keyboard and try again.";

class PictureImport {
 public:
  // A picture becomes a new ornament through document, whose name the photo commands use.
  PictureImport(desktop::Prompts& prompts, const desktop::Clipboard& clipboard, BusyState& busy,
                DocumentServices& document, PictureImportCalls calls)
      : prompts_(prompts),
        clipboard_(clipboard),
        busy_(busy),
        document_(document),
        calls_(std::move(calls)) {}

  void mnuLoadPic_Click();
  void mnuPaste_Click();
  // True when the crop dialog wrote the ornament photo.
  bool mnuLoadPhoto_Click();
  bool mnuPastePhoto_Click();

  // The file the last Load Picture, Load Photo or Paste Picture chose or wrote.
  QString ImportPictureFile;
  // True exactly while a photo command's dialog is open.
  bool PhotoCropMode = false;

 private:
  // Writes the photo to the work copy and lets the user crop and save it; true when saved.
  bool EditPhoto(const imaging::KitImage& photo);

  desktop::Prompts& prompts_;
  const desktop::Clipboard& clipboard_;
  BusyState& busy_;
  DocumentServices& document_;
  PictureImportCalls calls_;
};

}  // namespace trinkora
