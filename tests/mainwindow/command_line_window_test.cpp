// A double-clicked document through the real window offscreen: it opens, and by the time it
// shows, its copy in the ornaments folder is complete and is the document (caption, recent
// list, the document's path for the next save).

#include "document/document_files.h"
#include "test_home.h"
#include "window_program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

namespace trinkora {
namespace {

using testing::FixturePath;
using testing::kRelease;
using testing::Program;
using testing::ReadAll;
using testing::TestPath;
using testing::WriteFile;

TEST(CommandLineDocument, OpensAndItsCompleteCopyIsTheDocument) {
  Program p;
  const QByteArray bytes = ReadAll(FixturePath("document/v11_basic.orn"));
  const QString outside = WriteFile(TestPath("Downloads/Tree.orn"), bytes);
  ASSERT_TRUE(p.window->Form_Load({kRelease, outside}));
  p.window->show();
  p.window->StartStuff_Timer();
  p.window->HideSplashRaft_Timer();
  QApplication::processEvents();

  const QString ornaments = TestPath("Documents/Trinkora Files/Ornaments");
  const QString copy = ornaments + "/Tree.orn";
  EXPECT_EQ(ReadAll(copy), bytes);
  EXPECT_EQ(QDir(ornaments).entryList(QDir::Files | QDir::Hidden), QStringList{"Tree.orn"});
  DocumentFiles* document = Inside(p.window).Document();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->OrnamentPath(), copy);
  EXPECT_EQ(document->Recent().List(), QStringList{copy});
  EXPECT_EQ(p.window->windowTitle(), "Tree Ornament");
  EXPECT_EQ(Inside(p.window).Slices().SliceCount, 2);
  EXPECT_TRUE(p.prompts.MessageTexts().isEmpty());
  EXPECT_EQ(ReadAll(outside), bytes);  // the user's file as it was
}

}  // namespace
}  // namespace trinkora
