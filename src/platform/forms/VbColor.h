#pragma once

#include <QColor>
#include <QtGlobal>

class QPalette;

namespace vb {

// VB colours are longs: &H00BBGGRR, or &H800000nn for system colour nn (vbButtonFace = &H8000000F).
constexpr qint32 vbBlack = 0x000000;
constexpr qint32 vbRed = 0x0000FF;
constexpr qint32 vbGreen = 0x00FF00;
constexpr qint32 vbYellow = 0x00FFFF;
constexpr qint32 vbBlue = 0xFF0000;
constexpr qint32 vbMagenta = 0xFF00FF;
constexpr qint32 vbCyan = 0xFFFF00;
constexpr qint32 vbWhite = 0xFFFFFF;

constexpr qint32 vbSystemColorBase = qint32(0x80000000u);
constexpr qint32 vbScrollBars = vbSystemColorBase | 0x00;
constexpr qint32 vbDesktop = vbSystemColorBase | 0x01;
constexpr qint32 vbActiveTitleBar = vbSystemColorBase | 0x02;
constexpr qint32 vbInactiveTitleBar = vbSystemColorBase | 0x03;
constexpr qint32 vbMenuBar = vbSystemColorBase | 0x04;
constexpr qint32 vbWindowBackground = vbSystemColorBase | 0x05;
constexpr qint32 vbWindowFrame = vbSystemColorBase | 0x06;
constexpr qint32 vbMenuText = vbSystemColorBase | 0x07;
constexpr qint32 vbWindowText = vbSystemColorBase | 0x08;
constexpr qint32 vbTitleBarText = vbSystemColorBase | 0x09;
constexpr qint32 vbActiveBorder = vbSystemColorBase | 0x0A;
constexpr qint32 vbInactiveBorder = vbSystemColorBase | 0x0B;
constexpr qint32 vbApplicationWorkspace = vbSystemColorBase | 0x0C;
constexpr qint32 vbHighlight = vbSystemColorBase | 0x0D;
constexpr qint32 vbHighlightText = vbSystemColorBase | 0x0E;
constexpr qint32 vbButtonFace = vbSystemColorBase | 0x0F;
constexpr qint32 vbButtonShadow = vbSystemColorBase | 0x10;
constexpr qint32 vbGrayText = vbSystemColorBase | 0x11;
constexpr qint32 vbButtonText = vbSystemColorBase | 0x12;
constexpr qint32 vbInactiveCaptionText = vbSystemColorBase | 0x13;
constexpr qint32 vb3DHighlight = vbSystemColorBase | 0x14;
constexpr qint32 vb3DDKShadow = vbSystemColorBase | 0x15;
constexpr qint32 vb3DLight = vbSystemColorBase | 0x16;
constexpr qint32 vbInfoText = vbSystemColorBase | 0x17;
constexpr qint32 vbInfoBackground = vbSystemColorBase | 0x18;

// RGB(r, g, b) as a VB long; components above 255 count as 255, negative ones raise error 5.
qint32 RGB(int red, int green, int blue);
// The 16 colours of QBColor(0..15); anything else raises error 5.
qint32 QBColor(int index);

bool IsSystemColor(qint32 vbColor);

// A VB colour as the user sees it; system colours come from the palette (the application's when
// none is given). Values that are neither raise error 380, as assigning them to a property does.
QColor ColorFromVb(qint32 vbColor);
QColor ColorFromVb(qint32 vbColor, const QPalette& palette);
// The long of a colour (&H00BBGGRR); alpha is dropped.
qint32 VbFromColor(const QColor& color);

}  // namespace vb
