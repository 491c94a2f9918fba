#include "widgets/TColor.h"

namespace {

// The system colour indices the panel draws with, and the palette role that
// plays each part here.
QPalette::ColorRole roleOf(int systemIndex)
{
    switch (systemIndex) {
    case 6: // window frame
        return QPalette::Shadow;
    case 8: // window text
        return QPalette::WindowText;
    case 15: // button face
        return QPalette::Button;
    case 16: // button shadow
        return QPalette::Dark;
    case 18: // button text
        return QPalette::ButtonText;
    default:
        return QPalette::Window;
    }
}

} // namespace

QColor TColor::resolve(const QPalette &palette) const
{
    if (isSystemColor())
        return palette.color(QPalette::Active, roleOf(systemIndex()));
    return QColor(int(m_value & 0xFFu), int((m_value >> 8) & 0xFFu), int((m_value >> 16) & 0xFFu));
}
