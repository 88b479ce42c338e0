/*
 * Record the calls that document, preview and editor code makes by appending each call's name,
 * with its telling arguments, to a QStringList the test owns. Passing one list to several fakes
 * puts their calls in one log, so the log shows the order across all of them. Answers come from
 * public fields and optional callbacks that the test sets beforehand, and a few calls change those
 * fields the way the real service would change its state. StubEditorServices logs nothing and is
 * meant to be subclassed, and FakeCaptionHint only counts hints.
 */
#pragma once
// Recording fakes of the subsystems' services, for tests of the code that calls them.

#include "services/caption_hint.h"
#include "services/document_services.h"
#include "services/editor_services.h"
#include "still_preview.h"

#include <QStringList>

#include <functional>

namespace trinkora::testing {

// Each fake appends the name of every call to one shared log, so tests can check the order.
class FakeDocumentServices final : public DocumentServices {
 public:
  explicit FakeDocumentServices(QStringList& log) : log_(log) {}
  // Sets both counters to 1 and returns 1, so after it the document has one thumbnail and slice 1
  // is current.
  int AddStockSlice() override {
    log_ << "AddStockSlice";
    thumbCount = 1;
    return current = 1;
  }
  int CurrentSlice() const override { return current; }
  int ThumbCount() const override { return thumbCount; }
  // The log entry tells a call with an already decoded picture ("ShowCurrentSlice decoded") from
  // one with a null image.
  void ShowCurrentSlice(const QImage& decoded) override {
    log_ << (decoded.isNull() ? "ShowCurrentSlice" : "ShowCurrentSlice decoded");
  }
  // Fixed name, so a test can expect a line such as "SetAllTextures Texture1.jpg 2" from the
  // preview fake.
  QString CurrentTextureFile() const override { return QStringLiteral("Texture1.jpg"); }
  // duringLoad runs after the log entry but before the state changes. A successful load sets
  // thumbCount 3 and current 2. A failed one leaves both as they were, e.g. 1 and 1 after
  // AddStockSlice.
  bool LoadOrnament(const QString& path) override {
    log_ << "LoadOrnament " + path;
    if (duringLoad) duringLoad();
    if (loadSucceeds) {
      thumbCount = 3;
      current = 2;
    }
    return loadSucceeds;
  }
  // Refused (false) while loadPictureAsNew is empty; otherwise the callback decides, given the
  // same path.
  bool LoadPictureAsNewOrnament(const QString& path) override {
    log_ << "LoadPictureAsNewOrnament " + path;
    return loadPictureAsNew && loadPictureAsNew(path);
  }
  bool UnpackOrnamentForAdd() override {
    log_ << "UnpackOrnamentForAdd";
    return unpackForAdd && unpackForAdd();
  }
  bool SaveLastOrnament() override {
    log_ << "SaveLastOrnament";
    return saveSucceeds;
  }
  void ReadRecentOrnaments() override { log_ << "ReadRecentOrnaments"; }
  void WriteRecentOrnaments() override { log_ << "WriteRecentOrnaments"; }
  void FinishFolderWork() override {}
  QString OrnamentName() const override { return name; }
  bool GetTitleAndAuthor() override {
    log_ << "GetTitleAndAuthor";
    return titleConfirmed;
  }
  QString OrnamentTitle() const override { return title; }
  QString OrnamentAuthor() const override { return author; }
  int CutLineColorIndex() const override { return cutLineColorIndex; }
  // Whether Wait succeeds decides which path is loaded, and the log line "LoadOrnament <path>"
  // shows which one. The call goes through LoadOrnament, so duringLoad and loadSucceeds apply here
  // too.
  bool LoadCopiedOrnament(PendingDocumentCopy& copy) override {
    return LoadOrnament(copy.Wait() ? copy.Target() : copy.Source());
  }
  // marks counts every call, so a test can tell one mark from several. Nothing here resets
  // changed.
  void MarkChanged() override {
    log_ << "MarkChanged";
    changed = true;
    ++marks;
  }
  bool OrnamentChanged() const override { return changed; }

