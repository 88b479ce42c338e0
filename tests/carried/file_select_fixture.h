#pragma once
// A temporary design, global, library and scale tree with the file selection form's
// variables pointed at it, for the logic and the dialog tests.
#include "carried/file_select.h"

#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace trinkora::carried {

class FileSelectFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    for (const char* sub : {"design/Proj", "global", "lib", "scale", "data", "wiz/Wizard"})
      QDir(root.path()).mkpath(QLatin1String(sub));
    settings.folders.DesignFolder = Path("design");
    settings.folders.GlobalFolder = Path("global");
    settings.folders.LibraryFolder = Path("lib");
    settings.folders.DataFolder = Path("data");
    settings.ScaleFolder = Path("scale");
    settings.CurrentFolder = Path("design");
    vars.ProjectDirName = "Proj";
    vars.AllowedExts = ".LAY";
    vars.DefaultExt = ".LAY";
  }
  QString Path(const QString& relative) const { return root.filePath(relative); }
  void Write(const QString& relative, const QByteArray& bytes = "x") {
    QFile f(Path(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QTemporaryDir root;
  FileSelectVars vars;
  FileSelectSettings settings;
  LibraryList libraries;
  testing::ScriptedPrompts prompts;
  FileTable files{prompts};
};

}  // namespace trinkora::carried
