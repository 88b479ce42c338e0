#include "document/slice_document.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/imaging/kit_image.h"
#include "fake_services.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace trinkora {
namespace {

using imaging::KitImage;
using testing::ScriptedPrompts;
using testing::TestPath;

// A one-colour picture; colour i of a few clearly different ones.
QString MakePicture(int i, int width = 80, int height = 60) {
  static const imaging::BgrColor colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                             0xFF00FF, 0xFFFF00, 0x808080, 0xFFFFFF};
  KitImage image;
  image.NewImage(width, height, colors[i % 8]);
  QDir().mkpath(TestPath(QStringLiteral("pictures")));
  const QString path = TestPath(QStringLiteral("pictures/p%1.png").arg(i));
  image.SaveFile(path, imaging::SaveFormat::Png);
  return path;
}

// Whether the centre of a thumbnail shows the colour (the thumbnail file is a JPEG).
bool CentreIs(const QLabel* thumb, Qt::GlobalColor color) {
  const QColor centre = thumb->pixmap().toImage().pixelColor(32, 32);
  const QColor want(color);
  return std::abs(centre.red() - want.red()) < 8 && std::abs(centre.green() - want.green()) < 8 &&
         std::abs(centre.blue() - want.blue()) < 8;
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at = {10, 10}) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

class SlicesTest : public ::testing::Test {
 protected:
  SlicesTest() {
    QDir().mkpath(folder);
    client.resize(800, 600);
    document.SetInstanceFolder(folder);
    strip.PicRaft()->resize(459, ThumbnailStrip::kRaftHeight);
    strip.PicBlock(1)->move(459 - 18, ThumbnailStrip::kRowTop);
    strip.SetStripMetrics(72, 5);
  }

  // Adds slices from pictures 0 to count - 1.
  void AddSlices(int count) {
    for (int i = 0; i < count; ++i) ASSERT_EQ(document.AddASlice(MakePicture(i), false, 0), i + 1);
  }

  QString folder = TestPath(QStringLiteral("Instance1"));
  QWidget client;
  ScriptedPrompts prompts;
  QStringList log;
  testing::FakeEditorServices editor{log};
  SliceTable table{QString(), prompts};
  SliceThumbs thumbs;
  ThumbnailStrip strip{&client, thumbs};
  QList<int> triIcons;
  struct Host final : SliceDocumentHost {
    explicit Host(QList<int>& icons) : triIcons(icons) {}
    void SetTriIcon(int type) override { triIcons << type; }
    void DumpData() override {}
    QList<int>& triIcons;
  } host{triIcons};
  SliceDocument document{table, thumbs, editor, prompts, &host};
};

TEST_F(SlicesTest, ThumbnailsAreAddedMarkedAndTheStripGrows) {
  AddSlices(7);
  ASSERT_EQ(strip.ThumbCount(), 7);
  EXPECT_EQ(strip.Thumb(1)->x(), 8);
  EXPECT_EQ(strip.Thumb(3)->x(), 152);
  EXPECT_EQ(strip.Thumb(7)->x(), 440);
  EXPECT_EQ(strip.Thumb(7)->size(), QSize(64, 64));
  EXPECT_EQ(strip.PicSlider()->width(), 512);
  EXPECT_EQ(strip.CurrentThumb(), 7);
  EXPECT_EQ(strip.PicSelect()->x(), 436);
  EXPECT_TRUE(strip.PicSelect()->isVisibleTo(&client));
  EXPECT_EQ(table.CurrentSlice, 0);  // adding selects nothing

  // The reversed range: the strip's start (18) is the bar's left end, the end (-152) its right
  // end, where Qt's own value is largest.
  StripScrollBar* bar = strip.SliderScroll();
  EXPECT_EQ(bar->StripMinimum(), 18);
  EXPECT_EQ(bar->StripMaximum(), -152);
  EXPECT_TRUE(bar->Reversed());
  EXPECT_LT(bar->minimum(), bar->maximum());
  EXPECT_FALSE(bar->invertedAppearance());
  EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);

  // Each thumbnail shows its own picture.
  EXPECT_TRUE(CentreIs(strip.Thumb(1), Qt::red));
  EXPECT_TRUE(CentreIs(strip.Thumb(3), Qt::blue));
}

