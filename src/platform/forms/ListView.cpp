/*
 * Gives a Qt tree widget the VB list view's interface through small handles that point into the
 * list and hold no row or header data of their own. Header keys, check values and VB colours live
 * in user roles of the Qt items. Qt's automatic sorting is not turned on: while sorted_ is set,
 * applySort orders the whole list, and a row that is added or whose sort text changes is put in
 * its place by placeSorted. Check changes made by code run with loadingCheck_ set, so that they do
 * not reach ItemCheck.
 */
#include "ListView.h"

#include "KeyDownEvent.h"
#include "Twips.h"
#include "VbColor.h"
#include "VbError.h"
#include "VbKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vb {

namespace {

constexpr long kIndexOutOfBounds = 35600;
constexpr int kForeRole = Qt::UserRole + 1;  // the VB colour of a cell, when one was set

// Rows compare their text in the sort column as the platform's list does: as text, ignoring case.
class Row : public QTreeWidgetItem {
public:
    Row() : QTreeWidgetItem(UserType) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        // A row that is in no tree has no sort column to ask for, so the first column is compared.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

[[noreturn]] void fueraDeRango(const char* source) {
    Raise(kIndexOutOfBounds, QString::fromLatin1(source), QStringLiteral("Index out of bounds"));
}

}  // namespace

// ---- ColumnHeader ----

QString ColumnHeader::Text() const {
    return list_->headerItem()->text(index_ - 1);
}

void ColumnHeader::SetText(const QString& text) {
    list_->headerItem()->setText(index_ - 1, text);
}

QString ColumnHeader::Key() const {
    return list_->headerItem()->data(index_ - 1, Qt::UserRole).toString();
}

float ColumnHeader::Width() const {
    return PixelsToTwips(list_->header()->sectionSize(index_ - 1));
}

void ColumnHeader::SetWidth(float twips) {
    list_->header()->resizeSection(index_ - 1, TwipsToPixels(twips));
}

float ColumnHeader::Left() const {
    int left = 0;
    for (int i = 0; i < index_ - 1; ++i) left += list_->header()->sectionSize(i);
    return PixelsToTwips(left);
}

int ColumnHeaders::Count() const {
    return list_->columnCount() == 1 && list_->headerItem()->data(0, Qt::UserRole + 2).toBool()
               ? 0
               : list_->columnCount();
}

ColumnHeader ColumnHeaders::Item(int index) const {
    if (index < 1 || index > Count()) fueraDeRango("ColumnHeaders");
    return ColumnHeader(list_, index);
}

ColumnHeader ColumnHeaders::Add(const QString& key, const QString& text, float widthTwips) {
    // Without headers n is 0, and the marked column is reused once its mark is removed below. With
    // two headers n is 2: the count becomes 3, column 2 is filled and the handle gets index 3.
    const int n = Count();
    QTreeWidgetItem* header = list_->headerItem();
    list_->setColumnCount(n + 1);
    header->setData(0, Qt::UserRole + 2, QVariant());
    header->setText(n, text);
    header->setData(n, Qt::UserRole, key);
    list_->header()->resizeSection(n, TwipsToPixels(widthTwips));
    return ColumnHeader(list_, n + 1);
}

void ColumnHeaders::Clear() {
    // Qt keeps at least one column; an empty marked one stands for "no headers".
    list_->setColumnCount(1);
    QTreeWidgetItem* header = list_->headerItem();
    header->setText(0, QString());
    header->setData(0, Qt::UserRole, QVariant());
    header->setData(0, Qt::UserRole + 2, true);
}

// ---- ListItem ----

int ListItem::Index() const {
    return list_->indexOfTopLevelItem(item_) + 1;
}

QString ListItem::Text() const {
    return item_->text(0);
}

void ListItem::SetText(const QString& text) {
    item_->setText(0, text);
    // The row may move here, which changes its Index; the item itself stays the same, so this
    // handle remains valid.
    list_->keepSorted(item_, 0);
}

QString ListItem::SubItems(int index) const {
    if (index < 1) Raise(380, QStringLiteral("ListItem"));
    return item_->text(index);
}

void ListItem::SetSubItems(int index, const QString& text) {
    // Column 0 is the row's own text, so with three headers the valid sub-items are 1 and 2.
    if (index < 1 || index >= list_->ColumnHeaders().Count()) Raise(380, QStringLiteral("ListItem"));
    item_->setText(index, text);
    list_->keepSorted(item_, index);
}

bool ListItem::Checked() const {
    return item_->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void ListItem::SetChecked(bool checked) {
    // itemChanged arrives during setData. Without the flag, storing the new value would run the
    // handler while the box still shows the old state; it would put the old value back and raise
    // ItemCheck.
    list_->loadingCheck_ = true;
    item_->setData(0, Qt::UserRole, checked);
    if (list_->checkboxes_) item_->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    list_->loadingCheck_ = false;
}

bool ListItem::Selected() const {
    return item_->isSelected();
}

bool ListItem::Bold() const {
    return item_->font(0).bold();
}

void ListItem::SetBold(bool bold) {
    QFont f = item_->font(0);
    f.setBold(bold);
    item_->setFont(0, f);
}

qint32 ListItem::ForeColor() const {
    const QVariant v = item_->data(0, kForeRole);
    return v.isValid() ? v.toInt() : vbWindowText;
}

void ListItem::SetForeColor(qint32 vbColor) {
    // The VB long is kept beside the brush because the brush holds only the converted colour, from
    // which ForeColor could not tell the value that was set.
    item_->setData(0, kForeRole, vbColor);
    item_->setForeground(0, ColorFromVb(vbColor));
}

void ListItem::SetSubItemForeColor(int index, qint32 vbColor) {
    item_->setData(index, kForeRole, vbColor);
    item_->setForeground(index, ColorFromVb(vbColor));
}

void ListItem::SetSubItemBold(int index, bool bold) {
    QFont f = item_->font(index);
    f.setBold(bold);
    item_->setFont(index, f);
}

bool ListItem::SubItemBold(int index) const {
    return item_->font(index).bold();
}

qint32 ListItem::SubItemForeColor(int index) const {
    const QVariant v = item_->data(index, kForeRole);
    return v.isValid() ? v.toInt() : vbWindowText;
}

void ListItem::EnsureVisible() {
    list_->scrollToItem(item_);
}

// ---- ListItems ----

int ListItems::Count() const {
    return list_->topLevelItemCount();
}

ListItem ListItems::Item(int index) const {
    if (index < 1 || index > Count()) fueraDeRango("ListItems");
    return ListItem(list_, list_->topLevelItem(index - 1));
}

ListItem ListItems::Add() {
    auto* item = new Row;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    if (list_->checkboxes_) item->setCheckState(0, Qt::Unchecked);
    // The row has no text yet: ascending it lands at the top, after other rows with an empty sort
    // text, and descending at the end. Setting its sort text later moves it through keepSorted.
    if (list_->sorted_)
        list_->placeSorted(item);
    else
        list_->addTopLevelItem(item);
    return ListItem(list_, item);
}

void ListItems::Clear() {
    // This deletes the rows, so ListItem handles to them must not be used afterwards. The column
    // headers stay.
    list_->clear();
}

// ---- ListView ----

ListView::ListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    ColumnHeaders().Clear();
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (ColumnClick) ColumnClick(section + 1);
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0 || loadingCheck_ || !checkboxes_) return;
        const bool checked = item->checkState(0) == Qt::Checked;
        // itemChanged also reports new text, font or colour in column 0. Only a box that differs
        // from the stored value is a check by the user.
        if (item->data(0, Qt::UserRole).toBool() == checked) return;
        // Stored before the event is raised: the nested itemChanged this causes then finds both
        // values equal and stops.
        item->setData(0, Qt::UserRole, checked);
        if (ItemCheck) ItemCheck(ListItem(this, item));
    });
}

