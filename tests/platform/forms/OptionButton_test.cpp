/*
 * Drives option buttons and the image control with code and with synthetic mouse events, counting
 * the signals they raise. Events are sent straight to the widget, so nothing has to be on screen.
 * Option buttons are grouped by their parent widget, which is why the first test uses two parents.
 */
#include "OptionButton.h"
#include "Application.h"
#include "ImageControl.h"
#include "VbColor.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Clicks the centre of the widget. With `doble` it sends Qt's full sequence, press, release,
// double-click, release, in which the double-click event takes the place of the second press.
void Clic(QWidget* w, bool doble = false) {
    const QPoint p = w->rect().center();
    QMouseEvent baja(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    // On release the button that changed is the left one, but the set still held is empty, unlike
    // in the press.
    QMouseEvent alta(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &baja);
    QApplication::sendEvent(w, &alta);
    if (!doble) return;
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QApplication::sendEvent(w, &alta);
}

TEST(OptionButton, OneSelectedPerContainerAndEveryClickRaisesClick) {
    vqtest::EnsureApplication();
    QWidget marco;
    QWidget otro;
    auto* a = new vb::OptionButton(&marco);
    auto* b = new vb::OptionButton(&marco);
    auto* fuera = new vb::OptionButton(&otro);
    for (vb::OptionButton* o : {a, b, fuera}) {
        o->SetCaption(QStringLiteral("Opción"));
        o->resize(70, 20);
    }
    int clicsA = 0;
    int doblesA = 0;
    QObject::connect(a, &vb::OptionButton::Click, [&] { ++clicsA; });
    QObject::connect(a, &vb::OptionButton::DblClick, [&] { ++doblesA; });

    // Selected first, so that the selections made later in the other container would show if they
    // cleared it.
    fuera->SetValue(true);
    a->SetValue(true);  // by code: Click too
    EXPECT_EQ(clicsA, 1);
    b->SetValue(true);
    EXPECT_FALSE(a->Value());
    EXPECT_TRUE(b->Value());
    EXPECT_TRUE(fuera->Value());  // another container

    Clic(a);
    Clic(a);  // the selected one stays selected and raises Click again
    EXPECT_TRUE(a->Value());
    EXPECT_FALSE(b->Value());
    // One from the value set by code and two from the mouse; losing the selection to `b` added
    // none.
    EXPECT_EQ(clicsA, 3);
    Clic(a, true);
    EXPECT_EQ(doblesA, 1);

    // The program may clear every button.
    a->SetValue(false);
    EXPECT_FALSE(a->Value());
    EXPECT_FALSE(b->Value());
}

TEST(OptionButton, GraphicalStyleColoursAndBadValues) {
    vqtest::EnsureApplication();
    vb::OptionButton o;
    o.SetStyle(vb::vbButtonGraphical);
    o.SetForeColor(vb::vbRed);
    o.SetFontBold(true);
    o.SetCaption(QStringLiteral("7"));
    o.resize(24, 24);
    EXPECT_EQ(o.ForeColor(), vb::vbRed);
    EXPECT_TRUE(o.FontBold());
    EXPECT_EQ(o.grab().size(), QSize(24, 24));
    // A style value the control does not accept raises an error instead of being ignored.
    EXPECT_THROW(o.SetStyle(2), vb::VbError);
}

TEST(ImageControl, ClickNeedsPressAndReleaseOnTheImage) {
    vqtest::EnsureApplication();
    vb::ImageControl imagen;
    imagen.resize(16, 16);
    int clics = 0;
    QObject::connect(&imagen, &vb::ImageControl::Click, [&] { ++clics; });
    Clic(&imagen);
    EXPECT_EQ(clics, 1);
    // Released outside: no click.
    QMouseEvent baja(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    // The point (40, 40) lies outside the 16 x 16 image. It is still sent to the image, as Qt
    // delivers a release to the widget that took the press.
    QMouseEvent alta(QEvent::MouseButtonRelease, QPointF(40, 40), QPointF(40, 40), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&imagen, &baja);
    QApplication::sendEvent(&imagen, &alta);
    EXPECT_EQ(clics, 1);
    // Disabled, the image ignores even a complete click, so the count stays at 1.
    imagen.setEnabled(false);
    Clic(&imagen);
    EXPECT_EQ(clics, 1);
}

}  // namespace
