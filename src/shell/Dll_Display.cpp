/*
 * Gives feedback during long tasks in two independent ways: a banner window of its own, and a
 * status text written into forms that are already open. The banner's methods share one guarded
 * pointer, and those that need the window get it through ventana(), which builds it on demand.
 * Closing clears the pointer, so the next use starts with a new window. Errors in most of the
 * display work are swallowed, so that a cosmetic failure does not stop the task being reported.
 */
#include "Dll_Display.h"

#include "Events.h"
#include "Lbf_CtrlDisplay.h"
#include "Strings.h"
#include "VbError.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

AutoGlobal<Dll_Display> CartelDisplay;

namespace {

// Swallows VbError and whatever derives from std::exception; other thrown types still reach the
// caller.
template <class F>
void ignorarErrores(F&& f) {
    try {
        f();
    } catch (const vb::VbError&) {
    } catch (const std::exception&) {
    }
}

}  // namespace

Dll_Display::Dll_Display() = default;

Lbf_CtrlDisplay* Dll_Display::Ventana() const {
    return ventana_.data();
}

Dll_Display::~Dll_Display() {
    delete ventana_.data();
}

Lbf_CtrlDisplay& Dll_Display::ventana() {
    if (!ventana_) {
        // The pointer is stored before Form_Load runs, so a load that fails leaves a usable window
        // and is not repeated on the next call.
        ventana_ = new Lbf_CtrlDisplay();
        ignorarErrores([&] { ventana_->Form_Load(); });
    }
    return *ventana_;
}

QString Dll_Display::TextoSinNulo(const vb::Variant& valor) {
    // Null is tested first; a value that cannot be turned into text also ends as an empty line.
    if (valor.isNull()) return {};
    try {
        return valor.toString();
    } catch (const vb::VbError&) {
        return {};
    }
}

void Dll_Display::CartelInicio(const QString& Titulo, bool PermiteCancelar) {
    Lbf_CtrlDisplay* v = nullptr;
    ignorarErrores([&] { v = &ventana(); });
    if (!v) return;
    v->Timer1->start(100);
    v->setWindowTitle(Titulo);
    v->CmdDisplayCancelar->setVisible(PermiteCancelar);
    v->show();
}

void Dll_Display::CartelMostrar(bool& Cancelado, const std::optional<vb::Variant>& L1,
                                const std::optional<vb::Variant>& l2, const std::optional<vb::Variant>& l3) {
    Lbf_CtrlDisplay& v = ventana();
    const std::optional<vb::Variant>* lineas[] = {&L1, &l2, &l3};
    for (int i = 0; i < 3; ++i)
        if (lineas[i]->has_value()) v.LblCtrol[i]->setText(TextoSinNulo(**lineas[i]));
    // Painted at once, because the caller is usually busy and its event loop is not running.
    v.repaint();
    // The cancel state lives in the button's caption, so changing that caption elsewhere changes
    // what is reported here.
    Cancelado = v.CmdDisplayCancelar->text() == Lbf_CtrlDisplay::kCaptionAbortado;
    vb::DoEvents();
}

void Dll_Display::CartelCerrar() {
    Lbf_CtrlDisplay* v = ventana_.data();
    // Cleared before the teardown, so the object no longer refers to a window that is being
    // destroyed.
    ventana_ = nullptr;
    if (!v) return;
    ignorarErrores([&] {
        v->Timer1->stop();
        v->hide();
    });
    delete v;
}

void Dll_Display::Siempre_Visible(bool valor) {
    Lbf_CtrlDisplay& v = ventana();
    const bool visible = v.isVisible();
    v.setWindowFlag(Qt::WindowStaysOnTopHint, valor);
    // Changing the window's band hides it on every platform; it comes back where it was.
    if (visible) v.show();
}

void MostrarEstadoInicio(const QString& texto, bool ceder) {
    QString estado = vb::Trim(texto);
    if (estado.isEmpty()) estado = QStringLiteral("...");
    ignorarErrores([&] {
        // Forms are found by object name, ignoring case, among the top-level widgets; when neither
        // is open nothing is written. Missing labels are skipped.
        for (QWidget* form : QApplication::topLevelWidgets()) {
            const QString nombre = form->objectName();
            if (nombre.compare(QLatin1String("frmsplash"), Qt::CaseInsensitive) == 0) {
                form->setWindowTitle(QStringLiteral("VEXA GESTION - ") + estado);
                if (auto* version = form->findChild<QLabel*>(QStringLiteral("lblVersion"))) {
                    version->setText(estado);
                    version->setVisible(true);
                    version->repaint();
                }
                form->repaint();
            } else if (nombre.compare(QLatin1String("frmmdi"), Qt::CaseInsensitive) == 0) {
                if (auto* desc = form->findChild<QLabel*>(QStringLiteral("LblDescBotonera"))) {
                    desc->setText(estado);
                    desc->repaint();
                }
            }
        }
    });
    if (ceder) vb::DoEvents();
}
