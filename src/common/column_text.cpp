/*
 * Right-justifies text by keeping the right end of blanks plus text.
 */
#include "common/column_text.h"

namespace trinkora {

QString FF(int width, const QString& text) {
  if (width <= 0) return {};
  const QString padded = QString(20, QLatin1Char(' ')) + text;
  return padded.right(width);
}

}  // namespace trinkora
