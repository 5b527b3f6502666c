/*
 * Restyles a form at run time from per-user settings: font, size and a style code that selects a
 * palette. AplicarEstiloForm reads the settings, paints the form, flattens its widget tree into a
 * list of controls and runs a font step and a colour step on each, then themes the command bars.
 * Colours travel as VB colour numbers and are recorded as properties on the widgets, so later
 * reads return the exact number and not a palette colour. Nearly every step is guarded on its own,
 * so one failure leaves the rest of the form styled. EstiloVisual is shared state that carries the
 * last style code from one form to the next.
 */
#include "EstiloFormularios.h"

#include "App.h"
#include "Conversions.h"
#include "DB_Dll.h"
#include "Dll_Display.h"
#include "Events.h"
#include "FileNames.h"
#include "Globales.h"
#include "SessionValues.h"
#include "Strings.h"
#include "VbColor.h"
#include "VbError.h"
#include "VbFont.h"
#include "frmReconectar.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <cmath>

// Last style code read or forced. It survives a failed read, so the next form then repeats the
// previous style.
int EstiloVisual = 0;

namespace {

const QString kIni = QStringLiteral("vq451mk.ini");
constexpr qint32 kBlanco = 0xFFFFFF;
constexpr qint32 kNegro = 0x000000;

// VB order, with red in the low byte: rgb(46, 160, 67) is 46 + 40960 + 4390912 = 4431918. Swapping
// red and blue would still compile and give wrong colours.
constexpr qint32 rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

// kPaletas fills these fields by position, so a new or moved field needs the same change in all
// its rows.
struct Paleta {
    qint32 fondo, fondoEncabezado, fondoEntrada, texto, textoMarco, boton, textoBoton, lineas,
        lineasEncabezado;
};

// Columns 0 to 4 of the style code, then the one for every other code.
constexpr Paleta kPaletas[6] = {
    {rgb(239, 245, 250), rgb(214, 228, 240), rgb(255, 255, 255), rgb(34, 48, 62), rgb(78, 94, 110),
     rgb(216, 229, 242), rgb(28, 44, 60), rgb(210, 222, 234), rgb(184, 202, 218)},
    {rgb(205, 208, 211), rgb(184, 188, 192), rgb(242, 243, 244), rgb(0, 0, 0), rgb(20, 20, 20),
     rgb(218, 220, 222), rgb(0, 0, 0), rgb(198, 202, 206), rgb(170, 176, 182)},
    {rgb(242, 241, 225), rgb(220, 218, 200), rgb(255, 255, 244), rgb(58, 56, 46), rgb(95, 92, 76),
     rgb(224, 221, 205), rgb(54, 52, 42), rgb(212, 208, 188), rgb(188, 184, 164)},
    {rgb(238, 238, 244), rgb(222, 222, 232), rgb(255, 255, 255), rgb(48, 48, 62), rgb(86, 86, 104),
     rgb(220, 220, 232), rgb(42, 42, 56), rgb(210, 210, 222), rgb(188, 188, 206)},
    {rgb(235, 236, 238), rgb(218, 220, 222), rgb(255, 255, 255), rgb(42, 44, 46), rgb(88, 90, 92),
     rgb(218, 221, 224), rgb(36, 38, 40), rgb(210, 212, 214), rgb(188, 192, 196)},
    {rgb(244, 245, 247), rgb(232, 235, 239), rgb(255, 255, 255), rgb(38, 42, 46), rgb(86, 90, 96),
     rgb(224, 229, 234), rgb(34, 38, 42), rgb(214, 219, 224), rgb(190, 198, 206)},
};

// Replaces only the form background, and only for the MDI form under style code 1.
constexpr qint32 kFondoMdiOscuro = rgb(38, 40, 42);

bool igual(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool esForm(const QWidget* w, const char* nombre) {
    return igual(w->objectName(), nombre);
}

// Every step of the engine is "resume next": a control that refuses a property is skipped.
template <class F>
void intentar(F&& f) {
    try {
        f();
    } catch (const vb::VbError&) {
    } catch (const std::exception&) {
    }
}

// The second argument counts bytes: 0 is red, 1 green, 2 blue. For 4431918, channel 1 is 4431918 /
// 256 = 17312, and 17312 & 255 = 160. The system colour vbButtonFace (0x8000000F) gives 15, 1 and
// 1, not the colour seen on screen.
int canal(qint32 color, int desplazamiento) {
    // Integer division truncating toward zero, so system colours also give three channels.
    qint32 v = color;
    for (int i = 0; i < desplazamiento; ++i) v /= 256;
    return int(v & 255);
}

// Chooses the palette role that holds a widget's background. The readers and writers below share
// this choice, so a widget class added here changes its default colour as well as how it is
// painted.
QPalette::ColorRole rolFondo(const QWidget* w) {
    if (qobject_cast<const QPushButton*>(w)) return QPalette::Button;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
        return QPalette::Base;
    return QPalette::Window;
}

QPalette::ColorRole rolTexto(const QWidget* w) {
    if (qobject_cast<const QPushButton*>(w)) return QPalette::ButtonText;
    if (rolFondo(w) == QPalette::Base) return QPalette::Text;
    return QPalette::WindowText;
}

// Writes a VB property by name: the control's own property when it declares one (the program's
// controls do), else a dynamic property that records it. Returns whether the control declares it.
bool ponerPropiedad(QWidget* w, const char* nombre, const QVariant& valor) {
    // Asked before the write, since setProperty does not tell a refused value from a newly created
    // dynamic property: it returns false for both.
    const bool declarada = w->metaObject()->indexOfProperty(nombre) >= 0;
    w->setProperty(nombre, valor);
    return declarada;
}

struct Configuracion {
    QString fuente;
    double tamano = 0;
};

// Decides where the search for controls goes deeper. Known controls other than frames and tabs are
// closed, and untyped widgets are entered only when their class name matches exactly, so a
// subclass of QWidget is not searched unless it reports a container type. The stacked widget and
// the scroll viewport must be listed, because Qt puts them between a tab or scroll area and its
// contents.
bool esContenedor(const QWidget* w) {
    const QString tipo = TipoControl(w);
    if (igual(tipo, "Frame") || igual(tipo, "SSTab")) return true;
    if (!tipo.isEmpty()) return false;
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    return clase == QLatin1String("QWidget") || clase == QLatin1String("QFrame") ||
           clase == QLatin1String("QStackedWidget") || clase == QLatin1String("QSplitter") ||
           clase == QLatin1String("QScrollArea") ||
           w->objectName() == QLatin1String("qt_scrollarea_viewport");
}

// The form's flat collection of controls, in creation order; the inner parts of composite
// widgets are not controls of the form.
void reunirControles(QWidget* padre, QList<QWidget*>& controles) {
    for (QObject* hijo : padre->children()) {
        auto* w = qobject_cast<QWidget*>(hijo);
        // Child windows such as dialogs are forms in their own right and are left out with
        // everything inside them.
        if (!w || w->isWindow()) continue;
        if (!TipoControl(w).isEmpty()) controles.append(w);
        if (esContenedor(w)) reunirControles(w, controles);
    }
}

void pasoFuente(QWidget* c, const QString& tipo, const Configuracion& cfg) {
    static const char* const kTipos[] = {"CommandButton", "Label",      "TextBox", "CheckBox",
                                         "OptionButton",  "ComboBox",   "ListBox", "SSTab",
                                         "ListView",      "MSFlexGrid", "Frame"};
    bool aplica = false;
    for (const char* t : kTipos) aplica = aplica || igual(tipo, t);
    if (!aplica) return;
    const QFont actual = c->font();
    // Marlett draws symbols in place of letters, so another font would turn its glyphs into plain
    // characters.
    if (igual(actual.family(), "Marlett")) return;
    // A font set in pixels has no point size and reports -1. The factor assumes 96 dpi: 12 pixels
    // become 9 points.
    const double tamano = actual.pointSizeF() > 0 ? actual.pointSizeF() : actual.pixelSize() * 0.75;
    // Larger text, such as a heading, keeps its font. A 16-pixel font is exactly 12 points and is
    // still changed; one of 17 pixels, 12.75 points, is not.
    if (tamano > 12) return;
    if (cfg.fuente.isEmpty()) return;  // a failed read leaves the font as it was
    // A size of zero, from a failed read or a text that is not a number, keeps the control's own
    // size while the family still changes.
    const double nuevo = cfg.tamano > 0 ? cfg.tamano : tamano;
    c->setFont(vb::MakeFont(cfg.fuente, nuevo, actual.bold(), actual.italic(), actual.underline()));
}

// Applies the palette by control type; types not listed keep their colours. With plano set, text
// boxes, combos and buttons also get their flat appearance, and buttons get a background according
// to their role.
void pasoColor(QWidget* c, const QString& tipo, const Paleta& p, bool plano) {
    if (igual(tipo, "Label")) {
        const QString n = c->objectName();
        // These labels keep their own colours in every style.
        if (igual(n, "LblDescAux") || igual(n, "LblTotal") || igual(n, "LblVuelto")) return;
        // White text marks a label made for a dark background. Other labels take the theme's text
        // and become transparent, so the form shows through.
        if (LeerForeColor(c) != kBlanco) {
            PonerForeColor(c, p.texto);
            PonerOpaco(c, false);
        } else if (EsOpaco(c)) {
            PonerForeColor(c, Luminancia(LeerBackColor(c)) ? kBlanco : kNegro);
        } else {
            // White text on a transparent label could vanish on a light form, so it gets a black
            // background. On the next pass the label is opaque and black counts as dark, so it
            // stays white on black.
            PonerBackColor(c, kNegro);
            PonerOpaco(c, true);
            PonerForeColor(c, kBlanco);
        }
    } else if (igual(tipo, "Frame")) {
        // Inside a tab the background is the button face, the colour the SSTab branch gives the
        // tab itself; the form's colour would show as a patch.
        PonerBackColor(c, EstaEnSSTab(c) ? vb::vbButtonFace : p.fondo);
        PonerForeColor(c, p.textoMarco);
    } else if (igual(tipo, "TextBox")) {
        // The comparison is with the exact number for white; a system colour that merely looks
        // white on screen is still themed.
        if (LeerBackColor(c) != kBlanco) {
            PonerBackColor(c, p.fondoEntrada);
            PonerForeColor(c, p.texto);
        }
        if (plano) {
            ponerPropiedad(c, "BorderStyle", 1);
            ponerPropiedad(c, "Appearance", 0);
            if (auto* caja = qobject_cast<QLineEdit*>(c)) caja->setFrame(true);
        }
    } else if (igual(tipo, "ComboBox")) {
        PonerBackColor(c, p.fondoEntrada);
        PonerForeColor(c, p.texto);
        if (plano) ponerPropiedad(c, "Appearance", 0);
    } else if (igual(tipo, "ListBox") || igual(tipo, "ListView")) {
        PonerBackColor(c, p.fondoEntrada);
        PonerForeColor(c, p.texto);
    } else if (igual(tipo, "CheckBox") || igual(tipo, "OptionButton")) {
        PonerBackColor(c, EstaEnSSTab(c) ? vb::vbButtonFace : p.fondo);
        PonerForeColor(c, p.texto);
    } else if (igual(tipo, "CommandButton")) {
        // Without the flat style only the text colour changes and the button keeps its background.
        if (!plano) {
            PonerForeColor(c, p.textoBoton);
            return;
        }
        ponerPropiedad(c, "Style", 1);
        ponerPropiedad(c, "Appearance", 0);
        // The role tints the palette's button colour by 55 percent toward green for accepting and
        // red for cancelling. In style 0, (216, 229, 242) toward (46, 160, 67) gives (122, 191,
        // 146), whose luminance is about 165, so the text is black.
        qint32 color = p.boton;
        switch (RolBoton(c)) {
            case 1:
                color = MezclarColor(p.boton, rgb(46, 160, 67), 0.55f);
                break;
            case 2:
                color = MezclarColor(p.boton, rgb(196, 57, 57), 0.55f);
                break;
            default:
                break;
        }
        PonerBackColor(c, color);
        PonerForeColor(c, Luminancia(color) ? kBlanco : kNegro);
    } else if (igual(tipo, "SSTab")) {
        PonerBackColor(c, vb::vbButtonFace);
        PonerForeColor(c, p.texto);
    } else if (igual(tipo, "MSFlexGrid")) {
        // Only the cells' colours go through the palette helpers. The fixed cells and grid lines
        // are plain properties, with a visible effect only if the grid declares them.
        PonerBackColor(c, p.fondoEntrada);
        ponerPropiedad(c, "BackColorFixed", p.fondoEncabezado);
        PonerForeColor(c, p.texto);
        ponerPropiedad(c, "ForeColorFixed", p.texto);
        ponerPropiedad(c, "GridColor", p.lineas);
        ponerPropiedad(c, "GridColorFixed", p.lineasEncabezado);
    }
}

}  // namespace

// Gives the VB type name that the styling steps compare. A TypeName property wins over the
// widget's class, and it is the only way to be a ListView, an MSFlexGrid or a command bar. An
// empty result means the widget is not a control: it is not collected, though its children may be.
QString TipoControl(const QWidget* w) {
    if (!w) return {};
    const QVariant declarado = w->property("TypeName");
    if (declarado.isValid()) return declarado.toString();
    if (qobject_cast<const QCheckBox*>(w)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(w)) return QStringLiteral("OptionButton");
    if (qobject_cast<const QPushButton*>(w)) return QStringLiteral("CommandButton");
    if (qobject_cast<const QLabel*>(w)) return QStringLiteral("Label");
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QComboBox*>(w)) return QStringLiteral("ComboBox");
    if (qobject_cast<const QListWidget*>(w)) return QStringLiteral("ListBox");
    if (qobject_cast<const QGroupBox*>(w)) return QStringLiteral("Frame");
    if (qobject_cast<const QTabWidget*>(w)) return QStringLiteral("SSTab");
    return {};
}