void ListView::SetCheckboxes(bool value) {
    checkboxes_ = value;
    loadingCheck_ = true;
    // The value in Qt::UserRole outlives the boxes. Turning them off removes only the check state,
    // which makes Qt draw no box, and turning them on again restores each row's state from the
    // stored value.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (value)
            item->setCheckState(0, item->data(0, Qt::UserRole).toBool() ? Qt::Checked : Qt::Unchecked);
        else
            item->setData(0, Qt::CheckStateRole, QVariant());
    }
    loadingCheck_ = false;
}

void ListView::SetSorted(bool value) {
    sorted_ = value;
    applySort();
}

void ListView::SetSortKey(int value) {
    sortKey_ = value;
    applySort();
}

void ListView::SetSortOrder(int value) {
    sortOrder_ = value;
    applySort();
}

void ListView::applySort() {
    // Turning sorting off leaves the rows in the order they have; a new key or order is just
    // remembered until sorting is on.
    if (!sorted_) return;
    sortItems(sortKey_, sortOrder_ == lvwDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListView::placeSorted(QTreeWidgetItem* item) {
    // The sort column is the one sortItems last used; keep it the current key.
    if (sortColumn() != sortKey_) applySort();
    int lo = 0;
    int hi = topLevelItemCount();
    const bool descending = sortOrder_ == lvwDescending;
    // Binary search for the place after the last row that sorts before or equal to the item, so
    // equal rows keep their order of arrival. It needs the rows already in order. Ascending, "B"
    // into a, b, b, d: mid 2 is equal, lo becomes 3; mid 3 is greater, hi becomes 3; it goes in at
    // 3.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        QTreeWidgetItem* at = topLevelItem(mid);
        const int c = at->text(sortKey_).compare(item->text(sortKey_), Qt::CaseInsensitive);
        if (descending ? c >= 0 : c <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    insertTopLevelItem(lo, item);
}

void ListView::keepSorted(QTreeWidgetItem* item, int column) {
    // A sorted list keeps a row whose sort text changed in its place, as adding it with that text would.
    if (!sorted_ || column != sortKey_) return;
    const int at = indexOfTopLevelItem(item);
    if (at < 0) return;
    // Taking the row out makes Qt choose another current row, so whether it was current is noted
    // first and restored at the end. It has to be out before the search, which would otherwise
    // meet it at its old, possibly wrong place.
    const bool actual = currentItem() == item;
    takeTopLevelItem(at);
    placeSorted(item);
    if (actual) setCurrentItem(item);
}

ListItem ListView::SelectedItem() {
    QTreeWidgetItem* item = currentItem();
    // The current row can be unselected, as after SetSelectedItem with Nothing, which clears the
    // selection but not the current row. The selection then decides.
    if (item && !item->isSelected()) {
        const auto selected = selectedItems();
        item = selected.isEmpty() ? nullptr : selected.first();
    }
    return item ? ListItem(this, item) : ListItem();
}

void ListView::SetSelectedItem(const ListItem& item) {
    if (item.IsNothing()) {
        clearSelection();
        return;
    }
    setCurrentItem(item.item());
    item.item()->setSelected(true);
}

float ListView::WidthTwips() const {
    return PixelsToTwips(width());
}

void ListView::SetWidthTwips(float twips) {
    resize(TwipsToPixels(twips), height());
}

void ListView::keyPressEvent(QKeyEvent* event) {
    // The handler runs before Qt acts on the key, so a cancelled arrow key does not move the
    // selection.
    if (RaiseKeyDown(KeyDown, event)) return;
    QTreeWidget::keyPressEvent(event);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class goes first, so its own handling of the double click is done when the handler
    // runs. The handler is called wherever in the rows' area the click fell, also below the last
    // row.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (DblClick) DblClick();
}

}  // namespace vb
