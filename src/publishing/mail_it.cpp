/*
 * Builds and runs the publishing dialog, which collects the designer, the ornament's name, tags
 * and description, shows 100-pixel previews of the model, pattern and photo pictures, and sends
 * one e-mail. The constructor lays out the widgets under content_ and a hidden green Publishing
 * panel, then Form_Load fills them from host_. SendIt_Click checks the nickname and saves it, gets
 * a transport, optionally writes the scaled photo, composes the message and sends it. While
 * sending_ is true, the panel covers the disabled controls, and reject, closeEvent and
 * SendIt_Click all refuse to act.
 */
#include "publishing/mail_it.h"

#include "common/file_utils.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/prompts.h"
#include "platform/desktop/wait_cursor.h"
#include "platform/imaging/kit_image.h"
#include "publishing/background_send.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace trinkora::publishing {

namespace {

// Width that previews are resampled to; PreviewBox makes each box 104 by 200 so the picture and
// the panel frame fit.
constexpr int kPreviewWidth = 100;
const QColor kPanelGreen(0x80, 0xFF, 0x80);

// A framed, fixed-size label that holds one preview pixmap, top-centred.
QLabel* PreviewBox(const char* name, QWidget* parent) {
  auto* box = new QLabel(parent);
  box->setObjectName(QLatin1String(name));
  box->setFixedSize(kPreviewWidth + 4, 2 * kPreviewWidth);
  box->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  box->setFrameShape(QFrame::StyledPanel);
  return box;
}

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

// A missing file gives a null pixmap without touching the imaging kit, and any std::exception from
// loading or resampling also gives a null pixmap.
QPixmap PreviewPicture(const QString& file) {
  if (!FileExists(file)) return {};
  try {
    imaging::KitImage image;
    image.LoadFile(file);
    image.Resample(kPreviewWidth, 0);
    return QPixmap::fromImage(image.Picture());
  } catch (const std::exception&) {
    return {};  // the box stays empty
  }
}

// Form_Load runs last because it fills widgets that must already exist.
MailIt::MailIt(MailItHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("MailIt"));
  setWindowTitle(QStringLiteral("Publish the Ornament to the Trinkora Photo Stream at ") +
                 host_.settings.serviceDomain);
  QFont font(QLatin1String(desktop::kSansFamily));
  font.setPointSize(9);
  setFont(font);

  content_ = new QWidget(this);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(content_);
  auto* grid = new QGridLayout(content_);
  // Labels are parented to content_, so disabling content_ during a send greys them with the
  // fields.
  auto label = [this](const char* text) { return new QLabel(QLatin1String(text), content_); };
  Nickname = Named(new QLineEdit(content_), "Nickname");
  OrnName = Named(new QLineEdit(content_), "OrnName");
  OrnTags = Named(new QLineEdit(content_), "OrnTags");
  Body = Named(new QPlainTextEdit(content_), "Body");
  // Tab moves to the next control instead of being typed into the description.
  Body->setTabChangesFocus(true);
  Body->setFixedHeight(80);
  grid->addWidget(label("Designer"), 0, 0);
  grid->addWidget(Nickname, 0, 1, 1, 3);
  grid->addWidget(label("Ornament Name"), 1, 0);
  grid->addWidget(OrnName, 1, 1, 1, 3);
  grid->addWidget(label("Tags"), 2, 0);
  grid->addWidget(OrnTags, 2, 1, 1, 3);
  grid->addWidget(label("Description"), 3, 0, Qt::AlignTop);
  grid->addWidget(Body, 3, 1, 1, 3);

  ModelPic = PreviewBox("ModelPic", content_);
  PatternPic = PreviewBox("PatternPic", content_);
  PhotoPic = PreviewBox("PhotoPic", content_);
  Check1 = Named(new QCheckBox(QStringLiteral("Also publish the pattern so others can build the "
                                              "ornament"),
                               content_),
                 "Check1");
  Check2 = Named(new QCheckBox(QStringLiteral("Also publish a photo of the actual ornament"),
                               content_),
                 "Check2");
  // Checked at start to match Attach2Color's initial kAttachOn.
  Check1->setChecked(true);
  LoadPaste[0] = Named(new QPushButton(QStringLiteral("Load Photo from a File"), content_),
                       "LoadPaste_0");
  LoadPaste[1] = Named(new QPushButton(QStringLiteral("Paste Photo from Clipboard"), content_),
                       "LoadPaste_1");

