/*
 * Exercises recordsets opened on the fixture's connection: moving through rows, field lookup and
 * metadata, counting, bulk reading and the errors raised on misuse. The bulk readers ReadText and
 * ReadRaw are checked against a plain walk over the fields of the same statement, so that walk
 * serves as the reference. ErrorOf turns a raised error into a number that can be compared. Many
 * tests add, change or delete rows before reading, so their expected counts and positions depend
 * on those statements running first.
 */
#include "Connection.h"
#include "EngineFixture.h"
#include "ErrorOf.h"
#include "VbError.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::EngineTest;
using adotest::Show;

using vqtest::ErrorOf;

// The codes are texts, so they sort as 1, 11, 4, and the positions below rely on that order. The
// client cursor is what allows moving backwards here, even though adOpenForwardOnly is requested.
TEST_P(BackendTest, NavigatesAClientRecordsetBothWays) {
    Recordset rs;
    rs.SetCursorLocation(adUseClient);
    rs.Open(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO"), cn, adOpenForwardOnly,
            adLockReadOnly, -1);
    EXPECT_EQ(rs.State(), adStateOpen);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveLast();
    EXPECT_EQ(Show(rs.Fields(0).Value()), QStringLiteral("4"));
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    // Stepping past the last row is allowed once and lands on Eof; only a further MoveNext, or
    // reading a value there, raises. Bof mirrors this at the other end.
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), errnum::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.Fields(0).Value(); }), errnum::NoCurrentRecord);
    // From Eof the first step back lands on row 3 and the second on row 2, whose code is 11.
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_EQ(Show(rs.Fields(QStringLiteral("codigo")).Value()), QStringLiteral("11"));
    rs.Move(-1);
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), errnum::NoCurrentRecord);
    // An absolute position can be set while standing on Bof, without a MoveFirst before it.
    rs.SetAbsolutePosition(2);
    EXPECT_EQ(Show(rs.Fields(0).Value()), QStringLiteral("11"));
    // GetRows starts at the current row, so the recordset goes back to the first one to get all
    // three. The result is indexed by field and then by row: values[0][2] is the code of the third
    // row. It leaves the recordset on Eof.
    rs.MoveFirst();
    const auto values = rs.GetRows();
    ASSERT_EQ(values.size(), 1u);
    ASSERT_EQ(values[0].size(), 3u);
    EXPECT_EQ(Show(values[0][2]), QStringLiteral("4"));
    EXPECT_TRUE(rs.Eof());
    rs.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(ErrorOf([&] { rs.Close(); }), errnum::ObjectClosed);
    // Once closed, even asking for Eof raises instead of answering true, so a loop on Eof cannot
    // be used to detect a closed recordset.
    EXPECT_EQ(ErrorOf([&] { rs.Eof(); }), errnum::ObjectClosed);
}

TEST_P(BackendTest, AnEmptyResultIsBothBofAndEof) {
    auto rs = cn.Execute(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO = 'none'"));
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->RecordCount(), 0);
    // The columns are known even when no row came back, so callers can still read names and types.
    EXPECT_EQ(rs->Fields().Count(), 2);
    EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), errnum::NoCurrentRecord);
}

TEST_P(BackendTest, ForwardOnlyServerRecordsetKeepsOnlyTheCurrentRowAndStillCounts) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO"), cn);
    EXPECT_EQ(rs.CursorType(), adOpenForwardOnly);
    // The count is asked for before moving, and the next MoveNext must still reach the second row:
    // counting may not disturb the position.
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveNext();
    EXPECT_EQ(Show(rs.Fields(0).Value()), QStringLiteral("11"));
    // The first row is no longer held once the cursor has moved on, so stepping back raises an
    // error.
    EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), -2147217884);
    // MoveFirst runs the statement again.
    rs.MoveFirst();
    EXPECT_EQ(Show(rs.Fields(0).Value()), QStringLiteral("1"));
    EXPECT_EQ(rs.RecordCount(), 3);
}