// A colour never set is the control's design default, a system colour as in VB: an input box is
// the window background, not white, so only a box made white on purpose keeps its colours.
qint32 LeerBackColor(const QWidget* c) {
    const QVariant v = c->property("BackColor");
    if (v.isValid()) return qint32(v.toLongLong());
    return rolFondo(c) == QPalette::Base ? vb::vbWindowBackground : vb::vbButtonFace;
}

qint32 LeerForeColor(const QWidget* c) {
    const QVariant v = c->property("ForeColor");
    if (v.isValid()) return qint32(v.toLongLong());
    return rolTexto(c) == QPalette::Text ? vb::vbWindowText : vb::vbButtonText;
}

void PonerBackColor(QWidget* c, qint32 color) {
    const QColor qc = vb::ColorFromVb(color, c->palette());
    // A control that declares the property does its own painting and its palette is left alone.
    // For the others the number is now recorded for LeerBackColor, and the palette has to show it.
    if (ponerPropiedad(c, "BackColor", color)) return;
    QPalette pal = c->palette();
    const QPalette::ColorRole rol = rolFondo(c);
    pal.setColor(rol, qc);
    // Window is set along with Base, so the parts of an input widget drawn with the window colour
    // match its background.
    if (rol == QPalette::Base) pal.setColor(QPalette::Window, qc);
    if (qobject_cast<QComboBox*>(c)) pal.setColor(QPalette::Button, qc);
    c->setPalette(pal);
    // A plain widget does not paint its Window colour unless it fills its background. Labels are
    // excluded because PonerOpaco decides whether they are opaque.
    if (rol == QPalette::Window && !qobject_cast<QLabel*>(c)) c->setAutoFillBackground(true);
}

