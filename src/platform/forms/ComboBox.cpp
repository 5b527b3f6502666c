#include "ComboBox.h"

#include "KeyDownEvent.h"
#include "StorableText.h"
#include "VbKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace vb {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {}

bool ComboBox::event(QEvent* event) {
    // The edit box comes with setEditable, whenever the program calls it; it is polished before it
    // can show, so before anything can be typed or pasted into it.
    if (event->type() == QEvent::ChildPolished)
        if (auto* caja = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child()))
            KeepTextStorable(caja);
    return QComboBox::event(event);
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
    // An editable combo of the platform takes the text as typed; Qt's default completer would
    // finish "20" into the list's "2000" and that would be the value taken.
    if (lineEdit() && lineEdit()->completer()) setCompleter(nullptr);
    QPointer<ComboBox> vivo(this);
    if (RaiseKeyDown(KeyDown, event) || !vivo) return;
    int ascii = vb::KeyAscii(event);
    if (KeyPress && ascii != 0) {
        const int tecleado = ascii;
        KeyPress(ascii);
        if (!vivo) return;
        if (ascii == 0) {
            event->accept();
            return;
        }
        if (ascii != tecleado && lineEdit() && ascii >= 32) {
            lineEdit()->insert(KeyAsciiText(ascii));
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void ComboBox::keyReleaseEvent(QKeyEvent* event) {
    int keyCode = VbKeyCode(event);
    if (KeyUp && keyCode != 0) {
        QPointer<ComboBox> vivo(this);
        KeyUp(keyCode, VbShiftState(event->modifiers()));
        if (!vivo) return;
        if (keyCode == 0) {
            event->accept();
            return;
        }
    }
    QComboBox::keyReleaseEvent(event);
}

void ComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (conFoco_) return;
    conFoco_ = true;
    if (GotFocus) GotFocus();
}

void ComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    // The dropped-down list takes the focus inside its own window: still this control's.
    const QWidget* ahora = QApplication::focusWidget();
    if (ahora && view() && ahora->window() == view()->window()) return;
    if (!conFoco_) return;
    conFoco_ = false;
    if (LostFocus) LostFocus();
}

}  // namespace vb
