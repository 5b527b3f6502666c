// Placement of the command bar's tiles: vertical, horizontal or caption-only, with groups and
// fitted captions. All lengths in twips.
#include "Strings.h"
#include "Twips.h"
#include "UtilTv.h"
#include "UtilTvInterno.h"

using utiltv::intentar;

namespace {

constexpr float kAnchoTile = 540;
constexpr float kAltoTile = 480;
constexpr float kMargenIzq = 120;
constexpr float kDesplazHorizontal = 60;
constexpr float kDesplazVertical = 80;
constexpr float kReservaInferior = 60;
constexpr float kReservaTitulo = 400;
constexpr float kTopeEspacio = 20;
constexpr float kFranjaHorizontal = 975;
constexpr float kFranjaVertical = 1020;
const QChar kBlancoDuro(0xA0);

void mover(QWidget* w, float left, float top, float width, float height) {
    vb::SetGeometryTwips(w, left, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

QString sinCortes(QString s) {
    return s.replace(QLatin1Char(' '), kBlancoDuro);
}

}  // namespace

float UtilTv::ScaleWidthTw() const {
    return vb::PixelsToTwips(width());
}

float UtilTv::ScaleHeightTw() const {
    return vb::PixelsToTwips(height());
}

int UtilTv::CountVisibleItems() const {
    int n = 0;
    for (int i = 0; i < itemCount_; ++i)
        if (items_[size_t(i)].Visible) ++n;
    return n;
}

bool UtilTv::HasItemIcon(int i) const {
    if (i < 0 || i >= itemCount_) return false;
    if (items_[size_t(i)].HasPng) return true;
    return KeySlot(items_[size_t(i)].Key) >= 0 && PicItem(i) && !PicItem(i)->Picture().isNull();
}

void UtilTv::LayoutItems() {
    if (updateLock_ > 0) {
        layoutPending_ = true;
        return;
    }
    ++layoutCount_;
    intentar([&] { SetSurfaceBackColor(EffectiveBackColor()); });
    outerArea_ = QRectF();
    if (soloTitulo_) {
        intentar([&] { LayoutCaptionOnly(); });
        return;
    }
    // The tile size comes from the design, not from tile 0 as the last layout left it: after
    // caption-only mode that tile is a tab, and its width would push tiles out of the bar.
    float w = anchoTile_ > 0 ? anchoTile_ : kAnchoTile;
    float h = itemHeight_ > 0 ? itemHeight_ : altoTile_;
    if (h <= 0) h = kAltoTile;
    const float sw = ScaleWidthTw();
    const float sh = ScaleHeightTw();
    const bool horiz = autoOrientacion_ ? sw >= sh : horizontal_;
    outerColor_ = OuterBackColor();
    if (horiz && sh > kFranjaHorizontal)
        outerArea_ = QRectF(QPointF(0, kFranjaHorizontal), QPointF(sw, sh));
    else if (!horiz && sw > kFranjaVertical)
        outerArea_ = QRectF(QPointF(kFranjaVertical, 0), QPointF(sw, sh));
    update();

    float x = kMargenIzq, y = 0, pitch = 0;
    if (horiz) {
        y = topOffset_ - kDesplazHorizontal;
    } else {
        y = topOffset_ + kDesplazVertical;
        if (showCaptions_) {
            const int n = CountVisibleItems();
            float spacing = kTopeEspacio;
            if (n > 1) {
                const float s =
                    (sh - kReservaInferior - (topOffset_ + kDesplazVertical) - n * h - n * kReservaTitulo) /
                    float(n - 1);
                if (s < kTopeEspacio) spacing = s;
                if (spacing < 0) spacing = 0;
            }
            pitch = spacing + kReservaTitulo + itemGap_;
        } else {
            pitch = itemGap_;
        }
    }
    const QString breakTag = vb::UCase(vb::Trim(groupBreakTag_));
    for (int i = 0; i <= loadedUpper_; ++i) {
        if (i >= itemCount_ || !items_[size_t(i)].Visible) {
            intentar([&] { HideItem(i); });
            continue;
        }
        intentar([&] { mover(PicItem(i), x, y, w, h); });
        intentar([&] { mover(LblBar(i), x, y, 60, h); });
        intentar([&] { PaintItem(i); });
        intentar([&] { ArrangeItem(i); });
        if (horiz)
            x += w + kMargenIzq + itemGap_;
        else
            y += h + pitch;
        if (groupGap_ > 0 && !breakTag.isEmpty() && breakTag == vb::UCase(items_[size_t(i)].Key)) {
            if (horiz)
                x += groupGap_;
            else
                y += groupGap_;
        }
    }
}

void UtilTv::LayoutCaptionOnly() {
    float gapX = itemGap_ + 90;
    if (gapX < 15) gapX = 15;
    const float margin = 90, rowGap = 30;
    float rowH = itemHeight_ / 2;
    if (rowH <= 0) rowH = 300;
    if (rowH < 255) rowH = 255;
    if (rowH > 420) rowH = 420;
    float right = ScaleWidthTw() - 90;
    if (right < 690) right = 690;
    float x = 90, y = 45;
    for (int i = 0; i <= loadedUpper_; ++i) {
        if (i >= itemCount_ || !items_[size_t(i)].Visible) {
            HideItem(i);
            continue;
        }
        PaintItem(i);
        float w = MeasureCaption(i);
        if (w > right - margin) w = right - margin;
        if (x > margin && x + w > right) {
            x = margin;
            y += rowH + rowGap;
        }
        mover(PicItem(i), x, y, w, rowH);
        mover(LblText(i), x, y, w, rowH);
        vb::Label* text = LblText(i);
        text->SetWordWrap(false);
        text->SetCaption(
            sinCortes(FitCaption(i, items_[size_t(i)].Caption, float(vb::GeometryTwips(text).width()) - 30)));
        text->show();
        text->ZOrder(0);
        LblBar(i)->hide();
        LblBadge(i)->hide();
        PicItem(i)->hide();
        ImgIcon(i)->hide();
        x += w + gapX;
    }
}

float UtilTv::MeasureCaption(int i) {
    float w = 0;
    intentar([&] {
        vb::Label* text = LblText(i);
        vb::PictureBox* pic = PicItem(i);
        pic->setFont(text->font());
        w = float(pic->TextWidth(items_[size_t(i)].Caption)) + 420;
    });
    return w < 780 ? 780 : w;
}

QString UtilTv::FitCaption(int i, const QString& text, float width) {
    QString clean = vb::Trim(text);
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (clean.isEmpty()) return {};
    vb::PictureBox* pic = PicItem(i);
    intentar([&] { pic->setFont(LblText(i)->font()); });
    if (pic->TextWidth(clean) <= width) return clean;
    for (int n = int(clean.size()); n >= 1; --n) {
        const QString candidate = clean.left(n) + QStringLiteral("...");
        if (pic->TextWidth(candidate) <= width) return candidate;
    }
    return QStringLiteral("...");
}

// A slot past the items or holding a hidden one shows none of its controls.
void UtilTv::HideItem(int i) {
    PicItem(i)->hide();
    LblBar(i)->hide();
    LblText(i)->hide();
    LblBadge(i)->hide();
    ImgIcon(i)->hide();
}

void UtilTv::ArrangeItem(int i) {
    if (soloTitulo_) {
        intentar([&] { ArrangeCaptionOnlyItem(i); });
        return;
    }
    if (i < 0 || i >= itemCount_) return;
    vb::PictureBox* pic = PicItem(i);
    vb::Label* text = LblText(i);
    if (!pic || !text) return;
    const QRectF tile = vb::GeometryTwips(pic);
    const float left = float(tile.left()), top = float(tile.top()), width = float(tile.width()),
                height = float(tile.height());
    float capH = 400;
    intentar([&] {
        capH = float(pic->TextHeight(QStringLiteral("Ag"))) + 45;
        if (capH < 400) capH = 400;
    });
    const BarItem& it = items_[size_t(i)];
    const bool conIcono = HasItemIcon(i);
    intentar([&] {
        if (!conIcono) {
            mover(text, left, top, width, height);
            text->SetWordWrap(true);
            text->SetAlignment(2);
            text->SetCaption(
                sinCortes(FitCaption(i, it.Caption, float(vb::GeometryTwips(text).width()) - 20)));
            // The caption covers the tile in the tile's own colour; over a check box or an
            // attention dot it lets the tile show through, so the mark drawn there stays visible.
            const bool conMarca = IsItemCheckable(i) || it.Attention || it.Badge > 0;
            text->SetBackStyle(IsItemCheckable(i) || (it.Attention && it.Badge < 1) ? 0 : 1);
            // The marks take the tile's top right corner: the caption goes to the bottom, clear
            // of them.
            if (conMarca) text->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            text->show();
        } else {
            mover(text, left, top + height + 10, width, capH);
            text->SetWordWrap(false);
            text->SetCaption(
                sinCortes(FitCaption(i, it.Caption, float(vb::GeometryTwips(text).width()) - 20)));
            text->setVisible(showCaptions_);
        }
    });
    intentar([&] {
        const QRectF t = vb::GeometryTwips(text);
        mover(LblBar(i), left - 60 - 20, top, 60, float(t.top() + t.height()) - top);
    });
    intentar([&] {
        mover(LblBadge(i), left + width - 240 - 75, top + 75, 240, 225);
        LblBadge(i)->setVisible(it.Badge > 0);
        AjustarInsignia(i);
    });
    intentar([&] {
        mover(ImgIcon(i), left, top, width, height);
        if (it.HasPng)
            PaintItemIcon(i);
        else
            PaintBaseIcon(i);  // the tile's marks are drawn afresh, so a mark taken away goes
    });
    // The marker bar shows which command ran last.
    intentar([&] { LblBar(i)->setVisible(ItemResaltado(i) && i == activeIndex_); });
    intentar([&] { PaintCheckMark(i, pic->BackColor()); });
    intentar([&] { PaintAttentionDot(i, pic->BackColor()); });
    intentar([&] {
        ImgIcon(i)->raise();
        text->raise();
        LblBadge(i)->raise();
        LblBar(i)->raise();
    });
}

void UtilTv::ArrangeCaptionOnlyItem(int i) {
    if (i < 0 || i >= itemCount_) return;
    vb::Label* text = LblText(i);
    text->SetWordWrap(false);
    text->SetCaption(
        sinCortes(FitCaption(i, items_[size_t(i)].Caption, float(vb::GeometryTwips(text).width()) - 30)));
    text->setVisible(items_[size_t(i)].Visible);
    text->ZOrder(0);
    LblBar(i)->hide();
    LblBadge(i)->hide();
    PicItem(i)->hide();
    ImgIcon(i)->hide();
}
