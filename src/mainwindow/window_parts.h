#pragma once
// The window's parts: the subsystems the main window builds, owns and wires, kept together so
// that the window itself holds its widgets, its layout and its commands' wiring. The document
// and the editor are always the parts' own.

#include "document/app_folders.h"
#include "session/busy_state.h"
#include "document/slice_table.h"
#include "preview/d3d_init.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/qt_clipboard.h"
#include "platform/desktop/shell_opener.h"
#include "platform/desktop/viewer_lookup.h"
#include "document/document_files.h"
#include "editing/editor_state.h"
#include "dialogs/author_dialog.h"
#include "mainwindow/recent_menu_items.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "platform/mail/mail_settings.h"
#include "preview/model_mouse.h"
#include "preview/preview_host.h"
#include "services/document_services.h"
#include "services/editor_services.h"
#include "services/preview_services.h"
#include "services/sheet_services.h"
#include "sheets/sheet_builder.h"
#include "sheets/sheet_commands.h"

#include <QImage>

#include <functional>
#include <memory>

class QMenu;
class QObject;
class QWidget;

namespace trinkora {

class DocumentFiles;
struct AppFolders;
struct BrowseRequest;
struct CropEditHandOver;
class CaptionHint;
class EditorHost;
class EditorView;
class PreviewHost;
class PreviewWidget;
class SliceSource;
class EditorViewPair;
class FaceMap;
class MenuCommands;
class ModelMouse;
class OrnamentPreview;
class PictureAnimation;
class PictureImport;
class SliceCommands;
class SliceDocument;
class SliceEditor;
class ThumbnailStrip;

namespace render3d {
class Texture;
}  // namespace render3d

namespace mail {
class MailTransport;
}  // namespace mail

namespace publishing {
class MailIt;
class PublishCommand;
}  // namespace publishing

// What the 3D preview reaches in the window: its host and the view it draws into; the clock,
// the input state and the device factory as the window was given. The current slice it reads
// of the parts' slice table.
struct PreviewWiring {
  PreviewHost& host;
  desktop::Prompts& prompts;
  const desktop::Clock* clock;  // null: the steady clock
  const desktop::InputState* input;
  D3DInit::DeviceFactory deviceFactory;
  PreviewWidget* view;
};

// What the 3D view's mouse reaches in the window: the window as its host, the caption's hint
// and the clock as the window was given.
struct ModelMouseWiring {
  ModelMouseHost& window;
  CaptionHint& caption;
  const desktop::Clock* clock;  // null: the steady clock
};

// What the slice editor reaches in the window: its host, the caption's hint, its two views,
// the input state and the crop dialog's parent.
struct EditorWiring {
  EditorHost& host;
  CaptionHint& caption;
  EditorView* triangleView;
  EditorView* zoomedView;
  desktop::InputState& input;
  desktop::Prompts& prompts;
  QWidget* dialogParent;
};

// What the picture animation reaches in the window: its running look.
struct AnimationWiring {
  std::function<void(bool running)> showRunning;
};

// What picture import reaches in the window: where its crop dialog shows when no other dialog
// is open.
struct ImportWiring {
  QWidget* dialogParent;
};

// What the slice commands reach in the window: the Model pop-up and the editor's views going
// when the last slice goes.
struct SliceCommandWiring {
  std::function<QMenu*()> modelMenu;
  std::function<void()> noSliceShown;
};

// What the document reaches in the window: the client area the thumbnail strip lies on, the
// strip's pointer and click calls (whether a sheet is printing, the parts answer), the
// document's host (the window) and where the title dialog shows: over the window, beside
// the model (dialogs/author_dialog.h).
struct DocumentWiring {
  QWidget* client;
  ThumbnailStripCalls strip;
  DocumentHost& host;
  QWidget* dialogParent;
  QWidget* dialogNear;
};

// What the preference, web and help commands reach in the window: the help document as the
// window was given, the 3D view and the resize to the animated-GIF size.
struct MenuCommandWiring {
  QWidget* view;
  QString helpDocument;  // empty: the help document beside the program
  std::function<void()> resizeToGifSize;
};

// What the sheet builder reaches in the window: its Save command and the caption that shows
// the build's progress.
struct SheetWiring {
  std::function<void(bool silentSave)> saveOrnament;
  std::function<void(const QString& progress)> showProgress;
};

// What publishing reaches in the window: the publishing settings and the mail transport as the
// window was given, and where the publishing dialog shows (modally, until it closes).
struct PublishWiring {
  std::function<mail::MailSettingsLoad()> mailSettings;  // empty: the settings file
  // Empty: the SMTP transport.
  std::function<std::unique_ptr<mail::MailTransport>(const mail::MailSettings&)> mailTransport;
  QWidget* dialogParent;
};

struct WindowParts {
  // The parts share the window's prompts and busy state, open files and web pages through
  // shell (null: Qt's) and copy and paste through clipboard (null: the system clipboard).
  WindowParts(desktop::Prompts& prompts, BusyState& busy, desktop::ShellOpener* shell,
              desktop::Clipboard* clipboard);
  ~WindowParts();
  WindowParts(const WindowParts&) = delete;
  WindowParts& operator=(const WindowParts&) = delete;

