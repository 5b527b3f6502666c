#pragma once

#include <QComboBox>
#include <functional>

namespace vb {

// VB's ComboBox. An editable combo keeps the focus itself and hands what is typed to its inner edit
// box, so a real keyboard reaches the combo and never the edit box: the program's key and focus
// events are raised here, before the combo's own handling.
// KeyDown setting KeyCode to 0 drops the key; KeyPress setting KeyAscii to 0 drops the character,
// and a KeyAscii changed to another character types that one instead. Typed text is never
// completed from the list, and its edit box keeps out what no statement can carry.
class ComboBox : public QComboBox {
public:
    explicit ComboBox(QWidget* parent = nullptr);

    std::function<void(int& keyCode, int shift)> KeyDown;
    std::function<void(int& keyAscii)> KeyPress;
    std::function<void(int& keyCode, int shift)> KeyUp;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The focus leaves and comes back without events when the list drops down or another window
    // is activated; only a move to another control counts.
    bool conFoco_ = false;
};

}  // namespace vb
