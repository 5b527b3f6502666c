// Statements that differ only in their literals share one split and one translation: filled with a
// statement's literals, what is shared is exactly what splitting and translating it gives.

#include "LiteralTemplates.h"
#include "TSqlDb.h"

#include <gtest/gtest.h>

#include <random>

using namespace vb::sqlite;

namespace {

const char* kSchema = R"(
CREATE TABLE MV_ASIENTOS (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Cuenta varchar(15) NOT NULL,
    Fecha datetime NOT NULL,
    TC varchar(4) NOT NULL,
    SUCURSAL varchar(4) NOT NULL,
    NUMERO varchar(8) NOT NULL,
    LETRA char(1) NOT NULL,
    [DEBE-HABER] char(1) NOT NULL,
    IMPORTE money NOT NULL,
    Detalle varchar(100) NULL,
    Vencimiento datetime NULL,
    Mes_Operativo smallint NOT NULL,
    [NUMERO ASIENTO] int NOT NULL,
    secuencia tinyint NOT NULL,
    Conciliado bit NULL,
    Nota nvarchar(40) NULL,
    Tasa decimal(9,4) NULL
)
GO
CREATE TABLE MA_CUENTAS (CODIGO varchar(15) NOT NULL PRIMARY KEY, DESCRIPCION varchar(60) NOT NULL, Nivel int NULL)
)";

// "%1", "%2"... of `form` replaced by `values`, in order.
QString Fill(const char* form, const QStringList& values) {
    QString out = QString::fromUtf8(form);
    for (qsizetype i = values.size(); i-- > 0;) out.replace(u'%' + QString::number(i + 1), values[i]);
    return out;
}

// One statement's translation, or the fault it fails with.
QString Described(const Translated& t) {
    QStringList deferred;
    for (const auto& d : t.deferred)
        deferred << QStringLiteral("%1:%2:%3:%4")
                        .arg(d.column)
                        .arg(d.target, d.style ? QString::number(*d.style) : QStringLiteral("-"), d.source);
    return QStringLiteral("%1 | kind %2 insert %3 | %4 | %5 | %6.%7 | %8")
        .arg(t.sql)
        .arg(int(t.kind))
        .arg(int(t.insert))
        .arg(t.columnTypes.join(u','), deferred.join(u','), t.table, t.column, t.procArgument);
}

template <typename F>
QString Outcome(F&& translate) {
    try {
        return Described(translate());
    } catch (const TranslateError& e) {
        return QStringLiteral("error %1: %2").arg(e.native).arg(e.message);
    }
}

class LiteralTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override { db.run(QString::fromUtf8(kSchema)); }

    // Runs `batch` through the templates as the connection does and checks each statement's text and
    // translation against SplitBatch and Translate. Returns how many statements came from a template.
    int check(const QString& batch) {
        const auto statements = templates.split(batch, ShapeOfLiterals(batch));
        QStringList texts;
        for (const auto& s : statements) texts << s.text;
        EXPECT_EQ(texts, SplitBatch(batch)) << qPrintable(batch);
        int templated = 0;
        for (const auto& s : statements) {
            const bool fromTemplate = templates.templated(s);
            const QString got = Outcome([&] { return templates.translate(s, db.schema()); });
            EXPECT_EQ(got, Outcome([&] { return Translate(s.text, db.schema()); })) << qPrintable(s.text);
            templated += fromTemplate;
        }
        return templated;
    }

    TSqlDb db;
    LiteralTemplates templates;
};