TEST_P(BackendTest, RecordsetErrorsOnOpenAndOnAClosedConnection) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS"), cn);
    EXPECT_EQ(ErrorOf([&] { rs.Open(QStringLiteral("SELECT 1"), cn); }), errnum::ObjectOpen);
    rs.Close();
    // A failed Open leaves two traces: the raised error number, and the server's own number and
    // message in the connection's Errors. The recordset stays closed, so it can be opened again.
    EXPECT_EQ(ErrorOf([&] { rs.Open(QStringLiteral("SELECT * FROM NOHAY"), cn); }), errnum::NoSuchTable);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 208);
    EXPECT_EQ(cn.Errors().Item(0).Description, QStringLiteral("Invalid object name 'NOHAY'."));
    EXPECT_EQ(rs.State(), adStateClosed);
    // The connection is closed last because the earlier checks need it open.
    cn.Close();
    EXPECT_EQ(ErrorOf([&] { rs.Open(QStringLiteral("SELECT 1"), cn); }), errnum::InvalidConnection);
}

TEST_P(BackendTest, ARecordsetOutlivesItsConnection) {
    auto rs = cn.Execute(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO"));
    cn.Close();
    EXPECT_EQ(Show(rs->Fields(0).Value()), QStringLiteral("1"));
    // Moving after the close shows that the later rows are available too, and not just the one
    // that was current.
    rs->MoveNext();
    EXPECT_EQ(Show(rs->Fields(0).Value()), QStringLiteral("11"));
}

TEST_P(BackendTest, FieldsAreFoundByNameWithoutRegardToCaseAndByOrdinal) {
    auto rs =
        cn.Execute(QStringLiteral("SELECT VALOR, VALORAUX AS ValorAux, GRUPO FROM TA_CONFIGURACION WHERE "
                                  "CLAVE = 'TituloClientes'"));
    EXPECT_EQ(rs->Fields().Count(), 3);
    EXPECT_EQ(Show(rs->Fields(QStringLiteral("Valor")).Value()), QStringLiteral("Clientes"));
    EXPECT_EQ(Show(rs->Fields(QStringLiteral("VALORAUX")).Value()), QStringLiteral("aux"));
    // A lookup ignores case, but Name returns the spelling used in the SELECT: GRUPO here, and the
    // alias ValorAux for the second column.
    EXPECT_EQ(rs->Fields(QStringLiteral("grupo")).Name(), QStringLiteral("GRUPO"));
    EXPECT_EQ(rs->Fields(1).Name(), QStringLiteral("ValorAux"));
    EXPECT_EQ(ErrorOf([&] { rs->Fields(QStringLiteral("NOHAY")); }), errnum::ItemNotFound);
    // Ordinals start at 0, so with three columns 3 is the first one out of range.
    EXPECT_EQ(ErrorOf([&] { rs->Fields(3); }), errnum::ItemNotFound);

    // A wide one (its names looked up another way): any case, and of a repeated name the first.
    QString sql = QStringLiteral("SELECT ");
    // The arg call replaces both markers, so 7 gives "7 AS Col7, ". The loop makes Col0 to Col39,
    // and the added COL7 holding 99 brings the total to 41. It differs from Col7 only in case, so
    // a lookup that kept the last match would show 99 instead of 7.
    for (int i = 0; i < 40; ++i) sql += QStringLiteral("%1 AS Col%1, ").arg(i);
    sql += QStringLiteral("99 AS COL7");
    auto ancho = cn.Execute(sql);
    ASSERT_EQ(ancho->Fields().Count(), 41);
    for (const auto& [nombre, valor] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("col0"), QStringLiteral("0")},
                                                  {QStringLiteral("COL39"), QStringLiteral("39")},
                                                  {QStringLiteral("Col7"), QStringLiteral("7")}})
        EXPECT_EQ(Show(ancho->Fields(nombre).Value()), valor) << nombre.toStdString();
    // Ordinal 40 does exist, but it is the repeated COL7, so the name col40 must not be found.
    EXPECT_EQ(ErrorOf([&] { ancho->Fields(QStringLiteral("col40")); }), errnum::ItemNotFound);
}

