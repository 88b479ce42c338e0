#include "mainwindow/slices/slice_commands.h"

#include "common/file_utils.h"
#include "document/slice_document.h"
#include "platform/desktop/special_folders.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_store.h"

#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace trinkora {

namespace {

// The command bar's labels, left to right: PicButB(i) is row i.
const std::vector<const CommandRow*>& Labels() {
  static const std::vector<const CommandRow*> rows = RowsOf(CommandPlace::CommandBar);
  return rows;
}

// Raises a flag for its lifetime and lowers it however the scope ends.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

QImage CellForClipboard(const QImage& cell, QRgb color) {
  if (cell.isNull()) return {};
  const int w = cell.width() * 2;
  const int h = static_cast<int>(std::nearbyint(static_cast<double>(cell.height()) * w / cell.width()));
  QImage out = cell.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB32);
  QPainter painter(&out);
  painter.setPen(QPen(QColor::fromRgb(color), 3));
  // Half-even rounding of the tips, as every position of the program.
  const int left = static_cast<int>(std::nearbyint(w / 2.0 - 4));
  const int right = static_cast<int>(std::nearbyint(w / 2.0 + 4));
  painter.drawLine(0, h - 4, left, 0);
  painter.drawLine(w, h - 4, right, 0);
  return out;
}

