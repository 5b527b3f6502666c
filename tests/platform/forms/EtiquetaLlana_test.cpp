#include "EtiquetaLlana.h"
#include "Application.h"
#include "Capturas.h"
#include "VbFont.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QLabel>
#include <QPalette>

namespace {

QImage Pintar(QLabel& l) {
    QImage img(l.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    l.render(&img);
    return img;
}

// The same label, as a label paints it and as the plain label does.
void Preparar(QLabel& l, const QString& texto, const QFont& fuente, QSize tam, Qt::Alignment alineado,
              int margen, int sangria, bool marco = false) {
    l.setFont(fuente);
    l.setTextFormat(Qt::PlainText);
    l.setAlignment(alineado);
    l.setMargin(margen);
    l.setIndent(sangria);
    if (marco) l.setFrameStyle(QFrame::Box | QFrame::Plain);
    l.setAutoFillBackground(true);
    QPalette p = l.palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, QColor(0x22, 0x30, 0x3E));
    l.setPalette(p);
    l.setText(texto);
    l.resize(tam);
}

// Lines drawn from the glyph table fall on the pixels a label's own paint puts them on: the entry's
// header and VAT book as the program writes them, at the label's size and in smaller ones, aligned
// otherwise, with a margin and an indent; texts the table cannot draw (a tab, another script, an
// emoji, a line wider than the label, more lines than fit) paint as any label.
TEST(EtiquetaLlana, SusLineasSonLasDeUnaEtiqueta) {
    vqtest::EnsureApplication();
    const QString encabezado = QStringLiteral(
        "Fecha         : 04/01/2021\n"
        "Numero Asiento: 01-00000002\n"
        "Comprobante   : FA-000100000001A\n"
        "Concepto      : Factura A 0001-00000001 - Castillo Hnos.");
    const QString libroIVA = QStringLiteral(
        "\n\n\n"
        "NOMBRE          : Castillo Hnos.\n"
        "CUIT            : 30-65210062-3\n"
        "CONDICIóN IVA   : \n"
        "NETO GRAVADO    : 61654,26\n"
        "NETO NO GRAVADO : 0,00\n"
        "EXENTO    0,00\n"
        "IVA       21,00 : 12947,39  \n"
        "IVA REC   00,00 : 0,00  \n"
        "IVA ADIC  00,00 : 0,00  \n");
    const QFont courier = vb::MakeFont(QStringLiteral("Courier"), 9.75);
    const QFont sans = vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25);
    const Qt::Alignment arriba = Qt::AlignLeft | Qt::AlignTop;
    const struct {
        const char* caso;
        QString texto;
        QFont fuente;
        QSize tam;
        Qt::Alignment alineado = Qt::AlignLeft | Qt::AlignTop;
        int margen = 0, sangria = -1;
        bool deTabla = true;
        bool marco = false;
    } casos[] = {
        {"header", encabezado, courier, {689, 73}},
        {"VAT book", libroIVA, courier, {689, 385}},
        {"header, another font", encabezado, sans, {689, 73}},
        {"centred vertically", encabezado, courier, {689, 90}, Qt::AlignLeft | Qt::AlignVCenter},
        {"at the bottom", encabezado, courier, {689, 91}, Qt::AlignLeft | Qt::AlignBottom},
        {"margin and indent", encabezado, courier, {700, 90}, arriba, 3, 5},
        {"margin and indent, at the bottom",
         encabezado,
         courier,
         {700, 90},
         Qt::AlignLeft | Qt::AlignBottom,
         2,
         4},
        {"a frame's indent", encabezado, courier, {700, 90}, arriba, 0, -1, true, true},
        {"an ampersand, blanks at the ends", QStringLiteral("  Caja & Bancos  \nS.A.  "), courier, {300, 40}},
        {"accented letters",
         QStringLiteral("CONDICIÓN IVA ñandú Ñuñoa àéîõü «¿Cuánto?» ½ ± 3°"),
         sans,
         {400, 20}},
        {"an empty line between", QStringLiteral("uno\n\ntres"), courier, {200, 60}},
        {"a single line", QStringLiteral("11301"), courier, {200, 20}},
        {"a tab", QStringLiteral("a\tb"), courier, {200, 20}, arriba, 0, -1, false},
        {"Greek", QStringLiteral("Καλημέρα"), courier, {200, 20}, arriba, 0, -1, false},
        {"an emoji", QStringLiteral("Caja \U0001F600"), courier, {200, 20}, arriba, 0, -1, false},
        {"wider than the label", encabezado, courier, {300, 73}, arriba, 0, -1, false},
        {"more lines than fit", encabezado, courier, {689, 40}, arriba, 0, -1, false},
        {"right-aligned", encabezado, courier, {689, 73}, Qt::AlignRight | Qt::AlignTop, 0, -1, false},
        {"empty", QString(), courier, {200, 20}, arriba, 0, -1, false},
    };
    for (const auto& c : casos) {
        QLabel etiqueta;
        vb::EtiquetaLlana llana;
        Preparar(etiqueta, c.texto, c.fuente, c.tam, c.alineado, c.margen, c.sangria, c.marco);
        Preparar(llana, c.texto, c.fuente, c.tam, c.alineado, c.margen, c.sangria, c.marco);
        const QImage esperada = Pintar(etiqueta);
        const qint64 antes = vb::EtiquetaLlana::PintadasDeTabla();
        const QImage hecha = Pintar(llana);
        EXPECT_EQ(vb::EtiquetaLlana::PintadasDeTabla() > antes, c.deTabla) << c.caso;
        // Twice: the second comes from what the first measured.
        EXPECT_TRUE(Pintar(llana) == hecha) << c.caso;
        ASSERT_EQ(esperada.size(), hecha.size()) << c.caso;
        EXPECT_EQ(vqtest::PixelesDistintos(esperada, hecha, c.caso), 0) << c.caso;
        // The text was drawn at all.
        if (!c.texto.isEmpty()) {
            QLabel vacia;
            Preparar(vacia, QString(), c.fuente, c.tam, c.alineado, c.margen, c.sangria, c.marco);
            EXPECT_FALSE(Pintar(vacia) == hecha) << c.caso;
        }
    }
}

// A label that is disabled, or whose text the user can select, paints as any label.
TEST(EtiquetaLlana, LoQueNoEsTextoLlanoPintaComoEtiqueta) {
    vqtest::EnsureApplication();
    const QFont courier = vb::MakeFont(QStringLiteral("Courier"), 9.75);
    for (int caso = 0; caso < 3; ++caso) {
        QLabel etiqueta;
        vb::EtiquetaLlana llana;
        for (QLabel* l : {&etiqueta, static_cast<QLabel*>(&llana)}) {
            Preparar(*l, QStringLiteral("Fecha: 04/01/2021\nAsiento &2"), courier, {300, 40},
                     Qt::AlignLeft | Qt::AlignTop, 0, -1);
            if (caso == 0) l->setEnabled(false);
            if (caso == 1) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (caso == 2) l->setBuddy(l == &etiqueta ? static_cast<QWidget*>(&llana) : &etiqueta);
        }
        const qint64 antes = vb::EtiquetaLlana::PintadasDeTabla();
        EXPECT_TRUE(Pintar(etiqueta) == Pintar(llana)) << caso;
        EXPECT_EQ(vb::EtiquetaLlana::PintadasDeTabla(), antes) << caso;
    }
}

}  // namespace
