#include "SSTab.h"

#include "Bandas.h"
#include "VbError.h"

#include <QApplication>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vb {

namespace {

qint64 gCopias = 0;
qint64 gOpacas = 0;

// The tab row lays out, elides and draws every caption through the style on each paint, which was
// as dear as the entry it sits over. Its look is a function of a small state: each look met is kept,
// with what lies under it, and copied while that state holds. The mouse pressing the row, and
// whatever else the state cannot tell, draw it live.
class Barra : public QTabBar {
public:
    using QTabBar::QTabBar;
    // Called as the tabbed control paints, before the row: the row's look in its present state is
    // kept, over what `marco` draws of the control's own paint under it (not its back), when it was
    // not kept yet. The row's own paint copies it.
    void Preparar(const std::function<void(QPainter&)>& marco);
    // What the tabbed control has just painted under the row, in the row's coordinates: the copy
    // stands for the row and what is under it, so it is used only over that.
    void Debajo(const QRegion& region) { debajo_ = region; }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                pulsada_ = true;
                break;
            case QEvent::MouseButtonRelease:
            case QEvent::Hide:
                pulsada_ = false;
                break;
            // The row learns which tab the mouse is over from these, as it is here: a look kept
            // before the mouse came by is used again once it has gone.
            case QEvent::HoverEnter:
            case QEvent::HoverMove:
                raton_ = tabAt(static_cast<QHoverEvent*>(e)->position().toPoint());
                break;
            case QEvent::HoverLeave:
            case QEvent::Leave:
                raton_ = -1;
                break;
            default:
                break;
        }
        return QTabBar::event(e);
    }
    void paintEvent(QPaintEvent* e) override;

private:
    struct Clave {
        QSize tam, tamTab;
        int actual = -1;
        QStringList textos;
        QList<QRect> rects;
        qint64 paleta = 0, paletaTab = 0;
        QRgb fondo = 0;
        QFont fuente;
        const QStyle* estilo = nullptr;
        const QStyle* estiloTab = nullptr;
        int estado = 0;
        int raton = -1;
        bool operator==(const Clave&) const = default;
    };
    bool copiable() const;
    Clave clave() const;

    struct Dibujo {
        Clave clave;
        QImage imagen;
    };
    std::vector<Dibujo> dibujos_;  // the latest first
    QRegion debajo_;
    bool enCopia_ = false;
    bool pulsada_ = false;
    int raton_ = -1;  // the tab under the mouse
};

// What lies under the row is known only where the tabbed control fills its back with one opaque
// colour and no control of its pages reaches under the row.
bool Barra::copiable() const {
    const QWidget* tab = parentWidget();
    if (!PintaEnBandas() || !tab || !tab->autoFillBackground() || devicePixelRatio() != 1 ||
        pos() != QPoint())
        return false;
    const QBrush fondo = tab->palette().brush(tab->backgroundRole());
    if (fondo.style() != Qt::SolidPattern || !fondo.isOpaque()) return false;
    if (pulsada_ || QApplication::mouseButtons() != Qt::NoButton) return false;
    for (const QObject* o : children())
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isVisible()) return false;
    for (const QObject* o : tab->children()) {
        const auto* pagina = qobject_cast<const QWidget*>(o);
        if (!pagina || pagina == this || !pagina->isVisible()) continue;
        if (pagina->autoFillBackground() || pagina->testAttribute(Qt::WA_StyledBackground)) return false;
        for (const QObject* h : pagina->children()) {
            const auto* control = qobject_cast<const QWidget*>(h);
            if (control && control->isVisible() && control->geometry().intersects(geometry())) return false;
        }
    }
    return true;
}

