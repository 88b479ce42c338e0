/*
 * Builds and reads the texts of the freedesktop registration files without touching the disk.
 * MimePackageXml and ReadMimePackage are a pair: UpdatePackage reads a package, changes it and
 * writes it back through them. The reader picks out only the mime-type element of the asked type.
 * DesktopEntryString and HoldsControlCharacter prepare values for a desktop entry's line format.
 * WithDefaultApplication edits mimeapps.list line by line, changing only the one type's line.
 */
#include "platform/registry/desktop_files.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace trinkora::registry {

namespace {
// Written as the default namespace, so the elements carry no prefix.
const QString kMimeNamespace =
    QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
// Matched against each line after trimming, so surrounding blanks do not hide the group.
const QString kDefaultGroup = QStringLiteral("[Default Applications]");
}  // namespace

// The output is mime-info holding one mime-type with an optional comment, the sub-class-of element
// and one glob per pattern. An empty comment is left out.
QByteArray MimePackageXml(const QString& mimeType, const MimePackage& package) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  w.writeStartDocument();
  w.writeDefaultNamespace(kMimeNamespace);
  w.writeStartElement(kMimeNamespace, QStringLiteral("mime-info"));
  w.writeStartElement(kMimeNamespace, QStringLiteral("mime-type"));
  w.writeAttribute(QStringLiteral("type"), mimeType);
  if (!package.comment.isEmpty())
    w.writeTextElement(kMimeNamespace, QStringLiteral("comment"), package.comment);
  // writeAttribute right after writeEmptyElement attaches to that empty element.
  w.writeEmptyElement(kMimeNamespace, QStringLiteral("sub-class-of"));
  w.writeAttribute(QStringLiteral("type"), QStringLiteral("application/zip"));
  for (const QString& glob : package.globs) {
    w.writeEmptyElement(kMimeNamespace, QStringLiteral("glob"));
    w.writeAttribute(QStringLiteral("pattern"), glob);
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return xml;
}

// Elements are matched by local name only. inType is true only between the start and end of a
// mime-type whose type attribute equals mimeType exactly, so other types in the same file are
// ignored. An empty or malformed input yields an empty package.
MimePackage ReadMimePackage(const QByteArray& xml, const QString& mimeType) {
  MimePackage package;
  QXmlStreamReader r(xml);
  bool inType = false;
  while (!r.atEnd()) {
    r.readNext();
    // The end tag is checked before the start-element filter so that inType is reset when its
    // element closes.
    if (r.isEndElement() && r.name() == u"mime-type") inType = false;
    if (!r.isStartElement()) continue;
    if (r.name() == u"mime-type") {
      inType = r.attributes().value(QLatin1String("type")) == mimeType;
    } else if (inType && r.name() == u"comment" &&
               !r.attributes().hasAttribute(QStringLiteral("xml:lang"))) {
      package.comment = r.readElementText();
    } else if (inType && r.name() == u"glob") {
      const QString pattern = r.attributes().value(QLatin1String("pattern")).toString();
      // Duplicates are dropped here by exact text; case is compared only later, in UpdatePackage.
      if (!pattern.isEmpty() && !package.globs.contains(pattern)) package.globs << pattern;
    }
  }
  // Any parse error discards everything gathered so far, not just the part after the error.
  if (r.hasError()) return {};
  return package;
}

// Only the first character can become "\s". For example, " a\b" becomes "\sa\\b", while an inner
// blank stays as it is.
QString DesktopEntryString(const QString& value) {
  QString out;
  out.reserve(value.size() + 8);
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (c == u' ' && i == 0)
      out += QStringLiteral("\\s");
    else
      out += c;
  }
  return out;
}

// This covers C0 controls and DEL; code units from 0x80 up are not counted.
bool HoldsControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  return false;
}

// A single multi-argument arg fills %1 to %3 in one pass, so a "%2" inside name is not replaced
// again. mimeType is inserted unescaped.
QByteArray DesktopEntryText(const QString& name, const QString& exec, const QString& mimeType) {
  const QString text = QStringLiteral(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=%1\n"
                           "Exec=%2\n"
                           "MimeType=%3;\n"
                           "NoDisplay=true\n"
                           "Terminal=false\n")
                           .arg(DesktopEntryString(name), DesktopEntryString(exec), mimeType);
  return text.toUtf8();
}

// If no "[Default Applications]" header exists, the group and entry are appended at the end.
// Otherwise, within the last such group, the first line for mimeType is replaced and any later
// ones are removed. When there is none, the entry goes after the group's last non-blank line, for
// example between "text/plain=a.desktop;" and the blank line before the next group.
QByteArray WithDefaultApplication(const QByteArray& mimeAppsList, const QString& mimeType,
                                  const QString& desktopId) {
  QStringList lines = QString::fromUtf8(mimeAppsList).split(u'\n');
  // Drops the empty piece left by a final newline, so the join plus the newline added on return
  // does not double it.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const QString entry = mimeType + u'=' + desktopId + u';';
  // The "=" in the prefix keeps "application/x-a" from matching "application/x-ab=".
  const QString prefix = mimeType + u'=';

  qsizetype group = -1;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines.at(i).trimmed() == kDefaultGroup) group = i;
  if (group < 0) {
    // A blank line separates the new group from earlier content; an empty file gets none.
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << kDefaultGroup << entry;
    return (lines.join(u'\n') + u'\n').toUtf8();
  }
  // Within the group: replace our type's line, or add one after the group's last entry.
  qsizetype insertAt = group + 1;
  bool replaced = false;
  for (qsizetype i = group + 1; i < lines.size(); ++i) {
    const QString trimmed = lines.at(i).trimmed();
    if (trimmed.startsWith(u'[')) break;
    if (trimmed.startsWith(prefix)) {
      if (replaced) {
        // i-- makes the loop look again at the line that moved into this index.
        lines.removeAt(i--);
        continue;
      }
      lines[i] = entry;
      replaced = true;
    }
    // Blank lines do not move insertAt, so trailing blanks stay between the new entry and the next
    // group.
    if (!trimmed.isEmpty()) insertAt = i + 1;
  }
  if (!replaced) lines.insert(insertAt, entry);
  return (lines.join(u'\n') + u'\n').toUtf8();
}

}  // namespace trinkora::registry
