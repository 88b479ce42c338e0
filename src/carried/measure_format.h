#pragma once
// Lengths as display text: feet and inches (or decimal feet) or metric (centimetres or metres),
// following the measuring-unit setting. Lengths are held in inches as 32-bit floats.

#include <QString>

#include <cstdint>

namespace trinkora::carried {

// Tidy values.
inline constexpr std::int16_t kTidyRaw = 0;         // the raw text
inline constexpr std::int16_t kTidy = -1;           // blanks removed, compact width applied
inline constexpr std::int16_t kTidyTrailBlank = -5; // as kTidy, but compact text ends in a blank

// value: inches. compact: fit the text into a six-character box (two decimals). decimals:
// decimals to round to. altUnit: metres in metric, decimal feet otherwise. units: the
// MeasureUnits setting (0 feet and inches, above 0 metric in whole centimetres, below 0 metric
// unrounded). decimals, altUnit and tidy may be changed, as callers of the original expect;
// pass scratch variables. Any value, however odd, gives text ("Inf", "NaN") and never faults.
QString FormatMeasure(double value, bool compact, std::int16_t& decimals, bool& altUnit,
                      std::int16_t units, std::int16_t& tidy);

// The six-character form the number entry dialog shows: (value, compact, 0 decimals, no
// alternative unit, units, tidy).
QString FormatMeasureCompact(double value, std::int16_t units);

}  // namespace trinkora::carried
