/*
 * Builds a borderless progress banner and runs its spinning picture. The constructor lays out the
 * controls and connects the signals; Form_Load then styles and centres the window, draws the
 * frames and clears an earlier cancellation. Timer1_Timer steps through those frames, but neither
 * of the first two starts Timer1, so the banner's user has to. Cancelling only changes the
 * button's caption, which the running work must look at.
 */
#include "Lbf_CtrlDisplay.h"

#include "CommandButton.h"
#include "EstiloFormularios.h"
#include "Twips.h"
#include "VbFont.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

// Counts both the frames and the dots of the ring, so the 30 degree step below depends on it being
// 12.
constexpr int kFotogramas = 12;
constexpr float kAncho = 7845;
constexpr float kAlto = 2790;

}  // namespace

QList<QPixmap> FotogramasAnimacion() {
    // A ring of twelve dots; the bright one walks round, trailed by fading ones.
    const QSize tamano(vb::TwipsToPixels(1095), vb::TwipsToPixels(975));
    QList<QPixmap> fotogramas;
    for (int f = 0; f < kFotogramas; ++f) {
        QPixmap imagen(tamano);
        imagen.fill(Qt::transparent);
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        const QPointF centro(tamano.width() / 2.0, tamano.height() / 2.0);
        const double radio = std::min(tamano.width(), tamano.height()) / 2.0 - 8;
        for (int i = 0; i < kFotogramas; ++i) {
            // How many places this dot trails the bright one; adding kFotogramas keeps the
            // remainder from going negative. In frame 0, dot 11 gives (0 - 11 + 12) % 12 = 1.
            const int distancia = (f - i + kFotogramas) % kFotogramas;
            // Subtracting 90 degrees puts dot 0 at the top, and as y grows downwards the dots run
            // clockwise.
            const double angulo = (i * 30.0 - 90.0) * M_PI / 180.0;
            const QPointF punto(centro.x() + radio * std::cos(angulo), centro.y() + radio * std::sin(angulo));
            QColor color(0, 120, 215);
            // Opacity drops by 38 per step, from 255 to 65 at distance 5; the remaining dots stay
            // at a faint 40.
            color.setAlpha(distancia < 6 ? 255 - distancia * 38 : 40);
            pintor.setBrush(color);
            const double r = distancia == 0 ? 5.5 : 4.0;
            pintor.drawEllipse(punto, r, r);
        }
        fotogramas.append(imagen);
    }
    return fotogramas;
}

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(QStringLiteral("Procesando Datos"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    for (int i = 0; i < 3; ++i) {
        auto* linea = new QLabel(this);
        linea->setObjectName(QStringLiteral("LblCtrol"));
        // The three labels share one object name, so Index tells them apart.
        linea->setProperty("Index", i);
        linea->setAlignment(Qt::AlignCenter);
        linea->setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 12, true));
        vb::SetGeometryTwips(linea, 0, 120 + 360 * i, 7815, 290);
        LblCtrol.append(linea);
    }

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // TipoControl looks at this property first; without it the label would be classed by its Qt
    // class.
    Image1->setProperty("TypeName", QStringLiteral("Image"));
    vb::SetGeometryTwips(Image1, 3480, 1320, 1095, 975);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    CmdDisplayCancelar = new vb::CommandButton(kCaptionCancelar, this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    vb::SetGeometryTwips(CmdDisplayCancelar, 3120, 2400, 1695, 375);

    vb::SetGeometryTwips(this, 0, 0, kAncho, kAlto);

    connect(Timer1, &QTimer::timeout, this, &Lbf_CtrlDisplay::Timer1_Timer);
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, &Lbf_CtrlDisplay::CmdDisplayCancelar_Click);
}

void Lbf_CtrlDisplay::Form_Load() {
    AplicarEstiloForm(this, true, -1);
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    CmdDisplayCancelar->setText(kCaptionCancelar);
    Frame = 0;
    ImageList1 = FotogramasAnimacion();
    if (!ImageList1.isEmpty()) Image1->setPixmap(ImageList1.first());
    setWindowOpacity(kAlfa / 255.0);
}

void Lbf_CtrlDisplay::Timer1_Timer() {
    ++Frame;
    // Frame counts from 1 and the list from 0, so 12 shows index 11 before the counter returns to
    // 0. The range test also covers a tick that comes before Form_Load has filled the list.
    if (Frame >= 1 && Frame <= ImageList1.size()) Image1->setPixmap(ImageList1.at(Frame - 1));
    if (Frame == kFotogramas) Frame = 0;
}

// The window stays open and the timer keeps its state.
void Lbf_CtrlDisplay::CmdDisplayCancelar_Click() {
    CmdDisplayCancelar->setText(kCaptionAbortado);
}
