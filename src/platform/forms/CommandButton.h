#pragma once

#include <QImage>
#include <QPushButton>
#include <memory>

namespace vb {

template <class Aspecto>
class PinturasGuardadas;

// VB's CommandButton: Enter on the focused button presses it, as Space does.
class CommandButton : public QPushButton {
public:
    explicit CommandButton(QWidget* parent = nullptr);
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);
    ~CommandButton() override;

    // Paints laid down from the button's last paint, so far.
    static qint64 Copies();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Aspecto;
    std::unique_ptr<PinturasGuardadas<Aspecto>> copias_;
};

}  // namespace vb
