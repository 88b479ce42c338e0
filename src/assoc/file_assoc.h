#pragma once
// Assocet's work: register the .orn document type with the desktop so that opening a document
// starts Trinkora with the document's path. Five steps in a fixed order, stopping at the first
// failure; each failed step says what it tried and why it failed, unless the silent switch was
// given, and a final message says the registration failed even then. Success shows nothing.

#include "assoc/message_sink.h"
#include "platform/registry/classes_root.h"

#include <QString>
#include <QStringList>

namespace trinkora::assoc {

inline constexpr char kExtension[] = ".orn";
inline constexpr char kTypeIdentifier[] = "Trinkora.Document";
inline constexpr char kTypeDescription[] = "Trinkora Document";
// The program a document opens with, looked for in Assocet's own folder.
inline constexpr char kProgramName[] = "Trinkora";
// A developer's override: the full path of the program to register instead (a build folder's
// Trinkora, say). Unset or empty: the Trinkora beside Assocet.
inline constexpr char kTargetVariable[] = "ASSOCET_TARGET";
// The title of the step messages: the program's own name.
inline constexpr char kTitle[] = "Assocet";

// False only when the arguments after the program's name are exactly one, "\s".
bool ShowStepMessagesFor(const QStringList& arguments);

// The program to register: the override made absolute, or kProgramName in ownFolder.
QString ProgramPath(const QString& ownFolder, const QString& targetOverride);

// The open command in the desktop entry's Exec syntax: the program path in double quotes, with
// '"', '`', '$' and '\' escaped by a backslash and '%' written "%%", then a blank and the field
// code %f, which the desktop replaces by the document's path as one whole argument.
QString OpenCommand(const QString& programPath);

class FileAssoc {
 public:
  FileAssoc(registry::ClassesRoot& root, MessageSink& sink) : root_(root), sink_(sink) {}

  bool RegisterFileAssociation(const QString& extension, const QString& typeIdentifier,
                               const QString& description, const QString& programPath,
                               bool showStepMessages);
  bool CreateNewKey(const QString& keyPath, bool showStepMessages);
  bool SetKeyValue(const QString& keyPath, const QString& value, bool showStepMessages);

 private:
  registry::ClassesRoot& root_;
  MessageSink& sink_;
};

// What Assocet says when run as root, also under the silent switch.
inline constexpr char kRootRefusal[] =
    "Assocet registers the .orn file type for the user who runs it and does not run as root: "
    "as root it would write into another user's folders with root's rights. Run it as the "
    "user who will open the documents.";

// The whole program. arguments holds the program's name first. Returns the exit status:
// 0 registered, 1 not. asRoot: the program runs with root's rights; it then refuses, touching
// nothing (the registration is per user).
int Form_Load(const QStringList& arguments, const QString& ownFolder, const QString& targetOverride,
              registry::ClassesRoot& root, MessageSink& sink, bool asRoot = false);

}  // namespace trinkora::assoc
