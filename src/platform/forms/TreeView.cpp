/*
 * Implements a tree control on top of QTreeWidget whose nodes are found by 1-based position or by
 * string key. Node and Nodes hold just pointers and work directly on the TreeView, where order_
 * and byKey_ index the items that Qt's tree owns. Nodes::Add and Nodes::Clear update tree and
 * indexes together; an item added or deleted by another route would leave them out of step. A
 * node's checked state lives in its own data role and is copied to Qt's check box while check
 * boxes are on, with settingCheck_ raised so that NodeCheck stays quiet for changes made by code.
 */
#include "TreeView.h"

#include "KeyDownEvent.h"
#include "VbError.h"
#include "VbKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vb {

namespace {
// Qt leaves the roles from UserRole upward to applications, so these two cannot collide with an
// item's text or check state.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kCheckedRole = Qt::UserRole + 1;
}  // namespace

QString Node::Key() const {
    return item_->data(0, kKeyRole).toString();
}

QString Node::Text() const {
    return item_->text(0);
}

int Node::Index() const {
    // A linear search, so asking every node for its Index is quadratic. An item absent from order_
    // would give -1 + 1 = 0.
    return int(tree_->order_.indexOf(item_)) + 1;
}

bool Node::Checked() const {
    return item_->data(0, kCheckedRole).toBool();
}

void Node::SetChecked(bool checked) {
    // itemChanged fires during the writes below; the flag makes the constructor's handler ignore
    // it.
    tree_->settingCheck_ = true;
    item_->setData(0, kCheckedRole, checked);
    // Writing a check state makes Qt draw a box, so with check boxes off the role alone changes.
    if (tree_->checkboxes_) item_->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    tree_->settingCheck_ = false;
}

bool Node::Expanded() const {
    return item_->isExpanded();
}

void Node::SetExpanded(bool expanded) {
    item_->setExpanded(expanded);
}

bool Node::Selected() const {
    return item_->isSelected();
}

void Node::SetSelected(bool selected) {
    if (selected) {
        tree_->setCurrentItem(item_);
        item_->setSelected(true);
    } else {
        item_->setSelected(false);
    }
}

int Node::Children() const {
    return item_->childCount();
}

Node Node::Child() const {
    return item_->childCount() ? Node(tree_, item_->child(0)) : Node();
}

Node Node::Next() const {
    QTreeWidgetItem* parent = item_->parent();
    // A root item has no parent item, so its siblings are looked up through the tree.
    if (parent) {
        const int i = parent->indexOfChild(item_);
        return i + 1 < parent->childCount() ? Node(tree_, parent->child(i + 1)) : Node();
    }
    const int i = tree_->indexOfTopLevelItem(item_);
    return i + 1 < tree_->topLevelItemCount() ? Node(tree_, tree_->topLevelItem(i + 1)) : Node();
}

Node Node::Parent() const {
    return item_->parent() ? Node(tree_, item_->parent()) : Node();
}

void Node::EnsureVisible() {
    for (QTreeWidgetItem* p = item_->parent(); p; p = p->parent()) p->setExpanded(true);
    tree_->scrollToItem(item_);
}

int Nodes::Count() const {
    return int(tree_->order_.size());
}

Node Nodes::Item(int index) const {
    // Index 1 is order_ position 0. The access below relies on Raise not returning.
    if (index < 1 || index > Count())
        Raise(kErrNodeIndex, QStringLiteral("Nodes"), QStringLiteral("Index out of bounds"));
    return Node(tree_, tree_->order_.at(index - 1));
}

Node Nodes::Item(const QString& key) const {
    // A missing key yields null. Add never stores an empty key, so looking one up fails as well.
    QTreeWidgetItem* item = tree_->byKey_.value(key);
    if (!item) Raise(kErrNodeNotFound, QStringLiteral("Nodes"), QStringLiteral("Element not found"));
    return Node(tree_, item);
}

