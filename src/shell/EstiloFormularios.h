#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// The suite's look for every form: font and style code from vq451mk.ini, six palettes, and rules
// per control type. Controls are told apart by their VB type name (TipoControl); colours are VB
// longs (&H00BBGGRR, high bit for system colours).

// The style code of the last styling (0 before the first one).
extern int EstiloVisual;

// The sibling configuration program of the suite: under its name the engine leaves fonts alone.
inline const QString kProgramaConfiguracion = QStringLiteral("vq451cfg");

// What a command bar offers the style engine. A bar is found by its type name ("UtilTv" or
// "UtilTvBar"); the widget implements this interface so the engine can theme it. A bar that raises
// a VbError from either member is skipped.
class EstiloBarraComandos {
public:
    virtual ~EstiloBarraComandos() = default;
    // Re-applies a colour style and records the property change (levels 1 to 5).
    virtual void Theme(int nivel) = 0;
    // The colours of that level (any other value gives level 2), repainted.
    virtual void ApplyColorStyle(int& nivel) = 0;
};

// Styles a form and its controls. A style override of 0 or more replaces the configured code.
void AplicarEstiloForm(QWidget* form, bool EstiloPlano, int EstiloForzado);
// The form's window icon and, on the MDI host, the flat-toolbar setting of its command bars.
void AplicarIconoForm(QWidget* form);

int NivelEstilo(int codigo);
// 1 accepting button, 2 cancelling or destructive button, 0 neither.
int RolBoton(const QWidget* boton);
qint32 MezclarColor(qint32 a, qint32 b, float t);
// True when the colour is dark.
bool Luminancia(qint32 color);
// True when the control lies inside a tabbed-dialog control (15 containers at most).
bool EstaEnSSTab(const QWidget* control);

// The VB type name of a widget: its "TypeName" property when it has one (the program's own
// controls declare it), else the name of the intrinsic control its Qt class stands for; "" for
// anything else (layout helpers, inner parts of composite widgets).
QString TipoControl(const QWidget* widget);

// The colours a control shows, as VB longs. Written to the control's own BackColor/ForeColor
// property when it declares one, else to its palette (and recorded as a dynamic property); read
// back from the property, or the VB default system colour when never set. BackStyle: opaque or
// transparent.
qint32 LeerBackColor(const QWidget* control);
qint32 LeerForeColor(const QWidget* control);
void PonerBackColor(QWidget* control, qint32 color);
void PonerForeColor(QWidget* control, qint32 color);
bool EsOpaco(const QWidget* control);
void PonerOpaco(QWidget* control, bool opaco);

// Installs the engine where the lower layers style their forms (the reconnect dialog).
void InstalarEstiloFormularios();
