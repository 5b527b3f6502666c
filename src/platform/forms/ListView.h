#pragma once

#include <QString>
#include <QTreeWidget>
#include <functional>

class QTreeWidgetItem;

namespace vb {

class ListView;

// ListView's sort orders.
constexpr int lvwAscending = 0;
constexpr int lvwDescending = 1;

// One column header of a report-view list: a handle, valid while the column exists. Positions and
// widths are twips; the control keeps them in pixels, as the platform's does.
class ColumnHeader {
public:
    ColumnHeader(ListView* list, int index) : list_(list), index_(index) {}
    int Index() const { return index_; }  // 1-based
    QString Text() const;
    void SetText(const QString& text);
    QString Key() const;
    float Width() const;
    void SetWidth(float twips);
    float Left() const;

private:
    ListView* list_;
    int index_;
};

class ColumnHeaders {
public:
    explicit ColumnHeaders(ListView* list) : list_(list) {}
    int Count() const;
    ColumnHeader Item(int index) const;  // 1-based; error 35600 outside the range
    ColumnHeader operator()(int index) const { return Item(index); }
    ColumnHeader Add(const QString& key, const QString& text, float widthTwips);
    void Clear();

private:
    ListView* list_;
};

// One row: a handle on the control's item. Sub-item i is column i + 1.
class ListItem {
public:
    ListItem() = default;
    ListItem(ListView* list, QTreeWidgetItem* item) : list_(list), item_(item) {}
    bool IsNothing() const { return item_ == nullptr; }

    int Index() const;  // 1-based position in the list's current order
    QString Text() const;
    void SetText(const QString& text);
    QString SubItems(int index) const;  // error 380 for index < 1
    void SetSubItems(int index, const QString& text);
    bool Checked() const;
    void SetChecked(bool checked);
    bool Selected() const;
    bool Bold() const;
    void SetBold(bool bold);
    qint32 ForeColor() const;
    void SetForeColor(qint32 vbColor);
    // ListSubItems(i).ForeColor / .Bold
    void SetSubItemForeColor(int index, qint32 vbColor);
    void SetSubItemBold(int index, bool bold);
    bool SubItemBold(int index) const;
    qint32 SubItemForeColor(int index) const;
    void EnsureVisible();

    QTreeWidgetItem* item() const { return item_; }
    bool operator==(const ListItem& other) const { return item_ == other.item_; }

private:
    ListView* list_ = nullptr;
    QTreeWidgetItem* item_ = nullptr;
};

class ListItems {
public:
    explicit ListItems(ListView* list) : list_(list) {}
    int Count() const;
    ListItem Item(int index) const;  // 1-based; error 35600 outside the range
    ListItem operator()(int index) const { return Item(index); }
    ListItem Add();  // at the end, or at its sorted place while Sorted
    void Clear();

private:
    ListView* list_;
};

// The common controls' list view in report view: column headers, rows of text and sub-items,
// optional check boxes, client-side sorting by one column compared as text without regard to case,
// and the events the program handles. Labels are never edited.
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    vb::ColumnHeaders ColumnHeaders() { return vb::ColumnHeaders(this); }
    vb::ListItems ListItems() { return vb::ListItems(this); }

    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool value);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    int SortKey() const { return sortKey_; }
    void SetSortKey(int value);
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int value);

    ListItem SelectedItem();  // Nothing when no row is selected
    void SetSelectedItem(const ListItem& item);

    float WidthTwips() const;
    void SetWidthTwips(float twips);

    // Events, as the host's handlers.
    std::function<void(int columnIndex)> ColumnClick;  // 1-based header index
    std::function<void()> DblClick;
    std::function<void(int& keyCode, int shift)> KeyDown;
    std::function<void(ListItem item)> ItemCheck;

    // Internal: the sort the properties ask for, applied now.
    void applySort();
    void placeSorted(QTreeWidgetItem* item);
    void keepSorted(QTreeWidgetItem* item, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool checkboxes_ = false;
    bool sorted_ = false;
    int sortKey_ = 0;
    int sortOrder_ = lvwAscending;
    bool loadingCheck_ = false;
    friend class ListItem;
    friend class vb::ListItems;
};

}  // namespace vb
