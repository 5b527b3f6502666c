#include "CellDelegate.h"

#include "FlexGrid.h"
#include "KeptCache.h"
#include "TablaGlifos.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <cmath>

namespace vb {

namespace {

bool gTabla = true;
qint64 gDeTabla = 0;
qint64 gPaneles = 0;

}  // namespace

CellDelegate::CellDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    if (auto* vista = qobject_cast<QWidget*>(parent)) vista->installEventFilter(this);
}

CellDelegate::~CellDelegate() = default;

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    // The view itself is no editor: its events are only watched.
    if (object == parent()) {
        if (event->type() == QEvent::StyleChange) {
            cajas_.clear();
            paneles_.clear();
        }
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QRect CellDelegate::cajaTexto(const QStyleOptionViewItem& opt, const QStyle* style, const QWidget* w) const {
    const auto preguntar = [&] {
        const int m = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(m, 0, -m, 0);
    };
    // Only a view that tells the delegate of its style's changes may keep what the style answered.
    const bool guardar =
        gTabla && w && w == parent() && opt.showDecorationSelected &&
        !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
    if (!guardar) return preguntar();
    const Forma forma{opt.rect.size(),           int(opt.state),
                      int(opt.features),         int(opt.direction),
                      int(opt.viewItemPosition), int(opt.decorationPosition),
                      int(opt.displayAlignment)};
    if (const Caja* c = UsarEnLista(cajas_, [&](const Caja& k) { return k.forma == forma; }))
        return c->texto.translated(opt.rect.topLeft());
    const QRect r = preguntar();
    PonerEnLista(cajas_, 64, Caja{forma, r.translated(-opt.rect.topLeft())});
    return r;
}

bool CellDelegate::panelGuardado(QPainter* p, const QStyleOptionViewItem& opt, const QStyle* style,
                                 const QWidget* w) const {
    // Only where a kept image lands on the very pixels the style would touch, and what it draws does
    // not depend on what is under it; and only for a view that tells of its style's changes.
    if (!gTabla || !w || w != parent() || !opt.text.isEmpty() || opt.rect.isEmpty() ||
        (opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)))
        return false;
    const QTransform t = p->deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
        !p->device() || p->device()->devicePixelRatio() != 1 || p->opacity() != 1.0 ||
        p->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // A cell with a text colour of its own carries a palette made for that paint: kept by it, the
    // panel would never be met again.
    if (opt.palette.cacheKey() != w->palette().cacheKey()) return false;
    const QBrush& fondo = opt.backgroundBrush;
    if (fondo.style() != Qt::NoBrush && fondo.style() != Qt::SolidPattern) return false;
    const Panel panel{opt.rect.size(),
                      int(opt.state),
                      int(opt.features),
                      int(opt.direction),
                      int(opt.viewItemPosition),
                      opt.showDecorationSelected,
                      opt.palette.cacheKey(),
                      fondo.style() == Qt::NoBrush ? quint64(0) : quint64(fondo.color().rgba64()),
                      int(fondo.style()),
                      int(p->renderHints()),
                      opt.font};
    if (const Pintado* c = UsarEnLista(paneles_, [&](const Pintado& k) { return k.panel == panel; })) {
        if (c->imagen.isNull()) return false;
        p->drawImage(opt.rect.topLeft(), c->imagen);
        ++gPaneles;
        return true;
    }
    // Drawn over black and over white: kept where both came out the same, every pixel its own.
    QImage sobre[2];
    for (int k = 0; k < 2; ++k) {
        sobre[k] = QImage(opt.rect.size(), QImage::Format_ARGB32_Premultiplied);
        sobre[k].fill(k ? Qt::white : Qt::black);
        QPainter q(&sobre[k]);
        q.setRenderHints(p->renderHints());
        q.translate(-opt.rect.topLeft());
        style->drawControl(QStyle::CE_ItemViewItem, &opt, &q, w);
    }
    PonerEnLista(paneles_, 32, Pintado{panel, sobre[0] == sobre[1] ? sobre[0] : QImage()});
    return false;
}

void CellDelegate::SetGlyphTable(bool on) {
    gTabla = on;
}

bool CellDelegate::GlyphTable() {
    return gTabla;
}

