/*
 * Moves the focus between fields on Enter, Up and Down, and rewrites or drops typed characters by
 * the field's kind. MoverFoco takes the key code and walks Qt's focus chain; FiltrarTecla takes
 * the character code and changes it in place. No state is kept: names and kinds are read from the
 * widget's dynamic properties at each call.
 */
#include "ClsControles.h"

#include "Cp1252.h"
#include "VbKeys.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace {

// isVisibleTo also holds for a field whose window is not shown yet. A widget with a focus proxy is
// passed over, since focus given to it would land on the proxy.
bool takesTabFocus(const QWidget* w, const QWidget* window) {
    return w->window() == window && w->isEnabled() && w->isVisibleTo(window) && !w->focusProxy() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

QWidget* neighbour(QWidget* from, bool forward) {
    const QWidget* window = from->window();
    // The focus chain is a ring, so coming back to the start means no other widget qualifies.
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (takesTabFocus(w, window)) return w;
    }
    return nullptr;
}

QString kindOf(const QWidget* campo) {
    return campo ? campo->property(ClsControles::kPropiedadTipo).toString().trimmed().toUpper() : QString();
}

}  // namespace

bool ClsControles::TieneNombre(const QObject* campo, const QString& nombre) {
    if (!campo) return false;
    // A widget without the property gives an invalid QVariant and matches nothing, not even an
    // empty nombre.
    const QVariant name = campo->property(kPropiedadCampo);
    return name.isValid() && name.toString().trimmed().compare(nombre.trimmed(), Qt::CaseInsensitive) == 0;
}

bool ClsControles::EsTeclaMovimiento(int KeyCode) const {
    return KeyCode == vb::vbKeyReturn || KeyCode == vb::vbKeyUp || KeyCode == vb::vbKeyDown;
}

void ClsControles::MoverFoco(int KeyCode, QWidget* desde) const {
    if (!EsTeclaMovimiento(KeyCode)) return;
    if (!desde) desde = QApplication::focusWidget();
    if (!desde) return;
    if (QWidget* next = neighbour(desde, KeyCode != vb::vbKeyUp))
        next->setFocus(KeyCode == vb::vbKeyUp ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void ClsControles::FiltrarTecla(QWidget* campo, int& KeyAscii) const {
    if (KeyAscii == vb::vbKeyReturn) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii < 32) return;

    const QString kind = kindOf(campo);
    if (kind == QLatin1String("FECHA")) {
        // Runs before the digit test, so a typed "-" is already "/" when tested and is kept.
        if (KeyAscii == '-' || KeyAscii == '.') KeyAscii = '/';
        if (!((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '/')) KeyAscii = 0;
    } else if (kind == QLatin1String("CUENTAS")) {
        if (KeyAscii == '\'') {
            KeyAscii = 0;
            return;
        }
        // The upper-case letter when Windows-1252 has one (ñ -> Ñ, š -> Š; µ stays).
        const QString upper = vb::KeyAsciiText(KeyAscii).toUpper();
        // "ß" becomes "SS", two characters, so it stays as typed.
        if (upper.size() == 1)
            if (const int byte = vb::UnicodeToCp1252(upper.at(0).unicode()); byte >= 0) KeyAscii = byte;
    }
}
