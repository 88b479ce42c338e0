// The crop and edit dialog on real files: Crop then OK rewrites the slice picture and its
// thumbnail, Cancel after Crop writes nothing, a refused box keeps the picture, Lighten and
// Darken move the mean, photo Save limits the width, an unreadable picture is reported.

#include "editing/crop_edit_dialog.h"

#include "editor_fakes.h"
#include "platform/desktop/fonts.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace trinkora {
namespace {

using testing::ReadAll;
using testing::TestPath;

QString WritePicture(const QString& path, QSize size, QColor color = QColor(128, 128, 128)) {
  QDir().mkpath(QFileInfo(path).path());
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  image.setPixelColor(0, 0, Qt::blue);  // a marker in the top left corner
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

double Mean(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
  return sum / (image.width() * image.height());
}

struct SliceDialog {
  CropEditHandOver h;
  testing::ScriptedPrompts prompts;
  std::unique_ptr<CropPicturex> d;
  explicit SliceDialog(const QString& picture) {
    h.EditPictureFile = picture;
    d = std::make_unique<CropPicturex>(h, prompts);
    d->Pic->resize(330, 330);
    d->DrawPic();
  }
  void Band(QPointF a, QPointF b) {
    d->Pic_MouseDown(a);
    d->Pic_MouseMove(b);
    d->Pic_MouseUp(b);
  }
};

TEST(CropEditDialog, CropAndOkRewritesPictureAndThumbnail) {
  const QString picture = WritePicture(TestPath("i/Picture12.png"), {1000, 500});
  SliceDialog s(picture);
  EXPECT_EQ(s.d->ImgX2.size(), QSize(330, 165));
  EXPECT_FALSE(s.d->CropBut[0]->isEnabled());
  s.Band({198, 132}, {33, 33});
  EXPECT_EQ(s.d->windowTitle(), QStringLiteral("Rectangle Size: 165 x 99   Ratio:  1.666667"));
  ASSERT_TRUE(s.d->BoxDrawn);
  EXPECT_TRUE(s.d->CropBut[3]->isEnabled());
  s.d->CropBut_Click(0);
  EXPECT_EQ(s.d->ImgX.Width(), 500);
  EXPECT_EQ(s.d->ImgX.Height(), 300);
  EXPECT_FALSE(s.d->CropBut[0]->isEnabled());
  s.d->CropBut_Click(1);
  EXPECT_EQ(s.d->result(), QDialog::Accepted);
  EXPECT_EQ(s.h.EditPictureFile, TestPath("i/ThumbPic12.jpg"));
  EXPECT_EQ(QImage(picture).size(), QSize(600, 360));
  EXPECT_EQ(QImage(s.h.EditPictureFile).size(), QSize(64, 64));
}

// Every caption and button of the dialog takes the program's one sans face.
TEST(CropEditDialog, TextsUseTheProgramsSansFace) {
  SliceDialog s(WritePicture(TestPath("i/Picture5.png"), {200, 100}));
  int texts = 0;
  for (const QWidget* w : s.d->findChildren<QWidget*>()) {
    if (!qobject_cast<const QLabel*>(w) && !qobject_cast<const QPushButton*>(w)) continue;
    ++texts;
    EXPECT_EQ(w->font().family(), QLatin1String(desktop::kSansFamily)) << w->objectName().toStdString();
  }
  EXPECT_GT(texts, 0);
}

TEST(CropEditDialog, CancelAfterCropWritesNothing) {
  const QString picture = WritePicture(TestPath("i/Picture3.png"), {400, 300});
  const QByteArray before = ReadAll(picture);
  SliceDialog s(picture);
  s.Band({10, 10}, {100, 100});
  s.d->CropBut_Click(0);
  s.d->CropBut_Click(2);
  EXPECT_EQ(s.d->result(), QDialog::Rejected);
  EXPECT_EQ(ReadAll(picture), before);
  EXPECT_EQ(s.h.EditPictureFile, picture);
  EXPECT_FALSE(QFile::exists(TestPath("i/ThumbPic3.jpg")));
}

TEST(CropEditDialog, BoxOffThePictureIsRefusedWithABeep) {
  SliceDialog s(WritePicture(TestPath("i/Picture1.png"), {1000, 500}));
  s.Band({10, 200}, {300, 320});  // below the 330 x 165 display copy
  ASSERT_TRUE(s.d->BoxDrawn);
  s.d->CropBut_Click(0);
  EXPECT_EQ(s.prompts.beeps, 1);
  EXPECT_EQ(s.d->ImgX.Width(), 1000);
  EXPECT_EQ(s.d->ImgX.Height(), 500);
  s.Band({300, 100}, {400, 200});  // partly off: kept to the picture
  s.d->CropBut_Click(0);
  EXPECT_EQ(s.d->ImgX.Width(), 91);
  EXPECT_EQ(s.d->ImgX.Height(), 197);
}

TEST(CropEditDialog, ClickWithoutMovingLeavesNoBox) {
  SliceDialog s(WritePicture(TestPath("i/Picture1.png"), {100, 100}));
  const QString title = s.d->windowTitle();
  s.Band({50, 50}, {50, 50});
  EXPECT_FALSE(s.d->BoxDrawn);
  EXPECT_FALSE(s.d->CropBut[0]->isEnabled());
  EXPECT_EQ(s.d->windowTitle(), title);
}

TEST(CropEditDialog, LightenAndDarkenMoveTheMean) {
  SliceDialog s(WritePicture(TestPath("i/Picture1.png"), {64, 64}));
  const double start = Mean(s.d->ImgX.Picture());
  s.d->mnuBrighten_Click();
  const double once = Mean(s.d->ImgX.Picture());
  s.d->mnuBrighten_Click();
  const double twice = Mean(s.d->ImgX.Picture());
  EXPECT_GT(once, start);
  EXPECT_GT(twice, once);
  s.d->mnuDarken_Click();
  s.d->mnuDarken_Click();
  s.d->mnuDarken_Click();
  EXPECT_LT(Mean(s.d->ImgX.Picture()), start);
}

TEST(CropEditDialog, AddBorderThenCropUsesTheOldBox) {
  SliceDialog s(WritePicture(TestPath("i/Picture1.png"), {401, 301}));
  s.Band({0, 0}, {165, 165});
  s.d->mnuAddBorder_Click();
  EXPECT_EQ(s.d->ImgX.Width(), 501);
  EXPECT_EQ(s.d->ImgX.Height(), 376);
  EXPECT_EQ(s.d->ImgX.Pixel(49, 37), imaging::kBlack);
  EXPECT_TRUE(s.d->BoxDrawn);
  s.d->CropBut_Click(0);  // against the bordered picture's display copy
  EXPECT_EQ(s.d->ImgX.Width(), 250);  // 165 / 330 of 501, halves to even
}

// OK widens a narrow picture to 600 and Add Border grows it by a quarter: a result the
// program could not open again is refused with a message, nothing is written, and the dialog
// stays open with the picture as it was.
TEST(CropEditDialog, AResultThatCouldNotBeOpenedAgainIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    QSize size;
    bool border;  // Add Border, else OK
  } cases[] = {{"OK widens 100 x 6000 to 600 x 36000", {100, 6000}, false},
               {"Add Border makes 27000 x 8 a 33750 wide picture", {27000, 8}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString picture = WritePicture(TestPath("i/Picture7.png"), c.size);
    QFile::remove(TestPath("i/ThumbPic7.jpg"));
    const QByteArray before = ReadAll(picture);
    SliceDialog s(picture);
    if (c.border) s.d->mnuAddBorder_Click();
    else s.d->CropBut_Click(1);
    ASSERT_EQ(s.prompts.shown.size(), 1u);
    EXPECT_TRUE(s.prompts.shown[0].text.contains(QStringLiteral("cannot be used on this picture")))
        << s.prompts.shown[0].text.toStdString();
    EXPECT_TRUE(s.prompts.shown[0].text.contains(QStringLiteral("32767"))) << s.prompts.shown[0].text.toStdString();
    EXPECT_EQ(QSize(s.d->ImgX.Width(), s.d->ImgX.Height()), c.size);
    EXPECT_EQ(s.d->result(), 0) << "the dialog stays open";
    EXPECT_EQ(ReadAll(picture), before);
    EXPECT_FALSE(QFile::exists(TestPath("i/ThumbPic7.jpg")));
    EXPECT_EQ(s.h.EditPictureFile, picture);
  }
  // Cropped first, the same picture is written and can be read back.
  const QString picture = WritePicture(TestPath("i/Picture8.png"), {100, 6000});
  SliceDialog s(picture);
  s.Band({0, 0}, {s.d->ImgX2.width() - 1.0, s.d->ImgX2.height() / 3.0});
  s.d->CropBut_Click(0);
  s.d->CropBut_Click(1);
  EXPECT_EQ(s.d->result(), QDialog::Accepted);
  imaging::KitImage back;
  back.LoadFile(picture);
  EXPECT_EQ(back.Width(), 600);
  EXPECT_TRUE(imaging::FitsPictureLimits({back.Width(), back.Height()}));
}

TEST(CropEditDialog, PhotoSaveLimitsTheWidth) {
  CropEditHandOver h;
  h.PhotoCropMode = true;
  h.OrnamentName = QStringLiteral("Star");
  h.OrnamentPhotoWorkFile = WritePicture(TestPath("work/Star.png"), {1200, 900});
  h.OrnamentPhotoFile = TestPath("orn/Star.png");
  QDir().mkpath(TestPath("orn"));
  testing::ScriptedPrompts prompts;
  CropPicturex d(h, prompts);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Photo of Star Model"));
  EXPECT_EQ(d.CropBut[1]->text(), QStringLiteral("Save"));
  d.CropBut_Click(1);
  EXPECT_EQ(QImage(h.OrnamentPhotoFile).size(), QSize(800, 600));
  EXPECT_TRUE(QFile::exists(h.OrnamentPhotoWorkFile));
}

TEST(CropEditDialog, UnreadablePictureIsReportedAndNothingWritten) {
  const QString bad = testing::WriteFile(TestPath("i/Picture5.png"), "not a picture");
  CropEditHandOver h;
  h.EditPictureFile = bad;
  testing::ScriptedPrompts prompts;
  EXPECT_FALSE(RunCropEditDialog(h, prompts, nullptr));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_TRUE(prompts.shown[0].text.startsWith(QStringLiteral("The picture could not be opened")));
  EXPECT_EQ(ReadAll(bad), QByteArray("not a picture"));
  EXPECT_EQ(h.EditPictureFile, bad);
}

// Edit Picture from the editor: Crop to the top left quarter and OK rewrite the slice picture
// and its thumbnail, and the face gets the cropped picture; the placement is reset.
TEST(EditPicture, CropAndOkReachPictureThumbnailAndFace) {
  testing::EditorRig rig(1000, 800);
  rig.Place(50, -40, 30, 0.8f);
  rig.editor.RunCropDialog = [&](CropEditHandOver& h) {
    CropPicturex d(h, rig.prompts);
    d.Pic->resize(330, 330);
    d.DrawPic();  // 330 x 264
    d.Pic_MouseDown({0, 0});
    d.Pic_MouseMove({165, 132});
    d.Pic_MouseUp({165, 132});
    d.CropBut_Click(0);
    d.CropBut_Click(1);
    return d.result() == QDialog::Accepted;
  };
  const int texturesBefore = rig.preview.textures;
  rig.editor.mnuEditPic_Click();
  const QImage picture(rig.table.CurrentPictureFile);
  EXPECT_EQ(picture.size(), QSize(600, 480));
  EXPECT_EQ(QColor(picture.pixel(300, 240)).red(), 255);  // all red: the top left quarter
  EXPECT_EQ(QColor(picture.pixel(300, 240)).green(), 0);
  EXPECT_EQ(rig.editor.EditedThumbFile(), TestPath("inst/ThumbPic1.jpg"));
  EXPECT_EQ(QImage(rig.editor.EditedThumbFile()).size(), QSize(64, 64));
  EXPECT_GT(rig.preview.textures, texturesBefore);
  EXPECT_EQ(rig.preview.texture.size(), QSize(600, 480));
  EXPECT_EQ(rig.Slice().X, 0);
  EXPECT_EQ(rig.Slice().Rot, 0);
  EXPECT_EQ(rig.Slice().Zoom, 1);
  EXPECT_GT(rig.document.marks, 0);
}

// Cancel (or a picture that could not be opened) leaves the slice as it was: its picture, its
// placement, its faces and the changed mark.
TEST(EditPicture, CancelKeepsThePictureThePlacementAndTheChangedMark) {
  testing::EditorRig rig(400, 300);
  rig.Place(10, -12, 45, 0.9f);
  const QByteArray before = ReadAll(rig.table.CurrentPictureFile);
  const QImage turned = rig.editor.ImgX_Rotate;
  const int textures = rig.preview.textures;
  const int marks = rig.document.marks;
  rig.editor.RunCropDialog = [](CropEditHandOver& h) {
    EXPECT_FALSE(h.PictureWritten);
    return false;
  };
  rig.editor.mnuEditPic_Click();
  EXPECT_EQ(ReadAll(rig.table.CurrentPictureFile), before);
  EXPECT_TRUE(rig.editor.EditedThumbFile().isEmpty());
  EXPECT_EQ(rig.Slice().X, 10);
  EXPECT_EQ(rig.Slice().Y, -12);
  EXPECT_EQ(rig.Slice().Rot, 45);
  EXPECT_EQ(rig.Slice().Zoom, 0.9f);
  EXPECT_EQ(rig.editor.ImgX_Rotate, turned);
  EXPECT_EQ(rig.preview.textures, textures);
  EXPECT_EQ(rig.document.marks, marks);
}

// An OK that replaced the picture but could not write the thumbnail answers Rejected: the new
// picture is still what the slice shows, with the placement reset, and the ornament changed.
TEST(EditPicture, AnOkWhoseThumbnailFailedStillLoadsTheNewPicture) {
  testing::EditorRig rig(1000, 800);
  rig.Place(50, -40, 30, 0.8f);
  QDir().mkpath(TestPath("inst/ThumbPic1.jpg"));  // a folder where the thumbnail goes
  rig.editor.RunCropDialog = [&](CropEditHandOver& h) {
    CropPicturex d(h, rig.prompts);
    d.Pic->resize(330, 330);
    d.DrawPic();
    d.Pic_MouseDown({0, 0});
    d.Pic_MouseMove({165, 132});
    d.Pic_MouseUp({165, 132});
    d.CropBut_Click(0);
    d.CropBut_Click(1);
    return d.result() == QDialog::Accepted;
  };
  rig.editor.mnuEditPic_Click();
  ASSERT_FALSE(rig.prompts.shown.empty());
  EXPECT_TRUE(rig.prompts.shown.back().text.startsWith("The picture could not be edited"));
  EXPECT_TRUE(rig.editor.EditedThumbFile().isEmpty());
  EXPECT_EQ(QImage(rig.table.CurrentPictureFile).size(), QSize(600, 480));
  EXPECT_EQ(rig.editor.ImgX_Base.size(), QSize(600, 480));
  EXPECT_EQ(rig.Slice().X, 0);
  EXPECT_EQ(rig.Slice().Rot, 0);
  EXPECT_EQ(rig.Slice().Zoom, 1);
  EXPECT_GT(rig.document.marks, 0);
}

}  // namespace
}  // namespace trinkora
