/*
 * Runs a modal dialog that crops, cuts, lightens, darkens or borders a slice picture or an
 * ornament photo before saving it. The constructor loads the picture into ImgX and keeps any load
 * error, which RunCropEditDialog checks before showing the dialog. ImgX2 is a scaled display copy
 * that DrawPic rebuilds after each edit. The picture area passes mouse events back to the dialog,
 * which drags a band, keeps the released box in display pixels and maps it onto ImgX for Crop or
 * Cut. OK or Save writes the result and accepts the dialog; edit errors reject it.
 */
#include "editing/crop_edit_dialog.h"

#include "platform/desktop/fonts.h"
#include "platform/desktop/prompts.h"
#include "platform/desktop/wait_cursor.h"
#include "platform/imaging/imaging_error.h"
#include "platform/threads/background_result.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace trinkora {

namespace {

const QColor kLightGreen(0xC0, 0xFF, 0xC0);
const QColor kLabelPink(0xFF, 0xC0, 0xC0);

QFont SansFont(int points) {
  QFont f(QLatin1String(desktop::kSansFamily));
  f.setPointSize(points);
  return f;
}

}  // namespace

// The picture area: the display copy at its top left on light green, the band while it is
// dragged and the box while it is current, in red.
class CropPictureArea final : public QWidget {
 public:
  explicit CropPictureArea(CropPicturex& dialog, QWidget* parent)
      : QWidget(parent), d_(dialog) {
    setCursor(Qt::CrossCursor);
    // The paint event fills the whole area itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kLightGreen);
    if (!d_.ImgX2.isNull()) p.drawImage(0, 0, d_.ImgX2);
    p.setPen(QPen(Qt::red, 1));
    p.setBrush(Qt::NoBrush);
    if (d_.BandDragging) {
      // While dragging, the band's corners may lie in any order, so the rectangle is normalized;
      // the stored Box is already ordered.
      p.drawRect(QRectF(QPointF(d_.BandX1, d_.BandY1), QPointF(d_.BandX2, d_.BandY2)).normalized());
    } else if (d_.BoxDrawn) {
      p.drawRect(QRectF(QPointF(d_.Box.left, d_.Box.top), QPointF(d_.Box.right, d_.Box.bottom)));
    }
  }
  void mousePressEvent(QMouseEvent* e) override { d_.Pic_MouseDown(e->position()); }
  void mouseMoveEvent(QMouseEvent* e) override { d_.Pic_MouseMove(e->position()); }
  void mouseReleaseEvent(QMouseEvent* e) override { d_.Pic_MouseUp(e->position()); }

 private:
  CropPicturex& d_;
};

CropPicturex::CropPicturex(CropEditHandOver& handOver, desktop::Prompts& prompts,
                           QWidget* parent)
    : QDialog(parent), h_(handOver), prompts_(prompts) {
  setWindowTitle(QStringLiteral("Crop/Edit Picture"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* menu = new QMenuBar(this);
  menu->addAction(QStringLiteral("Lighten"), this, [this] { mnuBrighten_Click(); });
  menu->addAction(QStringLiteral("Darken"), this, [this] { mnuDarken_Click(); });
  menu->addAction(QStringLiteral("Add Border"), this, [this] { mnuAddBorder_Click(); });
  layout->setMenuBar(menu);
  content_ = new QWidget(this);
  content_->setAutoFillBackground(true);
  QPalette pal = content_->palette();
  pal.setColor(QPalette::Window, kLightGreen);
  content_->setPalette(pal);
  content_->setMinimumSize(0, 0);
  layout->addWidget(content_);

  const auto label = [&](int i, const QString& text, QRect r) {
    auto* l = new QLabel(text, content_);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(SansFont(10));
    l->setAutoFillBackground(true);
    QPalette lp = l->palette();
    lp.setColor(QPalette::Window, kLabelPink);
    lp.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(lp);
    l->setGeometry(r);
    NoImageLab[i] = l;
  };
  label(0,
        QStringLiteral("Click down in the picture area and drag your mouse to select the portion "
                       "of the image you want to keep, then release and click the Crop or Cut "
                       "button."),
        {8, 8, 117, 189});
  label(1, QStringLiteral("Repeat as needed then click OK. Click Cancel if you make a mistake."),
        {12, 216, 109, 105});
  // CropBut is filled by index, and CropBut_Click dispatches on those indexes: 0 Crop, 3 Cut, 1 OK
  // or Save, 2 Cancel.
  const auto button = [&](int i, const QString& text, QRect r, int points) {
    auto* b = new QPushButton(text, content_);
    b->setFont(SansFont(points));
    b->setGeometry(r);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { CropBut_Click(i); });
    CropBut[i] = b;
  };
  button(0, QStringLiteral("Crop"), {12, 180, 53, 29}, 12);
  button(3, QStringLiteral("Cut"), {72, 180, 53, 29}, 12);
  button(1, QStringLiteral("OK"), {16, 320, 93, 29}, 12);
  button(2, QStringLiteral("Cancel"), {36, 360, 61, 25}, 10);
  // Crop and Cut stay disabled until a box is drawn.
  SetBoxButtons(false);
  Pic = new CropPictureArea(*this, content_);
  Pic->setGeometry(136, 12, 330, 330);
  content_->installEventFilter(this);
  resize(622, 410 + menu->sizeHint().height());

  {
    desktop::WaitCursor wait;
    try {
      // Photo mode loads a different file and relabels OK as Save; CropBut_Click then saves the
      // photo instead of the slice.
      if (h_.PhotoCropMode) {
        ImgX.LoadFile(h_.OrnamentPhotoWorkFile);
        setWindowTitle(QStringLiteral("Photo of ") + h_.OrnamentName + QStringLiteral(" Model"));
        CropBut[1]->setText(QStringLiteral("Save"));
        NoImageLab[1]->setText(QStringLiteral(
            "Repeat as needed then click Save. Click Cancel if you make a mistake."));
      } else {
        ImgX.LoadFile(h_.EditPictureFile);
      }
    } catch (const std::exception& e) {
      // A load failure does not leave the constructor as an exception. The message is kept for
      // RunCropEditDialog, which reports it and never shows the dialog.
      loadError_ = QString::fromStdString(e.what());
    }
  }
  if (parent) setGeometry(parent->window()->geometry());
}

CropPicturex::~CropPicturex() = default;

void CropPicturex::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (drawnAtStart_) return;
  drawnAtStart_ = true;
  // The first drawing runs once, from the event loop, so the picture area has its shown size when
  // the display copy is scaled.
  QTimer::singleShot(1, this, [this] { DrawPic(); });
}