TEST_F(SlicesTest, ScrollingFollowsTheBarAndBringsThumbnailsIntoView) {
  AddSlices(7);
  StripScrollBar* bar = strip.SliderScroll();
  // Adding the 6th scrolled as far as the strip then went (24 - 368 is past its end, -80);
  // the 7th then showed where it stood.
  EXPECT_EQ(bar->StripValue(), -80);
  EXPECT_EQ(strip.PicSlider()->x(), -80);
  EXPECT_TRUE(bar->isEnabled());

  bar->SetStripValue(-100);
  EXPECT_EQ(strip.PicSlider()->x(), -100);

  // Below ThumbsVisible: back to the start, even though thumbnail 2 was not hidden.
  strip.Slider_ThumbShowingInSliderForSlice(2);
  EXPECT_EQ(bar->StripValue(), 18);
  EXPECT_EQ(strip.PicSlider()->x(), 18);

  // Thumbnail 6 at 368 + 18 lies past PicBlock(1) - 64: scrolled towards standing at 24
  // (24 - 368), which the strip's end stops at -152.
  strip.Slider_ThumbShowingInSliderForSlice(6);
  EXPECT_EQ(bar->StripValue(), -152);
  EXPECT_EQ(strip.PicSlider()->x(), -152);
  // The thumbnail now shows: nothing moves.
  bar->SetStripValue(-140);
  strip.Slider_ThumbShowingInSliderForSlice(6);
  EXPECT_EQ(bar->StripValue(), -140);

  // While a sheet is built the bar does not move the strip.
  bool printing = true;
  strip.SetCalls({.PrintingSheet = [&] { return printing; }});
  bar->SetStripValue(0);
  EXPECT_EQ(strip.PicSlider()->x(), -140);
}

TEST_F(SlicesTest, AStripThatFitsDisablesTheBar) {
  AddSlices(3);
  EXPECT_FALSE(strip.SliderScroll()->isEnabled());
  EXPECT_EQ(strip.SliderScroll()->StripValue(), 18);
  EXPECT_FALSE(strip.SliderScroll()->Reversed());
}

TEST_F(SlicesTest, AnEmptyThumbnailFileIsMadeAgainFromThePicture) {
  AddSlices(2);
  const QString thumb = SliceThumbFile(folder, 2);
  ASSERT_TRUE(QFile::resize(thumb, 0));
  strip.LoadThumbnailFileToThumb(2, 1);
  EXPECT_GT(QFileInfo(thumb).size(), 0);
  EXPECT_TRUE(CentreIs(strip.Thumb(1), Qt::green));

  // Without its picture the thumbnail cannot be made: the error reaches the caller.
  QFile::remove(thumb);
  QFile::remove(SlicePictureFile(folder, 2));
  EXPECT_THROW(strip.LoadThumbnailFileToThumb(2, 2), imaging::ImagingError);
}

TEST_F(SlicesTest, InsertLastThumbAfterMovesPicturesAndSlicesAndClicks) {
  QList<int> clicks;
  strip.SetCalls({.Thumb_Click = [&](int i) { clicks << i; }});
  AddSlices(3);
  strip.InsertLastThumbAfter(2);  // already behind 2: nothing
  EXPECT_TRUE(clicks.isEmpty());

  AddSlices(0);
  ASSERT_EQ(document.AddASlice(MakePicture(3), false, 0), 4);
  strip.InsertLastThumbAfter(2);
  EXPECT_EQ((QList<int>{strip.Thumb2Slice(1), strip.Thumb2Slice(2), strip.Thumb2Slice(3),
                        strip.Thumb2Slice(4)}),
            (QList<int>{1, 2, 4, 3}));
  EXPECT_EQ(clicks, QList<int>{3});
  EXPECT_TRUE(CentreIs(strip.Thumb(3), Qt::yellow));  // slice 4's picture
  EXPECT_TRUE(CentreIs(strip.Thumb(4), Qt::blue));    // slice 3's picture
}

