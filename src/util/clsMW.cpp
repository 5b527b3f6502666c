/*
 * Gives widgets the effect of window subclassing by means of Qt event filters. ssc_Subclass ties a
 * widget, and the viewport of a scroll area, to one Block; ssc_WatchMsg fills its message tables,
 * and eventFilter then calls the callback before or after delivering a listed event. subclasses_
 * holds the windows callers may address, while watched_ maps the filtered objects to their blocks
 * and keeps a released block until its outermost event has returned. The scb_ methods are a
 * separate table of plain callbacks, and InitMouseWheel uses the subclassing for line-by-line
 * scrolling.
 */
#include "clsMW.h"

#include "UtilDialogs.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Reaches the scroll area's handling of its viewport's events, which is what the viewport's
// messages go through before the viewport itself sees them.
struct ScrollAreaAccess : QAbstractScrollArea {
    using QAbstractScrollArea::viewportEvent;
};
// viewportEvent is protected, but naming it through the derived struct yields a pointer to a
// QAbstractScrollArea member, which can be applied to any scroll area. The call stays virtual, so
// a subclass's override runs.
constexpr bool (QAbstractScrollArea::*viewportEventOf)(QEvent*) = &ScrollAreaAccess::viewportEvent;

// Reads only the address, so a window that no longer exists can still be named in an error line.
QString keyOf(const QWidget* window) {
    return QString::number(quintptr(window)) + QLatin1Char('h');
}

}  // namespace

// State of one subclassed window, shared by subclasses_ and by up to two entries of watched_: the
// window and its viewport.
struct clsMW::Block {
    QWidget* window = nullptr;  // the key; once the window is gone only compared, never used
    // Turns null when the window goes; it is tested before the window is used.
    QPointer<QWidget> alive;
    // The bare address stays usable as a key after the viewport is gone, when the pointer below is
    // already null.
    QObject* viewportKey = nullptr;
    QPointer<QWidget> viewport;
    // How many events of this block eventFilter is handling right now; the block may only be taken
    // apart at 0.
    int nesting = 0;
    int releaseFlag = 0;  // 1 release requested, 2 the window was destroyed
    MsgTable before;
    MsgTable after;
    long userValue = 0;
    SubclassProc callback;
    QMetaObject::Connection destroyedConnection;
    // The message being dispatched, so ssc_CallOriginal hands it to the object it was meant for.
    QObject* target = nullptr;
    QEvent* event = nullptr;
};

struct clsMW::CallbackBlock {
    CallbackProc method;
    // The argument list is cut or filled up to this length before each call.
    int paramCount = 0;
};

// This object as its own callback owner: WheelProc is its last (and only) callback method.
class clsMW::SelfOwner : public clsMW::Owner {
public:
    explicit SelfOwner(clsMW* mw) : mw_(mw) {}
    QList<SubclassProc> SubclassMethods() override {
        clsMW* mw = mw_;
        return {[mw](bool bBefore, bool& bHandled, long& lReturn, QWidget* hWnd, int uMsg, QEvent* msg,
                     long& user) { mw->WheelProc(bBefore, bHandled, lReturn, hWnd, uMsg, msg, user); }};
    }

private:
    clsMW* mw_;
};

namespace {

// Entries run from 1 to `count` and slot 0 stays unused, hence the extra element in the array.
// With ALL_MESSAGES as the count the entries are not looked at.
bool inTable(int uMsg, const std::array<int, clsMW::MSG_ENTRIES + 1>& entries, int count) {
    if (count == clsMW::ALL_MESSAGES) return true;
    for (int i = 1; i <= count; ++i)
        if (entries[size_t(i)] == uMsg) return true;
    return false;
}

}  // namespace

clsMW::clsMW(QObject* parent) : QObject(parent), self_(std::make_unique<SelfOwner>(this)) {}

clsMW::~clsMW() {
    // Idle blocks are finished here; those with an event in progress are only marked and stay in
    // watched_.
    ssc_FreeAll();
    scb_ReleaseAll();
    // Blocks still waiting for a message to return go now: nothing will call them again.
    const auto pending = watched_.values();
    // A block with a viewport turns up twice in the list; the second call finds its entries gone
    // and changes nothing.
    for (const auto& block : pending) zFinishRelease(block);
}

// --- mouse wheel

