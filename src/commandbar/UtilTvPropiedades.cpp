// The command bar's properties: appearance, per-item design-time flags, and the settings the host
// keeps in its property bag.
#include "App.h"
#include "ModUtilTvBar.h"
#include "Strings.h"
#include "UtilTv.h"
#include "UtilTvInterno.h"
#include "VbError.h"

using utiltv::intentar;
using utiltv::rgb;

namespace {

// Property family name -> item key.
struct Familia {
    // The name as hosts spell it. It is matched exactly, so letter case counts.
    const char* nombre;
    // The upper-case key that the item calls take, such as ItemEnabled and SetItemVisible.
    const char* key;
};

// There are 24 rows for 23 keys, because "Consulta" and "consultar" both lead to CONSULTAR.
// "Consultar" with a capital C has no row, so it must not be looked up here.
constexpr Familia kFamilias[] = {
    {"Nuevo", "NUEVO"},
    {"Borrar", "BORRAR"},
    {"Reporte", "REPORTE"},
    {"Consulta", "CONSULTAR"},
    {"consultar", "CONSULTAR"},
    {"Planilla", "PLANILLA"},
    {"Cancelar", "CANCELAR"},
    {"Grabar", "GRABAR"},
    {"Cerrar", "CERRAR"},
    {"Cliente", "CLIENTE"},
    {"Pedido", "PEDIDO"},
    {"Remito", "REMITO"},
    {"Cajero", "CAJERO"},
    {"Caja", "CAJA"},
    {"UnidadNegocio", "UNIDADNEGOCIO"},
    {"Importar", "IMPORTAR"},
    {"ProcesarIA", "PROCESARIA"},
    {"Pantalla", "PANTALLA"},
    {"Impresora", "IMPRESORA"},
    {"Compartir", "COMPARTIR"},
    {"Ajustes", "AJUSTES"},
    {"Cambiar", "CAMBIAR"},
    {"Change", "CHANGE"},
    {"Caus", "CAUS"},
};

// The 23 names read from and written to the property bag, in order ("Consultar" on reading,
// "consultar" on writing: the bag finds either).
constexpr const char* kNombresBolsa[] = {
    "Nuevo",    "Borrar",    "Reporte",   "consultar", "Planilla", "Cancelar",      "Grabar",   "Cerrar",
    "Cliente",  "Pedido",    "Remito",    "Cajero",    "Caja",     "UnidadNegocio", "Importar", "ProcesarIA",
    "Pantalla", "Impresora", "Compartir", "Ajustes",   "Cambiar",  "Change",        "Caus"};

// Scans the table from the top and returns the key of the first exact match. An unknown name
// raises error 438 instead of returning an empty key, so callers stop before they touch an item.
QString claveFamilia(const QString& nombre) {
    for (const Familia& f : kFamilias)
        if (nombre == QLatin1String(f.nombre)) return QLatin1String(f.key);
    vb::Raise(438, QStringLiteral("UtilTv"));
}

// Changes the one name whose reading spelling differs. The result is for building bag entry names
// only: passed to claveFamilia, "Consultar" would raise 438.
QString nombreLectura(const char* nombre) {
    const QString n = QLatin1String(nombre);
    return n == QLatin1String("consultar") ? QStringLiteral("Consultar") : n;
}

}  // namespace

// ---- Per-item design-time properties ----

void UtilTv::EnsureDefaultItems() {
    // The count test leaves a bar that already has items as it is, so each accessor below can call
    // this first without losing flags set earlier.
    if (itemCount_ < 1) LoadDefaultItems();
}

// The name is resolved before the default items are loaded, so an unknown name raises 438 without
// filling the bar as a side effect.
vb::Variant UtilTv::ItemPropertyEnabled(const QString& name) {
    const QString key = claveFamilia(name);
    EnsureDefaultItems();
    return vb::Variant(ItemEnabled(key));
}

// The signal carries the caller's family name, not the item key: "Consulta" changes item CONSULTAR
// but announces "ConsultaEnabled". It is sent even when the flag already had that value.
void UtilTv::SetItemPropertyEnabled(const QString& name, const vb::Variant& value) {
    const QString key = claveFamilia(name);
    EnsureDefaultItems();
    SetItemEnabled(key, value.toBool());
    emit PropertyChanged(name + QStringLiteral("Enabled"));
}

