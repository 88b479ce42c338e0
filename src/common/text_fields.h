#pragma once
// Reading the program's text files: items separated by blanks, commas, tabs or line ends
// (CR LF from Windows as well as LF), a text in double quotes kept as one item. Every read
// checks its value, so a damaged file gives nullopt instead of a wrong number.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace trinkora {

// The items of text, in order; empty items between separators are dropped.
QStringList SplitFields(const QString& text);

// The lines of text without their line ends; a last empty line is not counted.
QStringList SplitLines(const QString& text);

// A number written by StrNum or any ordinary decimal form ("12", "-.5", "1.5E+07", "+3");
// nullopt for anything else, including NaN and infinities.
std::optional<double> ParseNumber(const QString& field);

class FieldReader {
 public:
  explicit FieldReader(const QString& text) : fields_(SplitFields(text)) {}

  bool AtEnd() const { return next_ >= fields_.size(); }

  // Each takes the next item, whatever it holds, and checks it.
  std::optional<QString> Text();
  std::optional<double> Number();
  std::optional<float> Float();          // finite and within float range
  std::optional<std::int16_t> Int16();   // halves to even, within 16 bits
  std::optional<std::int32_t> Int32();   // halves to even, within 32 bits

 private:
  QStringList fields_;
  qsizetype next_ = 0;
};

}  // namespace trinkora
