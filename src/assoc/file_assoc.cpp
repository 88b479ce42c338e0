/*
 * Registers the document type in a few steps against the classes root. ProgramPath picks the
 * program to register, OpenCommand turns its path into the open command, and FileAssoc runs the
 * key and value steps in order, stopping at the first failure. Form_Load ties these together: step
 * messages go to the sink unless silenced, and any failure, a root refusal included, ends in one
 * closing message and status 1.
 */
#include "assoc/file_assoc.h"

#include <QDir>
#include <QFileInfo>

namespace trinkora::assoc {

bool ShowStepMessagesFor(const QStringList& arguments) {
  // Only the exact single argument "\s" silences; "\s" followed by anything else, or no arguments
  // at all, keeps the step messages.
  return !(arguments.size() == 1 && arguments.front() == QLatin1String("\\s"));
}

QString ProgramPath(const QString& ownFolder, const QString& targetOverride) {
  // The override wins even when relative, and is then made absolute against the working folder.
  if (!targetOverride.isEmpty()) return QFileInfo(targetOverride).absoluteFilePath();
  return QDir(ownFolder).filePath(QLatin1String(kProgramName));
}

QString OpenCommand(const QString& programPath) {
  QString quoted;
  quoted.reserve(programPath.size() + 8);
  // Example: a/$b becomes "a/\$b" %f, and 50% becomes "50%%" %f.
  for (const QChar c : programPath) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      quoted += u'\\';
    else if (c == u'%')
      quoted += u'%';
    quoted += c;
  }
  return u'"' + quoted + QStringLiteral("\" %f");
}

bool FileAssoc::CreateNewKey(const QString& keyPath, bool showStepMessages) {
  const registry::RegistryStatus status = root_.CreateKey(keyPath);
  // The failure text names the step, the key and the root's own reason.
  if (status.Ok()) return true;
  if (showStepMessages)
    sink_.Show(QStringLiteral("CreateNewKey: ") + keyPath + u'\n' + status.Message(),
               QLatin1String(kTitle));
  return false;
}

bool FileAssoc::SetKeyValue(const QString& keyPath, const QString& value, bool showStepMessages) {
  const registry::RegistryStatus status = root_.SetDefaultValue(keyPath, value);
  if (status.Ok()) return true;
  if (showStepMessages)
    sink_.Show(QStringLiteral("SetKeyValue: ") + keyPath + QStringLiteral("    ") + value + u'\n' +
                   status.Message(),
               QLatin1String(kTitle));
  return false;
}

bool FileAssoc::RegisterFileAssociation(const QString& extension, const QString& typeIdentifier,
                                        const QString& description, const QString& programPath,
                                        bool showStepMessages) {
  const QString commandKey = typeIdentifier + QStringLiteral("\\shell\\open\\command");
  // The order is: extension key, its value the type identifier, the command key under the type,
  // the type's description, then the command. The && chain skips every step after the first that
  // fails.
  return CreateNewKey(extension, showStepMessages) &&
         SetKeyValue(extension, typeIdentifier, showStepMessages) &&
         CreateNewKey(commandKey, showStepMessages) &&
         SetKeyValue(typeIdentifier, description, showStepMessages) &&
         SetKeyValue(commandKey, OpenCommand(programPath), showStepMessages);
}

int Form_Load(const QStringList& arguments, const QString& ownFolder, const QString& targetOverride,
              registry::ClassesRoot& root, MessageSink& sink, bool asRoot) {
  const bool showStepMessages = ShowStepMessagesFor(arguments.mid(1));
  FileAssoc assoc(root, sink);
  // As root nothing is written, and control falls through to the shared failure message, so the
  // refusal is followed by it and by status 1.
  if (asRoot) {
    sink.Show(QLatin1String(kRootRefusal), QLatin1String(kTitle));
  } else if (assoc.RegisterFileAssociation(
                 QLatin1String(kExtension), QLatin1String(kTypeIdentifier),
                 QLatin1String(kTypeDescription), ProgramPath(ownFolder, targetOverride),
                 showStepMessages)) {
    return 0;
  }
  // Shown even when the step messages are silenced.
  sink.Show(QStringLiteral("Registration of .orn file association failed."),
            QStringLiteral(".orn NOT Registered"));
  return 1;
}

}  // namespace trinkora::assoc
