// What a document carries from one ornament to the next, and what it must not: its title and
// author belong to the open ornament only, and the files it brought go through every save.

#include "document/document_files.h"

#include <QDir>
#include <QFile>

namespace trinkora {

namespace {

const QLatin1String kCrLf("\r\n");

bool SamePath(const QString& a, const QString& b) {
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

}  // namespace

void DocumentFiles::ReadTitleAndAuthor(const QString& path) {
  // Title and author are the document's own, or none: the previous ornament's would name this
  // one (and offer its file to be saved over). A loaded autosave by "Anon" takes the default
  // author.
  const QString instance = folders_.InstanceFolder + QLatin1Char('/');
  titles_.OrnamentTitle =
      ReadFirstLine(instance + QLatin1String(OrnTitleFile), true).value_or(QString());
  titles_.OrnamentAuthor =
      ReadFirstLine(instance + QLatin1String(OrnAuthorFile), true).value_or(QString());
  // The command-line file's title stands for the document start-up opens, no later one.
  if (!StartingUp()) titles_.CommandLineTitle.clear();
  if (SamePath(path, LastOrnamentPath()) && titles_.OrnamentAuthor == QLatin1String("Anon"))
    if (auto fallback = ReadFirstLine(titles_.DefaultAuthorFile(), false))
      titles_.OrnamentAuthor = *fallback;
}

int DocumentFiles::AddStockSlice() {
  ForgetTitleAndAuthor();
  return slices_.AddStockSlice();
}

void DocumentFiles::ForgetTitleAndAuthor() {
  titles_.OrnamentTitle.clear();
  titles_.OrnamentAuthor.clear();
  titles_.CommandLineTitle.clear();
  // Nor does the document folder speak for an earlier ornament's title.
  if (folders_.InstanceFolder.isEmpty()) return;
  for (const char* member : {OrnTitleFile, OrnAuthorFile})
    QFile::remove(folders_.InstanceFolder + QLatin1Char('/') + QLatin1String(member));
}

QStringList DocumentFiles::TellOvertakenMembers(const QString& target) {
  const QStringList overtaken = OtherMembersOvertaken(folders_.InstanceFolder);
  if (!overtaken.isEmpty())
    prompts_.Msg(QStringLiteral("The ornament brought files it did not use, and slices added since "
                                "have taken their names:") +
                     kCrLf + overtaken.join(QStringLiteral(", ")) + kCrLf + kCrLf +
                     QStringLiteral("The save of") + kCrLf + target + kCrLf +
                     QStringLiteral("keeps the slices' files under those names and leaves out the "
                                    "files the ornament brought."),
                 desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  return overtaken;
}

}  // namespace trinkora
