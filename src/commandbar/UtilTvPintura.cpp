// Colours, fonts, tooltips and badges of each tile, and the check box and attention dot drawn on it.
#include "Strings.h"
#include "Twips.h"
#include "UtilTv.h"
#include "UtilTvInterno.h"
#include "VbFont.h"

#include <QFontMetricsF>
#include <QPainter>

using utiltv::intentar;
using utiltv::rgb;

void UtilTv::PaintItem(int i) {
    if (i < 0 || i >= itemCount_) return;
    const BarItem& it = items_[size_t(i)];
    vb::PictureBox* pic = PicItem(i);
    vb::Label* text = LblText(i);
    vb::Label* bar = LblBar(i);
    vb::Label* badge = LblBadge(i);
    vb::PictureBox* img = ImgIcon(i);
    if (!pic || !text || !bar || !badge || !img) return;

    bool isActive = i == activeIndex_;
    bool isHover = i == hoverIndex_;
    const bool enabled = it.Enabled && enabled_;
    const bool hasIcon = soloTitulo_ ? false : HasItemIcon(i);
    const qint32 normal = EffectiveBackColor();
    const qint32 activeColour = EffectiveActiveColor();
    if (IsItemCheckable(i)) isActive = isHover = false;

    qint32 tile = isActive || isHover ? activeColour : normal;
    if (estilo_ == 5) {
        if (isActive)
            tile = ShadeColor(normal, -20);
        else if (isHover)
            tile = normal;
    }
    if (!enabled) tile = ShadeColor(normal, -6);

    intentar([&] {
        pic->SetBackColor(tile);
        pic->Cls();
    });
    intentar([&] {
        bar->SetBackColor(activeBarColor_);
        bar->hide();
    });
    intentar([&] {
        pic->setToolTip(it.ToolTip);
        text->SetToolTipText(it.ToolTip);
        badge->SetToolTipText(it.ToolTip);
    });
    intentar([&] {
        text->SetBackStyle(1);
        text->SetBackColor(tile);
        if (!(captionFontSize_ > 0)) captionFontSize_ = float(LblText(0)->FontSize());
        text->SetFontSize(captionFontSize_);
        text->SetAlignment(captionAlignment_);
    });
    intentar([&] {
        qint32 fore = rgb(255, 255, 255);
        if (isActive) fore = rgb(250, 250, 250);
        if (!enabled) fore = soloTitulo_ ? rgb(155, 155, 155) : rgb(138, 138, 138);
        text->SetForeColor(fore);
        text->SetFontBold(false);
        text->SetFontItalic(false);
    });
    if (!hasIcon)
        intentar([&] {
            text->SetFontSize(captionFontSize_ + 2);
            text->SetAlignment(2);
        });
    intentar([&] {
        if (it.Badge > 99)
            badge->SetCaption(QStringLiteral("99+"));
        else if (it.Badge > 0)
            badge->SetCaption(QString::number(it.Badge));
        else
            badge->SetCaption(QString());
    });
    intentar([&] {
        if (it.Attention && it.Badge <= 0) {
            badge->SetBackStyle(0);
            badge->SetCaption(vb::Chr(149));
            badge->SetForeColor(it.AttentionColor);
            badge->setFont(vb::MakeFont(QStringLiteral("Arial"), 16, true));
            badge->resize(vb::TwipsToPixels(210), vb::TwipsToPixels(210));
        } else if (it.Attention) {
            badge->SetBackStyle(1);
            badge->SetBackColor(it.AttentionColor);
            badge->resize(vb::TwipsToPixels(240), vb::TwipsToPixels(225));
        } else {
            badge->SetBackStyle(1);
            badge->SetBackColor(rgb(0, 120, 215));
            badge->setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
            badge->resize(vb::TwipsToPixels(240), vb::TwipsToPixels(225));
        }
    });
    intentar([&] {
        pic->setVisible(it.Visible);
        pic->setEnabled(enabled);
    });
    intentar([&] { pic->SetBorderStyle(hasIcon ? 0 : 1); });
    intentar([&] {
        badge->setEnabled(enabled);
        badge->SetForeColor(enabled ? rgb(255, 255, 255) : rgb(120, 120, 120));
    });
    intentar([&] {
        img->SetBackColor(tile);
        img->setEnabled(enabled);
    });
    if (soloTitulo_) {
        pic->hide();
        img->hide();
        bar->hide();
    } else {
        img->setVisible(it.Visible && it.HasPng);
    }
    img->setToolTip(it.ToolTip);
}

void UtilTv::PaintCheckMark(int i, qint32 tileColour) {
    if (i < 0 || i >= itemCount_ || !IsItemCheckable(i)) return;
    vb::PictureBox* target = items_[size_t(i)].HasPng ? ImgIcon(i) : PicItem(i);
    if (!target || target->width() < 1 || target->height() < 1) return;
    double x = target->ScaleWidth() - 230 - 14;
    // Horizontal tiles start above the bar: the box moves down into the part one sees.
    const double oculto = target->y() < 0 ? -target->y() * vb::TwipsPerPixel() : 0;
    const double y = 14 + oculto;
    if (x < 0) x = 0;
    target->LineBF(x - 4, 10 + oculto, x + 234, 248 + oculto, tileColour);
    target->LineB(x, y, x + 230, y + 230, rgb(238, 238, 238));
    if (GetItemCheckedBySlot(i)) {
        const qint32 sombra = ShadeColor(tileColour, -55);
        const qint32 blanco = rgb(255, 255, 255);
        target->Line(x + 45, y + 127, x + 85, y + 167, sombra);
        target->Line(x + 85, y + 167, x + 179, y + 61, sombra);
        target->Line(x + 44, y + 126, x + 84, y + 166, blanco);
        target->Line(x + 84, y + 166, x + 178, y + 60, blanco);
        target->Line(x + 46, y + 128, x + 86, y + 168, blanco);
        target->Line(x + 86, y + 168, x + 180, y + 62, blanco);
    } else {
        const qint32 tenue = ShadeColor(tileColour, 34);
        target->Line(x + 44, y + 126, x + 84, y + 166, tenue);
        target->Line(x + 84, y + 166, x + 178, y + 60, tenue);
    }
    target->Refresh();
}

