#include "document/document_files.h"

#include "common/file_utils.h"
#include "platform/desktop/file_dialogs.h"
#include "session/last_ornament.h"
#include "session/startup.h"
#include "platform/imaging/kit_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace trinkora {

namespace {

const QLatin1String kCrLf("\r\n");
const QString kOrnamentFilter = QStringLiteral("Ornament Files (*.orn)|*.orn|");

bool SamePath(const QString& a, const QString& b) {
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

}  // namespace

DocumentFiles::DocumentFiles(SliceDocument& slices, PreviewServices& preview,
                             EditorServices& editor, desktop::Prompts& prompts, BusyState& busy,
                             SheetState& sheet, DocumentHost* host)
    : slices_(slices),
      preview_(preview),
      editor_(editor),
      prompts_(prompts),
      busy_(busy),
      sheet_(sheet),
      host_(host),
      titles_(prompts) {
  // The document's own settings decide which of the user's choices the save keeps.
  settings_.Listen([this](const OrnamentSettings::Change& change) {
    if (change.marksOrnamentChanged) MarkChanged();
    TellWindow({.setting = change});
  });
}

void DocumentFiles::SetFolders(const AppFolders& folders) {
  folders_ = folders;
  slices_.SetInstanceFolder(folders.InstanceFolder);
  titles_.SetFolders(folders.DataFolder, folders.InstanceFolder, folders.AutoSaveFile);
  recent_.SetFile(folders.DataFile(QLatin1String(kRecentOrnamentsFile)));
}

QString DocumentFiles::StagingFolder() const { return folders_.WorkFolder + QStringLiteral("/Staging"); }

QString DocumentFiles::LastOrnamentPath() const { return LastOrnamentFile(folders_); }

// ---------------------------------------------------------------------------------------------
// Loading

bool DocumentFiles::LoadOrnament(const QString& path) {
  if (path.isEmpty()) return false;
  return LoadOrnament(AddMode::No, path);
}

bool DocumentFiles::LoadOrnament(AddMode addMode, const QString& given) {
  sheet_.TitleAuthorConfirmed = false;
  QString path = given;
  if (path.isEmpty()) {
    desktop::FileDialogRequest request;
    request.title = QStringLiteral("Select an Ornament");
    request.folder = folders_.OrnamentsFolder;
    request.filter = QtFilterFromPipeFilter(kOrnamentFilter);
    const auto chosen = prompts_.OpenFileDialog(request);
    if (!chosen || chosen->isEmpty()) {
      AfterLoad(QString());
      return false;
    }
    path = *chosen;
  }
  // Tree.ORN opens Tree.orn; a name without a four-character extension ends up missing.
  path = (path.size() >= 4 ? path.left(path.size() - 4) : QString()) + QStringLiteral(".orn");
  if (!FileExists(path)) {
    // Something that is there but is no file to read (a named pipe, a folder, a file without
    // read permission) is told as what it is, as the picture commands tell it.
    prompts_.Msg(NoOrnamentFileText(path));
    return false;
  }
  // Only now, with a document to open, is the open one's fate asked.
  if (addMode == AddMode::No && !SaveChangesFirst()) return false;

  BusyScope busy(busy_);
  bool loaded = false;
  if (addMode == AddMode::Yes) {
    // Only the pictures are wanted: the archive is unpacked, with every safety check, into
    // the work folder; the open document is not touched.
    QString error;
    if (ProbeOrnamentFile(path, &error) == OrnamentLayout::NotAnArchive ||
        !(QDir().mkpath(folders_.WorkFolder) && UnpackOrnament(path, folders_.WorkFolder, &error))) {
      ReportUnopenable(path, error);
    } else {
      loaded = true;
    }
  } else {
    ReadError error;
    const auto staged = Stage(path, &error);
    loaded = TakeStaged(path, staged, error);
    if (loaded && SamePath(path, LastOrnamentPath())) TakeOverAutosave();
  }
  // Only a document that opened is listed (also when only its pictures were taken): one that
  // was refused would only fail again from the menu.
  if (loaded) recent_.Add(path);
  if (loaded && addMode == AddMode::No) ReadTitleAndAuthor(path);
  AfterLoad(path);
  return loaded;
}

bool DocumentFiles::LoadCopiedOrnament(PendingDocumentCopy& copy) {
  sheet_.TitleAuthorConfirmed = false;
  // The document is read where it lies while its copy is made. One that is no longer there, or
  // has changed, is read from its copy, complete by then.
  QString readFrom = copy.Source();
  if (!copy.SourceIntact() && copy.Wait()) readFrom = copy.Target();
  if (!SaveChangesFirst()) {
    copy.Wait();
    return false;
  }
  BusyScope busy(busy_);
  ReadError error;
  auto staged = Stage(readFrom, &error);
  // Changed while it was read: the copy holds the document as it was when the copy began.
  if (readFrom == copy.Source() && !copy.SourceIntact() && copy.Wait())
    staged = Stage(copy.Target(), &error);
  // Only a complete copy is named (the recent list, the messages, the document's path); when
  // the copy failed the document is the one where it lies, as when it could not be copied.
  const QString path = copy.Wait() ? copy.Target() : copy.Source();
  const bool loaded = TakeStaged(path, staged, error);
  if (loaded) recent_.Add(path);
  if (loaded) ReadTitleAndAuthor(path);
  AfterLoad(path);
  return loaded;
}

std::optional<StagedOrnament> DocumentFiles::Stage(const QString& readFrom, ReadError* error) {
  QDir().mkpath(folders_.WorkFolder);
  return StageOrnamentFile(readFrom, StagingFolder(), error,
                           {.textureSide = kFaceTextureSide,
                            .currentPicturePixels = kEditorPicturePixels,
                            .writeCurrentTexture = editor_.WritesTextureFiles()});
}

bool DocumentFiles::TakeStaged(const QString& path, const std::optional<StagedOrnament>& staged,
                               const ReadError& error) {
  bool loaded = false;
  if (!staged) {
    if (error.kind == ReadFailure::NotADocument)
      ReportUnopenable(path, error.message);
    else
      RefuseLoad(path, error.message);
  } else {
    loaded = LoadStaged(path, *staged, StagingFolder());
  }
  QDir(StagingFolder()).removeRecursively();
  return loaded;
}

void DocumentFiles::AfterLoad(const QString&) {
  const bool startingUp = StartingUp();
  // While starting up, start-up selects the slice next (ShowCurrentSlice), with the picture.
  if (!startingUp) {
    const QImage picture = TakeLoadedPicture();
    if (slices_.ThumbCount() > 0)
      slices_.Thumb_Click(slices_.Thumbs().FigureThumbForSlice(slices_.Table().CurrentSlice),
                          picture);
  }
  DumpData();
}

QImage DocumentFiles::TakeLoadedPicture() {
  LoadedPicture loaded = std::exchange(loadedPicture_, {});
  return loaded.slice == slices_.Table().CurrentSlice ? loaded.picture : QImage();
}

bool DocumentFiles::LoadStaged(const QString& path, const StagedOrnament& staged,
                               const QString& staging) {
  if (staged.layout == OrnamentLayout::Old)
    return ApplyOldDocument(path, *staged.old, staging,
                            staged.pictures.value(QLatin1String(OldPictureFile)));
  QString error;
  if (!SwapIntoInstanceFolder(staging, &error)) {
    RefuseLoad(path, error);
    return false;
  }
  ApplyDocument(*staged.document, staged.pictures);
  editor_.TextureWrittenFrom(staged.textureWritten.from, staged.textureWritten.file);
  SetupCurrentOrnamentControls(path);
  return true;
}

bool DocumentFiles::SwapIntoInstanceFolder(const QString& staging, QString* error) {
  const QString instance = folders_.InstanceFolder;
  const QString previous = folders_.WorkFolder + QStringLiteral("/Previous");
  previousRemoval_.Wait();
  QDir(previous).removeRecursively();
  QDir dir;
  const bool hadFolder = QFileInfo::exists(instance);
  if (hadFolder && !dir.rename(instance, previous)) {
    *error = QStringLiteral("The folder \"%1\" cannot be replaced.").arg(instance);
    return false;
  }
  if (!dir.rename(staging, instance)) {
    if (hadFolder) dir.rename(previous, instance);
    *error = QStringLiteral("The document's files cannot be moved into \"%1\".").arg(instance);
    return false;
  }
  // The old folder leaves the name Previous at once and is deleted beside the rest of the load.
  const QString going = previous + QStringLiteral(".going");
  if (dir.rename(previous, going))
    previousRemoval_ = BackgroundTask([going] { QDir(going).removeRecursively(); });
  else
    QDir(previous).removeRecursively();
  return true;
}

void DocumentFiles::ApplyDocument(const OrnamentDocument& d, const CheckedPictures& pictures) {
  KillCurrentOrnament();
  SliceTable& table = slices_.Table();
  settings_.Read(d);
  preview_.SetModelBackColor(d.Info.BackColor);
  CarriedText2 = d.Info.InfoText2.trimmed();
  CarriedText3 = d.Info.InfoText3.trimmed();

  table.SliceCount = d.SliceCount;
  for (int n = 0; n <= d.SliceCount; ++n)
    table.Slices[static_cast<std::size_t>(n)] = d.Slices[static_cast<std::size_t>(n)];
  table.CurrentSlice = d.CurrentSlice;
  table.SetCurrentFiles(d.CurrentSlice);
  // Selecting the slice after the load takes its picture from the check.
  loadedPicture_ = {d.CurrentSlice, pictures.value(SlicePictureName(d.CurrentSlice))};

  // The staging check decoded the pictures; they are used as they are, not decoded again.
  const QString folder = folders_.InstanceFolder + QLatin1Char('/');
  DecodedPictures textures;
  for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
    if (it.key().startsWith(QLatin1String("Texture"))) textures.insert(folder + it.key(), it.value());
  preview_.SetDecodedFaceTextures(
      std::vector<std::int16_t>(d.TextureInfo.begin(), d.TextureInfo.end()), folders_.InstanceFolder,
      textures);

  QStringList missing;
  for (std::int16_t n : d.Thumb2Slice) {
    try {
      slices_.Thumbs().Slider_AddThumbForSlice(n, pictures.value(ThumbPictureName(n)));
    } catch (const imaging::ImagingError&) {
      // The staging decoded every picture, so only the disk can fail here: the thumbnail
      // stays blank and selecting it will say what is wrong with the picture.
      missing << QString::number(n);
    }
  }
  slices_.SetCurrentSlice(d.CurrentSlice);

  TellWindow({.pictureTitle = d.PicTitle.value_or(QString())});
  if (d.TexCoords) {
    std::vector<float> pairs;
    pairs.reserve(2 * OrnamentTexVertices);
    for (const TexCoord& c : *d.TexCoords) {
      pairs.push_back(c.tu);
      pairs.push_back(c.tv);
    }
    preview_.SetTexCoords(pairs);
  }
  if (!missing.isEmpty())
    prompts_.Msg(QStringLiteral("The ornament has no usable picture for slice ") +
                     missing.join(QStringLiteral(", ")) + QLatin1Char('.'),
                 desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
}

int DocumentFiles::MakeOnlySlice(const QString& picture, bool copyPlacement, const QString& staging,
                                 const QImage& decoded, QImage* made, QString* swapError) {
  // The slice is made inside the staging folder, which then replaces the instance folder; if
  // either step fails, the open ornament's table and strip are put back over its untouched
  // files.
  SliceTable& table = slices_.Table();
  SliceThumbs& strip = slices_.Thumbs();
  const auto savedRecords = table.Slices;
  const int savedCount = table.SliceCount;
  const int savedCurrent = table.CurrentSlice;
  const QString savedFiles[] = {table.CurrentPictureFile, table.CurrentTextureFile,
                                table.CurrentTexturePNG};
  std::vector<int> savedThumbs;
  for (int t = 1; t <= strip.ThumbCount(); ++t) savedThumbs.push_back(strip.Thumb2Slice(t));
  const int savedThumb = strip.CurrentThumb();

  KillCurrentOrnament();
  slices_.SetInstanceFolder(staging);
  // AddASlice says itself why a picture failed.
  const int n = slices_.AddASlice(picture, copyPlacement, 0, decoded, made);
  const bool moved = n != 0 && SwapIntoInstanceFolder(staging, swapError);
  slices_.SetInstanceFolder(folders_.InstanceFolder);
  if (moved) {
    // The record may be one the cleared ornament used: the new slice keeps at most its
    // placement, never its deleted or hidden mark.
    SliceRecord& r = table.Slices[static_cast<std::size_t>(n)];
    r.Deleted = r.Hidden = r.SqRot = r.Quad = 0;
    return n;
  }

  KillCurrentOrnament();
  table.Slices = savedRecords;
  table.SliceCount = savedCount;
  table.CurrentSlice = savedCurrent;
  table.CurrentPictureFile = savedFiles[0];
  table.CurrentTextureFile = savedFiles[1];
  table.CurrentTexturePNG = savedFiles[2];
  for (int slice : savedThumbs) {
    try {
      strip.Slider_AddThumbForSlice(slice);
    } catch (const imaging::ImagingError&) {
    }
  }
  strip.MarkThumb(savedThumb);
  return 0;
}

bool DocumentFiles::ApplyOldDocument(const QString& path, const OldOrnament& old,
                                     const QString& staging, const QImage& decoded) {
  // The staging has decoded the picture already, before the open ornament goes; the slice is
  // made from that decode.
  const QString picture = staging + QLatin1Char('/') + QLatin1String(OldPictureFile);
  QImage made;
  QString error;
  const int n = MakeOnlySlice(picture, false, staging, decoded, &made, &error);
  if (n == 0) {
    if (!error.isEmpty()) {
      RefuseLoad(path, error);
    } else if (const QString kept = KeepUnopenedLastOrnament(path); !kept.isEmpty()) {
      // The slice said why its picture failed; this says where the document went.
      prompts_.Msg(QStringLiteral("The ornament could not be loaded:") + kCrLf + path + kCrLf + kept,
                   desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
    }
    return false;
  }
  SliceTable& table = slices_.Table();
  // The old layout's own members were only the source of the slice.
  for (const char* member : {OldPictureFile, OldSettingsFile, ModelPictureFile, PicTitleFile})
    QFile::remove(folders_.InstanceFolder + QLatin1Char('/') + QLatin1String(member));

  settings_.Read(old);
  TellWindow({.pictureTitle = old.PicTitle && !old.PicTitle->isEmpty() ? *old.PicTitle
                                                                       : QStringLiteral("Untitled")});
  slices_.SetCurrentSlice(n);
  table.SetCurrentFiles(n);
  SliceRecord& r = table.Slices[static_cast<std::size_t>(n)];
  r.Rot = old.Rot;
  r.Type = old.Type;
  r.SquareSize = old.SquareSize;
  r.X = old.X;
  r.Y = old.Y;
  r.Zoom = old.Zoom;
  SetTriIcon(old.Type);

  // Every face shows the one slice, the picture made from the staging's decode turned onto it.
  preview_.ShowSliceOnAllFaces(n);
  try {
    editor_.LoadMadePicture(true, made);
  } catch (const imaging::ImagingError& error) {
    prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  }
  SetupCurrentOrnamentControls(path);
  return true;
}

bool DocumentFiles::LoadPictureAsNewOrnament(const QString& path) {
  // The whole picture is decoded before anything is asked or changed: a picture whose header
  // is good but whose data is damaged or cut short leaves the open ornament as it was. It is
  // decoded at the size the slice keeps (SlicePictureSize), reduced as its rows come, so a
  // large picture is never held whole.
  QImage decoded;
  if (path != QLatin1String(kStockPicturePath)) {
    try {
      // On a worker, while the window goes on (a large photo takes a good part of a second).
      decoded = WorkAside(busy_, [&path] { return DecodeSlicePicture(path); });
    } catch (const imaging::ImagingError& error) {
      prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
      return false;
    }
  }
  if (!SaveChangesFirst()) return false;
  BusyScope busy(busy_);
  SliceTable& table = slices_.Table();
  // After a clear, record 1 keeps the placement the cleared document's slice 1 had.
  const bool cleared = table.SliceCount > 0;
  // The new ornament is made beside the open one and replaces it only once it is complete.
  const QString staging = StagingFolder();
  QDir(staging).removeRecursively();
  QImage made;
  QString error;
  int n = 0;
  if (QDir().mkpath(staging))
    n = MakeOnlySlice(path, cleared, staging, decoded, &made, &error);
  else
    error = QStringLiteral("The folder \"%1\" cannot be made.").arg(staging);
  QDir(staging).removeRecursively();
  if (n == 0) {
    if (!error.isEmpty())
      prompts_.Msg(QStringLiteral("The picture could not be made into a new ornament:") + kCrLf +
                       path + kCrLf + kCrLf + error + kCrLf + kCrLf +
                       QStringLiteral("The open ornament is unchanged."),
                   desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
    return false;
  }
  slices_.SetCurrentSlice(n);
  table.SetCurrentFiles(n);
  // Every face shows the one slice; the editor turns the picture just made onto them, so
  // neither its picture nor its texture file is decoded again.
  preview_.ShowSliceOnAllFaces(n);
  try {
    editor_.LoadMadePicture(true, made);
  } catch (const imaging::ImagingError& error) {
    prompts_.Msg(error.Message(), desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
  }
  SetTriIcon(table.Slices[static_cast<std::size_t>(n)].Type);
  ForgetTitleAndAuthor();
  ornamentName_.clear();
  // The open ornament's changes were saved or given up at the question: the new one has none,
  // but no document holds it yet.
  ornamentChanged_ = false;
  neverSaved_ = true;
  TellState(true);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Saving and document state

OrnamentDocument DocumentFiles::CollectDocument(const QString& path) {
  const SliceTable& table = slices_.Table();
  const SliceThumbs& strip = slices_.Thumbs();
  const int count = std::clamp(table.SliceCount, 0, MaxSlices);
  // Only numbers the document holds are written: an emptied table still names its old
  // current slice, which a reader would refuse.
  auto inDocument = [count](int n) { return n >= 0 && n <= count ? n : 0; };

  OrnamentDocument d;
  d.Version = 11;
  settings_.Write(d, ShorteerKeepCase(path));
  d.Info.BackColor = preview_.ModelBackColor();
  d.Info.CurrentSlice = static_cast<std::int16_t>(inDocument(table.CurrentSlice));
  d.Info.InfoText2 = CarriedText2;
  d.Info.InfoText3 = CarriedText3;

  const std::vector<std::int16_t> faces = preview_.FaceSlices();
  for (std::size_t k = 0; k < d.TextureInfo.size(); ++k)
    d.TextureInfo[k] = static_cast<std::int16_t>(k < faces.size() ? inDocument(faces[k]) : 0);

  d.SliceCount = static_cast<std::int16_t>(count);
  d.CurrentSlice = static_cast<std::int16_t>(inDocument(table.CurrentSlice));
  d.Slices.assign(table.Slices.begin(), table.Slices.begin() + count + 1);
  for (int t = 1; t <= strip.ThumbCount() && t <= MaxThumbs; ++t)
    d.Thumb2Slice.push_back(static_cast<std::int16_t>(strip.Thumb2Slice(t)));

  const std::vector<float> pairs = preview_.TexCoords();
  if (pairs.size() == 2u * OrnamentTexVertices) {
    std::array<TexCoord, OrnamentTexVertices> coords{};
    for (std::size_t i = 0; i < coords.size(); ++i) coords[i] = {pairs[2 * i], pairs[2 * i + 1]};
    d.TexCoords = coords;
  }
  return d;
}

std::optional<imaging::KitImage> DocumentFiles::WriteModelPicture() {
  const QString folder = folders_.InstanceFolder + QLatin1Char('/');
  const QString backBuffer = folder + QStringLiteral("BackBuf.bmp");
  if (!preview_.SaveModelSnapshot(backBuffer)) return std::nullopt;  // no 3D view: no model picture
  try {
    imaging::KitImage image;
    image.LoadFile(backBuffer);
    image.Trim(1.0);
    image.SaveFile(folder + QLatin1String(ModelPictureFile), imaging::SaveFormat::Jpeg);
    QFile::remove(backBuffer);
    return image;
  } catch (const imaging::ImagingError&) {
    // The pictures are a preview only; the document itself is written or refused below.
    QFile::remove(backBuffer);
    return std::nullopt;
  }
}

void DocumentFiles::WriteSidePicture(const imaging::KitImage& model, const QString& path) {
  try {
    // Tree.orn gets Tree.jpg beside it, replaced whole or not at all.
    model.SaveFile(path.left(path.size() - 3) + QStringLiteral("jpg"), imaging::SaveFormat::Jpeg);
  } catch (const imaging::ImagingError&) {
    // A preview only: the document is saved, and an old side picture stays as it was.
  }
}

bool DocumentFiles::SaveOrnament(const QString& path) { return SaveOrnament(path, {}); }

bool DocumentFiles::SaveOrnament(const QString& path, const AutosaveSteps& steps) {
  const bool autosave = path.isEmpty();
  const QString target = autosave ? LastOrnamentPath() : path;
  if (lastOrnamentHeld_ && SamePath(target, LastOrnamentPath())) return false;
  BusyScope busy(busy_);
  const OrnamentDocument d = CollectDocument(target);
  QString error = ValidateOrnament(d);
  const std::vector<RecordMember> records =
      error.isEmpty() ? OrnamentRecords(d) : std::vector<RecordMember>();
  // The caller sees the records before anything is written; when it refuses, nothing is, and
  // it tells the user itself.
  if (steps.beforeWrite && !steps.beforeWrite(records)) return false;
  editor_.FlushTextureFiles();  // a turn drag's texture files belong in the document
  slices_.CleanUpFiles();

  bool saved = error.isEmpty() && WriteOrnamentRecords(folders_.InstanceFolder, records, &error);
  const SliceThumbs& strip = slices_.Thumbs();
  for (int t = 1; saved && t <= strip.ThumbCount(); ++t) {
    // The thumbnails are the document's pictures, whatever the strip's widgets show.
    const QImage picture = strip.Model().Picture(t);
    if (picture.isNull()) continue;  // a blank thumbnail keeps its file as it is
    if (!WriteThumbPicture(folders_.InstanceFolder, strip.Thumb2Slice(t), picture)) {
      saved = false;
      error = QStringLiteral("The thumbnail of slice %1 cannot be written.").arg(strip.Thumb2Slice(t));
    }
  }
  std::optional<imaging::KitImage> model;
  if (saved && !autosave) model = WriteModelPicture();
  // A document its own load would refuse is not written: the old file stays.
  if (saved) {
    error = CheckDocumentLimits(folders_.InstanceFolder, d);
    saved = error.isEmpty();
  }
  const QStringList overtaken = saved ? TellOvertakenMembers(target) : QStringList();
  if (saved && steps.beforePack) {
    error = steps.beforePack();
    saved = error.isEmpty();
  }
  if (saved) saved = PackOrnament(folders_.InstanceFolder, target, &error);
  // Told once: the saved document holds the slices' files under those names now.
  if (saved)
    for (const QString& name : overtaken)
      QFile::remove(folders_.InstanceFolder + QLatin1Char('/') + QLatin1String(OtherMembersFolder) +
                    QLatin1Char('/') + name);
  // The side picture beside the document changes only once the new document is in place, so a
  // failed save leaves both old files as they were.
  if (saved && model) WriteSidePicture(*model, target);
  if (!saved) {
    prompts_.Msg(QStringLiteral("The ornament could not be saved as") + kCrLf + target + kCrLf +
                     kCrLf + error + kCrLf + kCrLf +
                     QStringLiteral("Any earlier file of that name is unchanged, and the ornament "
                                    "is still marked as changed."),
                 desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
    return false;
  }
  SetupCurrentOrnamentControls(target);
  recent_.Add(target);
  return true;
}

bool DocumentFiles::SaveLastOrnament() {
  if (lastOrnamentHeld_) return false;  // never saved over, nor its mark
  const AutosaveMark mark{.changed = ornamentChanged_, .neverSaved = neverSaved_,
                          .id = NewAutosaveId()};
  const auto save = [this](const AutosaveSteps& steps) { return SaveOrnament(QString(), steps); };
  if (!SaveAutosave(folders_, takenOverAutosave_, mark, save)) return false;
  takenOverAutosave_ = mark.id;
  return true;
}

void DocumentFiles::TakeOverAutosave() {
  // The autosave's work is this copy's now; its changes still count until saved or given up.
  // An autosave from before the mark holds nothing unsaved.
  const AutosaveMark mark = ReadAutosaveMark(folders_).value_or(AutosaveMark{});
  takenOverAutosave_ = mark.id;
  neverSaved_ = mark.neverSaved;
  // A mark that cannot be read may guard changes: they count until saved or given up.
  if (mark.changed || mark.damaged) MarkChanged();
}

bool DocumentFiles::mnuSaveOrnament_Click(bool silentSave) {
  const bool unloading = unloading_;
  bool writeFailed = false;
  QString name = titles_.SaveAuthorAndTitle(sheet_.TitleAuthorConfirmed, silentSave,
                                            unloading, &writeFailed);
  if (writeFailed) {
    prompts_.Msg(QStringLiteral("The title and author cannot be written into ") +
                     folders_.InstanceFolder + QStringLiteral(" - the ornament was not saved."),
                 desktop::Buttons::OK, QString(), desktop::Icon::Exclamation);
    return false;
  }
  // The title may come from a document: it names a file only as one safe file name.
  if (!name.isEmpty()) name = SafeFileTitle(name);

  for (;;) {
    QString chosen;
    const QString silentPath = folders_.OrnamentsFolder + QLatin1Char('/') + name + QStringLiteral(".orn");
    if (silentSave && !name.isEmpty() && !QFileInfo::exists(silentPath)) {
      chosen = silentPath;
    } else {
      desktop::FileDialogRequest request;
      request.title = QStringLiteral("Save Ornament as...");
      request.folder = folders_.OrnamentsFolder;
      request.fileName = name;
      request.filter = QtFilterFromPipeFilter(kOrnamentFilter);
      request.defaultSuffix = QStringLiteral("orn");
      const auto answer = prompts_.SaveFileDialog(request);
      if (!answer || answer->isEmpty()) {
        if (!name.isEmpty()) {
          name.clear();  // once more, with an empty name
          continue;
        }
        prompts_.Beep();
        return false;
      }
      chosen = *answer;
      if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".orn");
    }
    return SaveOrnament(chosen);
  }
}

bool DocumentFiles::SaveChangesFirst() {
  if (!ornamentChanged_ || StartingUp()) return true;
  const QString which = Named()
                            ? QStringLiteral("the ") + ornamentName_ + QStringLiteral(" ornament")
                            : QStringLiteral("the open ornament");
  desktop::Message question;
  question.text = QStringLiteral("Do you want to save the changes to ") + which +
                  QStringLiteral("?") + kCrLf + kCrLf +
                  QStringLiteral("If you don't save them, they are lost.");
  question.buttons = desktop::Buttons::SaveDiscardCancel;
  question.icon = desktop::Icon::Exclamation;
  switch (prompts_.MessageBox(question)) {
    case desktop::Answer::Save: return mnuSaveOrnament_Click();
    case desktop::Answer::Discard: return true;
    default: return false;
  }
}

void DocumentFiles::MarkChanged() {
  sheet_.TitleAuthorConfirmed = false;
  if (ornamentChanged_) return;
  ornamentChanged_ = true;
  TellState(Named());
}

void DocumentFiles::SetupCurrentOrnamentControls(const QString& path) {
  ornamentName_ = ShorteerKeepCase(path);
  ornamentPath_ = path;
  ornamentChanged_ = false;
  if (!SamePath(path, LastOrnamentPath())) neverSaved_ = false;  // a document holds it now
  TellState(ornamentName_ != QLatin1String("LastOrnament"));
}

bool DocumentFiles::Named() const {
  return !ornamentName_.isEmpty() && ornamentName_ != QLatin1String("LastOrnament");
}

QString DocumentFiles::Caption() const {
  if (!Named()) return QStringLiteral("Trinkora - ") + VersionText();
  return ornamentName_ +
         (ornamentChanged_ ? QStringLiteral(" Ornament - Changed") : QStringLiteral(" Ornament"));
}

void DocumentFiles::TellState(bool showCaption) const {
  TellWindow({.caption = showCaption ? std::optional(Caption()) : std::nullopt});
}

void DocumentFiles::TellWindow(DocumentStateChange change) const {
  if (!host_) return;
  change.name = ornamentName_;
  change.changed = ornamentChanged_;
  host_->StateChanged(change);
}

// ---------------------------------------------------------------------------------------------
// Recent list

void DocumentFiles::mnuRec_Click(int index) {
  sheet_.TitleAuthorConfirmed = false;
  if (index < 0 || index > recent_.RecentCount()) return;
  const QString entry = recent_.List()[index];
  if (!FileExists(entry)) {
    prompts_.Beep();  // the entry stays listed
    return;
  }
  LoadOrnament(AddMode::No, entry);
}

}  // namespace trinkora