bool clsMW::InitMouseWheel(QWidget* lhWnd) {
    // Ordinal 1 with no owner picks the last method of SelfOwner, which is WheelProc. A window
    // that is already subclassed makes this fail.
    if (!ssc_Subclass(lhWnd, 0, 1, nullptr, true, false)) return false;
    return ssc_WatchMsg(lhWnd, WM_MOUSEWHEEL, MSG_BEFORE);
}

void clsMW::WheelProc(bool /*bBefore*/, bool& bHandled, long& /*lReturn*/, QWidget* lng_hWnd, int uMsg,
                      QEvent* msg, long& /*lParamUser*/) {
    // The message first: on WM_DESTROY the window may no longer be used.
    if (uMsg != WM_MOUSEWHEEL || !msg || !lng_hWnd) return;
    // The cast relies on WM_MOUSEWHEEL arriving only with wheel events.
    const int delta = static_cast<QWheelEvent*>(msg)->angleDelta().y();
    if (delta == 0) return;                                     // a sideways wheel
    const int direction = delta < 0 ? SB_LINEDOWN : SB_LINEUP;  // negative: turned towards the user

    // Looks for a direct child with this name first, then takes the window itself if it is a
    // scroll bar, then an item view's vertical bar.
    QScrollBar* bar =
        lng_hWnd->findChild<QScrollBar*>(QStringLiteral("DataGridSplitVScroll"), Qt::FindDirectChildrenOnly);
    if (!bar) bar = qobject_cast<QScrollBar*>(lng_hWnd);
    if (!bar) {
        if (auto* view = qobject_cast<QAbstractItemView*>(lng_hWnd)) bar = view->verticalScrollBar();
    }
    // bHandled stays false here, so the event goes on to the widget as usual.
    if (!bar) return;
    // One event moves one step whatever its size: -120 and -360 both add a single step.
    bar->triggerAction(direction == SB_LINEDOWN ? QAbstractSlider::SliderSingleStepAdd
                                                : QAbstractSlider::SliderSingleStepSub);
    // Qt's own wheel handling would scroll again by several lines: one line per step is the rule.
    bHandled = true;
}

QString clsMW::zWindowClass(QWidget* hWnd) {
    return hWnd ? QString::fromLatin1(hWnd->metaObject()->className()) : QString();
}

// --- subclassing

bool clsMW::ssc_Subclass(QWidget* lng_hWnd, long lParamUser, int nOrdinal, Owner* oCallback,
                         bool /*bIdeSafety*/, bool /*bUnicode*/) {
    const QString routine = QStringLiteral("ssc_Subclass");
    if (!lng_hWnd) {
        zReportError(routine, QStringLiteral("Invalid window handle"));
        return false;
    }
    // Qt does not run an event filter that lives in another thread than the object it watches.
    if (lng_hWnd->thread() != QThread::currentThread()) {
        zReportError(routine, QStringLiteral("Window handle belongs to another process"));
        return false;
    }
    Owner* owner = oCallback ? oCallback : self_.get();
    const QList<SubclassProc> methods = owner->SubclassMethods();
    // Ordinals count from the end of the list: of three methods, 1 is the last (index 2) and 3 the
    // first (index 0).
    if (nOrdinal < 1 || nOrdinal > methods.size() || !methods.at(methods.size() - nOrdinal)) {
        zReportError(routine, QStringLiteral("Callback method not found"));
        return false;
    }
    if (!subclasses_) subclasses_ = std::make_unique<QHash<QWidget*, std::shared_ptr<Block>>>();
    if (subclasses_->contains(lng_hWnd)) {
        zReportError(routine, QStringLiteral("Window handle is already subclassed"));
        return false;
    }

    auto block = std::make_shared<Block>();
    block->window = lng_hWnd;
    block->alive = lng_hWnd;
    block->userValue = lParamUser;
    block->callback = methods.at(methods.size() - nOrdinal);
    subclasses_->insert(lng_hWnd, block);
    // May replace a released block that still waits for its event to return. When that one is
    // finished it finds another block under the key and leaves the filter alone.
    watched_.insert(lng_hWnd, block);
    lng_hWnd->installEventFilter(this);
    // A scroll area gets its mouse, wheel and paint events through the viewport, so that is
    // filtered too. Both keys lead to the same block, and the callback is told the scroll area in
    // either case.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(lng_hWnd); area && area->viewport()) {
        block->viewport = area->viewport();
        block->viewportKey = area->viewport();
        watched_.insert(block->viewportKey, block);
        area->viewport()->installEventFilter(this);
    }
    // The signal comes while the window is being destroyed, so the captured pointer serves as a
    // key only. With `this` as context the connection ends when this object goes.
    block->destroyedConnection =
        connect(lng_hWnd, &QObject::destroyed, this, [this, lng_hWnd] { zWindowDestroyed(lng_hWnd); });
    return true;
}

