/*
 * Tests the subclassing, message tables, plain callbacks and mouse wheel support of clsMW with
 * real Qt widgets and events. A typical test subclasses a Probe window on behalf of the Recorder,
 * watches some messages and sends them with send(). The Probe notes in log_ what reached the
 * window and the Recorder notes in its own log what reached the callback, so the two lists
 * together show the route a message took. Errors are reported through a message box and a log
 * line, and a test announces both with expectReport() before the call that causes them.
 */
#include "clsMW.h"
#include "Application.h"
#include "DialogScript.h"
#include "UtilTesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>

namespace {

const QEvent::Type kMsgA = QEvent::Type(QEvent::User + 1);  // &H3E9
const QEvent::Type kMsgB = QEvent::Type(QEvent::User + 2);
// This is 1003, or &H3EB, the number that the zDelMsg report in MessageTables quotes.
const QEvent::Type kMsgC = QEvent::Type(QEvent::User + 3);

QString name(int uMsg) {
    if (uMsg == kMsgA) return QStringLiteral("A");
    if (uMsg == kMsgB) return QStringLiteral("B");
    if (uMsg == kMsgC) return QStringLiteral("C");
    if (uMsg == clsMW::WM_DESTROY) return QStringLiteral("DESTROY");
    return QString::number(uMsg);
}

// A window that notes the messages it handles itself.
class Probe : public QWidget {
public:
    explicit Probe(QStringList& log) : log_(log) {}
    bool result = true;

protected:
    bool event(QEvent* e) override {
        // The range covers kMsgA to kMsgC. Other events, such as show or paint, take the normal
        // QWidget path and stay out of the log.
        if (e->type() >= QEvent::User && e->type() <= QEvent::User + 3) {
            log_ << QStringLiteral("window ") + name(e->type());
            // For a watched message this value comes back as lReturn in the after call: false is
            // logged as "ret 0", true as "ret 1".
            return result;
        }
        return QWidget::event(e);
    }

private:
    // Held by reference, so the list must outlive the window. The fixture's log_ does, because the
    // windows are created inside the test bodies.
    QStringList& log_;
};

// A callback owner with two subclass methods and two plain callback methods.
class Recorder : public clsMW::Owner {
public:
    QStringList log;
    // Lets a test act from inside the callback, for instance to mark the message as handled or to
    // release the window while its message is still running.
    std::function<void(bool bBefore, bool& bHandled, long& lReturn, QWidget* hWnd, int uMsg, QEvent* msg)>
        hook;
    QWidget* lastWindow = nullptr;
    // Starts as a non-null marker that is never dereferenced, so a later nullptr proves that the
    // callback was really called without an event.
    QEvent* lastEvent = reinterpret_cast<QEvent*>(1);

    // Ordinals count from the end of this list: ordinal 1 is the second lambda, which logs user
    // value and result, and ordinal 2 is the one that logs "first". Adding a method at the end
    // would shift every ordinal used in the tests.
    QList<clsMW::SubclassProc> SubclassMethods() override {
        return {[this](bool bBefore, bool&, long&, QWidget*, int uMsg, QEvent*, long&) {
                    log << QStringLiteral("first %1 %2").arg(bBefore ? u"before" : u"after", name(uMsg));
                },
                [this](bool bBefore, bool& bHandled, long& lReturn, QWidget* hWnd, int uMsg, QEvent* msg,
                       long& user) {
                    log << QStringLiteral("%1 %2 user %3 ret %4")
                               .arg(bBefore ? u"before" : u"after", name(uMsg))
                               .arg(user)
                               .arg(lReturn);
                    lastWindow = hWnd;
                    lastEvent = msg;
                    // The user value is passed by reference and kept per window, so it counts the
                    // calls: a window subclassed with 7 logs user 7, 8, 9 and then holds 10.
                    ++user;
                    // Runs after the log entry and the count, so the logged "ret" is the value on
                    // entry, before a hook changes it.
                    if (hook) hook(bBefore, bHandled, lReturn, hWnd, uMsg, msg);
                }};
    }
    // The same counting from the end applies here: ordinal 1 adds up the arguments and ordinal 2
    // returns their number times 100.
    QList<clsMW::CallbackProc> CallbackMethods() override {
        return {[](const QList<qintptr>& args, qintptr& result) { result = args.size() * 100; },
                [](const QList<qintptr>& args, qintptr& result) {
                    result = 0;
                    for (qintptr a : args) result += a;
                }};
    }
};

bool send(QObject* target, QEvent::Type type) {
    // The event lives on the stack, which is enough because sendEvent delivers it before it
    // returns.
    QEvent e(type);
    return QCoreApplication::sendEvent(target, &e);
}

class clsMWTest : public ::testing::Test {
protected:
    void SetUp() override { vqtest::EnsureApplication(); }

