#pragma once
// The crop and edit dialog ("Crop/Edit Picture"): a rubber band over the picture, Crop and
// Cut to it, Lighten, Darken and Add Border, then OK (or Save) writes the result. In slice
// mode it rewrites the slice picture and its thumbnail; in photo mode it writes the ornament
// photo. Every change stays on the working picture until OK, so Cancel writes nothing.
//
// Choices:
// - The box is limited to the picture before Crop and Cut; a box that keeps nothing of the
//   picture beeps and leaves the picture as it is.
// - The dialog answers Accepted or Rejected; EditPictureFile is still moved to the thumbnail
//   on OK, but callers decide by the answer, never by the path.
// - A picture that cannot be read, or an edit that fails, is reported and the dialog closes
//   without writing.
// - OK (or Save) and Add Border refuse, with a message, a result beyond the imaging kit's
//   picture limits: such a picture could not be opened again. The picture stays as it was and
//   the dialog stays open, so the user can crop it first.
// - The picture area keeps its picture when covered; the box stays drawn while Crop and Cut
//   are enabled.

#include "platform/imaging/kit_image.h"
#include "editing/crop_edit_rules.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace trinkora {

namespace desktop {
class Prompts;
}

// What the caller hands the dialog.
struct CropEditHandOver {
  bool PhotoCropMode = false;
  // Photo mode: the work copy edited, the ornament's name and the photo file Save writes.
  QString OrnamentPhotoWorkFile;
  QString OrnamentName;
  QString OrnamentPhotoFile;
  // Slice mode: the slice picture on entry, its thumbnail after OK.
  QString EditPictureFile;
  int ThumbSide = 64;
  // Slice mode: set once OK has replaced the slice picture, also when writing its thumbnail
  // then failed and the dialog answered Rejected.
  bool PictureWritten = false;
};


class CropPicturex final : public QDialog {
 public:
  CropPicturex(CropEditHandOver& handOver, desktop::Prompts& prompts, QWidget* parent = nullptr);
  ~CropPicturex() override;

  // Empty when the picture was read; else why not (the dialog is then not to be shown).
  const QString& LoadError() const { return loadError_; }

  // ---- Commands (also driven by tests)
  void DrawPic();
  void EraseBox();
  void Pic_MouseDown(QPointF pos);
  void Pic_MouseMove(QPointF pos);
  void Pic_MouseUp(QPointF pos);
  void CropBut_Click(int index);  // 0 Crop, 1 OK or Save, 2 Cancel, 3 Cut
  void mnuBrighten_Click();
  void mnuDarken_Click();
  void mnuAddBorder_Click();

  // ---- State
  imaging::KitImage ImgX;
  QImage ImgX2;
  float BandX1 = 0, BandY1 = 0, BandX2 = 0, BandY2 = 0;
  CropBox Box;
  bool BoxDrawn = false;
  bool BandDragging = false;
  QPushButton* CropBut[4] = {};
  QLabel* NoImageLab[2] = {};
  QWidget* Pic = nullptr;  // the picture area

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetBoxButtons(bool enabled);
  void CropOrCut(bool crop);
  void SaveSlice();
  void SavePhoto();
  // True, after a message naming command, when a picture of size result could not be opened
  // again.
  bool RefusedAsTooLarge(QSize result, const QString& command);
  // Runs an edit; a failure is reported and closes the dialog without writing.
  template <class F>
  void Guarded(F&& edit);

  CropEditHandOver& h_;
  desktop::Prompts& prompts_;
  QWidget* content_ = nullptr;
  QString loadError_;
  bool drawnAtStart_ = false;
};

// Shows the dialog modally over the main window; true when OK or Save wrote the result. A
// picture that cannot be read is reported and gives false.
bool RunCropEditDialog(CropEditHandOver& handOver, desktop::Prompts& prompts, QWidget* parent);

}  // namespace trinkora
