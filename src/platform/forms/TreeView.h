#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QTreeWidget>
#include <functional>

namespace vb {

class TreeView;

// Relationship argument of Nodes.Add.
constexpr int tvwFirst = 0;
constexpr int tvwLast = 1;
constexpr int tvwNext = 2;
constexpr int tvwPrevious = 3;
constexpr int tvwChild = 4;

// LineStyle and Style values the program sets.
constexpr int tvwRootLines = 1;
constexpr int tvwTreelinesPlusMinusPictureText = 7;

// Errors of the node collection, with the platform's numbers.
constexpr long kErrNodeNotFound = 35601;  // "Element not found"
constexpr long kErrKeyNotUnique = 35602;  // "Key is not unique in collection"
constexpr long kErrNodeIndex = 35600;     // "Index out of bounds"

// One node: a handle on the control's item, valid while the node exists.
class Node {
public:
    Node() = default;
    Node(TreeView* tree, QTreeWidgetItem* item) : tree_(tree), item_(item) {}
    bool IsNothing() const { return item_ == nullptr; }

    QString Key() const;
    QString Text() const;
    int Index() const;  // 1-based, in the order the nodes were added
    bool Checked() const;
    void SetChecked(bool checked);
    bool Expanded() const;
    void SetExpanded(bool expanded);
    bool Selected() const;
    void SetSelected(bool selected);
    int Children() const;
    Node Child() const;  // first child, Nothing when none
    Node Next() const;   // next sibling, Nothing when none
    Node Parent() const;
    void EnsureVisible();

    QTreeWidgetItem* item() const { return item_; }
    bool operator==(const Node& other) const { return item_ == other.item_; }

private:
    TreeView* tree_ = nullptr;
    QTreeWidgetItem* item_ = nullptr;
};

class Nodes {
public:
    explicit Nodes(TreeView* tree) : tree_(tree) {}
    int Count() const;
    Node Item(int index) const;           // 1-based; error 35600 outside the range
    Node Item(const QString& key) const;  // error 35601 when no node has the key
    // Without a relative the node is a root; with one, placed by the relationship (tvwChild:
    // the relative's last child). Error 35601 for an unknown relative, 35602 for a key in use.
    Node Add(const QString& relative, int relationship, const QString& key, const QString& text);
    Node Add(const QString& key, const QString& text) { return Add(QString(), tvwLast, key, text); }
    void Clear();

private:
    TreeView* tree_;
};

// The common controls' tree view: nodes with string keys, parent/child insertion by key, optional
// check boxes, expansion, selection and scrolling a node into view.
class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    vb::Nodes Nodes() { return vb::Nodes(this); }
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool value);
    int LineStyle() const { return lineStyle_; }
    void SetLineStyle(int value);
    int Style() const { return style_; }
    void SetStyle(int value) { style_ = value; }
    Node SelectedItem();
    void SetSelectedItem(const Node& node);

    // Events, as the host's handlers.
    std::function<void(Node node)> NodeCheck;
    std::function<void()> DblClick;
    std::function<void(int& keyCode, int shift)> KeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class vb::Nodes;
    friend class Node;
    QList<QTreeWidgetItem*> order_;  // the collection's order
    QHash<QString, QTreeWidgetItem*> byKey_;
    bool checkboxes_ = false;
    int lineStyle_ = 0;
    int style_ = tvwTreelinesPlusMinusPictureText;
    bool settingCheck_ = false;
};

}  // namespace vb