// Every form the program sends, with literals that stress the translator: each set after the first
// is filled from the first one's template where the shape was proven.
TEST_F(LiteralTemplatesTest, EveryFormTranslatesAsItselfFromItsShape) {
    struct Form {
        const char* sql;
        std::vector<QStringList> values;
        bool shared;  // later sets come from the template
    };
    const std::vector<Form> forms = {
        // The movement list's row change: the movement's key, the movement, its entry.
        {"SELECT TC, SUCURSAL, NUMERO, LETRA, CUENTA FROM MV_ASIENTOS with(nolock) WHERE ID = %1",
         {{"123456"}, {"1999999"}, {"654321"}, {"100000000"}},
         true},
        {"SELECT TOP 1 * FROM MV_ASIENTOS WHERE CUENTA=%1 AND TC = %2 AND SUCURSAL = %3 AND NUMERO = %4 AND "
         "LETRA = %5",
         {{"'11301'", "'FA'", "'0001'", "'00000025'", "'A'"},
          {"'21301'", "'RC'", "'0002'", "'00000031'", "'B'"},
          {"'4.1.01'", "'RC'", "'0002'", "'00001234'", "'B'"},
          {"'O''Brien'", "'ND'", "'0003'", "'99999999'", "'x'"}},
         true},
        {"SELECT * FROM MV_ASIENTOS WHERE TC = %1 AND SUCURSAL = %2 AND NUMERO = %3 AND LETRA = %4 AND "
         "[NUMERO ASIENTO]= %5 order by secuencia",
         {{"'FA'", "'0001'", "'00000025'", "'A'", "10"},
          {"'RC'", "'0002'", "'00000007'", "'B'", "250"},
          {"'NC'", "'0009'", "'00000031'", "'C'", "77"}},
         true},
        // Literals the translator reads: dates against a datetime column, the TOP count.
        {"SELECT Cuenta,Fecha,TC FROM MV_ASIENTOS WHERE (Fecha >= %1 and fecha <=%2) and CUENTA =%3",
         {{"'01/01/2024'", "'31/12/2024'", "'11301'"},
          {"'20230101'", "'2023-06-30'", "'4.1'"},
          {"'01/03/2024 10:30'", "'15/03/2024'", "'5'"}},
         false},
        {"SELECT TOP %1 * FROM MV_ASIENTOS WHERE ID > %2 ORDER BY ID",
         {{"5000", "123456"}, {"1000", "7654321"}, {"2500", "1000000"}},
         false},
        // N'..', doubled quotes, negative numbers, LIKE patterns, IN lists.
        {"SELECT Nota FROM MV_ASIENTOS WHERE Nota = %1 OR Nota LIKE %2",
         {{"N'Añoranza'", "N'%ción%'"}, {"N'Zoë''s'", "N'_a[bc]%'"}, {"N'x'", "N'%%'"}},
         true},
        {"SELECT ID FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] > -%1 AND IMPORTE < -%2",
         {{"12345", "1000"}, {"23456", "32767"}, {"54321", "99999"}},
         true},
        {"SELECT * FROM MV_ASIENTOS WHERE Detalle LIKE %1 AND Cuenta IN (%2, %3, %4)",
         {{"'%Caja chica%'", "'A.1'", "'B.2'", "'C.3'"},
          {"'Banco_%'", "'D.4'", "'E.5'", "'F.6'"},
          {"'%Caja chica%'", "'1.1'", "'4'", "'5'"},
          {"'%''%'", "'ab'", "'cd'", "'ef'"}},
         true},
        {"SELECT * FROM MV_ASIENTOS WHERE ID IN (%1, %2, %3)",
         {{"1000", "20000", "300000"}, {"4000", "5000", "6000000"}},
         true},
        // Literals in the select list: their type follows their length.
        {"SELECT %1 AS Origen, Cuenta FROM MV_ASIENTOS WHERE Cuenta = %2",
         {{"'Libro'", "'11301'"}, {"'Diario general'", "'4.1'"}, {"'IVA'", "'5.2'"}},
         false},
        // CONVERT styles, ORDER BY ordinals, CASE.
        {"SELECT CONVERT(NVARCHAR,[Fecha],103) AS F, CASE WHEN [DEBE-HABER]=%1 THEN IMPORTE ELSE 0 END AS "
         "DEBE FROM "
         "MV_ASIENTOS WHERE Cuenta = %2 ORDER BY 2, 1",
         {{"'D'", "'41101'"}, {"'H'", "'51101'"}, {"'G'", "'11301'"}},
         true},
        // Texts against numbers: digits as text against an integer, a smallint, a bit, a decimal.
        {"SELECT ID FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = %1 AND Mes_Operativo = %2",
         {{"'12'", "'300'"}, {"'123456'", "'40000'"}, {"'abc'", "'  7'"}, {"''", "'1e3'"}},
         false},
        {"SELECT ID FROM MV_ASIENTOS WHERE Conciliado = %1 AND secuencia = %2 AND Tasa = %3",
         {{"'true'", "300", "1.5"}, {"'ab'", "12", "'2.75'"}, {"'cd'", "255", "'x'"}, {"1", "256", "0"}},
         false},
        // Numbers against a text column, text stored into numbers.
        {"SELECT ID FROM MV_ASIENTOS WHERE NUMERO = %1 OR Cuenta = %2",
         {{"12345", "1.5"}, {"3000000000", "7"}, {"25", "0x1F"}},
         false},
        {"SELECT * FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) =%1",
         {{"'41106'"}, {"'41101'"}, {"'A.1'"}},
         true},
        // The grid's page over a derived table.
        {"SELECT  [Cuenta], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], Paginacion.ID  FROM (SELECT TOP 5000 * "
         " "
         "FROM MV_ASIENTOS WHERE ID NOT IN (SELECT TOP %1 ID FROM MV_ASIENTOS WHERE  CUENTA =%2    Order by "
         "ID )  "
         "and  CUENTA =%2    Order by ID ) AS Pagina",
         {{"0", "'11301'"}, {"5000", "'41101'"}, {"10000", "'4.1'"}},
         false},
        // Batches of several statements, and statements the program writes with.
        {"SELECT Cuenta FROM MV_ASIENTOS WHERE ID = %1; SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = "
         "%2\n"
         "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = %2",
         {{"123456", "'11301'"}, {"654321", "'4.1'"}, {"1000", "'O''K'"}},
         true},
        {"UPDATE MV_ASIENTOS SET Detalle = %1, Mes_Operativo = %2 WHERE ID = %3",
         {{"'Caja'", "4000", "123456"}, {"'Banco'", "40000", "654321"}},
         false},
        {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Nivel) VALUES (%1, %2, %3)",
         {{"'11301'", "'Caja'", "1234"}, {"'4.1'", "'Deudores'", "99999999"}},
         false},
        // Unclosed quote: no shape, the translator's fault.
        {"SELECT * FROM MA_CUENTAS WHERE CODIGO = %1", {{"'abc"}, {"'abcd"}}, false},
    };
    for (const Form& form : forms) {
        int templated = 0;
        for (const QStringList& values : form.values) templated += check(Fill(form.sql, values));
        EXPECT_EQ(templated > 0, form.shared) << form.sql;
    }
}

