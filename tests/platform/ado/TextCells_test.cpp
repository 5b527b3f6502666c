// Texts read for the grid come out as the fields give them, whatever their length and wherever a
// character beyond ASCII stands in them. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "Recordset.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;

// Length 0 gives one text and each length from 1 to 40 gives seven, the plain one plus two
// characters at three positions, so 281 rows are written. At lengths 1 and 2 some positions
// coincide and texts repeat, which does no harm because each row has its own id.
TEST_P(BackendTest, TextCellsOfEveryLengthReadAsTheirFields) {
    cn.Execute(QStringLiteral("CREATE TABLE TEXTOS (id int PRIMARY KEY, t nvarchar(100) NULL)"));
    QStringList expected;
    int id = 0;
    // It must hold at least 40 characters, the longest length tried, or left() would return
    // shorter texts than the loop means to test; it has 44.
    const QString base = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH");
    for (int length = 0; length <= 40; ++length) {
        // Plain ASCII, then an accented letter (two bytes) or a euro sign (three) at the start, in
        // the middle and at the end.
        QStringList variants{base.left(length)};
        // An empty text has no character to replace, and length - 1 would index it at -1.
        if (length > 0)
            for (int at : {0, length / 2, length - 1})
                for (QChar c : {QChar(u'ñ'), QChar(u'€')}) {
                    QString v = base.left(length);
                    v[at] = c;
                    variants << v;
                }
        for (const QString& v : variants) {
            // replace() changes the string in place, so the quotes are doubled in a copy and the
            // original goes into the expected list.
            QString quoted = v;
            cn.Execute(QStringLiteral("INSERT INTO TEXTOS (id, t) VALUES (%1, N'%2')")
                           .arg(++id)
                           .arg(quoted.replace(u'\'', QStringLiteral("''"))));
            expected << QString::number(id) + u'|' + v;
        }
    }
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, t FROM TEXTOS ORDER BY id"), cn, adOpenForwardOnly, adLockReadOnly);
    QString text;
    std::vector<qsizetype> ends;
    // ReadText returns the number of rows; a wrong count stops the test before the slicing below.
    ASSERT_EQ(rs.ReadText(text, ends), id);
    // The loop reads ends in pairs, id and text, so an odd or short list would be read past its
    // end.
    ASSERT_EQ(ends.size(), std::size_t(2 * id));
    QStringList read;
    // Cells lie in the text with no separator, and each one starts where the one before ends. The
    // first two rows, 1 with an empty text and 2 with 'a', give "12a" and ends 1, 1, 2, 3. Ends
    // count QString characters, not UTF-8 bytes, so 'ñ' and '€' advance them by one.
    for (std::size_t i = 0; i < ends.size(); i += 2) {
        const qsizetype start = i == 0 ? 0 : ends[i - 1];
        read << text.mid(start, ends[i] - start) + u'|' + text.mid(ends[i], ends[i + 1] - ends[i]);
    }
    EXPECT_EQ(read, expected);
}

// The values read one by one through Fields serve as the reference for the bulk text, over columns
// and computed amounts alike.
TEST_P(BackendTest, AmountCellsReadAsTheirFieldsWrite) {
    cn.Execute(
        QStringLiteral("CREATE TABLE IMPORTES (id int PRIMARY KEY, m money NULL, d decimal(14,2) NULL, "
                       "q decimal(18,4) NULL)"));
    const char* amounts[] = {"0",         "1",        "-1",      "0.0005",          "-0.0005",
                             "0.001",     "-0.01",    "0.1",     "12.3456",         "-12.3450",
                             "1234.5",    "-1234.56", "100",     "-100000",         "999999999.9999",
                             "-99999.99", "0.5",      "10.0001", "123456789012.34", "-0.1234"};
    int id = 0;
    for (const char* a : amounts) {
        const QString v = QString::fromUtf8(a);
        // arg() replaces every %2 at once, so the same literal goes into all three columns, each
        // keeping its own number of decimals.
        cn.Execute(
            QStringLiteral("INSERT INTO IMPORTES (id, m, d, q) VALUES (%1, %2, %2, %2)").arg(++id).arg(v));
    }
    const QString sql = QStringLiteral("SELECT m, d, q, m * 2, -m FROM IMPORTES ORDER BY id");
    QString fields;
    for (auto rs = cn.Execute(sql); !rs->Eof(); rs->MoveNext())
        for (int i = 0; i < rs->Fields().Count(); ++i) fields += rs->Fields(i).Value().toString() + u'|';
    Recordset rs;
    rs.Open(sql, cn, adOpenForwardOnly, adLockReadOnly);
    QString text;
    std::vector<qsizetype> ends;
    ASSERT_EQ(rs.ReadText(text, ends), id);
    QString cells;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const qsizetype start = i == 0 ? 0 : ends[i - 1];
        cells += text.mid(start, ends[i] - start) + u'|';
    }
    EXPECT_EQ(cells, fields);
    // The comparison above would pass if both paths were wrong in the same way, so the first two
    // rows, for 0 and 1, are also pinned to fixed text.
    EXPECT_TRUE(cells.startsWith(QStringLiteral("0|0|0|0|0|1|1|1|2|-1|")));
}
