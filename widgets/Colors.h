#pragma once

#include <QColor>

// The named colours the panel is painted in. The system's colours (button
// face, button text, ...) are no constants: they are the palette's roles,
// looked up where a widget draws, so they follow the desktop's theme.
namespace colors {

inline constexpr QColor kBlack{0, 0, 0};
inline constexpr QColor kWhite{255, 255, 255};
inline constexpr QColor kGray{128, 128, 128};
inline constexpr QColor kSilver{192, 192, 192};
inline constexpr QColor kRed{255, 0, 0};
inline constexpr QColor kBlue{0, 0, 255};
inline constexpr QColor kCream{255, 251, 240};
inline constexpr QColor kMoneyGreen{192, 220, 192};
inline constexpr QColor kYellow{255, 255, 0};

} // namespace colors