// Works like ItemPropertyEnabled, on the visible flag.
vb::Variant UtilTv::ItemPropertyVisible(const QString& name) {
    const QString key = claveFamilia(name);
    EnsureDefaultItems();
    return vb::Variant(ItemVisible(key));
}

// Follows the same order as SetItemPropertyEnabled: key, default items, flag, then the signal with
// "Visible" added to the family name.
void UtilTv::SetItemPropertyVisible(const QString& name, const vb::Variant& value) {
    const QString key = claveFamilia(name);
    EnsureDefaultItems();
    SetItemVisible(key, value.toBool());
    emit PropertyChanged(name + QStringLiteral("Visible"));
}

// Each step has its own intentar call instead of one around all three. Layout comes last, so that
// it works with the font and icons already applied.
void UtilTv::ActualizarBotones() {
    intentar([&] { ApplyCaptionFont(); });
    intentar([&] { RefreshIcons(); });
    intentar([&] { LayoutItems(); });
}

// ---- Property bag ----

void UtilTv::ReadProperties(const vb::PropertyBag& bag) {
    // Opens the update that both exits below must close with exactly one EndUpdate.
    BeginUpdate();
    try {
        ReadPropertyEntries(bag);
    } catch (...) {
        // The error goes back to the host, but the bar must not stay locked against layouts.
        EndUpdate();
        // Rethrows the same exception, so the host receives the original error number and text.
        throw;
    }
    // Reached only after a complete read, so the layout works with final sizes, gaps and item
    // flags.
    LayoutItems();
    EndUpdate();
    // Icons wait until here because the image folder and the pixel size are both settled while the
    // entries are read.
    RefreshIcons();
}

