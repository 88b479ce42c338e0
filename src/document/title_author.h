#pragma once
// Title, author and the auto-save option of the open ornament.
//
// Files, one line each: OrnTitle.txt and OrnAuthor.txt in the instance folder travel in the
// document (Windows-1252, as every document member); DefaultAuthor.txt in the data folder
// (UTF-8, a local file) is the author an ornament without one starts with; AutoSave.txt in
// the data folder switches the auto-save option on while it exists.
//
// DefaultAuthor.txt is written once, by the first confirmed author that is neither "Anon" nor
// blank, and afterwards only by "Set Default Author...".

#include "platform/desktop/prompts.h"

#include <QString>

#include <optional>

namespace trinkora {

// The title and author dialog, which the window shows.
class TitleAuthorDialog {
 public:
  struct Answer {
    bool cancelled = false;  // Cancel closed it
    bool tookTexts = false;  // OK closed it: title and author are the texts it took
    QString title;
    QString author;
  };
  virtual ~TitleAuthorDialog() = default;
  // Shows title and author, the auto-save box checked while autoSaveFile exists; returns when
  // the dialog has closed.
  virtual Answer AskTitleAndAuthor(const QString& title, const QString& author,
                                   const QString& autoSaveFile) = 0;
};

inline constexpr const char* kDefaultAuthorFile = "DefaultAuthor.txt";

// The first line of a one-line file; nullopt when the file is missing or empty.
std::optional<QString> ReadFirstLine(const QString& path, bool win1252);
// Replaces path by the one line text; false when that failed.
bool WriteOneLine(const QString& path, const QString& text, bool win1252);

class TitleAuthor {
 public:
  explicit TitleAuthor(desktop::Prompts& prompts) : prompts_(prompts) {}

  void SetFolders(const QString& dataFolder, const QString& instanceFolder,
                  const QString& autoSaveFile);

  QString OrnamentTitle;
  QString OrnamentAuthor;
  QString CommandLineTitle;  // title of the document named on the command line
  bool AuthorDialogCancelled = false;

  // The dialog the window shows; none: title and author stay as they are, unconfirmed.
  void SetDialog(TitleAuthorDialog* dialog) { dialog_ = dialog; }

  // Fills in a missing title and author, shows the dialog; true unless it was cancelled.
  // A confirmed author is stored as the default author when there is none yet.
  bool GetTitleAndAuthor();
  // The title to offer as the document's file name, after writing OrnTitle.txt and
  // OrnAuthor.txt into the instance folder; empty (nothing written) when the dialog was
  // cancelled or the window is unloading. confirmed or silent skip the dialog. writeFailed is
  // set when either file could not be written.
  QString SaveAuthorAndTitle(bool confirmed, bool silent, bool unloading,
                             bool* writeFailed = nullptr);
  // "Set Default Author...".
  void mnuDefAuthor_Click();

  // The auto-save option.
  bool AutoSaveOn() const;
  QString DefaultAuthorFile() const;

 private:
  desktop::Prompts& prompts_;
  TitleAuthorDialog* dialog_ = nullptr;
  QString dataFolder_;
  QString instanceFolder_;
  QString autoSaveFile_;
};

}  // namespace trinkora
