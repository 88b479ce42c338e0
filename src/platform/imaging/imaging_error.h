#pragma once
// The one error every failing imaging operation raises. Its message is written for the user
// ("The picture "x.png" is damaged or incomplete."); the caller decides what follows.

#include <QString>

#include <stdexcept>

namespace trinkora::imaging {

class ImagingError : public std::runtime_error {
 public:
  explicit ImagingError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

}  // namespace trinkora::imaging
