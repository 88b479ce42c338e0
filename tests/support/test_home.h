#pragma once
// Every test runs with HOME and the XDG folders in a fresh temporary folder of its own,
// removed after the test; nothing a test does reaches the real home folder.

#include <QByteArray>
#include <QString>

namespace trinkora::testing {

// The current test's temporary home folder.
QString TestHome();
// A path inside the current test's temporary home.
QString TestPath(const QString& relative);
// The source tree's tests/fixtures folder.
QString FixturePath(const QString& relative);
// The whole file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);
// Writes bytes to path (creating folders); returns path.
QString WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace trinkora::testing
