/*
 * Builds the real slice table, thumbnail strip, slice document and document files over a fake
 * scene and scripted prompts, all in one temporary home. State() reads the table, strip, scene,
 * instance folder and the document's names into one comparable value. Tests take it before and
 * after a call and expect equality when nothing may change.
 */
#pragma once
// The document parts of the window over a fake scene in a temporary home, for the document
// flow tests: the fixture, and everything a load may change, to compare before and after.

#include "document/document_files.h"
#include "document/ornament_file.h"
#include "mainwindow/slices/thumbnail_strip.h"
#include "fake_services.h"
#include "scene_fake.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QWidget>

#include <vector>

namespace trinkora {

using testing::FakeScene;
using testing::FixturePath;
using testing::ReadAll;
using testing::ScriptedPrompts;
using testing::TestPath;
using testing::WriteFile;

// Takes only the folder's own files, hidden ones too, keyed by name. Subfolders are not listed, so
// a folder in the instance folder is not compared.
inline QMap<QString, QByteArray> FolderFiles(const QString& folder) {
  QMap<QString, QByteArray> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    files[name] = ReadAll(folder + QLatin1Char('/') + name);
  return files;
}

// Everything a load may change, to show that a refused one changed nothing.
struct DocState {
  int sliceCount = 0;
  int current = 0;
  std::vector<SliceRecord> records;
  std::vector<int> thumbs;
  int currentThumb = 0;
  std::vector<std::int16_t> faces;
  std::vector<float> coords;
  std::int32_t backColor = 0;
  QMap<QString, QByteArray> files;
  QString name, title, author, caption, pictureTitle;
  bool changed = false;
  QStringList recent;
  // The defaulted equality compares every field, including file bytes and the recent list.
  bool operator==(const DocState&) const = default;
};

class DocFlowsTest : public ::testing::Test {
 protected:
  // The data, instance and ornaments folders exist before the document is given them. The strip
  // gets a fixed size and metrics before any load fills it.
  DocFlowsTest() {
    folders = MakeAppFolders(TestPath("data/Trinkora"), TestPath("docs"), 1);
    for (const QString& f : {folders.DataFolder, folders.InstanceFolder, folders.OrnamentsFolder})
      QDir().mkpath(f);
    client.resize(800, 600);
    strip.PicRaft()->resize(459, ThumbnailStrip::kRaftHeight);
    strip.SetStripMetrics(72, 5);
    document.SetFolders(folders);
  }

  // A fixture copied into the ornaments folder under name.
  QString Copy(const QString& fixture, const QString& name) {
    const QString path = folders.OrnamentsFolder + QLatin1Char('/') + name;
    // QFile::copy does not overwrite an existing file, so any earlier copy of that name is removed
    // first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(FixturePath(QStringLiteral("document/") + fixture), path));
    return path;
  }

  DocState State() {
    DocState s;
    s.sliceCount = table.SliceCount;
    s.current = table.CurrentSlice;
    // Copies Slices[0] through Slices[SliceCount]. With SliceCount 2 that is three records, so
    // slot 0 is compared too.
    s.records.assign(table.Slices.begin(), table.Slices.begin() + table.SliceCount + 1);
    // Thumbnails are numbered from 1 up to ThumbCount.
    for (int t = 1; t <= strip.ThumbCount(); ++t) s.thumbs.push_back(strip.Thumb2Slice(t));
    s.currentThumb = strip.CurrentThumb();
    s.faces = scene.faces;
    s.coords = scene.coords;
    s.backColor = scene.backColor;
    // Byte contents are taken, so a refused load that touched any instance file shows as a
    // difference.
    s.files = FolderFiles(folders.InstanceFolder);
    s.name = document.OrnamentName();
    s.changed = document.OrnamentChanged();
    s.title = document.Titles().OrnamentTitle;
    s.author = document.Titles().OrnamentAuthor;
    s.caption = caption;
    s.pictureTitle = pictureTitle;
    s.recent = document.Recent().List();
    return s;
  }

  AppFolders folders;
  ScriptedPrompts prompts;
  QStringList log;
  testing::FakeEditorServices editor{log};
  FakeScene scene;
  QWidget client;
  // Members are constructed in declaration order. The table, thumbs, strip and editor must precede
  // slices, and host must precede document, which holds references to them.
  SliceTable table{QString(), prompts};
  SliceThumbs thumbs;
  ThumbnailStrip strip{&client, thumbs};
  SliceDocument slices{table, thumbs, editor, prompts};
  BusyState busy;
  SheetState sheet;
  QString caption, pictureTitle;
  // Every notification of the document's state, in order.
  std::vector<DocumentStateChange> told;
  std::vector<int> triIcons;
  // The window as the document sees it.
  struct Host final : DocumentHost {
    explicit Host(DocFlowsTest& t) : test(t) {}
    void StateChanged(const DocumentStateChange& change) override {
      test.told.push_back(change);
      if (change.caption) test.caption = *change.caption;
      if (change.pictureTitle) test.pictureTitle = *change.pictureTitle;
      if (change.triIcon) test.triIcons.push_back(*change.triIcon);
    }
    DocFlowsTest& test;
  } host{*this};
  DocumentFiles document{slices, scene, editor, prompts, busy, sheet, &host};
  // Bound to the document's own settings, so it is valid only after document is constructed above.
  OrnamentSettings& settings = document.Settings();
};

}  // namespace trinkora
