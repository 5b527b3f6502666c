/*
 * Checks the translation of Qt key events into the numbers VB handlers expect: a code for the key,
 * a mask for the modifiers and a Windows-1252 code for the character. The first and the last
 * differ on purpose: the A key is 65 with or without Shift, while its character is 97 or 65. The
 * events are built by hand, so the tests need neither an application nor a focused widget.
 */
#include "VbKeys.h"

#include <gtest/gtest.h>
#include <QKeyEvent>

namespace {

// The text is left empty unless given, which is how the tables present keys that type nothing.
QKeyEvent Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    return QKeyEvent(QEvent::KeyPress, key, mods, text);
}

TEST(VbKeys, KeyCodesAreVbNumbers) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        int code;
    };
    // The keypad modifier decides between two codes for one Qt key: 7 on the keypad is 96 + 7 =
    // 103, while on the top row digits start at 48. Shift+Tab arrives from Qt as Backtab and must
    // still be 9. Key_Exclam names a character rather than a key, and gets 0.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13},    {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},    {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Tab, Qt::NoModifier, 9},        {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_Space, Qt::NoModifier, 32},     {Qt::Key_PageUp, Qt::NoModifier, 33},
        {Qt::Key_PageDown, Qt::NoModifier, 34},  {Qt::Key_End, Qt::NoModifier, 35},
        {Qt::Key_Home, Qt::NoModifier, 36},      {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Up, Qt::NoModifier, 38},        {Qt::Key_Right, Qt::NoModifier, 39},
        {Qt::Key_Down, Qt::KeypadModifier, 40},  {Qt::Key_Insert, Qt::NoModifier, 45},
        {Qt::Key_Delete, Qt::NoModifier, 46},    {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F5, Qt::NoModifier, 116},       {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_A, Qt::NoModifier, 65},         {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_0, Qt::NoModifier, 48},         {Qt::Key_9, Qt::NoModifier, 57},
        {Qt::Key_7, Qt::KeypadModifier, 103},  // numeric keypad digits are 96..105
        {Qt::Key_Plus, Qt::KeypadModifier, 107}, {Qt::Key_Minus, Qt::NoModifier, 189},
        {Qt::Key_Shift, Qt::ShiftModifier, 16},  {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Alt, Qt::AltModifier, 18},      {Qt::Key_Exclam, Qt::ShiftModifier, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent e = Press(c.qtKey, c.mods);
        EXPECT_EQ(vb::VbKeyCode(&e), c.code) << "Qt key 0x" << std::hex << c.qtKey;
    }
}

TEST(VbKeys, ShiftArgumentMasks) {
    EXPECT_EQ(vb::VbShiftState(Qt::NoModifier), 0);
    EXPECT_EQ(vb::VbShiftState(Qt::ShiftModifier), 1);
    EXPECT_EQ(vb::VbShiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(vb::VbShiftState(Qt::AltModifier), 4);
    // 1 + 2 + 4 = 7: the keypad modifier adds nothing to the mask.
    EXPECT_EQ(
        vb::VbShiftState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier), 7);
}

TEST(VbKeys, KeyAsciiIsTheWindows1252Byte) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        QString text;
        int ascii;
    };
    // Text decides most rows, but not all of them. Ctrl+V without text is worked out from the key,
    // V being the 22nd letter, and Delete gives 0 although its text is the character 0x7F. The
    // euro sign shows that the result is a Windows-1252 byte, 0x80, and not the Unicode number
    // 0x20AC.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
        {Qt::Key_A, Qt::NoModifier, "a", 97},
        {Qt::Key_A, Qt::ShiftModifier, "A", 65},
        {Qt::Key_5, Qt::NoModifier, "5", 53},
        {Qt::Key_Comma, Qt::KeypadModifier, ",", 44},
        {Qt::Key_Ntilde, Qt::NoModifier, "ñ", 0xF1},
        {Qt::Key_Ntilde, Qt::ShiftModifier, "Ñ", 0xD1},
        {Qt::Key_E, Qt::NoModifier, "€", 0x80},      // AltGr+E on a Spanish keyboard
        {Qt::Key_unknown, Qt::NoModifier, "Ω", 63},  // no Windows-1252 byte: "?"
        {Qt::Key_C, Qt::ControlModifier, "\x03", 3},
        {Qt::Key_V, Qt::ControlModifier, {}, 22},  // Ctrl+letter even when Qt gives no text
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", 0},
        {Qt::Key_Left, Qt::NoModifier, {}, 0},
        {Qt::Key_F5, Qt::NoModifier, {}, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent e = Press(c.qtKey, c.mods, c.text);
        EXPECT_EQ(vb::KeyAscii(&e), c.ascii) << "text \"" << c.text.toStdString() << "\"";
    }
    EXPECT_EQ(vb::KeyAsciiText(0xF1), QStringLiteral("ñ"));
    EXPECT_EQ(vb::KeyAsciiText(0x80), QStringLiteral("€"));
    // Zero stands for no character, so it gives an empty string and not one holding a NUL.
    EXPECT_EQ(vb::KeyAsciiText(0), QString());
}

}  // namespace