    // Expects one report in both places it shows up: the message box, where the text ends with a
    // full stop, and the log line, where it does not. Both name the routine, as in
    // "clsMW.zAddMsg". Calls must follow the order of the reports, because the log is compared as
    // a list.
    void expectReport(const QString& routine, const QString& message) {
        dialogs_.ExpectMsgBox(message + u'.', util::vbExclamation,
                              QStringLiteral("Error in clsMW.") + routine);
        expectedLog_ << QStringLiteral("clsMW.") + routine + QStringLiteral(": ") + message;
    }
    // Runs for every test of the fixture, so a test that announces nothing also proves that
    // nothing was logged.
    void TearDown() override { EXPECT_EQ(routed_.logged, expectedLog_); }

    // Members are destroyed in reverse order, so mw_ goes first, while the owner, the logs and the
    // dialog script still exist.
    RoutedDialogs routed_;
    vqtest::DialogScript dialogs_;
    QStringList expectedLog_;
    QStringList log_;
    Recorder owner_;
    clsMW mw_;
};

}  // namespace

TEST_F(clsMWTest, CallsTheOwnerBeforeAndAfterTheWindow) {
    Probe w(log_);
    ASSERT_TRUE(mw_.ssc_Subclass(&w, 7, 1, &owner_));
    mw_.ssc_WatchMsg(&w, kMsgA, clsMW::MSG_BEFORE_AFTER);
    mw_.ssc_WatchMsg(&w, kMsgB, clsMW::MSG_AFTER);
    // With the window answering false, sendEvent still returns true for the watched messages A and
    // B, whereas the unwatched C returns the window's own false.
    w.result = false;
    EXPECT_TRUE(send(&w, kMsgA));
    EXPECT_EQ(owner_.lastWindow, &w);
    EXPECT_TRUE(send(&w, kMsgB));
    EXPECT_FALSE(send(&w, kMsgC));  // not watched: straight to the window
    EXPECT_EQ(owner_.log,
              QStringList({"before A user 7 ret 0", "after A user 8 ret 0", "after B user 9 ret 0"}));
    EXPECT_EQ(log_, QStringList({"window A", "window B", "window C"}));
    EXPECT_EQ(mw_.ssc_ReadUserValue(&w), 10);
    // Replaces the running count of 10, and the next call logs the new value 40 before it adds
    // one.
    mw_.ssc_WriteUserValue(&w, 40);
    w.result = true;
    send(&w, kMsgB);
    EXPECT_EQ(owner_.log.last(), u"after B user 40 ret 1"_qs);
}

TEST_F(clsMWTest, HandledBeforeKeepsTheMessageFromTheWindow) {
    Probe w(log_);
    ASSERT_TRUE(mw_.ssc_Subclass(&w, 0, 1, &owner_));
    mw_.ssc_WatchMsg(&w, kMsgA, clsMW::MSG_BEFORE_AFTER);
    mw_.ssc_WatchMsg(&w, kMsgB, clsMW::MSG_BEFORE);
    // Both messages are marked as handled in the before call, but only B is passed on by hand. A
    // therefore never reaches the window, and its after call is dropped too, although it was
    // watched for before and after.
    owner_.hook = [&](bool bBefore, bool& bHandled, long& lReturn, QWidget* hWnd, int uMsg, QEvent* msg) {
        if (!bBefore) return;
        if (uMsg == kMsgB)
            lReturn = mw_.ssc_CallOriginal(hWnd, msg);  // handled here, the window sees it once
        bHandled = true;
    };
    EXPECT_TRUE(send(&w, kMsgA));
    EXPECT_TRUE(send(&w, kMsgB));
    EXPECT_EQ(owner_.log, QStringList({"before A user 0 ret 0", "before B user 1 ret 0"}));
    EXPECT_EQ(log_, QStringList({"window B"}));
}

