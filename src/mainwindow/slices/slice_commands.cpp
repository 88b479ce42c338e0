/*
 * Builds and drives the command bar above the slice strip. BuildCommandBar makes one label per
 * command-bar row, a hidden "more" label, and the More, Add Picture, Paste Picture and Copy
 * popups. FitCaptions refits the labels each time the bar is resized, and eventFilter turns a
 * left-button release on a label into PicButB_Click. The popups are filled through runner_, which
 * only BindCommands sets, so BindCommands must run before BuildCommandBar. Key handlers keep
 * CtrlHeld in step with each key event.
 */
#include "mainwindow/slices/slice_commands.h"


#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

namespace trinkora {

namespace {

// The command bar's labels, left to right: PicButB(i) is row i.
const std::vector<const CommandRow*>& Labels() {
  // Built once on first use and then shared. A label's index in labels_ is its position in this
  // list, so the two sizes must agree, as BuildCommandBar asserts.
  static const std::vector<const CommandRow*> rows = RowsOf(CommandPlace::CommandBar);
  return rows;
}

}  // namespace

SliceCommands::SliceCommands(SliceDocument& document, DocumentServices& openDocument,
                             EditorServices& editor, PreviewServices& preview,
                             desktop::Prompts& prompts, desktop::Clipboard& clipboard,
                             BusyState& busy, SheetState& sheet, const SheetServices& sheets,
                             SliceCommandCalls calls)
    : sheet_(sheet),
      calls_(std::move(calls)),
      edits_(document, openDocument, editor, preview, prompts, clipboard, busy, sheets, *this) {
  // Copied blanks the Copy label, PicButB(6), and this 100 ms timer puts its caption back. A
  // second copy within that time restarts the timer.
  CopiedOff.setObjectName(QStringLiteral("CopiedOff"));
  CopiedOff.setInterval(100);
  CopiedOff.setSingleShot(true);
  connect(&CopiedOff, &QTimer::timeout, this, [this] {
    if (QLabel* copy = PicButB(6)) copy->setText(QStringLiteral("Copy"));
  });
}

SliceCommands::~SliceCommands() = default;

void SliceCommands::BuildCommandBar(QWidget* bar, QWidget* menuParent) {
  // The bar follows the strip's width: the labels share it by the length of their captions,
  // in a small font, made smaller still when the strip is too narrow for all ten
  // (FitCaptions).
  auto* row = new QHBoxLayout(bar);
  // FitCaptions reads these margins and this spacing back from row_, so changing them here changes
  // the fit as well.
  row->setContentsMargins(2, 0, 2, 0);
  row->setSpacing(2);
  bar_ = bar;
  row_ = row;
  // The filter sees the bar's Resize events to refit the captions, and each label's releases to
  // run its command.
  bar->installEventFilter(this);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEF, 0xF3));
  QFont font = bar->font();
  font.setPointSizeF(kCaptionPoints);
  Q_ASSERT(Labels().size() == labels_.size());
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    auto* label = new QLabel(QLatin1String(Labels()[i]->caption), bar);
    label->setObjectName(QStringLiteral("PicButB%1").arg(i));
    label->setToolTip(QLatin1String(Labels()[i]->tip));
    label->setAlignment(Qt::AlignCenter);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    label->setFont(font);
    // The Ignored policy lets a label shrink below its text. The stretch factor is the caption's
    // pixel width plus kCaptionPad, so a caption twice as wide gets about twice the room.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label, QFontMetrics(font).horizontalAdvance(label->text()) + kCaptionPad);
    label->installEventFilter(this);
    MarkPressTarget(*label, Labels()[i]->command);
    labels_[i] = label;
  }
  // Shown only when the bar is too narrow for all ten: its menu holds those left out.
  more_ = new QLabel(QStringLiteral("\u00BB"), bar);
  more_->setObjectName(QStringLiteral("PicButMore"));
  more_->setToolTip(QStringLiteral("More Commands"));
  more_->setAlignment(Qt::AlignCenter);
  more_->setPalette(palette);
  more_->setCursor(Qt::PointingHandCursor);
  more_->setFont(font);
  more_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  more_->installEventFilter(this);
  more_->hide();
  row->addWidget(more_, QFontMetrics(font).horizontalAdvance(more_->text()) + kCaptionPad);
  // Stays empty until FitCaptions fills it with the commands left off the bar.
  mnuMoreCommands_ = new QMenu(menuParent);
  mnuMoreCommands_->setObjectName(QStringLiteral("mnuMoreCommands"));
  auto menu = [menuParent](const char* name, const char* title) {
    auto* m = new QMenu(QLatin1String(title), menuParent);
    m->setObjectName(QLatin1String(name));
    return m;
  };
  mnuAddPic_ = menu("mnuAddPic", "Add Picture");
  AddMenuRows(mnuAddPic_, CommandPlace::AddPicPopup);
  mnuPasteSlice_ = menu("mnuPasteSlice", "Paste Picture");
  AddMenuRows(mnuPasteSlice_, CommandPlace::PastePopup);
  mnuCopy_ = menu("mnuCopy", "Copy Pic");
  AddMenuRows(mnuCopy_, CommandPlace::CopyPopup);
}

