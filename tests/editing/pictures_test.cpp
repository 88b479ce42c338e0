// Picture loading and turning, the texture files, the editor's redraw and the switches.

#include "editing/crop_square.h"
#include "editor_fakes.h"
#include "platform/imaging/imaging_error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace trinkora {
namespace {

using testing::EditorRig;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LoadCurrentPicture, ResetsThePlacementAndAlwaysTurns) {
  EditorRig rig(1000, 600);
  const SliceRecord& s = rig.Slice();
  EXPECT_FLOAT_EQ(s.Width, 1000);
  EXPECT_FLOAT_EQ(s.Height, 600);
  EXPECT_EQ(s.X, 0);
  EXPECT_EQ(s.Rot, 0);
  EXPECT_EQ(s.Zoom, 1);
  EXPECT_FLOAT_EQ(rig.editor.CropUnit, 150);
  EXPECT_EQ(rig.editor.TurnCount, 1);  // at 0 degrees too
  EXPECT_EQ(QImage(rig.table.CurrentTextureFile).size(), QSize(1000, 600));
  EXPECT_EQ(rig.preview.textureSlice, 1);
  EXPECT_GT(rig.preview.modifies, 0);  // refreshed
}

// An angle that once marked "nothing turned yet" is an angle like any other.
TEST(LoadCurrentPicture, FormerMarkerAnglesStillTurn) {
  for (float angle : {-987.0f, -1233.0f}) {
    EditorRig rig;
    rig.Slice().Rot = angle;
    float rot = angle;
    rig.editor.RotateSliceTexture(rot);
    const int turns = rig.editor.TurnCount;
    rig.editor.LoadCurrentPicture(true);
    EXPECT_EQ(rig.editor.TurnCount, turns + 1) << angle;
  }
}

// A new slice's texture file was made from its picture: loading it turns the picture onto the
// faces without writing that file again, unless the PNG twin (transparent mode) is missing.
// The first real turn writes as always.
TEST(LoadNewSlicePicture, KeepsTheUnturnedTextureFileItWasMadeWith) {
  for (bool transparent : {false, true}) {
    EditorRig rig;
    rig.editor.SetTransparentMode(transparent);
    const QByteArray made = "made with the slice";
    testing::WriteFile(rig.table.CurrentTextureFile, made);
    rig.Slice().Rot = 40;
    const int turns = rig.editor.TurnCount, writes = rig.editor.TextureWriteCount;
    rig.editor.LoadNewSlicePicture(QImage());
    EXPECT_EQ(rig.Slice().Rot, 0) << transparent;
    EXPECT_EQ(rig.editor.TurnCount, turns + 1) << transparent;
    EXPECT_EQ(rig.preview.textureSlice, 1) << transparent;
    EXPECT_FALSE(rig.editor.TextureFilesPending()) << transparent;
    EXPECT_EQ(rig.editor.TextureWriteCount, writes + (transparent ? 1 : 0)) << transparent;
    EXPECT_EQ(Bytes(rig.table.CurrentTextureFile) == made, !transparent) << transparent;
    EXPECT_EQ(QFile::exists(rig.table.CurrentTexturePNG), transparent) << transparent;

    float angle = 90;
    rig.editor.RotateSliceTexture(angle);
    EXPECT_EQ(QImage(rig.table.CurrentTextureFile).size(), QSize(800, 1000)) << transparent;
  }
}

// The picture decoded already is the one taken: the file is not read again.
TEST(LoadNewSlicePicture, TakesThePictureDecodedAlready) {
  EditorRig rig(1000, 800);
  const QImage decoded = testing::QuarterColours(600, 400);
  ASSERT_TRUE(QFile::remove(rig.table.CurrentPictureFile));
  rig.editor.LoadNewSlicePicture(decoded);
  EXPECT_EQ(rig.editor.ImgX_Base.cacheKey(), decoded.cacheKey());
  EXPECT_FLOAT_EQ(rig.Slice().Width, 600);
  EXPECT_FLOAT_EQ(rig.editor.CropUnit, 90);
  EXPECT_EQ(rig.editor.ImgX_Rotate.size(), QSize(600, 400));
  // Without one, the file is decoded; its absence raises before anything changes.
  EXPECT_THROW(rig.editor.LoadNewSlicePicture(QImage()), imaging::ImagingError);
  EXPECT_FLOAT_EQ(rig.Slice().Width, 600);
}