// The owner has two subclass methods, so ordinal 2 selects the first of them, while 3 and 0 lie
// just outside the range on either side. The failing calls use fresh windows, which keeps the
// "already subclassed" report out of the way.
TEST_F(clsMWTest, OrdinalOneIsTheOwnersLastMethod) {
    Probe w(log_), w2(log_), w3(log_);
    ASSERT_TRUE(mw_.ssc_Subclass(&w, 0, 2, &owner_));
    mw_.ssc_WatchMsg(&w, kMsgA, clsMW::MSG_BEFORE);
    send(&w, kMsgA);
    EXPECT_EQ(owner_.log, QStringList({"first before A"}));

    expectReport("ssc_Subclass", "Callback method not found");
    EXPECT_FALSE(mw_.ssc_Subclass(&w2, 0, 3, &owner_));
    expectReport("ssc_Subclass", "Callback method not found");
    EXPECT_FALSE(mw_.ssc_Subclass(&w3, 0, 0, &owner_));
}

TEST_F(clsMWTest, ReportsBadWindows) {
    Probe w(log_), other(log_);
    // No window has been subclassed at this point, which gives a different report from the one
    // below, where entries exist but not for this window.
    expectReport("zMap_VFunction", "Thunk hasn't been initialized");
    EXPECT_FALSE(mw_.ssc_WatchMsg(&w, kMsgA));
    // InitMouseWheel subclasses the window itself, so a null window is reported under the name
    // ssc_Subclass.
    expectReport("ssc_Subclass", "Invalid window handle");
    EXPECT_FALSE(mw_.InitMouseWheel(nullptr));

    ASSERT_TRUE(mw_.ssc_Subclass(&w, 0, 1, &owner_));
    mw_.ssc_WatchMsg(&w, kMsgA, clsMW::MSG_BEFORE);
    expectReport("ssc_Subclass", "Window handle is already subclassed");
    EXPECT_FALSE(mw_.ssc_Subclass(&w, 5, 2, &owner_));
    send(&w, kMsgA);
    EXPECT_EQ(owner_.log, QStringList({"before A user 0 ret 0"}));  // the first subclass still works

    // The report quotes the address of the QWidget part as a number, so the expected text is built
    // from the same cast. The read itself falls back to 0.
    expectReport("zMap_VFunction", QStringLiteral("Thunk type for ID of %1h does not exist")
                                       .arg(quintptr(static_cast<QWidget*>(&other))));
    EXPECT_EQ(mw_.ssc_ReadUserValue(&other), 0);
}

TEST_F(clsMWTest, MessageTables) {
    Probe w(log_);
    ASSERT_TRUE(mw_.ssc_Subclass(&w, 0, 1, &owner_));
    // Fills the table to its last entry with distinct messages, so that the next new one must
    // overflow.
    for (int i = 0; i < clsMW::MSG_ENTRIES; ++i) EXPECT_TRUE(mw_.ssc_WatchMsg(&w, QEvent::User + 100 + i));
    EXPECT_TRUE(mw_.ssc_WatchMsg(&w, QEvent::User + 100));  // already there: no new entry needed
    expectReport("zAddMsg",
                 "Message table overflow. Either increase the value of Const MSG_ENTRIES or use ALL_MESSAGES "
                 "instead of specific message values");
    EXPECT_FALSE(mw_.ssc_WatchMsg(&w, kMsgA));
    // Frees one entry in the full table, which is what lets kMsgA in where it was refused a moment
    // ago.
    EXPECT_TRUE(mw_.ssc_UnwatchMsg(&w, QEvent::User + 100));
    EXPECT_TRUE(mw_.ssc_WatchMsg(&w, kMsgA));  // into the hole

    expectReport("zDelMsg", "Message &H3EB not found in table");
    EXPECT_FALSE(mw_.ssc_UnwatchMsg(&w, kMsgC));

    // All messages, and a message added afterwards does not narrow that.
    EXPECT_TRUE(mw_.ssc_WatchMsg(&w, clsMW::ALL_MESSAGES, clsMW::MSG_BEFORE));
    EXPECT_TRUE(mw_.ssc_WatchMsg(&w, kMsgA, clsMW::MSG_BEFORE));
    send(&w, kMsgC);
    EXPECT_EQ(owner_.log, QStringList({"before C user 0 ret 0"}));
    // Takes back the catch-all entry. C has no entry of its own, so the second send goes
    // unreported and the log stays at one line.
    EXPECT_TRUE(mw_.ssc_UnwatchMsg(&w, clsMW::ALL_MESSAGES, clsMW::MSG_BEFORE));
    send(&w, kMsgC);
    EXPECT_EQ(owner_.log.size(), 1);
}

