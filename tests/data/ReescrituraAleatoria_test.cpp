/*
 * Feeds thousands of randomly assembled statements to two DB_Dll rewriters and checks properties
 * instead of exact texts. Sentencia glues pieces from a list into one string. For SS_TSinonimos
 * the output, once SinLiteralesNiComentarios has blanked what the server would not read as a name,
 * must hold none of the listed base tables, and a second pass must change nothing. For ORACLE_Dicc
 * a call must either return or raise error 5. Fixed seeds make a failing statement reproducible.
 */
#include "BusquedasFixture.h"
#include "SessionValues.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>

namespace {

// Statements made of random pieces, the same ones on every run.
QString Sentencia(std::mt19937& azar, const std::vector<const char*>& piezas, int largo) {
    // Both bounds are inclusive, hence size() - 1; piezas must not be empty or the subtraction
    // wraps around. How the distribution maps the generator's numbers is left to the standard
    // library, so another toolchain may build other statements from the same seed.
    std::uniform_int_distribution<size_t> pieza(0, piezas.size() - 1);
    QString texto;
    for (int i = 0; i < largo; ++i) texto += QString::fromUtf8(piezas[pieza(azar)]);
    return texto;
}

// Pieces are joined without separators, so names can fuse with their neighbours ("X" and
// "MA_CUENTAS" give XMA_CUENTAS) and quotes, brackets or comments can stay open. The blank is
// listed twice to double its odds. The comment pieces contain an apostrophe, which must not be
// taken for the start of a literal.
const std::vector<const char*> kPiezasVistas = {"MA_CUENTAS",
                                                "ma_cuentas",
                                                "MV_ASIENTOS",
                                                "V_TA_CAJAS",
                                                "AC_CUENTASDIARIO",
                                                "AC_CUENTASDIARIO_CCOSTO",
                                                "V_TA_DEPOSITO",
                                                "v_ta_familias",
                                                " ",
                                                " ",
                                                ",",
                                                "(",
                                                ")",
                                                "\r\n",
                                                ".",
                                                "[",
                                                "]",
                                                "{",
                                                "\t",
                                                "X",
                                                "_",
                                                "SS_",
                                                "SELECT ",
                                                "FROM ",
                                                "'",
                                                "\"",
                                                "-- it's",
                                                "/* ' */"};

// The statement with its literals and comments blanked, as the server reads them: text there names
// no table. A quoted name stays, since it may name one.
QString SinLiteralesNiComentarios(const QString& sql) {
    // The leftmost opener wins, so the apostrophe in "-- it's" is swallowed by the comment.
    // Doubled closers stay inside their literal or quoted name, and the optional closers let an
    // unfinished one run to the end of the text.
    static const QRegularExpression trozo(QStringLiteral(
        R"re('(?:[^']|'')*'?|--[^\r\n]*|/\*(?:[^*]|\*(?!/))*(?:\*/)?|\[(?:[^\]]|\]\])*\]?|"(?:[^"]|"")*"?)re"));
    QString salida;
    qsizetype desde = 0;
    for (auto it = trozo.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        salida += sql.mid(desde, m.capturedStart() - desde);
        const QChar primero = m.captured().at(0);
        // A blank replaces the literal or comment so that its neighbours don't merge: X'a'Y
        // becomes "X Y", not XY.
        salida += primero == u'[' || primero == u'"' ? m.captured() : QStringLiteral(" ");
        desde = m.capturedEnd();
    }
    // Adds the text after the last match, or the whole statement when nothing matched.
    return salida + sql.mid(desde);
}

TEST(ReescrituraAleatoria, QuienNoEsAdministradorNuncaLeeUnaTablaBase) {
    DB_Dll db;
    db.gEsAdmin = false;
    SSConfidencialidad = true;
    // The lookarounds demand a whole name: SS_MA_CUENTAS doesn't match because of the underscore
    // before it, but X.MA_CUENTAS does. For AC_CUENTASDIARIO_CCOSTO the shorter alternative fails
    // on the following underscore and the longer one is then tried.
    static const QRegularExpression base(
        QStringLiteral("(?<![A-Za-z0-9_#@$])(MA_CUENTAS|MV_ASIENTOS|V_TA_CAJAS|AC_CUENTASDIARIO|"
                       "AC_CUENTASDIARIO_CCOSTO|V_TA_DEPOSITO|V_TA_FAMILIAS)(?![A-Za-z0-9_#@$])"),
        QRegularExpression::CaseInsensitiveOption);
    std::mt19937 azar(20261212);
    for (int i = 0; i < 3000; ++i) {
        // Between 1 and 12 pieces; the length is drawn from the same generator, so adding or
        // removing a draw changes all later statements.
        const QString entrada = Sentencia(azar, kPiezasVistas, 1 + int(azar() % 12));
        const QString salida = db.SS_TSinonimos(entrada);
        SCOPED_TRACE(entrada.toStdString());
        EXPECT_FALSE(base.match(SinLiteralesNiComentarios(salida)).hasMatch()) << salida.toStdString();
        // Rewriting its own output must be a no-op, so a statement that passes through twice isn't
        // altered again.
        EXPECT_EQ(db.SS_TSinonimos(salida), salida);
    }
    // This flag is shared by the whole process, unlike db, and would carry over into later tests.
    SSConfidencialidad = false;
}

TEST(ReescrituraAleatoria, OracleDiccDevuelveTextoOFallaConError5) {
    DB_Dll db;
    db.gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;");
    // Clause fragments with uneven case and spacing, such as "top" without a blank and " LEN  ("
    // with extra ones, so that clauses come out cut short, repeated or in the wrong order.
    const std::vector<const char*> piezas = {"SELECT ",
                                             "TOP ",
                                             "top",
                                             "10 ",
                                             "* ",
                                             "FROM T ",
                                             "WHERE ",
                                             " WHERE ",
                                             "ORDER BY ",
                                             " GROUP BY ",
                                             "'",
                                             "25/12/2020",
                                             "TO_DATE(",
                                             "'DD/MM/YYYY')",
                                             "CONVERT(NVARCHAR,",
                                             "103",
                                             "(",
                                             ")",
                                             ",",
                                             "= ''",
                                             "LEN(",
                                             " LEN  (",
                                             "[",
                                             "]",
                                             "ISNULL(",
                                             "SUBSTRING(",
                                             "Charindex",
                                             " ",
                                             "X"};
    std::mt19937 azar(1212);
    for (int i = 0; i < 3000; ++i) {
        const QString entrada = Sentencia(azar, piezas, 1 + int(azar() % 14));
        // The returned text is not examined. A VbError with another number is reported with its
        // statement, and any other exception type leaves the loop and fails the test.
        try {
            db.ORACLE_Dicc(entrada);
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.Number, 5) << entrada.toStdString();
        }
    }
}

}  // namespace
