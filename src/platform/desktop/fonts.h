#pragma once
// The free faces that stand in for the Windows fonts the program's texts were designed with.
// Chosen here only, so a change of face is one line.

namespace trinkora::desktop {

// In place of Verdana (dialogs, labels, sheet texts).
inline constexpr const char* kSansFamily = "DejaVu Sans";
// In place of Lucida Calligraphy (the calligraphic texts of the sheets).
inline constexpr const char* kChanceryFamily = "Z003";

}  // namespace trinkora::desktop
