// Creation of the command bar, its constituent controls, and the mouse and keys that raise its
// events.
#include "UtilTv.h"

#include "Strings.h"
#include "Twips.h"
#include "UtilTvInterno.h"
#include "VbColor.h"
#include "VbFont.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

using utiltv::intentar;

namespace {
constexpr float kAnchoTileDiseno = 780;  // width of PicItem(0) on the design-time form
constexpr float kAltoTileDiseno = 520;
// Drawn large and scaled down into each tile, so any icon size stays sharp enough.
constexpr int kLadoIconoIntegrado = 96;
}  // namespace

// Builds the parts in a fixed order: instance 0 of each array comes first because LoadItemControls
// copies its fonts, the icons are drawn before CaptureBaseIcons runs, and the tile size is read
// before any layout. The bar still has no items at the end.
UtilTv::UtilTv(QWidget* parent) : QWidget(parent) {
    setProperty("TypeName", QStringLiteral("UtilTv"));
    setObjectName(QStringLiteral("UtilTv"));
    // Without tracking, Qt reports moves only while a button is down, and hovering would not work.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    // The design-time instances 0 of the five arrays.
    auto* pic = new vb::PictureBox(this);
    picItem_.push_back(pic);
    lblBar_.push_back(new vb::Label(this));
    lblText_.push_back(new vb::Label(this));
    lblBadge_.push_back(new vb::Label(this));
    imgIcon_.push_back(new vb::PictureBox(this));
    vb::SetGeometryTwips(pic, 0, 0, kAnchoTileDiseno, kAltoTileDiseno);
    lblText_[0]->setFont(vb::MakeFont(QStringLiteral("Segoe UI"), 9));
    lblBadge_[0]->setFont(vb::MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
    for (QWidget* w :
         {static_cast<QWidget*>(pic), static_cast<QWidget*>(lblBar_[0]), static_cast<QWidget*>(lblText_[0]),
          static_cast<QWidget*>(lblBadge_[0]), static_cast<QWidget*>(imgIcon_[0])}) {
        w->hide();
    }
    // Instances 1..18 of PicItem exist at design time too, each holding one built-in icon.
    for (int i = 1; i <= 18; ++i) {
        auto* p = new vb::PictureBox(this);
        p->hide();
        picItem_.push_back(p);
    }
    for (int s = 0; s <= 18; ++s)
        picItem_[size_t(s)]->SetPicture(utiltv::IconoIntegrado(s, kLadoIconoIntegrado));
    anchoTile_ = float(vb::GeometryTwips(pic).width());
    altoTile_ = float(vb::GeometryTwips(pic).height());

    // UserControl_Initialize.
    EnsureCapacity(18);
    LoadItemControls(capacity_);
    CaptureBaseIcons();
    ApplyCaptionFont();
    LayoutItems();
}

// The parts are children of this widget, so Qt deletes them; the vectors only point at them.
UtilTv::~UtilTv() = default;

vb::PictureBox* UtilTv::PicItem(int i) const {
    return i >= 0 && size_t(i) < picItem_.size() ? picItem_[size_t(i)] : nullptr;
}
vb::Label* UtilTv::LblText(int i) const {
    return i >= 0 && size_t(i) < lblText_.size() ? lblText_[size_t(i)] : nullptr;
}
vb::Label* UtilTv::LblBar(int i) const {
    return i >= 0 && size_t(i) < lblBar_.size() ? lblBar_[size_t(i)] : nullptr;
}
vb::Label* UtilTv::LblBadge(int i) const {
    return i >= 0 && size_t(i) < lblBadge_.size() ? lblBadge_[size_t(i)] : nullptr;
}
vb::PictureBox* UtilTv::ImgIcon(int i) const {
    return i >= 0 && size_t(i) < imgIcon_.size() ? imgIcon_[size_t(i)] : nullptr;
}

// Grows the five arrays to indexes 0..n and sets up every part in that range again, old ones
// included. All end up hidden, so a layout has to follow, as in the constructor. A negative n
// means 18; an n below loadedUpper_ returns at once, so the arrays never shrink here.
void UtilTv::LoadItemControls(int n) {
    if (n < 0) n = 18;
    if (n < loadedUpper_) return;
    auto preparar = [this](QWidget* w, const char* nombre, int i) {
        w->setObjectName(QLatin1String(nombre));
        // IndexOf reads this property to tell which tile an event belongs to. Installing the
        // filter again on the same part does not double its events, as Qt keeps one entry.
        w->setProperty("Index", i);
        w->setMouseTracking(true);
        w->installEventFilter(this);
    };
    for (int i = 1; i <= n; ++i) {
        // Instance 0 exists and i rises by one from 1, so each append lands exactly at index i.
        if (size_t(i) >= picItem_.size()) picItem_.push_back(new vb::PictureBox(this));
        if (size_t(i) >= lblBar_.size()) lblBar_.push_back(new vb::Label(this));
        if (size_t(i) >= lblText_.size()) {
            auto* l = new vb::Label(this);
            l->setFont(lblText_[0]->font());
            lblText_.push_back(l);
        }
        if (size_t(i) >= lblBadge_.size()) {
            auto* l = new vb::Label(this);
            l->setFont(lblBadge_[0]->font());
            lblBadge_.push_back(l);
        }
        if (size_t(i) >= imgIcon_.size()) imgIcon_.push_back(new vb::PictureBox(this));
    }
    for (int i = 0; i <= n; ++i) {
        vb::PictureBox* pic = picItem_[size_t(i)];
        preparar(pic, "PicItem", i);
        pic->hide();
        pic->SetBorderStyle(0);
        vb::Label* bar = lblBar_[size_t(i)];
        preparar(bar, "LblBar", i);
        bar->hide();
        vb::Label* text = lblText_[size_t(i)];
        preparar(text, "LblText", i);
        text->SetWordWrap(false);
        text->SetAutoSize(false);
        text->hide();
        vb::Label* badge = lblBadge_[size_t(i)];
        preparar(badge, "LblBadge", i);
        badge->hide();
        badge->SetBackStyle(1);
        badge->SetAlignment(2);
        vb::PictureBox* img = imgIcon_[size_t(i)];
        preparar(img, "ImgIcon", i);
        img->SetAutoRedraw(true);
        img->SetBorderStyle(0);
        img->hide();
    }
    picItem_[0]->SetBorderStyle(0);
    // Taken from instance 0 only while unset, so a later growth does not overwrite them; 0 counts
    // as unset.
    if (!(captionFontSize_ > 0)) captionFontSize_ = float(lblText_[0]->FontSize());
    if (captionAlignment_ == 0) captionAlignment_ = lblText_[0]->Alignment();
    loadedUpper_ = n;
}

int UtilTv::IndexOf(const QObject* part) const {
    const QVariant v = part->property("Index");
    return v.isValid() ? v.toInt() : -1;
}

// Handles the mouse for all tile parts, so icon, text, badge and tile act as one item. Returning
// true keeps the event from the part itself; objects without an index and other event types go to
// the base class.
bool UtilTv::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    if (index < 0) return QWidget::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        // itemCount_ is tested before items_ is read, because parts can be loaded beyond the items
        // in use.
        case QEvent::MouseMove:
            // A disabled part passes the mouse to the bar, as over its free area.
            if (w && !w->isEnabled())
                SetHoverItem(-1);
            else if (index < itemCount_ && items_[size_t(index)].Visible && items_[size_t(index)].Enabled)
                SetHoverItem(index);
            else
                SetHoverItem(-1);
            return true;
        case QEvent::MouseButtonPress:
            dobleClic_ = false;  // a new gesture: whatever came before is over
            return true;
        case QEvent::MouseButtonDblClick:
            // The second press of a double-click is no new click: its release must not run the
            // command again.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) dobleClic_ = true;
            return true;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            // Qt sends press, release, double-click, release: the first release runs the command,
            // and the second, marked by dobleClic_, is dropped.
            if (me->button() == Qt::LeftButton && dobleClic_) {
                dobleClic_ = false;
                return true;
            }
            // The position test lets the user cancel by dragging off the part before letting go.
            if (w && w->isEnabled() && me->button() == Qt::LeftButton &&
                w->rect().contains(me->position().toPoint())) {
                // A host's CheckClick handler may fail; the error must not unwind through the
                // event loop, which would end the program. The click is abandoned where it failed.
                try {
                    ClickItem(index);
                } catch (const std::exception&) {
                }
            }
            return true;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void UtilTv::mouseMoveEvent(QMouseEvent*) {
    SetHoverItem(-1);
}

void UtilTv::leaveEvent(QEvent*) {
    SetHoverItem(-1);
}

void UtilTv::resizeEvent(QResizeEvent*) {
    LayoutItems();
}

void UtilTv::focusOutEvent(QFocusEvent* event) {
    // Another window taking over (a dialog the host opens from a click) is not leaving the control.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // Both are set directly rather than through SetHoverItem, as the one LayoutItems call serves
    // both changes.
    hoverIndex_ = -1;
    activeIndex_ = -1;
    LayoutItems();
}

void UtilTv::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), vb::ColorFromVb(backColor_));
    if (!outerArea_.isEmpty()) {
        // outerArea_ is in twips and the painter works in pixels: at 15 twips per pixel a width of
        // 1500 becomes 100.
        const float t = vb::TwipsPerPixel();
        const QRectF px(outerArea_.left() / t, outerArea_.top() / t, outerArea_.width() / t,
                        outerArea_.height() / t);
        painter.fillRect(px, vb::ColorFromVb(outerColor_));
    }
}

