#include "Cabecera.h"

#include "CellDelegate.h"
#include "KeptCache.h"
#include "PinturaGuardada.h"
#include "TablaGlifos.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionHeaderV2>

namespace vb {

namespace {

qint64 gRotulos = 0;
qint64 gMedidas = 0;
qint64 gCopias = 0;

constexpr Qt::Alignment kHorizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;

}  // namespace

qint64 Cabecera::RotulosDeTabla() {
    return gRotulos;
}

qint64 Cabecera::MedidasGuardadas() {
    return gMedidas;
}

qint64 Cabecera::Copias() {
    return gCopias;
}

namespace {

bool MismaPaleta(const QPalette& a, const QPalette& b) {
    return a.currentColorGroup() == b.currentColorGroup() && (a.cacheKey() == b.cacheKey() || a == b);
}

// What the style is given for a section: the header's state, focus, colours, font, the section's
// texts and every role the view reads for it, its place, sort indicator, hover and pressed state.
bool MismaOpcion(const QStyleOptionHeaderV2& a, const QStyleOptionHeaderV2& b) {
    return a.state == b.state && a.direction == b.direction && a.rect == b.rect &&
           MismaPaleta(a.palette, b.palette) && a.fontMetrics == b.fontMetrics &&
           a.styleObject == b.styleObject && a.section == b.section && a.textAlignment == b.textAlignment &&
           a.iconAlignment == b.iconAlignment && a.text == b.text && a.icon.cacheKey() == b.icon.cacheKey() &&
           a.position == b.position && a.selectedPosition == b.selectedPosition &&
           a.sortIndicator == b.sortIndicator && a.orientation == b.orientation &&
           a.textElideMode == b.textElideMode && a.isSectionDragTarget == b.isSectionDragTarget;
}

// The model's header data the view reads for a section.
constexpr int kRoles[] = {Qt::DisplayRole,    Qt::TextAlignmentRole, Qt::FontRole,
                          Qt::ForegroundRole, Qt::BackgroundRole,    Qt::DecorationRole};

}  // namespace

// Each row change of the entry's form repaints the header of its lines: the same titles over the
// same bevels, drawn by the style anew. The header's look is what the view gives the style for each
// section and what the painter starts with; the last paints are kept with it and with the pixels
// under them, and laid down again while both hold. Sections the mouse can neither click nor move
// have no hover, pressed or drop state: what the view builds their options from (the header's own
// option, the model's header data, the sort indicator, the sections' places and selection) stands
// for them, as it costs a fraction of the options themselves; other sections are keyed by their
// options whole.
struct Cabecera::Aspecto {
    struct Seccion {
        int logica = -1;
        QRect rect;
        QVariant datos[std::size(kRoles)];
        bool operator==(const Seccion&) const = default;
    };
    QSize tam;
    int desplazamiento = 0;
    const QAbstractItemModel* modelo = nullptr;
    const QStyle* estilo = nullptr;
    const QStyle* estiloBase = nullptr;
    QFont fuente;  // the painter's
    qint64 paleta = 0;
    QPalette::ColorRole frente = QPalette::NoRole;
    bool deTabla = false;
    QString hoja;
    bool activa = false;
    QStyleOptionHeaderV2 cabecera;  // the header's own option
    int primera = -1;               // the first and last sections shown, by visual index
    int ultima = -1;
    int alineado = 0;
    int recorte = 0;
    int flecha = -1;  // the sort indicator's section, and its order
    int orden = 0;
    std::vector<Seccion> secciones;
    std::vector<QStyleOptionHeaderV2> opciones;  // sections clicked or moved
    // Each section's selection (and its neighbours') as the selection model answers it now (what the
    // view keeps of it may be from its last paint), and the current column.
    std::vector<char> seleccion;
    int actual = -1;