// The order of the reads matters. An alias takes the value read before it as its default, colours
// are derived after the style is applied, and the item flags come last because they need the items
// to exist.
void UtilTv::ReadPropertyEntries(const vb::PropertyBag& bag) {
    // Looks up one entry, with the fallback to use when the bag does not hold it.
    auto leer = [&bag](const char* nombre, const vb::Variant& defecto) {
        return bag.ReadProperty(QLatin1String(nombre), defecto);
    };
    enabled_ = leer("Enabled", true).toBool();
    showCaptions_ = leer("ShowCaptions", true).toBool();
    soloTitulo_ = leer("SoloTitulo", false).toBool();
    // Three names feed one field, and the last one present wins. With ShowCaptions false and no
    // other entry the result is false; if ConTitulo is also stored as true, the result is true.
    showCaptions_ = leer("MostrarTitulo", showCaptions_).toBool();
    showCaptions_ = leer("ConTitulo", showCaptions_).toBool();
    horizontal_ = leer("Horizontal", false).toBool();
    // ModoHorizontal overrides Horizontal in the same way, and keeps its value when absent.
    horizontal_ = leer("ModoHorizontal", horizontal_).toBool();
    autoOrientacion_ = leer("AutoOrientacion", true).toBool();
    // Read with the default it is written with, so a bar saved at 520 reloads at 520.
    itemHeight_ = leer("ItemHeight", vb::Variant::Single(520)).toSingle();
    const float gapItem = leer("ItemGap", vb::Variant::Single(30)).toSingle();
    // 32767 marks an absent entry here, which lets a stored gap of 0 be told apart from no gap at
    // all.
    const float gapButton = leer("ButtonGap", vb::Variant::Single(32767)).toSingle();
    float gap = 0;
    // ButtonGap wins, then SeparacionBotones, then ItemGap. An ItemGap of 30 counts as not set and
    // gives 0, while 45 is used as it is. A ButtonGap of 30 stays 30, because the special case
    // applies to ItemGap alone.
    if (gapButton != 32767) {
        gap = gapButton;
    } else {
        const float gapSep = leer("SeparacionBotones", vb::Variant::Single(32767)).toSingle();
        gap = gapSep != 32767 ? gapSep : (gapItem == 30 ? 0 : gapItem);
    }
    // Same floor as in the gap setters: a stored -400 becomes -300.
    if (gap < -300) gap = -300;
    itemGap_ = gap;
    // The working gap starts out equal to the configured one, as it does in SetItemGap.
    itemGapWork_ = gap;
    const float topBotones = leer("TopBotones", vb::Variant::Single(10)).toSingle();
    // TopOffset takes precedence and TopBotones is its fallback. With only TopBotones stored as 25
    // the offset is 25; with neither it is 10.
    topOffset_ = leer("TopOffset", vb::Variant::Single(topBotones)).toSingle();
    groupGap_ = leer("GroupGap", vb::Variant::Single(0)).toSingle();
    const QString breakTag = leer("GroupBreakTag", QString()).toString();
    // GroupBreakAfterTag overrides GroupBreakTag. Trimming and upper-casing match the setters, so
    // " caja " is kept as "CAJA".
    groupBreakTag_ = vb::UCase(vb::Trim(leer("GroupBreakAfterTag", breakTag).toString()));
    iconSize_ = leer("IconSize", vb::Variant::Single(480)).toSingle();
    // Pixels default to the converted twips, so a bag holding only IconSize still gives a matching
    // pixel size. TamanoIcono, read next, overrides both.
    iconPx_ = leer("IconPx", vb::Variant::Integer(TwipsToPixels(iconSize_))).toInteger();
    iconPx_ = leer("TamanoIcono", vb::Variant::Integer(iconPx_)).toInteger();
    if (iconPx_ < 1) iconPx_ = 42;
    // Twips are recalculated from the final pixel count, so the two fields agree even if the bag
    // held conflicting sizes.
    iconSize_ = PixelsToTwips(iconPx_);

    estilo_ = ClampStyle(StyleNumber());
    // ApplyColorStyle gets a local copy, so a change it makes to its argument cannot reach
    // estilo_.
    int estilo = estilo_;
    ApplyColorStyle(estilo);
    // Derived from normalBackColor_, so it has to follow ApplyColorStyle and be computed again
    // whenever the style is applied again, as happens below.
    hoverShade_ = ShadeColor(normalBackColor_, -16);
    hoverShadeAlt_ = hoverShade_;
    SetSurfaceBackColor(EffectiveBackColor());

    QString base;
    // Only base is assigned inside the call, so it stays empty if the lookup yields nothing, and
    // the next statement then falls back to the application path.
    intentar([&] {
        base = vb::Trim(LeerIniBar(QStringLiteral("vq451mk.ini"), QStringLiteral("VexaGestion"),
                                   QStringLiteral("PathSistema"), vb::App().Path));
    });
    // Both choices pass through AgregarBarraFinal before the subfolder is added. The result ends
    // in a backslash, the same form SetImageFolder keeps.
    imageFolder_ = (base.isEmpty() ? AgregarBarraFinal(vb::App().Path) : AgregarBarraFinal(base)) +
                   QStringLiteral("img_menu\\");

    contextUserName_ = leer("ContextUserName", QString()).toString();
    contextDbName_ = leer("ContextDbName", QString()).toString();
    debugMode_ = leer("DebugMode", false).toBool();
    estiloDuskel_ = leer("EstiloDuskel", false).toBool();
    impresoraCheckable_ = leer("ImpresoraCheckable", true).toBool();
    impresoraChecked_ = leer("ImpresoraChecked", false).toBool();
    compartirCheckable_ = leer("CompartirCheckable", false).toBool();
    compartirChecked_ = leer("CompartirChecked", false).toBool();
    // Saved context names choose the style as they do when the host sets them.
    if (!vb::Trim(contextUserName_).isEmpty() || !vb::Trim(contextDbName_).isEmpty()) {
        // The style number is asked for again because the context names were still unread at the
        // first call. Colours and hover shades are then redone from the new style.
        estilo_ = ClampStyle(StyleNumber());
        int porContexto = estilo_;
        ApplyColorStyle(porContexto);
        hoverShade_ = ShadeColor(normalBackColor_, -16);
        hoverShadeAlt_ = hoverShade_;
    }
    // Runs after both colour passes, so they cannot overwrite it, and after the caption and icon
    // entries, whose final values it takes as arguments.
    if (estiloDuskel_) AplicarEstiloDuskel(showCaptions_, iconPx_);

    // The loop uses each item's current flags as defaults, so the items must exist first.
    EnsureDefaultItems();
    for (const char* nombre : kNombresBolsa) {
        const QString n = nombreLectura(nombre);
        // The key comes from the table's own spelling and not from n, since "Consultar" is not in
        // kFamilias.
        const QString key = claveFamilia(QLatin1String(nombre));
        // An absent entry returns the item's current state, so it leaves the flag unchanged.
        SetItemEnabled(key, bag.ReadProperty(n + QStringLiteral("Enabled"), ItemEnabled(key)).toBool());
        SetItemVisible(key, bag.ReadProperty(n + QStringLiteral("Visible"), ItemVisible(key)).toBool());
    }
}

