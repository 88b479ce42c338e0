// Edit Picture through the real window, editor, dialog and 3D preview, offscreen: a box drawn
// on the picture, Crop, then OK rewrite the slice picture, its thumbnail and its faces.

#include "editing/crop_edit_dialog.h"
#include "editing/slice_editor.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "test_home.h"
#include "window_program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <functional>

namespace trinkora {
namespace {

using testing::Program;

// Runs act on the crop dialog once it is up (it runs modally, so from the event loop).
void WhenTheDialogIsUp(std::function<void(CropPicturex&)> act, int triesLeft = 200) {
  QTimer::singleShot(5, [act = std::move(act), triesLeft]() mutable {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (auto* crop = dynamic_cast<CropPicturex*>(dialog)) {
        act(*crop);
        return;
      }
    }
    if (triesLeft > 0) WhenTheDialogIsUp(std::move(act), triesLeft - 1);
  });
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(EditPicture, CropAndOkChangeTheSlicePictureItsThumbnailAndItsFaces) {
  Program p;
  p.Start();
  SliceTable& table = Inside(p.window).Slices();
  const int slice = table.CurrentSlice;
  ASSERT_GE(slice, 1);
  const int thumb = Inside(p.window).Strip().CurrentThumb();
  OrnamentPreview& preview = Inside(p.window).Preview();
  int face = -1;
  for (int f = 0; f < 24 && face < 0; ++f)
    if (preview.Model().TextureInfo[static_cast<std::size_t>(f)] == slice) face = f;
  ASSERT_GE(face, 0) << "the stock slice shows on some face";
  const auto faceBefore = preview.Model().FaceTexture[static_cast<std::size_t>(face)];
  ASSERT_TRUE(faceBefore);
  const QString pictureFile = table.CurrentPictureFile;
  const QByteArray pictureBefore = Bytes(pictureFile);
  const QImage thumbBefore = Inside(p.window).Strip().Thumb(thumb)->pixmap().toImage();
  const float widthBefore = table.Slices[static_cast<std::size_t>(slice)].Width;

  bool ran = false;
  WhenTheDialogIsUp([&](CropPicturex& dialog) {
    ran = true;
    dialog.DrawPic();
    // The top left part of the picture: a box from near the corner to about a third in.
    dialog.Pic_MouseDown({4, 4});
    dialog.Pic_MouseMove({dialog.ImgX2.width() / 3.0, dialog.ImgX2.height() / 3.0});
    dialog.Pic_MouseUp({dialog.ImgX2.width() / 3.0, dialog.ImgX2.height() / 3.0});
    dialog.CropBut_Click(0);
    dialog.CropBut_Click(1);  // OK
  });
  p.window->RunCommand(WindowCommand::SelectHelp, 0);  // the Edit Picture icon
  ASSERT_TRUE(ran);
  EXPECT_TRUE(p.prompts.MessageTexts().isEmpty()) << p.prompts.MessageTexts().join('|').toStdString();

  // The picture: a third of the old one, written 600 wide (narrower pictures are widened).
  const QByteArray pictureAfter = Bytes(pictureFile);
  ASSERT_FALSE(pictureAfter.isEmpty());
  EXPECT_NE(pictureAfter, pictureBefore);
  QImage written;
  ASSERT_TRUE(written.loadFromData(pictureAfter, "PNG"));
  EXPECT_EQ(written.width(), 600);
  EXPECT_NEAR(double(written.width()) / written.height(), 800.0 / 600.0, 0.05);
  EXPECT_EQ(table.Slices[static_cast<std::size_t>(slice)].Width, 600.0f);
  EXPECT_NE(widthBefore, 600.0f);
  ASSERT_NE(Inside(p.window).Editor(), nullptr);
  EXPECT_EQ(Inside(p.window).Editor()->ImgX_Base, written.convertToFormat(QImage::Format_RGB32));

  // The thumbnail is the new picture's.
  const QImage thumbAfter = Inside(p.window).Strip().Thumb(thumb)->pixmap().toImage();
  EXPECT_EQ(thumbAfter.size(), QSize(64, 64));
  EXPECT_NE(thumbAfter, thumbBefore);

  // The faces showing the slice took a new texture made from the new picture.
  const auto faceAfter = preview.Model().FaceTexture[static_cast<std::size_t>(face)];
  ASSERT_TRUE(faceAfter);
  EXPECT_NE(faceAfter, faceBefore);
  EXPECT_NE(faceAfter->Pixels(), faceBefore->Pixels());
  p.window->close();
}

TEST(EditPicture, TheDialogEditsTheCurrentPictureAndCancelKeepsTheThumbnail) {
  Program p;
  p.Start();
  const int thumb = Inside(p.window).Strip().CurrentThumb();
  ASSERT_GE(thumb, 1);
  const QString pictureFile = Inside(p.window).Slices().CurrentPictureFile;
  const QByteArray pictureBefore = Bytes(pictureFile);
  const QImage picture = QImage::fromData(pictureBefore);
  ASSERT_FALSE(picture.isNull());
  const QImage thumbBefore = Inside(p.window).Strip().Thumb(thumb)->pixmap().toImage();

  QSize edited;
  WhenTheDialogIsUp([&](CropPicturex& dialog) {
    edited = QSize(dialog.ImgX.Width(), dialog.ImgX.Height());
    dialog.CropBut_Click(2);  // Cancel
  });
  p.window->RunCommand(WindowCommand::SelectHelp, 0);
  EXPECT_EQ(edited, picture.size());  // the dialog was handed the current slice's picture
  EXPECT_EQ(Bytes(pictureFile), pictureBefore);
  EXPECT_EQ(Inside(p.window).Strip().Thumb(thumb)->pixmap().toImage(), thumbBefore);

  // While busy it only beeps: no dialog shows.
  const int beeps = p.prompts.beeps;
  bool shown = false;
  QTimer closer;  // a dialog shown by mistake is cancelled, so the test ends
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* dialog = dynamic_cast<CropPicturex*>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->CropBut_Click(2);
    }
  });
  closer.start(5);
  {
    BusyScope busy(Inside(p.window).Busy());
    p.window->RunCommand(WindowCommand::SelectHelp, 0);
  }
  closer.stop();
  EXPECT_EQ(p.prompts.beeps, beeps + 1);
  EXPECT_FALSE(shown);
  p.window->close();
}

