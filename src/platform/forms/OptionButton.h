#pragma once

#include <QRadioButton>
#include <QString>

namespace vb {

// Style values.
constexpr int vbButtonStandard = 0;
constexpr int vbButtonGraphical = 1;

// VB's option button. Setting Value to True clears the other option buttons of the same container
// and raises Click, as a click by the user does; a click on the selected button raises Click again
// and leaves it selected.
class OptionButton : public QRadioButton {
    Q_OBJECT

public:
    explicit OptionButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Value() const { return isChecked(); }
    void SetValue(bool value);
    qint32 ForeColor() const { return foreColor_; }
    void SetForeColor(qint32 color);  // a VB colour; error 380 for a value that is none
    bool FontBold() const { return font().bold(); }
    void SetFontBold(bool bold);
    // Graphical: a button with the caption centred, sunken while selected.
    int Style() const { return style_; }
    void SetStyle(int style);

signals:
    void Click();
    void DblClick();
    // KeyAscii of the typed character (Enter 13, Esc 27, ...).
    void KeyPress(int KeyAscii);

protected:
    void nextCheckState() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void select();  // checks this button and clears its siblings, without raising Click
    qint32 foreColor_ = 0;
    int style_ = vbButtonStandard;
};

}  // namespace vb
