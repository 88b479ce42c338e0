#pragma once
// What one publishing e-mail is made of: the work files of a run, the subject and body, the
// attachments in their order, the photo scaled for sending and the remembered designer name.
// No widgets: the MailIt dialog puts these together.

#include "platform/mail/mail_transport.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace trinkora::publishing {

// The files of one publishing run.
struct PublishFiles {
  QString OrnamentPhotoFile;   // the photo of the made ornament, kept in the ornaments folder
  QString ModelPictureFile;    // PublishPrefix + "O.png": the model snapshot of the title block
  QString PatternPictureFile;  // PublishPrefix + "P.png": the sheet, 600 pixels wide
  QString PhotoPictureFile;    // PublishPrefix + "M.png": the photo as sent
};

PublishFiles PublishFilesFor(const QString& publishPrefix, const QString& ornamentsFolder,
                             const QString& ornamentName);

// "<name> tags: trinkora <tags>": the blank before the tags stays when there are none.
QString ComposeSubject(const QString& ornName, const QString& tags);
// "<name> by <designer> - <description>".
QString ComposeBody(const QString& ornName, const QString& nickname, const QString& description);

// The files to attach, in their order: the model picture; the pattern when sendPattern; the
// photo as sent when photoMade. Only files that exist go along.
QStringList ChooseAttachments(const PublishFiles& files, bool sendPattern, bool photoMade);

// The width a photo of size is sent at: its long side at most 800 pixels, the height following
// in proportion. A photo within 800 pixels keeps its width.
int PhotoSendWidth(QSize photo);

// Writes the photo at photo, scaled for sending, as a PNG to sent. False, with the reason in
// error, when it cannot be read or written.
bool MakePhotoAttachment(const QString& photo, const QString& sent, QString* error);

// The designer name last used: the first line of Nickname.txt in dataFolder; empty when the
// file is missing or empty.
QString ReadNickname(const QString& dataFolder);
// Replaces Nickname.txt with the one line nickname.
bool WriteNickname(const QString& dataFolder, const QString& nickname);

// The message from the dialog's fields and the deployment's account and upload address.
mail::MailMessage ComposeMessage(const QString& ornName, const QString& tags,
                                 const QString& nickname, const QString& description,
                                 const mail::MailSettings& settings, const QStringList& attachments);

// Texts the dialog shows are blanked of secrets as the mail layer's own are.
using mail::WithoutSecrets;

}  // namespace trinkora::publishing
