/*
 * Creates the main window's controls as children of client and draws their icons. The constructor
 * first builds the views, tool panels, direction picker, diagnostic lists and badges. It then
 * gives the two icon rows their pairs and draws at scale 1, because DrawIcons needs every pair to
 * exist already. DrawIcons resizes the tool panels and collects every picture request in an
 * IconSet. It draws them all in one DrawIconSet call, hands each pair its pictures, and places the
 * rows and the direction picker at that scale. Layout and Fixup only gather these widgets, with
 * the thumbnail strip's, into the structures the layout code reads.
 */
#include "mainwindow/window_controls.h"

#include "common/rounding.h"
#include "editing/editor_view.h"
#include "mainwindow/icon_art.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/desktop/fonts.h"
#include "preview/preview_widget.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include <cmath>
#include <optional>
#include <vector>

namespace trinkora {

namespace {

// Sets the object name and returns the same pointer with its own type, so a widget can be named in
// the expression that makes it.
template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

QWidget* Panel(QWidget* parent, const char* name, QSize size) {
  auto* panel = Named(new QWidget(parent), QLatin1String(name));
  panel->resize(size);
  return panel;
}

// Label needs QLabel's setScaledContents, which EditorView also passes. The content stretches to
// the label's size over a white background.
template <typename Label = QLabel>
Label* View(QWidget* parent, const char* name, QSize size) {
  auto* view = Named(new Label(parent), QLatin1String(name));
  view->setScaledContents(true);
  view->setAutoFillBackground(true);
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, Qt::white);
  view->setPalette(palette);
  view->resize(size);
  return view;
}

IconPair* Pair(QWidget* parent, const QString& name) { return Named(new IconPair(parent), name); }

// Indexed("TriIcon", 3) gives "TriIcon3".
QString Indexed(const char* name, int i) { return QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i); }

// The eight compass marks of the direction picker, clockwise from the top.
constexpr std::array<const char16_t*, 8> kCompass{u"\u2191", u"\u2197", u"\u2192", u"\u2198",
                                                  u"\u2193", u"\u2199", u"\u2190", u"\u2196"};

}  // namespace

WindowControls::WindowControls(QWidget* c) : client(c) {
  // Every icon pair must exist before the rows take them and before DrawIcons hands out pictures;
  // scale 1.0 draws the designed sizes.
  MakeViews();
  MakeToolPanels();
  MakeDirectionPicker();
  MakeDiagnosticLists();
  MakeBadgesAndPanels();
  TriIconRow.SetPairs({TriIcon.begin(), TriIcon.end()});
  AdjustIconRow.SetPairs({AdjustIcon.begin(), AdjustIcon.end()});
  DrawIcons(1.0f);
}

void WindowControls::MakeViews() {
  Pic = Named(new PreviewWidget(client), QStringLiteral("Pic"));
  Pic->resize(300, 300);
  rotPic = View<EditorView>(client, "rotPic", {200, 200});
  DisplayPic = View<EditorView>(client, "DisplayPic", {200, 200});
  DisplayPic->hide();
  CropPic = View(client, "CropPic", {200, 200});
  CropPic->hide();
  cellPic = View(client, "cellPic", {128, 64});
  cellPic->hide();
}

void WindowControls::MakeToolPanels() {
  // 241 is the designed width that DrawIcons scales; the height stays as made here.
  SelectionControlRaft = Panel(client, "SelectionControlRaft", {241, 77});
  RotateSet = Pair(SelectionControlRaft, QStringLiteral("RotateSet"));
  for (int i = 0; i < 3; ++i)
    AdjustIcon[static_cast<std::size_t>(i)] = Pair(SelectionControlRaft, Indexed("AdjustIcon", i));
  ZoomIcon = Pair(SelectionControlRaft, QStringLiteral("ZoomIcon"));
  SelectHelp = Pair(SelectionControlRaft, QStringLiteral("SelectHelp0"));

  // The eight triangle pairs are placed by the palette itself (Arrange, in SetSelectionIcons).
  SelectionShapeRaft = Named(new ShapePalette(client), QStringLiteral("SelectionShapeRaft"));
  SelectionShapeRaft->resize(69, 240);
  for (int i = 0; i < 8; ++i)
    TriIcon[static_cast<std::size_t>(i)] = Pair(SelectionShapeRaft, Indexed("TriIcon", i));

  ModelControlraft = Panel(client, "ModelControlraft", {173, 40});
  OrientBut = Pair(ModelControlraft, QStringLiteral("OrientBut"));
  for (int i = 0; i < 3; ++i)
    PrintBut[static_cast<std::size_t>(i)] = Pair(ModelControlraft, Indexed("PrintBut", i));
  // The third print pair starts hidden; SetModelIcons puts it on exactly the spot of PrintBut[1].
  PrintBut[2]->hide();
  ShowPicIcon = Pair(ModelControlraft, QStringLiteral("ShowPicIcon"));
  AnimateIcon = Pair(ModelControlraft, QStringLiteral("AnimateIcon"));
  SpinIcon = Pair(ModelControlraft, QStringLiteral("SpinIcon"));
}

