#include "TablaGlifos.h"

#include "GlifosDirectos.h"
#include "KeptCache.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <climits>

namespace vb {

namespace {

constexpr int kSinPaso = INT_MIN;
constexpr int kSinMedir = INT_MIN + 1;
// Fonts kept measured at once.
constexpr std::size_t kTablas = 8;
qint64 gTablasMedidas = 0;

// Laid out as a prepared static text lays out plain text: one line, as wide as it needs.
void Disponer(QTextLayout& l, const QString& s, const QFont& f) {
    l.setText(s);
    l.setFont(f);
    l.setCacheEnabled(true);
    l.beginLayout();
    QTextLine line = l.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(INT_MAX / 256);
    line.setPosition(QPointF(0, 0));
    l.endLayout();
}

int Sesentaicuatroavos(qreal v) {
    return qRound(v * 64);
}

// Latin letters, figures, punctuation and blanks: characters that the text engine maps one to a
// glyph, with no mark to combine, no direction of their own and nothing invisible (soft hyphen).
bool Llano(char16_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x250 && c != 0xAD);
}

}  // namespace

TablaGlifos::TablaGlifos() = default;
TablaGlifos::~TablaGlifos() = default;

bool TablaGlifos::Sirve(const QPainter* p) {
    // A widget rendered into a denser image paints through a painter whose own transform is plain: the
    // scale is in its device transform.
    return p->deviceTransform().type() <= QTransform::TxTranslate && p->device()->devicePixelRatio() == 1;
}

TablaGlifos& TablaGlifos::Comun() {
    // Never destroyed: its raw fonts must not outlive the application's font database at exit.
    static TablaGlifos* const tabla = new TablaGlifos;
    return *tabla;
}

TablaGlifos::Tabla* TablaGlifos::tabla(const QFont& font) {
    if (const auto* kept =
            vb::UsarEnLista(tablas_, [&](const std::unique_ptr<Tabla>& t) { return t->font == font; }))
        return kept->get();
    // A decorated or spaced font is drawn by its layout.
    if (font.underline() || font.overline() || font.strikeOut() || font.letterSpacing() != 0 ||
        font.wordSpacing() != 0)
        return nullptr;
    auto t = std::make_unique<Tabla>();
    t->font = font;
    QTextLayout l;
    Disponer(l, QStringLiteral("0"), font);
    const QList<QGlyphRun> runs = l.glyphRuns();
    if (runs.size() != 1 || runs[0].positions().size() != 1) return nullptr;
    t->raw = runs[0].rawFont();
    t->base = Sesentaicuatroavos(runs[0].positions()[0].y());
    t->alto = Sesentaicuatroavos(l.lineAt(0).ascent()) + Sesentaicuatroavos(l.lineAt(0).descent());
    t->interlineado = QFontMetricsF(font).leading();
    ++gTablasMedidas;
    // Full, the font drawn longest ago goes: one drawn on every paint stays measured however many
    // others come and go.
    return vb::PonerEnLista(tablas_, kTablas, std::move(t)).get();
}

qint64 TablaGlifos::TablasMedidas() {
    return gTablasMedidas;
}

const TablaGlifos::Tabla::Car* TablaGlifos::caracter(Tabla& t, char16_t c) {
    if (!Llano(c)) return nullptr;
    Tabla::Car& car = t.cars[c];
    if (car.estado == 0) {
        car.estado = -1;
        QTextLayout l;
        Disponer(l, QString(QChar(c)), t.font);
        const QList<QGlyphRun> runs = l.glyphRuns();
        if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1 && runs[0].rawFont() == t.raw &&
            Sesentaicuatroavos(runs[0].positions()[0].x()) == 0 &&
            Sesentaicuatroavos(runs[0].positions()[0].y()) == t.base) {
            car.glyph = runs[0].glyphIndexes()[0];
            car.avance = Sesentaicuatroavos(l.lineAt(0).naturalTextWidth());
            car.estado = 1;
        }
    }
    return car.estado > 0 ? &car : nullptr;
}

