/*
 * Shows a form as an application-modal window and blocks the caller in a nested event loop while
 * events keep flowing. A filter on the form and its destroyed signal both end that loop. The hook,
 * held in one function-local static, is queued to run inside the loop, and the form's earlier
 * modality is put back if it still exists afterwards.
 */
#include "ModalShow.h"

#include "VbError.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vb {

namespace {

ModalFormHook& modalHook() {
    static ModalFormHook hook;
    return hook;
}

// Ends the loop when the form is hidden by code or closed; minimising is not hiding.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* form, QEventLoop* loop) : loop_(loop) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous()) loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

}  // namespace

void ShowModal(QWidget* form) {
    if (!form) Raise(err::ObjectNotSet, QStringLiteral("Show"));
    if (form->isVisible())
        Raise(400, QStringLiteral("Show"),
              QStringLiteral("Formulario ya mostrado; no se puede mostrar modalmente"));

    // The form's own events may delete it, so after show() it is reached through this pointer,
    // which then reads null.
    QPointer<QWidget> guard(form);
    const Qt::WindowModality previousModality = form->windowModality();
    if (!form->isWindow()) form->setWindowFlag(Qt::Window);
    form->setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    HideWatcher watcher(form, &loop);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    // The form may hide itself while it is being shown (Form_Load unloading it).
    if (guard && guard->isVisible()) {
        if (const ModalFormHook hook = modalHook()) {
            // The zero timer fires once exec() is running; quit() called before exec() would have
            // no effect.
            QTimer::singleShot(0, &loop, [guard, hook] {
                if (guard && guard->isVisible()) hook(guard.data());
            });
        }
        loop.exec(QEventLoop::DialogExec);
    }

    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(previousModality);
    }
}

ModalFormHook SetModalFormHook(ModalFormHook hook) {
    ModalFormHook previous = std::move(modalHook());
    modalHook() = std::move(hook);
    return previous;
}

}  // namespace vb