void clsMW::ssc_Release(QWidget* lng_hWnd) {
    // Releasing is idempotent: a window that already went away has nothing left to release.
    if (!subclasses_) return;
    if (const auto block = subclasses_->value(lng_hWnd)) zReleaseThunk(block);
}

void clsMW::ssc_FreeAll() {
    if (!subclasses_) return;
    // A copy of the list, because zReleaseThunk removes entries from the table while the loop
    // runs.
    const auto blocks = subclasses_->values();
    for (const auto& block : blocks) zReleaseThunk(block);
}

bool clsMW::ssc_WatchMsg(QWidget* lng_hWnd, int uMsg, int When) {
    const auto block = zMap_VFunction(lng_hWnd);
    if (!block) return false;
    // The table call stands left of `&& ok`, so the second table is tried even if the first one
    // failed.
    bool ok = true;
    if (When & MSG_BEFORE) ok = zAddMsg(uMsg, block->before) && ok;
    if (When & MSG_AFTER) ok = zAddMsg(uMsg, block->after) && ok;
    return ok;
}

bool clsMW::ssc_UnwatchMsg(QWidget* lng_hWnd, int uMsg, int When) {
    const auto block = zMap_VFunction(lng_hWnd);
    if (!block) return false;
    bool ok = true;
    if (When & MSG_BEFORE) ok = zDelMsg(uMsg, block->before) && ok;
    if (When & MSG_AFTER) ok = zDelMsg(uMsg, block->after) && ok;
    return ok;
}

long clsMW::ssc_CallOriginal(QWidget* lng_hWnd, QEvent* msg) {
    const auto block = zMap_VFunction(lng_hWnd);
    if (!block || !msg || !block->alive) return 0;
    // An event other than the one being dispatched, such as one the callback made itself, goes to
    // the window.
    QObject* target = msg == block->event && block->target ? block->target : block->alive.data();
    return zCallWindowProc(*block, target, msg);
}

long clsMW::ssc_ReadUserValue(QWidget* lng_hWnd) {
    const auto block = zMap_VFunction(lng_hWnd);
    // 0 may mean a stored 0 or an unknown window; the second case has already been reported by
    // zMap_VFunction.
    return block ? block->userValue : 0;
}

void clsMW::ssc_WriteUserValue(QWidget* lng_hWnd, long lNewValue) {
    if (const auto block = zMap_VFunction(lng_hWnd)) block->userValue = lNewValue;
}

// --- plain callbacks

clsMW::CallbackEntry clsMW::scb_SetCallbackAddr(int nParamCount, int nOrdinal, Owner* oCallback,
                                                bool /*bIdeSafety*/) {
    // Callbacks are kept by ordinal alone: once an ordinal is set up, later calls get the same
    // method and parameter count, whatever they pass, until it is released.
    std::shared_ptr<CallbackBlock> block = callbacks_.value(nOrdinal);
    if (!block) {
        const QString routine = QStringLiteral("scb_SetCallbackAddr");
        if (nParamCount < 0) {
            zReportError(routine, QStringLiteral("Invalid Parameter count"));
            return {};
        }
        Owner* owner = oCallback ? oCallback : self_.get();
        const QList<CallbackProc> methods = owner->CallbackMethods();
        if (nOrdinal < 1 || nOrdinal > methods.size() || !methods.at(methods.size() - nOrdinal)) {
            zReportError(routine, QStringLiteral("Callback address not found."));
            return {};
        }
        block = std::make_shared<CallbackBlock>(
            CallbackBlock{methods.at(methods.size() - nOrdinal), nParamCount});
        callbacks_.insert(nOrdinal, block);
    }
    // The function handed out does not keep the block alive: after scb_Release it returns 0.
    // During a call `live` holds the block, so a method may release its own ordinal.
    const std::weak_ptr<CallbackBlock> weak = block;
    return [weak](const QList<qintptr>& args) -> qintptr {
        const auto live = weak.lock();
        if (!live) return 0;
        QList<qintptr> given = args;
        // With two parameters, {5} becomes {5, 0} and {5, 6, 7} becomes {5, 6}.
        given.resize(live->paramCount);
        qintptr result = 0;
        live->method(given, result);
        return result;
    };
}