// Fixed-seed random statements over typed columns, each form filled again and again with literals of
// every kind (and now and then of another kind): whatever the template path gives, hit or miss, is
// what translating the statement gives, faults included.
TEST_F(LiteralTemplatesTest, RandomFormsFilledAgainTranslateAsThemselves) {
    db.run(
        QStringLiteral("CREATE TABLE T (a varchar(10), Fecha datetime, n int, s smallint, b bit, m money, "
                       "t tinyint, u nvarchar(20), c char(1), d decimal(9,2))"));
    const char* const kWords[] = {"SELECT",
                                  "*",
                                  "a",
                                  "n",
                                  "Fecha",
                                  "s",
                                  "b",
                                  "m",
                                  "t",
                                  "u",
                                  "c",
                                  "d",
                                  "FROM",
                                  "T",
                                  "WHERE",
                                  "AND",
                                  "OR",
                                  "NOT",
                                  "IN",
                                  "(",
                                  ")",
                                  ",",
                                  "=",
                                  "<>",
                                  "<",
                                  ">=",
                                  "+",
                                  "-",
                                  "LIKE",
                                  "ESCAPE",
                                  "BETWEEN",
                                  "IS",
                                  "NULL",
                                  "CASE",
                                  "WHEN",
                                  "THEN",
                                  "ELSE",
                                  "END",
                                  "AS",
                                  "x",
                                  "TOP",
                                  "ORDER",
                                  "BY",
                                  "GROUP",
                                  "CONVERT(varchar,",
                                  "CAST(",
                                  "AS varchar(20))",
                                  "ISNULL(",
                                  "LEFT(",
                                  "LEN(",
                                  "DATEADD(day,",
                                  "UPDATE",
                                  "SET",
                                  "INSERT",
                                  "INTO",
                                  "VALUES",
                                  ";",
                                  "\n",
                                  "?",
                                  "?",
                                  "?",
                                  "?",
                                  "?",
                                  "?"};
    const auto literal = [](std::mt19937& rng, int kind) -> QString {
        const QString letters = QStringLiteral("abcXYZ%_ñ' ");
        const auto digits = [&](int n) {
            QString v;
            for (int i = 0; i < n; ++i) v += QChar(u'0' + int(rng() % 10));
            return v;
        };
        switch (kind) {
            case 0:
            case 6: {
                QString v;
                for (int i = 0, n = 2 + int(rng() % 12); i < n; ++i)
                    v += letters[int(rng() % letters.size())];
                v.replace(u'\'', QLatin1String("''"));
                return (kind == 6 ? QStringLiteral("N") : QString()) + u'\'' + v + u'\'';
            }
            case 1:
                return u'\'' + QString::number(40000 + rng() % 999960000) + u'\'';
            case 2:
                return QString::number(100000 + rng() % 900000000);
            case 3:
                return QString::number(2 + rng() % 254);
            case 4: {
                const char* const kOthers[] = {
                    "'01/03/2024'", "'20240131'", "'2024-02-30'", "'true'", "' 12 '", "'1.5'",
                    "''",           "'x'",        "1.25",         "0x1F",   "1e3",    "-5",
                    "'-7'",         "'123'",      "'7'",          "1",      "0",      "'abc'",
                    "N'ab'"};
                return QString::fromUtf8(kOthers[rng() % std::size(kOthers)]);
            }
            default:
                return u'\'' + digits(2 + int(rng() % 3)) + QStringLiteral("abc'");
        }
    };
    std::mt19937 rng(20261214);
    int templated = 0;
    for (int round = 0; round < 1500; ++round) {
        QStringList form;
        if (round % 3 == 0) {
            // A soup of words.
            form << QStringLiteral("SELECT");
            for (int i = 0, n = 3 + int(rng() % 25); i < n; ++i)
                form << QString::fromUtf8(kWords[rng() % std::size(kWords)]);
        } else {
            // A query as the program writes them.
            const char* const kColumns[] = {"a", "n", "Fecha", "s", "b", "m", "t", "u", "c", "d"};
            const char* const kItems[] = {"%c",
                                          "?",
                                          "CONVERT(varchar, %c, 103)",
                                          "CASE WHEN %c = ? THEN ? ELSE ? END AS x",
                                          "ISNULL(%c, ?) AS y",
                                          "%c + ? AS z"};
            const char* const kConditions[] = {"%c = ?",
                                               "%c <> ?",
                                               "%c >= ?",
                                               "? = %c",
                                               "%c IN (?, ?, ?)",
                                               "%c LIKE ?",
                                               "%c BETWEEN ? AND ?",
                                               "ISNULL(%c, ?) = ?",
                                               "LEFT(%c, 3) = ?",
                                               "%c + ? > ?",
                                               "NOT %c = ?",
                                               "(%c = ? OR %c < ?)"};
            const auto column = [&] { return QString::fromUtf8(kColumns[rng() % std::size(kColumns)]); };
            const auto with = [&](const char* pattern) {
                return QString::fromUtf8(pattern).replace(QLatin1String("%c"), column());
            };
            QString q = QStringLiteral("SELECT ");
            if (rng() % 4 == 0) q += QStringLiteral("TOP ? ");
            for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i)
                q += (i ? QStringLiteral(", ") : QString()) + with(kItems[rng() % std::size(kItems)]);
            q += QStringLiteral(" FROM T WHERE ");
            for (int i = 0, n = 1 + int(rng() % 4); i < n; ++i)
                q += (i ? QStringLiteral(" AND ") : QString()) +
                     with(kConditions[rng() % std::size(kConditions)]);
            if (rng() % 3 == 0) q += QStringLiteral(" ORDER BY ") + column();
            form = q.split(u' ');
        }
        std::vector<int> kinds;
        for (const QString& w : form)
            for (qsizetype i = 0; i < w.count(u'?'); ++i) kinds.push_back(int(rng() % 7));
        for (int fill = 0; fill < 4; ++fill) {
            QString text;
            std::size_t k = 0;
            for (const QString& w : form) {
                for (const QChar ch : w) {
                    if (ch != u'?') {
                        text += ch;
                        continue;
                    }
                    const int kind = rng() % 16 ? kinds[k] : int(rng() % 7);
                    ++k;
                    text += literal(rng, kind);
                }
                text += u' ';
            }
            SCOPED_TRACE(text.toStdString());
            templated += check(text);
        }
    }
    EXPECT_GT(templated, 200);
}

