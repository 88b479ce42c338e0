#pragma once
// Windows-1252 text, the code page of the document records' fixed-length strings. Text is
// composed first (Unicode form C), so a letter written as a base letter and combining marks
// counts as the one character the code page may hold.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace trinkora {

// Each character as one byte; a character the code page lacks becomes '?'.
QByteArray ToWin1252(const QString& text);
QString FromWin1252(QByteArrayView bytes);

// The characters of text the code page cannot hold, each once, in the order they come.
QStringList Win1252Missing(const QString& text);
// What stands for one such character: its letters without their accents (ź as z, ﬁ as fi),
// the plain letter of a few letters with a stroke (Ł as L, đ as d); empty when there is none
// (日, 🎄).
QString NearestWin1252(char32_t c);
// text with each character the code page cannot hold replaced by NearestWin1252, or left out;
// a blank that would then stand beside another, or at either end, goes with it.
QString ToNearestWin1252(const QString& text);

// A fixed-length record string: cut to length bytes or padded with blanks to it.
QByteArray ToFixedWin1252(const QString& text, int length);
// The text of a fixed-length string without its padding blanks.
QString FromFixedWin1252(QByteArrayView bytes);

}  // namespace trinkora
