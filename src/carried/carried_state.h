#pragma once
// The settings that the carried forms and procedures share. The program they were written for
// sets these; Trinkora never does, so a default-made value (empty folders, feet and inches) is
// what they see here. Callers hand them in explicitly: nothing here is global.

#include <QString>

#include <cstdint>

namespace trinkora::carried {

struct CarriedFolders {
  QString DataFolder;     // holds liblist.txt and QuikLib.pro
  QString LibraryFolder;  // holds the <CODE>.ARR symbol libraries and stdlist.txt
  QString DesignFolder;   // the design being worked on; Shorten strips it from paths
  QString ArtFolder;      // stock art, with House, Object, Outside, Sky and People below it
  QString GlobalFolder;   // data shared by all designs, with My Art below it
};

// MeasureUnits: 0 feet and inches; above 0 metric rounded to whole centimetres; below 0 metric
// without that rounding.
struct MeasureSettings {
  std::int16_t MeasureUnits = 0;
};

}  // namespace trinkora::carried