void PonerForeColor(QWidget* c, qint32 color) {
    // Resolved against the palette before any change, so a system colour does not pick up the
    // colour being written.
    const QColor qc = vb::ColorFromVb(color, c->palette());
    if (ponerPropiedad(c, "ForeColor", color)) return;
    QPalette pal = c->palette();
    pal.setColor(rolTexto(c), qc);
    if (qobject_cast<QComboBox*>(c)) pal.setColor(QPalette::ButtonText, qc);
    if (qobject_cast<QTabWidget*>(c)) pal.setColor(QPalette::ButtonText, qc);
    c->setPalette(pal);
}

bool EsOpaco(const QWidget* c) {
    const QVariant v = c->property("BackStyle");
    // A recorded BackStyle decides, with 0 meaning transparent; otherwise the fill flag that
    // PonerOpaco sets is the answer.
    if (v.isValid()) return v.toInt() != 0;
    return c->autoFillBackground();
}

void PonerOpaco(QWidget* c, bool opaco) {
    if (ponerPropiedad(c, "BackStyle", opaco ? 1 : 0)) return;
    c->setAutoFillBackground(opaco);
}

// Converts the style code to the level the command bars take: 0 gives 1 and 4 gives 5. A code
// outside 0 to 4 gives 2, the same level as code 1, although its palette is the separate last row.
int NivelEstilo(int codigo) {
    return codigo >= 0 && codigo <= 4 ? codigo + 1 : 2;
}