TEST_F(SlicesTest, PointerAndClicks) {
  QList<int> clicks, hovers;
  int raftMoves = 0;
  strip.SetCalls({.Thumb_Click = [&](int i) { clicks << i; },
                  .Thumb_MouseMove = [&](int i) { hovers << i; },
                  .PicRaft_MouseMove = [&] { ++raftMoves; }});
  AddSlices(3);
  SendMouse(strip.Thumb(2), QEvent::MouseMove);
  SendMouse(strip.Thumb(2), QEvent::MouseMove, {20, 20});
  SendMouse(strip.Thumb(3), QEvent::MouseMove);
  EXPECT_EQ(hovers, (QList<int>{2, 3}));  // once per thumbnail entered
  SendMouse(strip.PicRaft(), QEvent::MouseMove);
  SendMouse(strip.PicRaft(), QEvent::MouseMove);
  EXPECT_EQ(raftMoves, 1);
  EXPECT_EQ(strip.HoverThumb, -1);

  SendMouse(strip.Thumb(2), QEvent::MouseButtonPress);
  SendMouse(strip.Thumb(2), QEvent::MouseButtonRelease);
  EXPECT_EQ(clicks, QList<int>{2});
  // Released outside the thumbnail: no click.
  SendMouse(strip.Thumb(1), QEvent::MouseButtonPress);
  SendMouse(strip.Thumb(1), QEvent::MouseButtonRelease, {100, 10});
  EXPECT_EQ(clicks, QList<int>{2});
}

TEST_F(SlicesTest, StockSliceAtStartUp) {
  EXPECT_EQ(document.AddStockSlice(), 1);
  EXPECT_EQ(document.CurrentSlice(), 1);
  EXPECT_EQ(document.ThumbCount(), 1);
  EXPECT_EQ(document.CurrentTextureFile(), SliceTextureFile(folder, 1));
  EXPECT_EQ(table.CurrentPictureFile, SlicePictureFile(folder, 1));
  EXPECT_EQ(table.CurrentTexturePNG, SliceTexturePng(folder, 1));
  document.ShowCurrentSlice({});
  // Loaded, turned by the slice's angle, then recomputed and redrawn.
  EXPECT_EQ(log, (QStringList{"BeginPictureLoad", "RotateSliceTexture 0", "EndPictureLoad",
                              "RecalcSlice"}));
}