TEST_P(BackendTest, FieldsReportSqlServerTypesAndSizes) {
    auto rs = cn.Execute(QStringLiteral("SELECT * FROM TIPOS"));
    struct Expect {
        const char* name;
        long type;
        long size;
        vb::Variant::Type vartype;
        const char* shown;
    };
    // Sizes of wide texts count characters, not bytes, which is why nt allows about half of what t
    // does. The c and nc values keep their padding, and the shown forms follow regional settings,
    // with a decimal comma and "Verdadero".
    const Expect expected[] = {
        {"i", adInteger, 4, vb::Variant::Type::Long, "7"},
        {"s", adSmallInt, 2, vb::Variant::Type::Integer, "3"},
        {"b", adBoolean, 2, vb::Variant::Type::Boolean, "Verdadero"},
        {"f", adDouble, 8, vb::Variant::Type::Double, "2,5"},
        {"m", adCurrency, 8, vb::Variant::Type::Currency, "12,3456"},
        {"d", adNumeric, 19, vb::Variant::Type::Decimal, "1234,56"},
        {"dt", adDBTimeStamp, 16, vb::Variant::Type::Date, "2026-12-09 18:30:00"},
        {"c", adChar, 10, vb::Variant::Type::String, "abc       "},
        {"v", adVarChar, 30, vb::Variant::Type::String, "Ñandú"},
        {"nc", adWChar, 5, vb::Variant::Type::String, "xy   "},
        {"nv", adVarWChar, 40, vb::Variant::Type::String, "café"},
        {"t", adLongVarChar, 2147483647, vb::Variant::Type::String, "texto largo"},
        {"nt", adLongVarWChar, 1073741823, vb::Variant::Type::String, "texto n"},
    };
    // The count ties this table to TIPOS: a column added there needs a row here, since the loop
    // looks only at the names listed.
    ASSERT_EQ(rs->Fields().Count(), int(std::size(expected)));
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        Field& f = rs->Fields(QString::fromLatin1(e.name));
        EXPECT_EQ(f.Type(), e.type);
        EXPECT_EQ(f.DefinedSize(), e.size);
        EXPECT_EQ(f.Value().type(), e.vartype);
        EXPECT_EQ(Show(f.Value()), QString::fromUtf8(e.shown));
    }
    EXPECT_EQ(rs->Fields(QStringLiteral("d")).Precision(), 14);
    EXPECT_EQ(rs->Fields(QStringLiteral("d")).NumericScale(), 2);
}

TEST_P(BackendTest, ComputedColumnsTakeTheTypesOfTheirExpressions) {
    auto rs =
        cn.Execute(QStringLiteral("select  getDate() as fecha, MAX(Fecha) AS MAYOR, COUNT(*) AS N, "
                                  "SUM(IMPORTE) AS TOTAL, MIN(Cuenta) AS MENOR FROM MV_ASIENTOS"));
    // The current time changes on every run, so only its type can be checked.
    EXPECT_EQ(rs->Fields(QStringLiteral("fecha")).Type(), adDBTimeStamp);
    EXPECT_TRUE(rs->Fields(QStringLiteral("fecha")).Value().isDate());
    EXPECT_EQ(rs->Fields(QStringLiteral("MAYOR")).Type(), adDBTimeStamp);
    EXPECT_EQ(Show(rs->Fields(QStringLiteral("MAYOR")).Value()), QStringLiteral("2024-04-02 00:00:00"));
    EXPECT_EQ(rs->Fields(QStringLiteral("N")).Type(), adInteger);
    EXPECT_EQ(rs->Fields(QStringLiteral("TOTAL")).Type(), adCurrency);  // SUM of money
    EXPECT_EQ(rs->Fields(QStringLiteral("MENOR")).Type(), adVarChar);   // MIN of a varchar(15)
}