    bool operator==(const Aspecto& o) const {
        if (!(tam == o.tam && desplazamiento == o.desplazamiento && modelo == o.modelo &&
              estilo == o.estilo && estiloBase == o.estiloBase && paleta == o.paleta && frente == o.frente &&
              deTabla == o.deTabla && activa == o.activa && primera == o.primera && ultima == o.ultima &&
              alineado == o.alineado && recorte == o.recorte && flecha == o.flecha && orden == o.orden &&
              actual == o.actual && seleccion == o.seleccion && opciones.size() == o.opciones.size() &&
              secciones == o.secciones && fuente == o.fuente && hoja == o.hoja &&
              MismaOpcion(cabecera, o.cabecera)))
            return false;
        for (size_t i = 0; i < opciones.size(); ++i)
            if (!MismaOpcion(opciones[i], o.opciones[i])) return false;
        return true;
    }
};

Cabecera::Cabecera(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), copias_(new PinturasGuardadas<Aspecto>(2)) {}

Cabecera::~Cabecera() = default;

// Each cell's colours come as a palette made anew for it on every paint, and the style keeps what it
// drew for a cell by its palette's key: every paint drew every cell again and filled the style's
// cache with copies. A cell's palette of the same colours as one drawn before takes that one's key,
// so the style's drawing is reused.
void Cabecera::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    QPalette& p = option->palette;
    if (const QPalette* antes = UsarEnLista(paletas_, [&](const QPalette& k) {
            return k.currentColorGroup() == p.currentColorGroup() && k == p;
        })) {
        p = *antes;
        return;
    }
    PonerEnLista(paletas_, 16, p);
}

// The labels are drawn as the application's own style draws them: no style set on a widget, no proxy
// over the style, and no style sheet but the view's own.
bool Cabecera::sinHojas() const {
    if (!qApp->styleSheet().isEmpty() || qobject_cast<const QProxyStyle*>(QApplication::style()))
        return false;
    if (!viewport()->styleSheet().isEmpty() || viewport()->testAttribute(Qt::WA_SetStyle)) return false;
    for (const QWidget* w = this; w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_SetStyle)) return false;
        const QString hoja = w->styleSheet();
        if (!hoja.isEmpty() && (w != parentWidget() || hoja != hojaVista_)) return false;
    }
    return true;
}

// Every load of a list drops the header's size hint, and the style lays out and shapes every title
// again to make it anew. The style's answer for a title is kept with all it was made of: the text
// (a null one has no margin), the font it is measured in and its resolution, the sort indicator,
// the orientation and the styles. Only the application's own plain styles are known to read nothing
// else; a size of the model's own, a decoration, a style sheet or another style goes to the style.
QSize Cabecera::sectionSizeFromContents(int logicalIndex) const {
    ensurePolished();
    const QStyle* base = QApplication::style();
    const char* clase = base ? base->metaObject()->className() : "";
    if (logicalIndex < 0 || (qstrcmp(clase, "QFusionStyle") != 0 && qstrcmp(clase, "QWindowsStyle") != 0) ||
        !sinHojas())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    QAbstractItemModel* m = model();
    if (m->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid() ||
        m->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid())
        return QHeaderView::sectionSizeFromContents(logicalIndex);

    const QVariant var = m->headerData(logicalIndex, orientation(), Qt::FontRole);
    const QFont fuente = var.isValid() && var.canConvert<QFont>() ? qvariant_cast<QFont>(var) : font();
    const QString texto = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const qreal ppp = QFontMetrics(fuente).fontDpi();
    const bool a96 = QCoreApplication::testAttribute(Qt::AA_Use96Dpi);
    const bool flecha = isSortIndicatorShown();
    if (medidas_.size() <= size_t(logicalIndex)) medidas_.resize(size_t(logicalIndex) + 1);
    Medida& k = medidas_[size_t(logicalIndex)];
    if (k.estilo == style() && k.estiloBase == base && k.orientacion == orientation() && k.flecha == flecha &&
        k.a96 == a96 && k.ppp == ppp && k.nulo == texto.isNull() && k.texto == texto && k.fuente == fuente) {
        ++gMedidas;
        return k.tam;
    }
    k.tam = QHeaderView::sectionSizeFromContents(logicalIndex);
    k.texto = texto;
    k.nulo = texto.isNull();
    k.fuente = fuente;
    k.ppp = ppp;
    k.a96 = a96;
    k.flecha = flecha;
    k.orientacion = orientation();
    k.estilo = style();
    k.estiloBase = base;
    return k.tam;
}

void Cabecera::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
        case QEvent::LayoutDirectionChange:
            medidas_.clear();
            break;
        default:
            break;
    }
    QHeaderView::changeEvent(event);
}

