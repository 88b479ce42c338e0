#pragma once
// Reading a typed length: feet and inches with fractions and decimals ("6' 3 1/2\"", "5.5'",
// "3/4") or metres and centimetres ("2m50c"), into inches and centimetres, or a short message
// that says what is wrong and where.

#include <QString>

#include <cstdint>

namespace trinkora::carried {

// entry: the typed text. metricDefault: non-zero reads an entry without unit marks as
// centimetres. extraKeys: further characters the caller handles itself.
//
// On success message is empty and inches and centimetres are written. Otherwise they are left
// as they were and message is one of:
//   - an error text ("no denominator", "inches before feet", "already have feet",
//     "already have inches", "unexpected data", "unknown data", "numer>denom", "missing data"),
//     a carriage return, and the entry up to one character past the one that failed;
//   - a single carriage return when the entry holds no digit;
//   - the extra key met in the entry.
// The texts say "feet" and "inches" in metric too, meaning metres and centimetres.
void CheckMeasure(const QString& entry, std::int16_t metricDefault, const QString& extraKeys,
                  QString& message, float& inches, float& centimetres);

}  // namespace trinkora::carried