TEST_P(BackendTest, RowsReadAsTextShowWhatTheirValuesShow) {
    // A second row with NULL adds cells that have no text, the case where an end position must be
    // recorded without any text being added.
    cn.Execute(QStringLiteral("INSERT INTO TIPOS (i) VALUES (NULL)"));
    const QString sql = QStringLiteral(
        "SELECT *, i + 1 AS siguiente, v + '!' AS grito, CONVERT(NVARCHAR, dt, 103) AS dia, m * 2 AS doble "
        "FROM TIPOS");
    // This builds what ReadText should give: the texts of all cells run together without
    // separators, and for each cell the position where it ends. Cells 7, Null and 3 would give
    // "73" with ends 1, 1 and 2, so a Null repeats the end before it.
    QString esperado;
    std::vector<qsizetype> finesEsperados;
    long filas = 0;
    for (auto rs = cn.Execute(sql); !rs->Eof(); rs->MoveNext(), ++filas)
        for (int i = 0; i < rs->Fields().Count(); ++i) {
            const vb::Variant v = rs->Fields(i).Value();
            if (!v.isNull() && !v.isEmpty()) esperado += v.toString();
            finesEsperados.push_back(esperado.size());
        }
    ASSERT_EQ(filas, 2);
    // A read-only server cursor, a client cursor, and one that has already moved back (keeps rows).
    for (int caso = 0; caso < 3; ++caso) {
        SCOPED_TRACE(caso);
        Recordset rs;
        if (caso > 0) rs.SetCursorLocation(adUseClient);
        rs.Open(sql, cn, adOpenForwardOnly, adLockReadOnly);
        // One step forward and one back returns to the first row, so the whole result must still
        // be read.
        if (caso == 2) {
            rs.MoveNext();
            rs.MovePrevious();
        }
        // Text already in the string must survive, because ReadText appends. The prefix is six
        // characters long, so each end is expected six further on.
        QString texto = QStringLiteral("antes|");
        std::vector<qsizetype> fines;
        EXPECT_EQ(rs.ReadText(texto, fines), filas);
        EXPECT_EQ(texto, QStringLiteral("antes|") + esperado);
        ASSERT_EQ(fines.size(), finesEsperados.size());
        for (size_t i = 0; i < fines.size(); ++i) EXPECT_EQ(fines[i], finesEsperados[i] + 6) << i;
        EXPECT_TRUE(rs.Eof());
        EXPECT_EQ(rs.RecordCount(), filas);
        // Read again from the first row.
        rs.MoveFirst();
        // Without clearing, the second reading would be appended after the first.
        texto.clear();
        fines.clear();
        EXPECT_EQ(rs.ReadText(texto, fines), filas);
        EXPECT_EQ(texto, esperado);
    }
    // From the current row on: after MoveNext the first row is left out.
    Recordset rs;
    rs.Open(sql, cn, adOpenForwardOnly, adLockReadOnly);
    rs.MoveNext();
    QString texto;
    std::vector<qsizetype> fines;
    EXPECT_EQ(rs.ReadText(texto, fines), 1);
    // Half of the ends belong to the first row, so the one at size / 2 - 1 closes its last cell.
    // With 13 columns and 4 expressions there are 34 ends, and the second row's text begins at the
    // end with index 16.
    EXPECT_EQ(texto, esperado.mid(finesEsperados[finesEsperados.size() / 2 - 1]));
}

// Amounts read as text are written as their values are: the sign, up to four decimals without
// trailing zeros, the regional separator, whatever the stored double.
TEST_P(BackendTest, AmountsReadAsTextShowWhatTheirValuesShow) {
    // The existing row is removed so that exactly the six inserted below are counted.
    cn.Execute(QStringLiteral("DELETE FROM TIPOS"));
    // Each text is a pair of values for m and d. They cover both signs, zero, amounts below one
    // and large ones; -0.0005 also drops to zero when the statement converts it to two decimals.
    for (const char* fila : {"-0.0005, -12.5", "1234567.8912, 0", "0, 0.07", "-7, 99999999999.99",
                             "0.1, -0.01", "922337203685.4775, 123.456"})
        cn.Execute(QStringLiteral("INSERT INTO TIPOS (m, d) VALUES (%1)").arg(QString::fromLatin1(fila)));
    const QString sql =
        QStringLiteral("SELECT m, d, m * 3 AS triple, CONVERT(decimal(14,2), m) AS redondo FROM TIPOS");
    QString esperado;
    for (auto rs = cn.Execute(sql); !rs->Eof(); rs->MoveNext())
        for (int i = 0; i < rs->Fields().Count(); ++i) esperado += rs->Fields(i).Value().toString() + u'|';
    Recordset rs;
    rs.Open(sql, cn, adOpenForwardOnly, adLockReadOnly);
    QString texto;
    std::vector<qsizetype> fines;
    EXPECT_EQ(rs.ReadText(texto, fines), 6);
    QString celdas;
    qsizetype desde = 0;
    // Each cell runs from the previous end to its own. For the first two cells, "-0,0005-12,5"
    // with ends 7 and 12 is cut into "-0,0005" and "-12,5".
    for (const qsizetype fin : fines) {
        celdas += texto.mid(desde, fin - desde) + u'|';
        desde = fin;
    }
    EXPECT_EQ(celdas, esperado);
    // The expected text comes from the engine itself, so this literal guards against both readings
    // being wrong in the same way.
    EXPECT_TRUE(esperado.startsWith(QStringLiteral("-0,0005|-12,5|"))) << esperado.toStdString();
}

