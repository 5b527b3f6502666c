// The item store of the command bar: slots, default sets, item operations and the update lock.
#include "ModUtilTvBar.h"
#include "Strings.h"
#include "UtilTv.h"
#include "UtilTvInterno.h"
#include "VbError.h"

using utiltv::intentar;

namespace {

struct FilaDefecto {
    const char* key;
    const char* caption;
    const char* tooltip;
};

constexpr FilaDefecto kDefecto[] = {
    {"NUEVO", "Nuevo", "Crear nuevo"},
    {"BORRAR", "Borrar", "Borrar actual"},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"PLANILLA", "Planilla", "Abrir planilla"},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso"},
    {"GRABAR", "Grabar", "Grabar cambios"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
    {"CLIENTE", "Cliente", "Seleccionar cliente"},
    {"PEDIDO", "Pedido", "Facturar desde pedido"},
    {"REMITO", "Remito", "Facturar desde remito"},
    {"CAJERO", "Caja", "Opciones de caja"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio"},
    {"IMPORTAR", "Importar", "Importar datos"},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial"},
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"AJUSTES", "Ajustes", "Ajustes"},
};

struct FilaReporte {
    const char* key;
    const char* caption;
    const char* tooltip;
    int iconSlot;
};

constexpr FilaReporte kReportes[] = {
    {"PANTALLA", "Pantalla", "Enviar a pantalla", 15}, {"IMPRESORA", "Impresora", "Imprimir", 16},
    {"CONSULTAR", "Consultar", "Consultar", 3},        {"COMPARTIR", "Compartir", "Compartir", 17},
    {"CERRAR", "Cerrar", "Cerrar formulario", 7},
};

QString U(const char* s) {
    return QString::fromLatin1(s);
}

}  // namespace

int UtilTv::KeySlot(const QString& key) {
    static const std::pair<const char*, int> kSlots[] = {
        {"NUEVO", 0},
        {"BORRAR", 1},
        {"REPORTE", 2},
        {"CONSULTAR", 3},
        {"PLANILLA", 4},
        {"CANCELAR", 5},
        {"GRABAR", 6},
        {"CERRAR", 7},
        {"CLIENTE", 8},
        {"PEDIDO", 9},
        {"REMITO", 10},
        {"CAJERO", 11},
        {"CAJA", 11},
        {"UNIDADNEGOCIO", 12},
        {"UNIDAD DE NEGOCIO", 12},
        {"CAMBIAR", 12},
        {"CHANGE", 12},
        {"IMPORTAR", 13},
        {"PROCESARIA", 14},
        {"PROCESAR IA", 14},
        {"PROCESAR CON IA", 14},
        {"PROCESAR CON I.A.", 14},
        {"PANTALLA", 15},
        {"IMPRESORA", 16},
        {"COMPARTIR", 17},
        {"AJUSTES", 18},
    };
    const QString k = vb::UCase(vb::Trim(key));
    for (const auto& [nombre, slot] : kSlots)
        if (k == QLatin1String(nombre)) return slot;
    return -1;
}

