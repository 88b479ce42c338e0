#pragma once
// Opening a document or web address with its associated application, and counting the running
// copies of a program.

#include "platform/desktop/shell_opener.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace trinkora {

// With params and dir both empty, opens file (a web address or a document) with its default
// application. Otherwise starts file as a program with params split into arguments (quotes
// group, no shell ever sees them) in the folder dir. show and verb are hints this desktop has
// no use for. True when the desktop accepted the request; nothing is shown on failure.
bool ShellExec(const QString& file, std::int32_t show, const QString& params, const QString& dir,
               const QString& verb, desktop::ShellOpener& opener);

// The number of names in processNames that are the program's: equal to programName without
// regard to case, or beginning with it followed by a "." (a name with an extension).
std::int16_t CountRunningInstances(const QStringList& processNames, const QString& programName);

}  // namespace trinkora