// Hidden with its view (a tab page put away), the header would have the view lay out its geometry
// and measure every title for a view nobody sees; showing the view shows the header again, and that
// does all of it. A header hidden itself is not shown with the view: the view takes its room back now.
bool Cabecera::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Hide) {
        const auto* vista = qobject_cast<const QAbstractScrollArea*>(parentWidget());
        if (vista && !vista->isVisible() && !isHidden()) return QAbstractItemView::viewportEvent(event);
    }
    return QHeaderView::viewportEvent(event);
}

// The look of the whole viewport as the view lays it out; false where a paint of `pedida` alone
// could differ from the same part of a whole one (the room past the last section is drawn to the
// paint's edge) or the header is one not kept.
bool Cabecera::aspectoActual(Aspecto& a, const QRegion& pedida) const {
    const QWidget* vp = viewport();
    const int ancho = vp->width();
    const int alto = vp->height();
    const QAbstractItemModel* m = model();
    if (count() == 0 || !m || orientation() != Qt::Horizontal || layoutDirection() != Qt::LeftToRight ||
        ancho <= 0)
        return false;
    int inicio = visualIndexAt(0);
    int fin = visualIndexAt(ancho - 1);
    inicio = inicio == -1 ? 0 : inicio;
    fin = fin == -1 ? count() - 1 : fin;
    if (inicio > fin) std::swap(inicio, fin);
    const bool opciones = sectionsClickable() || sectionsMovable();
    initStyleOption(&a.cabecera);
    const QItemSelectionModel* sel = selectionModel();
    const QModelIndex raiz = rootIndex();
    int derecha = -1;
    for (int v = inicio; v <= fin; ++v) {
        const int logica = logicalIndex(v);
        if (isSectionHidden(logica)) continue;
        const QRect rect(sectionViewportPosition(logica), 0, sectionSize(logica), alto);
        derecha = rect.right();
        if (opciones) {
            QStyleOptionHeaderV2 opt = a.cabecera;
            initStyleOptionForIndex(&opt, logica);
            opt.rect = rect;
            a.opciones.push_back(opt);
            if (sel) a.seleccion.push_back(char(sel->columnIntersectsSelection(logica, raiz)));
        } else {
            Aspecto::Seccion& s = a.secciones.emplace_back();
            s.logica = logica;
            s.rect = rect;
            for (size_t r = 0; r < std::size(kRoles); ++r)
                s.datos[r] = m->headerData(logica, Qt::Horizontal, kRoles[r]);
            // An icon has no equality of its own: the style draws it.
            if (s.datos[std::size(kRoles) - 1].isValid()) return false;
        }
    }
    const int hasta = pedida.boundingRect().right();
    if (derecha < hasta && hasta < ancho - 1) return false;
    if (sel) {
        for (int v = inicio - 1; v <= fin + 1; ++v) {
            const int l = logicalIndex(v);
            a.seleccion.push_back(char(l >= 0 && sel->isColumnSelected(l, raiz)));
        }
        a.actual = sel->currentIndex().column();
    }
    for (int v = 0; v < count() && a.primera < 0; ++v)
        if (!isSectionHidden(logicalIndex(v))) a.primera = v;
    for (int v = count() - 1; v >= 0 && a.ultima < 0; --v)
        if (!isSectionHidden(logicalIndex(v))) a.ultima = v;
    a.activa = window()->isActiveWindow();
    a.alineado = int(defaultAlignment());
    a.recorte = int(textElideMode());
    if (isSortIndicatorShown()) {
        a.flecha = sortIndicatorSection();
        a.orden = int(sortIndicatorOrder());
    }
    a.tam = vp->size();
    a.desplazamiento = offset();
    a.modelo = m;
    a.estilo = style();
    a.estiloBase = QApplication::style();
    a.fuente = vp->font();
    a.paleta = vp->palette().cacheKey();
    a.frente = vp->foregroundRole();
    a.deTabla = deTabla_;
    a.hoja = hojaVista_;
    return true;
}

void Cabecera::paintEvent(QPaintEvent* event) {
    const bool hojas = sinHojas();
    deTabla_ = CellDelegate::GlyphTable() && layoutDirection() == Qt::LeftToRight &&
               viewport()->font() == font() && hojas;
    Lienzo l = LienzoDe(*viewport(), event->region(), hojas && !graphicsEffect());
    Aspecto a;
    if (l.imagen && !aspectoActual(a, l.pedida)) l.imagen = nullptr;
    if (copias_->Poner(l, a)) {
        ++gCopias;
        deTabla_ = false;
        return;
    }
    QImage debajo = PinturasGuardadas<Aspecto>::Debajo(l);
    QHeaderView::paintEvent(event);
    copias_->Guardar(l, std::move(a), std::move(debajo));
    deTabla_ = false;
}