void WindowControls::MakeDirectionPicker() {
  // 107 × 107 is what PlaceDirectionPicker computes at scale 1: 71 + 2 × (16 + 2).
  DirRaft = Panel(client, "DirRaft", {107, 107});
  NewDir = Named(new QLabel(DirRaft), QStringLiteral("NewDir"));
  for (int i = 0; i < 8; ++i) {
    auto* label = Named(new QLabel(QString::fromUtf16(kCompass[static_cast<std::size_t>(i)]), DirRaft),
                        Indexed("NewDirLab", i));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEF, 0xF3));
    label->setPalette(palette);
    NewDirLab[static_cast<std::size_t>(i)] = label;
  }
  DirRaft->hide();
}

void WindowControls::MakeDiagnosticLists() {
  DumpInfoRaft = Panel(client, "DumpInfoRaft", {500, 400});
  // The lists' columns are padded with blanks, so they line up in a fixed-width font; the
  // slice table is the widest.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(8);
  // Three columns with 4-pixel gaps in the 500-pixel panel: 4–268, 272–380 and 384–492, each 392
  // high from y 4.
  const int lefts[] = {4, 272, 384}, widths[] = {264, 108, 108};
  for (int i = 0; i < 3; ++i) {
    auto* list = Named(new QListWidget(DumpInfoRaft), Indexed("List", i + 1));
    list->setGeometry(lefts[i], 4, widths[i], 392);
    list->setFont(fixed);
    // Lists to read only: a click never takes the keyboard from the window's keys.
    list->setFocusPolicy(Qt::NoFocus);
    List[static_cast<std::size_t>(i)] = list;
  }
  DumpInfoRaft->hide();
}

void WindowControls::MakeBadgesAndPanels() {
  OrnPic = Named(new QLabel(client), QStringLiteral("OrnPic"));
  // Both badges are drawn at the same 64 × 80 size; the second one starts hidden.
  OrnPic->setPixmap(DrawOrnamentBadge({64, 80}));
  OrnPic->resize(64, 80);
  OrnPic2 = Named(new QLabel(client), QStringLiteral("OrnPic2"));
  OrnPic2->setPixmap(DrawOrnamentBadge({64, 80}));
  OrnPic2->resize(64, 80);
  OrnPic2->hide();

  OText = Named(new QLabel(client), QStringLiteral("OText"));
  QFont titleFont(QString::fromLatin1(desktop::kSansFamily));
  titleFont.setPixelSize(13);
  OText->setFont(titleFont);
  QPalette textPalette = OText->palette();
  textPalette.setColor(QPalette::WindowText, QColor(0xEE, 0xEF, 0xF3));
  OText->setPalette(textPalette);
  OText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  SpecialPic = Named(new QLabel(client), QStringLiteral("SpecialPic"));
  SpecialPic->setFrameShape(QFrame::Box);
  SpecialPic->hide();
  SpecialNote = Named(new QLabel(client), QStringLiteral("SpecialNote"));
  SpecialNote->setPalette(textPalette);
  SpecialNote->hide();

  OButRaft = Panel(client, "OButRaft", {341, 133});
  OButRaft->hide();
  PicRaft2 = Panel(client, "PicRaft2", {400, 21});
  PicRaft2->hide();
  // Both bar panels paint the same back colour the thumbnail strip uses.
  for (QWidget* panel : {OButRaft, PicRaft2}) {
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0x3A, 0x3F, 0x4A));
    panel->setPalette(palette);
  }
}

// The icons of a drawing: every picture asked for first and drawn at once (DrawIconSet), then
// handed out to the pairs, each its two pictures (one picture, drawn once, for both where only
// one is given).
struct WindowControls::IconSet {
  struct Handout {
    IconPair* pair;
    std::size_t first, second;  // the pictures' places in requests
  };
  std::vector<IconRequest> requests;
  std::vector<Handout> handouts;

  // With b, b's place is second and a's is the one before it: on an empty list, a goes to 0 and b
  // to 1, giving the handout (0, 1). Without b, both places are a's, so one picture is drawn once
  // and set as both of the pair's pictures.
  void Set(IconPair* pair, const IconRequest& a, std::optional<IconRequest> b = {}) {
    requests.push_back(a);
    if (b) requests.push_back(*b);
    handouts.push_back({pair, requests.size() - (b ? 2 : 1), requests.size() - 1});
  }
};

