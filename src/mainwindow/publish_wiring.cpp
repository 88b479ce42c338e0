// The window's publishing and developer commands: the publish command with everything it
// reaches in the window ("Flickr" > "Publish Ornament...") and the Developer menu's two
// dumps; their menu items are rows of the command table. The commands themselves live in
// publishing/ and sheets/.

#include "mainwindow/main_window.h"

#include "editing/picture_animation.h"
#include "editing/picture_import.h"
#include "mainwindow/document/document_files.h"
#include "mainwindow/quit_gate.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "publishing/mail_it.h"
#include "publishing/publish_command.h"
#include "sheets/diagnostic_dumps.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace trinkora {

void TrinkoraMain::MakePublishing() {
  auto loadSettings = services_.mailSettings;
  if (!loadSettings) loadSettings = [] { return mail::LoadMailSettings(mail::MailSettingsPath()); };
  if (!services_.mailTransport) services_.mailTransport = mail::MakeSmtpTransport;
  parts_->publish = std::make_unique<publishing::PublishCommand>(publishing::PublishHost{
      services_.prompts, sheetState_, parts_->sheetSettings, *parts_->sheetBuilder,
      [this] { return parts_->document->OrnamentName(); }, [this] { return parts_->document->OrnamentChanged(); },
      [this] { return plan_->folders.WorkFolder; }, std::move(loadSettings),
      [this](const mail::MailSettings& settings) {
        const QString name = parts_->document->OrnamentName();
        publishing::MailIt dialog(
            publishing::MailItHost{
                services_.prompts,
                publishing::PublishFilesFor(sheetState_.PublishPrefix,
                                            plan_->folders.OrnamentsFolder, name),
                plan_->folders.DataFolder,
                parts_->OrnamentTitle(), settings,
                services_.mailTransport, [this] { return parts_->import->mnuLoadPhoto_Click(); },
                [this] { return parts_->import->mnuPastePhoto_Click(); }},
            this);
        if (RunMailItDialog)
          RunMailItDialog(dialog);
        else
          dialog.exec();
      }});
}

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
      [this](const QString& path) { return OpenInViewer(path, QStringLiteral("application/pdf")); },
      QDir::tempPath());
}

void TrinkoraMain::PrintVerts() {
  std::vector<std::pair<float, float>> coords;
  const std::vector<float> pairs = parts_->preview->AllTexCoords();
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) coords.emplace_back(pairs[i], pairs[i + 1]);
  sheets::PrintVerts(coords, services_.prompts, QDir::tempPath());
}

}  // namespace trinkora
