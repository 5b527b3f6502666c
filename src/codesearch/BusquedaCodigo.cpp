/*
 * Builds a search box with a result list, three clickable images and a calendar, and routes their
 * Qt events to handlers shaped like Visual Basic ones. The Tag of the text box selects the mode:
 * "Fecha" sizes the control to its calendar, any other value shows the list. Positions are kept in
 * twips beside the pixel geometry, and a change of size ends in UserControl_Resize, which lays the
 * parts out again from left to right. Most handlers run under ResumeNext, so an error in one does
 * not reach the event loop.
 */
#include "BusquedaCodigo.h"

#include "ClsFunciones.h"
#include "Connection.h"
#include "ImageControl.h"
#include "OptionButton.h"
#include "StepRunner.h"
#include "StorableText.h"
#include "Strings.h"
#include "Twips.h"
#include "VbColor.h"
#include "VbFont.h"
#include "VbKeys.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

namespace {

// The three 16 by 16 pictures: accept, create and clear.
QPixmap Dibujo(const std::function<void(QPainter&)>& trazo) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    trazo(g);
    return p;
}

QPixmap ImagenAceptar() {
    return Dibujo([](QPainter& g) {
        g.setPen(QPen(QColor(0, 140, 60), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tilde;
        tilde.moveTo(3, 8.5);
        tilde.lineTo(6.5, 12);
        tilde.lineTo(13, 4);
        g.drawPath(tilde);
    });
}

QPixmap ImagenAlta() {
    return Dibujo([](QPainter& g) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(30, 110, 200));
        g.drawEllipse(QRectF(1, 1, 14, 14));
        g.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
        g.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    });
}

