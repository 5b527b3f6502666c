#pragma once

#include <QImage>
#include <QRect>
#include <QtGlobal>
#include <functional>
#include <string>

class QWidget;

namespace vqtest {

// A step of such a comparison: what it changes, and whether the paint after it is laid down from a
// kept one.
struct PasoCopiado {
    const char* paso;
    std::function<void()> hacer;
    bool seCopia = true;
};

// A control that lays down a kept paint while its look holds, compared with Qt's own paint of it:
// `repintado` is what is painted again, `capturado` what is taken from the window `ventana` and
// `renderizado` what is rendered alone; `copias` counts the kept paints laid down so far.
class PinturaCopiada {
public:
    PinturaCopiada(QWidget& ventana, QWidget& repintado, QWidget& capturado, QWidget& renderizado,
                   qint64 (*copias)())
        : ventana_(ventana),
          repintado_(repintado),
          capturado_(capturado),
          renderizado_(renderizado),
          copias_(copias) {}

    // Painted again (where `recorte` says, the whole of it if empty), from a kept paint (`copia`) or by
    // Qt, as the window shows it; true in `copiada` if a kept paint was laid down.
    QImage EnVentana(bool copia, bool* copiada = nullptr, const QRect& recorte = {});
    QImage Render(bool copia, bool* copiada = nullptr);
    // Painted twice, the second time from the copy, each compared with Qt's paint, in the window and
    // rendered. The window's look is kept last, so that the first paint after a change meets the look
    // from before it.
    void Comparar(const std::string& paso, bool seCopia = true);

private:
    QWidget& ventana_;
    QWidget& repintado_;
    QWidget& capturado_;
    QWidget& renderizado_;
    qint64 (*copias_)();
};

}  // namespace vqtest
