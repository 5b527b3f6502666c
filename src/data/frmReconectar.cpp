/*
 * Keeps one reconnect window behind a static pointer and offers the pause used between attempts.
 * FormReconectar creates and loads the window without showing it, and DescargarReconectar destroys
 * it. The buttons only raise flags, so the code making the attempts has to let events run and read
 * them.
 */
#include "frmReconectar.h"

#include "CommandButton.h"
#include "Events.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {

// Returns a reference to the static pointer, so callers both read and replace it.
frmReconectar*& instancia() {
    static frmReconectar* form = nullptr;
    return form;
}

std::function<void(QWidget*)>& estilo() {
    static std::function<void(QWidget*)> aplicar;
    return aplicar;
}

std::function<void(int)>& pausa() {
    static std::function<void(int)> fn;
    return fn;
}

const QString kTitulo = QStringLiteral("Intentando reconectar con el servidor") + QChar(0x2026);

}  // namespace

frmReconectar::frmReconectar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmReconectar"));
    setWindowTitle(kTitulo);
    // CustomizeWindowHint with only the title hint leaves out the close button, so the user
    // answers through the two buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    lblMensaje = new QLabel(kTitulo, this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setWordWrap(true);
    lblMensaje->setAlignment(Qt::AlignCenter);

    prgIntentos = new QProgressBar(this);
    prgIntentos->setObjectName(QStringLiteral("prgIntentos"));
    prgIntentos->setRange(0, 100);
    prgIntentos->setTextVisible(false);

    CmdReintentar = new vb::CommandButton(QStringLiteral("Reintentar"), this);
    CmdReintentar->setObjectName(QStringLiteral("CmdReintentar"));
    cmdCancelar = new vb::CommandButton(QStringLiteral("Cerrar Sistema"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));

    vb::SetGeometryTwips(this, 0, 0, 5640, 2040);
    vb::SetGeometryTwips(lblMensaje, 120, 120, 5400, 720);
    vb::SetGeometryTwips(prgIntentos, 120, 960, 5400, 300);
    vb::SetGeometryTwips(CmdReintentar, 2280, 1440, 1500, 420);
    vb::SetGeometryTwips(cmdCancelar, 3900, 1440, 1620, 420);

    connect(CmdReintentar, &QPushButton::clicked, this, &frmReconectar::CmdReintentar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmReconectar::cmdCancelar_Click);
}

void frmReconectar::Form_Load() {
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (pantalla) {
        const QRectF forma = vb::GeometryTwips(this);
        const float anchoPantalla = vb::PixelsToTwips(pantalla->geometry().width());
        const float altoPantalla = vb::PixelsToTwips(pantalla->geometry().height());
        // Centres the form: at 15 twips a pixel, a screen 1920 pixels wide is 28800 twips, and
        // (28800 - 5640) / 2 puts the left edge at 11580.
        const float izquierda = std::trunc((anchoPantalla - float(forma.width())) / 2);
        const float arriba = std::trunc((altoPantalla - float(forma.height())) / 2);
        vb::SetGeometryTwips(this, izquierda, arriba, float(forma.width()), float(forma.height()));
    }
    Cancelar = false;
    prgIntentos->setValue(0);
    if (estilo()) estilo()(this);
}

void frmReconectar::Form_Unload() {}

void frmReconectar::CmdReintentar_Click() {
    Reintentar = true;
}

void frmReconectar::cmdCancelar_Click() {
    Cancelar = true;
}

frmReconectar& FormReconectar() {
    if (!instancia()) {
        // The pointer is stored before Form_Load, so a style function that calls FormReconectar
        // gets this form and not a second one.
        instancia() = new frmReconectar();
        instancia()->Form_Load();
    }
    return *instancia();
}

bool ReconectarCargado() {
    return instancia() != nullptr;
}

void DescargarReconectar() {
    frmReconectar* form = instancia();
    if (!form) return;
    // Cleared first, so ReconectarCargado already answers false while the form goes away. The
    // delete is immediate: references from FormReconectar become invalid, and the form's own click
    // handlers must not call this.
    instancia() = nullptr;
    form->Form_Unload();
    form->hide();
    delete form;
}

void SetEstiloFormReconectar(std::function<void(QWidget*)> aplicar) {
    estilo() = std::move(aplicar);
}

std::function<void(int)> SetPausaReconexion(std::function<void(int)> fn) {
    // Moved out before the new function takes its place, so the caller can put it back later.
    std::function<void(int)> previa = std::move(pausa());
    pausa() = std::move(fn);
    return previa;
}

void PausaReconexion(int ms) {
    if (pausa())
        pausa()(ms);
    else
        vb::Sleep(ms);
}
