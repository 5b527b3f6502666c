#pragma once

#include <QLabel>

namespace vb {

// A label of plain text whose lines are put down from the glyph table where each of them can be:
// laying its lines out on every paint was as dear as the rest of the form it sits in. Otherwise,
// and for anything but plain left-aligned text, it paints as any label.
class EtiquetaLlana : public QLabel {
public:
    using QLabel::QLabel;

    // Paints whose lines came from the table, so far.
    static qint64 PintadasDeTabla();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool pintarDeTabla();
};

}  // namespace vb
