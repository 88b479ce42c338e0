#pragma once
// The desktop's well-known folders. All follow HOME and the XDG variables, so tests that point
// those at a temporary folder never touch the real home folder.

#include <QString>
#include <QStringList>

namespace trinkora::desktop {

QString DesktopFolder();       // the user's desktop
QString DocumentsFolder();     // the user's documents
QString GenericDataFolder();   // per-user application data root (~/.local/share)
QStringList SystemDataFolders();  // read-only shared data roots (/usr/share …), most specific first

}  // namespace trinkora::desktop
