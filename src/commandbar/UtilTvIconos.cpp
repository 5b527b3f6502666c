// Icons of the command bar: the image folder, the files named after each key and state, and
// their drawing scaled into the tile.
#include "App.h"
#include "FileNames.h"
#include "Strings.h"
#include "Twips.h"
#include "UtilTv.h"
#include "UtilTvInterno.h"

#include <QCoreApplication>
#include <QImageReader>

using utiltv::intentar;

namespace {

// Trims the path and makes it end in a backslash, so a file name can be appended directly. A blank
// path stays empty instead of turning into a lone backslash.
QString conBarra(const QString& ruta) {
    const QString r = vb::Trim(ruta);
    if (r.isEmpty()) return {};
    return r.endsWith(QLatin1Char('\\')) ? r : r + QLatin1Char('\\');
}

bool existeCarpeta(const QString& ruta) {
    const QString r = conBarra(ruta);
    return !r.isEmpty() && vb::FolderExists(vb::ResolvePath(r));
}

bool existeArchivo(const QString& ruta) {
    const QString r = vb::Trim(ruta);
    return !r.isEmpty() && vb::FileExists(vb::ResolvePath(r));
}

}  // namespace

QString UtilTv::ExeFolder() const {
    QString ruta = QCoreApplication::applicationFilePath();
    if (ruta.isEmpty()) return {};
    // Qt reports the path with forward slashes, while the folder is cut at the last backslash:
    // C:/app/bar.exe becomes C:\app\.
    ruta.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const int p = int(ruta.lastIndexOf(QLatin1Char('\\')));
    if (p < 1) return {};
    return ruta.left(p) + QLatin1Char('\\');
}

// The first existing folder wins: the configured one, then the three subfolders beside the
// executable, then the executable's own folder. The same search under App().Path is reached only
// when all of those fail. The last return is a default that may not exist; no PNG is then found in
// it and the tiles get their built-in icons.
QString UtilTv::ResolveImageFolder() const {
    if (existeCarpeta(imageFolder_)) return conBarra(imageFolder_);
    const QString e = ExeFolder();
    for (const char* sub : {"img_menu", "imagenes\\img_menu", "images\\img_menu"})
        if (existeCarpeta(e + QLatin1String(sub))) return e + QLatin1String(sub) + QLatin1Char('\\');
    if (existeCarpeta(e)) return e;
    const QString a = conBarra(vb::App().Path);
    for (const char* sub : {"img_menu", "imagenes\\img_menu", "images\\img_menu"})
        if (existeCarpeta(a + QLatin1String(sub))) return a + QLatin1String(sub) + QLatin1Char('\\');
    if (existeCarpeta(a)) return a;
    return a + QStringLiteral("img_menu\\");
}

// The folder must already end in a separator, because the name is simply joined to it. An empty
// result means there is no such file.
QString UtilTv::FindItemPng(const QString& folder, const QString& key) {
    if (folder.isEmpty() || key.isEmpty()) return {};
    const QString ruta = folder + key + QStringLiteral(".png");
    return existeArchivo(ruta) ? ruta : QString();
}

// Key NUEVO with variant "over" looks for NUEVO_over.png; the variant is lower-cased here, but the
// key is used as given.
QString UtilTv::FindItemPngVariant(const QString& folder, const QString& key, const QString& variant) {
    if (folder.isEmpty() || key.isEmpty() || variant.isEmpty()) return {};
    const QString ruta = folder + key + QLatin1Char('_') + vb::LCase(variant) + QStringLiteral(".png");
    return existeArchivo(ruta) ? ruta : QString();
}

// The index is not checked, so callers must pass a valid item. A state without its own file gets
// an empty path, which IconPathForState takes as a sign to use the plain icon.
void UtilTv::FillItemPaths(int i, const QString& folder) {
    BarItem& it = items_[size_t(i)];
    const QString key = vb::UCase(it.Key);
    if (folder.isEmpty()) {
        it.PngPath.clear();
        it.PngOverPath.clear();
        it.PngDisPath.clear();
        return;
    }
    it.PngPath = FindItemPng(folder, key);
    it.PngOverPath = FindItemPngVariant(folder, key, QStringLiteral("over"));
    it.PngDisPath = FindItemPngVariant(folder, key, QStringLiteral("dis"));
}

