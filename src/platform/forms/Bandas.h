#pragma once

#include <QRegion>
#include <QtGlobal>
#include <functional>

class QImage;
class QPainter;

namespace vb {

// Qt's raster engine hands a line or an outline that spans 96 pixel rows or more to its thread pool
// and waits for it; at a control's sizes the hand-over costs more than the drawing. A drawing whose
// pixels do not depend on where it is cut (solid fills, aliased straight lines) is drawn here once
// per band of fewer rows, clipped to it: every pixel is drawn once, as it would be whole.
inline constexpr int kFilasPorBanda = 64;
void PintarEnBandas(QPainter& p, const QRegion& region, const std::function<void()>& dibujar);

// The parts of `imagen` (laid at the painter's origin) that fall in `region`, copied band by band
// with the painter's composition mode (Source or SourceOver: straight into a raster image where the
// result is the same).
void CopiarEnBandas(QPainter& p, const QRegion& region, const QImage& imagen);
// Copies made straight into the image painted on since the start (tests check the way was taken).
qint64 CopiasDirectas();

// Off, the drawing is made whole (to compare the two), and drawings kept to be copied are not used.
void SetPintarEnBandas(bool on);
bool PintaEnBandas();

}  // namespace vb
