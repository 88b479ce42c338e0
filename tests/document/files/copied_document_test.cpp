// A double-clicked document is read where it lies while its copy into the ornaments folder is
// made: the copy here is made only when the load waits for it, so the tests see what the load
// did before, and that nothing names the copy until it is complete.

#include "doc_flows_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace trinkora {
namespace {

class ScriptedCopy final : public PendingDocumentCopy {
 public:
  ScriptedCopy(QString source, QString target) : source_(std::move(source)), target_(std::move(target)) {}
  QString Source() const override { return source_; }
  QString Target() const override { return target_; }
  bool SourceIntact() const override { return intact; }
  bool Wait() override {
    if (waits++ == 0) {
      if (beforeCopy) beforeCopy();
      if (succeeds) complete = WriteFile(target_, bytes) == target_;
    }
    return succeeds && complete;
  }

  QByteArray bytes;             // what the copy holds once made
  bool intact = true;           // whether the source is still the file being copied
  bool succeeds = true;
  std::function<void()> beforeCopy;  // runs as the load first waits
  int waits = 0;
  bool complete = false;

 private:
  QString source_, target_;
};

class CopiedDocumentTest : public DocFlowsTest {
 protected:
  // The fixture lying outside the ornaments folder, and its copy to be made there.
  ScriptedCopy Outside(const QString& fixture) {
    const QByteArray bytes = ReadAll(FixturePath(QStringLiteral("document/") + fixture));
    ScriptedCopy copy(WriteFile(TestPath("Downloads/Tree.orn"), bytes),
                      folders.OrnamentsFolder + QStringLiteral("/Tree.orn"));
    copy.bytes = bytes;
    copy.beforeCopy = [this, target = copy.Target()] {
      // Read, not yet named: the staging holds the document, no name shows the copy.
      stagedBeforeCopy = QFileInfo::exists(folders.WorkFolder + "/Staging/Picture2.png");
      namedBeforeCopy = document.Recent().List().contains(target) || !caption.isEmpty() ||
                        document.OrnamentPath() == target || QFileInfo::exists(target);
    };
    return copy;
  }
  bool stagedBeforeCopy = false;
  bool namedBeforeCopy = true;
};

TEST_F(CopiedDocumentTest, ReadsTheDocumentWhereItLiesAndNamesOnlyTheCompleteCopy) {
  ScriptedCopy copy = Outside("v11_basic.orn");
  ASSERT_TRUE(document.LoadCopiedOrnament(copy));
  EXPECT_TRUE(stagedBeforeCopy);
  EXPECT_FALSE(namedBeforeCopy);
  EXPECT_EQ(table.SliceCount, 2);
  EXPECT_EQ(document.OrnamentPath(), copy.Target());
  EXPECT_EQ(document.Recent().List(), QStringList{copy.Target()});
  EXPECT_EQ(caption, "Tree Ornament");
  EXPECT_EQ(document.Titles().OrnamentTitle, "Snow Tree");
  EXPECT_EQ(ReadAll(copy.Target()), copy.bytes);
  EXPECT_TRUE(prompts.MessageTexts().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(folders.WorkFolder + "/Staging"));
}

TEST_F(CopiedDocumentTest, AFailedCopyLeavesTheDocumentWhereItLies) {
  ScriptedCopy copy = Outside("v11_basic.orn");
  copy.succeeds = false;
  ASSERT_TRUE(document.LoadCopiedOrnament(copy));
  EXPECT_EQ(table.SliceCount, 2);
  EXPECT_EQ(document.OrnamentPath(), copy.Source());
  EXPECT_EQ(document.Recent().List(), QStringList{copy.Source()});
  EXPECT_FALSE(QFileInfo::exists(copy.Target()));
  EXPECT_TRUE(prompts.MessageTexts().isEmpty());  // as when no copy could be made: silent
}

TEST_F(CopiedDocumentTest, ADocumentGoneOrChangedWhereItLayIsReadFromItsCompleteCopy) {
  for (const bool gone : {true, false}) {
    ScriptedCopy copy = Outside("v11_basic.orn");
    copy.intact = false;
    if (gone)
      QFile::remove(copy.Source());
    else
      WriteFile(copy.Source(), "PK\x03\x04 changed since the copy began");
    ASSERT_TRUE(document.LoadCopiedOrnament(copy)) << gone;
    EXPECT_EQ(table.SliceCount, 2);
    EXPECT_EQ(document.OrnamentPath(), copy.Target());
    EXPECT_TRUE(prompts.MessageTexts().isEmpty());
    QFile::remove(copy.Target());
  }
}

TEST_F(CopiedDocumentTest, ARefusedDocumentIsReportedUnderItsCopysNameAndChangesNothing) {
  ASSERT_EQ(document.AddStockSlice(), 1);
  ScriptedCopy copy = Outside("v11_basic.orn");
  copy.bytes = QByteArray("PK\x03\x04", 4) + "not an archive after all";
  WriteFile(copy.Source(), copy.bytes);
  const DocState before = State();
  EXPECT_FALSE(document.LoadCopiedOrnament(copy));
  EXPECT_EQ(copy.waits > 0, true);
  EXPECT_EQ(State(), before);
  ASSERT_EQ(prompts.MessageTexts().size(), 1);
  EXPECT_TRUE(prompts.MessageTexts()[0].contains(copy.Target()));
  EXPECT_EQ(ReadAll(copy.Target()), copy.bytes);  // kept, as any copy made
}

}  // namespace
}  // namespace trinkora
