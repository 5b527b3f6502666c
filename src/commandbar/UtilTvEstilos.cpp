// Colour styles of the command bar, the dark look, and the colour and unit arithmetic.
#include "ModUtilTvBar.h"
#include "Twips.h"
#include "UtilTv.h"
#include "UtilTvInterno.h"

using utiltv::rgb;

namespace {

// One row per colour style. The rows are filled by position, so the three colours must keep this
// order: tile at rest, active tile, active bar.
struct Estilo {
    qint32 normal;
    qint32 activo;
    qint32 barra;
};

// Style numbers start at 1, so each lookup subtracts 1 after ClampStyle: style 2 reads the dark
// grey row at index 1. StyleNumber also relies on there being five rows.
constexpr Estilo kEstilos[] = {
    {rgb(96, 138, 204), rgb(20, 78, 170), rgb(170, 205, 245)},
    {rgb(42, 42, 42), rgb(59, 59, 59), rgb(204, 204, 204)},
    {rgb(160, 155, 135), rgb(130, 125, 105), rgb(70, 70, 70)},
    {rgb(135, 133, 150), rgb(105, 103, 125), rgb(35, 75, 150)},
    {rgb(122, 122, 122), rgb(88, 88, 88), rgb(212, 212, 212)},
};

int clamp255(int n) {
    return n < 0 ? 0 : n > 255 ? 255 : n;
}

}  // namespace

// Each channel is shifted and clamped on its own: rgb(96, 138, 204) with delta 28 gives rgb(124,
// 166, 232), while a channel of 240 stops at 255. A negative delta darkens.
qint32 UtilTv::ShadeColor(qint32 color, int delta) {
    return rgb(clamp255(utiltv::rojo(color) + delta), clamp255(utiltv::verde(color) + delta),
               clamp255(utiltv::azul(color) + delta));
}

bool UtilTv::IsLightColor(qint32 color) {
    // The weights add up to 1000, so the result stays within 0 to 255. A grey of 204 gives exactly
    // 204 and still counts as dark; 205 is the first light grey.
    const long lum =
        (299L * utiltv::rojo(color) + 587L * utiltv::verde(color) + 114L * utiltv::azul(color)) / 1000;
    return lum > 204;
}

float UtilTv::PixelsToTwips(int pixels) {
    return vb::PixelsToTwips(pixels);
}

int UtilTv::TwipsToPixels(float twips) {
    return vb::TwipsToPixels(twips);
}

qint32 UtilTv::DefaultNormalColor() const {
    return kEstilos[ClampStyle(estilo_) - 1].normal;
}

qint32 UtilTv::DefaultActiveColor() const {
    return kEstilos[ClampStyle(estilo_) - 1].activo;
}

qint32 UtilTv::EffectiveBackColor() const {
    if (soloTitulo_ && IsLightColor(normalBackColor_)) return DefaultNormalColor();
    return normalBackColor_;
}

qint32 UtilTv::EffectiveActiveColor() const {
    // Without soloTitulo_ the active tile keeps the resting colour. With it, both stored colours
    // must be dark, or the style's own active colour is used.
    if (!soloTitulo_) return normalBackColor_;
    if (!IsLightColor(normalBackColor_) && !IsLightColor(activeBackColor_)) return activeBackColor_;
    return DefaultActiveColor();
}

qint32 UtilTv::OuterBackColor() const {
    return ShadeColor(EffectiveBackColor(), 28);
}

void UtilTv::SetSurfaceBackColor(qint32 color) {
    backColor_ = color;
    update();
}

int UtilTv::StyleNumber() const {
    const int n = EstiloBarDesdeIni(contextUserName_, contextDbName_);
    // A number outside 1 to 5 becomes style 2, not the nearest valid one: 9 gives 2, not 5.
    return n >= 1 && n <= 5 ? n : 2;
}

void UtilTv::ApplyColorStyle(int& nStyle) {
    const int n = ClampStyle(nStyle);
    estilo_ = n;
    normalBackColor_ = kEstilos[n - 1].normal;
    activeBackColor_ = kEstilos[n - 1].activo;
    activeBarColor_ = kEstilos[n - 1].barra;
    // EffectiveBackColor reads estilo_ and normalBackColor_, so both must already hold the new
    // style here.
    SetSurfaceBackColor(EffectiveBackColor());
    LayoutItems();
}

void UtilTv::AplicarEstiloDuskel(bool MostrarTitulos, int) {
    estiloDuskel_ = true;
    horizontal_ = false;
    showCaptions_ = MostrarTitulos;
    iconPx_ = 42;
    // The same 42 pixels expressed in twips; iconPx_ and iconSize_ have to change together.
    iconSize_ = PixelsToTwips(42);
    itemHeight_ = MostrarTitulos ? 520 : 600;
    itemGap_ = 0;
    itemGapWork_ = 0;
    normalBackColor_ = rgb(52, 52, 52);
    activeBackColor_ = rgb(74, 74, 74);
    activeBarColor_ = rgb(255, 255, 255);
    LayoutItems();
}

void UtilTv::LoadDuskelSample() {
    // Emptying the bar first keeps a second call from adding the six items again.
    ClearItems();
    AddItem(QStringLiteral("FILES"), QStringLiteral("Files"), QStringLiteral("Explorador"), false);
    AddItem(QStringLiteral("SEARCH"), QStringLiteral("Search"), QStringLiteral("Busqueda"), false);
    AddItem(QStringLiteral("GIT"), QStringLiteral("Source"), QStringLiteral("Control de codigo"), false);
    AddItem(QStringLiteral("RUN"), QStringLiteral("Run"), QStringLiteral("Run y debug"), false);
    AddItem(QStringLiteral("EXT"), QStringLiteral("Ext"), QStringLiteral("Extensiones"), false);
    AddItem(QStringLiteral("AI"), QStringLiteral("AI"), QStringLiteral("Asistente"), false);
}
