#pragma once
// The MailIt dialog ("Publish the Ornament to the Trinkora Photo Stream at <domain>"): the
// designer, the ornament's name, tags and description, previews of the model picture, the
// sheet and the photo of the made ornament, whether the sheet and the photo go along, and
// Publish and Cancel. Publish writes Nickname.txt and sends one e-mail to the service's upload
// address.
//
// Choices:
// - The upload address, the subject text and the two attachment paths the dialog keeps are
//   fields, never widgets: the address holds a secret token and nothing of it is shown.
// - The e-mail is sent on a worker thread while the dialog waits with its controls disabled
//   and the "Publishing" panel over them, so the window keeps painting and Publish cannot be
//   pressed twice. A failed send shows its reason, then takes the panel away, so the user
//   can try again or cancel.
// - Every text shown has the deployment's secrets blanked out.
// - A photo that cannot be read or sent stops the send with its reason; the photo check box
//   and preview change only when the crop dialog has written a new photo.

#include "platform/mail/mail_transport.h"
#include "publishing/publish_message.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace trinkora::desktop {
class Prompts;
}

namespace trinkora::publishing {

using TransportFactory =
    std::function<std::unique_ptr<mail::MailTransport>(const mail::MailSettings&)>;

struct MailItHost {
  desktop::Prompts& prompts;
  PublishFiles files;
  QString dataFolder;     // Nickname.txt
  QString ornamentTitle;  // OrnamentTitle, the first ornament name shown
  mail::MailSettings settings;
  TransportFactory makeTransport;
  // The photo commands (load from a file, paste from the clipboard): true when the crop
  // dialog wrote a new ornament photo.
  std::function<bool()> LoadPhoto = {};
  std::function<bool()> PastePhoto = {};
};

// Light green and light red: the pattern's path field while it goes along and while not.
inline const QColor kAttachOn(0xC0, 0xFF, 0xC0);
inline const QColor kAttachOff(0xFF, 0xC0, 0xC0);

class MailIt final : public QDialog {
 public:
  explicit MailIt(MailItHost host, QWidget* parent = nullptr);
  ~MailIt() override;

  // ---- Handlers (also driven by tests)
  void Check1_Click();
  void LoadPaste_Click(int index);  // 0 load from a file, 1 paste from the clipboard
  void SendIt_Click();
  void Label3_Click();

  // ---- Controls
  QLineEdit* Nickname = nullptr;
  QLineEdit* OrnName = nullptr;
  QLineEdit* OrnTags = nullptr;
  QPlainTextEdit* Body = nullptr;
  QLabel* ModelPic = nullptr;
  QLabel* PatternPic = nullptr;
  QLabel* PhotoPic = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QPushButton* LoadPaste[2] = {};
  QPushButton* SendIt = nullptr;
  QPushButton* Label3 = nullptr;
  QWidget* Publishing = nullptr;  // the panel over the dialog while the e-mail is sent

  // ---- Fields in place of the hidden boxes
  QString MailTo;    // the upload address: a secret, never put into a widget
  QString Subject;   // set at start, not used by the e-mail
  QString Attach;    // the model picture's path
  QString Attach2;   // the pattern's path
  QColor Attach2Color = kAttachOn;

  // True while an e-mail is on its way.
  bool Sending() const { return sending_; }

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Form_Load();
  void RefreshPhotoState();
  void ShowPublishing(bool on);

  MailItHost host_;
  QWidget* content_ = nullptr;
  bool sending_ = false;
};

// The 100-pixel-wide preview of the picture file; a null pixmap when it cannot be read.
QPixmap PreviewPicture(const QString& file);

}  // namespace trinkora::publishing