  // Both counters stay 0 until AddStockSlice or a successful load.
  int current = 0;
  int thumbCount = 0;
  bool loadSucceeds = true;
  bool saveSucceeds = true;
  // Runs in the middle of every load, as events that arrive during one would.
  std::function<void()> duringLoad;
  // What making a picture a new ornament does; empty: it is refused.
  std::function<bool(const QString&)> loadPictureAsNew;
  // What unpacking an ornament for its pictures does; empty: none is chosen.
  std::function<bool()> unpackForAdd;
  QString name;
  bool titleConfirmed = true;  // the title dialog's answer
  QString title, author;
  int cutLineColorIndex = 0;
  bool changed = false;
  int marks = 0;

 private:
  // Held by reference: the log must outlive the fake.
  QStringList& log_;
};

class FakePreviewServices final : public StillPreview {
 public:
  explicit FakePreviewServices(QStringList& log) : log_(log) {}
  // DeviceStarts and CheckDevice both answer deviceStarts, so one flag fails both.
  bool DeviceStarts() override { return deviceStarts; }
  bool CheckDevice() override { return deviceStarts; }
  void SetUpScene() override { log_ << "SetUpScene"; }
  // Only logs the tilt. ModelTilted reads the tilted field, which this call leaves as it is.
  void BuildOrnamentModel(bool tilt) override {
    log_ << (tilt ? "BuildOrnamentModel tilted" : "BuildOrnamentModel");
  }
  void SetAllTextures(const QString& file, int slice) override {
    log_ << QStringLiteral("SetAllTextures %1 %2").arg(file).arg(slice);
  }
  void ShowSliceOnAllFaces(int slice) override {
    log_ << QStringLiteral("ShowSliceOnAllFaces %1").arg(slice);
  }
  void UpdateScreen_Click() override { log_ << "UpdateScreen_Click"; }
  bool ModelTilted() const override { return tilted; }
  bool RenderLoopRunning() const override { return loopRunning; }
  // Clears loopRunning, so a later RenderLoopRunning check sees the loop stopped.
  void StopRenderLoopAndCloseAfter() override {
    log_ << "StopRenderLoopAndCloseAfter";
    loopRunning = false;
  }
  void ReleaseDevice() override { log_ << "ReleaseDevice"; }
  std::int32_t ModelBackColor() const override { return modelBackColor; }
  // The colour is stored before the hook runs, so the hook reads the new value.
  void SetModelBackColor(std::int32_t color) override {
    modelBackColor = color;
    if (onSetModelBackColor) onSetModelBackColor();
  }
  bool GifCellMode() const override { return gifCellMode; }
  void SetGifCellMode(bool on) override { gifCellMode = on; }
  QString CellsFolder() const override { return cellsFolder; }
  void SetCellsFolder(const QString& folder) override { cellsFolder = folder; }

  bool deviceStarts = true;
  // Runs when the model's background is set: an opened document sets it while it loads.
  std::function<void()> onSetModelBackColor;
  std::int32_t modelBackColor = 0;
  bool tilted = false;
  bool loopRunning = false;
  bool gifCellMode = false;
  QString cellsFolder;

