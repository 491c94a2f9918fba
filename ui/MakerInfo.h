#pragma once

// Who made the panel: shown in the About box and along the bottom of the main
// window, whose link opens kWebAddress. UTF-8 texts, ready for QString.
namespace maker {

inline constexpr char kAuthor[] = "Tavrin Radio";
inline constexpr char kCopyrightLine[] = "\u00A9 2026 Tavrin Radio Works";
inline constexpr char kWebAddress[] = "https://tavrin.example.org/ombrelbeam";

} // namespace maker
