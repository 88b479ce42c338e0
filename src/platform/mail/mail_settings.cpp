#include "platform/mail/mail_settings.h"

#include "platform/files/regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace trinkora::mail {

namespace {

const QString kGroup = QStringLiteral("publishing");

// The file's key/value pairs of the [publishing] group. Deliberately plain: a password may hold
// any character (commas, quotes, backslashes, "#"), so nothing in a value is interpreted.
QHash<QString, QString> ParseIni(const QByteArray& bytes) {
  QHash<QString, QString> values;
  QString group;
  const QString text = QString::fromUtf8(bytes);
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
      continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      group = line.mid(1, line.size() - 2).trimmed().toLower();
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0 || group != kGroup) continue;
    values.insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
  }
  return values;
}

QString NotSetUp(const QString& path, const QString& why) {
  return QStringLiteral("Publishing is not set up: %1\n\nThe settings file %2 needs a [publishing] "
                        "group with the keys %3, and only you may read it (chmod 600).")
      .arg(why, path, RequiredSettingKeys().join(QStringLiteral(", ")));
}

// A positive whole number, or the default when the key is absent; nullopt-like -1 when bad.
int PositiveNumber(const QHash<QString, QString>& values, const QString& key, int fallback,
                   int maximum) {
  const auto it = values.constFind(key);
  if (it == values.constEnd() || it->isEmpty()) return fallback;
  bool ok = false;
  const int number = it->toInt(&ok);
  return ok && number > 0 && number <= maximum ? number : -1;
}

}  // namespace

QStringList RequiredSettingKeys() {
  return {QStringLiteral("host"), QStringLiteral("account"), QStringLiteral("password"),
          QStringLiteral("upload_address"), QStringLiteral("service_domain")};
}

QString MailSettingsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Trinkora/publishing.ini");
}

MailSettingsLoad LoadMailSettings(const QString& path) {
  MailSettingsLoad load;
  // Opened without waiting and checked to be a regular file: a named pipe standing there would
  // otherwise hold the window in open() until something wrote to it.
  QFile file;
  QString reason;
  if (!files::OpenRegularFile(file, path, &reason)) {
    load.problem = NotSetUp(path, !QFileInfo::exists(path)
                                      ? QStringLiteral("the settings file is missing.")
                                      : QStringLiteral("the settings file cannot be read: %1")
                                            .arg(reason));
    return load;
  }
  // The owner and mode of the file actually opened, so a swap between check and read cannot
  // slip through.
  struct stat status {};
  if (::fstat(file.handle(), &status) != 0) {
    load.problem = NotSetUp(path, QStringLiteral("the settings file cannot be read."));
    return load;
  }
  // A file another user owns is theirs to change: its server and account could be anyone's.
  if (status.st_uid != ::geteuid()) {
    load.problem = NotSetUp(path, QStringLiteral("the settings file belongs to another user. It "
                                                 "must be your own file."));
    return load;
  }
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    load.problem = NotSetUp(path, QStringLiteral("the settings file holds a password but other "
                                                 "users can read or change it. Make it readable "
                                                 "by you only: chmod 600 \"%1\".")
                                      .arg(path));
    return load;
  }
  const QHash<QString, QString> values = ParseIni(file.readAll());

  QStringList missing;
  for (const QString& key : RequiredSettingKeys())
    if (values.value(key).isEmpty()) missing << key;
  if (!missing.isEmpty()) {
    load.problem = NotSetUp(
        path, QStringLiteral("the settings file lacks %1.").arg(missing.join(QStringLiteral(", "))));
    return load;
  }

  MailSettings& settings = load.settings;
  settings.host = values.value(QStringLiteral("host"));
  settings.account = values.value(QStringLiteral("account"));
  settings.password = values.value(QStringLiteral("password"));
  settings.uploadAddress = values.value(QStringLiteral("upload_address"));
  settings.serviceDomain = values.value(QStringLiteral("service_domain"));
  settings.caFile = values.value(QStringLiteral("ca_file"));
  settings.port = PositiveNumber(values, QStringLiteral("port"), settings.port, 65535);
  settings.connectTimeoutSeconds = PositiveNumber(values, QStringLiteral("connect_timeout"),
                                                  settings.connectTimeoutSeconds, 3600);
  settings.totalTimeoutSeconds = PositiveNumber(values, QStringLiteral("total_timeout"),
                                                settings.totalTimeoutSeconds, 24 * 3600);
  QStringList bad;
  if (settings.port < 0) bad << QStringLiteral("port");
  if (settings.connectTimeoutSeconds < 0) bad << QStringLiteral("connect_timeout");
  if (settings.totalTimeoutSeconds < 0) bad << QStringLiteral("total_timeout");
  if (!bad.isEmpty()) {
    load.problem = NotSetUp(path, QStringLiteral("in the settings file, %1 must be a positive "
                                                 "whole number.")
                                      .arg(bad.join(QStringLiteral(", "))));
    load.settings = MailSettings{};
    return load;
  }
  load.ok = true;
  return load;
}

}  // namespace trinkora::mail