// Runs an item's command: toggles it if checkable, raises CheckClick, moves the active mark, then
// raises click. An error from a CheckClick handler leaves the new checked state but skips the
// active mark and click. key is an upper-case copy, so a handler that changes it does not alter
// the item.
void UtilTv::ClickItem(int slot) {
    if (!enabled_ || slot < 0 || slot >= itemCount_) return;
    if (!items_[size_t(slot)].Visible || !items_[size_t(slot)].Enabled) return;
    QString key = vb::UCase(items_[size_t(slot)].Key);
    if (IsItemCheckable(slot)) {
        const bool nuevo = !GetItemCheckedBySlot(slot);
        SetItemCheckedBySlot(slot, nuevo);
        CheckClick.Disparar(items_[size_t(slot)].Caption, nuevo);
    }
    // The index changes before the repaints so that both tiles are drawn in their new state; if
    // slot was active already, one repaint is enough.
    const int anterior = activeIndex_;
    activeIndex_ = slot;
    if (anterior != slot) RepaintItem(anterior);
    RepaintItem(slot);
    intentar([&] { click.Disparar(key); });
}

// A bad slot or a disabled bar counts as no hover, -1. Mouse moves arrive in a stream, so an
// unchanged slot returns before any repaint.
void UtilTv::SetHoverItem(int slot) {
    if (!enabled_ || slot < -1 || slot >= itemCount_) slot = -1;
    if (slot == hoverIndex_) return;
    const int anterior = hoverIndex_;
    hoverIndex_ = slot;
    RepaintItem(anterior);
    RepaintItem(slot);
}