// The table goes from A, B to hole, B. Watching B again must find the existing entry instead of
// stopping at the hole; otherwise the table would hold B twice, one unwatch would remove one copy,
// and the callback would still get B.
TEST_F(clsMWTest, UnwatchingLeavesNoCopyBehind) {
    Probe w(log_);
    ASSERT_TRUE(mw_.ssc_Subclass(&w, 0, 1, &owner_));
    mw_.ssc_WatchMsg(&w, kMsgA, clsMW::MSG_BEFORE);
    mw_.ssc_WatchMsg(&w, kMsgB, clsMW::MSG_BEFORE);
    mw_.ssc_UnwatchMsg(&w, kMsgA, clsMW::MSG_BEFORE);  // leaves a hole before B
    mw_.ssc_WatchMsg(&w, kMsgB, clsMW::MSG_BEFORE);    // must not fill the hole with a second B
    mw_.ssc_UnwatchMsg(&w, kMsgB, clsMW::MSG_BEFORE);
    send(&w, kMsgA);
    send(&w, kMsgB);
    EXPECT_TRUE(owner_.log.isEmpty());
    EXPECT_EQ(log_, QStringList({"window A", "window B"}));
}

// One call is logged in all: w2 reports its first A because releasing w1 leaves it alone, and
// after ssc_FreeAll() it is silent too. The windows themselves still get each of the three
// messages.
TEST_F(clsMWTest, ReleaseOneOrAll) {
    Probe w1(log_), w2(log_);
    ASSERT_TRUE(mw_.ssc_Subclass(&w1, 0, 1, &owner_));
    ASSERT_TRUE(mw_.ssc_Subclass(&w2, 0, 1, &owner_));
    mw_.ssc_WatchMsg(&w1, kMsgA, clsMW::MSG_BEFORE);
    mw_.ssc_WatchMsg(&w2, kMsgA, clsMW::MSG_BEFORE);
    mw_.ssc_Release(&w1);
    mw_.ssc_Release(&w1);  // again: nothing left, nothing said
    send(&w1, kMsgA);
    send(&w2, kMsgA);
    EXPECT_EQ(owner_.log.size(), 1);
    mw_.ssc_FreeAll();
    send(&w2, kMsgA);
    EXPECT_EQ(owner_.log.size(), 1);
    EXPECT_EQ(log_, QStringList({"window A", "window A", "window A"}));
    EXPECT_TRUE(mw_.ssc_Subclass(&w1, 0, 1, &owner_));  // free to subclass again
}

// The entry is released inside the before call. The message under way still reaches the window,
// but its after call is left out, and the second message goes straight to the window.
TEST_F(clsMWTest, ReleasingDuringAMessageWaitsForItToReturn) {
    Probe w(log_);
    ASSERT_TRUE(mw_.ssc_Subclass(&w, 0, 1, &owner_));
    mw_.ssc_WatchMsg(&w, kMsgA, clsMW::MSG_BEFORE_AFTER);
    owner_.hook = [&](bool bBefore, bool&, long&, QWidget* hWnd, int, QEvent*) {
        if (bBefore) mw_.ssc_Release(hWnd);
    };
    EXPECT_TRUE(send(&w, kMsgA));
    send(&w, kMsgA);
    EXPECT_EQ(owner_.log, QStringList({"before A user 0 ret 0"}));
    EXPECT_EQ(log_, QStringList({"window A", "window A"}));
}