bool CropPicturex::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ && event->type() == QEvent::Resize) {
    const QSize inner = content_->size();
    // The picture area keeps its left edge, sits 10 from the top, and is 10 narrower on the right
    // and 60 shorter than the content; neither size goes below 0.
    Pic->setGeometry(Pic->x(), 10, std::max(0, inner.width() - Pic->x() - 10),
                     std::max(0, inner.height() - 60));
  }
  return QDialog::eventFilter(watched, event);
}

void CropPicturex::DrawPic() {
  const QSize display = CropDisplaySize({ImgX.Width(), ImgX.Height()}, Pic->size());
  // The box is drawn over this copy and later mapped from it; an empty display size leaves no copy
  // to draw.
  ImgX2 = display.isEmpty() ? QImage()
                            : ImgX.Picture().scaled(display, Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation);
  Pic->update();
}

void CropPicturex::SetBoxButtons(bool enabled) {
  CropBut[0]->setEnabled(enabled);
  CropBut[3]->setEnabled(enabled);
}

void CropPicturex::EraseBox() {
  BoxDrawn = false;
  SetBoxButtons(false);
  Pic->update();
}

void CropPicturex::Pic_MouseDown(QPointF pos) {
  BandDragging = true;
  // A new press discards the previous box, and Crop and Cut stay disabled until the next release.
  if (BoxDrawn) EraseBox();
  BandX1 = BandX2 = static_cast<float>(pos.x());
  BandY1 = BandY2 = static_cast<float>(pos.y());
  Pic->update();
}

void CropPicturex::Pic_MouseMove(QPointF pos) {
  if (!BandDragging) return;
  BandX2 = static_cast<float>(pos.x());
  BandY2 = static_cast<float>(pos.y());
  // The title shows the band's size whenever BandCaption gives a text for it.
  if (const auto caption = BandCaption(BandX1 - BandX2, BandY1 - BandY2)) setWindowTitle(*caption);
  Pic->update();
}

void CropPicturex::Pic_MouseUp(QPointF) {
  if (!BandDragging) return;
  BandDragging = false;
  Box = {std::min(BandX1, BandX2), std::min(BandY1, BandY2), std::max(BandX1, BandX2),
         std::max(BandY1, BandY2)};
  // A click without a drag gives a box of zero width or height, which is not kept, so the buttons
  // stay off.
  BoxDrawn = Box.bottom != Box.top && Box.left != Box.right;
  if (BoxDrawn) SetBoxButtons(true);
  Pic->update();
}

template <class F>
void CropPicturex::Guarded(F&& edit) {
  // The wait cursor lives only inside the try, so it is gone before an error message shows. Any
  // std::exception reports the error and rejects the dialog, so the caller sees it as cancelled.
  try {
    desktop::WaitCursor wait;
    edit();
  } catch (const std::exception& e) {
    prompts_.MessageBox({QStringLiteral("The picture could not be edited: ") +
                             QString::fromStdString(e.what()),
                         desktop::Buttons::OK, {}, desktop::Icon::Exclamation});
    reject();
  }
}

