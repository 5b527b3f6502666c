#pragma once

#include "EstiloFormularios.h"
#include "Evento.h"
#include "Label.h"
#include "PictureBox.h"
#include "PropertyBag.h"
#include "Variant.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

// One command of the bar, kept in a slot.
struct BarItem {
    QString Key;
    QString Caption;
    QString ToolTip;
    QString PngPath;
    QString PngOverPath;
    QString PngDisPath;
    QString DrawnIconPath;
    qint32 DrawnShade = -1;
    bool Visible = false;
    bool Enabled = true;
    qint32 Badge = 0;
    bool Attention = false;
    qint32 AttentionColor = 220 + 256 * 64 + 65536 * 64;
    bool Checkable = false;
    bool Checked = false;
    QImage Picture;  // an icon file that is not a PNG
    bool HasPng = false;
};

// The suite's command bar: a vertical side bar or a horizontal strip of command items keyed by
// upper-case words (NUEVO, GRABAR, CERRAR...), with icons from image files, badges, attention
// marks, checkable items, five colour styles and a dark look. The host learns the chosen command
// from `click` and the toggles of checkable items from `CheckClick`, and forwards its function
// keys to KeyAnalisis.
//
// A new bar is empty until the host runs InitProperties (a bar placed afresh) or ReadProperties
// (a bar with saved settings); both load the default items. Lengths are twips, colours VB longs.
class UtilTv : public QWidget, public EstiloBarraComandos {
    Q_OBJECT

public:
    explicit UtilTv(QWidget* parent = nullptr);
    ~UtilTv() override;

    // Events. `click` gets the item key in upper case; errors its handlers raise are swallowed
    // when the click came from the mouse and reach the caller of KeyAnalisis otherwise.
    // `CheckClick` gets the item's caption and its new checked state, before `click`.
    Evento<QString&> click;
    Evento<const QString&, bool> CheckClick;

    // Settings stored by the host.
    void InitProperties();
    void ReadProperties(const vb::PropertyBag& bag);
    void WriteProperties(vb::PropertyBag& bag) const;

    // Colour styles.
    void ApplyColorStyle(int& nStyle) override;
    void AplicarEstiloDuskel(bool MostrarTitulos, int TamIconoPx);
    void LoadDuskelSample();

    // Items.
    void LoadDefaultItems();
    void LoadDefaultItemsReportes();
    void ClearItems();
    bool AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip = {},
                 bool bCheckable = false);
    bool SetItemIcon(const QString& BTag, const QString& zFile);
    void SetItemBadge(const QString& BTag, qint32 nCount);
    void SetItemAttention(const QString& BTag, bool bAttention, qint32 nColor = -1);
    bool ItemAttention(const QString& BTag) const;
    void SetItemAviso(const QString& BTag, bool bAttention, qint32 nColor = -1);
    bool ItemAviso(const QString& BTag) const;
    void SetItemVisible(const QString& BTag, bool bVisible);
    bool ItemVisible(const QString& BTag) const;
    void SetItemEnabled(const QString& BTag, bool bEnabled);
    bool ItemEnabled(const QString& BTag) const;
    void SetActive(const QString& BTag);
    void SetItemCheckable(const QString& BTag, bool bCheckable);
    bool ItemCheckable(const QString& BTag) const;
    void SetItemChecked(const QString& BTag, bool bChecked);
    bool ItemChecked(const QString& BTag) const;

    // The host's key handling forwards key codes here (Esc, F2-F6, F10).
    void KeyAnalisis(short& KeyCode);

    // Icons.
    void LoadIconsFromFolder(const QString& zFolder);
    void RefreshIcons();
    void ActualizarBotones();

    // Per-item design-time properties: <Name>Enabled / <Name>Visible by name ("Nuevo",
    // "Consulta", "consultar", "Caja", ...), Variant Booleans. An unknown name raises error 438.
    vb::Variant ItemPropertyEnabled(const QString& name);
    void SetItemPropertyEnabled(const QString& name, const vb::Variant& value);
    vb::Variant ItemPropertyVisible(const QString& name);
    void SetItemPropertyVisible(const QString& name, const vb::Variant& value);

