#pragma once
// The publishing settings file: the deployment's mail account, server and upload address.
// It lives in the user's config folder, must belong to the user running the program and be
// readable by its owner only (mode 0600), since it holds the mail password and the upload token.
//
// Format (INI, one [publishing] group; a value is the rest of its line after "=", with the
// blanks around it removed and nothing else interpreted; lines starting with # or ; are comments):
//   [publishing]
//   host=smtp.example.com
//   port=465                         (optional, 465 when absent)
//   account=ornaments@example.com
//   password=...
//   upload_address=token+tag@example.com
//   service_domain=example.com
//   ca_file=/path/to/ca.pem          (optional: trust this CA bundle instead of the system's)
//   connect_timeout=20               (optional, seconds)
//   total_timeout=300                (optional, seconds)

#include "platform/mail/mail_transport.h"

#include <QString>
#include <QStringList>

namespace trinkora::mail {

// The keys a complete file needs, in the order the "not set up" message lists them.
QStringList RequiredSettingKeys();

// The settings file's path: <config folder>/Trinkora/publishing.ini.
QString MailSettingsPath();

struct MailSettingsLoad {
  bool ok = false;
  MailSettings settings;
  // When not ok: why, for the user (names the file and, when some are missing, the keys);
  // never contains a value read from the file.
  QString problem;
};

// Reads the settings at path. Not ok when the file is missing, belongs to another user, can be
// read or written by others than its owner, lacks a required key (or has it empty), or has an optional number that is not
// a positive whole number.
MailSettingsLoad LoadMailSettings(const QString& path);

}  // namespace trinkora::mail