void clsMW::scb_Release(int nOrdinal) {
    callbacks_.remove(nOrdinal);
}

void clsMW::scb_ReleaseAll() {
    callbacks_.clear();
}

// --- machinery

bool clsMW::eventFilter(QObject* watched, QEvent* event) {
    const auto found = watched_.constFind(watched);
    if (found == watched_.constEnd()) return QObject::eventFilter(watched, event);
    // Holds its own reference, since a callback may release the window and so remove the entry
    // `found` points to.
    const std::shared_ptr<Block> block = *found;
    const int uMsg = event->type();
    if (!inTable(uMsg, block->before.entries, block->before.count) &&
        !inTable(uMsg, block->after.entries, block->after.count))
        return false;

    ++block->nesting;
    // A callback or the delivery can cause another event for the same block. The outer pair is
    // kept here and put back at the end, so that ssc_CallOriginal still finds the right target
    // afterwards.
    QObject* const outerTarget = block->target;
    QEvent* const outerEvent = block->event;
    block->target = watched;
    block->event = event;

    bool handled = false;
    long lReturn = 0;
    bool delivered = false;
    if (inTable(uMsg, block->before.entries, block->before.count) && block->callback)
        block->callback(true, handled, lReturn, block->window, uMsg, event, block->userValue);
    // A handled event is neither delivered nor shown to the callback a second time.
    if (handled) {
        event->accept();
        // Reported as true below, which tells Qt to stop here.
        delivered = true;
    } else if (inTable(uMsg, block->after.entries, block->after.count) && block->alive) {
        // Delivered by hand because the second callback must come after the widget has acted;
        // returning true then keeps Qt from delivering it again. If the first callback released
        // the window, the tables are empty by now and Qt delivers the event itself.
        lReturn = zCallWindowProc(*block, watched, event);
        delivered = true;
        // The delivery may have released or destroyed the window. The tables are read again for
        // that reason: both cases empty them, and the callback is then left out.
        const bool releasing = block->nesting == 1 && block->releaseFlag != 0;
        if (!releasing && inTable(uMsg, block->after.entries, block->after.count) && block->callback)
            block->callback(false, handled, lReturn, block->window, uMsg, event, block->userValue);
    }

    block->target = outerTarget;
    block->event = outerEvent;
    if (--block->nesting == 0 && block->releaseFlag != 0) zFinishRelease(block);
    return delivered;
}

// Gives 1 if the event was recognised and 0 if not. For a viewport the scroll area is asked first,
// and only an event it declines reaches the viewport's own event().
long clsMW::zCallWindowProc(Block& block, QObject* target, QEvent* msg) {
    if (!target) return 0;
    if (target == block.viewport.data()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(block.alive.data())) {
            if ((area->*viewportEventOf)(msg)) return 1;
        }
    }
    return target->event(msg) ? 1 : 0;
}

std::shared_ptr<clsMW::Block> clsMW::zMap_VFunction(QWidget* key) {
    const QString routine = QStringLiteral("zMap_VFunction");
    // The table is made by the first ssc_Subclass, so without it no window can be known yet.
    if (!subclasses_) {
        zReportError(routine, QStringLiteral("Thunk hasn't been initialized"));
        return nullptr;
    }
    auto block = subclasses_->value(key);
    if (!block)
        zReportError(routine, QStringLiteral("Thunk type for ID of ") + keyOf(key) +
                                  QStringLiteral(" does not exist"));
    return block;
}