 private:
  QStringList& log_;
};

// An editor that does nothing; tests override what they watch.
class StubEditorServices : public EditorServices {
 public:
  void SliceManagement_Click() override {}
  bool CalculateSliceAndTriangles() override { return true; }
  void DrawCRTPicture_Click() override {}
  void DrawTriangle() override {}
  void RotateSliceTexture(float&) override {}
  void LoadCurrentPicture(bool) override {}
  void ZoomIcon_Click(int) override {}
  float MouseMove(std::int16_t, float, float) override { return 0; }
  void mnuEditPic_Click() override {}
  // Forwards to LoadCurrentPicture(false), so a subclass that overrides only LoadCurrentPicture
  // also sees new-slice loads. LoadMadePicture forwards in the same way with its keep flag.
  void LoadNewSlicePicture(const QImage&) override { LoadCurrentPicture(false); }
  void LoadMadePicture(bool keep, const QImage&) override { LoadCurrentPicture(keep); }
  QString EditedThumbFile() const override { return {}; }
  // Writes no texture files, so a load leaves the document's own.
  bool WritesTextureFiles() const override { return false; }
  void TextureWrittenFrom(const QImage&, const QString&) override {}
  void BeginPictureLoad(const QImage&) override {}
  void EndPictureLoad() override {}
  void FlushTextureFiles() override {}
  // Forwards to SliceManagement_Click for the same reason, and FullPicture forwards to
  // BasePicture.
  void RecalcSlice(bool = false) override { SliceManagement_Click(); }
  QImage BasePicture() const override { return {}; }
  QImage FullPicture() const override { return BasePicture(); }
  QString ReducedPictureFile() const override { return {}; }
  QImage CellPicture() const override { return {}; }
  QImage RotatedPicture() const override { return {}; }
  void WriteTextureTwin(const QString&) const override {}
};

class FakeEditorServices final : public EditorServices {
 public:
  explicit FakeEditorServices(QStringList& log) : log_(log) {}
  void SliceManagement_Click() override { log_ << "SliceManagement_Click"; }
  bool CalculateSliceAndTriangles() override { return true; }
  void DrawCRTPicture_Click() override { log_ << "DrawCRTPicture_Click"; }
  void DrawTriangle() override {}
  // Logs the angle as given and leaves it unchanged.
  void RotateSliceTexture(float& angle) override {
    log_ << QStringLiteral("RotateSliceTexture %1").arg(angle);
  }
  void LoadCurrentPicture(bool keep) override {
    log_ << (keep ? "LoadCurrentPicture keep" : "LoadCurrentPicture");
  }
  void LoadMadePicture(bool keep, const QImage& made) override {
    // keep true with a 40x30 picture logs "LoadMadePicture keep 40x30". keep false with a null
    // picture logs "LoadMadePicture from its file".
    log_ << QStringLiteral("LoadMadePicture%1 %2")
                .arg(keep ? QStringLiteral(" keep") : QString(),
                     made.isNull() ? QStringLiteral("from its file")
                                   : QStringLiteral("%1x%2").arg(made.width()).arg(made.height()));
  }
  void ZoomIcon_Click(int) override {}
  float MouseMove(std::int16_t, float, float) override { return 0; }
  // The log entry comes before onEditPic, so anything the hook logs follows it.
  void mnuEditPic_Click() override {
    log_ << "mnuEditPic_Click";
    if (onEditPic) onEditPic();
  }

  QString EditedThumbFile() const override { return editedThumb; }

  // What the crop and edit dialog does, e.g. leave a new thumbnail in editedThumb.
  std::function<void()> onEditPic;
  QString editedThumb;

  // Writes no texture files, so a load leaves the document's own.
  bool WritesTextureFiles() const override { return false; }
  void TextureWrittenFrom(const QImage&, const QString&) override {}
  void BeginPictureLoad(const QImage& decoded) override {
    log_ << (decoded.isNull() ? "BeginPictureLoad" : "BeginPictureLoad decoded");
  }
  void EndPictureLoad() override { log_ << "EndPictureLoad"; }
  // Logs "RecalcSlice" itself, unlike the stub, which forwards to SliceManagement_Click.
  void RecalcSlice(bool = false) override { log_ << "RecalcSlice"; }
  // Appears in the log as "LoadCurrentPicture", indistinguishable from a direct call with keep
  // false.
  void LoadNewSlicePicture(const QImage&) override { LoadCurrentPicture(false); }
  void FlushTextureFiles() override {}
  QImage BasePicture() const override { return {}; }
  QImage FullPicture() const override { return {}; }
  QString ReducedPictureFile() const override { return {}; }
  QImage CellPicture() const override { return {}; }
  QImage RotatedPicture() const override { return {}; }
  void WriteTextureTwin(const QString&) const override {}

 private:
  QStringList& log_;
};

// The hint a drag shows in the caption: the one showing (empty when none) and the hints shown
// and ended so far.
class FakeCaptionHint final : public CaptionHint {
 public:
  // Replaces any hint still showing without counting an end, so shown minus ended can exceed one.
  void ShowHint(const QString& h) override {
    hint = h;
    ++shown;
  }
  void EndHint() override {
    hint.clear();
    ++ended;
  }

  QString hint;
  int shown = 0, ended = 0;
};

}  // namespace trinkora::testing