#define UTILTV_ITEM_PROPERTY(Name)                         \
    vb::Variant Name##Enabled() {                          \
        return ItemPropertyEnabled(QStringLiteral(#Name)); \
    }                                                      \
    void Set##Name##Enabled(const vb::Variant& v) {        \
        SetItemPropertyEnabled(QStringLiteral(#Name), v);  \
    }                                                      \
    vb::Variant Name##Visible() {                          \
        return ItemPropertyVisible(QStringLiteral(#Name)); \
    }                                                      \
    void Set##Name##Visible(const vb::Variant& v) {        \
        SetItemPropertyVisible(QStringLiteral(#Name), v);  \
    }
    UTILTV_ITEM_PROPERTY(Nuevo)
    UTILTV_ITEM_PROPERTY(Borrar)
    UTILTV_ITEM_PROPERTY(Reporte)
    UTILTV_ITEM_PROPERTY(Consulta)
    UTILTV_ITEM_PROPERTY(consultar)
    UTILTV_ITEM_PROPERTY(Planilla)
    UTILTV_ITEM_PROPERTY(Cancelar)
    UTILTV_ITEM_PROPERTY(Grabar)
    UTILTV_ITEM_PROPERTY(Cerrar)
    UTILTV_ITEM_PROPERTY(Cliente)
    UTILTV_ITEM_PROPERTY(Pedido)
    UTILTV_ITEM_PROPERTY(Remito)
    UTILTV_ITEM_PROPERTY(Cajero)
    UTILTV_ITEM_PROPERTY(Caja)
    UTILTV_ITEM_PROPERTY(UnidadNegocio)
    UTILTV_ITEM_PROPERTY(Importar)
    UTILTV_ITEM_PROPERTY(ProcesarIA)
    UTILTV_ITEM_PROPERTY(Pantalla)
    UTILTV_ITEM_PROPERTY(Impresora)
    UTILTV_ITEM_PROPERTY(Compartir)
    UTILTV_ITEM_PROPERTY(Ajustes)
    UTILTV_ITEM_PROPERTY(Cambiar)
    UTILTV_ITEM_PROPERTY(Change)
    UTILTV_ITEM_PROPERTY(Caus)
#undef UTILTV_ITEM_PROPERTY

    bool ImpresoraCheckable() const {
        return impresoraCheckable_;
    }
    void SetImpresoraCheckable(bool value);
    bool ImpresoraChecked() const {
        return impresoraChecked_;
    }
    void SetImpresoraChecked(bool value);
    bool CompartirCheckable() const {
        return compartirCheckable_;
    }
    void SetCompartirCheckable(bool value);
    bool CompartirChecked() const {
        return compartirChecked_;
    }
    void SetCompartirChecked(bool value);

    // Appearance.
    float GroupGap() const {
        return groupGap_;
    }
    void SetGroupGap(float value);
    QString GroupBreakAfterTag() const {
        return groupBreakTag_;
    }
    void SetGroupBreakAfterTag(const QString& value);
    QString GroupBreakTag() const {
        return groupBreakTag_;
    }
    void SetGroupBreakTag(const QString& value);
    bool SoloTitulo() const {
        return soloTitulo_;
    }
    void SetSoloTitulo(bool value);
    bool ShowCaptions() const {
        return showCaptions_;
    }
    void SetShowCaptions(bool value);
    bool MostrarTitulo() const {
        return showCaptions_;
    }
    void SetMostrarTitulo(bool value);
    vb::Variant ConTitulo() const {
        return vb::Variant(showCaptions_);
    }
    void SetConTitulo(const vb::Variant& value);
    bool Horizontal() const {
        return horizontal_;
    }
    void SetHorizontal(bool value);
    bool ModoHorizontal() const {
        return horizontal_;
    }
    void SetModoHorizontal(bool value);
    bool AutoOrientacion() const {
        return autoOrientacion_;
    }
    void SetAutoOrientacion(bool value);
    vb::Variant Enabled() const {
        return vb::Variant(enabled_);
    }
    void SetEnabled(const vb::Variant& value);
    float ItemHeight() const {
        return itemHeight_;
    }
    void SetItemHeight(float value);
    float ItemGap() const {
        return itemGap_;
    }
    void SetItemGap(float value);
    float ButtonGap() const {
        return itemGap_;
    }
    void SetButtonGap(float value);
    float SeparacionBotones() const {
        return itemGap_;
    }
    void SetSeparacionBotones(float value);
    float TopOffset() const {
        return topOffset_;
    }
    void SetTopOffset(float value);
    float TopBotones() const {
        return topOffset_;
    }
    void SetTopBotones(float value);
    float IconSize() const {
        return iconSize_;
    }
    void SetIconSize(float value);
    int IconPx() const {
        return iconPx_;
    }
    void SetIconPx(int value);
    int TamanoIcono() const {
        return iconPx_;
    }
    void SetTamanoIcono(int value);
    QString ImageFolder() const {
        return imageFolder_;
    }
    void SetImageFolder(const QString& value);
    bool DebugMode() const {
        return debugMode_;
    }
    void SetDebugMode(bool value);
    QString ContextUserName() const {
        return contextUserName_;
    }
    void SetContextUserName(const QString& value);
    QString ContextDbName() const {
        return contextDbName_;
    }
    void SetContextDbName(const QString& value);
    bool EstiloDuskel() const {
        return estiloDuskel_;
    }
    void SetEstiloDuskel(bool value);
    int Estilo() const {
        return estilo_;
    }
    void SetEstilo(int value);
    int Theme() const {
        return estilo_;
    }
    // The value given is not used: the style is read again from the settings file.
    void Theme(int nivel) override;
    qint32 NormalBackColor() const {
        return normalBackColor_;
    }
    void SetNormalBackColor(qint32 value);
    qint32 ActiveBackColor() const {
        return activeBackColor_;
    }
    void SetActiveBackColor(qint32 value);
    qint32 ActiveBarColor() const {
        return activeBarColor_;
    }
    void SetActiveBarColor(qint32 value);

    // The parts of item i's tile (control arrays); null beyond the loaded instances.
    vb::PictureBox* PicItem(int i) const;
    vb::Label* LblText(int i) const;
    vb::Label* LblBar(int i) const;
    vb::Label* LblBadge(int i) const;
    vb::PictureBox* ImgIcon(int i) const;

    // State, for the host and for inspection.
    int ItemCount() const {
        return itemCount_;
    }
    int Capacity() const {
        return capacity_;
    }
    int LoadedUpper() const {
        return loadedUpper_;
    }
    int ActiveIndex() const {
        return activeIndex_;
    }
    int HoverIndex() const {
        return hoverIndex_;
    }
    const BarItem& Item(int slot) const {
        return items_.at(size_t(slot));
    }
    int FindItem(const QString& key) const;
    // The bar's own back colour (the surface).
    qint32 BackColor() const {
        return backColor_;
    }
    int LayoutCount() const {
        return layoutCount_;
    }

    void BeginUpdate();
    void EndUpdate();

    // Colour arithmetic and unit conversions.
    static qint32 ShadeColor(qint32 color, int delta);
    static bool IsLightColor(qint32 color);
    static float PixelsToTwips(int pixels);
    static int TwipsToPixels(float twips);
    static int ClampStyle(int n);
    static int KeySlot(const QString& key);
    static bool IsBaseItem(const QString& key);
    qint32 EffectiveBackColor() const;
    qint32 EffectiveActiveColor() const;
    qint32 OuterBackColor() const;

signals:
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Item store.
    void EnsureCapacity(int n);
    void ResetItemSlot(int slot);
    void AddDefaultItem(const QString& key, const QString& caption, const QString& tooltip);
    bool IsItemAvailable(const QString& key) const;
    bool IsItemCheckable(int slot) const;
    bool GetItemCheckedBySlot(int slot) const;
    void SetItemCheckedBySlot(int slot, bool value);
    void CaptureBaseIcons();
    void ApplyBaseIcon(int slot, const QString& key);
    void RepaintItem(int slot);
    void ApplyCaptionFont();
    void EnsureDefaultItems();
    void ReadPropertyEntries(const vb::PropertyBag& bag);
    int StyleNumber() const;
    qint32 DefaultNormalColor() const;
    qint32 DefaultActiveColor() const;
    void SetSurfaceBackColor(qint32 color);

    // Mouse.
    void ClickItem(int slot);
    void SetHoverItem(int slot);

    // Layout and painting.
    void LoadItemControls(int n);
    void LayoutItems();
    void LayoutCaptionOnly();
    void ArrangeItem(int i);
    void ArrangeCaptionOnlyItem(int i);
    void HideItem(int i);
    float MeasureCaption(int i);
    QString FitCaption(int i, const QString& text, float width);
    int CountVisibleItems() const;
    bool HasItemIcon(int i) const;
    void PaintItem(int i);
    void PaintCheckMark(int i, qint32 tileColour);
    void PaintAttentionDot(int i, qint32 tileColour);
    void PaintBaseIcon(int i);
    void PaintIconPlate(int i, vb::PictureBox* surface, const QRect& box);
    bool ItemResaltado(int i) const;
    QRect IconBox(const QWidget* surface) const;
    void AjustarInsignia(int i);
    float ScaleWidthTw() const;
    float ScaleHeightTw() const;

    // Icons.
    QString ResolveImageFolder() const;
    QString ExeFolder() const;
    static QString FindItemPng(const QString& folder, const QString& key);
    static QString FindItemPngVariant(const QString& folder, const QString& key, const QString& variant);
    void LoadItemIcon(int i);
    void UseBaseIcon(int i);
    QString IconPathForState(int i) const;
    void PaintItemIcon(int i);
    bool DrawPngGdiPlus(int i, const QString& path, float width, float height);
    static QImage LoadPictureFile(const QString& path);
    void FillItemPaths(int i, const QString& folder);

    int IndexOf(const QObject* part) const;

    std::vector<BarItem> items_;
    int itemCount_ = 0;
    int capacity_ = 0;
    int loadedUpper_ = 0;
    int activeIndex_ = -1;
    int hoverIndex_ = -1;
    int updateLock_ = 0;
    bool layoutPending_ = false;
    std::vector<QImage> baseIcons_;
    bool baseIconsCaptured_ = false;
    bool impresoraCheckable_ = false;
    bool impresoraChecked_ = false;
    bool compartirCheckable_ = false;
    bool compartirChecked_ = false;

    std::vector<vb::PictureBox*> picItem_;
    std::vector<vb::Label*> lblText_;
    std::vector<vb::Label*> lblBar_;
    std::vector<vb::Label*> lblBadge_;
    std::vector<vb::PictureBox*> imgIcon_;

    float groupGap_ = 0;
    QString groupBreakTag_;
    bool soloTitulo_ = false;
    bool showCaptions_ = true;
    bool horizontal_ = false;
    bool autoOrientacion_ = true;
    bool enabled_ = true;
    float itemHeight_ = 520;
    float itemGap_ = 0;
    float itemGapWork_ = 0;
    float topOffset_ = 10;
    float iconSize_ = 630;
    int iconPx_ = 42;
    QString imageFolder_;
    bool debugMode_ = false;
    QString contextUserName_;
    QString contextDbName_;
    bool estiloDuskel_ = false;
    int estilo_ = 2;
    qint32 normalBackColor_ = 42 + 256 * 42 + 65536 * 42;
    qint32 activeBackColor_ = 59 + 256 * 59 + 65536 * 59;
    qint32 activeBarColor_ = 204 + 256 * 204 + 65536 * 204;
    qint32 hoverShade_ = 0;
    qint32 hoverShadeAlt_ = 0;
    qint32 backColor_ = normalBackColor_;
    float captionFontSize_ = 0;
    int captionAlignment_ = 0;
    QRectF outerArea_;  // twips; empty when nothing is painted there
    qint32 outerColor_ = 0;
    int layoutCount_ = 0;
    bool dobleClic_ = false;  // the left button's next release ends a double-click
    // The tile size of the design-time form; layouts never take it from a tile they moved.
    float anchoTile_ = 0;
    float altoTile_ = 0;
};