// Returns 1 for an accepting button, 2 for a cancelling one and 0 for the rest. The Cancel
// property wins over being the default button, and both win over the caption. Accepting words are
// searched first and anywhere in the caption, so "Guardar y salir" gives 1.
int RolBoton(const QWidget* boton) {
    const QVariant cancel = boton->property("Cancel");
    if (cancel.isValid() && cancel.toBool()) return 2;
    const auto* pb = qobject_cast<const QPushButton*>(boton);
    const QVariant def = boton->property("Default");
    if ((pb && pb->isDefault()) || (def.isValid() && def.toBool())) return 1;
    QString caption;
    if (const auto* ab = qobject_cast<const QAbstractButton*>(boton))
        caption = ab->text();
    else
        caption = boton->property("Caption").toString();
    caption = vb::UCase(caption);
    for (const char* palabra : {"ACEPTAR", "CARGAR", "GUARDAR", "GRABAR", "CONFIRMAR", "CONECTAR"})
        if (caption.contains(QLatin1String(palabra))) return 1;
    for (const char* palabra : {"CANCELAR", "BORRAR", "ELIMINAR", "SALIR", "CERRAR"})
        if (caption.contains(QLatin1String(palabra))) return 2;
    return 0;
}

// Moves each channel from a toward b: t = 0 gives a and t = 1 gives b. Under the default rounding
// mode nearbyint takes exact halves to the even number, as VB does. With t between 0 and 1 the
// channels stay within 0 to 255, which rgb needs because it does not clamp.
qint32 MezclarColor(qint32 a, qint32 b, float t) {
    const double factor = double(t);
    auto mezcla = [&](int d) {
        const double ca = canal(a, d);
        const double cb = canal(b, d);
        return int(std::nearbyint(ca + (cb - ca) * factor));
    };
    return rgb(mezcla(0), mezcla(1), mezcla(2));
}