SliceCommands::SliceCommands(SliceDocument& document, DocumentServices& openDocument,
                             EditorServices& editor, PreviewServices& preview,
                             desktop::Prompts& prompts, desktop::Clipboard& clipboard,
                             SheetState& sheet, const SheetServices& sheets,
                             SliceCommandCalls calls)
    : document_(document),
      openDocument_(openDocument),
      editor_(editor),
      preview_(preview),
      prompts_(prompts),
      clipboard_(clipboard),
      sheet_(sheet),
      sheets_(sheets),
      calls_(std::move(calls)) {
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
  row->setContentsMargins(2, 0, 2, 0);
  row->setSpacing(2);
  bar_ = bar;
  row_ = row;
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

QLabel* SliceCommands::PicButB(int i) const {
  return i >= 0 && i < static_cast<int>(labels_.size()) ? labels_[static_cast<std::size_t>(i)]
                                                        : nullptr;
}

int SliceCommands::CaptionsWidth(const QFont& font) {
  const QFontMetrics metrics(font);
  int width = 0;
  for (const CommandRow* label : Labels())
    width += metrics.horizontalAdvance(QLatin1String(label->caption)) + kCaptionPad;
  return width;
}

void SliceCommands::FitCaptions() {
  if (!bar_ || !row_ || !labels_[0] || !more_) return;
  const QMargins margins = row_->contentsMargins();
  const int room = bar_->width() - margins.left() - margins.right();
  const int spacing = row_->spacing();
  // The largest size at which all ten fit; on a bar too narrow even at the smallest size, the
  // captions that fit and the "more" label, whose menu holds the rest.
  QFont font = labels_[0]->font();
  double points = kCaptionPoints;
  const int allSpacing = spacing * (static_cast<int>(labels_.size()) - 1);
  font.setPointSizeF(points);
  while (CaptionsWidth(font) + allSpacing > room && points > kSmallestCaptionPoints) {
    points -= 0.25;
    font.setPointSizeF(points);
  }
  const QFontMetrics metrics(font);
  std::size_t shown = labels_.size();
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
  if (watched == bar_ && event->type() == QEvent::Resize) FitCaptions();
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

bool SliceCommands::HasCurrentThumb() const {
  const int c = document_.Thumbs().CurrentThumb();
  return c >= 1 && c <= document_.ThumbCount();
}

void SliceCommands::BindCommands(CommandRunner& runner) {
  using C = WindowCommand;
  runner_ = &runner;
  runner_->Bind(C::AddPicFile, [this] { AddPictureFile(false); });
  runner_->Bind(C::AddPicPaste, [this] { AddClipboardPicture(); });
  runner_->Bind(C::AddOrnament, [this] { AddPictureFile(true); });
  runner_->Bind(C::AddPicMenu, [this] { Popup(mnuAddPic_); });
  runner_->Bind(C::PasteMenu, [this] { Popup(mnuPasteSlice_); });
  runner_->Bind(C::ModelMenu, [this] { Popup(calls_.ModelMenu ? calls_.ModelMenu() : nullptr); });
  runner_->Bind(C::CopyMenu, [this] { Popup(mnuCopy_); });
  runner_->Bind(C::DeleteSlice, [this] { DeleteSlice(); });
  runner_->Bind(C::MoveRight, [this] { MoveThumb(1); });
  runner_->Bind(C::MoveLeft, [this] { MoveThumb(-1); });
  runner_->Bind(C::CopySlice, [this] { CopyCell(); });
  // The File menu's paste asks for the title and author again even when there is no current
  // thumbnail to paste over.
  runner_->Bind(C::PasteOver, [this](int arg) {
    if (arg == kFromFileMenu) sheet_.TitleAuthorConfirmed = false;
    if (HasCurrentThumb()) PasteOver();
  });
  runner_->Bind(C::CopyPicture, [this] { CopyPicture(); });
  runner_->Bind(C::StepLeft, [this] { StepThumb(-1); });
  runner_->Bind(C::StepRight, [this] { StepThumb(1); });
  runner_->Bind(C::NudgeUp, [this] { Nudge(0, -1); });
  runner_->Bind(C::NudgeDown, [this] { Nudge(0, 1); });
  runner_->Bind(C::NudgeUpLeft, [this] { Nudge(-1, -1); });
  runner_->Bind(C::NudgeUpRight, [this] { Nudge(1, -1); });
  runner_->Bind(C::NudgeDownLeft, [this] { Nudge(-1, 1); });
  runner_->Bind(C::NudgeDownRight, [this] { Nudge(1, 1); });
}

void SliceCommands::MoveThumb(int step) {
  const int before = document_.Thumbs().CurrentThumb();
  document_.MoveCurrentThumb(step);
  if (document_.Thumbs().CurrentThumb() != before) Changed();
}

void SliceCommands::StepThumb(int step) {
  // The thumbnail beside the current one; past either end, a nudge that way.
  const int thumb = document_.Thumbs().CurrentThumb();
  const int next = thumb + step;
  if (next >= 1 && next <= document_.ThumbCount())
    document_.Thumb_Click(next);
  else
    Nudge(static_cast<float>(step), 0);
}

void SliceCommands::Popup(QMenu* menu) {
  if (menu) menu->popup(QCursor::pos());
}

void SliceCommands::AddPictureFile(bool fromOrnament) {
  FileBrowser browser(prompts_, folders_);
  BrowseRequest request{.title = QStringLiteral("Select and Open a Picture"),
                        .filter = QStringLiteral("Image Files (*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png|"),
                        .key = QStringLiteral("LastPicImportLoc"),
                        .defaultFolder = desktop::DesktopFolder(),
                        .fileName = QString()};
  if (fromOrnament) {
    if (!openDocument_.UnpackOrnamentForAdd()) {
      prompts_.Beep();
      return;
    }
    browser.BrowseWorkFolderOnce = true;
    request.filter = QStringLiteral("Picture Files (Picture*.png)|Picture*.png|");
  }
  const QString file = browser.BrowseForFile(request);
  QString refusal;  // why the imaging kit will not take the picture
  bool usable = !file.isEmpty();
  if (usable) {
    try {
      imaging::KitImage::FileInfo(file);
    } catch (const imaging::ImagingError& error) {
      usable = false;
      refusal = error.Message();
    }
  }
  if (!usable) {
    prompts_.Beep();  // a cancelled dialog: the beep alone
    if (!refusal.isEmpty())
      prompts_.Msg(refusal, desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  } else if (document_.AddSliceAfterCurrent(file) != 0) {
    Changed();
  }
  // The unpacked ornament's pictures are not wanted once one is taken (or none was).
  if (!folders_.WorkFolder.isEmpty() && QDir(folders_.WorkFolder).exists())
    ClearOrCreateFolder(folders_.WorkFolder);
}

void SliceCommands::AddClipboardPicture() {
  if (clipboard_.Image().isNull()) {
    prompts_.Beep();
    return;
  }
  const QString temp = document_.Table().InstanceFolder() + QStringLiteral("/Temp.png");
  imaging::KitImage image;
  try {
    image.LoadClipboard(clipboard_);
  } catch (const imaging::ImagingError& error) {  // beyond what the imaging kit decodes
    prompts_.Beep();
    prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
    return;
  }
  try {
    image.SaveFile(temp, imaging::SaveFormat::Png);
    imaging::KitImage::FileInfo(temp);
  } catch (const imaging::ImagingError&) {
    QFile::remove(temp);
    prompts_.Beep();
    prompts_.Msg(QStringLiteral("Picture could not be Added"), desktop::Buttons::OK,
                 QStringLiteral("Trinkora"));
    return;
  }
  if (document_.AddSliceAfterCurrent(temp) != 0) Changed();
  QFile::remove(temp);
}

void SliceCommands::DeleteSlice() {
  const int n = document_.CurrentSlice();
  if (prompts_.Msg(QStringLiteral("Are you sure you want to delete this slice and remove it\r\n"
                                  "entirely from the model?"),
                   desktop::Buttons::YesNo, QStringLiteral("Delete Slice?")) != desktop::Answer::Yes)
    return;
  document_.Table().DeleteSlice(n);
  Changed();
  std::vector<std::int16_t> faces = preview_.FaceSlices();
  bool showed = false;
  for (std::int16_t& face : faces)
    if (face == n) {
      face = 0;
      showed = true;
    }
  if (showed) preview_.SetFaceTextures(faces, document_.Table().InstanceFolder());
  if (!document_.RemoveCurrentSliceThumb()) {
    prompts_.Msg(QStringLiteral("Thumb to delete not found"));
    return;
  }
  if (document_.ThumbCount() == 0 && calls_.NoSliceShown) calls_.NoSliceShown();
  if (!preview_.RenderLoopRunning()) preview_.UpdateScreen_Click();
}

void SliceCommands::CopyBlink() {
  if (QLabel* copy = PicButB(6)) {
    copy->setText(QStringLiteral(" "));
    copy->repaint();
  }
  CopiedOff.start();
}

void SliceCommands::CopyCell() {
  CopyBlink();
  QImage cell;
  {
    FlagScope request(CellCopyRequest);
    FlagScope printing(sheet_.PrintingSheet);
    editor_.RecalcSlice();
    cell = editor_.CellPicture();
  }
  editor_.RecalcSlice();
  if (cell.isNull()) {
    prompts_.Beep();
    return;
  }
  const std::int32_t bgr = sheets_.GetCutLineColor();
  const QRgb rgb = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  clipboard_.SetImage(CellForClipboard(cell, rgb));
}

void SliceCommands::PasteOver() {
  if (clipboard_.Image().isNull()) {
    prompts_.Beep();
    return;
  }
  try {
    imaging::KitImage image;
    image.LoadClipboard(clipboard_);
    document_.ReplaceCurrentPicture(image.Picture());
    Changed();
  } catch (const imaging::ImagingError& error) {
    prompts_.Beep();
    prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  }
}

void SliceCommands::CopyPicture() {
  // A picture the editor holds reduced goes onto the clipboard as a PNG written from its
  // file's rows, never decoded whole.
  if (const QString file = editor_.ReducedPictureFile(); !file.isEmpty()) {
    try {
      clipboard_.SetPictureFile(imaging::SavePictureToTemporaryPng(file));
      CopyBlink();
    } catch (const imaging::ImagingError&) {
      prompts_.Beep();  // the picture file went: nothing to copy
    }
    return;
  }
  QImage picture;
  try {
    picture = editor_.FullPicture();
  } catch (const imaging::ImagingError&) {
    picture = QImage();  // the picture file went: nothing to copy
  }
  if (picture.isNull()) {
    prompts_.Beep();
    return;
  }
  clipboard_.SetImage(picture);
  CopyBlink();
}

void SliceCommands::Nudge(float dx, float dy) {
  SliceRecord* slice = document_.Table().Slice(document_.CurrentSlice());
  if (!slice) return;
  slice->X += dx;
  slice->Y += dy;
  editor_.RecalcSlice();
  Changed();
}

bool SliceCommands::Form_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The event's own state decides, so a Ctrl released in another window is never held here.
  CtrlHeld = qtKey == Qt::Key_Control || modifiers.testFlag(Qt::ControlModifier);
  const CommandRow* row = KeyRow(qtKey);
  if (!row) return false;
  // A letter without Ctrl is not the window's: it goes on to the control with the focus.
  if ((row->flags & kNeedsCtrl) && !CtrlHeld) return false;
  PicButB_Click(row->command, kByKey);
  return true;
}

void SliceCommands::Form_KeyUp(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (qtKey == Qt::Key_Control) CtrlHeld = false;
  else CtrlHeld = modifiers.testFlag(Qt::ControlModifier);
}

}  // namespace trinkora
