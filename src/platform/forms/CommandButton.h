#pragma once

#include <QPushButton>

namespace vb {

// VB's CommandButton: Enter on the focused button presses it, as Space does.
class CommandButton : public QPushButton {
public:
    explicit CommandButton(QWidget* parent = nullptr);
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vb
