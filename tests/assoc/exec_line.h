#pragma once
// A small reader of a desktop entry's Exec line, as a desktop reads it: first the string value's
// escapes, then the arguments (blanks between them, double quotes with '"', '`', '$' and '\'
// escaped by a backslash), "%%" as a percent sign and %f replaced by the document's path.
// Returns nothing for a line a desktop must refuse (an unclosed quote, a reserved character
// outside quotes, a field code inside them).

#include <QString>
#include <QStringList>

#include <optional>

namespace trinkora::testing {

inline std::optional<QString> UnescapeDesktopString(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != u'\\') {
      out += value[i];
      continue;
    }
    if (++i == value.size()) return std::nullopt;
    switch (value[i].unicode()) {
      case u's':
        out += u' ';
        break;
      case u'n':
        out += u'\n';
        break;
      case u't':
        out += u'\t';
        break;
      case u'r':
        out += u'\r';
        break;
      case u'\\':
        out += u'\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

inline std::optional<QStringList> ParseExecLine(const QString& fileValue, const QString& document) {
  const std::optional<QString> exec = UnescapeDesktopString(fileValue);
  if (!exec) return std::nullopt;
  const QString reserved = QStringLiteral("\"'\\><~|&;$*?#()`");
  QStringList args;
  qsizetype i = 0;
  const qsizetype n = exec->size();
  while (i < n) {
    if ((*exec)[i] == u' ') {
      ++i;
      continue;
    }
    QString arg;
    if ((*exec)[i] == u'"') {
      for (++i;; ++i) {
        if (i == n) return std::nullopt;
        const QChar c = (*exec)[i];
        if (c == u'"') break;
        if (c == u'\\') {
          if (++i == n || !QStringLiteral("\"`$\\").contains((*exec)[i])) return std::nullopt;
          arg += (*exec)[i];
        } else if (c == u'%') {
          if (++i == n || (*exec)[i] != u'%') return std::nullopt;
          arg += u'%';
        } else {
          arg += c;
        }
      }
      ++i;
      if (i < n && (*exec)[i] != u' ') return std::nullopt;
    } else {
      for (; i < n && (*exec)[i] != u' '; ++i) {
        const QChar c = (*exec)[i];
        if (reserved.contains(c)) return std::nullopt;
        arg += c;
      }
      if (arg == u"%f") {
        args << document;
        continue;
      }
      if (arg.contains(u'%') && !arg.contains(QStringLiteral("%%"))) return std::nullopt;
      arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    args << arg;
  }
  return args;
}

}  // namespace trinkora::testing
