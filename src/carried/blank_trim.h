#pragma once
// The old text trim: blanks only, not tabs or line ends.

#include <QString>

namespace trinkora::carried {

inline QString TrimBlanks(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
  while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
  return text.mid(begin, end - begin);
}

}  // namespace trinkora::carried