// Fields with several names are written under each of them with the same value, so the loader gets
// the same result whichever name it prefers. A default given here must agree with what
// ReadPropertyEntries produces when the entry is absent.
void UtilTv::WriteProperties(vb::PropertyBag& bag) const {
    auto escribir = [&bag](const char* nombre, const vb::Variant& valor, const vb::Variant& defecto) {
        bag.WriteProperty(QLatin1String(nombre), valor, defecto);
    };
    escribir("Enabled", enabled_, true);
    escribir("ShowCaptions", showCaptions_, true);
    escribir("MostrarTitulo", showCaptions_, true);
    escribir("ConTitulo", showCaptions_, true);
    escribir("SoloTitulo", soloTitulo_, false);
    escribir("Horizontal", horizontal_, false);
    escribir("ModoHorizontal", horizontal_, false);
    escribir("AutoOrientacion", autoOrientacion_, true);
    escribir("ItemHeight", vb::Variant::Single(itemHeight_), vb::Variant::Single(520));
    escribir("ItemGap", vb::Variant::Single(itemGap_), vb::Variant::Single(0));
    // A gap of 45 goes out under all three names and ButtonGap supplies it on loading. The default
    // is 0 because the loader turns the absence of all three into 0.
    escribir("ButtonGap", vb::Variant::Single(itemGap_), vb::Variant::Single(0));
    escribir("SeparacionBotones", vb::Variant::Single(itemGap_), vb::Variant::Single(0));
    escribir("TopOffset", vb::Variant::Single(topOffset_), vb::Variant::Single(10));
    escribir("TopBotones", vb::Variant::Single(topOffset_), vb::Variant::Single(10));
    escribir("GroupGap", vb::Variant::Single(groupGap_), vb::Variant::Single(0));
    escribir("GroupBreakAfterTag", groupBreakTag_, QString());
    escribir("GroupBreakTag", groupBreakTag_, QString());
    escribir("IconSize", vb::Variant::Single(iconSize_), vb::Variant::Single(480));
    // 32 pixels match the IconSize default of 480 twips at 15 twips per pixel.
    escribir("IconPx", vb::Variant::Integer(iconPx_), vb::Variant::Integer(32));
    escribir("TamanoIcono", vb::Variant::Integer(iconPx_), vb::Variant::Integer(32));
    escribir("Estilo", vb::Variant::Integer(estilo_), vb::Variant::Integer(2));
    escribir("Theme", vb::Variant::Integer(estilo_), vb::Variant::Integer(2));
    escribir("NormalBackColor", vb::Variant(normalBackColor_), vb::Variant(rgb(52, 52, 52)));
    escribir("ActiveBackColor", vb::Variant(activeBackColor_), vb::Variant(rgb(64, 64, 64)));
    escribir("ActiveBarColor", vb::Variant(activeBarColor_), vb::Variant(rgb(255, 255, 255)));
    escribir("ImageFolder", imageFolder_, QString());
    escribir("ContextUserName", contextUserName_, QString());
    escribir("ContextDbName", contextDbName_, QString());
    escribir("DebugMode", debugMode_, false);
    escribir("EstiloDuskel", estiloDuskel_, false);
    escribir("ImpresoraCheckable", impresoraCheckable_, true);
    escribir("ImpresoraChecked", impresoraChecked_, false);
    escribir("CompartirCheckable", compartirCheckable_, false);
    escribir("CompartirChecked", compartirChecked_, false);
    for (const char* nombre : kNombresBolsa) {
        const QString key = claveFamilia(QLatin1String(nombre));
        // No default is passed for the item flags, because on loading the fallback is the item's
        // own state rather than a fixed value.
        bag.WriteProperty(QLatin1String(nombre) + QStringLiteral("Enabled"), ItemEnabled(key));
        bag.WriteProperty(QLatin1String(nombre) + QStringLiteral("Visible"), ItemVisible(key));
    }
}