QPixmap ImagenBorrar() {
    return Dibujo([](QPainter& g) {
        g.setPen(QPen(QColor(200, 40, 40), 2.4, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(4, 4), QPointF(12, 12));
        g.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

}  // namespace

// The order matters: connecting needs the widgets to exist, and setting the size can run the
// layout, which uses the calendar as well as the boxes.
BusquedaCodigo::BusquedaCodigo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BusquedaCodigo"));
    crearControles();
    crearCalendario();
    conectarEventos();
    SetMedidasTwips(3915, 1875);
    UserControl_Initialize();
}

BusquedaCodigo::~BusquedaCodigo() {
    // The boxes outlive this part of the object while QWidget deletes them: no handler may run then.
    for (QObject* hijo : findChildren<QObject*>()) {
        // Removes just the connections that end in this object; those between the children
        // themselves stay. Removing a filter that was never installed does nothing.
        QObject::disconnect(hijo, nullptr, this, nullptr);
        hijo->removeEventFilter(this);
    }
}

void BusquedaCodigo::crearControles() {
    TxtBusqueda = new QLineEdit(this);
    TxtBusqueda->setObjectName(QStringLiteral("TxtBusqueda"));
    // esModoFecha reads this property; while it is empty the control works as a list search.
    TxtBusqueda->setProperty("Tag", QString());
    vb::KeepTextStorable(TxtBusqueda);
    TxtBusqueda->setFont(vb::MakeFont(QStringLiteral("Arial Rounded MT Bold"), 8.25));
    colocar(TxtBusqueda, 0, 0, 3045, 285);

    IMGOK = new vb::ImageControl(this);
    IMGOK->setObjectName(QStringLiteral("IMGOK"));
    IMGOK->SetPicture(ImagenAceptar());
    colocar(IMGOK, 3160, 10, 200, 200);

    imgMas = new vb::ImageControl(this);
    imgMas->setObjectName(QStringLiteral("imgMas"));
    imgMas->SetPicture(ImagenAlta());
    colocar(imgMas, 3435, 0, 195, 195);
    imgMas->setVisible(false);

    ImgX = new vb::ImageControl(this);
    ImgX->setObjectName(QStringLiteral("ImgX"));
    ImgX->SetPicture(ImagenBorrar());
    colocar(ImgX, 3660, 10, 195, 195);

    LstBusqueda = new QListWidget(this);
    LstBusqueda->setObjectName(QStringLiteral("LstBusqueda"));
    colocar(LstBusqueda, 30, 280, 3885, 1590);

    LblDesc = new QLabel(this);
    LblDesc->setObjectName(QStringLiteral("LblDesc"));
    LblDesc->setVisible(false);
}

namespace {

// An event handler runs on the platform's event loop: an error it does not trap stays in it.
template <class F>
auto Seguro(F f) {
    // The handler is copied into the returned lambda, so it outlives the connect call. The generic
    // arguments let one wrapper serve signals of different signatures.
    return [f](auto&&... args) { vb::RunSteps({[&] { f(args...); }}, vb::ResumeNext); };
}

}  // namespace

void BusquedaCodigo::conectarEventos() {
    TxtBusqueda->installEventFilter(this);
    LstBusqueda->installEventFilter(this);
    // A scroll area receives its mouse presses on the viewport and its keys on the list itself, so
    // both need the filter.
    LstBusqueda->viewport()->installEventFilter(this);
    connect(TxtBusqueda, &QLineEdit::textChanged, this,
            Seguro([this](const QString&) { TxtBusqueda_Change(); }));
    // Click comes with every change of the selected line (mouse, keys or code), and with a click on
    // the line that is already selected.
    connect(LstBusqueda, &QListWidget::currentRowChanged, this, Seguro([this](int fila) {
                // Row -1 means that no line is current, as after the list is emptied, and is not a
                // click.
                if (fila < 0) return;
                // Tells itemClicked that this change has already run the handler. Pressing on
                // another line clears the flag in eventFilter, the row change sets it and runs
                // Click, and the release finds it set and only resets it. Pressing on the current
                // line changes no row, so the flag stays false and itemClicked runs Click itself.
                clickDeLista_ = true;
                LstBusqueda_Click();
            }));
    connect(LstBusqueda, &QListWidget::itemClicked, this, Seguro([this](QListWidgetItem*) {
                if (!clickDeLista_) LstBusqueda_Click();
                clickDeLista_ = false;
            }));
    connect(LstBusqueda, &QListWidget::itemDoubleClicked, this,
            Seguro([this](QListWidgetItem*) { LstBusqueda_DblClick(); }));
    connect(IMGOK, &vb::ImageControl::Click, this, Seguro([this] { IMGOK_Click(); }));
    connect(ImgX, &vb::ImageControl::Click, this, Seguro([this] { ImgX_Click(); }));
    connect(imgMas, &vb::ImageControl::Click, this, Seguro([this] { imgMas_Click(); }));
    for (int i = 0; i < OptDia.size(); ++i) {
        // The index is captured by value, since the loop variable is gone when the signal arrives.
        connect(OptDia[i], &vb::OptionButton::Click, this, Seguro([this, i] { OptDia_Click(i); }));
        connect(OptDia[i], &vb::OptionButton::DblClick, this, Seguro([this, i] { OptDia_DblClick(i); }));
        connect(OptDia[i], &vb::OptionButton::KeyPress, this,
                Seguro([this, i](int k) { OptDia_KeyPress(i, k); }));
    }
    // activated is emitted when the user picks an item, not when code changes the current index,
    // so filling or setting the combo does not run the handler.
    connect(CmbMes, &QComboBox::activated, this, Seguro([this](int) { CmbMes_Click(); }));
    connect(CmbAño, &QComboBox::activated, this, Seguro([this](int) { CmbAño_Click(); }));
}

// Returning true stops the event here; returning false lets the watched widget process it
// afterwards. The handlers therefore see a key before the box or the list acts on it.
bool BusquedaCodigo::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == TxtBusqueda) {
        switch (evento->type()) {
            case QEvent::KeyPress: {
                auto* tecla = static_cast<QKeyEvent*>(evento);
                vb::RunSteps({[&] {
                                 TxtBusqueda_KeyDown(vb::VbKeyCode(tecla),
                                                     vb::VbShiftState(tecla->modifiers()));
                             }},
                             vb::ResumeNext);
                const int original = vb::KeyAscii(tecla);
                // A key with no character code has had its KeyDown and goes on to the box for its
                // normal work.
                if (original == 0) return false;
                int ascii = original;
                // The handler may change the code it is given: 0 discards the key, a different
                // code is inserted in place of what was typed, and an unchanged one is left for
                // the box to insert.
                vb::RunSteps({[&] { TxtBusqueda_KeyPress(ascii); }}, vb::ResumeNext);
                if (ascii == 0) return true;
                if (ascii != original) {
                    TxtBusqueda->insert(vb::KeyAsciiText(ascii));
                    return true;
                }
                // Enter and Esc insert nothing in a one-line box, and must not reach the host.
                return ascii == vb::vbKeyReturn || ascii == vb::vbKeyEscape;
            }
            case QEvent::FocusIn:
                // The box takes the focus first (it may select its text), then the handler places
                // the caret.
                static_cast<QObject*>(TxtBusqueda)->event(evento);
                vb::RunSteps({[&] { TxtBusqueda_GotFocus(); }}, vb::ResumeNext);
                // The box has already processed this event through the direct call above;
                // returning false would deliver it a second time.
                return true;
            case QEvent::MouseButtonPress:
                TxtBusqueda_MouseDown();
                return false;
            default:
                return false;
        }
    }
    if (objeto == LstBusqueda) {
        if (evento->type() == QEvent::KeyPress) {
            const int ascii = vb::KeyAscii(static_cast<QKeyEvent*>(evento));
            if (ascii != 0) vb::RunSteps({[&] { LstBusqueda_KeyPress(ascii); }}, vb::ResumeNext);
            // Enter ends here, so neither the list nor the host acts on it. Other keys still reach
            // the list and move its selection.
            return ascii == vb::vbKeyReturn;
        }
        if (evento->type() == QEvent::KeyRelease) {
            auto* tecla = static_cast<QKeyEvent*>(evento);
            // A key held down sends repeated releases; KeyUp must run once, when the key is really
            // let go.
            if (!tecla->isAutoRepeat())
                vb::RunSteps(
                    {[&] { LstBusqueda_KeyUp(vb::VbKeyCode(tecla), vb::VbShiftState(tecla->modifiers())); }},
                    vb::ResumeNext);
        }
        return false;
    }
    // The filter runs before the list handles the press, so the flag is cleared before any row
    // change can set it again.
    if (objeto == LstBusqueda->viewport() && evento->type() == QEvent::MouseButtonPress)
        clickDeLista_ = false;
    return QWidget::eventFilter(objeto, evento);
}