// A slice just made from a picture in memory keeps its placement when asked, takes that
// picture, and writes its texture file only when the slice's angle turns it.
TEST(LoadMadePicture, KeepsThePlacementAndWritesTheTextureOnlyWhenTurned) {
  EditorRig rig(1000, 800);
  const QImage made = testing::QuarterColours(600, 400);
  ASSERT_TRUE(QFile::remove(rig.table.CurrentPictureFile));  // not read
  for (const float rot : {0.0f, 45.0f}) {
    rig.Slice().X = 0.125f;
    rig.Slice().Rot = rot;
    const int writes = rig.editor.TextureWriteCount;
    rig.editor.LoadMadePicture(true, made);
    EXPECT_EQ(rig.editor.ImgX_Base.cacheKey(), made.cacheKey()) << rot;
    EXPECT_FLOAT_EQ(rig.Slice().X, 0.125f) << rot;
    EXPECT_FLOAT_EQ(rig.Slice().Width, 600) << rot;
    EXPECT_EQ(rig.editor.TextureWriteCount, writes + (rot == 0 ? 0 : 1)) << rot;
    EXPECT_FALSE(rig.editor.TextureFilesPending()) << rot;
  }
}

TEST(RotateSliceTexture, SameAngleTurnsAndWritesOnce) {
  EditorRig rig;
  float angle = 30;
  rig.editor.RotateSliceTexture(angle);
  const int turns = rig.editor.TurnCount, writes = rig.editor.TextureWriteCount;
  rig.editor.RotateSliceTexture(angle);
  EXPECT_EQ(rig.editor.TurnCount, turns);
  EXPECT_EQ(rig.editor.TextureWriteCount, writes);
}

TEST(RotateSliceTexture, TurnedSizes) {
  EditorRig rig(1000, 600);
  struct Case {
    float angle;
    QSize size;
  };
  for (const Case& c : {Case{0, {1000, 600}}, Case{90, {600, 1000}}, Case{180, {1000, 600}},
                        Case{45, {1132, 1132}}}) {
    float angle = c.angle;
    rig.editor.RotateSliceTexture(angle);
    EXPECT_EQ(rig.editor.ImgX_Rotate.size(), c.size) << c.angle;
    EXPECT_EQ(QImage(rig.table.CurrentTextureFile).size(), c.size) << c.angle;
  }
}

TEST(RotateSliceTexture, TransparentTwinOnlyInTransparentMode) {
  EditorRig rig;
  testing::WriteFile(rig.table.CurrentTexturePNG, "kept as it was");
  float angle = 10;
  rig.editor.RotateSliceTexture(angle);
  EXPECT_EQ(Bytes(rig.table.CurrentTexturePNG), QByteArray("kept as it was"));
  rig.editor.SetTransparentMode(true);
  angle = 20;
  rig.editor.RotateSliceTexture(angle);
  EXPECT_EQ(QImage(rig.table.CurrentTexturePNG).size(), rig.editor.ImgX_Rotate.size());
}

// A texture file that cannot be written: the editor's own steps beep and keep it pending
// (the faces have the turn); the next write catches up.
TEST(RotateSliceTexture, UnwritableTextureFileStaysPendingAndEventsGoOn) {
  EditorRig rig;
  const QString file = testing::TestPath(QStringLiteral("gone/Texture1.jpg"));
  rig.table.CurrentTextureFile = file;
  EXPECT_NO_THROW(rig.editor.NewDirLab_Click(2));
  EXPECT_FLOAT_EQ(rig.Slice().Rot, 90);
  EXPECT_EQ(rig.host.beeps, 1);
  EXPECT_TRUE(rig.editor.TextureFilesPending());
  EXPECT_EQ(rig.preview.texture.size(), QSize(800, 1000));
  float angle = 45;
  EXPECT_THROW(rig.editor.RotateSliceTexture(angle), imaging::ImagingError);  // callers hear it
  // The write is retried into the same slice's file once its folder is there again.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  rig.editor.FlushTextureFiles();
  EXPECT_FALSE(rig.editor.TextureFilesPending());
  EXPECT_EQ(QImage(file).size(), rig.editor.ImgX_Rotate.size());
}

