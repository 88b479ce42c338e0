/*
 * Builds a fixed-size Qt form whose controls mirror the view state of a FileSelect object, and
 * passes user actions on to it. Each connected control calls the matching FileSelect handler and
 * then After(), which either ends the dialog once the view reports it closed or runs Sync() to
 * copy the view's texts, visibility, selections and list items back into the widgets. Sync() sets
 * syncing_ while it writes, so the change signals its own setters fire are ignored rather than fed
 * back to the logic. Activate() must run before the window shows: it loads and activates the form,
 * places it and arms the start-up timers.
 */
#include "carried/file_select_dialog.h"

#include "carried/lib_thumb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace trinkora::carried {

namespace {

// The logic measures in twips and the widgets in pixels: form sizes and positions are divided by
// 15 on the way out (a 7500-twip width becomes 500 pixels), and screen sizes are multiplied by 15
// on the way in.
constexpr int kTwipsPerPixel = 15;
// Side of the square preview image; RenderPreview builds every non-empty preview at exactly this
// size.
constexpr int kPreviewSize = 96;
// Pictures larger than this are not decoded for a 96-pixel preview.
constexpr int kMaxPreviewSide = 12000;

// Reads only the header size first, so a file whose size cannot be read, or whose width or height
// exceeds kMaxPreviewSide, gives a null image without decoding any pixels. The format comes from
// the content rather than the extension. Callers treat a null result as a failed preview.
QImage LoadPicture(const QString& path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxPreviewSide || size.height() > kMaxPreviewSide)
    return {};
  return reader.read();
}

// Creates a label as a child of parent with its object name and fixed geometry; Qt's parent
// ownership deletes it with the form.
QLabel* Label(const QString& name, const QString& text, QWidget* parent, const QRect& at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(at);
  return label;
}

}  // namespace

