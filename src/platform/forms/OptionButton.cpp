/*
 * A radio button that handles its own group: select() unchecks the sibling buttons before checking
 * this one. A user click reaches select() through nextCheckState() and then raises Click from Qt's
 * clicked signal, while SetValue(true) calls select() and emits Click itself. The graphical style
 * replaces painting and hit area; the standard style leaves both to Qt.
 */
#include "OptionButton.h"

#include "VbColor.h"
#include "VbError.h"
#include "VbKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vb {

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
    // Exclusivity is kept by select(), so the program can also clear every button of a group.
    setAutoExclusive(false);
    // Unlike toggled, clicked is not emitted by setChecked(), so buttons cleared by select() raise
    // no Click.
    connect(this, &QAbstractButton::clicked, this, &OptionButton::Click);
}

void OptionButton::select() {
    if (QWidget* contenedor = parentWidget()) {
        for (OptionButton* otro : contenedor->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly))
            if (otro != this && otro->isChecked()) otro->setChecked(false);
    }
    setChecked(true);
}

void OptionButton::SetValue(bool value) {
    if (!value) {
        // Clearing touches no sibling and raises no Click, so the group may end up with nothing
        // selected.
        setChecked(false);
        return;
    }
    select();
    emit Click();
}

void OptionButton::SetForeColor(qint32 color) {
    const QColor c = ColorFromVb(color);
    foreColor_ = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    setPalette(p);
}

void OptionButton::SetFontBold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void OptionButton::SetStyle(int style) {
    if (style != vbButtonStandard && style != vbButtonGraphical) Raise(380);
    style_ = style;
    update();
}

bool OptionButton::hitButton(const QPoint& pos) const {
    // The bevel fills the widget, so a press anywhere on it counts.
    if (style_ == vbButtonGraphical) return rect().contains(pos);
    return QRadioButton::hitButton(pos);
}

void OptionButton::paintEvent(QPaintEvent* event) {
    if (style_ != vbButtonGraphical) {
        QRadioButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton opcion;
    opcion.initFrom(this);
    opcion.state |= isChecked() ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised;
    p.drawControl(QStyle::CE_PushButtonBevel, opcion);
    p.setFont(font());
    p.setPen(isEnabled() ? ColorFromVb(foreColor_)
                         : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, text());
}

void OptionButton::nextCheckState() {
    // The base version would toggle, unchecking a selected button when it is clicked again.
    select();
}

void OptionButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        // The base class would treat this as another press, and its release would raise a second
        // Click.
        event->accept();
        emit DblClick();
        return;
    }
    QRadioButton::mouseDoubleClickEvent(event);
}

void OptionButton::keyPressEvent(QKeyEvent* event) {
    const int ascii = KeyAscii(event);
    if (ascii != 0) emit KeyPress(ascii);
    QRadioButton::keyPressEvent(event);
}

}  // namespace vb
