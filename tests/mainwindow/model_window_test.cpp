// The 3D model in the real window, offscreen: face assignment by double click kept by the
// saved document, the tilt icon, the face map's hover marks, the caption hints, the model's
// picture on the clipboard and "Pure Green is Transparent".

#include "session/busy_state.h"
#include "editing/slice_editor.h"
#include "document/document_files.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "preview/face_map.h"
#include "preview/face_map_widget.h"
#include "preview/preview_widget.h"
#include "test_home.h"
#include "window_mouse.h"
#include "window_program.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace trinkora {
namespace {

using testing::DoubleClick;
using testing::Mouse;
using testing::Program;
using testing::TestPath;


void AdvancedControlsOn(Program& p) {
  p.window->findChild<QAction*>("mnuFancyModel")->trigger();
  ASSERT_TRUE(Inside(p.window).Document()->Settings().FaceAssignMode());
}

// A second slice, made current, through the command bar's "Add Pic File".
void AddSlice(Program& p, QColor colour) {
  QImage picture(160, 120, QImage::Format_RGB32);
  picture.fill(colour);
  const QString path = TestPath(QStringLiteral("added.jpg"));
  ASSERT_TRUE(picture.save(path, "JPG"));
  p.prompts.Text(path);
  QLabel* add = p.window->findChild<QLabel*>("PicButB0");
  ASSERT_NE(add, nullptr);
  Mouse(add, QEvent::MouseButtonPress, {5, 5});
  Mouse(add, QEvent::MouseButtonRelease, {5, 5});
}

// A pixel of the 3D view over a face, a little above the middle.
QPointF OverAFace(const Program& p) {
  const PreviewWidget* pic = p.c().Pic;
  return {pic->width() / 2.0 + 1, pic->height() / 2.0 - pic->height() / 8.0};
}

const QImage& FaceMapPicture(const Program& p) {
  return p.window->findChild<FaceMapWidget*>("Button_Pic")->Picture();
}

// The map positions marked in colour.
std::vector<int> MarkedCodes(const QImage& map, QRgb colour) {
  std::vector<int> codes;
  for (const FaceMapEntry& e : FaceMapTable())
    if ((map.pixel(e.mark) | 0xFF000000u) == (colour | 0xFF000000u)) codes.push_back(e.code);
  return codes;
}

// With face assignment on, a double click on the 3D view gives the face under the pointer the
// current slice (the developer lists follow), and the saved document keeps it for the next
// start.
TEST(ModelWindow, ADoubleClickGivesTheFaceTheCurrentSliceAndTheSavedDocumentKeepsIt) {
  int face = -1;
  {
    Program p;
    ASSERT_TRUE(p.window->Form_Load({"/opt/trinkora/TrinkoraDev"}));
    p.window->show();
    p.window->StartStuff_Timer();
    QApplication::processEvents();
    AdvancedControlsOn(p);
    AddSlice(p, Qt::red);
    ASSERT_EQ(Inside(p.window).Slices().CurrentSlice, 2);
    OrnamentPreview& preview = Inside(p.window).Preview();
    ASSERT_EQ(preview.Model().TextureInfo[0], 1);
    const auto before = preview.Model().FaceTexture[0];
    EXPECT_EQ(p.window->findChild<QLabel*>("TLabel")->text(), "TLabel");

    const QPointF at = OverAFace(p);
    const PickResult pick = preview.MousePick(float(at.x()), float(at.y()));
    ASSERT_TRUE(pick.position);
    face = FaceMapEntryOfCode(FaceMapCode(*pick.position))->face;
    const auto k = static_cast<std::size_t>(face);
    DoubleClick(p.c().Pic, at);
    EXPECT_EQ(preview.Model().TextureInfo[k], 2);
    ASSERT_TRUE(preview.Model().FaceTexture[k]);
    EXPECT_NE(preview.Model().FaceTexture[k], before);
    EXPECT_EQ(p.window->findChild<QLabel*>("TLabel")->text(), PickLabel(pick));
    EXPECT_EQ(p.c().List[2]->item(3 + face)->text().simplified(), QString("%1 2").arg(face));
    // The picked face is marked on the map in the pick's colour, with its partner.
    EXPECT_EQ(MarkedCodes(FaceMapPicture(p), kMarkPicked).size(), 2u);
    p.window->close();
  }
  ASSERT_GE(face, 0);
  Program second;
  second.Start();
  const OrnamentPreview& preview = Inside(second.window).Preview();
  for (int f = 0; f < 24; ++f)
    EXPECT_EQ(preview.Model().TextureInfo[static_cast<std::size_t>(f)], f == face ? 2 : 1) << f;
  second.window->close();
}

// The tilt icon bakes the tilt in and takes it out; a click on a face-map view sets a tilted
// model upright before it turns; busy, the icon only beeps; the tilt outlives the run.
TEST(ModelWindow, TheTiltIconTiltsAndAFaceMapTurnSetsTheModelUpright) {
  QString data;
  {
    Program p;
    p.Start();
    data = Inside(p.window).Folders().DataFolder;
    AdvancedControlsOn(p);
    IconPair* orient = p.c().OrientBut;
    OrnamentPreview& preview = Inside(p.window).Preview();
    ASSERT_TRUE(orient->isVisible());
    ASSERT_EQ(orient->State(), 1);
    const auto upright = preview.Model().ModelMesh->GetVertices();

    Mouse(orient, QEvent::MouseButtonPress, {5, 5});
    Mouse(orient, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_TRUE(preview.Model().ModelTilted);
    EXPECT_EQ(orient->State(), 0);
    EXPECT_NE(preview.Model().ModelMesh->GetVertices()[1].y, upright[1].y);

    p.window->RunCommand(WindowCommand::OrientBut, 0);
    EXPECT_FALSE(preview.Model().ModelTilted);
    EXPECT_EQ(orient->State(), 1);
    EXPECT_EQ(preview.Model().ModelMesh->GetVertices()[1].y, upright[1].y);
    {
      BusyScope busy(Inside(p.window).Busy());
      p.window->RunCommand(WindowCommand::OrientBut, 1);
    }
    EXPECT_EQ(p.prompts.beeps, 1);
    EXPECT_FALSE(preview.Model().ModelTilted);

    p.window->RunCommand(WindowCommand::OrientBut, 1);
    FaceMapWidget* map = p.window->findChild<FaceMapWidget*>("Button_Pic");
    Mouse(map, QEvent::MouseButtonPress, FaceMapEntryOfCode(1)->mark);
    EXPECT_FALSE(preview.Model().ModelTilted);
    EXPECT_EQ(orient->State(), 1);
    EXPECT_TRUE(preview.RotateToSquareTimer().isActive());

    p.window->RunCommand(WindowCommand::OrientBut, 1);
    p.window->close();
  }
  EXPECT_TRUE(QFileInfo::exists(data + "/RotateModel.txt"));
  Program second;
  second.Start();
  EXPECT_TRUE(Inside(second.window).Preview().Model().ModelTilted);
  second.window->close();
}

// Resting on a thumbnail marks every face showing its slice, in both places, and stops the
// spin; moving on to the strip's panel takes the marks away and keeps the selection.
TEST(ModelWindow, AThumbnailUnderThePointerMarksTheFacesShowingItsSlice) {
  Program p;
  p.Start();
  AdvancedControlsOn(p);
  OrnamentPreview& preview = Inside(p.window).Preview();
  ThumbnailStrip& strip = Inside(p.window).Strip();
  preview.SpinIcon_Click(0);
  preview.StartShowPolyRunning_Timer();
  ASSERT_TRUE(preview.Spin().RenderLoopRunning);
  Mouse(strip.Thumb(1), QEvent::MouseMove, {5, 5});
  EXPECT_FALSE(preview.Spin().RenderLoopRunning);
  preview.ShowPolyPass();  // the loop ends
  EXPECT_FALSE(preview.LoopActive());
  EXPECT_EQ(MarkedCodes(FaceMapPicture(p), kMarkHover).size(), 48u);  // all 24 faces show it

  Mouse(strip.PicRaft(), QEvent::MouseMove, {2, 2});
  EXPECT_EQ(FaceMapPicture(p), FaceMap::Blank());

  p.window->findChild<QAction*>("mnuModelReset")->trigger();
  ASSERT_TRUE(preview.AssignFace(3, Inside(p.window).Slices().CurrentTextureFile, false));
  Mouse(strip.Thumb(1), QEvent::MouseMove, {5, 5});
  std::vector<int> marked = MarkedCodes(FaceMapPicture(p), kMarkHover);
  std::sort(marked.begin(), marked.end());
  EXPECT_EQ(marked, (std::vector<int>{4, 41}));  // face 3: square (1, 4), corner (10, 2)
  // Moving on over the same thumbnail changes nothing; the panel clears once.
  Mouse(strip.Thumb(1), QEvent::MouseMove, {7, 7});
  EXPECT_EQ(MarkedCodes(FaceMapPicture(p), kMarkHover).size(), 2u);
  Mouse(strip.PicRaft(), QEvent::MouseMove, {2, 2});
  EXPECT_EQ(FaceMapPicture(p), FaceMap::Blank());
}

// A drag's hint comes off at the release; the picture title's hint goes when the pointer
// moves over the bare window.
TEST(ModelWindow, CaptionHintsGiveTheCaptionBack) {
  Program p;
  p.Start();
  const QString caption = p.window->windowTitle();
  PreviewWidget* pic = p.c().Pic;
  Mouse(pic, QEvent::MouseButtonPress, {20, 20});
  EXPECT_EQ(p.window->windowTitle(), "Drag left and right to spin");
  Mouse(pic, QEvent::MouseButtonRelease, {20, 20});
  EXPECT_EQ(p.window->windowTitle(), caption);

  // A second button pressed during the drag shows its own hint; the caption still comes back.
  auto button = [&](QEvent::Type type, Qt::MouseButton which, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(20, 20), pic->mapToGlobal(QPointF(20, 20)), which, held,
                      Qt::NoModifier);
    QApplication::sendEvent(pic, &event);
  };
  button(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  button(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(p.window->windowTitle(), "Drag every way to tumble");
  button(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton);
  EXPECT_EQ(p.window->windowTitle(), caption);
  button(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(p.window->windowTitle(), caption);

  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(p.c().OText, &enter);
  ASSERT_NE(p.window->windowTitle(), caption);
  QWidget* client = p.window->centralWidget();
  // Over a control the hint stays; over the bare window the caption comes back.
  Mouse(client, QEvent::MouseMove, pic->geometry().center());
  EXPECT_NE(p.window->windowTitle(), caption);
  QPoint bare(-1, -1);
  for (int y = 0; y < client->height() && bare.x() < 0; y += 3)
    for (int x = 0; x < client->width(); x += 3)
      if (!client->childAt(x, y)) {
        bare = {x, y};
        break;
      }
  ASSERT_GE(bare.x(), 0);
  Mouse(client, QEvent::MouseMove, bare);
  EXPECT_EQ(p.window->windowTitle(), caption);

  // The recording layout keeps the pointer hidden after a drag; elsewhere it is the cross.
  EXPECT_EQ(pic->cursor().shape(), Qt::CrossCursor);
  p.window->mnuWindowSize_Click(static_cast<int>(kStandardWindowSizes.size()) - 1);
  Mouse(pic, QEvent::MouseButtonPress, {20, 20});
  Mouse(pic, QEvent::MouseButtonRelease, {20, 20});
  EXPECT_EQ(pic->cursor().shape(), Qt::BlankCursor);
}

// Pixels of the picture's outer rows and columns that are not white: each edge touches the
// model once the white margin is cut away.
bool EveryEdgeTouchesTheModel(const QImage& picture) {
  auto notWhite = [&](int x, int y) { return (picture.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu; };
  bool top = false, bottom = false, left = false, right = false;
  for (int x = 0; x < picture.width(); ++x) {
    top = top || notWhite(x, 0);
    bottom = bottom || notWhite(x, picture.height() - 1);
  }
  for (int y = 0; y < picture.height(); ++y) {
    left = left || notWhite(0, y);
    right = right || notWhite(picture.width() - 1, y);
  }
  return top && bottom && left && right;
}

// The model's picture reaches the clipboard on white, cut to the model, with no file left
// behind; the view keeps its own background, and a spinning model can be copied too.
TEST(ModelWindow, CopyModelPictureCopiesTheModelOnWhiteCutToItsExtent) {
  Program p;
  p.Start();
  OrnamentPreview& preview = Inside(p.window).Preview();
  const std::int32_t background = preview.Scene().ModelBackColor;
  ASSERT_NE(background & 0xFFFFFF, 0xFFFFFF);
  p.window->findChild<QAction*>("mnuModel2Clip")->trigger();
  const QImage copied = p.clipboard.image;
  ASSERT_FALSE(copied.isNull());
  EXPECT_LT(copied.width(), p.c().Pic->width());
  EXPECT_LT(copied.height(), p.c().Pic->height());
  EXPECT_TRUE(EveryEdgeTouchesTheModel(copied));
  EXPECT_EQ(copied.pixel(0, 0) | 0xFF000000u, 0xFFFFFFFFu);  // the model's corner: white
  EXPECT_EQ(preview.Scene().ModelBackColor, background);
  EXPECT_EQ(p.c().Pic->Frame().pixel(1, 1) & 0xFFFFFFu, static_cast<QRgb>(background & 0xFFFFFF));
  EXPECT_TRUE(QDir(Inside(p.window).Folders().DataFolder).entryList({"Pic3D*"}).isEmpty());
  EXPECT_FALSE(Inside(p.window).Document()->OrnamentChanged());

  // Spinning: nothing is presented meanwhile, and the copy is the same model.
  p.clipboard.image = QImage();
  // A loop that turns nothing: the press of a drag that has not moved starts it.
  preview.BeginDrag(1);
  preview.StartShowPolyRunning_Timer();
  ASSERT_TRUE(preview.Spin().RenderLoopRunning);
  const auto presents = preview.Scene().d3d.D3DDevice()->PresentCount();
  p.window->mnuModel2Clip_Click();
  EXPECT_EQ(preview.Scene().d3d.D3DDevice()->PresentCount(), presents);
  EXPECT_EQ(p.clipboard.image, copied);
  preview.StopSpin();
}

// Switching the transparency on writes the current slice's PNG twin from the turned picture
// before every face takes it (a stale twin never shows); off, the faces take the JPEG again.
// The switch marks the ornament changed.
TEST(ModelWindow, PureGreenIsTransparentWritesTheTwinFirstAndSetsAllFaces) {
  Program p;
  p.Start();
  OrnamentPreview& preview = Inside(p.window).Preview();
  const QString png = Inside(p.window).Slices().CurrentTexturePNG;
  ASSERT_FALSE(png.isEmpty());
  QImage stale(2, 2, QImage::Format_RGB32);
  stale.fill(Qt::green);
  ASSERT_TRUE(stale.save(png, "PNG"));
  p.window->findChild<QAction*>("mnuModelReset")->trigger();
  QAction* transparent = p.window->findChild<QAction*>("mnuTransparent");
  ASSERT_NE(transparent, nullptr);
  EXPECT_FALSE(transparent->isChecked());

  transparent->trigger();
  EXPECT_TRUE(transparent->isChecked());
  const QImage turned = Inside(p.window).Editor()->RotatedPicture();
  EXPECT_EQ(QImage(png).size(), turned.size());
  ASSERT_TRUE(preview.Model().FaceTexture[0]);
  EXPECT_GT(preview.Model().FaceTexture[0]->Width(), 2);
  for (int f = 0; f < 24; ++f) {
    EXPECT_EQ(preview.Model().TextureInfo[static_cast<std::size_t>(f)], 1) << f;
    EXPECT_EQ(preview.Model().FaceTexture[static_cast<std::size_t>(f)], preview.Model().FaceTexture[0]) << f;
  }
  EXPECT_TRUE(Inside(p.window).Document()->OrnamentChanged());  // the save keeps the switch

  p.window->findChild<QAction*>("mnuModelReset")->trigger();
  transparent->trigger();
  EXPECT_FALSE(transparent->isChecked());
  EXPECT_EQ(preview.Model().TextureInfo[23], 1);
  EXPECT_TRUE(preview.Model().FaceTexture[23]);
}

// A picture the editor holds reduced: the twin the switch writes has the texture file's full
// size and the whole turn's pixels, not those of the reduced turn the views show.
TEST(ModelWindow, TheTwinOfAPictureHeldReducedHasItsFullSize) {
  Program p;
  p.Start();
  SliceEditor* editor = Inside(p.window).Editor();
  editor->LoadCurrentPicture(false);
  editor->RecalcSlice();
  Inside(p.window).Slices().Slice(Inside(p.window).Slices().CurrentSlice)->Rot = 17;
  float angle = 17;
  editor->RotateSliceTexture(angle);
  const QImage wholeTurn = editor->RotatedPicture();
  const qint64 pixels = qint64(editor->ImgX_Base.width()) * editor->ImgX_Base.height();
  editor->PicturePixelBudget = pixels / 4;
  editor->LoadCurrentPicture(true);
  ASSERT_TRUE(editor->PictureReduced());
  ASSERT_LT(editor->RotatedPicture().width(), wholeTurn.width());
  const QString png = Inside(p.window).Slices().CurrentTexturePNG;
  QFile::remove(png);

  p.window->findChild<QAction*>("mnuTransparent")->trigger();
  const QImage twin = QImage(png).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(twin.size(), wholeTurn.size());
  EXPECT_TRUE(twin == wholeTurn.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace trinkora
