// Documents that can always be opened again, through the real window offscreen: Edit Picture
// refuses a result the program could not read back, a direction past the picture limits
// leaves the slice's record and picture as they were, a turn drag's texture files reach the
// document even when another slice is selected during the drag or the document is saved
// before the drag ends, and a save that its own load would refuse says so and keeps the old
// file.

#include "editing/crop_edit_dialog.h"
#include "editing/slice_editor.h"
#include "editing/crop_square.h"
#include "document/ornament_file.h"
#include "document/document_files.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/imaging/kit_image.h"
#include "test_home.h"
#include "window_program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

namespace trinkora {
namespace {

using testing::Program;
using testing::ReadAll;
using testing::TestPath;

QString WritePicture(const QString& name, QSize size, QColor color) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(color);
  const QString path = TestPath(name);
  EXPECT_TRUE(picture.save(path, "PNG"));
  return path;
}

QSize FileSize(const QString& path) {
  imaging::KitImage image;
  image.LoadFile(path);
  return {image.Width(), image.Height()};
}

// Runs act on the crop dialog once it is up (it runs modally, so from the event loop).
void WhenTheDialogIsUp(std::function<void(CropPicturex&)> act, int triesLeft = 200) {
  QTimer::singleShot(5, [act = std::move(act), triesLeft]() mutable {
    if (auto* crop = dynamic_cast<CropPicturex*>(QApplication::activeModalWidget())) {
      act(*crop);
      return;
    }
    if (triesLeft > 0) WhenTheDialogIsUp(std::move(act), triesLeft - 1);
  });
}

void SendMouse(QWidget* view, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

void SendKey(QWidget* window, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(window, &event);
}

// A 100 x 6000 picture loaded as a new ornament: OK in the edit dialog would widen it to
// 600 x 36000, which no load could decode. OK says so and writes nothing; the document saves
// and opens again.
TEST(ReadBack, EditPictureRefusesAPictureThatCouldNotBeOpenedAgain) {
  Program p;
  p.Start();
  DocumentFiles* document = Inside(p.window).Document();
  ASSERT_TRUE(document->LoadPictureAsNewOrnament(WritePicture("tall.png", {100, 6000}, Qt::red)));
  const QString pictureFile = Inside(p.window).Slices().CurrentPictureFile;
  const QByteArray before = ReadAll(pictureFile);
  ASSERT_FALSE(before.isEmpty());

  bool stayedOpen = false;
  WhenTheDialogIsUp([&](CropPicturex& dialog) {
    dialog.CropBut_Click(1);  // OK
    stayedOpen = dialog.isVisible() && dialog.result() == 0;
    dialog.CropBut_Click(2);  // Cancel
  });
  p.window->RunCommand(WindowCommand::SelectHelp, 0);  // the Edit Picture icon
  EXPECT_TRUE(stayedOpen);
  const QStringList messages = p.prompts.MessageTexts();
  ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
  EXPECT_TRUE(messages[0].startsWith("OK cannot be used on this picture. The picture would be "
                                     "600 × 36000 pixels"))
      << messages[0].toStdString();
  EXPECT_EQ(ReadAll(pictureFile), before);
  EXPECT_EQ(FileSize(pictureFile), QSize(100, 6000));

  const QString path = Inside(p.window).Folders().OrnamentsFolder + "/Tall.orn";
  ASSERT_TRUE(document->SaveOrnament(path));
  ASSERT_TRUE(document->LoadOrnament(path)) << p.prompts.MessageTexts().join('|').toStdString();
  EXPECT_EQ(Inside(p.window).Slices().Slices[1].Width, 100.0f);
  EXPECT_EQ(Inside(p.window).Slices().Slices[1].Height, 6000.0f);
}

// A 200 x 23000 picture turned to 45 degrees would be 16405 pixels square, past the picture
// limits: the direction is refused with a beep before Rot changes, and the slice is selected
// again as usual. 10 degrees is within them and is taken.
TEST(ReadBack, ADirectionPastThePictureLimitsLeavesRecordAndPictureAsTheyWere) {
  Program p;
  p.Start();
  DocumentFiles* document = Inside(p.window).Document();
  ASSERT_TRUE(document->LoadPictureAsNewOrnament(WritePicture("pole.png", {200, 23000}, Qt::blue)));
  SliceEditor* editor = Inside(p.window).Editor();
  ASSERT_NE(editor, nullptr);
  const SliceTable& table = Inside(p.window).Slices();
  const int beeps = p.prompts.beeps;
  editor->NewDirLab_Click(1);  // 45 degrees
  EXPECT_EQ(p.prompts.beeps, beeps + 1);
  EXPECT_EQ(table.Slices[1].Rot, 0.0f);
  EXPECT_EQ(editor->ImgX_Rotate.size(), QSize(200, 23000));
  EXPECT_EQ(FileSize(table.CurrentTextureFile), QSize(200, 23000));
  EXPECT_TRUE(p.prompts.MessageTexts().isEmpty());

  // Saved and opened again, the slice comes back with its picture.
  EXPECT_TRUE(document->SaveOrnament(Inside(p.window).Folders().OrnamentsFolder + "/Pole.orn"));
  ASSERT_TRUE(document->LoadOrnament(Inside(p.window).Folders().OrnamentsFolder + "/Pole.orn"))
      << p.prompts.MessageTexts().join('|').toStdString();
  EXPECT_EQ(Inside(p.window).Slices().Slices[1].Rot, 0.0f);
  EXPECT_EQ(Inside(p.window).Editor()->ImgX_Rotate.size(), QSize(200, 23000));
}

// Paste over keeps the slice's placement: a slice turned to 45 degrees given a 200 x 23000
// picture cannot keep that turn. The slice takes the picture unturned, and its record says so.
TEST(ReadBack, APictureThatCannotTakeTheSlicesTurnIsPastedUnturnedAndTheRecordSaysSo) {
  Program p;
  p.Start();
  DocumentFiles* document = Inside(p.window).Document();
  ASSERT_TRUE(document->LoadPictureAsNewOrnament(WritePicture("small.png", {300, 200}, Qt::red)));
  SliceEditor* editor = Inside(p.window).Editor();
  editor->NewDirLab_Click(1);  // 45 degrees: fine for this picture
  SliceTable& table = Inside(p.window).Slices();
  ASSERT_EQ(table.Slices[1].Rot, 45.0f);
  QImage pole(200, 23000, QImage::Format_RGB32);
  pole.fill(Qt::blue);
  p.clipboard.image = pole;
  Inside(p.window).Commands().PicButB_Click(WindowCommand::PasteOver);  // paste over
  EXPECT_EQ(table.Slices[1].Width, 200.0f);
  EXPECT_EQ(table.Slices[1].Rot, 0.0f);
  EXPECT_EQ(Inside(p.window).Editor()->ImgX_Rotate.size(), QSize(200, 23000));
  EXPECT_EQ(FileSize(table.CurrentTextureFile), QSize(200, 23000));
  const QString path = Inside(p.window).Folders().OrnamentsFolder + "/Pasted.orn";
  ASSERT_TRUE(document->SaveOrnament(path));
  ASSERT_TRUE(document->LoadOrnament(path)) << p.prompts.MessageTexts().join('|').toStdString();
  EXPECT_EQ(Inside(p.window).Slices().Slices[1].Rot, 0.0f);
}

// The current slice turned by 10 degrees with a drag on the triangle view, whose button stays
// held until EndDrag.
QPointF DragPoint(const Program& p) {
  const QWidget* view = p.c().rotPic;
  return {view->width() / 2.0, view->height() / 2.0};
}

void TurnByDrag(Program& p) {
  SliceEditor* editor = Inside(p.window).Editor();
  ASSERT_NE(editor, nullptr);
  editor->AdjustIcon_Click(1);  // drags turn the picture
  const QPointF at = DragPoint(p);
  SendMouse(p.c().rotPic, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  for (int i = 0; i < 20; ++i)
    SendMouse(p.c().rotPic, QEvent::MouseMove, at + QPointF(0, 10), Qt::NoButton, Qt::LeftButton);
}

void EndDrag(Program& p) {
  SendMouse(p.c().rotPic, QEvent::MouseButtonRelease, DragPoint(p) + QPointF(0, 10),
            Qt::LeftButton, Qt::NoButton);
}

// A turn drag on the triangle view writes the texture files when it ends; Left arrow during
// the drag selects the previous slice first. The turned slice's texture file must hold its
// turn all the same, in the saved document and after a reload.
TEST(ReadBack, ATurnDragsTextureFilesReachTheDocumentWhenTheSliceChangesDuringIt) {
  Program p;
  p.Start();
  DocumentFiles* document = Inside(p.window).Document();
  ASSERT_TRUE(document->LoadPictureAsNewOrnament(WritePicture("one.png", {120, 90}, Qt::red)));
  // A second slice after it, by the add command.
  QLabel* add = p.window->findChild<QLabel*>("PicButB0");
  ASSERT_NE(add, nullptr);
  p.prompts.Text(WritePicture("two.png", {160, 90}, Qt::green));
  SendMouse(add, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(add, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
  SliceTable& table = Inside(p.window).Slices();
  ASSERT_EQ(Inside(p.window).Strip().ThumbCount(), 2);
  ASSERT_EQ(table.CurrentSlice, 2);
  const QString textureFile = table.CurrentTextureFile;

  TurnByDrag(p);
  ASSERT_EQ(table.Slices[2].Rot, 10.0f);
  SendKey(p.window.get(), Qt::Key_Left);  // the button still held
  ASSERT_EQ(table.CurrentSlice, 1);
  EndDrag(p);

  const QSize turned = imaging::TurnedPictureSize({160, 90}, 10);
  ASSERT_NE(turned, QSize(160, 90));
  EXPECT_EQ(FileSize(textureFile), turned);
  const QString path = Inside(p.window).Folders().OrnamentsFolder + "/Turned.orn";
  ASSERT_TRUE(document->SaveOrnament(path));
  ASSERT_TRUE(document->LoadOrnament(path)) << p.prompts.MessageTexts().join('|').toStdString();
  EXPECT_EQ(Inside(p.window).Slices().Slices[2].Rot, 10.0f);
  EXPECT_EQ(FileSize(Inside(p.window).Slices().InstanceFolder() + "/Texture2.jpg"), turned);
}

// A save while a turn drag still holds the button, before the release writes the texture
// files: the saved document holds the turned texture all the same.
TEST(ReadBack, ASaveDuringATurnDragKeepsTheTurnedTexture) {
  Program p;
  p.Start();
  DocumentFiles* document = Inside(p.window).Document();
  ASSERT_TRUE(document->LoadPictureAsNewOrnament(WritePicture("one.png", {160, 90}, Qt::red)));
  TurnByDrag(p);
  ASSERT_EQ(Inside(p.window).Slices().Slices[1].Rot, 10.0f);
  ASSERT_TRUE(Inside(p.window).Editor()->TextureFilesPending());
  const QSize turned = imaging::TurnedPictureSize({160, 90}, 10);
  ASSERT_NE(turned, QSize(160, 90));

  const QString path = Inside(p.window).Folders().OrnamentsFolder + "/Held.orn";
  ASSERT_TRUE(document->SaveOrnament(path));  // the button still held
  EndDrag(p);
  // The document as it lies in the file: a load would turn the picture afresh and rewrite it.
  const QString opened = TestPath("opened");
  ASSERT_TRUE(UnpackOrnament(path, opened));
  EXPECT_EQ(FileSize(opened + "/Texture1.jpg"), turned);
  ASSERT_TRUE(document->LoadOrnament(path)) << p.prompts.MessageTexts().join('|').toStdString();
  EXPECT_EQ(Inside(p.window).Slices().Slices[1].Rot, 10.0f);
}

// A document its own load would refuse is not written: the save says why before anything is
// packed, the earlier file of that name stays as it was and the ornament stays changed.
TEST(ReadBack, ASaveTheLoadWouldRefuseSaysSoAndKeepsTheOldFile) {
  Program p;
  p.Start();
  DocumentFiles* document = Inside(p.window).Document();
  const QString path = Inside(p.window).Folders().OrnamentsFolder + "/Kept.orn";
  ASSERT_TRUE(document->SaveOrnament(path));
  const QByteArray before = ReadAll(path);
  document->MarkChanged();
  // A texture file past what a load unpacks (sparse: it takes no room on the disk).
  QFile big(Inside(p.window).Slices().InstanceFolder() + "/Texture1.png");
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(qint64(kMaxDocumentMemberBytes) + 1));
  big.close();
  EXPECT_FALSE(document->SaveOrnament(path));
  const QStringList messages = p.prompts.MessageTexts();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("Saved as it is, the ornament could not be opened again: its "
                                   "file \"Texture1.png\" has 513 MB"))
      << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("Any earlier file of that name is unchanged"));
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(document->OrnamentChanged());
}

// A document from elsewhere whose pictures are far smaller than its records say (2 x 2 pixels
// under a record of 640 x 480): no placement fits, and the record the editor leaves is still
// one a save takes and its load opens.
TEST(ReadBack, ADocumentWhosePicturesAreTooSmallForAnyPlacementSavesAndOpensAgain) {
  Program p;
  p.Start();
  DocumentFiles* document = Inside(p.window).Document();
  ASSERT_TRUE(document->LoadOrnament(testing::FixturePath("document/v11_basic.orn")));
  const QString path = Inside(p.window).Folders().OrnamentsFolder + "/Small.orn";
  ASSERT_TRUE(document->SaveOrnament(path)) << p.prompts.MessageTexts().join('|').toStdString();
  EXPECT_TRUE(document->LoadOrnament(path)) << p.prompts.MessageTexts().join('|').toStdString();
  EXPECT_GT(Inside(p.window).Slices().Slices[2].Zoom, 0);
}

}  // namespace
}  // namespace trinkora