// ---- Appearance ----

void UtilTv::SetGroupGap(float value) {
    // A negative gap becomes 0, unlike the item gap, which may go down to -300.
    groupGap_ = value < 0 ? 0 : value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("GroupGap"));
}

void UtilTv::SetGroupBreakAfterTag(const QString& value) {
    // Stored trimmed and in upper case, the same form the loader produces.
    groupBreakTag_ = vb::UCase(vb::Trim(value));
    LayoutItems();
    emit PropertyChanged(QStringLiteral("GroupBreakAfterTag"));
}

void UtilTv::SetGroupBreakTag(const QString& value) {
    // Sets the same field as SetGroupBreakAfterTag; only the announced property name differs.
    groupBreakTag_ = vb::UCase(vb::Trim(value));
    LayoutItems();
    emit PropertyChanged(QStringLiteral("GroupBreakTag"));
}

void UtilTv::SetSoloTitulo(bool value) {
    soloTitulo_ = value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("SoloTitulo"));
}

void UtilTv::SetShowCaptions(bool value) {
    // ShowCaptions, MostrarTitulo and ConTitulo share this field. Each setter announces only its
    // own name, so a listener has to watch all three to follow the captions.
    showCaptions_ = value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ShowCaptions"));
}

void UtilTv::SetMostrarTitulo(bool value) {
    showCaptions_ = value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("MostrarTitulo"));
}

void UtilTv::SetConTitulo(const vb::Variant& value) {
    // The conversion comes first: if the value cannot be read as a boolean, the field keeps its
    // value and no signal is sent.
    showCaptions_ = value.toBool();
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ConTitulo"));
}

void UtilTv::SetHorizontal(bool value) {
    horizontal_ = value;
    // An explicit orientation switches automatic orientation off before the layout runs.
    // SetModoHorizontal does the same.
    autoOrientacion_ = false;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("Horizontal"));
}

void UtilTv::SetModoHorizontal(bool value) {
    horizontal_ = value;
    autoOrientacion_ = false;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ModoHorizontal"));
}

void UtilTv::SetAutoOrientacion(bool value) {
    // Leaves horizontal_ untouched, so the last explicit orientation remains stored.
    autoOrientacion_ = value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("AutoOrientacion"));
}

void UtilTv::SetEnabled(const vb::Variant& value) {
    enabled_ = value.toBool();
    // A disabled bar must not keep a hovered item, so the index goes back to -1, meaning none,
    // before the layout.
    if (!enabled_) hoverIndex_ = -1;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void UtilTv::SetItemHeight(float value) {
    // The lowest height is 480: a request for 300 gives 480, and 520 is kept.
    itemHeight_ = value < 480 ? 480 : value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ItemHeight"));
}

void UtilTv::SetItemGap(float value) {
    // Negative gaps are allowed down to -300, so -400 is stored as -300.
    itemGap_ = value < -300 ? -300 : value;
    itemGapWork_ = itemGap_;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ItemGap"));
}

void UtilTv::SetButtonGap(float value) {
    // Shares both gap fields with SetItemGap, so the two properties always read the same.
    itemGap_ = value < -300 ? -300 : value;
    itemGapWork_ = itemGap_;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ButtonGap"));
}

void UtilTv::SetSeparacionBotones(float value) {
    // SetButtonGap limits the value, lays out and announces ButtonGap, so one call here sends two
    // signals.
    SetButtonGap(value);
    emit PropertyChanged(QStringLiteral("SeparacionBotones"));
}

void UtilTv::SetTopOffset(float value) {
    topOffset_ = value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("TopOffset"));
}

