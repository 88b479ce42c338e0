#pragma once
// Fixed-width text columns for the diagnostic lists and dumps.

#include <QString>

namespace trinkora {

// text right-justified in a column of width characters: the last width characters of twenty
// blanks followed by text, so a longer text keeps its last width characters. A width of 0 or
// less gives an empty text.
QString FF(int width, const QString& text);

}  // namespace trinkora
