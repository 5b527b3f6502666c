#pragma once

#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QWidget;

// Lets an object see the messages of a window before and/or after the window handles them.
// Messages are Qt event types; the window's "procedure" is its own event handling (for a scroll
// area, its viewport's events count as the area's). A subclassed window that is destroyed
// releases itself. Failures are reported in a message box and the event log, never thrown.
class clsMW : public QObject {
    Q_OBJECT

public:
    // The messages this class names.
    static constexpr int WM_NULL = QEvent::None;
    static constexpr int WM_MOUSEWHEEL = QEvent::Wheel;
    // Qt never sends this type: it stands for the window being destroyed. Its callback gets no
    // event and a window that may be used only as a key.
    static constexpr int WM_DESTROY = QEvent::MaxUser;
    static constexpr int ALL_MESSAGES = -1;
    static constexpr int MSG_ENTRIES = 32;
    static constexpr int MSG_BEFORE = 1;
    static constexpr int MSG_AFTER = 2;
    static constexpr int MSG_BEFORE_AFTER = 3;
    static constexpr int SB_LINEUP = 0;
    static constexpr int SB_LINEDOWN = 1;

    // Called before (bBefore true) and after the window's own handling of a watched message.
    // Setting bHandled in the before call keeps the window from seeing the message; the after
    // call finds the window's result (1 handled, 0 not) in lReturn.
    using SubclassProc = std::function<void(bool bBefore, bool& bHandled, long& lReturn, QWidget* lng_hWnd,
                                            int uMsg, QEvent* msg, long& lParamUser)>;
    // A plain callback method: the arguments it was called with and its result.
    using CallbackProc = std::function<void(const QList<qintptr>& args, qintptr& result)>;
    // What scb_SetCallbackAddr hands out; returns 0 once the callback is released.
    using CallbackEntry = std::function<qintptr(const QList<qintptr>& args)>;

    // An object whose methods receive the callbacks, listed in declaration order; ordinal 1 is the
    // last one, ordinal 2 the one before it, and so on.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual QList<SubclassProc> SubclassMethods() { return {}; }
        virtual QList<CallbackProc> CallbackMethods() { return {}; }
    };

    explicit clsMW(QObject* parent = nullptr);
    ~clsMW() override;

    // Scrolls the grids, list views and scroll bars of the program one line per wheel step.
    bool InitMouseWheel(QWidget* lhWnd);
    void WheelProc(bool bBefore, bool& bHandled, long& lReturn, QWidget* lng_hWnd, int uMsg, QEvent* msg,
                   long& lParamUser);
    static QString zWindowClass(QWidget* hWnd);

    // oCallback null means this object; bIdeSafety and bUnicode are kept for callers and have no
    // effect here.
    bool ssc_Subclass(QWidget* lng_hWnd, long lParamUser = 0, int nOrdinal = 1, Owner* oCallback = nullptr,
                      bool bIdeSafety = true, bool bUnicode = false);
    void ssc_Release(QWidget* lng_hWnd);
    void ssc_FreeAll();
    bool ssc_WatchMsg(QWidget* lng_hWnd, int uMsg, int When = MSG_AFTER);
    bool ssc_UnwatchMsg(QWidget* lng_hWnd, int uMsg, int When = MSG_AFTER);
    // The window's own handling of msg (1 handled, 0 not); 0 when the window is not subclassed.
    long ssc_CallOriginal(QWidget* lng_hWnd, QEvent* msg);
    long ssc_ReadUserValue(QWidget* lng_hWnd);
    void ssc_WriteUserValue(QWidget* lng_hWnd, long lNewValue);

    CallbackEntry scb_SetCallbackAddr(int nParamCount, int nOrdinal = 1, Owner* oCallback = nullptr,
                                      bool bIdeSafety = true);
    void scb_Release(int nOrdinal);
    void scb_ReleaseAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct MsgTable {
        int count = 0;  // 0 none, -1 all, n: entries 1..n (0 = free hole)
        std::array<int, MSG_ENTRIES + 1> entries{};
    };
    struct Block;
    struct CallbackBlock;
    class SelfOwner;

    std::shared_ptr<Block> zMap_VFunction(QWidget* key);
    bool zAddMsg(int uMsg, MsgTable& table);
    bool zDelMsg(int uMsg, MsgTable& table);
    void zReleaseThunk(const std::shared_ptr<Block>& block);
    void zFinishRelease(const std::shared_ptr<Block>& block);
    void zWindowDestroyed(QWidget* window);
    long zCallWindowProc(Block& block, QObject* target, QEvent* msg);
    void zReportError(const QString& routine, const QString& message);

    std::unique_ptr<SelfOwner> self_;
    std::unique_ptr<QHash<QWidget*, std::shared_ptr<Block>>> subclasses_;  // created on first use
    QHash<QObject*, std::shared_ptr<Block>> watched_;                      // window and viewport
    QHash<int, std::shared_ptr<CallbackBlock>> callbacks_;
};