// True means dark, so callers put white text on it. The weights are the usual ones for perceived
// brightness, with green counting most. A system colour is judged by its number: vbButtonFace
// gives 15, 1 and 1, about 5.2, and so counts as dark.
bool Luminancia(qint32 color) {
    const float l = float(0.299 * canal(color, 0) + 0.587 * canal(color, 1) + 0.114 * canal(color, 2));
    return l < 140.0f;
}

// Climbs from the parent, so a tab control is not inside itself. A control placed directly on a
// QTabWidget page passes the page and the stacked widget and finds the tab on the third step. The
// search ends at the window or after 15 levels.
bool EstaEnSSTab(const QWidget* control) {
    const QWidget* contenedor = control ? control->parentWidget() : nullptr;
    for (int i = 0; i < 15; ++i) {
        if (!contenedor || contenedor->isWindow()) return false;
        if (igual(TipoControl(contenedor), "SSTab")) return true;
        contenedor = contenedor->parentWidget();
    }
    return false;
}

// A negative EstiloForzado uses the stored style code; zero or more replaces it. A null form is
// ignored before any setting is read.
void AplicarEstiloForm(QWidget* form, bool EstiloPlano, int EstiloForzado) {
    if (!form) return;
    Configuracion cfg;
    const QString u = vb::UCase(gSistema->UsuarioWindows());
    const QString d = vb::UCase(DbPrincipal->gDBName);
    // Settings are kept per Windows user and database. Both are upper-cased so that a difference
    // in case does not lead to another entry: user ana on database ventas reads ANA_VENTASFont.
    const QString base = u + QStringLiteral("_") + d;
    // Each setting has its own guard, so a failed font read does not prevent the size and style
    // from being read. The empty font it leaves makes pasoFuente do nothing.
    intentar([&] {
        cfg.fuente = vb::Trim(gIni->LeerIni(kIni, base + QStringLiteral("Font"), QStringLiteral("Font"),
                                            QStringLiteral("Segoe UI")));
    });
    intentar([&] {
        const QString tamano = vb::Trim(gIni->LeerIni(kIni, base + QStringLiteral("FontSize"),
                                                      QStringLiteral("FontSize"), QStringLiteral("9")));
        cfg.tamano = vb::Val(tamano);
    });
    intentar([&] {
        const QString estilo = gIni->LeerIni(kIni, base + QStringLiteral("Styles"), QStringLiteral("Styles"),
                                             QStringLiteral("4"));
        // Out of the Integer range the conversion fails and the previous code stays.
        EstiloVisual = vb::CInt(vb::Variant(vb::Val(estilo)));
    });
    // The forced code is stored in the global, so it also becomes the fallback if the next form's
    // style cannot be read.
    if (EstiloForzado >= 0) EstiloVisual = EstiloForzado;
    int nivel = NivelEstilo(EstiloVisual);
    const bool esMdi = esForm(form, "FRMMDI");
    // A copy, so the MDI background set next does not touch the shared table.
    Paleta p = kPaletas[EstiloVisual >= 0 && EstiloVisual <= 4 ? EstiloVisual : 5];
    if (EstiloVisual == 1 && esMdi) p.fondo = kFondoMdiOscuro;

    // This lets pending events run. It comes before the controls are collected, so the list holds
    // no pointer to a widget those events destroyed.
    intentar([&] { MostrarEstadoInicio(QStringLiteral("Aplicando estilo liviano..."), true); });
    intentar([&] {
        QPalette pal = form->palette();
        pal.setColor(QPalette::Window, vb::ColorFromVb(p.fondo));
        form->setPalette(pal);
        form->setAutoFillBackground(true);
    });

    QList<QWidget*> controles;
    reunirControles(form, controles);
    // On the MDI form the controls keep their fonts and colours; the command bars further down are
    // themed on every form.
    if (!esMdi) {
        // The configuration program keeps its own fonts and takes only the colours.
        const bool sinFuentes = vb::App().EXEName.compare(kProgramaConfiguracion, Qt::CaseInsensitive) == 0;
        for (QWidget* c : controles) {
            const QString tipo = TipoControl(c);
            // Two guards, so a control that refuses the font still gets its colours.
            if (!sinFuentes) intentar([&] { pasoFuente(c, tipo, cfg); });
            intentar([&] { pasoColor(c, tipo, p, EstiloPlano); });
        }
    }
    for (QWidget* c : controles) {
        const QString tipo = TipoControl(c);
        if (!igual(tipo, "UtilTvBar") && !igual(tipo, "UtilTv")) continue;
        // The bar is reached through an interface separate from QWidget, so a control that carries
        // the type name but does not implement it is skipped.
        auto* barra = dynamic_cast<EstiloBarraComandos*>(c);
        if (!barra) continue;
        intentar([&] { barra->Theme(nivel); });
        intentar([&] { barra->ApplyColorStyle(nivel); });
    }
}