TEST_F(SlicesTest, SelectionByThumbnailAndBySliceNumber) {
  AddSlices(4);
  strip.InsertLastThumbAfter(1);  // thumbnails show slices 1, 4, 2, 3; thumbnail 2 is clicked
  table.Slices[4].Type = 5;
  EXPECT_TRUE(document.Thumb_Click(2));
  EXPECT_EQ(table.CurrentSlice, 4);
  EXPECT_EQ(strip.CurrentThumb(), 2);
  EXPECT_EQ(strip.PicSelect()->x(), 72 + 8 - 4);
  EXPECT_EQ(table.CurrentPictureFile, SlicePictureFile(folder, 4));
  EXPECT_EQ(table.CurrentTextureFile, SliceTextureFile(folder, 4));
  EXPECT_EQ(table.CurrentTexturePNG, SliceTexturePng(folder, 4));
  EXPECT_EQ(triIcons, QList<int>{5});

  document.ThumbIndexIsSlice = true;
  EXPECT_TRUE(document.Thumb_Click(3));  // slice 3, shown by thumbnail 4
  EXPECT_EQ(table.CurrentSlice, 3);
  EXPECT_EQ(strip.CurrentThumb(), 4);
  EXPECT_FALSE(document.ThumbIndexIsSlice);
  EXPECT_TRUE(document.Thumb_Click(3));  // a thumbnail index again: slice 2
  EXPECT_EQ(table.CurrentSlice, 2);
  // Clicking the current thumbnail loads its picture again.
  EXPECT_TRUE(document.Thumb_Click(3));
  EXPECT_EQ(log.count(QStringLiteral("BeginPictureLoad")), 4);
  EXPECT_EQ(log.count(QStringLiteral("RecalcSlice")), 4);

  // Indices outside the strip select nothing.
  EXPECT_FALSE(document.Thumb_Click(0));
  EXPECT_FALSE(document.Thumb_Click(5));
  EXPECT_EQ(table.CurrentSlice, 2);
  EXPECT_EQ(log.count(), 16);
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SlicesTest, ASliceWithoutItsPictureIsNotSelected) {
  AddSlices(3);
  ASSERT_TRUE(document.Thumb_Click(1));
  log.clear();
  QFile::remove(SlicePictureFile(folder, 2));
  testing::WriteFile(SlicePictureFile(folder, 3), "not a picture");

  for (int index : {2, 3}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(document.Thumb_Click(index));
    // The previous selection stays whole: slice, thumbnail, frame and files.
    EXPECT_EQ(table.CurrentSlice, 1);
    EXPECT_EQ(strip.CurrentThumb(), 1);
    EXPECT_EQ(strip.PicSelect()->x(), 4);
    EXPECT_EQ(table.CurrentPictureFile, SlicePictureFile(folder, 1));
    EXPECT_EQ(table.CurrentTextureFile, SliceTextureFile(folder, 1));
  }
  EXPECT_TRUE(log.isEmpty());  // the editor kept slice 1's picture
  EXPECT_EQ(prompts.beeps, 2);
  ASSERT_EQ(prompts.MessageTexts().size(), 2);
  EXPECT_TRUE(prompts.MessageTexts()[0].contains(QStringLiteral("Picture2.png")));

  // A slice number that no slice has is refused the same way.
  document.ThumbIndexIsSlice = true;
  EXPECT_FALSE(document.Thumb_Click(9));
  EXPECT_EQ(table.CurrentSlice, 1);
}

// An editor whose picture load fails.
class FailingEditor final : public testing::StubEditorServices {
 public:
  // Writes no texture files, so a load leaves the document's own.
  bool WritesTextureFiles() const override { return false; }
  void TextureWrittenFrom(const QImage&, const QString&) override {}
  void BeginPictureLoad(const QImage&) override {
    throw imaging::ImagingError(QStringLiteral("The picture is damaged or incomplete."));
  }
};

TEST_F(SlicesTest, AFailedPictureLoadKeepsThePreviousSelection) {
  AddSlices(2);
  ASSERT_TRUE(document.Thumb_Click(1));
  FailingEditor failing;
  SliceDocument other(table, thumbs, failing, prompts);
  EXPECT_FALSE(other.Thumb_Click(2));
  EXPECT_EQ(table.CurrentSlice, 1);
  EXPECT_EQ(strip.CurrentThumb(), 1);
  EXPECT_EQ(table.CurrentTextureFile, SliceTextureFile(folder, 1));
  EXPECT_EQ(prompts.MessageTexts().size(), 1);
}

TEST_F(SlicesTest, ClearingTheStrip) {
  AddSlices(7);
  strip.ClearThumbs();
  EXPECT_EQ(strip.ThumbCount(), 0);
  EXPECT_EQ(strip.Thumb(1), nullptr);
  EXPECT_FALSE(strip.PicSelect()->isVisibleTo(&client));
  EXPECT_EQ(strip.SliderScroll()->StripValue(), 18);
  EXPECT_EQ(strip.PicSlider()->x(), 18);
  document.ShowCurrentSlice({});  // no thumbnail: nothing to select
  EXPECT_TRUE(log.isEmpty());
}

}  // namespace
}  // namespace trinkora
