#pragma once
// The picture browser's caller contract and its three one-shot picture tasks, which run when
// the form is loaded with a task request and never show anything:
//   1  the picture PicSelectPath saved as a BMP to PicSelectFolder, each side rounded down to
//      a multiple of 4;
//   2  the picture DialogParam put on the clipboard (PicSelectPath "To-Clipboard") or saved as
//      a JPEG of quality 80 to PicSelectPath;
//   3  the picture DialogParam (found with FindTextureFile when it is not an existing file,
//      its bare name tried in the current folder first) cut to its centred square when wide,
//      else to its top square, saved as a 94 x 94 JPEG to PicSelectTarget.

#include "carried/carried_state.h"

#include <QString>

#include <cstdint>

namespace trinkora::desktop {
class Clipboard;
}

namespace trinkora::carried {

// What the caller sets before loading the browser and reads back afterwards.
struct PicSelectVars {
  std::int16_t PicSelectMode = 0;  // 1, 2 or 3 runs that task; anything else opens the browser
  QString PicSelectPath;           // "Import", "To-Clipboard", a source or target; out: the pick
  QString PicSelectFolder;         // the browser's start folder; the target of task 1
  QString DialogParam;             // the source of tasks 2 and 3
  QString PicSelectTarget;         // the target of task 3
  bool PicSelectCloseOnPick = false;
  QString PicSelectLastFolder;     // out: the folder chosen last with a folder button
  std::int16_t PicSizeSetting = 0; // in and out: rows per page, 4 to 9
  QString ProjectDisplayName;      // the project's name, blank-padded
  // The host window's place and width in twips; a width of 0 means unknown.
  std::int32_t MainFormLeft = 0;
  std::int32_t MainFormTop = 0;
  std::int32_t MainFormWidth = 0;
};

inline constexpr const char* kToClipboard = "To-Clipboard";
inline constexpr const char* kImportRequest = "Import";
inline constexpr int kSquareThumbSide = 94;
inline constexpr int kTaskJpegQuality = 80;

// Whether the mode asks for a one-shot task.
inline bool IsPicSelectTask(int mode) { return mode >= 1 && mode <= 3; }

// Runs task vars.PicSelectMode. Returns "" on success, else why nothing was written (an
// unreadable or missing picture, a picture too small to round to a multiple of 4, a failed
// save); the caller's contract has no failure output, so a failed task writes nothing.
// currentFolder is the folder task 3 reads a relative DialogParam in and searches first for a
// missing one (the browser passes the process's current folder; empty searches none).
QString RunPicSelectTask(const PicSelectVars& vars, const CarriedFolders& folders,
                         desktop::Clipboard& clipboard, const QString& currentFolder);

// The crop of task 3 for a picture of the given size: the square that is kept.
struct SquareCrop {
  int left = 0;
  int top = 0;
  int side = 0;
};
SquareCrop TaskSquareCrop(int width, int height);

}  // namespace trinkora::carried
