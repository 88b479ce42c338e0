#pragma once
// The document side of shut-down: the last ornament, the recent list, the 3D device, the
// instance and work folders, WindowData.txt, RotateModel.txt and the program reset.

#include "document/app_folders.h"
#include "session/window_data.h"
#include "platform/desktop/prompts.h"
#include "services/document_services.h"
#include "services/preview_services.h"

namespace trinkora {

struct ShutdownOptions {
  bool exitWithoutSaving = false;  // "Exit without Saving"
  bool resetOnExit = false;        // "Reset Program to Just Installed State"
  WindowData placement;            // the window as it is now
  float displayScale = 1.0f;
};

struct ShutdownResult {
  bool lastOrnamentSaved = false;
  bool instanceFolderKept = false;  // kept because the last ornament could not be saved
  QString keptFolder;               // where its files are now
};

// Folders of work kept after a failed last save are named with this, then a date and time.
inline constexpr const char* kUnsavedWorkPrefix = "Unsaved Ornament ";

// Runs the shut-down in its order; the program reset keeps every autosave holding unsaved work
// but the one this exit wrote. When the last ornament cannot be saved the instance folder
// is kept, and the user is told where, so the only copy of the work is never deleted. It is
// moved out of the instance folder's name first (into the ornaments folder when it can be),
// because the next start clears a left-over instance folder.
ShutdownResult RunShutdown(const AppFolders& folders, const ShutdownOptions& options,
                           DocumentServices& document, PreviewServices& preview,
                           desktop::Prompts& prompts);

// Moves the instance folder to a name that no start-up or clean-up deletes ("Unsaved Ornament
// <date time>"): into the ornaments folder when possible, else beside it in the data folder.
// Returns where the files are; the instance folder itself when neither move works.
QString KeepInstanceFolder(const AppFolders& folders);

// Empties the data folder back to its just-installed state, leaving only a default
// WindowData.txt, and never touching the instance and work folders of another running copy,
// work kept after a failed save, nor the lists of kept autosaves the next start offers.
// Refused (false) unless the folder is an absolute path named "Trinkora".
bool ResetDataFolder(const AppFolders& folders, float displayScale);

}  // namespace trinkora
