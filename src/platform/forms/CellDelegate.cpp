#include "CellDelegate.h"

#include <QApplication>
#include <QEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <climits>

namespace vb {

namespace {

bool gTabla = true;
qint64 gDeTabla = 0;

constexpr int kSinPaso = INT_MIN;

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

CellDelegate::CellDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    if (auto* vista = qobject_cast<QWidget*>(parent)) vista->installEventFilter(this);
}

CellDelegate::~CellDelegate() = default;

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    // The view itself is no editor: its events are only watched.
    if (object == parent()) {
        if (event->type() == QEvent::StyleChange) cajas_.clear();
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QRect CellDelegate::cajaTexto(const QStyleOptionViewItem& opt, const QStyle* style, const QWidget* w) const {
    const auto margen = [&] { return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1; };
    // Only a view that tells the delegate of its style's changes may keep what the style answered.
    const bool guardar =
        gTabla && w && w == parent() && opt.showDecorationSelected &&
        !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
    if (!guardar) {
        const int m = margen();
        return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(m, 0, -m, 0);
    }
    const Caja clave{style,
                     w,
                     opt.rect.size(),
                     int(opt.state),
                     int(opt.features),
                     int(opt.direction),
                     int(opt.viewItemPosition),
                     int(opt.decorationPosition),
                     int(opt.displayAlignment),
                     {}};
    for (const Caja& c : cajas_)
        if (c.tamano == clave.tamano && c.estado == clave.estado && c.rasgos == clave.rasgos &&
            c.alineado == clave.alineado && c.style == clave.style && c.widget == clave.widget &&
            c.direccion == clave.direccion && c.posicion == clave.posicion &&
            c.decoracion == clave.decoracion)
            return c.texto.translated(opt.rect.topLeft());
    const int m = margen();
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(m, 0, -m, 0);
    if (cajas_.size() >= 64) cajas_.clear();
    cajas_.push_back(clave);
    cajas_.back().texto = r.translated(-opt.rect.topLeft());
    return r;
}

void CellDelegate::SetGlyphTable(bool on) {
    gTabla = on;
}

qint64 CellDelegate::DrawnFromTable() {
    return gDeTabla;
}

CellDelegate::Tabla* CellDelegate::tabla(const QFont& font) const {
    for (const auto& t : tablas_)
        if (t->font == font) return t.get();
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
    if (tablas_.size() >= 8) tablas_.erase(tablas_.begin());
    tablas_.push_back(std::move(t));
    return tablas_.back().get();
}

const CellDelegate::Tabla::Car* CellDelegate::caracter(Tabla& t, char16_t c) const {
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
bool CellDelegate::paso(Tabla& t, char16_t a, char16_t b, int& distancia) const {
    const quint32 clave = quint32(a) << 16 | b;
    auto it = t.pasos.constFind(clave);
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
        it = t.pasos.insert(clave, d);
    }
    distancia = *it;
    return distancia != kSinPaso;
}

bool CellDelegate::dibujarDirecto(QPainter* p, const QString& text, const QFont& font, const QRect& caja,
                                  Qt::Alignment alineado, int alto) const {
    // The table is measured in the layout's own pixels: a scaled painter (a high-density screen) lays
    // text out at its size, so it keeps the layout.
    if (p->transform().type() > QTransform::TxTranslate || p->device()->devicePixelRatio() != 1) return false;
    Tabla* t = tabla(font);
    if (!t) return false;
    const qsizetype n = text.size();
    const char16_t* c = reinterpret_cast<const char16_t*>(text.utf16());
    glifos_.clear();
    posiciones_.clear();
    int x = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Tabla::Car* car = caracter(*t, c[i]);
        if (!car) return false;
        int siguiente = 0;
        if (i + 1 < n) {
            if (!paso(*t, c[i], c[i + 1], siguiente)) return false;
            siguiente += x;
        } else {
            siguiente = x + car->avance;
        }
        if (c[i] != u' ') {
            glifos_.push_back(car->glyph);
            posiciones_.emplace_back(x / 64.0, 0.0);
        }
        x = siguiente;
    }
    // The line's width counts its blanks, trailing ones too.
    const qreal medida = x / 64.0;
    if (medida > caja.width()) return false;
    ++gDeTabla;
    if (glifos_.empty()) return true;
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
    QGlyphRun run;
    run.setRawFont(t->raw);
    run.setRawData(glifos_.data(), posiciones_.data(), int(glifos_.size()));
    p->drawGlyphRun(QPointF(izq, y + t->base / 64.0), run);
    return true;
}

void CellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    QString text;
    std::swap(text, opt.text);
    // Background, selection and focus as the style has them; the text below. A cell neither selected
    // nor holding the focus, with no check box or icon, is its background brush alone: the style would
    // lay the cell out three times to find that.
    const bool soloFondo =
        gTabla && !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)) &&
        !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
    if (!soloFondo) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
        const QPointF origen = p->brushOrigin();
        p->setBrushOrigin(opt.rect.topLeft());
        p->fillRect(opt.rect, opt.backgroundBrush);
        p->setBrushOrigin(origen);
    }
    if (text.isEmpty()) return;
    // Where the whole cell is the text's (the decoration shown selected), its rect does not depend
    // on the text, and measuring it there would shape it on every paint.
    if (!gTabla || !opt.showDecorationSelected) opt.text = text;
    const QRect caja = cajaTexto(opt, style, w);
    if (caja.width() <= 0 || caja.height() <= 0) return;
    QPalette::ColorGroup cg = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active)) cg = QPalette::Inactive;
    const Qt::Alignment alineado = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    const int alto = opt.fontMetrics.height();
    p->save();
    p->setClipRect(caja, Qt::IntersectClip);
    p->setFont(opt.font);
    p->setPen(opt.palette.color(
        cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    if (!gTabla || !dibujarDirecto(p, text, opt.font, caja, alineado, alto)) {
        QStaticText suelto;
        const QStaticText* hecho = preparado(text, opt.font, w, suelto);
        QStaticText elidido;
        if (hecho->size().width() > caja.width()) {
            elidido = QStaticText(opt.fontMetrics.elidedText(text, opt.textElideMode, caja.width()));
            elidido.setTextFormat(Qt::PlainText);
            elidido.prepare(QTransform(), opt.font);
            hecho = &elidido;
        }
        const QSizeF medida = hecho->size();
        qreal x = caja.left();
        if (alineado & Qt::AlignRight)
            x = caja.left() + caja.width() - medida.width();
        else if (alineado & Qt::AlignHCenter)
            x = caja.left() + (caja.width() - medida.width()) / 2;
        int y = caja.top();
        if (alineado & Qt::AlignBottom)
            y = caja.top() + caja.height() - alto;
        else if (alineado & Qt::AlignVCenter)
            y = caja.top() + (caja.height() - alto) / 2;
        p->drawStaticText(QPointF(x, y), *hecho);
    }
    p->restore();
}

const QStaticText* CellDelegate::preparado(const QString& text, const QFont& font, const QWidget* w,
                                           QStaticText& suelto) const {
    if (w && w->font() != fuente_) {
        cache_.clear();
        fuente_ = w->font();
    }
    auto preparar = [&](QStaticText& st) {
        st.setText(text);
        st.setTextFormat(Qt::PlainText);
        st.prepare(QTransform(), font);
    };
    if (!w || font != fuente_) {
        preparar(suelto);
        return &suelto;
    }
    auto it = cache_.find(text);
    if (it == cache_.end()) {
        if (cache_.size() >= 4096) cache_.clear();
        QStaticText st;
        preparar(st);
        it = cache_.insert(text, st);
    }
    return &*it;
}

}  // namespace vb
