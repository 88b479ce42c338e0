#pragma once
// The names of the running processes, read from /proc.

#include <QString>
#include <QStringList>

namespace trinkora::desktop {

// The executable name of every running process (empty when /proc cannot be read). procRoot
// lets tests read a prepared folder laid out like /proc.
QStringList RunningProcessNames(const QString& procRoot = QStringLiteral("/proc"));

}  // namespace trinkora::desktop