bool UtilTv::IsBaseItem(const QString& key) {
    const QString k = vb::UCase(vb::Trim(key));
    for (const char* base : {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"})
        if (k == QLatin1String(base)) return true;
    return false;
}

int UtilTv::ClampStyle(int n) {
    return n >= 1 && n <= 5 ? n : 2;
}

int UtilTv::FindItem(const QString& key) const {
    const QString k = vb::UCase(vb::Trim(key));
    if (k.isEmpty()) return -1;
    for (int i = 0; i < itemCount_; ++i)
        if (vb::UCase(items_[size_t(i)].Key) == k) return i;
    return -1;
}

bool UtilTv::IsItemAvailable(const QString& key) const {
    const int i = FindItem(key);
    return i >= 0 && items_[size_t(i)].Visible && items_[size_t(i)].Enabled;
}

void UtilTv::EnsureCapacity(int n) {
    if (n < 0) return;
    if (capacity_ <= 0) {
        const int bound = n > 18 ? n : 18;
        items_.assign(size_t(bound) + 1, BarItem{});
        capacity_ = bound;
        LoadItemControls(bound);
        for (int s = 0; s <= bound; ++s) ResetItemSlot(s);
        return;
    }
    if (capacity_ >= n) return;
    long bound = capacity_;
    while (bound < n) {
        bound = bound * 2 + 1;
        if (bound > 32767) vb::Raise(vb::err::Overflow, QStringLiteral("UtilTv"));
    }
    const int old = capacity_;
    items_.resize(size_t(bound) + 1);
    capacity_ = int(bound);
    LoadItemControls(capacity_);
    for (int s = old + 1; s <= capacity_; ++s) ResetItemSlot(s);
}

void UtilTv::ResetItemSlot(int slot) {
    if (slot < 0 || size_t(slot) >= items_.size()) return;
    items_[size_t(slot)] = BarItem{};
}

void UtilTv::BeginUpdate() {
    ++updateLock_;
}

void UtilTv::EndUpdate() {
    if (updateLock_ > 0) --updateLock_;
    if (updateLock_ == 0 && layoutPending_) {
        layoutPending_ = false;
        LayoutItems();
    }
}

void UtilTv::CaptureBaseIcons() {
    if (baseIconsCaptured_) return;
    baseIcons_.assign(19, QImage());
    for (int s = 0; s <= 18; ++s) {
        intentar([&] {
            if (PicItem(s)) baseIcons_[size_t(s)] = PicItem(s)->Picture();
        });
    }
    baseIconsCaptured_ = true;
}

void UtilTv::ApplyBaseIcon(int slot, const QString& key) {
    if (slot < 0 || slot > capacity_) return;
    CaptureBaseIcons();
    const int s = KeySlot(key);
    if (s >= 0)
        intentar([&] {
            if (PicItem(slot)) PicItem(slot)->SetPicture(baseIcons_[size_t(s)]);
        });
}

void UtilTv::RepaintItem(int slot) {
    if (slot < 0 || slot >= itemCount_ || !items_[size_t(slot)].Visible) return;
    PaintItem(slot);
    ArrangeItem(slot);
}

bool UtilTv::IsItemCheckable(int slot) const {
    if (slot < 0 || slot >= itemCount_) return false;
    const QString k = vb::UCase(items_[size_t(slot)].Key);
    if (k == QLatin1String("IMPRESORA")) return impresoraCheckable_;
    if (k == QLatin1String("COMPARTIR")) return compartirCheckable_;
    return items_[size_t(slot)].Checkable;
}

bool UtilTv::GetItemCheckedBySlot(int slot) const {
    if (slot < 0 || slot >= itemCount_) return false;
    const QString k = vb::UCase(items_[size_t(slot)].Key);
    if (k == QLatin1String("IMPRESORA")) return impresoraChecked_;
    if (k == QLatin1String("COMPARTIR")) return compartirChecked_;
    return items_[size_t(slot)].Checked;
}

void UtilTv::SetItemCheckedBySlot(int slot, bool value) {
    if (slot < 0 || slot >= itemCount_) return;
    const QString k = vb::UCase(items_[size_t(slot)].Key);
    if (k == QLatin1String("IMPRESORA"))
        impresoraChecked_ = value;
    else if (k == QLatin1String("COMPARTIR"))
        compartirChecked_ = value;
    else
        items_[size_t(slot)].Checked = value;
}

void UtilTv::ClearItems() {
    for (int s = 0; s <= capacity_; ++s) ResetItemSlot(s);
    itemCount_ = 0;
    activeIndex_ = -1;
    hoverIndex_ = -1;
    LayoutItems();
}

void UtilTv::AddDefaultItem(const QString& key, const QString& caption, const QString& tooltip) {
    EnsureCapacity(itemCount_);
    const int i = itemCount_;
    ++itemCount_;
    // The tile may have served another set (the report set puts PANTALLA in slot 0): the item
    // takes its own caption and icon, so a tile never shows one command and runs another.
    BarItem& it = items_[size_t(i)];
    it.Key = key;
    it.Caption = caption;
    it.ToolTip = tooltip;
    it.Visible = IsBaseItem(key);
    it.Enabled = true;
    it.Badge = 0;
    intentar([&] { PicItem(i)->setProperty("Tag", caption); });
    ApplyBaseIcon(i, key);
}

void UtilTv::LoadDefaultItems() {
    ClearItems();
    for (const FilaDefecto& f : kDefecto) AddDefaultItem(U(f.key), U(f.caption), U(f.tooltip));
    activeIndex_ = -1;
    LayoutItems();
}

void UtilTv::LoadDefaultItemsReportes() {
    CaptureBaseIcons();
    QImage imagenes[5];
    for (int r = 0; r < 5; ++r) intentar([&] { imagenes[r] = baseIcons_.at(size_t(kReportes[r].iconSlot)); });
    for (int s = 0; s <= capacity_; ++s) {
        ResetItemSlot(s);
        if (s > 4) continue;
        BarItem& it = items_[size_t(s)];
        it.Key = U(kReportes[s].key);
        it.Caption = U(kReportes[s].caption);
        it.ToolTip = U(kReportes[s].tooltip);
        it.Visible = true;
        it.Enabled = true;
        it.Badge = 0;
        intentar([&] {
            PicItem(s)->SetPicture(imagenes[s]);
            PicItem(s)->setProperty("Tag", it.Caption);
        });
    }
    itemCount_ = 5;
    activeIndex_ = -1;
    hoverIndex_ = -1;
    LayoutItems();
}

bool UtilTv::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable) {
    if (vb::Trim(BTag).isEmpty()) return false;
    int i = FindItem(BTag);
    const bool nuevo = i < 0;
    if (nuevo) {
        EnsureCapacity(itemCount_);
        i = itemCount_;
        ++itemCount_;
    }
    BarItem& it = items_[size_t(i)];
    it.Key = vb::Trim(BTag);
    ApplyBaseIcon(i, it.Key);
    it.Caption = BCaption;
    it.ToolTip = vb::Trim(BToolTip).isEmpty() ? BCaption : BToolTip;
    it.Visible = true;
    if (nuevo) it.Enabled = true;
    const QString carpeta = ResolveImageFolder();
    if (!carpeta.isEmpty()) {
        FillItemPaths(i, carpeta);
        LoadItemIcon(i);
    } else {
        it.PngPath.clear();
        it.PngOverPath.clear();
        it.PngDisPath.clear();
        it.HasPng = false;
        UseBaseIcon(i);
    }
    LayoutItems();
    SetItemCheckable(it.Key, bCheckable);
    return true;
}

bool UtilTv::SetItemIcon(const QString&, const QString&) {
    return false;
}

void UtilTv::SetItemBadge(const QString& BTag, qint32 nCount) {
    const int i = FindItem(BTag);
    if (i < 0) return;
    items_[size_t(i)].Badge = nCount < 0 ? 0 : nCount;
    // Painted too, so the badge shows its count at once; a hidden item shows nothing at all.
    RepaintItem(i);
}

void UtilTv::SetItemAttention(const QString& BTag, bool bAttention, qint32 nColor) {
    const int i = FindItem(BTag);
    if (i < 0) return;
    items_[size_t(i)].Attention = bAttention;
    if (nColor != -1) items_[size_t(i)].AttentionColor = nColor;
    RepaintItem(i);
}

bool UtilTv::ItemAttention(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Attention;
}

void UtilTv::SetItemAviso(const QString& BTag, bool bAttention, qint32 nColor) {
    SetItemAttention(BTag, bAttention, nColor);
}

bool UtilTv::ItemAviso(const QString& BTag) const {
    return ItemAttention(BTag);
}

void UtilTv::SetItemVisible(const QString& BTag, bool bVisible) {
    const int i = FindItem(BTag);
    if (i < 0 || items_[size_t(i)].Visible == bVisible) return;
    items_[size_t(i)].Visible = bVisible;
    if (!bVisible && activeIndex_ == i) activeIndex_ = -1;
    LayoutItems();
}

bool UtilTv::ItemVisible(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Visible;
}

void UtilTv::SetItemEnabled(const QString& BTag, bool bEnabled) {
    const int i = FindItem(BTag);
    if (i < 0 || items_[size_t(i)].Enabled == bEnabled) return;
    items_[size_t(i)].Enabled = bEnabled;
    if (!bEnabled) {
        if (activeIndex_ == i) activeIndex_ = -1;
        if (hoverIndex_ == i) hoverIndex_ = -1;
    }
    RepaintItem(i);
}

bool UtilTv::ItemEnabled(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Enabled;
}

void UtilTv::SetActive(const QString& BTag) {
    const int i = FindItem(BTag);
    if (i < 0 || !items_[size_t(i)].Visible || !items_[size_t(i)].Enabled) return;
    activeIndex_ = i;
    LayoutItems();
}

void UtilTv::SetItemCheckable(const QString& BTag, bool bCheckable) {
    const int i = FindItem(BTag);
    if (i < 0) return;
    const QString k = vb::UCase(vb::Trim(BTag));
    if (k == QLatin1String("IMPRESORA")) {
        impresoraCheckable_ = bCheckable;
        if (!bCheckable) impresoraChecked_ = false;
    } else if (k == QLatin1String("COMPARTIR")) {
        compartirCheckable_ = bCheckable;
        if (!bCheckable) compartirChecked_ = false;
    } else {
        items_[size_t(i)].Checkable = bCheckable;
        if (!bCheckable) items_[size_t(i)].Checked = false;
    }
    RepaintItem(i);
}

bool UtilTv::ItemCheckable(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && IsItemCheckable(i);
}

void UtilTv::SetItemChecked(const QString& BTag, bool bChecked) {
    const int i = FindItem(BTag);
    if (i < 0 || !IsItemCheckable(i)) return;
    SetItemCheckedBySlot(i, bChecked);
    RepaintItem(i);
}

bool UtilTv::ItemChecked(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && GetItemCheckedBySlot(i);
}

void UtilTv::SetImpresoraCheckable(bool value) {
    impresoraCheckable_ = value;
    if (!value) impresoraChecked_ = false;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ImpresoraCheckable"));
}

void UtilTv::SetImpresoraChecked(bool value) {
    if (!impresoraCheckable_) return;
    impresoraChecked_ = value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("ImpresoraChecked"));
}