qint64 CellDelegate::DrawnFromTable() {
    return gDeTabla;
}

qint64 CellDelegate::PanelsKeptDrawn() {
    return gPaneles;
}

bool CellDelegate::deLaGrilla(QStyleOptionViewItem* opt, const QModelIndex& index, QStringView& text) const {
    if (!gTabla) return false;
    const auto* modelo = dynamic_cast<const FlexGridModel*>(index.model());
    FlexGridModel::Celda c;
    if (!modelo || !modelo->celda(index, c)) return false;
    // The stock road shows a line break as a line separator, in a text of its own.
    if (c.texto.contains(QLatin1Char('\n'))) return false;
    // As the stock road fills it from the model's roles, with no value made and read back per role.
    opt->index = index;
    opt->styleObject = nullptr;
    if (c.fuente) {
        opt->font = c.fuente->resolve(opt->font);
        opt->fontMetrics = QFontMetrics(opt->font);
    }
    opt->displayAlignment = c.alineado;
    if (c.frente) opt->palette.setBrush(QPalette::Text, QBrush(*c.frente));
    opt->features |= QStyleOptionViewItem::HasDisplay;  // an empty text is still a value shown
    opt->backgroundBrush = c.fondo ? QBrush(*c.fondo) : QBrush();
    text = c.texto;
    return true;
}

void CellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A paint within a paint gets a copy of its own.
    if (enUso_) {
        QStyleOptionViewItem opt = option;
        pintar(p, opt, index);
        return;
    }
    enUso_ = true;
    opcion_ = option;
    const auto suelta = qScopeGuard([this] { enUso_ = false; });
    pintar(p, opcion_, index);
}

void CellDelegate::pintar(QPainter* p, QStyleOptionViewItem& opt, const QModelIndex& index) const {
    QString propio;
    QStringView text;
    if (!deLaGrilla(&opt, index, text)) {
        initStyleOption(&opt, index);
        std::swap(propio, opt.text);
        text = propio;
    }
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    // Background, selection and focus as the style has them; the text below. A cell neither selected
    // nor holding the focus, with no check box or icon, is its background brush alone: the style would
    // lay the cell out three times to find that.
    const bool soloFondo =
        gTabla && !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)) &&
        !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
    if (!soloFondo) {
        if (!panelGuardado(p, opt, style, w)) style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
        const QPointF origen = p->brushOrigin();
        p->setBrushOrigin(opt.rect.topLeft());
        p->fillRect(opt.rect, opt.backgroundBrush);
        p->setBrushOrigin(origen);
    }
    if (text.isEmpty()) return;
    // Where the whole cell is the text's (the decoration shown selected), its rect does not depend
    // on the text, and measuring it there would shape it on every paint.
    if (!gTabla || !opt.showDecorationSelected) opt.text = text.toString();
    const QRect caja = cajaTexto(opt, style, w);
    if (caja.width() <= 0 || caja.height() <= 0) return;
    QPalette::ColorGroup cg = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active)) cg = QPalette::Inactive;
    const Qt::Alignment alineado = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    const int alto = opt.fontMetrics.height();
    const QColor color = opt.palette.color(
        cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    // Measured once: put straight into the image where it can be, through the painter otherwise.
    TablaGlifos& tabla = TablaGlifos::Comun();
    QPointF origen;
    const bool deTabla = gTabla && tabla.Colocar(p, text, opt.font, caja, alineado, alto, origen);
    if (deTabla) ++gDeTabla;
    if (deTabla && tabla.DibujarDirecto(p, origen, color, caja)) return;
    p->save();
    p->setClipRect(caja, Qt::IntersectClip);
    p->setFont(opt.font);
    p->setPen(color);
    if (deTabla) {
        tabla.Dibujar(p, origen);
    } else {
        const QString entero = text.toString();
        QStaticText suelto;
        const QStaticText* hecho = preparado(entero, opt.font, w, suelto);
        QStaticText elidido;
        if (hecho->size().width() > caja.width()) {
            elidido = QStaticText(opt.fontMetrics.elidedText(entero, opt.textElideMode, caja.width()));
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
    if (const QStaticText* kept = cache_.find(text)) return kept;
    QStaticText st;
    preparar(st);
    return &cache_.insert(text, st);
}

}  // namespace vb