void CropPicturex::CropOrCut(bool crop) {
  // Box is in display pixels, and MapCropBox scales it onto the full picture; when it gives no
  // area, the picture stays unchanged and the program beeps.
  const auto area = MapCropBox(Box, ImgX2.size(), {ImgX.Width(), ImgX.Height()});
  if (!area) {
    prompts_.Beep();
    return;
  }
  Guarded([&] {
    if (crop) {
      ImgX.Crop(area->x(), area->y(), area->width(), area->height());
    } else {
      // Cut keeps the picture's size and paints the area white.
      ImgX.SetPenColor(imaging::kWhite);
      ImgX.FillRectangle(area->topLeft(), area->topLeft() + QPoint(area->width(), area->height()));
    }
    // After an edit the box no longer matches the redrawn copy, so it is dropped and the buttons
    // are disabled.
    BoxDrawn = false;
    DrawPic();
    SetBoxButtons(false);
  });
}

void CropPicturex::CropBut_Click(int index) {
  switch (index) {
    case 0: CropOrCut(true); break;
    case 3: CropOrCut(false); break;
    case 1: Guarded([this] { h_.PhotoCropMode ? SavePhoto() : SaveSlice(); }); break;
    default: reject(); break;
  }
}

bool CropPicturex::RefusedAsTooLarge(QSize result, const QString& command) {
  if (imaging::FitsPictureLimits(result)) return false;
  prompts_.MessageBox({command + QStringLiteral(" cannot be used on this picture. ") +
                           imaging::PictureLimitsText(result) +
                           QStringLiteral(" Crop the picture first."),
                       desktop::Buttons::OK, {}, desktop::Icon::Exclamation});
  return true;
}

void CropPicturex::SaveSlice() {
  const SliceOkSizes sizes = SliceOkSizesFor({ImgX.Width(), ImgX.Height()}, h_.ThumbSide);
  // A picture widened past what the program reads back would make the document unloadable.
  if (RefusedAsTooLarge(sizes.written, QStringLiteral("OK"))) return;
  if (sizes.written.width() != ImgX.Width()) ImgX.Resample(sizes.written.width(), 0);
  // The picture is encoded and written on a worker while this thread makes the thumbnail;
  // the thumbnail is written only after the picture was.
  const imaging::KitImage picture = ImgX;
  BackgroundResult<void> written([&picture, file = h_.EditPictureFile] {
    picture.SaveFile(file, imaging::SaveFormat::Png);
  });
  ImgX.Resample(sizes.thumbPicture.width(), sizes.thumbPicture.height());
  // The shrunk picture is placed at thumbX, thumbY on a ThumbSide square, and the rest is black.
  ImgX.ResizeCanvas(h_.ThumbSide, h_.ThumbSide, imaging::kBlack, sizes.thumbX, sizes.thumbY);
  written.Take();
  // PictureWritten is set before the thumbnail is saved, so the hand-over records the written
  // picture even if the thumbnail write throws.
  h_.PictureWritten = true;
  const QString thumb = ThumbPathFor(h_.EditPictureFile);
  ImgX.SaveFile(thumb, imaging::SaveFormat::Jpeg);
  // After OK, the hand-over names the thumbnail rather than the picture.
  h_.EditPictureFile = thumb;
  accept();
}

void CropPicturex::SavePhoto() {
  const QSize size = PhotoSaveSize({ImgX.Width(), ImgX.Height()});
  // The size is checked before anything changes, so a refused save leaves the dialog open with the
  // picture as it was.
  if (RefusedAsTooLarge(size, QStringLiteral("Save"))) return;
  if (size.width() != ImgX.Width()) ImgX.Resample(size.width(), 0);
  ImgX.SaveFile(h_.OrnamentPhotoFile, imaging::SaveFormat::Png);
  accept();
}

void CropPicturex::mnuBrighten_Click() {
  Guarded([this] {
    // Lighten and Darken use opposite steps of 10 in both brightness and contrast.
    ImgX.BrightnessContrast(10, -10);
    DrawPic();
  });
}

void CropPicturex::mnuDarken_Click() {
  Guarded([this] {
    ImgX.BrightnessContrast(-10, 10);
    DrawPic();
  });
}

void CropPicturex::mnuAddBorder_Click() {
  const BorderCanvas c = AddBorderCanvas({ImgX.Width(), ImgX.Height()});
  // The bordered size is checked before the canvas grows; a refusal leaves the picture unchanged.
  if (RefusedAsTooLarge(c.size, QStringLiteral("Add Border"))) return;
  Guarded([this, c] {
    ImgX.ResizeCanvas(c.size.width(), c.size.height(), imaging::kBlack, c.x, c.y);
    DrawPic();
  });
}

bool RunCropEditDialog(CropEditHandOver& handOver, desktop::Prompts& prompts, QWidget* parent) {
  CropPicturex dialog(handOver, prompts, parent);
  if (!dialog.LoadError().isEmpty()) {
    prompts.MessageBox({QStringLiteral("The picture could not be opened for editing: ") +
                            dialog.LoadError(),
                        desktop::Buttons::OK, {}, desktop::Icon::Exclamation});
    return false;
  }
  // True only for an accepted dialog, which OK or Save reach after writing their files.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace trinkora
