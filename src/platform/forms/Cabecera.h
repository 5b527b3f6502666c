#pragma once

#include <QFont>
#include <QHeaderView>
#include <QPalette>
#include <QString>
#include <memory>
#include <vector>

namespace vb {

template <class Aspecto>
class PinturasGuardadas;

// A grid's header. Its section labels are put down from the glyph table where the style would draw
// them as one plain line that fits (see TablaGlifos): the style lays each one out and shapes it on
// every paint, as dear as the rest of the header. Anything else (an icon, a label cut short or
// wider than its section, a bold current section, right to left, a scaling painter, a style sheet
// that could reach the header) is drawn by the style whole.
class Cabecera : public QHeaderView {
public:
    explicit Cabecera(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~Cabecera() override;

    // A style sheet of the view the header belongs to that styles the view alone: while it is the
    // view's sheet (and no other sheet is in effect), the header looks as without it.
    void SetHojaDeLaVista(const QString& hoja) { hojaVista_ = hoja; }
    // Labels put down from the table so far.
    static qint64 RotulosDeTabla();
    // Section sizes answered from a measure kept so far.
    static qint64 MedidasGuardadas();
    // Paints laid down from a paint kept of the same look, so far.
    static qint64 Copias();

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // What the style answered for a section's title, and everything that answer was made of.
    struct Medida {
        QString texto;
        bool nulo = true;
        QFont fuente;  // before the style's bold
        qreal ppp = 0;
        bool a96 = false;
        bool flecha = false;
        Qt::Orientation orientacion = Qt::Horizontal;
        const QStyle* estilo = nullptr;
        const QStyle* estiloBase = nullptr;
        QSize tam;
    };

    struct Aspecto;
    bool sinHojas() const;
    bool aspectoActual(Aspecto& a, const QRegion& pedida) const;
    std::unique_ptr<PinturasGuardadas<Aspecto>> copias_;
    mutable std::vector<QPalette> paletas_;
    mutable std::vector<Medida> medidas_;
    QString hojaVista_;
    bool deTabla_ = false;  // for the paint under way
};

}  // namespace vb