// The section as the style draws it (its CE_Header: the section, the label over it, the sort
// indicator over both, clipped to the section), with the label's one line put down from the table
// where the style would place it: as the painter's text formatting places a line that fits its rect.
void Cabecera::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    if (!deTabla_ || !TablaGlifos::Sirve(p) || p->layoutDirection() == Qt::RightToLeft) {
        QHeaderView::paintSection(p, rect, logicalIndex);
        return;
    }
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    const QBrush boton = opt.palette.brush(QPalette::Button);
    const QBrush ventana = opt.palette.brush(QPalette::Window);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    QStyle* s = style();

    // Where the label goes and whether the table can put it down, before anything is drawn.
    const QRect caja = s->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    const bool rotulo = caja.isValid() && !opt.text.isEmpty();
    const Qt::Alignment alineado = Qt::Alignment(int(opt.textAlignment));
    const Qt::Alignment horizontal = alineado & kHorizontal;
    const Qt::Alignment vertical = alineado & Qt::AlignVertical_Mask;
    const QBrush tinta = opt.palette.brush(QPalette::ButtonText);
    TablaGlifos& tabla = TablaGlifos::Comun();
    const QFont fuente = p->font();
    // A disabled label may be dithered or etched, each style its own way.
    bool puede = opt.icon.isNull() && opt.direction == Qt::LeftToRight &&
                 (opt.state & QStyle::State_Enabled) &&
                 // The current section's label is bold.
                 !(opt.state & QStyle::State_On) &&
                 // Its font is the one its width is measured in (no font of its own).
                 !model()->headerData(logicalIndex, orientation(), Qt::FontRole).isValid();
    if (puede && rotulo) {
        puede = (alineado & ~(kHorizontal | Qt::AlignVertical_Mask | Qt::AlignAbsolute)) == 0 &&
                (horizontal == 0 || horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight ||
                 horizontal == Qt::AlignHCenter) &&
                (vertical == 0 || vertical == Qt::AlignTop || vertical == Qt::AlignVCenter ||
                 vertical == Qt::AlignBottom) &&
                tinta.style() == Qt::SolidPattern &&
                // Trailing blanks count in a line's advance, not in its width.
                ((horizontal & (Qt::AlignRight | Qt::AlignHCenter)) == 0 || !opt.text.endsWith(u' ')) &&
                tabla.Medir(opt.text, fuente) &&
                // A label that reaches its rect's edges is cut short or clipped by the style.
                tabla.Ancho() < caja.width() && tabla.AltoLinea() <= caja.height();
    }
    if (!puede) {
        QHeaderView::paintSection(p, rect, logicalIndex);
        return;
    }

    const QPointF origenPincel = p->brushOrigin();
    if (boton != opt.palette.brush(QPalette::Button) || ventana != opt.palette.brush(QPalette::Window))
        p->setBrushOrigin(opt.rect.topLeft());
    const QRegion recorte = p->clipRegion();
    p->setClipRect(opt.rect);
    s->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
    if (rotulo) {
        const QRectF r(caja);
        qreal x = 0;
        qreal y = 0;
        if (horizontal == Qt::AlignRight)
            x = r.width() - tabla.Ancho();
        else if (horizontal == Qt::AlignHCenter)
            x = (r.width() - tabla.Ancho()) / 2;
        if (vertical == Qt::AlignBottom)
            y = r.height() - tabla.AltoLinea();
        else if (vertical == Qt::AlignVCenter)
            y = (r.height() - tabla.AltoLinea()) / 2;
        const QPointF origen(r.x() + x, r.y() + y + tabla.Base());
        const QPen pluma = p->pen();
        p->setPen(QPen(tinta, pluma.widthF()));
        tabla.Dibujar(p, origen);
        p->setPen(pluma);
        ++gRotulos;
    }
    if (opt.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeaderV2 flecha = opt;
        flecha.rect = s->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
        s->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &flecha, p, this);
    }
    if (!recorte.isEmpty())
        p->setClipRegion(recorte);
    else
        p->setClipping(false);
    p->setBrushOrigin(origenPincel);
}

}  // namespace vb
