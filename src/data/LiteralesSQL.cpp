/*
 * Splits SQL text into code and protected stretches, so that searches and changes touch the code
 * alone. One walk over the scanner's pieces serves both the rewriting and the searching function,
 * and the two marker functions are built on those. PatronLiteral stands apart and works on a plain
 * value.
 */
#include "LiteralesSQL.h"

#include "SqlText.h"
#include "Strings.h"

namespace literales_sql {

namespace {

const QString kMarca = QStringLiteral("@Admin_");

// Calls `codigo` for each stretch of code and `literal` for each literal or comment, in order. A
// quoted name is code: a table may be written [MA_CUENTAS], and an apostrophe inside opens nothing.
template <typename Codigo, typename Literal>
void recorrer(const QString& texto, Codigo codigo, Literal literal) {
    using vb::ado::sqltext::Piece;
    int desde = 0;
    vb::ado::sqltext::Scan(texto, [&](Piece tipo, int inicio, int fin) {
        // Leaving `desde` where it is joins neighbouring code and names into one stretch, so a
        // marker in front of a bracketed name is seen together with it.
        if (tipo == Piece::Code || tipo == Piece::Name) return;
        if (inicio > desde) codigo(QStringView(texto).mid(desde, inicio - desde));
        literal(QStringView(texto).mid(inicio, fin - inicio));
        desde = fin;
    });
    if (desde < texto.size()) codigo(QStringView(texto).mid(desde));
}

}  // namespace

QString FueraDeLiterales(const QString& texto, const std::function<QString(const QString&)>& cambiar) {
    QString salida;
    salida.reserve(texto.size());
    recorrer(
        texto, [&](QStringView codigo) { salida += cambiar(codigo.toString()); },
        [&](QStringView literal) { salida += literal; });
    return salida;
}

// `buscado` has to lie within one stretch; halves on either side of a literal do not match.
bool ContieneFueraDeLiterales(const QString& texto, const QString& buscado) {
    bool hallado = false;
    recorrer(
        texto,
        [&](QStringView codigo) {
            if (!hallado && codigo.contains(buscado, Qt::CaseInsensitive)) hallado = true;
        },
        [](QStringView) {});
    return hallado;
}

bool TieneMarcaAdmin(const QString& texto) {
    return ContieneFueraDeLiterales(texto, kMarca);
}

QString QuitarMarcaAdmin(const QString& texto) {
    return FueraDeLiterales(texto, [](const QString& codigo) {
        if (codigo.isEmpty()) return codigo;
        return vb::Replace(codigo, kMarca, QString(), 1, -1, vb::vbTextCompare);
    });
}

QString PatronLiteral(const QString& texto) {
    QString patron;
    patron.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        // Going character by character keeps the added brackets from being treated again: "a[b"
        // becomes "a[[]b".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            patron += QLatin1Char('[') + c + QLatin1Char(']');
        else
            patron += c;
    }
    return patron;
}

}  // namespace literales_sql
