#pragma once

#include <QLabel>
#include <QString>

namespace vb {

// VB's Label: a caption with its own colours, alignment and wrapping. BackStyle 0 lets what lies
// under the label show through; 1 paints the back colour. Colours are VB longs.
class Label : public QLabel {
public:
    explicit Label(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    // 0 left, 1 right, 2 centre.
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool wrap);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int style);
    qint32 BackColor() const { return backColor_; }
    void SetBackColor(qint32 color);
    qint32 ForeColor() const { return foreColor_; }
    void SetForeColor(qint32 color);
    QString ToolTipText() const { return toolTip(); }
    void SetToolTipText(const QString& text) { setToolTip(text); }
    // Font members as VB exposes them; the requested name is kept.
    QString FontName() const { return font().family(); }
    void SetFontName(const QString& name);
    double FontSize() const { return font().pointSizeF(); }
    void SetFontSize(double size);
    bool FontBold() const { return font().bold(); }
    void SetFontBold(bool bold);
    bool FontItalic() const { return font().italic(); }
    void SetFontItalic(bool italic);
    bool FontUnderline() const { return font().underline(); }
    void SetFontUnderline(bool underline);
    // ZOrder 0: in front of its siblings; 1: behind them.
    void ZOrder(int position = 0);

private:
    void applyColors();

    int alignment_ = 0;
    bool autoSize_ = false;
    int backStyle_ = 1;
    qint32 backColor_;
    qint32 foreColor_;
};

}  // namespace vb
