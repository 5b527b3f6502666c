#include "VbColor.h"

#include "VbError.h"

#include <QGuiApplication>
#include <QPalette>
#include <iterator>

namespace vb {

namespace {

constexpr qint32 kQBColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Windows' system colour indices (GetSysColor) to the palette role that plays the same part.
constexpr SystemRole kSystemRoles[] = {
    {QPalette::Active, QPalette::Button},           // 0 scroll bars
    {QPalette::Active, QPalette::Dark},             // 1 desktop
    {QPalette::Active, QPalette::Highlight},        // 2 active title bar
    {QPalette::Active, QPalette::Mid},              // 3 inactive title bar
    {QPalette::Active, QPalette::Window},           // 4 menu bar
    {QPalette::Active, QPalette::Base},             // 5 window background
    {QPalette::Active, QPalette::Shadow},           // 6 window frame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 window text
    {QPalette::Active, QPalette::HighlightedText},  // 9 title bar text
    {QPalette::Active, QPalette::Mid},              // 10 active border
    {QPalette::Active, QPalette::Mid},              // 11 inactive border
    {QPalette::Active, QPalette::Dark},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 highlight text
    {QPalette::Active, QPalette::Button},           // 15 button face
    {QPalette::Active, QPalette::Dark},             // 16 button shadow
    {QPalette::Disabled, QPalette::Text},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Active, QPalette::WindowText},       // 19 inactive caption text
    {QPalette::Active, QPalette::Light},            // 20 3D highlight
    {QPalette::Active, QPalette::Shadow},           // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},      // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},      // 24 info background
    {QPalette::Active, QPalette::NoRole},           // 25 unused
    {QPalette::Active, QPalette::Link},             // 26 hot light
    {QPalette::Active, QPalette::Highlight},        // 27 active caption gradient
    {QPalette::Active, QPalette::Mid},              // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},        // 29 menu highlight
    {QPalette::Active, QPalette::Window},           // 30 flat menu bar
};

QPalette applicationPalette() {
    return qGuiApp ? QGuiApplication::palette() : QPalette();
}

}  // namespace

qint32 RGB(int red, int green, int blue) {
    if (red < 0 || green < 0 || blue < 0) Raise(err::InvalidCall, QStringLiteral("RGB"));
    return qMin(red, 255) | (qMin(green, 255) << 8) | (qMin(blue, 255) << 16);
}

qint32 QBColor(int index) {
    if (index < 0 || index > 15) Raise(err::InvalidCall, QStringLiteral("QBColor"));
    return kQBColors[index];
}

bool IsSystemColor(qint32 vbColor) {
    return vbColor < 0;
}

QColor ColorFromVb(qint32 vbColor) {
    return ColorFromVb(vbColor, applicationPalette());
}

QColor ColorFromVb(qint32 vbColor, const QPalette& palette) {
    if (vbColor >= 0 && vbColor <= 0xFFFFFF)
        return QColor(vbColor & 0xFF, (vbColor >> 8) & 0xFF, (vbColor >> 16) & 0xFF);
    const quint32 bits = quint32(vbColor);
    if ((bits & 0xFFFFFF00u) != 0x80000000u)
        Raise(380, {}, QStringLiteral("El valor de la propiedad no es válido"));
    const quint32 index = bits & 0xFF;
    // Windows answers black for an index it does not know.
    if (index >= std::size(kSystemRoles) || kSystemRoles[index].role == QPalette::NoRole) return Qt::black;
    const SystemRole& r = kSystemRoles[index];
    return palette.color(r.group, r.role);
}

qint32 VbFromColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

}  // namespace vb