Barra::Clave Barra::clave() const {
    const QWidget* tab = parentWidget();
    Clave k;
    k.tam = size();
    k.tamTab = tab->size();
    k.actual = currentIndex();
    for (int i = 0; i < count(); ++i) {
        k.textos.append(tabText(i));
        k.rects.append(tabRect(i));
    }
    k.paleta = palette().cacheKey();
    k.paletaTab = tab->palette().cacheKey();
    k.fondo = tab->palette().color(tab->backgroundRole()).rgba();
    k.fuente = font();
    k.estilo = style();
    k.estiloTab = tab->style();
    k.estado = int(isEnabled()) | int(hasFocus()) << 1 | int(isActiveWindow()) << 2 |
               int(layoutDirection() == Qt::RightToLeft) << 3 | int(tab->isEnabled()) << 4 |
               int(underMouse()) << 5 | int(tab->underMouse()) << 6 |
               // The style draws the focus frame only once the keyboard has moved the focus.
               int(window()->testAttribute(Qt::WA_KeyboardFocusChange)) << 7;
    k.raton = raton_;
    return k;
}

void Barra::Preparar(const std::function<void(QPainter&)>& marco) {
    if (!copiable()) return;
    const Clave k = clave();
    auto it = std::find_if(dibujos_.begin(), dibujos_.end(), [&](const Dibujo& d) { return d.clave == k; });
    if (it != dibujos_.end()) {
        std::rotate(dibujos_.begin(), it, it + 1);
        return;
    }
    Dibujo d{k, QImage(size(), QImage::Format_ARGB32_Premultiplied)};
    {
        QPainter p(&d.imagen);
        const QWidget* tab = parentWidget();
        p.fillRect(rect(), tab->palette().brush(tab->backgroundRole()));
        marco(p);
        enCopia_ = true;
        render(&p, QPoint(), QRegion(rect()), {});
        enCopia_ = false;
    }
    // A look per tab shown, with the focus on the row or away from it, is what switching meets.
    if (dibujos_.size() >= 6) dibujos_.pop_back();
    dibujos_.insert(dibujos_.begin(), std::move(d));
}

void Barra::paintEvent(QPaintEvent* e) {
    const QRegion debajo = std::exchange(debajo_, QRegion());
    const bool hay = !enCopia_ && !dibujos_.empty() && (e->region() - debajo).isEmpty() && copiable() &&
                     dibujos_.front().clave == clave();
    QPainter p(this);
    // A painter that scales (a drawing for a denser device) draws live.
    if (!hay || p.transform().type() != QTransform::TxNone || p.device()->devicePixelRatio() != 1) {
        p.end();
        QTabBar::paintEvent(e);
        return;
    }
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : e->region()) p.drawImage(r, dibujos_.front().imagen, r);
    ++gCopias;
}

}  // namespace

SSTab::SSTab(QWidget* parent) : QWidget(parent), bar_(new Barra(this)) {
    bar_->setObjectName(QStringLiteral("TabBar"));
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        if (!syncing_ && index >= 0) SetTab(index);
    });
    SetTabs(3);
    ajustarOpaco();
}

void SSTab::checkTab(int tab) const {
    if (tab < 0 || tab >= Tabs()) throw VbError(380, QStringLiteral("Invalid property value"));
}

void SSTab::SetTabs(int count) {
    if (count < 1) throw VbError(380, QStringLiteral("Invalid property value"));
    syncing_ = true;
    while (Tabs() < count) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("Tab%1").arg(Tabs()));
        pages_.push_back(page);
        bar_->addTab(QStringLiteral("Tab %1").arg(Tabs() - 1));
    }
    while (Tabs() > count) {
        delete pages_.back();
        pages_.pop_back();
        bar_->removeTab(bar_->count() - 1);
    }
    syncing_ = false;
    if (tab_ >= count) tab_ = count - 1;
    layoutPages();
    showCurrent();
    update();
}

void SSTab::SetTab(int tab) {
    checkTab(tab);
    const int previous = tab_;
    tab_ = tab;
    showCurrent();
    // The tab already shown stays as it is: only what its controls change repaints.
    if (previous == tab) return;
    update();
    emit Click(previous);
}