void UtilTv::LoadIconsFromFolder(const QString& zFolder) {
    // The folder is stored even if it does not exist; ResolveImageFolder then moves on to its
    // other candidates.
    imageFolder_ = conBarra(zFolder);
    RefreshIcons();
}

void UtilTv::RefreshIcons() {
    const QString f = ResolveImageFolder();
    for (int i = 0; i < itemCount_; ++i) {
        // Paths come first, since LoadItemIcon decides from PngPath whether to use a file or the
        // built-in icon.
        FillItemPaths(i, f);
        LoadItemIcon(i);
    }
    LayoutItems();
}

void UtilTv::LoadItemIcon(int i) {
    if (i < 0 || i >= itemCount_) return;
    BarItem& it = items_[size_t(i)];
    auto base = [&] {
        it.HasPng = false;
        UseBaseIcon(i);
    };
    try {
        // Forgets what was last painted, so the record cannot outlive the picture it describes.
        // PaintItemIcon fills both fields again once it has drawn.
        it.DrawnIconPath.clear();
        it.DrawnShade = -1;
        const QString ruta = vb::Trim(it.PngPath);
        if (ruta.isEmpty() || !existeArchivo(ruta)) {
            base();
            return;
        }
        // A file that cannot be read as a picture would leave a bare tile that still runs its
        // command; the built-in icon stands in for it.
        if (vb::LCase(ruta).endsWith(QLatin1String(".png")) && !LoadPictureFile(ruta).isNull()) {
            // Must be set before PaintItemIcon, which returns at once for an item without it.
            it.HasPng = true;
            // A PNG is read again from its path at each painting, because the file depends on the
            // item's state. Other formats keep their image in Picture as a fallback.
            it.Picture = QImage();
            PicItem(i)->SetPicture(QImage());
            ImgIcon(i)->SetPicture(QImage());
            PaintItemIcon(i);
            return;
        }
        // Reached by other image formats, and by a PNG that failed to load above, which normally
        // fails here too and ends with the built-in icon.
        const QImage imagen = LoadPictureFile(ruta);
        if (imagen.isNull()) {
            base();
            return;
        }
        it.Picture = imagen;
        it.HasPng = true;
        PicItem(i)->SetPicture(QImage());
        ImgIcon(i)->SetPicture(QImage());
        PaintItemIcon(i);
    } catch (const std::exception&) {
        base();
    }
}

void UtilTv::UseBaseIcon(int i) {
    if (i < 0 || size_t(i) >= items_.size()) return;
    // Has to come before baseIcons_ is read below.
    CaptureBaseIcons();
    // A key without an icon of its own shows none: the icon of whatever command held the tile
    // before (or of the slot's position) would tell the user the wrong command.
    const int slot = KeySlot(items_[size_t(i)].Key);
    intentar([&] { items_[size_t(i)].Picture = QImage(); });
    intentar([&] {
        if (ImgIcon(i)) ImgIcon(i)->SetPicture(QImage());
    });
    intentar([&] {
        // A negative slot means the key has no built-in icon. Built-in icons go on PicItem,
        // whereas those from files are painted on ImgIcon, which was emptied just before.
        if (PicItem(i)) PicItem(i)->SetPicture(slot >= 0 ? baseIcons_.at(size_t(slot)) : QImage());
    });
}

// An item is usable only if both it and the whole bar are enabled. A disabled item never gets the
// "over" picture, even under the pointer; without a "dis" file it shows the plain one.
QString UtilTv::IconPathForState(int i) const {
    if (i < 0 || i >= itemCount_) return {};
    const BarItem& it = items_[size_t(i)];
    const bool usable = it.Enabled && enabled_;
    if (!it.PngDisPath.isEmpty() && !usable) return it.PngDisPath;
    if (!it.PngOverPath.isEmpty() && usable && (i == hoverIndex_ || i == activeIndex_)) return it.PngOverPath;
    return it.PngPath;
}

