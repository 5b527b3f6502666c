#include "Application.h"
#include "TempFolder.h"
#include "UtilTv.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

TEST(UtilTvRender, VerticalBarWithBadgesAndChecks) {
    vqtest::EnsureApplication();
    UtilTv bar;
    bar.resize(70, 600);
    bar.InitProperties();
    bar.show();
    bar.SetItemBadge(QStringLiteral("GRABAR"), 3);
    bar.SetItemAttention(QStringLiteral("BORRAR"), true, -1);
    bar.AddItem(QStringLiteral("IMPRESORA"), QStringLiteral("Impresora"), {}, true);
    bar.SetItemChecked(QStringLiteral("IMPRESORA"), true);
    bar.grab().save(QStringLiteral("/tmp/utiltv_vertical.png"));
    UtilTv h;
    h.resize(700, 65);
    h.InitProperties();
    h.show();
    h.grab().save(QStringLiteral("/tmp/utiltv_horizontal.png"));
}
