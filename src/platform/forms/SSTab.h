#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QPainter;
class QTabBar;

namespace vb {

// The tabbed dialog: a row of tabs over a body. Each tab owns a container for its controls, which
// are placed in twips relative to the whole control (tab row included), as in VB; only the current
// tab's controls are shown. Captions take "&" for the access key. As in VB, a control whose tab goes
// out of view keeps the keyboard: its keys reach it, through the tab row that shows the focus, until
// the user takes the focus elsewhere, and it has the focus again when its tab comes back.
class SSTab : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString TypeName READ TypeName CONSTANT)

public:
    explicit SSTab(QWidget* parent = nullptr);

    QString TypeName() const { return QStringLiteral("SSTab"); }

    int Tabs() const { return int(pages_.size()); }
    void SetTabs(int count);  // error 380 below 1
    // The current tab, from 0; setting it raises Click with the previous one. Error 380 outside.
    int Tab() const { return tab_; }
    void SetTab(int tab);
    QString TabCaption(int tab) const;
    void SetTabCaption(int tab, const QString& caption);
    // Where the controls of a tab live.
    QWidget* TabContainer(int tab) const;
    // Paints of the tab row copied from a look kept, so far.
    static qint64 TabRowCopies();
    // Paints that laid the whole control down opaque from its frame's copy, so far.
    static qint64 OpaqueCopies();

signals:
    void Click(int PreviousTab);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void checkTab(int tab) const;
    void layoutPages();
    void showCurrent();
    void pintar(QPainter& painter, const QRegion& region);
    bool fondoOpaco() const;
    void ajustarOpaco();
    void vigilarVentana();

    QTabBar* bar_;
    std::vector<QWidget*> pages_;
    QPointer<QWidget> keeper_;  // holds the keyboard from a tab out of view
    // The frame as last drawn, and what it was drawn for.
    QImage marco_;
    QRect marcoRect_;
    QSize marcoBarra_;
    qint64 marcoPaleta_ = 0;
    int marcoEstado_ = 0;
    const QStyle* marcoEstilo_ = nullptr;
    bool marcoOpaco_ = false;    // the image holds the back too: no pixel of it is translucent
    QPointer<QWidget> ventana_;  // watched for the paints it is about to make
    int tab_ = 0;
    bool syncing_ = false;
};

}  // namespace vb