void UtilTv::SetTopBotones(float value) {
    // TopBotones is another name for TopOffset, and a change through it announces both.
    SetTopOffset(value);
    emit PropertyChanged(QStringLiteral("TopBotones"));
}

void UtilTv::SetIconSize(float value) {
    // Written as a negated test so that NaN is refused along with zero and negative sizes. A
    // refused value changes nothing and sends no signal.
    if (!(value > 0)) return;
    iconSize_ = value;
    iconPx_ = TwipsToPixels(value);
    if (iconPx_ < 1) iconPx_ = 42;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("IconSize"));
}

void UtilTv::SetIconPx(int value) {
    // Zero or a negative count selects 42 pixels instead of being refused, as SetIconSize would
    // do.
    iconPx_ = value <= 0 ? 42 : value;
    // Keeps the twips size in step with the pixels just chosen.
    iconSize_ = PixelsToTwips(iconPx_);
    LayoutItems();
    emit PropertyChanged(QStringLiteral("IconPx"));
}

void UtilTv::SetTamanoIcono(int value) {
    // The correction, the layout and the IconPx signal all happen in SetIconPx.
    SetIconPx(value);
    emit PropertyChanged(QStringLiteral("TamanoIcono"));
}

void UtilTv::SetImageFolder(const QString& value) {
    imageFolder_ = vb::Trim(value);
    // A non-empty folder always ends in a backslash, so "C:\img" becomes "C:\img\". An empty one
    // stays empty, because a lone backslash would mean the root of the drive.
    if (!imageFolder_.isEmpty() && !imageFolder_.endsWith(QLatin1Char('\\')))
        imageFolder_ += QLatin1Char('\\');
    RefreshIcons();
    emit PropertyChanged(QStringLiteral("ImageFolder"));
}

void UtilTv::SetDebugMode(bool value) {
    debugMode_ = value;
    emit PropertyChanged(QStringLiteral("DebugMode"));
}

void UtilTv::SetContextUserName(const QString& value) {
    // The name has to be stored before StyleNumber is called, since the context takes part in
    // choosing the style.
    contextUserName_ = vb::Trim(value);
    estilo_ = ClampStyle(StyleNumber());
    int estilo = estilo_;
    ApplyColorStyle(estilo);
    emit PropertyChanged(QStringLiteral("ContextUserName"));
}

void UtilTv::SetContextDbName(const QString& value) {
    // Same sequence as for the user name; either one can change the style.
    contextDbName_ = vb::Trim(value);
    estilo_ = ClampStyle(StyleNumber());
    int estilo = estilo_;
    ApplyColorStyle(estilo);
    emit PropertyChanged(QStringLiteral("ContextDbName"));
}

void UtilTv::SetEstiloDuskel(bool value) {
    estiloDuskel_ = value;
    // Only switching on applies the style, with the captions and icon size in force at that
    // moment. Switching off clears the flag and lays out again.
    if (value) AplicarEstiloDuskel(showCaptions_, iconPx_);
    LayoutItems();
    emit PropertyChanged(QStringLiteral("EstiloDuskel"));
}

void UtilTv::SetEstilo(int value) {
    // Limits the number before use, so ApplyColorStyle never receives the caller's raw value.
    int estilo = ClampStyle(value);
    ApplyColorStyle(estilo);
    emit PropertyChanged(QStringLiteral("Estilo"));
}

void UtilTv::Theme(int) {
    int estilo = ClampStyle(StyleNumber());
    ApplyColorStyle(estilo);
    emit PropertyChanged(QStringLiteral("Theme"));
}

void UtilTv::SetNormalBackColor(qint32 value) {
    normalBackColor_ = value;
    // The surface takes EffectiveBackColor and not the raw value, and the field must be set before
    // that call.
    SetSurfaceBackColor(EffectiveBackColor());
    LayoutItems();
    emit PropertyChanged(QStringLiteral("NormalBackColor"));
}

void UtilTv::SetActiveBackColor(qint32 value) {
    activeBackColor_ = value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ActiveBackColor"));
}

void UtilTv::SetActiveBarColor(qint32 value) {
    activeBarColor_ = value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ActiveBarColor"));
}
