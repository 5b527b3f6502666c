// Fixed-seed random input for the translator: token soups and mutated real statements give a
// translation or a TranslateError, never a crash, a hang or another exception.

#include "TSqlDb.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Each entry seeds 300 mutated texts in the mutation test. One generator runs through the whole
// array, so adding, removing or reordering entries changes the mutations of those that follow.
const char* const kStatements[] = {
    "SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE FROM "
    "MV_ASIENTOS  WHERE  (Fecha >= '01/03/2024' and fecha <='31/03/2024') and CUENTA ='4'",
    "SELECT  [Cuenta], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha] FROM (SELECT TOP 50 *  FROM MV_ASIENTOS WHERE ID NOT "
    "IN (SELECT TOP 100 ID FROM MV_ASIENTOS WHERE Cuenta = '1'  ) and Cuenta = '1'  ) AS Paginacion  Order by "
    "[Cuenta] Asc , [Fecha] Desc",
    "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where "
    "a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY "
    "idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
    "(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS TELEFONO FROM "
    "VT_CLIENTES WHERE TELEFONO NOT LIKE '%[a-zA-Z]%' UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, TELEFONO FROM "
    "V_MV_CPTE WHERE CUENTA = '4') AS X",
    "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'VEXACORE_IDBASE') INSERT INTO TA_CONFIGURACION "
    "(GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'VEXACORE_IDBASE', '7')",
    "ALTER TABLE dbo.T ADD C varchar(10) Not Null  CONSTRAINT DF_T_C DEFAULT ('x')",
    "CREATE TABLE X (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, a varchar(30), d datetime DEFAULT (getdate()))",
    "UPDATE CONTROL_ACCESO  SET EGRESO = '09/12/26 18:30' WHERE EGRESO IS NULL AND  ID = 1234",
    "SELECT TOP 1000 A.IDARTICULO,ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock FROM V_MA_ARTICULOS A "
    "WITH(NOLOCK)  LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo AND (S.IdDeposito = 1) "
    "WHERE A.DESCRIPCION LIKE '%tor%nillo%' AND SUSPENDIDO = 0",
    "BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC01','ANA')\r",
    "SELECT CLAVE, GRUPO, CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR FROM "
    "TA_CONFIGURACION with(nolock)",
    "exec sp1_getCfg 'DeshabilitaBusquedaCodigoArt'",
    "SET QUOTED_IDENTIFIER ON; SET NUMERIC_ROUNDABORT OFF; ",
};

// Both parentheses are listed twice, so each is drawn twice as often as a word listed once. Some
// entries hold several tokens, such as decimal(14,2), and the line comment brings its own newline
// so that it cannot swallow the words after it. Draws are taken modulo the array size, so a new
// entry alters the generated soups.
const char* const kVocabulary[] = {
    "SELECT", "TOP", "5", "PERCENT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "EXISTS", "(", ")", "(", ")", ",",
    ".", "*", "+", "-", "/", "=", "<>", "<=", "'x'", "N'ñ'", "'01/03/2024'", "[a b]", "\"q\"", "dbo", "T", "a",
    "Fecha", "CASE", "WHEN", "THEN", "ELSE", "END", "BEGIN", "IF", "INSERT", "INTO", "VALUES", "UPDATE", "SET",
    "DELETE", "CREATE", "TABLE", "VIEW", "INDEX", "ALTER", "ADD", "DROP", "ORDER", "BY", "GROUP", "HAVING", "UNION",
    "ALL", "DISTINCT", "LIKE", "BETWEEN", "IS", "NULL", "CONVERT", "CAST", "AS", "varchar", "decimal(14,2)",
    "DATEADD", "day", "ISNULL", "LEN", "LEFT", "with(nolock)", "WITH", "NOLOCK", "IDENTITY", "PRIMARY", "KEY",
    "OFFSET", "ROWS", "FETCH", "NEXT", "ONLY", "GO", "\r", "\n", ";", "--c\n", "/*c*/", "@x", "#t", "1.5", "COLLATE",
    "Modern_Spanish_CI_AS", "EXEC", "sp1_getCfg", "OVER", "ROW_NUMBER", "sysobjects", "INFORMATION_SCHEMA.COLUMNS",
};

// Runs the batch through the translator: only TranslateError may come out.
void Exercise(const QString& batch, const vb::sqlite::SchemaLookup& schema, sqlite3* db) {
    // Splitting happens outside the try, so a TranslateError thrown there escapes and fails the
    // test, as does any other exception type. A refused statement ends only its own turn; the
    // remaining statements of the batch still run.
    for (const QString& statement : vb::sqlite::SplitBatch(batch)) {
        try {
            const vb::sqlite::Translated t = vb::sqlite::Translate(statement, schema);
            // What comes out must at least be text SQLite can read or reject cleanly.
            for (const QString& sql : {t.sql, t.condition}) {
                // Either text may be empty, and then there is nothing to prepare.
                if (sql.isEmpty()) continue;
                sqlite3_stmt* st = nullptr;
                // The length passed to SQLite counts bytes, not characters: ñ is one QChar but two
                // bytes in UTF-8. The named array also keeps the buffer alive during the call.
                const QByteArray utf8 = sql.toUtf8();
                // The result code is ignored on purpose, because random text often names tables
                // this database lacks and an SQL error is an acceptable outcome. The statement is
                // compiled but never stepped. After an error st stays null, which sqlite3_finalize
                // accepts.
                sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr);
                sqlite3_finalize(st);
            }
        } catch (const vb::sqlite::TranslateError& e) {
            // A refusal must explain itself, so an error without a message counts as a failure.
            EXPECT_FALSE(e.message.isEmpty());
        }
    }
}

