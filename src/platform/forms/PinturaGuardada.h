#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <algorithm>
#include <utility>
#include <vector>

class QWidget;

namespace vb {

// Where a paint of a widget falls in the backing store's raster image, when it can be laid down by
// copying pixels: a plain raster image painted in place, unscaled, at a whole pixel, by a painter
// with no clip, opacity or composition of its own, at one pixel per point, with no graphics effect.
struct Lienzo {
    QImage* imagen = nullptr;  // null: the widget is painted as Qt paints it
    QPoint origen;             // the widget's corner in the image
    QRegion region;            // what the paint covers, in the image
    QRegion pedida;            // the same, in the widget's coordinates
    QSize tam;
};

// `admite`: what the widget alone knows of its look lets it be kept (no style sheet that could reach
// it, say). Off while `SetPintarEnBandas(false)`.
Lienzo LienzoDe(QWidget& w, const QRegion& pedida, bool admite);

// The rows of `region` (in the image) of `img` are those of `kept`, whose corner lies at `origen`.
bool MismosPixeles(const QImage& img, const QImage& kept, const QPoint& origen, const QRegion& region);
// Those rows of `kept` written over `img`'s.
void CopiarPixeles(QImage& img, const QImage& kept, const QPoint& origen, const QRegion& region);

// A widget's look is a function of what it gives its style and of the pixels under it: its last
// paints are kept with both (`Aspecto`, comparable), and laid down again while they hold.
template <class Aspecto>
class PinturasGuardadas {
public:
    explicit PinturasGuardadas(size_t cuantas) : cuantas_(cuantas) {}

    // A kept paint of the look `a` over the pixels now under `l`, laid down; false if none holds.
    bool Poner(const Lienzo& l, const Aspecto& a) {
        if (!l.imagen || l.region.isEmpty()) return false;
        for (auto it = pinturas_.begin(); it != pinturas_.end(); ++it) {
            if (it->origen != l.origen || it->formato != l.imagen->format() || !(it->aspecto == a) ||
                !(l.pedida - it->valida).isEmpty() ||
                !MismosPixeles(*l.imagen, it->debajo, l.origen, l.region))
                continue;
            CopiarPixeles(*l.imagen, it->pintado, l.origen, l.region);
            std::rotate(pinturas_.begin(), it, it + 1);
            return true;
        }
        return false;
    }

    // What is under the paint about to be made (null where nothing is to be kept).
    static QImage Debajo(const Lienzo& l) {
        return l.imagen && !l.region.isEmpty() ? l.imagen->copy(QRect(l.origen, l.tam)) : QImage();
    }

    // The paint just made over `debajo` (from Debajo(), taken before it), kept.
    void Guardar(const Lienzo& l, Aspecto a, QImage debajo) {
        if (debajo.isNull()) return;
        // A look kept over the same back for no more than this paint's part is superseded.
        std::erase_if(pinturas_, [&](const Pintura& c) {
            return c.origen == l.origen && c.formato == l.imagen->format() && c.aspecto == a &&
                   (c.valida - l.pedida).isEmpty() && c.debajo.size() == debajo.size() &&
                   MismosPixeles(c.debajo, debajo, QPoint(), c.valida);
        });
        if (pinturas_.size() >= cuantas_) pinturas_.pop_back();
        pinturas_.insert(pinturas_.begin(),
                         Pintura{std::move(a), l.origen, l.imagen->format(), std::move(debajo),
                                 l.imagen->copy(QRect(l.origen, l.tam)), l.pedida});
    }

private:
    struct Pintura {
        Aspecto aspecto;
        QPoint origen;  // a brush's pattern is laid from the image's corner
        QImage::Format formato;
        QImage debajo;   // the pixels under it before it painted
        QImage pintado;  // the same pixels after
        QRegion valida;  // where those were painted, in the widget's coordinates
    };
    size_t cuantas_;
    std::vector<Pintura> pinturas_;  // the latest first
};

}  // namespace vb
