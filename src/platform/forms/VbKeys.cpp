/*
 * Translates Qt keyboard input into VB key codes, shift masks and character codes. VbKeyCode tells
 * which key was pressed and KeyAscii which character it typed, so one event can yield a key code
 * and no character, as an arrow key does. KeyAsciiText goes the other way, from a character code
 * to text, through code page 1252. The functions keep no state, and 0 stands for "no code" in both
 * VbKeyCode and KeyAscii.
 */
#include "VbKeys.h"

#include "Cp1252.h"

#include <QKeyEvent>

namespace vb {

namespace {

// Qt gives a keypad key the same value as its main-keyboard twin and marks it with KeypadModifier,
// so these codes need a table of their own. Keypad 7 arrives as Key_7 with Num Lock on and gives
// vbKeyNumpad0 + 7; with it off it arrives as Key_Home. The result -1 means the key is not listed
// here.
int keypadCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vbKeyNumpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return vbKeyMultiply;
        case Qt::Key_Plus:
            return vbKeyAdd;
        case Qt::Key_Minus:
            return vbKeySubtract;
        // The keypad's decimal key types a period or a comma depending on the layout; both are the
        // same key to VB.
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return vbKeyDecimal;
        case Qt::Key_Slash:
            return vbKeyDivide;
        case Qt::Key_Enter:
            return vbKeyReturn;
        // Keypad navigation with Num Lock off.
        case Qt::Key_Insert:
            return vbKeyInsert;
        case Qt::Key_Delete:
            return vbKeyDelete;
        case Qt::Key_Home:
            return vbKeyHome;
        case Qt::Key_End:
            return vbKeyEnd;
        case Qt::Key_PageUp:
            return vbKeyPageUp;
        case Qt::Key_PageDown:
            return vbKeyPageDown;
        case Qt::Key_Left:
            return vbKeyLeft;
        case Qt::Key_Right:
            return vbKeyRight;
        case Qt::Key_Up:
            return vbKeyUp;
        case Qt::Key_Down:
            return vbKeyDown;
        case Qt::Key_Clear:
            return vbKeyClear;
        default:
            return -1;
    }
}

}  // namespace

int VbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Must run before the digit test below, which would report keypad digits as main-row ones.
    // Keys that keypadCode does not list go on to the general table.
    if (modifiers & Qt::KeypadModifier)
        if (int code = keypadCode(qtKey); code >= 0) return code;
    // Qt numbers these keys by their ASCII codes, A as 65 and 0 as 48, with letters in upper case
    // whatever the Shift state. VB uses the same numbers, so they pass unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // Relies on both sets of function keys being consecutive: F5 gives vbKeyF1 + 4. F17 and above
    // end up as 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16) return vbKeyF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace:
            return vbKeyBack;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab; VB sees Tab, with Shift in the separate shift state.
        case Qt::Key_Backtab:
            return vbKeyTab;
        case Qt::Key_Clear:
            return vbKeyClear;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vbKeyReturn;
        case Qt::Key_Shift:
            return vbKeyShift;
        case Qt::Key_Control:
            return vbKeyControl;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return vbKeyMenu;
        case Qt::Key_Pause:
            return vbKeyPause;
        case Qt::Key_CapsLock:
            return vbKeyCapital;
        case Qt::Key_Escape:
            return vbKeyEscape;
        case Qt::Key_Space:
            return vbKeySpace;
        case Qt::Key_PageUp:
            return vbKeyPageUp;
        case Qt::Key_PageDown:
            return vbKeyPageDown;
        case Qt::Key_End:
            return vbKeyEnd;
        case Qt::Key_Home:
            return vbKeyHome;
        case Qt::Key_Left:
            return vbKeyLeft;
        case Qt::Key_Up:
            return vbKeyUp;
        case Qt::Key_Right:
            return vbKeyRight;
        case Qt::Key_Down:
            return vbKeyDown;
        case Qt::Key_Print:
            return vbKeySnapshot;
        case Qt::Key_Insert:
            return vbKeyInsert;
        case Qt::Key_Delete:
            return vbKeyDelete;
        case Qt::Key_Help:
            return vbKeyHelp;
        case Qt::Key_Meta:
            return 91;  // left Windows key
        case Qt::Key_Menu:
            return 93;  // application key
        case Qt::Key_NumLock:
            return vbKeyNumlock;
        case Qt::Key_ScrollLock:
            return vbKeyScrollLock;
        // Punctuation keys by their place on a US keyboard; the Spanish Ñ sits on the key of "`".
        case Qt::Key_Semicolon:
            return 186;
        // Plus and equals share one key on a US keyboard. A keypad plus has already left as
        // vbKeyAdd.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_Comma:
            return 188;
        case Qt::Key_Minus:
            return 189;
        case Qt::Key_Period:
            return 190;
        case Qt::Key_Slash:
            return 191;
        case Qt::Key_QuoteLeft:
        case Qt::Key_Ntilde:
            return 192;
        case Qt::Key_BracketLeft:
            return 219;
        case Qt::Key_Backslash:
            return 220;
        case Qt::Key_BracketRight:
            return 221;
        case Qt::Key_Apostrophe:
            return 222;
        case Qt::Key_Less:
            return 226;
        default:
            return 0;
    }
}

int VbKeyCode(const QKeyEvent* event) {
    return event ? VbKeyCode(event->key(), event->modifiers()) : 0;
}

// The masks combine, so Ctrl+Shift sets two bits. Other modifiers, such as Meta and the keypad
// flag, are dropped.
int VbShiftState(Qt::KeyboardModifiers modifiers) {
    int state = 0;
    if (modifiers & Qt::ShiftModifier) state |= vbShiftMask;
    if (modifiers & Qt::ControlModifier) state |= vbCtrlMask;
    if (modifiers & Qt::AltModifier) state |= vbAltMask;
    return state;
}

int KeyAscii(const QKeyEvent* event) {
    if (!event) return 0;
    const int key = event->key();
    // These keys are decided by key value because their text, where present, is a control
    // character that the filter further down would turn into 0.
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Delete:
            return 0;  // Windows sends no character for Delete
        default:
            break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl+A gives 1 and Ctrl+Z gives 26. Alt is excluded because AltGr can arrive as Ctrl+Alt,
    // and such a combination may type a real character, which is read from the text below.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QString text = event->text();
    if (text.isEmpty()) return 0;
    // Just the first UTF-16 unit counts, so longer text still yields one code.
    const char16_t ch = text.at(0).unicode();
    if (ch < 0x20 || ch == 0x7F) return 0;  // control characters the keys above do not cover
    const int byte = UnicodeToCp1252(ch);
    // A negative result means the character has no place in the code page; it becomes a question
    // mark, code 63.
    return byte < 0 ? '?' : byte;
}

QString KeyAsciiText(int keyAscii) {
    // 0 means no character and gives empty text. The upper limit keeps the cast exact: 256 would
    // otherwise wrap to 0.
    if (keyAscii <= 0 || keyAscii > 255) return {};
    return QString(QChar(Cp1252ToUnicode(static_cast<unsigned char>(keyAscii))));
}

}  // namespace vb