qint64 SSTab::TabRowCopies() {
    return gCopias;
}

qint64 SSTab::OpaqueCopies() {
    return gOpacas;
}

// Over a back of one opaque colour the control lays every pixel down itself, its back with its
// frame in one copy: Qt then neither fills that back first nor paints what lies under the control.
bool SSTab::fondoOpaco() const {
    if (!PintaEnBandas() || !autoFillBackground() || testAttribute(Qt::WA_StyledBackground) ||
        graphicsEffect() || devicePixelRatio() != 1)
        return false;
    const QBrush fondo = palette().brush(backgroundRole());
    return fondo.style() == Qt::SolidPattern && fondo.isOpaque();
}

void SSTab::ajustarOpaco() {
    const bool opaco = fondoOpaco();
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaco) setAttribute(Qt::WA_OpaquePaintEvent, opaco);
}

// Turning the back's fill off tells the control nothing: it looks again before each paint of its window.
void SSTab::vigilarVentana() {
    QWidget* ventana = window();
    if (ventana == ventana_) return;
    if (ventana_) ventana_->removeEventFilter(this);
    ventana_ = ventana;
    if (ventana != this) ventana->installEventFilter(this);
}

bool SSTab::event(QEvent* e) {
    const bool hecho = QWidget::event(e);
    switch (e->type()) {
        case QEvent::ParentChange:
            vigilarVentana();
            ajustarOpaco();
            break;
        case QEvent::Show:
            vigilarVentana();
            [[fallthrough]];
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::ActivationChange:
        case QEvent::ScreenChangeInternal:
            ajustarOpaco();
            break;
        default:
            break;
    }
    return hecho;
}

QString SSTab::TabCaption(int tab) const {
    checkTab(tab);
    return bar_->tabText(tab);
}

void SSTab::SetTabCaption(int tab, const QString& caption) {
    checkTab(tab);
    bar_->setTabText(tab, caption);
    layoutPages();
}

QWidget* SSTab::TabContainer(int tab) const {
    checkTab(tab);
    return pages_[size_t(tab)];
}

void SSTab::layoutPages() {
    const int barHeight = bar_->sizeHint().height();
    bar_->setGeometry(0, 0, width(), barHeight);
    for (QWidget* page : pages_) page->setGeometry(0, 0, width(), height());
    bar_->raise();
}

void SSTab::showCurrent() {
    QWidget* focus = QApplication::focusWidget();
    QWidget* leaving = nullptr;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (int(i) != tab_ && focus && pages_[i]->isVisible() && pages_[i]->isAncestorOf(focus))
            leaving = focus;
    syncing_ = true;
    bar_->setCurrentIndex(tab_);
    syncing_ = false;
    if (leaving) {
        // The tab row shows the focus while the keys go on to the control out of view.
        keeper_ = leaving;
        bar_->setFocus(Qt::OtherFocusReason);
    }
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(int(i) == tab_);
    bar_->raise();
    if (leaving) {
        // Installed again so that it runs before any other watcher of the tab row: the keys it
        // passes on are seen once, where they arrive.
        bar_->installEventFilter(this);
        bar_->setFocus(Qt::OtherFocusReason);
    } else if (keeper_ && pages_[size_t(tab_)]->isAncestorOf(keeper_) && bar_->hasFocus()) {
        QPointer<QWidget> back = keeper_;
        keeper_ = nullptr;
        back->setFocus(Qt::OtherFocusReason);
    }
}