void WindowControls::DrawIcons(float scale) {
  const double s = static_cast<double>(scale);
  // The tool panels grow with their icons (the layout reads their widths as they are).
  SelectionControlRaft->resize(RoundToInt(241 * s), SelectionControlRaft->height());
  ModelControlraft->resize(RoundToInt(173 * s), ModelControlraft->height());
  IconSet set;
  SetSelectionIcons(set, s);
  SetModelIcons(set, s);
  // The dial last.
  const int dial = RoundToInt(71 * s);
  // Pushed after every handout's requests and given to no pair, so the dial is icons.back().
  set.requests.push_back({IconArt::NewDir, {dial, dial}});
  const std::vector<QPixmap> icons = DrawIconSet(set.requests);
  for (const IconSet::Handout& h : set.handouts) {
    h.pair->SetPicture(0, icons[h.first]);
    h.pair->SetPicture(1, icons[h.second]);
    // Each pair takes its size from its new pictures before anything else reads it.
    h.pair->resize(h.pair->sizeHint());
  }
  PlaceDirectionPicker(icons.back(), s);
}

// The triangle shapes down their panel; the direction mark, the adjust row, zoom and edit
// centred in the selection panel's designed width.
void WindowControls::SetSelectionIcons(IconSet& set, double s) {
  auto px = [s](double v) { return RoundToInt(v * s); };
  const QSize icon(px(25), px(25)), narrow(px(12), px(25));
  for (int i = 0; i < 8; ++i) {
    IconPair* pair = TriIcon[static_cast<std::size_t>(i)];
    // Both drawings show the same shape i and differ only in the third field.
    set.Set(pair, {IconArt::TriShape, icon, false, i}, IconRequest{IconArt::TriShape, icon, true, i});
  }
  SelectionShapeRaft->Arrange({TriIcon.begin(), TriIcon.end()}, s);

  const IconArt adjust[] = {IconArt::Move, IconArt::Rotate, IconArt::Scale};
  for (int i = 0; i < 3; ++i)
    set.Set(AdjustIcon[static_cast<std::size_t>(i)], {adjust[i], icon},
            IconRequest{adjust[i], icon, true});
  set.Set(RotateSet, {IconArt::DirectionShut, narrow},
          IconRequest{IconArt::DirectionOpen, narrow, true});
  set.Set(ZoomIcon, {IconArt::ZoomedView, icon}, IconRequest{IconArt::TriangleView, icon, true});
  set.Set(SelectHelp, {IconArt::EditPicture, icon});
  // Centres a designed row of 171 units: direction mark 12 + 8, three icons of 25 with two gaps of
  // 3, then 10, zoom 25, 10 and edit 25. At s = 1, x = (241 - 171) / 2 = 35.
  double x = (SelectionControlRaft->width() - (12 + 8 + 3 * 25 + 2 * 3 + 10 + 25 + 10 + 25) * s) / 2;
  const int y = px(2.5);
  RotateSet->move(RoundToInt(x), y);
  // At s = 1, RotateSet sits at 35 and the adjust icons at 55, 83 and 111 (a step of 28 = 25 + 3).
  x += 20 * s;
  for (IconPair* pair : AdjustIcon) {
    pair->move(RoundToInt(x), y);
    x += 28 * s;
  }
  // The loop's last step already added 3 of the 10-unit gap, so zoom lands at 139 + 7 = 146 and
  // edit at 181, ending at 206, 35 from the right edge.
  x += 7 * s;
  ZoomIcon->move(RoundToInt(x), y);
  x += 35 * s;
  SelectHelp->move(RoundToInt(x), y);
}

// The tilt, print, picture, animation and spin icons centred in the model panel.
void WindowControls::SetModelIcons(IconSet& set, double s) {
  auto px = [s](double v) { return RoundToInt(v * s); };
  const QSize icon(px(25), px(25)), narrow(px(12), px(25));
  set.Set(OrientBut, {IconArt::Upright, icon}, IconRequest{IconArt::Tilt, icon});
  set.Set(PrintBut[0], {IconArt::Print, icon});
  set.Set(PrintBut[1], {IconArt::PrintMenu, narrow});
  set.Set(PrintBut[2], {IconArt::PrintMenu, narrow, true});
  set.Set(ShowPicIcon, {IconArt::ShowPicture, icon}, IconRequest{IconArt::HidePicture, icon, true});
  set.Set(AnimateIcon, {IconArt::Animate, icon}, IconRequest{IconArt::StopAnimate, icon, true});
  set.Set(SpinIcon, {IconArt::Spin, icon}, IconRequest{IconArt::StopSpin, icon, true});
  // A designed row of 153 units in the 173 panel: at s = 1, x starts at 10.
  double x = (ModelControlraft->width() - (25 + 4 + 25 + 12 + 4 + 25 + 4 + 25 + 4 + 25) * s) / 2;
  const int y = px(2.5);
  OrientBut->move(RoundToInt(x), y);
  // At s = 1, tilt sits at 10, print at 39 and its narrow menu at 64. Picture, animation and spin
  // follow at 80, 109 and 138, the last ending at 163, 10 short of the edge.
  x += 29 * s;
  PrintBut[0]->move(RoundToInt(x), y);
  x += 25 * s;
  PrintBut[1]->move(RoundToInt(x), y);
  // PrintBut[2] shares PrintBut[1]'s place.
  PrintBut[2]->move(RoundToInt(x), y);
  x += 16 * s;
  for (IconPair* pair : {ShowPicIcon, AnimateIcon, SpinIcon}) {
    pair->move(RoundToInt(x), y);
    x += 29 * s;
  }
}