TEST_F(EngineTest, CountingDoesNotReadTheRowsValues) {
    cn.Execute(QStringLiteral("CREATE TABLE NUMEROS (N int NOT NULL PRIMARY KEY)"));
    sqlite3* db = NativeSqliteHandle(cn);
    ASSERT_NE(db, nullptr);
    // One recursive statement run directly on the SQLite handle fills the table with 1 to 100000,
    // instead of sending each row through the connection.
    ASSERT_EQ(sqlite3_exec(db,
                           "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 100000) "
                           "INSERT INTO NUMEROS SELECT n FROM s",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The last row's value cannot be computed: counting must not compute it, reading must fail on it.
    Recordset rs;
    rs.SetCursorLocation(adUseClient);
    // Only the row with N = 100000 reaches the failing CONVERT, so a count that evaluated the
    // column would raise.
    rs.Open(QStringLiteral("SELECT CASE WHEN N = 100000 THEN CONVERT(INT, 'x') ELSE N END AS V FROM NUMEROS"),
            cn, adOpenForwardOnly, adLockReadOnly);
    EXPECT_EQ(rs.RecordCount(), 100000);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    long read = 0;
    const long raised = ErrorOf([&] {
        while (!rs.Eof()) {
            ++read;
            rs.MoveNext();
        }
    });
    // The counter goes up before each move, so it stands at 99999 when the step onto row 100000
    // raises.
    EXPECT_EQ(read, 99999);
    EXPECT_EQ(raised, errnum::CantConvertValue);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 245);
}

// A value as a reader sees it, whether it came as the engine holds it or as a field's Variant: a
// fixed-length text without its padding.
QString Leido(const vb::Variant& v) {
    // Each result starts with a mark for its kind, so a date and a number with the same stored
    // value cannot be taken for equal. Seventeen digits are enough to tell any two different
    // doubles apart.
    if (v.isNull()) return QStringLiteral("Null");
    if (v.isDate()) return QStringLiteral("D:") + QString::number(v.toOADate(), 'g', 17);
    // A Boolean is kept out of the numbers and falls through to the last line, so a raw one
    // matches its field only if it does not arrive as a Number.
    if (v.isNumeric() && v.type() != vb::Variant::Type::Boolean)
        return QStringLiteral("N:") + QString::number(v.toDouble(), 'g', 17);
    if (v.isString()) {
        QString t = v.stringRef();
        while (t.endsWith(QLatin1Char(' '))) t.chop(1);
        return QStringLiteral("T:") + t;
    }
    return QStringLiteral("O:") + v.toString();
}

// Text and Other are passed to the Variant overload, so trimming and marks are the same on both
// sides. The raw text is UTF-8 with an explicit size.
QString Leido(const RawValue& v) {
    switch (v.kind) {
        case RawValue::Kind::Null:
            return QStringLiteral("Null");
        case RawValue::Kind::Number:
            return QStringLiteral("N:") + QString::number(v.number, 'g', 17);
        case RawValue::Kind::Date:
            return QStringLiteral("D:") + QString::number(v.number, 'g', 17);
        case RawValue::Kind::Text:
            return Leido(vb::Variant(QString::fromUtf8(v.text, v.size)));
        case RawValue::Kind::Other:
            return Leido(v.other);
    }
    return {};
}

// Rows handed out as the engine holds their values read as the fields do, Null, dates and
// accented texts included, from the current row on; the reader may stop at any row.
TEST_P(BackendTest, RawRowsReadAsTheirFields) {
    cn.Execute(QStringLiteral("INSERT INTO TIPOS (i) VALUES (NULL)"));
    const QString sql = QStringLiteral("SELECT i, s, b, f, m, d, dt, c, v, nc, nv, t, nt FROM TIPOS");
    QList<QStringList> campos;
    for (auto rs = cn.Execute(sql); !rs->Eof(); rs->MoveNext()) {
        QStringList fila;
        for (int i = 0; i < rs->Fields().Count(); ++i) fila << Leido(rs->Fields(i).Value());
        campos << fila;
    }
    ASSERT_EQ(campos.size(), 2);
    Recordset rs;
    rs.Open(sql, cn);
    QList<QStringList> crudas;
    // The callback returns true to go on, and ReadRaw returns how many rows it handed over. The
    // values are turned into QStrings inside the callback, so no pointer into a row is kept after
    // it.
    EXPECT_EQ(rs.ReadRaw([&](const std::vector<RawValue>& valores) {
        QStringList fila;
        for (const RawValue& v : valores) fila << Leido(v);
        crudas << fila;
        return true;
    }),
              2);
    EXPECT_EQ(crudas, campos);
    EXPECT_TRUE(rs.Eof());

    // Stopped at the first row, the recordset stands on the second, and reading goes on from there.
    cn.Execute(QStringLiteral("INSERT INTO TIPOS (i) VALUES (9)"));
    Recordset otro;
    otro.Open(sql, cn);
    // The rows now have i at 7, Null and 9. A reader that returns false has still used up its row,
    // so each pass counts 1 and leaves the next row current: Null after the first pass and 9 after
    // the second.
    for (int desde = 0; desde < 2; ++desde) {
        SCOPED_TRACE(desde);
        EXPECT_EQ(otro.ReadRaw([](const std::vector<RawValue>&) { return false; }), 1);
        ASSERT_FALSE(otro.Eof());
        EXPECT_EQ(Leido(otro.Fields(0).Value()), desde == 0 ? campos[1][0] : QStringLiteral("N:9"));
    }
    EXPECT_EQ(otro.ReadRaw([](const std::vector<RawValue>&) { return true; }), 1);
    EXPECT_TRUE(otro.Eof());
    // The count covers the whole result, not just what was left for the last reading.
    EXPECT_EQ(otro.RecordCount(), 3);
    // Stopped at a row read past the current one.
    Recordset tercero;
    tercero.Open(sql, cn);
    int vistas = 0;
    // The first row returns true and the second false, so two rows are handed over and the third
    // becomes current.
    EXPECT_EQ(tercero.ReadRaw([&](const std::vector<RawValue>&) { return ++vistas < 2; }), 2);
    ASSERT_FALSE(tercero.Eof());
    EXPECT_EQ(Leido(tercero.Fields(0).Value()), QStringLiteral("N:9"));
    EXPECT_EQ(tercero.RecordCount(), 3);
}

// The count leaves out the statement's closing order, which gives no row more or less, but keeps
// any order that decides which rows there are.
TEST_F(EngineTest, CountingAnOrderedStatementCountsItsRows) {
    cn.Execute(QStringLiteral("CREATE TABLE NUMEROS (N int NOT NULL PRIMARY KEY)"));
    for (int n = 1; n <= 20; ++n) cn.Execute(QStringLiteral("INSERT INTO NUMEROS VALUES (%1)").arg(n));
    // TOP depends on its order, so that order has to stay: in the subquery it selects 18, 19 and
    // 20. The UNION joins 16 to 20 with 1 and 2, which makes 7. In the last statement the words
    // ORDER BY also appear inside a literal, which must not be mistaken for the clause.
    const std::pair<const char*, long> casos[] = {
        {"SELECT N FROM NUMEROS ORDER BY N DESC", 20},
        {"SELECT TOP 5 N FROM NUMEROS ORDER BY N DESC", 5},
        {"SELECT TOP 50 PERCENT N FROM NUMEROS ORDER BY N", 10},
        {"SELECT N FROM NUMEROS WHERE N IN (SELECT TOP 3 N FROM NUMEROS ORDER BY N DESC) ORDER BY N", 3},
        {"SELECT N FROM NUMEROS WHERE N > 15 UNION SELECT N FROM NUMEROS WHERE N < 3 ORDER BY 1 DESC", 7},
        {"SELECT 'ORDER BY' AS T, N FROM NUMEROS WHERE N <= 4 ORDER BY [N]", 4},
    };
    for (const auto& [sql, filas] : casos) {
        SCOPED_TRACE(sql);
        Recordset rs;
        rs.Open(QString::fromLatin1(sql), cn);
        EXPECT_EQ(rs.RecordCount(), filas);
        // Walking the rows after asking for the count checks the number against what is really
        // delivered, and shows that counting left the cursor at the start.
        long leidas = 0;
        for (; !rs.Eof(); rs.MoveNext()) ++leidas;
        EXPECT_EQ(leidas, filas);
    }
}

TEST_P(BackendTest, AnOpenRecordsetKeepsItsRowsWhenTheConnectionChangesData) {
    // The program reads a recordset while it runs statements on the same connection.
    auto rs = cn.Execute(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO"));
    // Both changes would be visible to a recordset that fetched its rows late: the descriptions
    // would read "cambiada", and code 5 would sort last as a fourth row.
    cn.Execute(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = 'cambiada'"));
    cn.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('5')"));
    QStringList seen;
    while (!rs->Eof()) {
        seen << Show(rs->Fields(0).Value()) + u'|' + Show(rs->Fields(1).Value());
        rs->MoveNext();
    }
    EXPECT_EQ(seen, (QStringList{"1|ACTIVO", "11|Caja y Bancos", "4|Ventas"}));
    EXPECT_EQ(rs->RecordCount(), 3);
}
