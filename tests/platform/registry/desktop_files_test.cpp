/*
 * Tests the helpers that build and read the file contents ClassesRoot writes.
 * WithDefaultApplication edits the text of mimeapps.list. MimePackageXml and ReadMimePackage write
 * and read back the mime package XML. DesktopEntryString escapes values for desktop entries, and
 * HoldsControlCharacter finds the characters such files cannot hold. Every mimeapps.list case is
 * run a second time on its own output to show that the edit changes nothing more.
 */
#include "platform/registry/desktop_files.h"

#include <gtest/gtest.h>

namespace trinkora::registry {
namespace {

const QString kType = QStringLiteral("application/x-trinkora-document");
const QString kId = QStringLiteral("trinkora-document.desktop");

TEST(MimeAppsList, DefaultIsSetAndEveryOtherLineKept) {
  struct Case {
    const char* name;
    QByteArray before;
    QByteArray after;
  };
  // The cases cover these rules: a missing group is appended after a blank line; the entry goes
  // after the group's last entry; the first old choice is replaced where it stands and later
  // repeats are dropped; a type is matched whole, not by prefix; other groups are never changed.
  const Case cases[] = {
      {"empty file", "",
       "[Default Applications]\napplication/x-trinkora-document=trinkora-document.desktop;\n"},
      {"other groups only, no final line break", "[Added Associations]\ntext/plain=gedit.desktop;",
       "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
       "application/x-trinkora-document=trinkora-document.desktop;\n"},
      {"added after the group's last entry, before the blank line",
       "[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added "
       "Associations]\nimage/png=eog.desktop;\n",
       "[Default Applications]\ntext/plain=gedit.desktop;\n"
       "application/x-trinkora-document=trinkora-document.desktop;\n\n"
       "[Added Associations]\nimage/png=eog.desktop;\n"},
      {"an old choice is replaced in place, a repeated one dropped",
       "# mine\n[Default Applications]\napplication/x-trinkora-document=other.desktop;\n"
       "text/plain=gedit.desktop;\napplication/x-trinkora-document=old.desktop\n",
       "# mine\n[Default "
       "Applications]\napplication/x-trinkora-document=trinkora-document.desktop;\n"
       "text/plain=gedit.desktop;\n"},
      {"a longer type of the same start is another type",
       "[Default Applications]\napplication/x-trinkora-document-x=a.desktop;\n",
       "[Default Applications]\napplication/x-trinkora-document-x=a.desktop;\n"
       "application/x-trinkora-document=trinkora-document.desktop;\n"},
      {"the same entry in another group is not ours to change",
       "[Added Associations]\napplication/x-trinkora-document=x.desktop;\n[Default Applications]\n",
       "[Added Associations]\napplication/x-trinkora-document=x.desktop;\n[Default Applications]\n"
       "application/x-trinkora-document=trinkora-document.desktop;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray once = WithDefaultApplication(c.before, kType, kId);
    EXPECT_EQ(once, c.after);
    // Running on its own result must give the same bytes, so a repeated registration leaves the
    // file as it was.
    EXPECT_EQ(WithDefaultApplication(once, kType, kId), once) << "a second run changes nothing";
  }
}

TEST(MimePackage, ReadsBackWhatItWrote) {
  // The comment holds <, >, & and quotes, so a match after reading back shows they were escaped on
  // write and restored on read.
  const MimePackage written{QStringLiteral("Trinkora <Document> & \"more\""),
                            {QStringLiteral("*.orn"), QStringLiteral("*.ornx")}};
  const QByteArray xml = MimePackageXml(kType, written);
  const MimePackage read = ReadMimePackage(xml, kType);
  EXPECT_EQ(read.comment, written.comment);
  EXPECT_EQ(read.globs, written.globs);
  EXPECT_TRUE(xml.contains("<sub-class-of type=\"application/zip\"/>"));
  // Another type's entries, and a file that is not XML, give nothing.
  EXPECT_TRUE(ReadMimePackage(xml, QStringLiteral("application/x-other")).globs.isEmpty());
  // Cut-off XML yields no globs rather than a partial result.
  EXPECT_TRUE(ReadMimePackage("<mime-info><mime-type", kType).globs.isEmpty());
}

TEST(DesktopEntryString, EscapesBackslashAndLeadingBlank) {
  // Backslash is doubled, and a leading blank becomes \s. Non-ASCII letters and $ pass through
  // unchanged.
  EXPECT_EQ(DesktopEntryString(QStringLiteral("a\\b")), QStringLiteral("a\\\\b"));
  EXPECT_EQ(DesktopEntryString(QStringLiteral(" a b")), QStringLiteral("\\sa b"));
  EXPECT_EQ(DesktopEntryString(QStringLiteral("Tänne $x")), QStringLiteral("Tänne $x"));
  // Newline and tab are caught here; these are the values that ClassesRoot refuses as SetValue.
  EXPECT_TRUE(HoldsControlCharacter(QStringLiteral("a\nb")));
  EXPECT_TRUE(HoldsControlCharacter(QStringLiteral("a\tb")));
  EXPECT_FALSE(HoldsControlCharacter(QStringLiteral("a b é")));
}

}  // namespace
}  // namespace trinkora::registry
