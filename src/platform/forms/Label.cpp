/*
 * Presents a Qt label through VB's properties for caption, alignment, colours, sizing and font.
 * Colours are stored as VB longs and become a palette in one place, applyColors, which runs again
 * after either colour or the back style changes. The font setters other than SetFontName copy the
 * current font, change one attribute and set it back.
 */
#include "Label.h"

#include "VbColor.h"
#include "VbFont.h"

namespace vb {

Label::Label(QWidget* parent) : QLabel(parent), backColor_(vbButtonFace), foreColor_(vbButtonText) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    applyColors();
}

void Label::SetCaption(const QString& caption) {
    setText(caption);
    if (autoSize_) adjustSize();
}

void Label::SetAlignment(int alignment) {
    alignment_ = alignment;
    const Qt::Alignment horizontal = alignment == 1   ? Qt::AlignRight
                                     : alignment == 2 ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
}

void Label::SetWordWrap(bool wrap) {
    setWordWrap(wrap);
}

void Label::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_) adjustSize();
}

void Label::SetBackStyle(int style) {
    backStyle_ = style;
    applyColors();
}

void Label::SetBackColor(qint32 color) {
    ColorFromVb(color);  // raises 380 for a value that is no colour
    backColor_ = color;
    applyColors();
}

// The conversion comes first so that a value it rejects leaves the stored colour and the palette
// as they were.
void Label::SetForeColor(qint32 color) {
    ColorFromVb(color);
    foreColor_ = color;
    applyColors();
}

void Label::applyColors() {
    QPalette pal = palette();
    const QColor fore = ColorFromVb(foreColor_);
    // The disabled group is left alone, so a disabled label keeps the palette's own text colour
    // instead of foreColor_.
    pal.setColor(QPalette::Active, QPalette::WindowText, fore);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, fore);
    pal.setColor(QPalette::Window, ColorFromVb(backColor_));
    setPalette(pal);
    setAutoFillBackground(backStyle_ != 0);
}

void Label::SetFontName(const QString& name) {
    // pointSizeF is -1 for a font sized in pixels; 8.25 points then stands in.
    QFont f = MakeFont(name, FontSize() > 0 ? FontSize() : 8.25, FontBold(), FontItalic(), FontUnderline());
    setFont(f);
}

void Label::SetFontSize(double size) {
    QFont f = font();
    if (size > 0) f.setPointSizeF(size);
    setFont(f);
}

void Label::SetFontBold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void Label::SetFontItalic(bool italic) {
    QFont f = font();
    f.setItalic(italic);
    setFont(f);
}

void Label::SetFontUnderline(bool underline) {
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

void Label::ZOrder(int position) {
    if (position == 0)
        raise();
    else
        lower();
}

}  // namespace vb