// Builds every control at fixed pixel positions and wires each connected one to its FileSelect
// handler. The event filter at the end is installed only on children that already exist at that
// point.
FileSelectDialog::FileSelectDialog(FileSelectVars& vars, FileSelectSettings& settings,
                                   LibraryList& libraries, desktop::Prompts& prompts,
                                   FileTable& files, QWidget* parent)
    : QDialog(parent), logic_(vars, settings, libraries, prompts, files) {
  setObjectName(QStringLiteral("FileSelect"));
  setWindowTitle(QStringLiteral(" "));
  setModal(true);
  // The form's pixel size comes from the logic's twip constants, so both sides agree on the form
  // size used for centring.
  setFixedSize(FileSelect::kFormWidthTwips / kTwipsPerPixel,
               FileSelect::kFormHeightTwips / kTwipsPerPixel);

  // Label2 and Preview start on the same square, and Sync moves both to the view's preview
  // position together, so the text and the picture stay overlaid.
  label2_ = Label(QStringLiteral("Label2"), {}, this, QRect(368, 8, 96, 96));
  label2_->setWordWrap(true);
  preview_ = Label(QStringLiteral("Preview"), {}, this, QRect(368, 8, kPreviewSize, kPreviewSize));
  passedName_ = Label(QStringLiteral("PassedName"), QStringLiteral("PassedName"), this,
                      QRect(8, 320, 458, 18));
  auto* line1 = new QFrame(this);
  line1->setObjectName(QStringLiteral("Line1"));
  line1->setFrameShape(QFrame::HLine);
  line1->setGeometry(8, 314, 458, 4);

  picture1_ = new QFrame(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  picture1_->setGeometry(8, 8, 352, 152);
  question_ = Label(QStringLiteral("Question"), QStringLiteral("What do you want to do?"),
                    picture1_, QRect(8, 4, 336, 20));
  // A narrow strip holds only the round buttons; their captions are separate labels, so they can
  // wrap and grow to 50 pixels for tall options.
  auto* radio = new QWidget(picture1_);
  radio->setObjectName(QStringLiteral("Radio"));
  radio->setGeometry(8, 28, 20, 88);
  for (int i = 0; i < 4; ++i) {
    radioOp_[i] = new QRadioButton(radio);
    radioOp_[i]->setObjectName(QStringLiteral("RadioOp_%1").arg(i));
    radioOp_[i]->setGeometry(0, i * 22, 20, 20);
    // i is captured by value so each button reports its own index to RadioOp_Click.
    connect(radioOp_[i], &QRadioButton::clicked, this, [this, i] {
      if (syncing_) return;
      logic_.RadioOp_Click(i);
      After();
    });
    optionText_[i] = Label(QStringLiteral("OptionText_%1").arg(i), {}, picture1_,
                           QRect(30, 28 + i * 22, 314, 20));
    optionText_[i]->setWordWrap(true);
  }
  saveFancyChk_ = new QCheckBox(QStringLiteral("Make 3D thumnail"), picture1_);
  saveFancyChk_->setObjectName(QStringLiteral("SaveFancyChk"));
  saveFancyChk_->setGeometry(8, 122, 150, 22);
  // toggled also fires when Sync calls setChecked, so the guard keeps those writes from reaching
  // the logic. No After() follows, so the form is not resynced by this checkbox.
  connect(saveFancyChk_, &QCheckBox::toggled, this, [this](bool on) {
    if (!syncing_) logic_.SaveFancyChk_Click(on);
  });
  // Buttons 0 to 2 sit on the question panel; button 3 (Load) is created later on the folder
  // panel, so it hides with it, and all four are connected in one loop below.
  const QString captions[] = {QStringLiteral("New"), QStringLiteral("Cancel"), QStringLiteral("Help")};
  for (int i = 0; i < 3; ++i) {
    button_[i] = Button(QStringLiteral("Button_%1").arg(i), captions[i], picture1_);
    button_[i]->setGeometry(166 + i * 62, 122, 58, 24);
  }

  dirRaft_ = new QFrame(this);
  dirRaft_->setObjectName(QStringLiteral("DirRaft"));
  dirRaft_->setGeometry(8, 164, 458, 150);
  Label(QStringLiteral("Label1_0"), QStringLiteral("Show"), dirRaft_, QRect(0, 2, 40, 20));
  showWhat_ = new QComboBox(dirRaft_);
  showWhat_->setObjectName(QStringLiteral("ShowWhat"));
  showWhat_->setGeometry(44, 0, 180, 24);
  // activated fires only on a user's choice, not when Sync calls setCurrentIndex.
  connect(showWhat_, &QComboBox::activated, this, [this](int index) {
    if (syncing_) return;
    logic_.ShowWhat_Click(index);
    After();
  });
  Label(QStringLiteral("Label1_2"), QStringLiteral("Current design"), dirRaft_, QRect(232, 2, 90, 20));
  projName_ = Label(QStringLiteral("ProjName"), QStringLiteral("ProjName"), dirRaft_,
                    QRect(324, 2, 134, 20));
  // Label3 is a boxed frame lying under the two lists at the same geometry.
  auto* label3 = Label(QStringLiteral("Label3"), {}, dirRaft_, QRect(0, 28, FileSelect::kListWidth, 90));
  label3->setFrameShape(QFrame::Box);
  // List 0 flows top to bottom and wraps into columns; list 1 is a plain one-column list. Sync
  // fills only the one that ListStyleIndex selects.
  for (int i = 0; i < 2; ++i) {
    auto* list = new QListWidget(dirRaft_);
    list->setObjectName(QStringLiteral("LListView1_%1").arg(i));
    list->setGeometry(0, 28, FileSelect::kListWidth, 90);
    if (i == 0) {
      list->setFlow(QListView::TopToBottom);
      list->setWrapping(true);
      list->setResizeMode(QListView::Adjust);
    }
    // The clicked list is captured, so the row passed to the logic belongs to the list that was
    // actually clicked.
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
      logic_.LListView1_Click(list->row(item));
      After();
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem* item) {
      logic_.LListView1_DblClick(list->row(item));
      After();
    });
    lListView1_[i] = list;
    // Both style buttons share one place; the view's ListStyleVisible flags decide which of them
    // shows.
    listStyle_[i] = PictureButton(QStringLiteral("ListStyle_%1").arg(i),
                                  i == 0 ? QStringLiteral("List") : QStringLiteral("Columns"),
                                  dirRaft_);
    listStyle_[i]->setText(i == 0 ? QStringLiteral("≡") : QStringLiteral("▦"));
    listStyle_[i]->setGeometry(FileSelect::kListWidth + 2, 28, 16, 18);
    connect(listStyle_[i], &QToolButton::clicked, this, [this, i] {
      logic_.ListStyle_Click(i);
      After();
    });
  }
  foldersButton_ = PictureButton(QStringLiteral("FoldersButton"),
                                 QStringLiteral("Use Windows Selection Menu"), dirRaft_);
  foldersButton_->setText(QStringLiteral("…"));
  foldersButton_->setGeometry(FileSelect::kListWidth + 2, 50, 16, 18);
  connect(foldersButton_, &QToolButton::clicked, this, [this] {
    logic_.FoldersButton_Click();
    After();
  });
  killButton_ = PictureButton(QStringLiteral("KillButton"), QStringLiteral("Kill Selected File"),
                              dirRaft_);
  killButton_->setText(QStringLiteral("✕"));
  killButton_->setGeometry(FileSelect::kListWidth + 2, 72, 16, 18);
  // FurPickB has the same geometry as KillButton; Sync sets their visibility separately from the
  // view.
  furPickB_ = PictureButton(QStringLiteral("FurPickB"), QStringLiteral("Show Album"), dirRaft_);
  furPickB_->setText(QStringLiteral("★"));
  furPickB_->setGeometry(FileSelect::kListWidth + 2, 72, 16, 18);
  connect(furPickB_, &QToolButton::clicked, this, [this] {
    logic_.FurPickB_Click();
    After();
  });
  Label(QStringLiteral("Label1_1"), QStringLiteral("Name"), dirRaft_, QRect(0, 124, 40, 20));
  // The initial text stays only until the first Sync writes the view's FileNameBox.
  fileNameBox_ = new QLineEdit(QStringLiteral("FileName"), dirRaft_);
  fileNameBox_->setObjectName(QStringLiteral("FileNameBox"));
  fileNameBox_->setGeometry(44, 122, 320, 24);
  // textChanged also fires for the capital letters that eventFilter inserts, so the logic hears
  // about every character the box ends up holding.
  connect(fileNameBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (syncing_) return;
    logic_.FileNameBox_Change(text);
    After();
  });
  button_[3] = Button(QStringLiteral("Button_3"), QStringLiteral("Load"), dirRaft_);
  button_[3]->setGeometry(370, 122, 70, 24);
  // The index passed to Button_Click is the array slot: 0 New, 1 Cancel, 2 Help, 3 Load. reject()
  // relies on 1 being Cancel.
  for (int i = 0; i < 4; ++i) {
    connect(button_[i], &QPushButton::clicked, this, [this, i] {
      logic_.Button_Click(i);
      After();
    });
  }

  // A single 1 ms shot runs StartShow_Timer once the event loop is running, after the window has
  // appeared; Activate arms it only when the view asks.
  startShow_ = new QTimer(this);
  startShow_->setObjectName(QStringLiteral("StartShow"));
  startShow_->setSingleShot(true);
  startShow_->setInterval(1);
  connect(startShow_, &QTimer::timeout, this, [this] {
    logic_.StartShow_Timer();
    After();
  });
  // After 300 ms the name box, if shown, takes the focus with all of its text selected, so the
  // first key typed replaces the name.
  hiLight_ = new QTimer(this);
  hiLight_->setObjectName(QStringLiteral("HiLight"));
  hiLight_->setSingleShot(true);
  hiLight_->setInterval(300);
  connect(hiLight_, &QTimer::timeout, this, [this] {
    if (fileNameBox_->isVisible()) {
      fileNameBox_->setFocus();
      fileNameBox_->selectAll();
    }
    logic_.HiLight_Timer();
  });
  // Re-runs the list click; nothing arms it.
  checkSelect_ = new QTimer(this);
  checkSelect_->setObjectName(QStringLiteral("CheckSelect"));
  checkSelect_->setSingleShot(true);
  checkSelect_->setInterval(100);
  connect(checkSelect_, &QTimer::timeout, this, [this] {
    // ListStyleIndex 1 picks the column list and any other value picks list 0, the same choice
    // Sync makes; currentRow is -1 when nothing is selected.
    const std::size_t style = logic_.Vars().ListStyleIndex == 1 ? 1 : 0;
    logic_.LListView1_Click(lListView1_[style]->currentRow());
    After();
  });
  // The form sees every key before the control that has the focus.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // Column widths follow the text as this dialog draws it.
  logic_.TextWidth = [this](const QString& text) {
    return preview_->fontMetrics().horizontalAdvance(text);
  };
}