void SliceCommands::AddMenuRows(QMenu* menu, CommandPlace place) {
  AddRows(*menu, place, MenuBuild{.runner = *runner_, .context = this});
}

// Gives null for an index out of range, so callers such as Copied and the timer check the result
// before using it.
QLabel* SliceCommands::PicButB(int i) const {
  return i >= 0 && i < static_cast<int>(labels_.size()) ? labels_[static_cast<std::size_t>(i)]
                                                        : nullptr;
}

// Sums each command-bar caption's advance plus kCaptionPad at font. The gaps between labels are
// not included; callers add them.
int SliceCommands::CaptionsWidth(const QFont& font) {
  const QFontMetrics metrics(font);
  int width = 0;
  for (const CommandRow* label : Labels())
    width += metrics.horizontalAdvance(QLatin1String(label->caption)) + kCaptionPad;
  return width;
}

void SliceCommands::FitCaptions() {
  // Does nothing until BuildCommandBar has made the bar and its labels.
  if (!bar_ || !row_ || !labels_[0] || !more_) return;
  const QMargins margins = row_->contentsMargins();
  const int room = bar_->width() - margins.left() - margins.right();
  const int spacing = row_->spacing();
  // The largest size at which all ten fit; on a bar too narrow even at the smallest size, the
  // captions that fit and the "more" label, whose menu holds the rest.
  QFont font = labels_[0]->font();
  double points = kCaptionPoints;
  // n labels have n−1 gaps; for example, ten labels with spacing 2 add 18 pixels.
  const int allSpacing = spacing * (static_cast<int>(labels_.size()) - 1);
  font.setPointSizeF(points);
  // Shrinks the font in 0.25-point steps and stops at the first size that fits. It also stops once
  // points is no longer above kSmallestCaptionPoints.
  while (CaptionsWidth(font) + allSpacing > room && points > kSmallestCaptionPoints) {
    points -= 0.25;
    font.setPointSizeF(points);
  }
  const QFontMetrics metrics(font);
  std::size_t shown = labels_.size();
  // Still too wide: after reserving room for the "more" label, labels are counted from the left,
  // each taking its width, its pad and one spacing. Example: room 300, "more" label 20, labels of
  // 90 with spacing 2. The running total goes 112, 204, 296, so three labels fit; a fourth would
  // need 388.
  if (CaptionsWidth(font) + allSpacing > room) {
    int used = metrics.horizontalAdvance(more_->text()) + kCaptionPad;
    shown = 0;
    while (shown < labels_.size()) {
      const int next =
          metrics.horizontalAdvance(QLatin1String(Labels()[shown]->caption)) + kCaptionPad + spacing;
      if (used + next > room) break;
      used += next;
      ++shown;
    }
  }
  more_->setFont(font);
  more_->setVisible(shown < labels_.size());
  row_->setStretchFactor(more_, metrics.horizontalAdvance(more_->text()) + kCaptionPad);
  // The More menu is rebuilt on every fit, so it always holds exactly the labels hidden here, in
  // bar order. Each action runs its label's command.
  mnuMoreCommands_->clear();
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    labels_[i]->setFont(font);
    labels_[i]->setVisible(i < shown);
    row_->setStretchFactor(
        labels_[i], metrics.horizontalAdvance(QLatin1String(Labels()[i]->caption)) + kCaptionPad);
    if (i >= shown) {
      QAction* action = mnuMoreCommands_->addAction(QLatin1String(Labels()[i]->caption));
      action->setToolTip(QLatin1String(Labels()[i]->tip));
      const WindowCommand command = Labels()[i]->command;
      connect(action, &QAction::triggered, this, [this, command] { PicButB_Click(command); });
    }
  }
}

