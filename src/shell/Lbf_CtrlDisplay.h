#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The banner window: three centred lines, an animated picture and a cancel button whose caption
// is the cancel flag. Borderless and partly transparent.
class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT

public:
    explicit Lbf_CtrlDisplay(QWidget* parent = nullptr);

    QList<QLabel*> LblCtrol;  // indices 0, 1 and 2
    QLabel* Image1 = nullptr;
    QList<QPixmap> ImageList1;  // frames 1 to 12 at indices 0 to 11
    QTimer* Timer1 = nullptr;
    QPushButton* CmdDisplayCancelar = nullptr;
    int Frame = 0;  // the frame counter

    // Opacity of the whole window, 0 to 255.
    static constexpr int kAlfa = 200;
    static inline const QString kCaptionCancelar = QStringLiteral("&Cancelar");
    static inline const QString kCaptionAbortado = QStringLiteral("Abortado");

    void Form_Load();

public slots:
    void Timer1_Timer();
    void CmdDisplayCancelar_Click();
};

// The twelve animation frames, drawn once.
QList<QPixmap> FotogramasAnimacion();
