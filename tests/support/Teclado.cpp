#include "Teclado.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace vqtest {

bool Pulsar(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* destino = QApplication::focusWidget();
    if (!destino) return false;
    QKeyEvent abajo(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(destino, &abajo);
    // The press may have moved the focus; the release goes where the keyboard now points.
    if (QWidget* ahora = QApplication::focusWidget()) {
        QKeyEvent arriba(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(ahora, &arriba);
    }
    return true;
}

bool Escribir(const QString& text) {
    for (const QChar c : text) {
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        if (!Pulsar(key, Qt::NoModifier, QString(c))) return false;
    }
    return true;
}

bool Pegar(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    return Pulsar(Qt::Key_V, Qt::ControlModifier);
}

void Clic(QWidget* w) {
    const QPoint centro = w->rect().center();
    QWidget* destino = w->childAt(centro);
    if (!destino) destino = w;
    const QPointF local = destino->mapFrom(w, centro);
    const QPointF global = w->mapToGlobal(centro);
    // A click from the mouse gives the focus to the first control under it that takes it by click;
    // a synthetic one does not, so that part is done here.
    for (QWidget* c = destino; c; c = c->isWindow() ? nullptr : c->parentWidget()) {
        if (c->isEnabled() && (c->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            c->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
    QMouseEvent pulsado(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(destino, &pulsado);
    QMouseEvent soltado(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(destino, &soltado);
}

void Activar(QWidget* w) {
    QWidget* ventana = w->window();
    ventana->show();
    ventana->activateWindow();
    QApplication::processEvents();
}

}  // namespace vqtest
