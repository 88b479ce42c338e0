// The window's publishing and developer commands: the publish command ("Flickr" > "Publish
// Ornament...", built by the window's parts) and the Developer menu's two dumps; their menu
// items are rows of the command table. The commands themselves live in publishing/ and
// sheets/.

#include "mainwindow/main_window.h"

#include "editing/picture_animation.h"
#include "mainwindow/quit_gate.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "preview/ornament_preview.h"
#include "publishing/publish_command.h"
#include "sheets/diagnostic_dumps.h"

#include <QDir>

namespace trinkora {

void TrinkoraMain::mnuPublish_Click() {
  QuitGate::Scope working(*quitGate_);
  parts_->animation->Stop();
  parts_->publish->mnuPublish_Click();
}

std::vector<int> TrinkoraMain::ThumbSlices() const {
  std::vector<int> thumbs;
  for (int i = 1; i <= parts_->strip->ThumbCount(); ++i) thumbs.push_back(parts_->strip->Thumb2Slice(i));
  return thumbs;
}

void TrinkoraMain::DumpToPDF() {
  sheets::DumpTables tables;
  for (int i = 1; i <= parts_->slices.SliceCount; ++i)
    if (const SliceRecord* slice = parts_->slices.Slice(i)) tables.slices.push_back(*slice);
  tables.faceSlices = parts_->preview->FaceSlices();
  tables.thumb2Slice = ThumbSlices();
  sheets::DumpToPDF(
      tables, services_.prompts,
      [this](const QString& path) {
        return parts_->OpenInViewer(path, QStringLiteral("application/pdf"));
      },
      QDir::tempPath());
}

void TrinkoraMain::PrintVerts() {
  std::vector<std::pair<float, float>> coords;
  const std::vector<float> pairs = parts_->preview->AllTexCoords();
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) coords.emplace_back(pairs[i], pairs[i + 1]);
  sheets::PrintVerts(coords, services_.prompts, QDir::tempPath());
}

}  // namespace trinkora
