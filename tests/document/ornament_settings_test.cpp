// The document's own settings: which changes mark the ornament changed, that every set is told
// (a menu item chosen again gets its mark back), and what a load reads and a save writes.

#include "document/ornament_settings.h"
#include "document/ornament_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace trinkora {
namespace {

using Setting = OrnamentSettings::Setting;

// One notification as the listener records it: which setting, whether it came from a choice (true)
// or from a load (false), and whether it marks the ornament changed. The defaulted operator== lets
// EXPECT_EQ compare whole vectors of them.
struct Told {
  Setting setting;
  bool chosen, marks;
  bool operator==(const Told&) const = default;
};

// Prints a Told in gtest's failure messages, with the setting shown as its integer value.
std::ostream& operator<<(std::ostream& out, const Told& t) {
  return out << "{setting " << static_cast<int>(t.setting) << ", chosen " << t.chosen << ", marks "
             << t.marks << "}";
}

// Fills only the three fields these tests vary. A nullopt cut line leaves the document without a
// cut-line colour.
OrnamentDocument Document(const QString& infoName, std::int16_t advanced,
                          std::optional<std::int16_t> cutLine) {
  OrnamentDocument d;
  d.Info.InfoName = infoName;
  d.Info.AdvancedControls = advanced;
  d.CutLineColorIndex = cutLine;
  return d;
}

// Every case starts from cut-line colour 2. So choosing 3 is a change (marks true), while choosing
// 2 again is still told but marks false. Advanced controls never mark, and the settings a load
// reads are told with chosen and marks both false.
TEST(OrnamentSettings, OnlyTheUsersChoicesTheSaveKeepsMarkTheOrnamentChanged) {
  const struct Case {
    const char* what;
    std::function<void(OrnamentSettings&)> run;
    std::vector<Told> told;
  } cases[] = {
      {"transparency on", [](OrnamentSettings& s) { s.ChooseTransparent(true); },
       {{Setting::Transparent, true, true}}},
      {"transparency off", [](OrnamentSettings& s) { s.ChooseTransparent(false); },
       {{Setting::Transparent, true, true}}},
      {"advanced controls on", [](OrnamentSettings& s) { s.ChooseAdvancedControls(true); },
       {{Setting::AdvancedControls, true, false}}},
      {"advanced controls off", [](OrnamentSettings& s) { s.ChooseAdvancedControls(false); },
       {{Setting::AdvancedControls, true, false}}},
      {"another cut-line colour", [](OrnamentSettings& s) { s.ChooseCutLineColor(3); },
       {{Setting::CutLineColor, true, true}}},
      // Still told, so the item clicked again gets its check mark back.
      {"the same cut-line colour", [](OrnamentSettings& s) { s.ChooseCutLineColor(2); },
       {{Setting::CutLineColor, true, false}}},
      {"a document's load",
       [](OrnamentSettings& s) { s.Read(Document(QStringLiteral("*Tree"), -1, 5)); },
       {{Setting::Transparent, false, false},
        {Setting::AdvancedControls, false, false},
        {Setting::CutLineColor, false, false}}},
      {"a document without a cut-line colour",
       [](OrnamentSettings& s) { s.Read(Document(QStringLiteral("Tree"), 0, std::nullopt)); },
       {{Setting::Transparent, false, false}, {Setting::AdvancedControls, false, false}}},
      {"an old single-picture document",
       [](OrnamentSettings& s) {
         // An old document tells AdvancedControls before Transparent, unlike a current one.
         OldOrnament old;
         old.CutLineColorIndex = 4;
         s.Read(old);
       },
       {{Setting::AdvancedControls, false, false},
        {Setting::Transparent, false, false},
        {Setting::CutLineColor, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets fresh settings so that no notification or value carries over from the case
    // before.
    OrnamentSettings settings;
    // Chosen before Listen, so this choice is not in the told list, but it sets up the same-colour
    // case.
    settings.ChooseCutLineColor(2);
    std::vector<Told> told;
    settings.Listen([&told](const OrnamentSettings::Change& change) {
      told.push_back({change.setting, change.chosen, change.marksOrnamentChanged});
    });
    c.run(settings);
    EXPECT_EQ(told, c.told);
  }
}

// A document's settings replace the current ones on load. A document without a cut-line colour
// leaves the current colour as it was.
TEST(OrnamentSettings, ALoadTakesTheFilesSettingsAndKeepsTheColourOfADocumentWithoutOne) {
  OrnamentSettings settings;
  EXPECT_FALSE(settings.Transparent());  // a fresh start: all off, black cut lines
  EXPECT_FALSE(settings.ShowAdvancedControls());
  EXPECT_FALSE(settings.FaceAssignMode());
  EXPECT_EQ(settings.CutLineColorIndex(), 0);

  // A space before the star still loads transparent. Any nonzero AdvancedControls, here 1, turns
  // on both the controls and face-assign mode.
  settings.Read(Document(QStringLiteral(" *Tree"), 1, 5));
  EXPECT_TRUE(settings.Transparent());
  EXPECT_TRUE(settings.ShowAdvancedControls());
  EXPECT_TRUE(settings.FaceAssignMode());  // double clicks assign faces with the controls
  EXPECT_EQ(settings.CutLineColorIndex(), 5);

  // Only a leading "*" checks the switch, as ever: a save's "Tree*" loads unchecked.
  settings.Read(Document(QStringLiteral("Tree*"), 0, std::nullopt));
  EXPECT_FALSE(settings.Transparent());
  EXPECT_FALSE(settings.ShowAdvancedControls());
  // The nullopt cut line keeps the 5 from the previous load.
  EXPECT_EQ(settings.CutLineColorIndex(), 5);

  // Both switches are turned on first to show that an old document turns them off again, while it
  // still brings its own colour 1.
  settings.ChooseTransparent(true);
  settings.ChooseAdvancedControls(true);
  OldOrnament old;
  old.CutLineColorIndex = 1;
  settings.Read(old);
  EXPECT_FALSE(settings.Transparent());
  EXPECT_FALSE(settings.ShowAdvancedControls());
  EXPECT_EQ(settings.CutLineColorIndex(), 1);
}

// Write puts the settings into the document's records. With everything off, the name is written
// unchanged and both flags are 0. With everything on, a trailing "*" is appended and the flags are
// -1, and the chosen colour is always written, even 0.
TEST(OrnamentSettings, ASaveWritesTheSettingsIntoTheRecords) {
  OrnamentSettings settings;
  OrnamentDocument d;
  settings.Write(d, QStringLiteral("Tree"));
  EXPECT_EQ(d.Info.InfoName, "Tree");
  EXPECT_EQ(d.Info.AdvancedControls, 0);
  EXPECT_EQ(d.Info.FaceAssign, 0);
  EXPECT_EQ(d.CutLineColorIndex, std::optional<std::int16_t>(0));

  settings.ChooseTransparent(true);
  settings.ChooseAdvancedControls(true);
  settings.ChooseCutLineColor(3);
  settings.Write(d, QStringLiteral("Tree"));
  EXPECT_EQ(d.Info.InfoName, "Tree*");
  EXPECT_EQ(d.Info.AdvancedControls, -1);
  EXPECT_EQ(d.Info.FaceAssign, -1);
  EXPECT_EQ(d.CutLineColorIndex, std::optional<std::int16_t>(3));
}

}  // namespace
}  // namespace trinkora