void UtilTv::PaintAttentionDot(int i, qint32 tileColour) {
    if (i < 0 || i >= itemCount_) return;
    const BarItem& it = items_[size_t(i)];
    if (!it.Attention || it.Badge >= 1) return;
    vb::PictureBox* target = it.HasPng ? ImgIcon(i) : PicItem(i);
    if (!target || target->width() < 1 || target->height() < 1) return;
    double cx = target->ScaleWidth() - 70 - 28;
    if (cx < 70) cx = 70;
    const double cy = 98 + (target->y() < 0 ? -target->y() * vb::TwipsPerPixel() : 0);
    const qint32 halo = ShadeColor(tileColour, -45);
    target->SetFillStyle(0);
    target->SetFillColor(halo);
    target->SetForeColor(halo);
    target->Circle(cx + 10, cy + 10, 70, halo);
    target->SetFillColor(it.AttentionColor);
    target->SetForeColor(it.AttentionColor);
    target->Circle(cx, cy, 70, it.AttentionColor);
    target->Refresh();
}

bool UtilTv::ItemResaltado(int i) const {
    if (i < 0 || i >= itemCount_ || soloTitulo_) return false;
    const BarItem& it = items_[size_t(i)];
    // A checkable item shows its state in its box, never as hovered or active.
    if (!it.Visible || !it.Enabled || !enabled_ || IsItemCheckable(i)) return false;
    return i == hoverIndex_ || i == activeIndex_;
}

QRect UtilTv::IconBox(const QWidget* surface) const {
    // Horizontal tiles start above the bar's top edge: the icon goes in the part one sees, with a
    // small margin, and never larger than the icon size.
    QRect visible = QRect(surface->pos(), surface->size()).intersected(rect()).translated(-surface->pos());
    visible.adjust(2, 2, -2, -2);
    const int side = qMin(iconPx_, qMin(visible.width(), visible.height()));
    if (side < 1) return {};
    return QRect(visible.left() + (visible.width() - side) / 2, visible.top() + (visible.height() - side) / 2,
                 side, side);
}

void UtilTv::PaintIconPlate(int i, vb::PictureBox* surface, const QRect& box) {
    if (!ItemResaltado(i) || box.isEmpty()) return;
    const qint32 tile = surface->BackColor();
    const int lum = (299 * utiltv::rojo(tile) + 587 * utiltv::verde(tile) + 114 * utiltv::azul(tile)) / 1000;
    const qint32 plate = ShadeColor(tile, lum > 128 ? -30 : 30);
    const QRect area = box.adjusted(-2, -2, 2, 2).intersected(surface->rect());
    const double t = vb::TwipsPerPixel();
    surface->LineBF(area.left() * t, area.top() * t, (area.right() + 1) * t, (area.bottom() + 1) * t, plate);
}

void UtilTv::PaintBaseIcon(int i) {
    vb::PictureBox* pic = PicItem(i);
    if (!pic) return;
    pic->Cls();
    if (!HasItemIcon(i)) return;
    // Cls leaves the picture at its own size in the corner; the tile shows it fitted and centred.
    pic->LineBF(0, 0, pic->ScaleWidth(), pic->ScaleHeight(), pic->BackColor());
    const QRect box = IconBox(pic);
    if (box.isEmpty()) return;
    PaintIconPlate(i, pic, box);
    QImage icon = pic->Picture().scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!(items_[size_t(i)].Enabled && enabled_)) {
        QImage tenue(icon.size(), QImage::Format_ARGB32_Premultiplied);
        tenue.fill(Qt::transparent);
        QPainter p(&tenue);
        p.setOpacity(0.4);
        p.drawImage(0, 0, icon);
        p.end();
        icon = tenue;
    }
    utiltv::PintarCentrada(*pic, icon, box);
}

void utiltv::PintarCentrada(vb::PictureBox& destino, const QImage& imagen, const QRect& caja) {
    const double t = vb::TwipsPerPixel();
    const int x = caja.left() + (caja.width() - imagen.width()) / 2;
    const int y = caja.top() + (caja.height() - imagen.height()) / 2;
    destino.PaintPicture(imagen, x * t, y * t, imagen.width() * t, imagen.height() * t);
}

void UtilTv::AjustarInsignia(int i) {
    vb::Label* badge = LblBadge(i);
    if (!badge || i < 0 || i >= itemCount_ || items_[size_t(i)].Badge < 1) return;
    // The box is small and the stand-in face wider than the designed one: the count takes the
    // largest size that fits, so "99+" shows whole.
    QFont f = vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25);
    const QString texto = badge->Caption();
    auto cabe = [&] {
        const QFontMetricsF m(f);
        return m.horizontalAdvance(texto) <= badge->width() - 2 &&
               m.ascent() + m.descent() <= badge->height() + 1;
    };
    while (!cabe() && f.pointSizeF() > 5) f.setPointSizeF(f.pointSizeF() - 0.25);
    badge->setFont(f);
}