// Prefers the icon built into the program and tries the file only if that resource is absent. If
// neither exists the form keeps the icon it had. On the MDI form it also passes the flat-bar
// setting to three named bars.
void AplicarIconoForm(QWidget* form) {
    if (!form) return;
    bool conIcono = false;
    intentar([&] {
        const QString recurso = QStringLiteral(":/ICONTERVANI");
        if (QFile::exists(recurso)) {
            form->setWindowIcon(QIcon(recurso));
            conIcono = true;
        }
    });
    // Named without a folder: looked up in the current folder.
    intentar([&] {
        const QString archivo = vb::ResolvePath(QStringLiteral("tervani.ico"));
        if (!conIcono && vb::FileExists(archivo)) form->setWindowIcon(QIcon(archivo));
    });
    if (!esForm(form, "FRMMDI")) return;
    for (const char* nombre : {"UtilTv1", "TBarRep1", "Util0011"}) {
        intentar([&] {
            QWidget* barra = form->findChild<QWidget*>(QLatin1String(nombre));
            // Tested first because setProperty on an undeclared name would only create a dynamic
            // property. If BarrasPlanas cannot be converted to a number, the guard leaves that bar
            // unchanged.
            if (barra && barra->metaObject()->indexOfProperty("StyleBar") >= 0)
                barra->setProperty("StyleBar",
                                   BarrasPlanas.isEmpty() ? QVariant() : QVariant(vb::CDbl(BarrasPlanas)));
        });
    }
    vb::ForceDoEvents();
}

// Must run before the reconnection form is to be styled. The hook asks for the flat look and, with
// -1, the user's stored style. It captures nothing, so it stays valid after this function returns.
void InstalarEstiloFormularios() {
    SetEstiloFormReconectar([](QWidget* form) { AplicarEstiloForm(form, true, -1); });
}