// Creates a push button for the form. Auto-default is off, so Enter never presses the focused
// button on its own.
QPushButton* FileSelectDialog::Button(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);  // Enter commits once, from the key handler
  return button;
}

// Creates a flat, auto-raised tool button whose tooltip names its action; callers set its glyph
// text and geometry.
QToolButton* FileSelectDialog::PictureButton(const QString& name, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  return button;
}

// Runs Form_Load and then Form_Activate with the primary screen size in twips, falling back to
// 1024 x 768 pixels (15360 x 11520 twips) without a screen. Returns false when set-up already
// closed the form, so callers never show it. Sync runs before move, so the first frame already
// holds the view's texts.
bool FileSelectDialog::Activate() {
  logic_.Form_Load();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
  logic_.Form_Activate(size.width() * kTwipsPerPixel, size.height() * kTwipsPerPixel);
  if (logic_.View().Closed) return false;
  Sync();
  move(logic_.View().Left / kTwipsPerPixel, logic_.View().Top / kTwipsPerPixel);
  if (logic_.View().StartShowOn) startShow_->start();
  if (logic_.View().HiLightOn) hiLight_->start();
  return true;
}

// exec blocks until After or reject ends the dialog.
void FileSelectDialog::ShowModal() {
  if (Activate()) exec();
}

