#pragma once
// Numbers as the program's text files and messages write them: a leading blank when the value
// is not negative ("5" is " 5", "-5" is "-5"), no zero before the point (" .5", "-.25"),
// floats with at most 7 significant digits, doubles with at most 15, exponent form for very
// large and very small values (" 1E+07", " 1.5E-05"). Locale never changes the point.

#include <QString>

#include <cstdint>

namespace trinkora {

QString StrNum(std::int64_t value);
QString StrNum(std::int32_t value);
QString StrNum(std::int16_t value);
QString StrNum(float value);
QString StrNum(double value);

// One number as a text-file line item writes it: StrNum followed by one blank, so items
// written back to back read " 1200  900 ".
template <class T>
QString PrintNum(T value) {
  return StrNum(value) + QLatin1Char(' ');
}

}  // namespace trinkora
