#pragma once
// Opening documents and web pages with the desktop's default application, and starting a
// program. Programs are always started with an argument list, never through a shell, so no
// text can change what command runs.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace trinkora::desktop {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Opens a web address or a local document (file URL) with its default application.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // Starts program detached with exactly these arguments in workDir (empty: the current one).
  virtual bool StartProgram(const QString& program, const QStringList& arguments,
                            const QString& workDir) = 0;
  // Whether the desktop names a default application for files of mimeType.
  virtual bool HasDefaultApplication(const QString& mimeType) {
    (void)mimeType;
    return true;
  }
  // Opens url as OpenUrl does, but only when the desktop names a default application for it
  // (a local document's type, or the address's scheme): without one, the desktop's opener
  // starts, fails out of sight and OpenUrl still reports success. False when it was not opened.
  bool OpenWithDefaultApplication(const QUrl& url);
};

// What the desktop looks a default application up by for url: a local file's type
// ("application/pdf"), else its scheme ("x-scheme-handler/https").
QString DefaultApplicationType(const QUrl& url);

class QtShellOpener final : public ShellOpener {
 public:
  bool OpenUrl(const QUrl& url) override;
  bool StartProgram(const QString& program, const QStringList& arguments,
                    const QString& workDir) override;
  // Asks xdg-mime; without xdg-utils, or when it names none, false.
  bool HasDefaultApplication(const QString& mimeType) override;
};

}  // namespace trinkora::desktop