// open returns at once; the dialog stays window-modal.
void FileSelectDialog::ShowOpen() {
  if (Activate()) open();
}

// Reached by Escape and the close button. The logic hears Cancel only if it has not already
// closed, so it never gets a second ending.
void FileSelectDialog::reject() {
  if (!logic_.View().Closed) logic_.Button_Click(1);
  QDialog::reject();
}

// Called after every forwarded action. Once the view is closed, all three timers stop so no late
// timeout reaches the logic, and the dialog ends with Accepted whatever the choice; callers read
// the outcome from the variables.
void FileSelectDialog::After() {
  if (logic_.View().Closed) {
    startShow_->stop();
    hiLight_->stop();
    checkSelect_->stop();
    // When set-up itself closes the form, the window is not yet visible, so done is skipped.
    if (isVisible()) QDialog::done(QDialog::Accepted);
    return;
  }
  Sync();
}

// The form sees the keys of all its controls first: Enter presses Load or Save whichever
// control has the focus, and names are typed in capitals.
bool FileSelectDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on widgets inside this form are handled; everything else goes the usual way.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      !isAncestorOf(static_cast<QWidget*>(watched)))
    return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    logic_.Form_KeyPress(QLatin1Char('\r'));
    After();
    return true;  // the form may have closed: the key goes no further
  }
  const QString text = key->text();
  // Keys without exactly one printable character, such as arrows and Backspace, pass on untouched
  // and never reach the logic.
  if (text.size() != 1 || !text[0].isPrint()) return false;
  // Every printable key reaches the logic, whichever control has the focus. For example, 'a' typed
  // in the name box comes back as 'A', so "A" is inserted and the original key is eaten.
  const QChar typed = logic_.Form_KeyPress(text[0]);
  // Only the name box takes the upper-cased letter; other controls get the key as it was.
  if (watched != fileNameBox_ || typed == text[0]) return false;
  fileNameBox_->insert(QString(typed));
  return true;
}

// Copies the whole view into the widgets. Fields are written only where needed to spare user
// state, and syncing_ stays true throughout so guarded signals ignore these writes.
void FileSelectDialog::Sync() {
  const FileSelectView& v = logic_.View();
  syncing_ = true;
  question_->setText(v.Question);
  for (std::size_t i = 0; i < 4; ++i) {
    optionText_[i]->setText(v.OptionText[i]);
    optionText_[i]->setVisible(v.OptionVisible[i]);
    optionText_[i]->setEnabled(v.OptionEnabled[i]);
    // Option captions marked tall get 50 pixels for wrapped text, and others get 20.
    optionText_[i]->setFixedHeight(v.OptionTall[i] ? 50 : 20);
    radioOp_[i]->setVisible(v.OptionVisible[i]);
    radioOp_[i]->setEnabled(v.OptionEnabled[i]);
  }
  // Option buttons are exclusive; none checked is allowed too.
  for (QRadioButton* r : radioOp_) r->setAutoExclusive(false);
  // Auto-exclusivity is off while the states are written, so a checked button can be cleared by
  // setChecked(false); it is switched back on so user clicks stay exclusive.
  for (std::size_t i = 0; i < 4; ++i) radioOp_[i]->setChecked(v.RadioChecked[i]);
  for (QRadioButton* r : radioOp_) r->setAutoExclusive(true);
  saveFancyChk_->setVisible(v.SaveFancyVisible);
  saveFancyChk_->setChecked(v.SaveFancyChecked);
  button_[0]->setVisible(v.NewVisible);
  button_[2]->setVisible(v.HelpVisible);
  button_[3]->setText(v.LoadSaveCaption);
  foldersButton_->setVisible(v.FoldersVisible);
  killButton_->setVisible(v.KillVisible);
  furPickB_->setVisible(v.FurPickVisible);
  dirRaft_->setVisible(v.DirRaftVisible);
  projName_->setText(v.ProjName);
  passedName_->setText(v.PassedName);
  passedName_->setVisible(v.PassedNameVisible);
  // The text is written only when it differs, so the cursor and selection survive the Sync that
  // follows each keystroke.
  if (fileNameBox_->text() != v.FileNameBox) fileNameBox_->setText(v.FileNameBox);

  QStringList current;
  for (int i = 0; i < showWhat_->count(); ++i) current << showWhat_->itemText(i);
  // The combo box is rebuilt only when its item texts change, so an unchanged list is not cleared
  // on every Sync.
  if (current != v.ShowWhatItems) {
    showWhat_->clear();
    showWhat_->addItems(v.ShowWhatItems);
  }
  showWhat_->setCurrentIndex(v.ShowWhatIndex);

  const std::size_t style = logic_.Vars().ListStyleIndex == 1 ? 1 : 0;
  for (std::size_t i = 0; i < 2; ++i) {
    listStyle_[i]->setVisible(v.ListStyleVisible[i]);
    lListView1_[i]->setVisible(v.ListVisible[i]);
  }
  // Only the visible list is filled, and it is rebuilt only when its texts differ. List 0's cells
  // divide the list width by ListColumns; a 360-pixel list with 3 columns gets 120-pixel cells.
  QListWidget* list = lListView1_[style];
  QStringList shown;
  for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
  QStringList wanted;
  for (const auto& item : v.ListItems) wanted << item.text;
  if (shown != wanted) {
    list->clear();
    list->addItems(wanted);
    if (style == 0) list->setGridSize(QSize(FileSelect::kListWidth / v.ListColumns, 18));
    // The scroll to ListTopIndex happens only after a rebuild, so a user's scrolling is otherwise
    // kept.
    if (v.ListTopIndex < list->count())
      list->scrollToItem(list->item(v.ListTopIndex), QAbstractItemView::PositionAtTop);
  }
  // An out-of-range or negative ListSelected leaves the current row as it was.
  if (v.ListSelected >= 0 && v.ListSelected < list->count()) list->setCurrentRow(v.ListSelected);

  preview_->move(v.PreviewLeft, v.PreviewTop);
  label2_->move(v.PreviewLeft, v.PreviewTop);
  label2_->setText(v.Label2);
  RenderPreview();
  syncing_ = false;
}

