/*
 * Checks in memory the parts the demo data is built from: journal entries, password encoding, tax
 * number check digits and the splitting of the schema script. Journal lines are not stored; a
 * callback given to Run sees them one by one, and Generar folds them into a Resumen whose counts
 * and flags the test reads afterwards. One Prng, seeded by the test, goes first to the master data
 * and then to the journal generator.
 */
#include "ChartOfAccounts.h"
#include "ClsFunciones.h"
#include "Cuit.h"
#include "JournalGenerator.h"
#include "Password.h"
#include "SchemaScript.h"

#include <gtest/gtest.h>
#include <QHash>

using namespace vq::demo;

namespace {

struct Resumen {
    qint64 lineas = 0;
    qint64 desbalanceados = 0;
    bool ordenado = true;
    bool secuenciasContiguas = true;
};

Resumen Generar(qint64 lineas, quint32 semilla = 1) {
    Prng rng(semilla);
    const MasterData data = GenerateMasterData(rng);
    JournalGenerator generador(data, rng, lineas);
    Resumen r;
    QHash<QByteArray, qint64> saldos;
    QHash<QByteArray, int> ultimaSecuencia;
    QDate anterior;
    generador.Run([&](const LineaAsiento& l) {
        ++r.lineas;
        const QByteArray clave =
            QByteArray(l.tc) + l.sucursal + l.numero + l.letra + QByteArray::number(l.numeroAsiento);
        // A new key starts at zero, debits add and the rest subtract, so 100 debit against 60 and
        // 40 credit ends at 0.
        saldos[clave] += l.debeHaber == 'D' ? l.importe : -l.importe;
        // An unseen entry reads as 0, so its first line must be number 1; 1, 2, 4 fails because 4
        // is not 2 + 1.
        if (l.secuencia != ultimaSecuencia.value(clave) + 1) r.secuenciasContiguas = false;
        ultimaSecuencia[clave] = l.secuencia;
        // The first line has no earlier date to compare with; equal dates keep the order.
        if (anterior.isValid() && l.fecha < anterior) r.ordenado = false;
        anterior = l.fecha;
    });
    // A balance means something only after the entry's last line, so the count waits until Run has
    // returned.
    for (qint64 saldo : saldos) r.desbalanceados += saldo != 0;
    return r;
}

}  // namespace

TEST(JournalGeneratorTest, WritesExactlyTheLinesAskedForInBalancedEntriesInDateOrder) {
    // Two lines are the least a balanced entry can have; an odd total such as 7 needs at least one
    // entry of another size.
    for (qint64 lineas : {2, 3, 7, 11, 50, 997, 20000}) {
        SCOPED_TRACE(lineas);
        const Resumen r = Generar(lineas);
        EXPECT_EQ(r.lineas, lineas);
        EXPECT_EQ(r.desbalanceados, 0);
        EXPECT_TRUE(r.ordenado);
        EXPECT_TRUE(r.secuenciasContiguas);
    }
}

TEST(JournalGeneratorTest, VatBookLinesAddUpToTheirAmountAndPostOnlyToDetailAccounts) {
    Prng rng(7);
    const MasterData data = GenerateMasterData(rng);
    QHash<QByteArray, bool> titulos;
    for (const Cuenta& c : PlanDeCuentas()) titulos.insert(c.codigo, c.titulo());
    int lineasIva = 0;
    JournalGenerator(data, rng, 5000).Run([&](const LineaAsiento& l) {
        // A failed ASSERT leaves the lambda alone, so Run can go on with the next line.
        ASSERT_TRUE(titulos.contains(l.cuenta)) << l.cuenta;
        EXPECT_FALSE(titulos.value(l.cuenta)) << l.cuenta;
        EXPECT_GT(l.importe, 0);
        if (!l.iva.tipo) return;
        ++lineasIva;
        const LibroIva& v = l.iva;
        EXPECT_EQ(v.netoGravado + v.netoNoGravado + v.exento + v.iva + v.ivaRecargo + v.ivaAdicional,
                  l.importe)
            << l.detalle.constData();
        EXPECT_TRUE(IsValidCuit(QString::fromUtf8(v.cuit))) << v.cuit.constData();
        EXPECT_TRUE(QByteArray("FA NC FB").contains(l.tc)) << l.tc;
        EXPECT_TRUE(l.letra == 'A' || l.letra == 'B' || l.letra == 'C');
    });
    // Guards against the VAT checks passing because hardly a line reached them.
    EXPECT_GT(lineasIva, 500);
}