bool SSTab::eventFilter(QObject* watched, QEvent* event) {
    if (ventana_ && watched == ventana_) {
        if (event->type() == QEvent::UpdateRequest) ajustarOpaco();
        return QWidget::eventFilter(watched, event);
    }
    if (watched != bar_ || !keeper_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusOut:
            // The user took the focus elsewhere; a tab switch that hands it back keeps the keeper.
            if (QApplication::focusWidget() != keeper_) keeper_ = nullptr;
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                keeper_ = nullptr;
                break;
            }
            if (keeper_->isVisible()) break;
            QPointer<QWidget> target = keeper_;
            QApplication::sendEvent(target, event);
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void SSTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void SSTab::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent) &&
        !(fondoOpaco() && painter.transform().type() == QTransform::TxNone)) {
        // Qt left the back to this paint, which cannot lay it down from the copy.
        const QBrush fondo = palette().brush(backgroundRole());
        if (autoFillBackground() && fondo.isOpaque() && !testAttribute(Qt::WA_StyledBackground)) {
            for (const QRect& r : event->region()) painter.fillRect(r, fondo);
        } else if (QWidget* padre = parentWidget()) {
            // What lies under was not painted: it is, once the control stops claiming its area.
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            padre->update(geometry());
        }
        ajustarOpaco();
    }
    pintar(painter, event->region());
    painter.end();
    auto* barra = static_cast<Barra*>(bar_);
    const QRegion debajo = event->region() & bar_->geometry();
    barra->Debajo(debajo.translated(-bar_->pos()));
    if (!debajo.isEmpty()) barra->Preparar([&](QPainter& p) { pintar(p, QRegion(bar_->rect())); });
}

void SSTab::pintar(QPainter& painter, const QRegion& pintada) {
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int top = bar_->height() - 1;
    frame.rect = QRect(0, top, width(), height() - top);
    frame.tabBarSize = bar_->size();
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QColor fondo = palette().color(backgroundRole());
    const auto dibujar = [&](QPainter& p) {
        p.fillRect(frame.rect, fondo);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
    };
    const bool opaco = testAttribute(Qt::WA_OpaquePaintEvent) && fondoOpaco() &&
                       painter.transform().type() == QTransform::TxNone;
    const QRegion region = pintada & (opaco ? rect() : frame.rect);
    // Over its opaque back the frame's pixels depend on nothing under it: drawn once, it is copied
    // on every later paint, which saves the style's outlines down the control's whole height.
    if (!PintaEnBandas() || !fondo.isValid() || fondo.alpha() != 255 || devicePixelRatio() != 1 ||
        painter.transform().type() != QTransform::TxNone) {
        marco_ = QImage();
        // The frame's sides run the control's height: drawn whole, each goes to the engine's thread pool.
        PintarEnBandas(painter, region, [&] { dibujar(painter); });
        return;
    }
    const int estado = int(frame.state) ^ (int(frame.direction) << 28);
    if (marco_.size() != size() || marcoRect_ != frame.rect || marcoBarra_ != frame.tabBarSize ||
        marcoPaleta_ != frame.palette.cacheKey() || marcoEstado_ != estado || marcoEstilo_ != style() ||
        marcoOpaco_ != opaco) {
        // Opaque, it holds the control's back above the frame too, as Qt's fill would leave it; with
        // no alpha channel, a copy of it moves pixels and blends none.
        marco_ = QImage(size(), opaco ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        marco_.fill(opaco ? fondo : QColor(Qt::transparent));
        QPainter p(&marco_);
        PintarEnBandas(p, QRegion(frame.rect), [&] { dibujar(p); });
        marcoRect_ = frame.rect;
        marcoBarra_ = frame.tabBarSize;
        marcoPaleta_ = frame.palette.cacheKey();
        marcoEstado_ = estado;
        marcoEstilo_ = style();
        marcoOpaco_ = opaco;
    }
    if (opaco) {
        // A plain copy, no blend; in bands, as a copy of 96 pixel rows or more goes to the thread pool.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        CopiarEnBandas(painter, region, marco_);
        painter.restore();
        ++gOpacas;
        return;
    }
    // A copy of 96 pixel rows or more goes to the thread pool as well.
    PintarEnBandas(painter, region, [&] { painter.drawImage(QPoint(0, 0), marco_); });
}

}  // namespace vb
