/*
 * Checks that painting with banded copying on gives the same pixels as with it off, both in the
 * shown window and in an off-screen render. Each pass sets the switch, paints, and compares the
 * copy counter before and after to tell whether copying took place.
 */
#include "PinturaCopiada.h"

#include "Bandas.h"
#include "Capturas.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace vqtest {

QImage PinturaCopiada::EnVentana(bool copia, bool* copiada, const QRect& recorte) {
    vb::SetPintarEnBandas(copia);
    const qint64 antes = copias_();
    if (recorte.isEmpty())
        repintado_.repaint();
    else
        repintado_.repaint(recorte);
    if (copiada) *copiada = copias_() > antes;
    // Copying is switched back on whatever was asked for, so later painting does not inherit the
    // setting.
    vb::SetPintarEnBandas(true);
    return EnLaVentana(ventana_, capturado_);
}

QImage PinturaCopiada::Render(bool copia, bool* copiada) {
    vb::SetPintarEnBandas(copia);
    const qint64 antes = copias_();
    QImage img = Renderizada(renderizado_);
    if (copiada) *copiada = copias_() > antes;
    vb::SetPintarEnBandas(true);
    return img;
}

void PinturaCopiada::Comparar(const std::string& paso, bool seCopia) {
    SCOPED_TRACE(paso);
    bool copiada = false;
    // The plain pass gets no pointer, so copiada keeps the result of the second copying pass.
    for (int vez = 0; vez < 2; ++vez) {
        const QImage copia = EnVentana(true, &copiada);
        EXPECT_EQ(PixelesDistintos(copia, EnVentana(false), paso + " (window)"), 0);
    }
    EXPECT_EQ(copiada, seCopia) << "window";
    for (int vez = 0; vez < 2; ++vez) {
        const QImage copia = Render(true, &copiada);
        EXPECT_EQ(PixelesDistintos(copia, Render(false), paso + " (render)"), 0);
    }
    EXPECT_EQ(copiada, seCopia) << "render";
    EnVentana(true);
}

}  // namespace vqtest