// The dial in the middle of the direction picker and the eight compass marks round it.
void WindowControls::PlaceDirectionPicker(const QPixmap& dialPicture, double s) {
  auto px = [s](double v) { return RoundToInt(v * s); };
  const int dial = px(71), mark = px(16);
  NewDir->setPixmap(dialPicture);
  // At s = 1 the dial is 71 wide at (18, 18), leaving 16 for a mark plus a gap of 2 on each side,
  // so side = 107.
  NewDir->setGeometry(mark + px(2), mark + px(2), dial, dial);
  const int side = dial + 2 * (mark + px(2));
  DirRaft->resize(side, side);
  // The marks' centres lie on a circle that reaches to half a mark from the edge: centre 53.5 and
  // radius 45.5 at s = 1.
  const double centre = side / 2.0, radius = (side - mark) / 2.0;
  for (int i = 0; i < 8; ++i) {
    // x uses sin and y subtracts cos (screen y runs down), so i runs clockwise from the top, in
    // kCompass's order. i = 0 puts the top mark at y 0; i = 2 puts the right mark at x 91, flush
    // with the 107 edge.
    const double a = i * M_PI / 4;
    NewDirLab[static_cast<std::size_t>(i)]->setGeometry(
        RoundToInt(centre + radius * std::sin(a) - mark / 2.0),
        RoundToInt(centre - radius * std::cos(a) - mark / 2.0), mark, mark);
  }
}

// Only collects pointers: nothing is created, moved or resized.
LayoutWidgets WindowControls::Layout(const ThumbnailStrip& strip, QAction* mnuFancyModel) const {
  LayoutWidgets w;
  w.client = client;
  w.Pic = Pic;
  w.rotPic = rotPic;
  w.DisplayPic = DisplayPic;
  w.SelectionControlRaft = SelectionControlRaft;
  w.SelectionShapeRaft = SelectionShapeRaft;
  w.ModelControlraft = ModelControlraft;
  w.DirRaft = DirRaft;
  w.DumpInfoRaft = DumpInfoRaft;
  w.OrnPic = OrnPic;
  w.OrnPic2 = OrnPic2;
  w.OText = OText;
  w.CropPic = CropPic;
  w.cellPic = cellPic;
  w.OButRaft = OButRaft;
  // The strip's widgets come from the strip; Thumb0 is its hidden template.
  w.PicRaft = strip.PicRaft();
  w.PicRaft2 = PicRaft2;
  w.PicBlock0 = strip.PicBlock(0);
  w.PicBlock1 = strip.PicBlock(1);
  w.SliderScroll = strip.SliderScroll();
  w.PicSlider = strip.PicSlider();
  w.Thumb0 = strip.Thumb(0);
  w.OrientBut = OrientBut;
  w.RotateSet = RotateSet;
  w.ShowPicIcon = ShowPicIcon;
  w.ZoomIcon = ZoomIcon;
  w.mnuFancyModel = mnuFancyModel;
  return w;
}

FixupScreenWidgets WindowControls::Fixup(QWidget* splashRaft) {
  FixupScreenWidgets f;
  f.background = client;
  f.Pic = Pic;
  f.SplashRaft = splashRaft;
  f.SelectionShapeRaft = SelectionShapeRaft;
  f.SelectionControlRaft = SelectionControlRaft;
  f.ModelControlraft = ModelControlraft;
  f.DirRaft = DirRaft;
  // These point at rows this object holds, so they stay valid only while it lives.
  f.TriIcon = &TriIconRow;
  f.AdjustIcon = &AdjustIconRow;
  f.ZoomIcon = ZoomIcon;
  f.ShowPicIcon = ShowPicIcon;
  f.OrientBut = OrientBut;
  // The compass labels are copied into the fixup's own list.
  f.NewDirLab.assign(NewDirLab.begin(), NewDirLab.end());
  return f;
}

}  // namespace trinkora
