/*
 * Checks that ShowModal blocks until its form is hidden, closed or destroyed, and what state it
 * leaves behind. The hook plays the user: it is called from inside the modal loop with the form
 * being shown, and each hook here ends by hiding, closing, accepting or deleting that form so that
 * the call can return. The hook is global state, so each test that needs one installs it through a
 * scoped object.
 */
#include "ModalShow.h"
#include "Application.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>

namespace {

// Installs a hook for one test and puts the previous one back.
class ScopedHook {
public:
    // Setting a hook hands back the one it replaces; keeping that lets the destructor restore it,
    // even when a test fails an assertion and returns early.
    explicit ScopedHook(vb::ModalFormHook hook) : previous_(vb::SetModalFormHook(std::move(hook))) {}
    ~ScopedHook() { vb::SetModalFormHook(std::move(previous_)); }

private:
    vb::ModalFormHook previous_;
};

class ModalShow : public ::testing::Test {
protected:
    void SetUp() override { vqtest::EnsureApplication(); }
};

TEST_F(ModalShow, ReturnsWhenTheFormIsHiddenAndLeavesItReadable) {
    QWidget form;
    int calls = 0;
    bool wasModal = false;
    // Declared after the form and the counters it captures by reference, so it is uninstalled
    // before they go out of scope.
    ScopedHook hook([&](QWidget* shown) {
        ++calls;
        EXPECT_EQ(shown, &form);
        EXPECT_TRUE(shown->isVisible());
        // Sampled inside the loop, because the form is no longer modal once ShowModal has
        // returned.
        wasModal = QApplication::activeModalWidget() == shown;
        shown->hide();
    });
    vb::ShowModal(&form);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(form.isVisible());
    // Modality is put back, so the same form can later be shown modeless.
    EXPECT_EQ(form.windowModality(), Qt::NonModal);
    vb::ShowModal(&form);
    EXPECT_EQ(calls, 2);
}

TEST_F(ModalShow, ReturnsWhenTheFormIsClosedOrDestroyed) {
    {
        QWidget form;
        ScopedHook hook([](QWidget* shown) { shown->close(); });
        vb::ShowModal(&form);
        EXPECT_FALSE(form.isVisible());
    }
    {
        QPointer<QWidget> form = new QWidget;
        form->setAttribute(Qt::WA_DeleteOnClose);
        ScopedHook hook([](QWidget* shown) { shown->close(); });
        vb::ShowModal(form);
        // Delete-on-close only posts a deferred deletion, which may still be pending here;
        // delivering it makes the null check certain.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
    {
        auto* form = new QWidget;
        ScopedHook hook([](QWidget* shown) { delete shown; });
        vb::ShowModal(form);  // returns although the form is gone
    }
    {
        QDialog dialog;
        // Accepting hides the dialog, which ends the loop, and the result stays readable because
        // the dialog lives on the stack.
        ScopedHook hook([](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
        vb::ShowModal(&dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(ModalShow, FormThatHidesItselfWhileShowingReturnsAtOnce) {
    struct SelfHiding : QWidget {
        void showEvent(QShowEvent*) override {
            QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
        }
    };
    // The hide is queued, so it runs inside the loop, before the hook's turn.
    SelfHiding form;
    int calls = 0;
    ScopedHook hook([&calls](QWidget* shown) {
        ++calls;
        shown->hide();
    });
    vb::ShowModal(&form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(calls, 0);
}

TEST_F(ModalShow, NestedModalFormsUnwindInOrder) {
    QWidget outer;
    outer.setObjectName(QStringLiteral("outer"));
    QWidget inner;
    inner.setObjectName(QStringLiteral("inner"));
    QStringList order;
    ScopedHook hook([&](QWidget* shown) {
        order << shown->objectName();
        if (shown == &outer) {
            // This re-enters the same hook with the inner form, which skips this branch and hides
            // itself. The outer form is hidden only after the inner call has returned.
            vb::ShowModal(&inner);
            order << QStringLiteral("inner returned");
        }
        shown->hide();
    });
    vb::ShowModal(&outer);
    EXPECT_EQ(order, (QStringList{"outer", "inner", "inner returned"}));
}

TEST_F(ModalShow, AlreadyVisibleFormRaisesError400) {
    QWidget form;
    form.show();
    try {
        vb::ShowModal(&form);
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.Number, 400);
    }
    // The refused call must not hide a form that was already on screen.
    EXPECT_TRUE(form.isVisible());
}

}  // namespace
