#include "SSTab.h"

#include "VbError.h"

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
}

void SSTab::SetTab(int tab) {
    checkTab(tab);
    const int previous = tab_;
    tab_ = tab;
    showCurrent();
    if (previous != tab) emit Click(previous);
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
    syncing_ = true;
    bar_->setCurrentIndex(tab_);
    syncing_ = false;
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(int(i) == tab_);
    bar_->raise();
    update();
}

void SSTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void SSTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int top = bar_->height() - 1;
    frame.rect = QRect(0, top, width(), height() - top);
    frame.tabBarSize = bar_->size();
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    painter.fillRect(frame.rect, palette().color(backgroundRole()));
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

}  // namespace vb