bool SliceCommands::eventFilter(QObject* watched, QEvent* event) {
  // Resize does not return here, so the event still reaches the bar.
  if (watched == bar_ && event->type() == QEvent::Resize) FitCaptions();
  // Only a left-button release on a label or the "more" label is consumed. Presses, other buttons
  // and other widgets pass on.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (std::size_t i = 0; i < labels_.size(); ++i)
      if (labels_[i] == watched) {
        PicButB_Click(Labels()[i]->command);
        return true;
      }
    if (watched == more_) {
      Popup(mnuMoreCommands_);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void SliceCommands::BindCommands(CommandRunner& runner) {
  using C = WindowCommand;
  runner_ = &runner;
  runner_->Bind(C::AddPicFile, [this] { edits_.AddPictureFile(false); });
  runner_->Bind(C::AddPicPaste, [this] { edits_.AddClipboardPicture(); });
  runner_->Bind(C::AddOrnament, [this] { edits_.AddPictureFile(true); });
  runner_->Bind(C::AddPicMenu, [this] { Popup(mnuAddPic_); });
  runner_->Bind(C::PasteMenu, [this] { Popup(mnuPasteSlice_); });
  // With no ModelMenu callback, Popup gets null and does nothing.
  runner_->Bind(C::ModelMenu, [this] { Popup(calls_.ModelMenu ? calls_.ModelMenu() : nullptr); });
  runner_->Bind(C::CopyMenu, [this] { Popup(mnuCopy_); });
  runner_->Bind(C::DeleteSlice, [this] { edits_.DeleteSlice(); });
  runner_->Bind(C::MoveRight, [this] { edits_.MoveThumb(1); });
  runner_->Bind(C::MoveLeft, [this] { edits_.MoveThumb(-1); });
  runner_->Bind(C::CopySlice, [this] { edits_.CopyCell(); });
  // The File menu's paste asks for the title and author again even when there is no current
  // thumbnail to paste over.
  runner_->Bind(C::PasteOver, [this](int arg) {
    if (arg == kFromFileMenu) sheet_.TitleAuthorConfirmed = false;
    if (HasCurrentThumb()) edits_.PasteOver();
  });
  runner_->Bind(C::CopyPicture, [this] { edits_.CopyPicture(); });
  runner_->Bind(C::StepLeft, [this] { edits_.StepThumb(-1); });
  runner_->Bind(C::StepRight, [this] { edits_.StepThumb(1); });
  // Nudge takes (dx, dy) with y growing downward, so up is -1 and down is +1.
  runner_->Bind(C::NudgeUp, [this] { edits_.Nudge(0, -1); });
  runner_->Bind(C::NudgeDown, [this] { edits_.Nudge(0, 1); });
  runner_->Bind(C::NudgeUpLeft, [this] { edits_.Nudge(-1, -1); });
  runner_->Bind(C::NudgeUpRight, [this] { edits_.Nudge(1, -1); });
  runner_->Bind(C::NudgeDownLeft, [this] { edits_.Nudge(-1, 1); });
  runner_->Bind(C::NudgeDownRight, [this] { edits_.Nudge(1, 1); });
}

void SliceCommands::Popup(QMenu* menu) {
  // Every popup opens at the mouse position, even for a command run from the keyboard.
  if (menu) menu->popup(QCursor::pos());
}

void SliceCommands::Copied() {
  if (QLabel* copy = PicButB(6)) {
    // repaint paints at once rather than on a later pass of the event loop, so the blank caption
    // shows straight away.
    copy->setText(QStringLiteral(" "));
    copy->repaint();
  }
  CopiedOff.start();
}

bool SliceCommands::Form_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The event's own state decides, so a Ctrl released in another window is never held here.
  CtrlHeld = qtKey == Qt::Key_Control || modifiers.testFlag(Qt::ControlModifier);
  // A key that no row has gives null, and returning false leaves the key unhandled.
  const CommandRow* row = KeyRow(qtKey);
  if (!row) return false;
  // A letter without Ctrl is not the window's: it goes on to the control with the focus.
  if ((row->flags & kNeedsCtrl) && !CtrlHeld) return false;
  PicButB_Click(row->command, kByKey);
  return true;
}

void SliceCommands::Form_KeyUp(int qtKey, Qt::KeyboardModifiers modifiers) {
  // Releasing Ctrl itself clears the flag. For any other key's release, Ctrl's state is taken from
  // the event's modifiers.
  if (qtKey == Qt::Key_Control) CtrlHeld = false;
  else CtrlHeld = modifiers.testFlag(Qt::ControlModifier);
}

}  // namespace trinkora