  // Row 0 holds the three previews and the photo buttons in column 3; rows 1 and 2 hold the check
  // boxes across all four columns.
  auto* pictures = new QGridLayout();
  pictures->addWidget(ModelPic, 0, 0, Qt::AlignTop);
  pictures->addWidget(PatternPic, 0, 1, Qt::AlignTop);
  pictures->addWidget(PhotoPic, 0, 2, Qt::AlignTop);
  pictures->addWidget(Check1, 1, 0, 1, 4);
  pictures->addWidget(Check2, 2, 0, 1, 4);
  auto* photoButtons = new QVBoxLayout();
  photoButtons->addWidget(LoadPaste[0]);
  photoButtons->addWidget(LoadPaste[1]);
  photoButtons->addStretch(1);
  pictures->addLayout(photoButtons, 0, 3);
  grid->addLayout(pictures, 4, 0, 1, 4);

  SendIt = Named(new QPushButton(QStringLiteral("Publish"), content_), "SendIt");
  Label3 = Named(new QPushButton(QStringLiteral("Cancel"), content_), "Label3");
  // With auto-default off on both buttons, Enter in a field presses neither Publish nor Cancel.
  SendIt->setAutoDefault(false);
  Label3->setAutoDefault(false);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(SendIt);
  buttons->addWidget(Label3);
  grid->addLayout(buttons, 5, 0, 1, 4);

  // The panel that covers the dialog while the e-mail is sent.
  Publishing = new QWidget(this);
  // The panel is a child of the dialog, not of content_, so disabling content_ leaves the panel
  // enabled and it can be raised above the controls.
  Publishing->setObjectName(QStringLiteral("Publishing"));
  // The fill together with the Window colour makes the panel an opaque green that hides the
  // controls beneath it.
  Publishing->setAutoFillBackground(true);
  QPalette green = Publishing->palette();
  green.setColor(QPalette::Window, kPanelGreen);
  Publishing->setPalette(green);
  auto* panel = new QVBoxLayout(Publishing);
  auto* caption = new QLabel(QStringLiteral("Publishing"), Publishing);
  // Copied from the dialog font so the caption keeps the same family, only larger and bold.
  QFont big = font;
  big.setPointSize(28);
  big.setBold(true);
  caption->setFont(big);
  caption->setAlignment(Qt::AlignCenter);
  auto* note = new QLabel(QStringLiteral("After your ornament is published, it may take a few "
                                         "minutes to appear in the Trinkora photo stream at ") +
                              host_.settings.serviceDomain,
                          Publishing);
  note->setObjectName(QStringLiteral("PublishingNote"));
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignCenter);
  panel->addStretch(1);
  panel->addWidget(caption);
  panel->addWidget(note);
  panel->addStretch(1);
  Publishing->hide();

  // Passing this as the context means the lambdas are disconnected when the dialog is destroyed.
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  connect(LoadPaste[0], &QPushButton::clicked, this, [this] { LoadPaste_Click(0); });
  connect(LoadPaste[1], &QPushButton::clicked, this, [this] { LoadPaste_Click(1); });
  connect(SendIt, &QPushButton::clicked, this, [this] { SendIt_Click(); });
  connect(Label3, &QPushButton::clicked, this, [this] { Label3_Click(); });

  Form_Load();
}

MailIt::~MailIt() = default;

void MailIt::Form_Load() {
  Nickname->setText(ReadNickname(host_.dataFolder));
  // ShowPublishing resets the geometry each time the panel is shown, so this only places it while
  // it is hidden.
  Publishing->move(4, 4);
  Attach = host_.files.ModelPictureFile;
  Attach2 = host_.files.PatternPictureFile;
  MailTo = host_.settings.uploadAddress;
  Body->clear();
  Subject = QStringLiteral("Test Ornament tags: Test Ornament");
  ModelPic->setPixmap(PreviewPicture(host_.files.ModelPictureFile));
  PatternPic->setPixmap(PreviewPicture(host_.files.PatternPictureFile));
  OrnName->setText(host_.ornamentTitle);
  // Decides the photo check box and preview from whether the photo file exists now.
  RefreshPhotoState();
}

void MailIt::RefreshPhotoState() {
  // A photo that exists is both enabled and checked, so a newly written photo goes along unless
  // the user unticks it. If the photo exists but cannot be read, the box stays checked and the
  // preview is empty.
  const bool photo = FileExists(host_.files.OrnamentPhotoFile);
  Check2->setEnabled(photo);
  Check2->setChecked(photo);
  PhotoPic->setPixmap(photo ? PreviewPicture(host_.files.OrnamentPhotoFile) : QPixmap());
}

