/*
 * Formats, cleans and searches text, completes folder paths, shows the standard error box and
 * centres forms. The text methods work on their arguments alone and return a new string. Padding
 * widths are treated in two ways: AlinearDerecha and RellenarTexto raise an error on a negative
 * one, while FormatearCodigo reads 0 or less as no width. MostrarError gets its message from
 * TextoError, which can also be called without showing a box.
 */
#include "ClsFunciones.h"

#include "Conversions.h"
#include "DialogService.h"
#include "Strings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Without this check a negative width would go unnoticed: the size comparison would hold for any
// text and the whole text would come back.
void requireNonNegative(int n, const char* routine) {
    if (n < 0) vb::Raise(vb::err::InvalidCall, QString::fromLatin1(routine));
}

// isLetterOrNumber covers accented letters too, so "ñ" continues a name.
bool continuesName(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('@') ||
           c == QLatin1Char('$');
}

// Takes ASCII digits only; a sign, a point or an inner blank makes a code count as text.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

QString ClsFunciones::ValorATexto(const vb::Variant& valor) const {
    if (valor.isNull() || valor.isEmpty()) return {};
    return vb::CStr(valor);
}

QString ClsFunciones::AlinearDerecha(const QString& texto, int ancho) const {
    requireNonNegative(ancho, "AlinearDerecha");
    const QString t = vb::Trim(texto);
    return t.size() >= ancho ? t : vb::Space(ancho - t.size()) + t;
}

QString ClsFunciones::RellenarTexto(const QString& texto, int largo) const {
    requireNonNegative(largo, "RellenarTexto");
    return texto.size() >= largo ? texto.left(largo) : texto + vb::Space(largo - texto.size());
}

QString ClsFunciones::QuitarCaracteres(const QString& texto, const QString& c1, const QString& c2,
                                       const QString& c3) const {
    QString t = texto;
    // The arguments are applied in turn, each to what the previous one left: removing "-" from
    // "a-b" gives "ab", which a c2 of "ab" then removes.
    for (const QString* c : {&c1, &c2, &c3})
        if (!c->isEmpty()) t.remove(*c, Qt::CaseSensitive);
    return t;
}

QString ClsFunciones::Reemplazar(const QString& texto, const QString& buscar,
                                 const QString& reemplazo) const {
    if (buscar.isEmpty()) return texto;
    QString t = texto;
    return t.replace(buscar, reemplazo, Qt::CaseSensitive);
}

QString ClsFunciones::ReemplazarPalabra(const QString& texto, const QString& anterior,
                                        const QString& nueva) const {
    if (anterior.isEmpty()) return texto;
    static const QString marker = QStringLiteral("@Admin_");
    QString out;
    qsizetype from = 0;
    qsizetype at = 0;
    // out holds the finished result for everything before from. The search runs on texto, never on
    // out, so nueva is not scanned again even when it contains anterior. With "X" to "Y" in "TA_X,
    // X", the match at 3 follows "_" and is copied as it stands, the one at 6 is replaced, giving
    // "TA_X, Y".
    while ((at = texto.indexOf(anterior, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = at + anterior.size();
        // The marker ends in "_", which would otherwise continue the name, so "@Admin_" is looked
        // for explicitly. The length test keeps mid from starting before the text.
        const bool startsWord =
            at == 0 || !continuesName(texto.at(at - 1)) ||
            (at >= marker.size() &&
             texto.mid(at - marker.size(), marker.size()).compare(marker, Qt::CaseInsensitive) == 0);
        const bool endsWord = end == texto.size() || !continuesName(texto.at(end));
        if (startsWord && endsWord) {
            out += texto.mid(from, at - from) + nueva;
            from = end;
        } else {
            // Copies one character and resumes just after it, so an occurrence overlapping the
            // rejected one is still tested.
            out += texto.mid(from, at + 1 - from);
            from = at + 1;
        }
    }
    return out + texto.mid(from);
}

QString ClsFunciones::RecortarTexto(const QString& campo) const {
    qsizetype n = campo.size();
    while (n > 0 && (campo.at(n - 1) == QLatin1Char(' ') || campo.at(n - 1) == QChar(0))) --n;
    return campo.left(n);
}

long ClsFunciones::ContarPalabras(const QString& texto) const {
    long words = 0;
    bool inWord = false;
    for (QChar c : texto) {
        const bool blank = c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
                           c == QLatin1Char('\n');
        // A word is counted at its first character, so runs of blanks add nothing: "a  b" gives 2.
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words;
}

QString ClsFunciones::FormatearCodigo(const QString& texto, int largo) const {
    if (largo <= 0) return texto;
    const QString code = vb::Trim(texto);
    if (code.size() >= largo) return code;
    const QString fill = vb::Space(largo - code.size());
    // With largo 5, "42" becomes three blanks and "42", while "A1" becomes "A1" and three blanks.
    // An empty code gives five blanks.
    return allDigits(code) ? fill + code : code + fill;
}

QString ClsFunciones::NormalizarRuta(const QString& ruta) const {
    const QString path = vb::Trim(ruta);
    if (path.isEmpty() || path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype backslash = path.lastIndexOf(QLatin1Char('\\'));
    // lastIndexOf gives -1 for a missing separator, so a path with neither takes the backslash; in
    // a mixed path the last one used wins.
    return path + (slash > backslash ? QLatin1Char('/') : QLatin1Char('\\'));
}

QString ClsFunciones::TextoError(const vb::VbError& error, const vb::Variant& extra, const QString& rutina) {
    QString description = vb::Trim(error.Description);
    if (description.isEmpty()) description = vb::ErrorDescription(error.Number);
    QString text = QStringLiteral("Se produjo el error %1").arg(error.Number);
    text += description.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + description;
    if (const QString r = vb::Trim(rutina); !r.isEmpty()) text += kCrLf + QStringLiteral("Rutina: ") + r;
    // Null, Empty and objects are sorted out before CStr; an extra text of blanks adds no line.
    if (!extra.isEmpty() && !extra.isNull() && !extra.isObject()) {
        if (const QString e = vb::Trim(vb::CStr(extra)); !e.isEmpty()) text += kCrLf + e;
    }
    return text;
}

int ClsFunciones::MostrarError(const vb::VbError& error, const vb::Variant& extra,
                               const QString& rutina) const {
    if (error.Number == 0) return 0;
    return vb::Dialogs().MsgBox(TextoError(error, extra, rutina), kBotonesError, kTituloError);
}

void ClsFunciones::PrepararFormulario(QWidget* formulario, bool centrar) const {
    if (!formulario || !centrar) return;
    QScreen* screen = formulario->screen() ? formulario->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = formulario->frameGeometry();
    // The frame, title bar included, is centred in the area left free by taskbars, and move places
    // a window by its frame's corner.
    frame.moveCenter(area.center());
    formulario->move(frame.topLeft());
}
