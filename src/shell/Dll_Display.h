#pragma once

#include "AutoGlobal.h"
#include "Variant.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <optional>

class Lbf_CtrlDisplay;

// The start-up banner: a small window that tells the user a long task is running, with an
// optional cancel button. The window is created on first use and destroyed by CartelCerrar.
class Dll_Display {
public:
    Dll_Display();
    ~Dll_Display();
    Dll_Display(const Dll_Display&) = delete;
    Dll_Display& operator=(const Dll_Display&) = delete;

    void CartelInicio(const QString& Titulo, bool PermiteCancelar);
    // Sets the lines that are given (Null shows empty) and reports whether the user cancelled;
    // lets the event loop run once, so a click pending now is reported by the next call.
    void CartelMostrar(bool& Cancelado, const std::optional<vb::Variant>& L1 = std::nullopt,
                       const std::optional<vb::Variant>& l2 = std::nullopt,
                       const std::optional<vb::Variant>& l3 = std::nullopt);
    void CartelCerrar();
    // True keeps the banner above every other window.
    void Siempre_Visible(bool valor);

    // The window, or nullptr while the banner is closed (for tests and screenshots).
    Lbf_CtrlDisplay* Ventana() const;

private:
    Lbf_CtrlDisplay& ventana();
    static QString TextoSinNulo(const vb::Variant& valor);

    QPointer<Lbf_CtrlDisplay> ventana_;
};

extern AutoGlobal<Dll_Display> CartelDisplay;

// Writes a status text into the host's splash or MDI form when one is loaded; with `ceder` lets
// the event loop run once.
void MostrarEstadoInicio(const QString& texto, bool ceder);

// Timing hook of the start-up road and the configuration cache; it records nothing.
inline void RegistrarPerf(const QString&, const QDateTime&, const QString& = {}) {}