// Only the colour field follows the box; SendIt_Click reads Check1 itself.
void MailIt::Check1_Click() { Attach2Color = Check1->isChecked() ? kAttachOn : kAttachOff; }

void MailIt::LoadPaste_Click(int index) {
  // Index 0 selects LoadPhoto and any other index selects PastePhoto; an empty function does
  // nothing.
  const std::function<bool()>& command = index == 0 ? host_.LoadPhoto : host_.PastePhoto;
  // The photo state changes only when a new photo was written.
  if (command && command()) RefreshPhotoState();
}

void MailIt::SendIt_Click() {
  // Stops a second send from starting while one is in progress.
  if (sending_) return;
  desktop::Prompts& prompts = host_.prompts;
  if (Nickname->text().isEmpty()) {
    prompts.Msg(QStringLiteral("You must enter a your name or nickname in the Designer box."));
    return;
  }
  // The nickname is saved before the transport or photo steps, so it is kept even when the send
  // stops later.
  WriteNickname(host_.dataFolder, Nickname->text());

  // Built in place inside an optional so that stop() can end the wait cursor before a message box
  // appears.
  std::optional<desktop::WaitCursor> hourglass(std::in_place);
  auto stop = [&](const QString& text) {
    hourglass.reset();
    // Every message shown here is first passed through WithoutSecrets with the deployment
    // settings.
    prompts.Msg(WithoutSecrets(text, host_.settings));
  };
  std::unique_ptr<mail::MailTransport> transport =
      host_.makeTransport ? host_.makeTransport(host_.settings) : nullptr;
  if (!transport) {
    stop(QStringLiteral("The e-mail could not be sent: there is no way to send mail."));
    return;
  }
  // Set only when M.png was written, so ChooseAttachments attaches the photo only from this run.
  bool photoMade = false;
  if (Check2->isChecked()) {
    QString error;
    if (!MakePhotoAttachment(host_.files.OrnamentPhotoFile, host_.files.PhotoPictureFile, &error)) {
      stop(QStringLiteral("The photo of the ornament could not be sent.\r\n") + error);
      return;
    }
    photoMade = true;
  }
  mail::MailMessage message =
      ComposeMessage(OrnName->text(), OrnTags->text(), Nickname->text(), Body->toPlainText(),
                     host_.settings, ChooseAttachments(host_.files, Check1->isChecked(), photoMade));
  // Overrides the recipient that ComposeMessage set; Form_Load filled MailTo from the same
  // uploadAddress.
  message.recipient = MailTo;

  // The panel is shown before sending_ is set, so the controls are disabled and covered before the
  // send starts.
  ShowPublishing(true);
  sending_ = true;
  // Returns only when the send has ended. Until then, sending_ makes reject, closeEvent and
  // SendIt_Click refuse to act.
  const SendResult result = SendInBackground(*transport, message);
  sending_ = false;
  transport.reset();
  if (!result.sent) {
    const QString reason = result.errorText.isEmpty()
                               ? QStringLiteral("The e-mail could not be sent.")
                               : result.errorText;
    stop(reason + QStringLiteral("\r\n"));
    // The panel goes, so the user can send again or cancel.
    ShowPublishing(false);
    return;
  }
  // An unclean close is only reported; the mail still counts as sent, and the dialog goes on to
  // accept.
  if (!result.closedCleanly) stop(QStringLiteral("Connection to SMTP server not closed cleanly."));
  ShowPublishing(false);
  hourglass.reset();
  accept();
}

void MailIt::Label3_Click() { reject(); }

// The panel is inset 4 pixels on each side: a 500×400 dialog gets a 492×392 panel at (4,4).
// repaint paints it at once, so it is visible before the send begins.
void MailIt::ShowPublishing(bool on) {
  content_->setEnabled(!on);
  if (on) {
    Publishing->setGeometry(4, 4, width() - 8, height() - 8);
    Publishing->show();
    Publishing->raise();
    Publishing->repaint();
  } else {
    Publishing->hide();
  }
}

// Cancel, Escape and any other path to reject are ignored while sending_ is true.
void MailIt::reject() {
  if (sending_) return;  // the e-mail is on its way: the dialog stays until it has gone
  QDialog::reject();
}

// Ignoring the event keeps the window open while the e-mail is being sent.
void MailIt::closeEvent(QCloseEvent* event) {
  if (sending_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void MailIt::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Keeps a visible panel covering the dialog when its size changes.
  if (Publishing->isVisible()) Publishing->setGeometry(4, 4, width() - 8, height() - 8);
}

}  // namespace trinkora::publishing