TEST(SliceSelection, PictureLoadTurnsOnlyWhenTheCallerAsks) {
  EditorRig rig;
  rig.Slice().Rot = 90;
  const int turns = rig.editor.TurnCount;
  rig.editor.BeginPictureLoad({});
  EXPECT_TRUE(rig.editor.PictureLoading);
  EXPECT_EQ(rig.editor.TurnCount, turns);
  rig.editor.DrawTriangle();
  EXPECT_FALSE(rig.views.outline.has_value());  // no outline while the picture loads
  float rot = rig.Slice().Rot;
  rig.editor.RotateSliceTexture(rot);
  EXPECT_EQ(rig.editor.TurnCount, turns + 1);
  EXPECT_EQ(rig.editor.ImgX_Rotate.size(), QSize(800, 1000));
  rig.editor.EndPictureLoad();
  rig.editor.RecalcSlice();
  EXPECT_TRUE(rig.views.outline.has_value());
}

TEST(SliceSelection, PictureDecodedAlreadyIsTakenAsItIs) {
  // A load's decode: the file is not read again (here it no longer holds a picture).
  EditorRig rig;
  const QImage decoded = testing::QuarterColours(600, 400);
  QFile::remove(rig.table.CurrentPictureFile);
  rig.Slice().Rot = 90;
  const int turns = rig.editor.TurnCount;
  rig.editor.BeginPictureLoad(decoded);
  EXPECT_EQ(rig.editor.ImgX_Base.cacheKey(), decoded.cacheKey());
  float rot = 90;
  rig.editor.RotateSliceTexture(rot);  // a new picture: it turns
  EXPECT_EQ(rig.editor.TurnCount, turns + 1);
  EXPECT_EQ(rig.editor.ImgX_Rotate.size(), QSize(400, 600));
  rig.editor.EndPictureLoad();
  // Without a decode, the missing file is what the selection reports.
  EXPECT_THROW(rig.editor.BeginPictureLoad({}), imaging::ImagingError);

  // Start-up's: the picture LoadCurrentPicture has just loaded and turned keeps its turn, its
  // faces and its files.
  EditorRig fresh;
  const int freshTurns = fresh.editor.TurnCount, writes = fresh.editor.TextureWriteCount;
  const int textures = fresh.preview.textures;
  fresh.editor.BeginPictureLoad(fresh.editor.BasePicture());
  float zero = fresh.Slice().Rot;
  fresh.editor.RotateSliceTexture(zero);
  fresh.editor.EndPictureLoad();
  fresh.editor.RecalcSlice();
  EXPECT_EQ(fresh.editor.TurnCount, freshTurns);
  EXPECT_EQ(fresh.editor.TextureWriteCount, writes);
  EXPECT_EQ(fresh.preview.textures, textures);
  EXPECT_TRUE(fresh.views.outline.has_value());
  // An equal picture that is not the one held is turned as any other.
  fresh.editor.BeginPictureLoad(fresh.editor.BasePicture().copy());
  fresh.editor.RotateSliceTexture(zero);
  EXPECT_EQ(fresh.editor.TurnCount, freshTurns + 1);
}

TEST(DrawTriangle, OutlineInTriangleViewPixels) {
  EditorRig rig;  // 1000 x 800, square 150 at (425, 325), shape 0; view 250 x 200
  ASSERT_TRUE(rig.views.outline);
  const std::array<QPoint, 3> expected{QPoint(144, 81), QPoint(106, 119), QPoint(144, 119)};
  EXPECT_EQ(*rig.views.outline, expected);
  rig.editor.SetPrintingSheet(true);
  rig.editor.DrawTriangle();
  EXPECT_FALSE(rig.views.outline);
}

TEST(DrawCRTPicture, ZoomedViewShowsTheMaskedSquareAndDoTestMakesOneCell) {
  EditorRig rig;
  rig.views.zoomedShown = true;
  rig.editor.RecalcSlice();
  ASSERT_EQ(rig.views.zoomedPicture.size(), QSize(200, 200));
  EXPECT_EQ(rig.views.zoomedPicture.pixel(30, 30), kEditorMaskColor);  // shape 0: upper left
  EXPECT_NE(rig.views.zoomedPicture.pixel(170, 170), kEditorMaskColor);
  EXPECT_TRUE(rig.editor.ImgX_Cell.isNull());
  rig.editor.DoTest_Click();
  EXPECT_FALSE(rig.editor.TestCellMode);
  EXPECT_EQ(rig.editor.ImgX_Cell.size(), QSize(300, 150));
}