Node Nodes::Add(const QString& relative, int relationship, const QString& key, const QString& text) {
    QTreeWidgetItem* rel = nullptr;
    if (!relative.isEmpty()) {
        rel = tree_->byKey_.value(relative);
        if (!rel) Raise(kErrNodeNotFound, QStringLiteral("Nodes"), QStringLiteral("Element not found"));
    }
    // Both checks come before the allocation, so a rejected Add leaves tree and indexes unchanged.
    if (!key.isEmpty() && tree_->byKey_.contains(key))
        Raise(kErrKeyNotUnique, QStringLiteral("Nodes"), QStringLiteral("Key is not unique in collection"));
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kCheckedRole, false);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    tree_->settingCheck_ = true;
    if (tree_->checkboxes_) item->setCheckState(0, Qt::Unchecked);
    // Without a relative the relationship is ignored and the node becomes the last root.
    if (!rel) {
        tree_->addTopLevelItem(item);
    } else if (relationship == tvwChild) {
        rel->addChild(item);
    } else {
        QTreeWidgetItem* parent = rel->parent();
        auto insert = [&](int at) {
            if (parent)
                parent->insertChild(at, item);
            else
                tree_->insertTopLevelItem(at, item);
        };
        // Both numbers are taken before the insertion. With the relative at 1 among 3 siblings,
        // tvwNext inserts at 2, tvwPrevious at 1 (pushing the relative to 2) and tvwLast at 3.
        const int i = parent ? parent->indexOfChild(rel) : tree_->indexOfTopLevelItem(rel);
        const int n = parent ? parent->childCount() : tree_->topLevelItemCount();
        switch (relationship) {
            case tvwFirst:
                insert(0);
                break;
            case tvwNext:
                insert(i + 1);
                break;
            case tvwPrevious:
                insert(i);
                break;
            default:
                insert(n);
                break;
        }
    }
    tree_->settingCheck_ = false;
    // Appended wherever the node sits in the tree, so Index follows the order of adding, not the
    // display order.
    tree_->order_.append(item);
    if (!key.isEmpty()) tree_->byKey_.insert(key, item);
    return Node(tree_, item);
}

void Nodes::Clear() {
    // clear() deletes the items, so the raw pointers to them go first. Node handles still held by
    // callers dangle afterwards.
    tree_->order_.clear();
    tree_->byKey_.clear();
    tree_->clear();
}

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // itemChanged also fires for text and other data, hence the comparison with the stored state.
    // The setData call re-enters this handler, which then finds both states equal and stops, so
    // NodeCheck runs once per change.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0 || settingCheck_ || !checkboxes_) return;
        const bool checked = item->checkState(0) == Qt::Checked;
        if (item->data(0, kCheckedRole).toBool() == checked) return;
        item->setData(0, kCheckedRole, checked);
        if (NodeCheck) NodeCheck(Node(this, item));
    });
}

void TreeView::SetCheckboxes(bool value) {
    checkboxes_ = value;
    settingCheck_ = true;
    // An empty check state removes the box, while the checked role survives, so switching check
    // boxes back on restores the earlier ticks.
    for (QTreeWidgetItem* item : order_) {
        if (value)
            item->setCheckState(0, item->data(0, kCheckedRole).toBool() ? Qt::Checked : Qt::Unchecked);
        else
            item->setData(0, Qt::CheckStateRole, QVariant());
    }
    settingCheck_ = false;
}

void TreeView::SetLineStyle(int value) {
    lineStyle_ = value;
    setRootIsDecorated(value == tvwRootLines);
}

Node TreeView::SelectedItem() {
    const auto selected = selectedItems();
    return selected.isEmpty() ? Node() : Node(this, selected.first());
}

void TreeView::SetSelectedItem(const Node& node) {
    if (node.IsNothing()) {
        clearSelection();
        return;
    }
    setCurrentItem(node.item());
    node.item()->setSelected(true);
}

void TreeView::keyPressEvent(QKeyEvent* event) {
    // A true result ends the handling here, so Qt does not act on the key, for example by moving
    // the selection.
    if (RaiseKeyDown(KeyDown, event)) return;
    QTreeWidget::keyPressEvent(event);
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt acts first, so DblClick sees any expansion change already made. It also fires for a
    // double click on empty space.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (DblClick) DblClick();
}

}  // namespace vb