void UtilTv::SetCompartirCheckable(bool value) {
    compartirCheckable_ = value;
    if (!value) compartirChecked_ = false;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("CompartirCheckable"));
}

void UtilTv::SetCompartirChecked(bool value) {
    if (!compartirCheckable_) return;
    compartirChecked_ = value;
    LayoutItems();
    emit PropertyChanged(QStringLiteral("CompartirChecked"));
}

void UtilTv::ApplyCaptionFont() {
    QString fuente;
    intentar([&] {
        const QString seccion = vb::UCase(NombreUsuarioBar()) + QLatin1Char('_') +
                                vb::UCase(NombreBaseBar()) + QStringLiteral("Font");
        fuente = vb::Trim(LeerIniBar(QStringLiteral("vq451mk.ini"), seccion, QStringLiteral("Font"),
                                     QStringLiteral("Segoe UI")));
    });
    if (fuente.isEmpty()) fuente = QStringLiteral("Segoe UI");
    for (int i = 0; i <= loadedUpper_; ++i)
        intentar([&] {
            if (LblText(i)) LblText(i)->SetFontName(fuente);
        });
}

void UtilTv::InitProperties() {
    EnsureCapacity(18);
    itemHeight_ = 520;
    itemGap_ = 0;
    itemGapWork_ = 0;
    topOffset_ = 10;
    groupGap_ = 0;
    groupBreakTag_.clear();
    iconPx_ = 42;
    iconSize_ = PixelsToTwips(42);
    showCaptions_ = true;
    soloTitulo_ = false;
    horizontal_ = false;
    autoOrientacion_ = true;
    activeIndex_ = -1;
    hoverIndex_ = -1;
    estilo_ = ClampStyle(StyleNumber());
    int estilo = estilo_;
    ApplyColorStyle(estilo);
    imageFolder_.clear();
    debugMode_ = false;
    estiloDuskel_ = false;
    enabled_ = true;
    impresoraCheckable_ = true;
    impresoraChecked_ = false;
    compartirCheckable_ = false;
    compartirChecked_ = false;
    LoadDefaultItems();
}
