#include "SSTab.h"

#include "Bandas.h"
#include "VbError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace vb {

SSTab::SSTab(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setObjectName(QStringLiteral("TabBar"));
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        if (!syncing_ && index >= 0) SetTab(index);
    });
    SetTabs(3);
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
    const QRegion region = event->region() & frame.rect;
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
        marcoPaleta_ != frame.palette.cacheKey() || marcoEstado_ != estado || marcoEstilo_ != style()) {
        marco_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        marco_.fill(Qt::transparent);
        QPainter p(&marco_);
        PintarEnBandas(p, QRegion(frame.rect), [&] { dibujar(p); });
        marcoRect_ = frame.rect;
        marcoBarra_ = frame.tabBarSize;
        marcoPaleta_ = frame.palette.cacheKey();
        marcoEstado_ = estado;
        marcoEstilo_ = style();
    }
    // A copy of 96 pixel rows or more goes to the thread pool as well.
    PintarEnBandas(painter, region, [&] { painter.drawImage(QPoint(0, 0), marco_); });
}

}  // namespace vb