// The same shape met again, in any order of hits and misses, keeps giving the statement's own text.
TEST_F(LiteralTemplatesTest, AShapeProvenOnceServesEveryLaterValue) {
    const char* form = "SELECT * FROM MV_ASIENTOS WHERE Cuenta = %1 AND ID = %2";
    EXPECT_EQ(check(Fill(form, {"'11301'", "123456"})), 0);
    for (const auto& v : std::vector<QStringList>{{"'4'", "1000"},  // a one-digit account stays in the shape
                                                  {"'41101'", "2000000"},
                                                  {"'A''B'", "987654"}})
        check(Fill(form, v));
    EXPECT_EQ(check(Fill(form, {"'51101'", "555555"})), 1);
    // Texts of another kind have shapes of their own, translated as themselves.
    EXPECT_EQ(check(Fill(form, {"'01/02/2024'", "555555"})), 0);
}

// A walk through more shapes than are kept lets go of those used longest ago: a shape used all along
// the way stays proven, and never has to be proven again.
TEST_F(LiteralTemplatesTest, AShapeUsedAllAlongOutlastsAWalkOfOthers) {
    const char* form = "SELECT * FROM MV_ASIENTOS WHERE Cuenta = %1 AND ID = %2";
    EXPECT_EQ(check(Fill(form, {"'11301'", "123456"})), 0);
    for (int i = 0; i < 600; ++i) {
        check(QStringLiteral("SELECT CODIGO AS C%1 FROM MA_CUENTAS WHERE CODIGO = '%2'").arg(i).arg(i * 7));
        if (i % 50 == 49) {
            EXPECT_EQ(check(Fill(form, {QStringLiteral("'%1'").arg(20000 + i), QString::number(100000 + i)})),
                      1)
                << i;
        }
    }
}

