// A double-clicked document through the real window offscreen: it opens, and by the time it
// shows, its copy in the ornaments folder is complete and is the document (caption, recent
// list, the document's path for the next save).

#include "document/document_files.h"
#include "named_pipe.h"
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

// A document on the command line that cannot be opened is told as "Load Ornament..." tells
// it; the program comes up with a new ornament, untitled, and opens the next document as
// usual.
TEST(CommandLineDocument, OneThatCannotBeOpenedIsToldAndTheProgramGoesOn) {
  const QString damaged = WriteFile(TestPath("Downloads/Damaged.orn"),
                                    ReadAll(FixturePath("document/bad_type.orn")));
  testing::NamedPipe pipe(TestPath("Downloads/Pipe.orn"));
  ASSERT_TRUE(pipe.Made());
  const QString copied = TestPath("Documents/Trinkora Files/Ornaments/Damaged.orn");
  const struct {
    QString argument;
    QString message;  // how it begins
  } cases[] = {
      {TestPath("Downloads/Gone.orn"),
       TestPath("Downloads/Gone.orn") + " does not exist - Ornament load cancelled"},
      {TestPath("Downloads/Pipe.orn"),
       TestPath("Downloads/Pipe.orn") + " cannot be opened: it is a named pipe"},
      {damaged, "The ornament could not be loaded:\r\n" + copied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument.toStdString());
    Program p;
    ASSERT_TRUE(p.window->Form_Load({kRelease, c.argument}));
    p.window->show();
    p.window->StartStuff_Timer();
    p.window->HideSplashRaft_Timer();
    QApplication::processEvents();

    ASSERT_EQ(p.prompts.MessageTexts().size(), 1);
    EXPECT_TRUE(p.prompts.MessageTexts()[0].startsWith(c.message))
        << p.prompts.MessageTexts()[0].toStdString();
    // No ornament was open yet, so none is said to be unchanged.
    EXPECT_FALSE(p.prompts.MessageTexts()[0].contains("open ornament"));
    EXPECT_TRUE(p.window->windowTitle().startsWith("Trinkora - Version "));
    EXPECT_EQ(Inside(p.window).Slices().SliceCount, 1);  // the stock picture
    DocumentFiles* document = Inside(p.window).Document();
    ASSERT_NE(document, nullptr);
    // The new ornament is not named after the file that could not be opened.
    EXPECT_EQ(document->Titles().CommandLineTitle, QString());
    EXPECT_EQ(document->Titles().OrnamentTitle, QString());
    EXPECT_TRUE(document->Recent().List().isEmpty());

    const QString good = WriteFile(TestPath("Documents/Trinkora Files/Ornaments/Tree.orn"),
                                   ReadAll(FixturePath("document/v11_basic.orn")));
    EXPECT_TRUE(document->LoadOrnament(good));
    EXPECT_EQ(p.window->windowTitle(), "Tree Ornament");
    p.window->close();
    QFile::remove(copied);
    QDir(TestPath(".local/share/Trinkora")).removeRecursively();  // the next start is a first one
  }
}

}  // namespace
}  // namespace trinkora