TEST(Randomized, TokenSoupsTranslateOrFailCleanly) {
    TSqlDb db;
    db.run("CREATE TABLE T (a varchar(10), Fecha datetime, n int)");
    const auto schema = db.schema();
    // The standard fixes the mt19937 sequence for a given seed, and plain modulo draws keep it
    // independent of the library's distributions, so a failing round comes back on the next run.
    std::mt19937 rng(1234567);
    const size_t words = sizeof kVocabulary / sizeof *kVocabulary;
    for (int round = 0; round < 3000; ++round) {
        QString batch;
        // Gives 1 to 40 words; a draw of 79 leaves remainder 39 and so makes 40.
        const int length = 1 + int(rng() % 40);
        for (int i = 0; i < length; ++i) {
            batch += QString::fromUtf8(kVocabulary[rng() % words]);
            // One draw in four, on remainder 0, ends the line instead of adding a space, so words
            // such as GO can also land on a line of their own.
            batch += (rng() % 4) ? u' ' : u'\n';
        }
        SCOPED_TRACE(batch.toStdString());
        Exercise(batch, schema, db.handle());
    }
}

TEST(Randomized, MutatedStatementsTranslateOrFailCleanly) {
    TSqlDb db;
    db.run("CREATE TABLE T (a varchar(10), Fecha datetime, n int)");
    const auto schema = db.schema();
    std::mt19937 rng(987654);
    const QString noise = QStringLiteral("()[]'\",.;+-*/=<>% \r\n@#ñ0aZ");
    for (const char* s : kStatements) {
        const QString original = QString::fromUtf8(s);
        for (int round = 0; round < 300; ++round) {
            // Every round starts again from the untouched statement; only the 1 to 4 edits within
            // a round build on each other.
            QString text = original;
            const int edits = 1 + int(rng() % 4);
            // The emptiness check guards the modulo below, which would divide by zero once a
            // removal or a cut has taken the last character. The empty text still goes to
            // Exercise.
            for (int e = 0; e < edits && !text.isEmpty(); ++e) {
                const int at = int(rng() % text.size());
                switch (rng() % 4) {
                    // Removes up to 8 characters, fewer when the end of the text is nearer.
                    case 0: text.remove(at, 1 + int(rng() % 8)); break;
                    case 1: text.insert(at, noise[int(rng() % noise.size())]); break;
                    // Copies a slice of up to 19 characters from elsewhere in the text, which
                    // duplicates keywords or unbalances quotes and parentheses. A length of 0
                    // leaves the text as it was.
                    case 2: text.insert(at, text.mid(int(rng() % text.size()), int(rng() % 20))); break;
                    // Cuts the text off at the chosen position, as an unfinished statement would
                    // be; position 0 empties it.
                    default: text = text.left(at); break;
                }
            }
            SCOPED_TRACE(text.toStdString());
            Exercise(text, schema, db.handle());
        }
    }
}

TEST(Randomized, DeepNestingIsRefusedNotFollowed) {
    // Following this many levels by recursion could exhaust the stack and kill the whole test
    // process, so the translator has to stop at a limit and throw.
    const int deep = 100000;
    const struct {
        QString text;
    } cases[] = {
        {QStringLiteral("SELECT ") + QString(deep, u'(') + u'1' + QString(deep, u')')},
        {QStringLiteral("SELECT ") + QStringLiteral("CASE WHEN 1 = 1 THEN ").repeated(deep) + u'1' +
         QStringLiteral(" END").repeated(deep)},
        {QStringLiteral("IF EXISTS (SELECT 1) ").repeated(5000) + QStringLiteral("SELECT 1")},
        {QStringLiteral("SELECT 1 FROM T WHERE a IN (SELECT a FROM T WHERE a IN ").repeated(3000) +
         QStringLiteral("('x')") + QString(3000, u')')},
    };
    for (const auto& c : cases) {
        try {
            // Called directly with an empty schema, without SplitBatch, so the refusal has to come
            // from Translate itself.
            vb::sqlite::Translate(c.text, {});
            // Reached only when nothing was thrown. The text is cut to 60 characters because the
            // full input would flood the log.
            ADD_FAILURE() << "translated " << c.text.left(60).toStdString();
        } catch (const vb::sqlite::TranslateError& e) {
            // All shapes must report the same native number, so a refusal for some other reason
            // does not pass.
            EXPECT_EQ(e.native, 191) << e.message.toStdString();
        }
    }
}

}  // namespace