void UtilTv::PaintItemIcon(int i) {
    if (i < 0 || i >= itemCount_ || !items_[size_t(i)].HasPng) return;
    BarItem& it = items_[size_t(i)];
    vb::PictureBox* img = ImgIcon(i);
    if (!img) return;
    const float box = PixelsToTwips(iconPx_);
    QString ruta = IconPathForState(i);
    if (ruta.isEmpty()) ruta = it.PngPath;
    if (ruta.isEmpty()) return;
    // If the PNG cannot be drawn, control falls through to the general loader and then to the
    // image kept in Picture.
    if (vb::LCase(ruta).endsWith(QLatin1String(".png")) && DrawPngGdiPlus(i, ruta, box, box)) {
        it.DrawnIconPath = ruta;
        it.DrawnShade = img->BackColor();
        return;
    }
    QImage pic = LoadPictureFile(ruta);
    if (pic.isNull()) pic = it.Picture;
    if (pic.isNull() || pic.width() <= 0 || pic.height() <= 0) return;
    const QRect caja = IconBox(img);
    if (caja.isEmpty()) return;
    img->Cls();
    PaintIconPlate(i, img, caja);
    // Pictures are only ever shrunk: 64 x 32 in a 42 x 42 box becomes 42 x 21, while a 16 x 16 one
    // keeps its size.
    const QImage dibujo = pic.width() > caja.width() || pic.height() > caja.height()
                              ? pic.scaled(caja.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : pic;
    utiltv::PintarCentrada(*img, dibujo, caja);
    img->Refresh();
    it.DrawnIconPath = ruta;
    it.DrawnShade = img->BackColor();
}

// Returns false before touching the tile when anything is missing or unreadable, so the caller can
// try another way with the old drawing intact.
bool UtilTv::DrawPngGdiPlus(int i, const QString& path, float width, float height) {
    vb::PictureBox* img = ImgIcon(i);
    if (i < 0 || size_t(i) >= items_.size() || !img || !existeArchivo(path)) return false;
    QImageReader lector(vb::ResolvePath(path));
    lector.setAutoTransform(false);
    const QImage imagen = lector.read();
    if (imagen.isNull() || imagen.width() <= 0 || imagen.height() <= 0) return false;
    // The icon fits the part of the tile one sees, and is never larger than asked for.
    const QRect caja = IconBox(img);
    if (caja.isEmpty()) return false;
    long tw = qRound(width / vb::TwipsPerPixel());
    long th = qRound(height / vb::TwipsPerPixel());
    // A requested size below one pixel or beyond the visible box is replaced by the box's own.
    if (tw < 1 || tw > caja.width()) tw = caja.width();
    if (th < 1 || th > caja.height()) th = caja.height();
    long dw = imagen.width(), dh = imagen.height();
    if (tw < imagen.width() || th < imagen.height()) {
        // The width sets the scale unless the height would then overflow. For 64 x 48 in 42 x 30,
        // 42/64 gives a height of 31.5, so 30/48 is used and the result is 40 x 30.
        double r = double(tw) / imagen.width();
        if (imagen.height() * r > th) r = double(th) / imagen.height();
        // A very thin picture could round down to zero: 400 x 2 at width 42 gives a height of
        // 0.21, kept at 1.
        dw = qMax(1L, long(qRound(imagen.width() * r)));
        dh = qMax(1L, long(qRound(imagen.height() * r)));
    }
    // The order matters: clear the old icon, lay the plate, then put the picture over it.
    img->Cls();
    PaintIconPlate(i, img, caja);
    const QImage dibujo =
        dw == imagen.width() && dh == imagen.height()
            ? imagen
            : imagen.scaled(int(dw), int(dh), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    utiltv::PintarCentrada(*img, dibujo, caja);
    img->Refresh();
    return true;
}

// Failure is reported as a null image, which callers must test for.
QImage UtilTv::LoadPictureFile(const QString& path) {
    QImage imagen;
    intentar([&] { imagen = QImage(vb::ResolvePath(vb::Trim(path))); });
    return imagen;
}