// Maps Esc, F2 to F6 and F10 to item keys and raises click if that item is available. Unlike
// ClickItem, it does not toggle a checkable item or move the active mark. KeyCode is only read.
void UtilTv::KeyAnalisis(short& KeyCode) {
    QString key;
    switch (KeyCode) {
        case 27:
            key = QStringLiteral("CANCELAR");
            break;
        case 113:
            key = QStringLiteral("GRABAR");
            break;
        case 114:
            key = QStringLiteral("NUEVO");
            break;
        case 115:
            key = QStringLiteral("REPORTE");
            break;
        case 116:
            key = QStringLiteral("CONSULTAR");
            break;
        case 117:
            key = QStringLiteral("PLANILLA");
            break;
        case 121:
            key = QStringLiteral("BORRAR");
            break;
        default:
            return;
    }
    // Esc falls back from CANCELAR to CERRAR; the other keys have no substitute. When nothing
    // suitable is available, key ends empty and no event is raised.
    if (key == QLatin1String("CANCELAR")) {
        if (!IsItemAvailable(key))
            key = IsItemAvailable(QStringLiteral("CERRAR")) ? QStringLiteral("CERRAR") : QString();
    } else if (!IsItemAvailable(key)) {
        key.clear();
    }
    if (key.isEmpty()) return;
    key = vb::UCase(key);
    click.Disparar(key);
}