// A literal whose value the translation depends on is never filled in: the literal's type in the
// select list follows its length, so its shape is translated afresh every time.
TEST_F(LiteralTemplatesTest, AShapeWhoseTranslationReadsTheValueIsNeverTemplated) {
    const char* form = "SELECT %1 AS Origen FROM MA_CUENTAS";
    for (const char* v : {"'Libro'", "'Diario general'", "'Libro'", "'IVA'"})
        EXPECT_EQ(check(Fill(form, {v})), 0);
    const auto shaped =
        templates.split(QStringLiteral("SELECT 'IVA' AS Origen FROM MA_CUENTAS"),
                        ShapeOfLiterals(QStringLiteral("SELECT 'IVA' AS Origen FROM MA_CUENTAS")));
    ASSERT_EQ(shaped.size(), 1u);
    EXPECT_EQ(templates.translate(shaped[0], db.schema()).columnTypes,
              QStringList{QStringLiteral("varchar(3)")});
}

// What the translator reads the value of stays in the shape: dates, numbers in text, small numbers
// outside a comparison, and one text differs from another only where their literals do.
TEST_F(LiteralTemplatesTest, TheShapeKeepsTheLiteralsTheTranslatorReads) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"SELECT * FROM T WHERE C = 'FA' AND N = 123456", "SELECT * FROM T WHERE C = 'RC' AND N = 654321",
         true},
        {"SELECT * FROM T WHERE C = N'FA'", "SELECT * FROM T WHERE C = 'FA'", false},
        {"SELECT * FROM T WHERE C = 'abc'", "SELECT * FROM T WHERE C = '01/02/2024'", false},
        {"SELECT * FROM T WHERE C = 'abc'", "SELECT * FROM T WHERE C = '12.5'", false},
        {"SELECT * FROM T WHERE C = 'abc'", "SELECT * FROM T WHERE C = 'true'", false},
        {"SELECT * FROM T WHERE C = '12'", "SELECT * FROM T WHERE C = '300'", false},
        {"SELECT * FROM T WHERE C = '301'", "SELECT * FROM T WHERE C = '300'", true},
        {"SELECT * FROM T WHERE N = 12", "SELECT * FROM T WHERE N = 13", true},
        {"SELECT * FROM T WHERE N = 1", "SELECT * FROM T WHERE N = 2", false},
        {"SELECT TOP 5 * FROM T", "SELECT TOP 6 * FROM T", false},
        {"SELECT * FROM T ORDER BY 1", "SELECT * FROM T ORDER BY 2", false},
        {"SELECT CONVERT(varchar, F, 103) FROM T", "SELECT CONVERT(varchar, F, 112) FROM T", false},
        {"SELECT * FROM T WHERE N = 1.5", "SELECT * FROM T WHERE N = 2.5", false},
        {"SELECT * FROM T1234", "SELECT * FROM T5678", false},
        {"SELECT * FROM [T 'a'] WHERE C = 'b'", "SELECT * FROM [T 'x'] WHERE C = 'b'", false},
        {"SELECT * FROM T /* 'a' */ WHERE C = 'bc'", "SELECT * FROM T /* 'x' */ WHERE C = 'de'", false},
    };
    for (const auto& c : cases) {
        const auto a = ShapeOfLiterals(QString::fromUtf8(c.a));
        const auto b = ShapeOfLiterals(QString::fromUtf8(c.b));
        const QString ka = a ? a->key : QString::fromUtf8(c.a);
        const QString kb = b ? b->key : QString::fromUtf8(c.b);
        EXPECT_EQ(ka == kb, c.same) << c.a << " / " << c.b;
    }
}

}  // namespace
