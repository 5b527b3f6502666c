#include "CellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace vb {

void CellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    QString text;
    std::swap(text, opt.text);
    // Background, selection and focus as the style has them; the text below.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    if (text.isEmpty()) return;
    const int margen = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    opt.text = text;
    const QRect caja =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(margen, 0, -margen, 0);
    if (caja.width() <= 0 || caja.height() <= 0) return;
    QStaticText suelto;
    const QStaticText* hecho = preparado(text, opt.font, w, suelto);
    QStaticText elidido;
    if (hecho->size().width() > caja.width()) {
        elidido = QStaticText(opt.fontMetrics.elidedText(text, opt.textElideMode, caja.width()));
        elidido.setTextFormat(Qt::PlainText);
        elidido.prepare(QTransform(), opt.font);
        hecho = &elidido;
    }
    QPalette::ColorGroup cg = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active)) cg = QPalette::Inactive;
    const Qt::Alignment alineado = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    const QSizeF medida = hecho->size();
    qreal x = caja.left();
    if (alineado & Qt::AlignRight)
        x = caja.left() + caja.width() - medida.width();
    else if (alineado & Qt::AlignHCenter)
        x = caja.left() + (caja.width() - medida.width()) / 2;
    const int alto = opt.fontMetrics.height();
    int y = caja.top();
    if (alineado & Qt::AlignBottom)
        y = caja.top() + caja.height() - alto;
    else if (alineado & Qt::AlignVCenter)
        y = caja.top() + (caja.height() - alto) / 2;
    p->save();
    p->setClipRect(caja, Qt::IntersectClip);
    p->setFont(opt.font);
    p->setPen(opt.palette.color(
        cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    p->drawStaticText(QPointF(x, y), *hecho);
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