// The picture turned 45 degrees with the direction dial, then Edit Picture and Cancel: the
// slice keeps its turn, its place and size, its faces and the changed mark.
TEST(EditPicture, CancelKeepsTheTurnThePlacementAndTheChangedMark) {
  Program p;
  p.Start();
  SliceTable& table = Inside(p.window).Slices();
  const int slice = table.CurrentSlice;
  ASSERT_GE(slice, 1);
  SliceRecord& record = table.Slices[static_cast<std::size_t>(slice)];
  auto& document = *Inside(p.window).Document();
  const auto cancel = [] {
    WhenTheDialogIsUp([](CropPicturex& dialog) { dialog.CropBut_Click(2); });
  };

  // An unchanged ornament stays unchanged.
  ASSERT_FALSE(document.OrnamentChanged());
  cancel();
  p.window->RunCommand(WindowCommand::SelectHelp, 0);
  EXPECT_FALSE(document.OrnamentChanged());

  p.window->RunCommand(WindowCommand::NewDirLab, 1);  // 45 degrees
  ASSERT_FLOAT_EQ(record.Rot, 45);
  ASSERT_TRUE(document.OrnamentChanged());
  const SliceRecord placed = record;
  SliceEditor* editor = Inside(p.window).Editor();
  ASSERT_NE(editor, nullptr);
  const QImage turned = editor->ImgX_Rotate;
  const int turns = editor->TurnCount;
  cancel();
  p.window->RunCommand(WindowCommand::SelectHelp, 0);
  EXPECT_FLOAT_EQ(record.Rot, 45);
  EXPECT_EQ(record.X, placed.X);
  EXPECT_EQ(record.Y, placed.Y);
  EXPECT_EQ(record.Zoom, placed.Zoom);
  EXPECT_EQ(editor->TurnCount, turns);
  EXPECT_EQ(editor->ImgX_Rotate, turned);
  EXPECT_TRUE(document.OrnamentChanged());
  p.window->close();
}

}  // namespace
}  // namespace trinkora
