#include "CommandButton.h"

#include "PinturaGuardada.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace vb {

namespace {

qint64 gCopias = 0;

}  // namespace

// A button sits over whatever is under it (its rounded corners show it), and a window repaints it
// with what is under it each time, as when the tabbed control it overlaps switches tabs: the style
// drew its bevel and shaped its caption every time. Its look is a function of what the style is given
// and of the pixels under it: its last paints are kept with both, and laid down again while they hold.
// Its part over a tabbed control has one back per tab: a look is kept for each back it meets.
struct CommandButton::Aspecto {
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
    bool operator==(const Aspecto&) const = default;
};

CommandButton::CommandButton(QWidget* parent)
    : QPushButton(parent), copias_(new PinturasGuardadas<Aspecto>(4)) {}

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), copias_(new PinturasGuardadas<Aspecto>(4)) {}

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

void CommandButton::paintEvent(QPaintEvent* event) {
    const QStyle* estilo = style();
    const Lienzo l =
        LienzoDe(*this, event->region(),
                 styleSheet().isEmpty() && qApp->styleSheet().isEmpty() &&
                     !testAttribute(Qt::WA_StyledBackground) && !estilo->inherits("QStyleSheetStyle"));
    Aspecto a;
    if (l.imagen) {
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
    }
    if (copias_->Poner(l, a)) {
        ++gCopias;
        return;
    }
    QImage debajo = PinturasGuardadas<Aspecto>::Debajo(l);
    QPushButton::paintEvent(event);
    copias_->Guardar(l, std::move(a), std::move(debajo));
}

}  // namespace vb
