#pragma once
// File dialogs that remember their folder per purpose, and the date-and-time stamp.

#include "platform/desktop/prompts.h"

#include <QDateTime>
#include <QString>

#include <utility>

namespace trinkora {

struct BrowseRequest {
  bool isSave = false;
  QString title;
  QString filter;         // pipe form: "Image Files (*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png|"
  QString key;            // purpose; its folder is remembered in <key>.txt in the data folder
  QString defaultFolder;  // the first folder of a purpose
  QString fileName;
};

class FileBrowser {
 public:
  // dataFolder holds each purpose's remembered folder; workFolder is where a browse of the
  // work folder opens.
  FileBrowser(desktop::Prompts& prompts, QString dataFolder, QString workFolder)
      : prompts_(prompts), dataFolder_(std::move(dataFolder)), workFolder_(std::move(workFolder)) {}

  // The chosen path, or empty on Cancel. The next dialog of the same purpose opens in the
  // folder of this choice. browseWorkFolderOnce: this dialog opens in the work folder and
  // remembers nothing.
  QString BrowseForFile(const BrowseRequest& request, bool browseWorkFolderOnce = false);

 private:
  desktop::Prompts& prompts_;
  QString dataFolder_, workFolder_;
};

// The pipe-form filter as the dialogs take it. Names match without regard to case.
QString QtFilterFromPipeFilter(const QString& pipeFilter);

// "YYYY-MM-DD-HH-NN" of the given local time (now by default), a 24-hour clock.
QString GetDateTimeString(const QDateTime& when = QDateTime::currentDateTime());

}  // namespace trinkora
