#include "LiteralesSQL.h"

#include "Strings.h"

namespace literales_sql {

namespace {

const QString kMarca = QStringLiteral("@Admin_");

// Calls `codigo` for each stretch outside the literals and `literal` for each literal, in order.
template <typename Codigo, typename Literal>
void recorrer(const QString& texto, Codigo codigo, Literal literal) {
    const qsizetype n = texto.size();
    qsizetype desde = 0;
    while (desde < n) {
        const qsizetype abre = texto.indexOf(QLatin1Char('\''), desde);
        if (abre < 0) break;
        codigo(QStringView(texto).mid(desde, abre - desde));
        qsizetype cierra = abre + 1;
        for (;;) {
            cierra = texto.indexOf(QLatin1Char('\''), cierra);
            if (cierra < 0) {
                cierra = n;
                break;
            }
            if (cierra + 1 < n && texto.at(cierra + 1) == QLatin1Char('\'')) {
                cierra += 2;  // a doubled apostrophe stays inside
                continue;
            }
            ++cierra;
            break;
        }
        literal(QStringView(texto).mid(abre, cierra - abre));
        desde = cierra;
    }
    if (desde < n) codigo(QStringView(texto).mid(desde));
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

}  // namespace literales_sql
