#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

namespace vb {

// KeyCode values of KeyDown/KeyUp (Windows virtual-key codes). Letters and digits are their
// upper-case ASCII codes ('A' = 65, '0' = 48).
constexpr int vbKeyBack = 8;
constexpr int vbKeyTab = 9;
constexpr int vbKeyClear = 12;
constexpr int vbKeyReturn = 13;
constexpr int vbKeyShift = 16;
constexpr int vbKeyControl = 17;
constexpr int vbKeyMenu = 18;
constexpr int vbKeyPause = 19;
constexpr int vbKeyCapital = 20;
constexpr int vbKeyEscape = 27;
constexpr int vbKeySpace = 32;
constexpr int vbKeyPageUp = 33;
constexpr int vbKeyPageDown = 34;
constexpr int vbKeyEnd = 35;
constexpr int vbKeyHome = 36;
constexpr int vbKeyLeft = 37;
constexpr int vbKeyUp = 38;
constexpr int vbKeyRight = 39;
constexpr int vbKeyDown = 40;
constexpr int vbKeyPrint = 42;
constexpr int vbKeySnapshot = 44;
constexpr int vbKeyInsert = 45;
constexpr int vbKeyDelete = 46;
constexpr int vbKeyHelp = 47;
constexpr int vbKeyNumpad0 = 96;
constexpr int vbKeyMultiply = 106;
constexpr int vbKeyAdd = 107;
constexpr int vbKeySubtract = 109;
constexpr int vbKeyDecimal = 110;
constexpr int vbKeyDivide = 111;
constexpr int vbKeyF1 = 112;  // F1..F16 are 112..127
constexpr int vbKeyF5 = 116;
constexpr int vbKeyF12 = 123;
constexpr int vbKeyNumlock = 144;
constexpr int vbKeyScrollLock = 145;

// The Shift argument of key and mouse events.
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

// KeyCode of a Qt key (keypad keys need the keypad modifier); 0 when VB has none.
int VbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int VbKeyCode(const QKeyEvent* event);
int VbShiftState(Qt::KeyboardModifiers modifiers);

// KeyAscii of KeyPress: the Windows-1252 byte of the typed character (63, "?", when it has none),
// 13 for Enter, 8 for Backspace, 27 for Esc, 1..26 for Ctrl+A..Z; 0 when the key types nothing.
int KeyAscii(const QKeyEvent* event);
// The character a KeyAscii stands for, after a handler changed it; "" for 0.
QString KeyAsciiText(int keyAscii);

}  // namespace vb
