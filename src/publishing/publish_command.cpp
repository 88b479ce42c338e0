/*
 * Runs the publish menu command. It requires a saved, unchanged ornament and loaded mail settings.
 * It then asks the sheet builder for JPG pictures under a time-stamped prefix in the work folder,
 * and opens MailIt only when O.png or P.png appeared. An AtScopeEnd empties the work folder on
 * every exit once the prefix exists, including after the dialog closes.
 */
#include "publishing/publish_command.h"

#include "common/at_scope_end.h"
#include "common/file_utils.h"
#include "platform/desktop/file_dialogs.h"
#include "platform/desktop/prompts.h"

#include <QDir>
#include <QFileInfo>

namespace trinkora::publishing {

void PublishCommand::mnuPublish_Click() {
  desktop::Prompts& prompts = host_.prompts;
  const QString name = host_.document.OrnamentName();
  // An empty name means the ornament was never saved; a changed one must be saved again. The two
  // cases get different messages under the same title.
  if (name.isEmpty() || host_.document.OrnamentChanged()) {
    prompts.Msg(name.isEmpty()
                    ? QStringLiteral("You must save your ornament before your can publish it.")
                    : QStringLiteral("You must save the changed version of your ornament before "
                                     "you can publish it."),
                desktop::Buttons::OK, QLatin1String(kCannotPublishTitle));
    return;
  }
  const mail::MailSettingsLoad setup = host_.LoadSettings();
  if (!setup.ok) {
    // A failed load shows the loader's own problem text, or a generic one when that text is empty.
    prompts.Msg(setup.problem.isEmpty() ? QStringLiteral("Publishing is not set up.")
                                        : setup.problem,
                desktop::Buttons::OK, QLatin1String(kCannotPublishTitle));
    return;
  }

  const QString work = host_.WorkFolder();
  // The prefix is the work folder plus the stamp, and the builder's files are named by appending
  // to it (for example, prefix + "O.png"). The Now hook lets the stamp be fixed; without it the
  // current time is used.
  const QString publishPrefix =
      work + QLatin1Char('/') +
      GetDateTimeString(host_.Now ? host_.Now() : QDateTime::currentDateTime());
  // However publishing ends, its pictures are gone.
  const AtScopeEnd done([&] {
    // Runs on every return below, including the early return after a failed build, so no run
    // leaves pictures behind.
    if (FolderExists(work)) ClearOrCreateFolder(work);
  });
  if (!FolderExists(work)) QDir().mkpath(work);

  // The first page as a picture, which the output makes the mail's small P.png while
  // publishing.
  const bool built = host_.builder.PrintOrn_Click(
      {SheetSize::Standard, false, false, QStringLiteral("jpg")}, publishPrefix);
  // Either picture is enough to open the dialog; MailIt copes with a missing one.
  const bool pictures = QFileInfo(publishPrefix + QStringLiteral("O.png")).isFile() ||
                        QFileInfo(publishPrefix + QStringLiteral("P.png")).isFile();
  if (!built || !pictures) return;

  host_.ShowMailIt(setup.settings, publishPrefix);
}

}  // namespace trinkora::publishing
