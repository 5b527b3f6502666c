#include "CaptionFit.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

namespace vb {

namespace {

constexpr int kNarrowest = 66;  // percent of the normal width
constexpr int kStep = 3;

// The caption as drawn: one line, without the mnemonic marks.
QString drawn(QString text) {
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

void fit(QWidget* w, const QString& caption, int room) {
    if (caption.isEmpty() || room <= 0) return;
    QFont font = w->font();
    int stretch = font.stretch() > 0 ? font.stretch() : 100;
    while (QFontMetricsF(font).horizontalAdvance(caption) > room && stretch - kStep >= kNarrowest) {
        stretch -= kStep;
        font.setStretch(stretch);
    }
    if (stretch != (w->font().stretch() > 0 ? w->font().stretch() : 100)) w->setFont(font);
}

}  // namespace

void FitCaptions(QWidget* root) {
    if (!root) return;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (l->wordWrap() || l->textFormat() == Qt::RichText || l->text().contains(QLatin1Char('\n')) ||
            !l->pixmap().isNull())
            continue;
        const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
        fit(l, drawn(l->text()), room);
    }
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->text().isEmpty()) continue;
        // A button keeps a few pixels of its face on each side of the caption.
        const int room = b->width() - 8 - (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        fit(b, drawn(b->text()), room);
    }
}

}  // namespace vb