// The distance from one glyph to the next, kerning included, as the pair laid out measures it; a
// pair that the font joins, or places otherwise than side by side, has none.
bool TablaGlifos::paso(Tabla& t, char16_t a, char16_t b, int& distancia) {
    // Pairs of ASCII characters, most of any text, are kept in a flat table; the rest by key.
    const bool ascii = a >= 0x20 && a < 0x80 && b >= 0x20 && b < 0x80;
    int* hueco = nullptr;
    if (ascii) {
        if (t.pasosAscii.empty()) t.pasosAscii.assign(96 * 96, kSinMedir);
        hueco = &t.pasosAscii[size_t((a - 0x20) * 96 + (b - 0x20))];
        if (*hueco != kSinMedir) {
            distancia = *hueco;
            return distancia != kSinPaso;
        }
    }
    const quint32 clave = quint32(a) << 16 | b;
    auto it = ascii ? t.pasos.cend() : t.pasos.constFind(clave);
    if (it == t.pasos.cend()) {
        int d = kSinPaso;
        const Tabla::Car* ca = caracter(t, a);
        const Tabla::Car* cb = caracter(t, b);
        if (ca && cb) {
            QTextLayout l;
            const QChar par[2] = {QChar(a), QChar(b)};
            Disponer(l, QString(par, 2), t.font);
            const QList<QGlyphRun> runs = l.glyphRuns();
            if (runs.size() == 1 && runs[0].rawFont() == t.raw) {
                const QList<quint32> g = runs[0].glyphIndexes();
                const QList<QPointF> pos = runs[0].positions();
                if (g.size() == 2 && g[0] == ca->glyph && g[1] == cb->glyph &&
                    Sesentaicuatroavos(pos[0].x()) == 0 && Sesentaicuatroavos(pos[0].y()) == t.base &&
                    Sesentaicuatroavos(pos[1].y()) == t.base)
                    d = Sesentaicuatroavos(pos[1].x());
            }
        }
        if (hueco) {
            *hueco = d;
            distancia = d;
            return d != kSinPaso;
        }
        it = t.pasos.insert(clave, d);
    }
    distancia = *it;
    return distancia != kSinPaso;
}

bool TablaGlifos::Medir(QStringView text, const QFont& font) {
    glifos_.clear();
    posiciones_.clear();
    return Agregar(text, font, 0);
}

bool TablaGlifos::Agregar(QStringView text, const QFont& font, qreal y) {
    actual_ = tabla(font);
    if (!actual_) return false;
    Tabla& t = *actual_;
    const qsizetype n = text.size();
    const char16_t* c = text.utf16();
    int x = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Tabla::Car* car = caracter(t, c[i]);
        if (!car) return false;
        int siguiente = 0;
        if (i + 1 < n) {
            if (!paso(t, c[i], c[i + 1], siguiente)) return false;
            siguiente += x;
        } else {
            siguiente = x + car->avance;
        }
        if (c[i] != u' ') {
            glifos_.push_back(car->glyph);
            posiciones_.emplace_back(x / 64.0, y);
        }
        x = siguiente;
    }
    // The line's width counts its blanks, trailing ones too.
    ancho_ = x;
    return true;
}

qreal TablaGlifos::Base() const {
    return actual_ ? actual_->base / 64.0 : 0;
}

qreal TablaGlifos::AltoLinea() const {
    return actual_ ? actual_->alto / 64.0 : 0;
}

qreal TablaGlifos::Interlineado() const {
    return actual_ ? actual_->interlineado : 0;
}

void TablaGlifos::Dibujar(QPainter* p, const QPointF& origen) const {
    if (glifos_.empty()) return;
    QGlyphRun run;
    run.setRawFont(actual_->raw);
    run.setRawData(glifos_.data(), posiciones_.data(), int(glifos_.size()));
    p->drawGlyphRun(origen, run);
}

bool TablaGlifos::DibujarDirecto(QPainter* p, const QPointF& origen, const QColor& color,
                                 const QRect& recorte) {
    if (glifos_.empty()) return true;
    if (!actual_->directos) actual_->directos = std::make_unique<GlifosDirectos>(actual_->raw);
    return actual_->directos->Dibujar(p, glifos_.data(), posiciones_.data(), int(glifos_.size()), origen,
                                      color, recorte);
}

bool TablaGlifos::Colocar(const QPainter* p, QStringView text, const QFont& font, const QRect& caja,
                          Qt::Alignment alineado, int alto, QPointF& origen) {
    if (!Sirve(p) || !Medir(text, font)) return false;
    const qreal medida = Ancho();
    if (medida > caja.width()) return false;
    qreal izq = caja.left();
    if (alineado & Qt::AlignRight)
        izq = caja.left() + caja.width() - medida;
    else if (alineado & Qt::AlignHCenter)
        izq = caja.left() + (caja.width() - medida) / 2;
    int y = caja.top();
    if (alineado & Qt::AlignBottom)
        y = caja.top() + caja.height() - alto;
    else if (alineado & Qt::AlignVCenter)
        y = caja.top() + (caja.height() - alto) / 2;
    origen = QPointF(izq, y + Base());
    return true;
}

}  // namespace vb
