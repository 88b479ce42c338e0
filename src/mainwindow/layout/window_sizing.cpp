/*
 * Sizes and places the top-level window and prepares its panels. StandardWindowFrame turns a
 * design size into a frame on the screen, and SetOuterFrame applies it after subtracting the
 * borders the window system reports. The recording layout takes the 800 x 600 frame, moves it to
 * the primary screen's corner and swaps background colours. FixupScreen sets start-up colours,
 * panel thicknesses and icon states. Colours are held in blue-green-red order and converted
 * through the imaging helpers.
 */
#include "mainwindow/layout/window_sizing.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include "common/rounding.h"
#include "session/window_data.h"
#include "platform/imaging/bgr_color.h"

namespace trinkora {

namespace {

// The first listed available screen area counts as the primary screen; with none listed,
// primaryAvailable is used.
QRect PrimaryScreen(const desktop::ScreenMetrics& screens) {
  if (!screens.screensAvailable.isEmpty()) return screens.screensAvailable.constFirst();
  return screens.primaryAvailable;
}

}  // namespace

QRect StandardWindowFrame(int W, int H, float displayScale, const desktop::ScreenMetrics& screens) {
  const double scale = static_cast<double>(displayScale);
  const int width = RoundToInt(W * scale);
  const int height = RoundToInt(H * scale);
  const QRect screen = PrimaryScreen(screens);
  // With no screen to measure there is nothing to centre on: the top left corner is on screen.
  if (screen.isEmpty()) return QRect(0, 0, width, height);
  // Centred across the screen and a third of the way down: an 800 x 600 window at scale 1 on a
  // 1920 x 1080 area at 0,0 starts at 560, 160.
  const int left = screen.left() + RoundToInt((screen.width() - width) / 2.0);
  const int top = screen.top() + RoundToInt((screen.height() - height) / 3.0);
  return FitOnScreens(QRect(left, top, width, height), screens);
}

QSize WindowBorders(const QWidget* window) {
  return window->frameGeometry().size() - window->geometry().size();
}

void SetOuterSize(QWidget* window, QSize size) {
  // The client area is the outer size less the borders, kept at least 1 x 1.
  window->resize((size - WindowBorders(window)).expandedTo(QSize(1, 1)));
}

void SetOuterFrame(QWidget* window, const QRect& frame) {
  // The frame is applied in the normal state, so a maximised or full-screen window is first shown
  // normal.
  if (window->isMaximized() || window->isFullScreen()) window->showNormal();
  SetOuterSize(window, frame.size());
  window->move(frame.topLeft());
}

void ResizeWindowToStandardSize(QWidget* window, int W, int H, float displayScale,
                                const desktop::ScreenMetrics& screens) {
  SetOuterFrame(window, StandardWindowFrame(W, H, displayScale, screens));
}

void ApplySpecialRecordingLayout(const SpecialLayoutWidgets& w, float displayScale,
                                 const desktop::ScreenMetrics& screens) {
  // The standard 800 x 600 frame, whose corner is moved to the primary screen's corner below.
  QRect frame = StandardWindowFrame(800, 600, displayScale, screens);
  w.SpecialPic->setGeometry(kSpecialPicGeometry);
  w.SpecialPic->show();
  // It frames the recording area from behind: the views it surrounds stay on top of it.
  w.SpecialPic->lower();
  // The recording area sits at a fixed place: the window goes to the primary screen's corner.
  frame.moveTopLeft(PrimaryScreen(screens).topLeft());
  SetOuterFrame(w.window, frame);
  // Order matters: SpecialPic takes the background's present colour before the background turns
  // red.
  SetBackColor(w.SpecialPic, BackColor(w.background));
  SetBackColor(w.background, kSpecialBackColor);
  w.SpecialNote->setText(QString::fromLatin1(kSpecialNoteText));
  w.SpecialNote->adjustSize();
  w.SpecialNote->move(kSpecialNotePosition);
  w.SpecialNote->show();
}

void SetBackColor(QWidget* widget, std::int32_t bgr) {
  // Null widgets are skipped, so FixupScreen can pass the panels it was not given.
  if (!widget) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, imaging::BgrToQColor(bgr));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

std::int32_t BackColor(const QWidget* widget) {
  return imaging::QColorToBgr(widget->palette().color(QPalette::Window));
}

bool FixupScreen(const FixupScreenWidgets& w, float displayScale, bool showAdvancedControls) {
  for (QWidget* widget : {w.background, w.Pic, w.SplashRaft, w.SelectionShapeRaft,
                          w.SelectionControlRaft, w.ModelControlraft, w.DirRaft})
    SetBackColor(widget, kFixupBackColor);

  // The panels' thickness is 30 design pixels scaled: 45 at display scale 1.5. Only the shape
  // panel's width and the two bars' heights change.
  const int panel = RoundToInt(30.0 * static_cast<double>(displayScale));
  if (w.SelectionShapeRaft) w.SelectionShapeRaft->resize(panel, w.SelectionShapeRaft->height());
  if (w.SelectionControlRaft)
    w.SelectionControlRaft->resize(w.SelectionControlRaft->width(), panel);
  if (w.ModelControlraft) w.ModelControlraft->resize(w.ModelControlraft->width(), panel);

  if (w.TriIcon) {
    w.TriIcon->Reset();
    w.TriIcon->Select(0);
  }
  // Both pairs start on their first picture and are shown.
  for (IconPair* pair : {w.ZoomIcon, w.ShowPicIcon}) {
    if (!pair) continue;
    pair->SetState(0);
    pair->show();
  }
  if (w.OrientBut) {
    // OrientBut starts in state 1 and shows only with the advanced controls.
    w.OrientBut->SetState(1);
    w.OrientBut->setVisible(showAdvancedControls);
  }
  if (w.AdjustIcon) {
    w.AdjustIcon->Reset();
    w.AdjustIcon->Select(0);
  }
  // The direction labels start without a frame.
  for (QWidget* label : w.NewDirLab)
    if (auto* frame = qobject_cast<QFrame*>(label)) frame->setFrameShape(QFrame::NoFrame);
  // RotateSet, SpinIcon and AnimateIcon keep their state: their two pictures share one place.
  return false;
}

QSize PictureTitleSize(const QLabel* OText) {
  const QFontMetrics metrics(OText->font());
  // An empty rectangle with these flags gives the bounding box of the whole text, every line
  // included.
  return metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, OText->text()).size();
}

}  // namespace trinkora
