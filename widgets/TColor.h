#pragma once

#include <QColor>
#include <QPalette>

// A colour as the panel stores it: either 0x00BBGGRR or 0xFF000000 plus a
// system colour index that is looked up in the widget's palette when drawn.
class TColor {
public:
    constexpr TColor() = default;
    constexpr explicit TColor(quint32 value)
        : m_value(value)
    {
    }

    constexpr quint32 value() const { return m_value; }
    constexpr bool isSystemColor() const { return (m_value & 0xFF000000u) == 0xFF000000u; }
    constexpr int systemIndex() const { return int(m_value & 0xFFu); }

    // The colour to draw with; system colours come from the palette.
    QColor resolve(const QPalette &palette) const;

    static TColor fromRgb(int r, int g, int b)
    {
        return TColor(quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16));
    }

    friend constexpr bool operator==(TColor a, TColor b) { return a.m_value == b.m_value; }

private:
    quint32 m_value = 0;
};

inline constexpr TColor clBlack{0x000000u};
inline constexpr TColor clWhite{0xFFFFFFu};
inline constexpr TColor clGray{0x808080u};
inline constexpr TColor clSilver{0xC0C0C0u};
inline constexpr TColor clRed{0x0000FFu};
inline constexpr TColor clBlue{0xFF0000u};
inline constexpr TColor clCream{0xF0FBFFu};
inline constexpr TColor clMoneyGreen{0xC0DCC0u};
inline constexpr TColor clYellow{0x00FFFFu};

inline constexpr TColor clWindowFrame{0xFF000006u};
inline constexpr TColor clWindowText{0xFF000008u};
inline constexpr TColor clBtnFace{0xFF00000Fu};
inline constexpr TColor clBtnShadow{0xFF000010u};
inline constexpr TColor clBtnText{0xFF000012u};
