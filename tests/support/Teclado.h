#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace vqtest {

// Input as a person gives it: keys go to the widget that holds the focus, a click to the widget
// under the mouse, which takes the focus the way a click gives it.

// A key pressed and released on QApplication::focusWidget(); false when no widget has the focus.
bool Pulsar(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString());
// Each character typed in turn.
bool Escribir(const QString& text);
// `text` put on the clipboard and pasted with Ctrl+V into the widget that holds the focus.
bool Pegar(const QString& text);
// A left click at the centre of `w`, delivered to the innermost child there.
void Clic(QWidget* w);
// Shows and activates the window of `w`, so it can hold the focus.
void Activar(QWidget* w);

}  // namespace vqtest