TEST_F(clsMWTest, ADestroyedWindowReleasesItselfAndLeavesNoEntry) {
    auto holder = std::make_unique<QWidget>();
    auto* w = new Probe(log_);
    w->setParent(holder.get());
    ASSERT_TRUE(mw_.ssc_Subclass(w, 3, 1, &owner_));
    mw_.ssc_WatchMsg(w, clsMW::WM_DESTROY, clsMW::MSG_BEFORE_AFTER);
    // Only the handle's value is used once the window is gone.
    const quintptr handle = quintptr(static_cast<QWidget*>(w));
    // Deletes the holder and with it the child window, which sends WM_DESTROY to the callback
    // twice, before and after, with the user value going from 3 to 4.
    holder.reset();
    QWidget* const dead = reinterpret_cast<QWidget*>(handle);
    EXPECT_EQ(owner_.log, QStringList({"before DESTROY user 3 ret 0", "after DESTROY user 4 ret 0"}));
    EXPECT_EQ(quintptr(owner_.lastWindow), handle);
    // The destroy message has no QEvent behind it, so a callback that watches it must be ready for
    // a null event.
    EXPECT_EQ(owner_.lastEvent, nullptr);
    // Releasing a window that has no entry is silent, whereas reading its user value is reported
    // and gives 0.
    mw_.ssc_Release(dead);
    expectReport("zMap_VFunction", QStringLiteral("Thunk type for ID of %1h does not exist").arg(handle));
    EXPECT_EQ(mw_.ssc_ReadUserValue(dead), 0);
}

// The message is sent to the viewport, yet the callback gets the list as its window: subclassing a
// scroll area takes in its viewport.
TEST_F(clsMWTest, ViewportMessagesAreTheViewsOwn) {
    QListWidget list;
    ASSERT_TRUE(mw_.ssc_Subclass(&list, 0, 1, &owner_));
    mw_.ssc_WatchMsg(&list, kMsgA, clsMW::MSG_AFTER);
    send(list.viewport(), kMsgA);
    EXPECT_EQ(owner_.log, QStringList({"after A user 0 ret 1"}));  // the viewport takes user events
    EXPECT_EQ(owner_.lastWindow, &list);
}

TEST_F(clsMWTest, PlainCallbacks) {
    const clsMW::CallbackEntry sum = mw_.scb_SetCallbackAddr(2, 1, &owner_);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum({3, 4, 100}), 7);                                // only the declared arguments
    EXPECT_EQ(mw_.scb_SetCallbackAddr(5, 1, &owner_)({1, 1}), 2);  // the ordinal's existing block
    // The call passes no arguments, but the block was declared with three, so the method still
    // gets three and returns 300.
    EXPECT_EQ(mw_.scb_SetCallbackAddr(3, 2, &owner_)({}), 300);
    mw_.scb_Release(1);
    // An entry kept by the caller stays callable after its block is released and then returns 0.
    EXPECT_EQ(sum({3, 4}), 0);
    // A negative parameter count and an ordinal beyond the owner's two methods each give an empty
    // entry and a report of their own.
    expectReport("scb_SetCallbackAddr", "Invalid Parameter count");
    EXPECT_FALSE(mw_.scb_SetCallbackAddr(-1, 1, &owner_));
    expectReport("scb_SetCallbackAddr", "Callback address not found.");
    EXPECT_FALSE(mw_.scb_SetCallbackAddr(1, 3, &owner_));
    mw_.scb_ReleaseAll();
}

// --- mouse wheel

namespace {

struct WheelTarget {
    std::unique_ptr<QWidget> window;
    QWidget* receiver;  // where the wheel message arrives
    QScrollBar* bar;    // what must move
};

// Sends one wheel message with an angle delta only. 120 units are one notch, and a negative y
// turns the wheel towards the user.
void scroll(QWidget* receiver, QPoint delta) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(receiver, &e);
}