  // The 3D preview, and the editor over it.
  void BuildPreview(PreviewWiring wiring);
  void BuildEditor(const EditorWiring& wiring);
  // The mouse on the parts' own 3D preview, and the face map.
  void BuildModelMouse(ModelMouseWiring wiring);
  // The picture animation over the slice table, the editor and the document.
  void BuildAnimation(AnimationWiring wiring);
  // Pictures from outside, made into new ornaments through the document; the file browser
  // starts in the folders start-up prepares.
  void BuildImport(ImportWiring wiring);
  // The slice commands over the slice document, after the document and the sheets: adding an
  // ornament's slices unpacks it through the document, the cut-line colour is the sheet
  // builder's.
  void BuildSliceCommands(SliceCommandWiring wiring);
  // The preference, web and help commands over the preview.
  void BuildMenuCommands(MenuCommandWiring wiring);
  // The sheet builder over the document and the preview, and the sheet commands over it;
  // before the slice commands. Each print cell is made straight from its slice's picture file.
  void BuildSheets(SheetWiring wiring);
  // The publish command over the sheet builder and the document; its dialog takes the picture
  // import's photo commands.
  void BuildPublishing(PublishWiring wiring);
  // The document: the thumbnail strip on the client area, the slice document over it and the
  // document's files over that, which the editor marks changed.
  void BuildDocument(DocumentWiring wiring);
  // The folders start-up prepared, for the parts that work in them (the document's files,
  // the slice files, the sheets, the animation cells, picture import and publishing).
  void SetFolders(const AppFolders& folders);

  // The new ornament's stock picture with the texture decoded for it while the window was
  // built: the 3D view takes it as it is, rather than decoding it again.
  void OfferFaceTexture(const QImage& picture, std::shared_ptr<const render3d::Texture> texture);
  // Opens a file in the desktop's default application for mimeType; false when there is none.
  // A sheet asks the desktop about its viewer ahead, as its build starts (viewer_lookup.h).
  bool OpenInViewer(const QString& path, const QString& mimeType);

  // The state the subsystems share, first so that it outlives them: the title and author a
  // sheet confirmed (the document's) and the editor's background colour.
  SheetState sheet;
  EditorState editorState;

  // The sheets and publishing over them.
  std::unique_ptr<sheets::SheetBuilder> sheetBuilder;
  std::unique_ptr<sheets::SheetCommands> sheetCommands;
  std::unique_ptr<publishing::PublishCommand> publish;

  // The document: the slice table and the thumbnails, the thumbnail strip that shows them
  // (owned by the window's client area), the slice document over both and the document's
  // files over that; the title dialog and the File menu's recent items it shows.
  SliceTable slices;
  // The current slice as the 3D preview and its mouse read it.
  SliceTableSource sliceSource{slices};
  SliceThumbs thumbs;
  ThumbnailStrip* strip = nullptr;
  std::unique_ptr<SliceDocument> sliceDocument;
  std::unique_ptr<DocumentFiles> document;
  std::unique_ptr<AuthorDialogRunner> authorDialog;
  RecentMenuItems recentItems;
  desktop::QtClipboard systemClipboard;
  desktop::Clipboard& clipboard;  // the one handed in, else the system clipboard
  std::unique_ptr<SliceCommands> sliceCommands;
  // The editor over its two views.
  std::unique_ptr<EditorViewPair> editorViews;
  std::unique_ptr<SliceEditor> editor;
  desktop::SteadyClock steadyClock;
  std::unique_ptr<MenuCommands> menuCommands;
  // The 3D preview (the services start-up, shut-down and the document use), its mouse and
  // face map.
  std::unique_ptr<OrnamentPreview> preview;
  std::unique_ptr<ModelMouse> modelMouse;
  std::unique_ptr<FaceMap> faceMap;
  // Pictures from outside and the picture animation.
  std::unique_ptr<PictureImport> import;
  std::unique_ptr<PictureAnimation> animation;

 private:
  desktop::Prompts& prompts_;
  BusyState& busy_;
  AppFolders folders_;  // known once start-up made them
  desktop::QtShellOpener ownShell_;
  desktop::ShellOpener& shell_;
  desktop::ViewerLookup viewers_{shell_};
};

}  // namespace trinkora
