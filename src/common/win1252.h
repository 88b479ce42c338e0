#pragma once
// Windows-1252 text, the code page of the document records' fixed-length strings.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace trinkora {

// Each character as one byte; a character the code page lacks becomes '?'.
QByteArray ToWin1252(const QString& text);
QString FromWin1252(QByteArrayView bytes);

// A fixed-length record string: cut to length bytes or padded with blanks to it.
QByteArray ToFixedWin1252(const QString& text, int length);
// The text of a fixed-length string without its padding blanks.
QString FromFixedWin1252(QByteArrayView bytes);

}  // namespace trinkora
