#include "CommandButton.h"

#include "Bandas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTransform>
#include <algorithm>
#include <cstring>

namespace vb {

namespace {

qint64 gCopias = 0;

}  // namespace

// A button sits over whatever is under it (its rounded corners show it), and a window repaints it
// with what is under it each time, as when the tabbed control it overlaps switches tabs: the style
// drew its bevel and shaped its caption every time. Its look is a function of what the style is given
// and of the pixels under it: its last paints are kept with both, and laid down again while they hold.
// Its part over a tabbed control has one back per tab: a look is kept for each back it meets.
struct CommandButton::Copia {
    struct Aspecto {
        QStyle::State estado;
        Qt::LayoutDirection direccion = Qt::LeftToRight;
        QRect rect;
        qint64 paleta = 0;
        QFont fuente;
        QString texto;
        qint64 icono = 0;
        QSize tamIcono;
        int rasgos = 0;
        const QStyle* estilo = nullptr;
        QPoint origen;  // where it lies in the image: a brush's pattern is laid from the image's corner
        QImage::Format formato = QImage::Format_Invalid;
        bool operator==(const Aspecto&) const = default;
    };
    Aspecto aspecto;
    QImage debajo;   // the pixels under it before it painted
    QImage pintado;  // the same pixels after
    QRegion valida;  // where those were painted, in the button's coordinates
};

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {}

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

CommandButton::~CommandButton() = default;

qint64 CommandButton::Copies() {
    return gCopias;
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

namespace {

// The rows of `r` in `a` equal those of `b`, each image's corner lying at its origin.
bool Iguales(const QImage& a, const QPoint& oa, const QImage& b, const QPoint& ob, const QRect& r) {
    const int px = a.depth() / 8;
    const size_t bytes = size_t(r.width() * px);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* fa = a.constScanLine(y - oa.y()) + (r.left() - oa.x()) * px;
        const uchar* fb = b.constScanLine(y - ob.y()) + (r.left() - ob.x()) * px;
        if (std::memcmp(fa, fb, bytes) != 0) return false;
    }
    return true;
}

void Copiar(QImage& img, const QImage& kept, const QPoint& origen, const QRect& r) {
    const int bytes = r.width() * img.depth() / 8;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(img.scanLine(y) + r.left() * img.depth() / 8,
                    kept.constScanLine(y - origen.y()) + (r.left() - origen.x()) * img.depth() / 8,
                    size_t(bytes));
}

}  // namespace

void CommandButton::paintEvent(QPaintEvent* event) {
    QImage* img = nullptr;
    Copia::Aspecto a;
    QRegion region;
    {
        QPainter p(this);
        // Only a plain raster image, painted in place, unscaled, by a painter with nothing of its own.
        QPaintEngine* motor = p.paintEngine();
        const QStyle* estilo = style();
        if (PintaEnBandas() && motor && motor->type() == QPaintEngine::Raster && motor->paintDevice() &&
            motor->paintDevice()->devType() == QInternal::Image && !p.hasClipping() && p.opacity() == 1.0 &&
            p.compositionMode() == QPainter::CompositionMode_SourceOver && devicePixelRatio() == 1 &&
            styleSheet().isEmpty() && qApp->styleSheet().isEmpty() &&
            !testAttribute(Qt::WA_StyledBackground) && !estilo->inherits("QStyleSheetStyle") &&
            !graphicsEffect()) {
            const QTransform t = p.deviceTransform();
            auto* imagen = static_cast<QImage*>(motor->paintDevice());
            if (t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
                t.dy() == std::floor(t.dy()) && imagen->isDetached() && imagen->devicePixelRatio() == 1.0 &&
                imagen->depth() >= 8 && imagen->depth() % 8 == 0) {
                a.origen = QPoint(int(t.dx()), int(t.dy()));
                region = event->region().translated(a.origen) & imagen->rect() & QRect(a.origen, size());
                const QRegion sistema = motor->systemClip();
                if (!sistema.isEmpty()) region &= sistema;
                img = imagen;
            }
        }
        if (img) {
            QStyleOptionButton opt;
            initStyleOption(&opt);
            a.estado = opt.state;
            a.direccion = opt.direction;
            a.rect = opt.rect;
            a.paleta = opt.palette.cacheKey();
            a.fuente = font();
            a.texto = opt.text;
            a.icono = opt.icon.cacheKey();
            a.tamIcono = opt.iconSize;
            a.rasgos = int(opt.features);
            a.estilo = estilo;
            a.formato = img->format();
        }
    }
    const QRegion pedida = region.translated(-a.origen);
    if (img && !region.isEmpty()) {
        for (auto it = copias_.begin(); it != copias_.end(); ++it) {
            if (!(it->aspecto == a) || !(pedida - it->valida).isEmpty()) continue;
            bool iguales = true;
            for (const QRect& r : region)
                if (!(iguales = Iguales(*img, QPoint(), it->debajo, a.origen, r))) break;
            if (!iguales) continue;
            for (const QRect& r : region) Copiar(*img, it->pintado, a.origen, r);
            std::rotate(copias_.begin(), it, it + 1);
            ++gCopias;
            return;
        }
    }
    const QRect entero(a.origen, size());
    QImage debajo = img && !region.isEmpty() ? img->copy(entero) : QImage();
    QPushButton::paintEvent(event);
    if (debajo.isNull()) return;
    // A look kept over the same back for no more than this paint's part is superseded.
    std::erase_if(copias_, [&](const Copia& c) {
        if (!(c.aspecto == a) || !(c.valida - pedida).isEmpty()) return false;
        for (const QRect& r : c.valida)
            if (!Iguales(c.debajo, QPoint(), debajo, QPoint(), r)) return false;
        return true;
    });
    if (copias_.size() >= 4) copias_.pop_back();
    copias_.insert(copias_.begin(), Copia{a, std::move(debajo), img->copy(entero), pedida});
}

}  // namespace vb