// Takes ownership of the view. It has to be shown and its events processed so that the layout
// gives the scroll bar its range, which the test checks before it scrolls.
WheelTarget itemView(QAbstractItemView* view) {
    view->resize(200, 120);
    view->show();
    QCoreApplication::processEvents();
    return {std::unique_ptr<QWidget>(view), view->viewport(), view->verticalScrollBar()};
}

}  // namespace

// Each target starts at 50 with a range that leaves room on both sides, so no step is cut off at
// an end. A bar with single step 3 goes to 53, back to 50 and on to 47.
TEST_F(clsMWTest, WheelScrollsOneLinePerStep) {
    std::vector<std::pair<const char*, std::function<WheelTarget()>>> targets;
    targets.emplace_back("table", [] {
        auto* table = new QTableWidget(200, 3);
        return itemView(table);
    });
    targets.emplace_back("list", [] {
        auto* list = new QListWidget;
        for (int i = 0; i < 200; ++i) list->addItem(QString::number(i));
        return itemView(list);
    });
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        targets.emplace_back(o == Qt::Vertical ? "vertical bar" : "horizontal bar", [o] {
            auto* bar = new QScrollBar(o);
            bar->setRange(0, 200);
            bar->setSingleStep(3);
            return WheelTarget{std::unique_ptr<QWidget>(bar), bar, bar};
        });
    }
    // Here the wheel message arrives at the grid, not at the bar. The grid finds the bar to move
    // by its object name.
    targets.emplace_back("grid with split bar", [] {
        auto* grid = new QWidget;
        auto* bar = new QScrollBar(Qt::Vertical, grid);
        bar->setObjectName(QStringLiteral("DataGridSplitVScroll"));
        bar->setRange(0, 200);
        return WheelTarget{std::unique_ptr<QWidget>(grid), grid, bar};
    });

    for (auto& [label, make] : targets) {
        SCOPED_TRACE(label);
        // Owns the window for one round only, so each window is destroyed while mw_ is still in
        // use and its entry goes with it.
        const WheelTarget t = make();
        ASSERT_GT(t.bar->maximum(), 60);
        t.bar->setValue(50);
        ASSERT_TRUE(mw_.InitMouseWheel(t.window.get()));
        const int step = t.bar->singleStep();
        scroll(t.receiver, QPoint(0, -120));  // towards the user
        EXPECT_EQ(t.bar->value(), 50 + step);
        scroll(t.receiver, QPoint(0, 360));  // three notches at once are still one message
        EXPECT_EQ(t.bar->value(), 50);
        scroll(t.receiver, QPoint(0, 120));
        EXPECT_EQ(t.bar->value(), 50 - step);
    }
}

TEST_F(clsMWTest, WheelLeavesOtherWindowsAlone) {
    QWidget plain;
    auto* bar = new QScrollBar(Qt::Vertical, &plain);  // not named as a grid's split bar
    bar->setRange(0, 100);
    bar->setValue(50);
    ASSERT_TRUE(mw_.InitMouseWheel(&plain));
    EXPECT_EQ(clsMW::zWindowClass(&plain), u"QWidget"_qs);
    scroll(&plain, QPoint(0, -120));
    EXPECT_EQ(bar->value(), 50);

    QScrollBar sideways(Qt::Vertical);
    sideways.setRange(0, 100);
    sideways.setValue(50);
    ASSERT_TRUE(mw_.InitMouseWheel(&sideways));
    bool handled = false;
    long ret = 0, user = 0;
    QWheelEvent e(QPointF(), QPointF(), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // Called directly, because only the handled flag shows that the message was left alone. The
    // delta is sideways and its y part is 0, so a vertical bar has nothing to do.
    mw_.WheelProc(true, handled, ret, &sideways, clsMW::WM_MOUSEWHEEL, &e, user);
    EXPECT_FALSE(handled);
    EXPECT_EQ(sideways.value(), 50);
}
