// What the user is told when a document cannot be opened, and the autosave such a document
// may be, which is kept aside rather than saved over.

#include "document/document_files.h"

#include "common/file_utils.h"
#include "session/startup.h"

#include <QDir>

namespace trinkora {

namespace {

const QLatin1String kCrLf("\r\n");

}  // namespace

QString DocumentFiles::KeepUnopenedLastOrnament(const QString& path) {
  if (QDir::cleanPath(path) != QDir::cleanPath(LastOrnamentPath()) || !FileExists(path))
    return {};
  const QString kept = SetAsideUnopenedDocument(path, folders_.OrnamentsFolder);
  if (kept.isEmpty()) {
    lastOrnamentHeld_ = true;
    return kCrLf + QStringLiteral("It could not be moved aside, so Trinkora will not save over it.");
  }
  return kCrLf + QStringLiteral("It has been kept as:") + kCrLf + QDir::toNativeSeparators(kept) +
         kCrLf;
}

void DocumentFiles::ReportUnopenable(const QString& path, const QString& why) {
  prompts_.Msg(QStringLiteral("Ornament File Could Not Be Opened:") + kCrLf + path + kCrLf + kCrLf +
               why + kCrLf + KeepUnopenedLastOrnament(path));
  prompts_.Beep();
}

void DocumentFiles::RefuseLoad(const QString& path, const QString& why) {
  const QString kept = KeepUnopenedLastOrnament(path);
  // While starting up no ornament is open yet: the program goes on with a new one.
  const QString unchanged = StartingUp() ? QString()
                                         : kCrLf + kCrLf +
                                               QStringLiteral("The open ornament is unchanged.");
  prompts_.Msg(QStringLiteral("The ornament could not be loaded:") + kCrLf + path + kCrLf + kCrLf +
                   why + unchanged + (kept.isEmpty() ? QString() : kCrLf + kept),
               desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
}

}  // namespace trinkora
