#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace vb {

// Cells drawn as the style draws an item view's cell, but each text put down from a prepared layout
// kept by text: the style lays a cell's text out twice on every paint, which was most of the cost of
// painting a page or an entry's new lines.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Texts in the grid's own font are kept, a bounded number: a page turn brings thousands of new
    // texts, of which a screenful is drawn. A bold cell's is laid out when drawn.
    const QStaticText* preparado(const QString& text, const QFont& font, const QWidget* w,
                                 QStaticText& suelto) const;
    mutable QHash<QString, QStaticText> cache_;
    mutable QFont fuente_;
};

}  // namespace vb
