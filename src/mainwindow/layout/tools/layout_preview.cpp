// The main window's layout on labelled stand-in panels, at any size and in either mode, to look
// at the geometry before (or apart from) the real panels:
//
//   QT_QPA_PLATFORM=offscreen layout_preview --size 800x600 --advanced --grab layout.png
//   xvfb-run -a screen_grab shot.png 2 -- layout_preview --size 640x480
//
// Options: --size WxH (client area), --advanced, --editor-hidden, --zoomed, --special,
// --designed (keep the designed panel sizes instead of FixupScreen's), --grab FILE (save a
// picture of the window and end).

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

#include "mainwindow/layout/screen_layout.h"
#include "mainwindow/layout/window_sizing.h"

namespace {

using namespace trinkora;

// A boxed, coloured label that carries the panel's name as its text and object name, so the
// picture shows where each panel lands. The size given is the one the layout reads.
QLabel* Panel(QWidget* parent, const char* name, QSize size, QColor colour) {
  auto* panel = new QLabel(QString::fromLatin1(name), parent);
  panel->setObjectName(QLatin1String(name));
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameShape(QFrame::Box);
  // Auto-fill makes the palette's Window colour paint the label's background.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::WindowText, Qt::white);
  panel->setPalette(palette);
  panel->resize(size);
  return panel;
}

// A 24 x 24 square of one colour serves as an icon picture, so the two states of a pair differ by
// colour.
QPixmap Swatch(QColor colour) {
  QPixmap picture(24, 24);
  picture.fill(colour);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  QSize size(800, 600);
  QString grab;
  // Only --size and --grab take a value. The other options are found anywhere in the list by has.
  // A --size or --grab given last, with no value after it, is passed over.
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
      // Both parts must be digits joined by a lower-case x: 640x480 passes, while 640 x 480 or
      // 640X480 ends the program with status 2.
      const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(args[++i]);
      if (!m.hasMatch()) {
        std::fprintf(stderr, "layout_preview: --size takes WIDTHxHEIGHT\n");
        return 2;
      }
      size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    } else if (args[i] == QLatin1String("--grab") && i + 1 < args.size()) {
      grab = args[++i];
    }
  }
  auto has = [&](const char* option) { return args.contains(QLatin1String(option)); };

  QWidget client;
  client.setWindowTitle(QStringLiteral("Trinkora layout preview"));
  client.resize(size);
  LayoutWidgets w;
  w.client = &client;
  w.Pic = Panel(&client, "Pic", {100, 100}, QColor(0x40, 0x40, 0x90));
  w.rotPic = Panel(&client, "rotPic", {100, 100}, QColor(0x30, 0x80, 0x30));
  w.DisplayPic = Panel(&client, "DisplayPic", {100, 100}, QColor(0x80, 0x60, 0x20));
  // The zoomed view is visible only with --zoomed, which matches the zoom icon's state set further
  // down.
  w.DisplayPic->setVisible(has("--zoomed"));
  w.SelectionControlRaft = Panel(&client, "SelectionControlRaft", {241, 77}, Qt::darkCyan);
  w.SelectionShapeRaft = Panel(&client, "Shape", {69, 330}, Qt::darkMagenta);
  w.ModelControlraft = Panel(&client, "ModelControlraft", {173, 40}, Qt::darkYellow);
  w.OrnPic = Panel(&client, "OrnPic", {120, 90}, Qt::darkGray);
  w.OrnPic2 = Panel(&client, "OrnPic2", {120, 90}, Qt::darkGray);
  w.OrnPic2->hide();
  w.OText = new QLabel(QStringLiteral("Picture title"), &client);
  w.OButRaft = Panel(&client, "OButRaft", {341, 133}, Qt::darkRed);
  w.PicRaft = Panel(&client, "PicRaft", {400, 137}, QColor(0x60, 0x20, 0x60));
  w.PicRaft2 = Panel(&client, "PicRaft2", {400, 21}, Qt::darkBlue);
  auto* showPic = new IconPair(Swatch(Qt::green), Swatch(Qt::red), w.ModelControlraft);
  auto* orient = new IconPair(Swatch(Qt::yellow), Swatch(Qt::cyan), w.ModelControlraft);
  orient->move(30, 0);
  auto* zoom = new IconPair(Swatch(Qt::green), Swatch(Qt::red), w.SelectionControlRaft);
  w.ShowPicIcon = showPic;
  w.OrientBut = orient;
  w.ZoomIcon = zoom;
  // A checkable action, so the layout has a check mark to set for mnuFancyModel.
  QAction fancy;
  fancy.setCheckable(true);
  w.mnuFancyModel = &fancy;

  LayoutState state;
  state.ShowAdvancedControls = has("--advanced");
  state.SpecialLayout = has("--special");
  // The turned picture's size that the layout is given: 400 x 300.
  state.RotatedPicWidth = 400;
  state.RotatedPicHeight = 300;
  // Unless --designed is given, FixupScreen at scale 1 makes the panels 30 pixels thick: the shape
  // panel's width 69, the selection bar's height 77 and the model bar's height 40 all become 30.
  if (!has("--designed")) {
    FixupScreenWidgets fix;
    fix.background = &client;
    fix.SelectionShapeRaft = w.SelectionShapeRaft;
    fix.SelectionControlRaft = w.SelectionControlRaft;
    fix.ModelControlraft = w.ModelControlraft;
    fix.ZoomIcon = zoom;
    fix.ShowPicIcon = showPic;
    fix.OrientBut = orient;
    FixupScreen(fix, 1.0f, state.ShowAdvancedControls);
  }
  // These icon states are set after FixupScreen, which resets ZoomIcon and ShowPicIcon to state 0.
  showPic->SetState(has("--editor-hidden") ? 1 : 0);
  zoom->SetState(has("--zoomed") ? 1 : 0);

  // State returns the local state, and SetSmallWindow writes into it, so later layouts see the
  // small-window flag. The calls not set here are left empty.
  ScreenLayout layout(w, {.State = [&] { return state; },
                          .SetSmallWindow = [&](bool small) { state.SmallWindow = small; },
                          .ZoomIcon_Click1 =
                              [&] {
                                // The layout's call to press the zoom icon closes the zoomed view
                                // here: the icon goes back to state 0 and DisplayPic is hidden.
                                zoom->SetState(0);
                                w.DisplayPic->hide();
                              }});
  layout.LayoutScreen(true);

  if (!grab.isEmpty()) {
    // The client widget is grabbed without being shown. A failed save ends the program with status
    // 1, and a good one with status 0.
    if (!client.grab().save(grab, "PNG")) {
      std::fprintf(stderr, "layout_preview: could not save %s\n", qPrintable(grab));
      return 1;
    }
    return 0;
  }
  client.show();
  return app.exec();
}