// The Copy cell command asks for the print cell with the redraw itself: the cell a sheet's
// redraw makes, no outline while it is made, and the next redraw as before. A redraw left to
// the spin loop makes none.
TEST(DrawCRTPicture, ACellCopyRedrawMakesTheCellASheetRedrawMakes) {
  EditorRig rig;
  rig.Place(60, -40, 30, 1.2f);
  const int frames = rig.preview.frames;
  rig.editor.RecalcSlice(/*cellCopyRequest=*/true);
  const QImage copied = rig.editor.ImgX_Cell;
  ASSERT_FALSE(copied.isNull());
  EXPECT_FALSE(rig.views.outline);
  EXPECT_EQ(rig.preview.frames, frames + 1);
  rig.editor.RecalcSlice();
  EXPECT_TRUE(rig.views.outline);

  rig.editor.ImgX_Cell = QImage();
  rig.editor.SetPrintingSheet(true);
  rig.editor.RecalcSlice();
  EXPECT_EQ(rig.editor.ImgX_Cell, copied);

  rig.editor.SetPrintingSheet(false);
  rig.editor.ImgX_Cell = QImage();
  rig.preview.loopRunning = true;
  rig.editor.RecalcSlice(/*cellCopyRequest=*/true);
  EXPECT_TRUE(rig.preview.redrawPending);
  EXPECT_TRUE(rig.editor.ImgX_Cell.isNull());
}

TEST(Switches, ShapeFourSpansThePictureHeightOthersKeepThePlacement) {
  EditorRig rig(1000, 600);
  rig.Place(20, 10, 0, 1);
  rig.editor.TriIcon_Click(2);
  EXPECT_EQ(rig.Slice().Type, 2);
  EXPECT_FLOAT_EQ(rig.Slice().X, 20);
  EXPECT_FLOAT_EQ(rig.Slice().Zoom, 1);
  EXPECT_EQ(rig.host.triIcons.back(), 2);
  rig.editor.TriIcon_Click(4);
  EXPECT_FLOAT_EQ(rig.Slice().X, 0);
  EXPECT_FLOAT_EQ(rig.Slice().Y, -300);
  EXPECT_FLOAT_EQ(rig.Slice().Zoom, 8);
  EXPECT_EQ(rig.editor.Geometry.CropWidth, 1200);
  rig.editor.TriIcon_Click(9);  // no such shape
  EXPECT_EQ(rig.Slice().Type, 4);
}

TEST(Switches, DirectionTurnsWithoutMovingTheOffset) {
  EditorRig rig;
  rig.Place(20, 10, 0, 1);
  rig.editor.DragMode = 2;
  EXPECT_TRUE(rig.editor.NewDirLab_Click(3));
  EXPECT_FLOAT_EQ(rig.Slice().Rot, 135);
  EXPECT_FLOAT_EQ(rig.Slice().X, 20);
  EXPECT_FLOAT_EQ(rig.Slice().Y, 10);
  // The adjust icon's reset is the command's next step (the window runs AdjustIcon 0).
  EXPECT_EQ(rig.editor.DragMode, 2);
  EXPECT_TRUE(rig.host.adjustIcons.empty());
  EXPECT_EQ(rig.host.panelCloses, 1);
}

// A direction that cannot turn the picture, or with no slice, is no turn: the command stops
// there. While busy the shape and zoom icons are refused by their commands' guards and the
// direction still applies (window_test.cpp).
TEST(Switches, ADirectionThatDoesNotTurnSaysSo) {
  EditorRig rig;
  rig.table.CurrentSlice = 0;
  EXPECT_FALSE(rig.editor.NewDirLab_Click(2));
  EXPECT_EQ(rig.host.panelCloses, 0);
}

TEST(Switches, ZoomIconSwitchesTheViews) {
  EditorRig rig;
  rig.editor.ZoomIcon_Click(0);
  EXPECT_TRUE(rig.host.zoomed);
  rig.editor.ZoomIcon_Click(1);
  EXPECT_FALSE(rig.host.zoomed);
}

TEST(PrintCellForSlice, FromTheRecordAlone) {
  SliceRecord s;
  s.Width = 1000;
  s.Height = 800;
  s.Zoom = 1;
  s.Type = 5;
  const QImage picture = testing::QuarterColours(1000, 800);
  const QImage cell = PrintCellForSlice(picture, s, qRgb(255, 255, 255));
  EXPECT_EQ(cell.size(), QSize(150, 75));
  // Off the picture the cell falls back to the centre, as selecting the slice does.
  SliceRecord off = s;
  off.X = 5000;
  EXPECT_EQ(PrintCellForSlice(picture, off, qRgb(255, 255, 255)),
            PrintCellForSlice(picture, s, qRgb(255, 255, 255)));
}

}  // namespace
}  // namespace trinkora