bool clsMW::zAddMsg(int uMsg, MsgTable& table) {
    if (uMsg == ALL_MESSAGES) {
        // Entries already listed stay in the array but are no longer consulted.
        table.count = ALL_MESSAGES;
        return true;
    }
    if (table.count == ALL_MESSAGES) return true;  // already watching everything
    // The search runs through the whole table before a free slot is used, so a number listed
    // behind the gap is not added twice. With 5, 0, 7 listed, adding 9 fills slot 2 and the count
    // stays 3.
    int hole = 0;
    for (int i = 1; i <= table.count; ++i) {
        if (table.entries[size_t(i)] == uMsg) return true;
        if (hole == 0 && table.entries[size_t(i)] == 0) hole = i;
    }
    if (hole == 0) {
        if (table.count >= MSG_ENTRIES) {
            zReportError(
                QStringLiteral("zAddMsg"),
                QStringLiteral("Message table overflow. Either increase the value of Const MSG_ENTRIES or "
                               "use ALL_MESSAGES instead of specific message values"));
            return false;
        }
        hole = ++table.count;
    }
    table.entries[size_t(hole)] = uMsg;
    return true;
}

bool clsMW::zDelMsg(int uMsg, MsgTable& table) {
    if (uMsg == ALL_MESSAGES) {
        table.count = 0;
        return true;
    }
    bool found = false;
    for (int i = 1; i <= table.count; ++i) {
        if (table.entries[size_t(i)] == uMsg) {
            // Leaves a gap for zAddMsg to fill; lowering the count would cut off the entries
            // behind it.
            table.entries[size_t(i)] = 0;
            found = true;
        }
    }
    if (!found)
        zReportError(QStringLiteral("zDelMsg"), QStringLiteral("Message &H") +
                                                    QString::number(uMsg, 16).toUpper() +
                                                    QStringLiteral(" not found in table"));
    return found;
}

void clsMW::zReleaseThunk(const std::shared_ptr<Block>& block) {
    // Emptying the tables silences the callback at once, even in the middle of an event.
    block->before = MsgTable();
    block->after = MsgTable();
    // Keeps the 2 of a destroyed window.
    if (block->releaseFlag == 0) block->releaseFlag = 1;
    // The comparison protects a newer block registered for the same window.
    if (subclasses_ && subclasses_->value(block->window) == block) subclasses_->remove(block->window);
    // While one of its messages is being handled the block goes when the outermost one returns.
    if (block->nesting == 0) zFinishRelease(block);
}

// May run more than once for a block, so each step first checks that the entry still belongs to
// it. Filters are removed only from objects that still exist.
void clsMW::zFinishRelease(const std::shared_ptr<Block>& block) {
    disconnect(block->destroyedConnection);
    if (watched_.value(block->window) == block) {
        watched_.remove(block->window);
        if (block->alive) block->alive->removeEventFilter(this);
    }
    if (block->viewportKey && watched_.value(block->viewportKey) == block) {
        watched_.remove(block->viewportKey);
        if (block->viewport) block->viewport->removeEventFilter(this);
    }
    if (subclasses_ && subclasses_->value(block->window) == block) subclasses_->remove(block->window);
}

void clsMW::zWindowDestroyed(QWidget* window) {
    const std::shared_ptr<Block> block = watched_.value(window);
    // The address may also be listed as the viewport of another block, whose scroll area is not
    // the window being destroyed.
    if (!block || block->window != window) return;
    // A window released earlier gets no WM_DESTROY call. The callback receives a null event and
    // may use the window pointer only as a key.
    if (block->releaseFlag == 0 && block->callback) {
        bool handled = false;
        long lReturn = 0;
        if (inTable(WM_DESTROY, block->before.entries, block->before.count))
            block->callback(true, handled, lReturn, window, WM_DESTROY, nullptr, block->userValue);
        if (inTable(WM_DESTROY, block->after.entries, block->after.count))
            block->callback(false, handled, lReturn, window, WM_DESTROY, nullptr, block->userValue);
    }
    // Set along with the emptied tables, so that an eventFilter call still running for this window
    // makes no more callbacks and finishes the block when it returns.
    block->releaseFlag = 2;
    block->before = MsgTable();
    block->after = MsgTable();
    // A dead window leaves no entry behind, so its handle can be subclassed again if reused.
    if (subclasses_ && subclasses_->value(window) == block) subclasses_->remove(window);
    if (block->nesting == 0) zFinishRelease(block);
}

void clsMW::zReportError(const QString& routine, const QString& message) {
    // Logged first, since the box may wait for the user.
    util::LogEvent(QStringLiteral("clsMW.") + routine + QStringLiteral(": ") + message,
                   util::vbLogEventTypeError);
    util::MsgBox(message + QLatin1Char('.'), util::vbExclamation,
                 QStringLiteral("Error in clsMW.") + routine);
}
