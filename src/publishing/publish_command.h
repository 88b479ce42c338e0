#pragma once
// The publish command (mnuPublish_Click): checks that the ornament is saved and unchanged and
// that publishing is set up, has the sheet builder write the model and sheet pictures into the
// work folder, shows the MailIt dialog and empties the work folder afterwards.
//
// Choices:
// - Without a complete, private settings file the command says that publishing is not set up
//   and names the file and its keys; nothing is built or sent.
// - When the build made no pictures (the author dialog was cancelled, or the build failed and
//   said why) the dialog does not open.
// - The sheet is asked for with the base path of publishing's work files (publishPrefix); the
//   work folder is emptied however the command ends. A later sheet is asked for with none, so
//   its save shows its dialog as ever.

#include "platform/mail/mail_settings.h"
#include "services/document_services.h"
#include "services/sheet_services.h"
#include "services/sheet_request.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace trinkora::desktop {
class Prompts;
}

namespace trinkora::publishing {

struct PublishHost {
  desktop::Prompts& prompts;
  SheetServices& builder;
  // The open document: only a saved ornament without changes is published.
  DocumentServices& document;
  std::function<QString()> WorkFolder;
  // The publishing settings (mail::LoadMailSettings of the settings file in the program).
  std::function<mail::MailSettingsLoad()> LoadSettings;
  // Shows the MailIt dialog modally for the pictures the sheet wrote under publishPrefix.
  std::function<void(const mail::MailSettings&, const QString& publishPrefix)> ShowMailIt;
  // The time the work files are stamped with; empty: now.
  std::function<QDateTime()> Now = {};
};

inline constexpr const char* kCannotPublishTitle = "Cannot Publish";

class PublishCommand {
 public:
  explicit PublishCommand(PublishHost host) : host_(std::move(host)) {}

  void mnuPublish_Click();

 private:
  PublishHost host_;
};

}  // namespace trinkora::publishing