// Redraws only when the kind, file, piece name or record changes, so an unchanged preview is not
// read from disk on each Sync. Picture kinds are drawn unscaled from the top-left corner and
// cropped to 96 pixels; FittedPicture is scaled into PreviewFitRect on dark grey; library pieces
// are drawn from the open library file.
void FileSelectDialog::RenderPreview() {
  const FileSelectView& v = logic_.View();
  const PreviewState& p = v.Preview;
  const bool same = p.kind == shownPreview_.kind && p.file == shownPreview_.file &&
                    p.pieceName == shownPreview_.pieceName && p.record == shownPreview_.record;
  if (!same) {
    shownPreview_ = p;
    // Every kind except Empty starts from a white 96 x 96 canvas.
    QImage image(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    bool ok = true;
    switch (p.kind) {
      case PreviewState::Kind::Empty:
        image = QImage();
        break;
      case PreviewState::Kind::Picture:
      case PreviewState::Kind::KitPicture: {
        const QImage picture = LoadPicture(p.file);
        ok = !picture.isNull();
        QPainter painter(&image);
        painter.drawImage(0, 0, picture);
        break;
      }
      case PreviewState::Kind::FittedPicture: {
        const QImage picture = LoadPicture(p.file);
        ok = !picture.isNull();
        image.fill(QColor(0x40, 0x40, 0x40));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (ok) painter.drawImage(PreviewFitRect(picture.width(), picture.height()), picture);
        break;
      }
      case PreviewState::Kind::LibraryPiece:
        // Without an open library file, the preview stays plain white and still counts as drawn.
        if (QIODevice* library = logic_.LibraryFile()) {
          QPainter painter(&image);
          DrawLibThumb(painter, *library, p.pieceName, p.record);
        }
        break;
    }
    previewImage_ = image;
    if (!ok) {
      // A picture that cannot be read: the preview hides and says so.
      logic_.PreviewFailed();
      // Records the state the logic switched to after the failure, so the next Sync compares
      // against it instead of retrying the same unreadable file.
      shownPreview_ = logic_.View().Preview;
      previewImage_ = QImage();
      label2_->setText(logic_.View().Label2);
    }
  }
  preview_->setPixmap(previewImage_.isNull() ? QPixmap() : QPixmap::fromImage(previewImage_));
  // Shown only when the view allows it and there is an image; an empty preview hides the label.
  preview_->setVisible(logic_.View().PreviewVisible && !previewImage_.isNull());
}

}  // namespace trinkora::carried
