#include "mainwindow/window_parts.h"

#include "editing/editor_view.h"
#include "editing/picture_animation.h"
#include "editing/picture_import.h"
#include "editing/slice_editor.h"
#include "mainwindow/document/document_files.h"
#include "mainwindow/menu_commands.h"
#include "mainwindow/slices/slice_commands.h"
#include "mainwindow/slices/slice_document.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "preview/face_map.h"
#include "preview/model_mouse.h"
#include "preview/ornament_preview.h"
#include "preview/ornament_preview_services.h"
#include "publishing/publish_command.h"

namespace trinkora {

WindowParts::WindowParts(desktop::Prompts& prompts) : slices(QString(), prompts) {}

WindowParts::~WindowParts() = default;

DocumentFiles* WindowParts::ServingDocument() const {
  return document == documentFiles.get() ? documentFiles.get() : nullptr;
}

SliceEditor* WindowParts::ServingEditor() const {
  return editor == ownEditor.get() ? ownEditor.get() : nullptr;
}

void WindowParts::OfferFaceTexture(const QImage& picture,
                                   std::shared_ptr<const render3d::Texture> texture) {
  if (preview == ownPreviewServices.get())
    ownPreviewServices->OfferFaceTexture(picture, std::move(texture));
}

}  // namespace trinkora