TEST(PasswordTest, EncodingIsTheOneTheProgramDecodes) {
    const ClsFunciones biblioteca;
    for (const QString& clave : {QString(), QStringLiteral("admin"), QStringLiteral("Contraseña ñandú 2026"),
                                 QStringLiteral("a,b;c'd\"e")}) {
        const QString codificada = Encriptar(clave);
        EXPECT_EQ(Desencriptar(codificada), clave);
        EXPECT_EQ(biblioteca.Desencriptar(codificada), clave) << qPrintable(codificada);
        EXPECT_EQ(codificada, biblioteca.Encriptar(clave));
        // Any text contains the empty one, so an empty password can pass only by encoding to
        // nothing.
        EXPECT_TRUE(codificada.isEmpty() || !codificada.contains(clave));
        for (QChar c : codificada)
            EXPECT_TRUE(c.isDigit() || (c >= u'A' && c <= u'F') || c == u'Z') << qPrintable(codificada);
    }
    EXPECT_NE(Encriptar(QStringLiteral("aa")).left(2), Encriptar(QStringLiteral("aa")).mid(2));
}

TEST(PasswordTest, MalformedEncodingComesBackUnchanged) {
    for (const QString& texto : {QStringLiteral("abc"), QStringLiteral("00G1"), QStringLiteral("plain text")})
        EXPECT_EQ(Desencriptar(texto), texto);
}

TEST(CuitTest, CheckDigitFollowsTheWeightedSum) {
    // The weights 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 give a sum of 115; 115 mod 11 is 5, and 11 - 5 is
    // 6.
    EXPECT_EQ(CuitCheckDigit(QStringLiteral("3071123456")), 6);
    EXPECT_EQ(CuitCheckDigit(QStringLiteral("2012345678")), 6);
    EXPECT_EQ(CuitCheckDigit(QStringLiteral("2000000040")), 0);   // remainder 0: digit 0
    EXPECT_EQ(CuitCheckDigit(QStringLiteral("2000000001")), -1);  // remainder 1: no valid number
    EXPECT_EQ(CuitCheckDigit(QStringLiteral("20123")), -1);
    EXPECT_EQ(FormatCuit(QStringLiteral("30711234566")), QStringLiteral("30-71123456-6"));
    EXPECT_TRUE(IsValidCuit(QStringLiteral("30-71123456-6")));
    EXPECT_FALSE(IsValidCuit(QStringLiteral("30-71123456-7")));
    EXPECT_FALSE(IsValidCuit(QStringLiteral("3071123456")));
}

TEST(SchemaScriptTest, SplitsAtGoLinesDropsCommentsAndKeepsIndexesApart) {
    // The script has GO in both cases, an empty batch between two GO lines, which must add
    // nothing, and a last statement with no GO after it, which must be kept.
    const ScriptDeEsquema s = DividirScript(
        QStringLiteral("-- comentario\nCREATE TABLE A (X int)\nGO\ncreate unique index IX ON A (X)\ngo\n"
                       "CREATE VIEW V AS\n  SELECT X FROM A\n-- otro\nGO\n\nGO\nCREATE INDEX IY ON A (X)"));
    EXPECT_EQ(s.objetos, QStringList({QStringLiteral("CREATE TABLE A (X int)"),
                                      QStringLiteral("CREATE VIEW V AS\n  SELECT X FROM A")}));
    EXPECT_EQ(s.indices, QStringList({QStringLiteral("create unique index IX ON A (X)"),
                                      QStringLiteral("CREATE INDEX IY ON A (X)")}));
}
