/*
 * Keeps the ornament's three settings, sets them from the user's choices or from a read document,
 * tells every listener of each setting set, and copies them into the records a save writes.
 */
#include "document/ornament_settings.h"

#include "document/ornament_file.h"

namespace trinkora {

void OrnamentSettings::Tell(const Change& change) const {
  for (const Listener& listener : listeners_) listener(change);
}

void OrnamentSettings::ChooseTransparent(bool on) {
  transparent_ = on;
  Tell({Setting::Transparent, true, true});
}

void OrnamentSettings::ChooseAdvancedControls(bool on) {
  advancedControls_ = on;
  Tell({Setting::AdvancedControls, true, false});
}

void OrnamentSettings::ChooseCutLineColor(int index) {
  const bool another = index != cutLineColorIndex_;
  cutLineColorIndex_ = index;
  Tell({Setting::CutLineColor, true, another});
}

void OrnamentSettings::Read(const OrnamentDocument& d) {
  transparent_ = InfoNameChecksTransparent(d.Info.InfoName);
  Tell({Setting::Transparent});
  advancedControls_ = d.Info.AdvancedControls != 0;
  Tell({Setting::AdvancedControls});
  // A document without a cut-line colour keeps the colour already set and tells the listeners
  // nothing about it.
  if (d.CutLineColorIndex) {
    cutLineColorIndex_ = *d.CutLineColorIndex;
    Tell({Setting::CutLineColor});
  }
}

void OrnamentSettings::Read(const OldOrnament& old) {
  advancedControls_ = false;
  Tell({Setting::AdvancedControls});
  transparent_ = false;
  Tell({Setting::Transparent});
  cutLineColorIndex_ = old.CutLineColorIndex;
  Tell({Setting::CutLineColor});
}

void OrnamentSettings::Write(OrnamentDocument& d, const QString& fileTitle) const {
  d.Info.InfoName = InfoNameFor(fileTitle, transparent_);
  // The file stores true as -1 and false as 0.
  d.Info.AdvancedControls = advancedControls_ ? -1 : 0;
  // Face assignment is written from the advanced-controls switch, because FaceAssignMode returns
  // that switch.
  d.Info.FaceAssign = FaceAssignMode() ? -1 : 0;
  d.CutLineColorIndex = static_cast<std::int16_t>(cutLineColorIndex_);
}

}  // namespace trinkora
