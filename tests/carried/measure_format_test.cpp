// The length formatter's table, as the number entry dialog calls it and raw.
#include "carried/measure_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace trinkora::carried {
namespace {

// Traces: 30 in is 2 ft 6 in; 11.999 in rounds up to a whole foot. With metric units, 30 in is
// 76.2 cm, shown as 76 when units is 1 and 76.2 when it is -1, while 48 in (121.92 cm) becomes
// metres.
TEST(FormatMeasure, TheDialogsSixCharacterForm) {
  struct Case { double inches; std::int16_t units; const char* text; };
  const Case cases[] = {
      {30, 0, " 2' 6\""},  {24, 0, "    2'"},   {6.5, 0, "  6.5\""}, {0.25, 0, "  .25\""},
      {0, 0, "    0\""},   {11.999, 0, "    1'"}, {100.5, 0, "8' 4.5"}, {-30, 0, "-2' 6\""},
      {30, 1, "   76c"},   {48, 1, " 1.22m"},   {39.37, 1, "    1m"}, {0, 1, "    0c"},
      {30, -1, " 76.2c"},  {-30, 1, "  -76c"},  {-0.25, 0, " -.25\""}, {11.994, 0, "11.99\""},
  };
  for (const auto& c : cases) {
    std::int16_t decimals = 0, tidy = kTidy;
    bool alt = false;
    EXPECT_EQ(FormatMeasure(c.inches, true, decimals, alt, c.units, tidy), c.text)
        << c.inches << " units " << c.units;
    // decimals comes back as 1 only for a nonzero metric length under 39 inches, and as 2
    // otherwise, e.g. 30 in at units 1 gives 1 and 48 in gives 2.
    EXPECT_EQ(decimals, c.units != 0 && std::abs(c.inches) < 39 && c.inches != 0 ? 1 : 2) << c.inches;
    // The compact helper must match FormatMeasure called with compact true and kTidy, for every
    // row.
    EXPECT_EQ(FormatMeasureCompact(c.inches, c.units), c.text);
  }
}

// With kTidyRaw, feet and inches keep a "; " between them and a leading blank. Setting alt gives
// decimal feet, so 30 in becomes 2.5 ft, rounded to " 3'".
TEST(FormatMeasure, RawAndOtherTidyValues) {
  struct Case {
    double inches; bool compact; bool alt; std::int16_t units; std::int16_t tidy; const char* text;
  };
  const Case cases[] = {
      {30, false, false, 0, kTidyRaw, " 2'; 6\""},
      {24, false, true, 0, kTidyRaw, " 2'"},
      {30, false, true, 0, kTidyRaw, " 3'"},        // decimal feet rounded to 0 decimals
      {30, false, false, 0, 1, " 2'; 6\""},         // a Tidy of 1 skips the finishing
      {30, false, false, 0, kTidy, "2' 6\""},       // tidy without the compact width
      {30, true, false, 0, kTidyTrailBlank, "2' 6\" "},
      {100.5, true, false, 0, kTidyTrailBlank, "8' 4.5\" "},
      {48, false, true, 1, kTidyRaw, " 1m"},        // metres asked for: 122 cm to 0 decimals
      {0, false, true, 1, kTidyRaw, " 0m"},
      {-30, false, false, 0, kTidyRaw, "- 2'; 6\""},
  };
  for (const auto& c : cases) {
    std::int16_t decimals = 0, tidy = c.tidy;
    bool alt = c.alt;
    EXPECT_EQ(FormatMeasure(c.inches, c.compact, decimals, alt, c.units, tidy), c.text)
        << c.inches << " tidy " << c.tidy;
  }
}

// The flags are in-out parameters: a compact call in feet resets alt to false, tidy to kTidy and
// decimals to 2.
TEST(FormatMeasure, CompactClearsTheAlternativeUnitInFeet) {
  std::int16_t decimals = 0, tidy = kTidyRaw;
  bool alt = true;
  EXPECT_EQ(FormatMeasure(30, true, decimals, alt, 0, tidy), " 2' 6\"");
  EXPECT_FALSE(alt);
  EXPECT_EQ(tidy, kTidy);
  EXPECT_EQ(decimals, 2);
}

// Infinity, NaN and out-of-range numbers must still give six-character compact text and non-empty
// full text, even when decimals starts at 400.
TEST(FormatMeasure, OddValuesGiveTextNotAFault) {
  const double odd[] = {1e300, -1e300, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN(), 3e38, 1e-30};
  for (double v : odd)
    for (std::int16_t units : {0, 1, -1}) {
      EXPECT_EQ(FormatMeasureCompact(v, units).size(), 6) << v;
      std::int16_t decimals = 400, tidy = kTidyRaw;
      bool alt = true;
      EXPECT_FALSE(FormatMeasure(v, false, decimals, alt, units, tidy).isEmpty());
    }
}

}  // namespace
}  // namespace trinkora::carried