void BusquedaCodigo::keyPressEvent(QKeyEvent* evento) {
    // Only keys the control itself receives; those of its boxes are theirs.
    if (hasFocus()) {
        vb::RunSteps(
            {[&] { UserControl_KeyDown(vb::VbKeyCode(evento), vb::VbShiftState(evento->modifiers())); }},
            vb::ResumeNext);
        // Accepting keeps the key from going on to the parent. A key that comes up from a child
        // skips this branch and takes the default path.
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void BusquedaCodigo::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    vb::RunSteps({[&] { UserControl_Resize(); }}, vb::ResumeNext);
}

// ---- Twips geometry ----

QRectF BusquedaCodigo::GeometriaTwips(const QWidget* control) const {
    if (control == this) return QRectF(0, 0, AnchoTwips(), AltoTwips());
    // A widget placed through colocar answers with its exact twips; any other has its pixel
    // geometry converted.
    return twips_.value(control, vb::GeometryTwips(control));
}

void BusquedaCodigo::colocar(QWidget* w, float izq, float arriba, float ancho, float alto) {
    vb::SetGeometryTwips(w, izq, arriba, ancho, alto);
    // Pixels are whole numbers, so reading them back would lose small distances: at 96 dpi a pixel
    // is 15 twips, and the top of 10 given to IMGOK could not be recovered. Moving a widget
    // without going through colocar leaves this entry out of date.
    twips_[w] = QRectF(izq, arriba, ancho, alto);
}

void BusquedaCodigo::ponerIzq(QWidget* w, float v) {
    colocar(w, v, arribaDe(w), anchoDe(w), altoDe(w));
}
void BusquedaCodigo::ponerArriba(QWidget* w, float v) {
    colocar(w, izqDe(w), v, anchoDe(w), altoDe(w));
}
void BusquedaCodigo::ponerAncho(QWidget* w, float v) {
    colocar(w, izqDe(w), arribaDe(w), v, altoDe(w));
}
void BusquedaCodigo::ponerAlto(QWidget* w, float v) {
    colocar(w, izqDe(w), arribaDe(w), anchoDe(w), v);
}

float BusquedaCodigo::AnchoTwips() const {
    // The twips last set stand while the pixels still match them; a host that sized the control in
    // pixels gets its pixels read back.
    if (anchoTwips_ > 0 && vb::TwipsToPixels(anchoTwips_) == QWidget::width()) return anchoTwips_;
    return vb::PixelsToTwips(QWidget::width());
}

float BusquedaCodigo::AltoTwips() const {
    if (altoTwips_ > 0 && vb::TwipsToPixels(altoTwips_) == QWidget::height()) return altoTwips_;
    return vb::PixelsToTwips(QWidget::height());
}

void BusquedaCodigo::ponerAnchoControl(float v) {
    SetMedidasTwips(v, AltoTwips());
}

void BusquedaCodigo::ponerAltoControl(float v) {
    SetMedidasTwips(AnchoTwips(), v);
}

void BusquedaCodigo::SetMedidasTwips(float ancho, float alto) {
    if (ancho < 0 || alto < 0) vb::Raise(380);
    // Must be worked out before the fields are overwritten, because AnchoTwips and AltoTwips read
    // them.
    const bool mismo = ancho == AnchoTwips() && alto == AltoTwips();
    anchoTwips_ = ancho;
    altoTwips_ = alto;
    const QSize pixeles(vb::TwipsToPixels(ancho), vb::TwipsToPixels(alto));
    // A new pixel size reaches the layout through resizeEvent. A change smaller than a pixel, such
    // as 3915 to 3920 twips at 96 dpi, brings no such event, so the layout is called directly.
    // Equal measures do nothing, which ends the recursion when UserControl_Resize itself sets the
    // size in date mode.
    if (pixeles != size()) {
        resize(pixeles);
    } else if (!mismo) {
        UserControl_Resize();
    }
}

// ---- Look and layout ----

void BusquedaCodigo::AplicarEstiloPlano() {
    // Two separate steps, so that an error while colouring the control still leaves the text box
    // to be styled.
    vb::RunSteps({[&] {
                      QPalette p = palette();
                      p.setColor(QPalette::Window, vb::ColorFromVb(vb::RGB(255, 255, 255)));
                      setPalette(p);
                      setAutoFillBackground(true);
                  },
                  [&] {
                      TxtBusqueda->setFrame(false);
                      QPalette p = TxtBusqueda->palette();
                      p.setColor(QPalette::Base, vb::ColorFromVb(vb::RGB(255, 255, 255)));
                      p.setColor(QPalette::Text, vb::ColorFromVb(vb::RGB(0, 0, 0)));
                      TxtBusqueda->setPalette(p);
                  }},
                 vb::ResumeNext);
}

void BusquedaCodigo::UserControl_Initialize() {
    AplicarEstiloPlano();
}

bool BusquedaCodigo::esModoFecha() const {
    return vb::StrComp(TxtBusqueda->property("Tag").toString(), QStringLiteral("Fecha"), vb::vbTextCompare) ==
           0;
}

bool BusquedaCodigo::calendarioVisible() const {
    // isHidden tells the calendar's own state; isVisible would also be false while the window
    // around it is not yet shown.
    return !Calendar->isHidden();
}

// Each step runs under ResumeNext, so one that fails does not stop the rest. The order is part of
// the result: the size of the control comes first, then the width of the text box, then each image
// from the right edge of its left neighbour.
void BusquedaCodigo::UserControl_Resize() {
    const bool fecha = esModoFecha();
    vb::Steps paso(vb::ResumeNext);
    paso([&] { AplicarEstiloPlano(); });
    if (fecha) {
        // Setting the height and then the width can run this method again from inside; the nested
        // run finds the measures already equal and goes no deeper.
        paso([&] { ponerAltoControl(altoDe(Calendar) + altoDe(TxtBusqueda)); });
        paso([&] { ponerAnchoControl(anchoDe(Calendar)); });
        paso([&] { LstBusqueda->setVisible(false); });
    } else {
        paso([&] { Calendar->setVisible(false); });
        paso([&] { LstBusqueda->setVisible(true); });
    }
    // The three images count whether or not they are visible.
    paso([&] {
        // With the starting sizes, 3915 - (195 + 195 + 200 + 100) gives 3225. IMGOK then starts at
        // 3235, imgMas at 3445 and ImgX at 3650, ending at 3845. The 100 covers the three gaps of
        // 10 and a right margin of 70.
        ponerAncho(TxtBusqueda, AnchoTwips() - (anchoDe(ImgX) + anchoDe(imgMas) + anchoDe(IMGOK) + 100));
    });
    paso([&] { ponerIzq(IMGOK, izqDe(TxtBusqueda) + anchoDe(TxtBusqueda) + 10); });
    paso([&] { ponerIzq(imgMas, izqDe(IMGOK) + anchoDe(IMGOK) + 10); });
    paso([&] { ponerIzq(ImgX, izqDe(imgMas) + anchoDe(imgMas) + 10); });
    paso([&] { ponerArriba(LstBusqueda, arribaDe(TxtBusqueda) + altoDe(TxtBusqueda) + 20); });
    paso([&] { ponerIzq(LstBusqueda, 20); });
    // Twice the left offset of 20, so the list keeps equal margins on both sides.
    paso([&] { ponerAncho(LstBusqueda, AnchoTwips() - 40); });
    paso([&] { ponerAlto(LstBusqueda, AltoTwips()); });
}

void BusquedaCodigo::UserControl_KeyDown(int KeyCode, int /*Shift*/) {
    if (KeyCode != vb::vbKeyEscape) return;
    // Escape pressed on the control itself empties the box before ObtieneCodigo runs, so that call
    // works with no text and an empty Buscar.
    vb::RunSteps({[&] { ponerTexto(QString()); }, [&] { Buscar.clear(); }, [&] { ObtieneCodigo(true); }},
                 vb::ResumeNext);
}

// ---- Helpers ----

ClsFunciones& BusquedaCodigo::Funciones() {
    // Created at first use and then kept; the control owns it, so callers must not hold the
    // reference beyond the control's life.
    if (!mFunciones) mFunciones = std::make_unique<ClsFunciones>();
    return *mFunciones;
}

vb::ado::Connection& BusquedaCodigo::Cnn() {
    // Creates the object without opening a connection.
    if (!Conexion) Conexion = std::make_unique<vb::ado::Connection>();
    return *Conexion;
}

void BusquedaCodigo::ponerTexto(const QString& texto) {
    // Equal text is left alone, since setText would still move the caret and drop the selection
    // and undo history. Different text emits textChanged, so TxtBusqueda_Change runs before this
    // returns.
    if (TxtBusqueda->text() != texto) TxtBusqueda->setText(texto);
}
