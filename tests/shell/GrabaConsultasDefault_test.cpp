/*
 * Checks that the default query records are written to a file of fixed-length records, byte for
 * byte. One helper pads a field, the next joins four of them into a record, and the last lists the
 * records in file order. The tests compare the complete file with that, for a new file and for one
 * that already has contents.
 */
#include "GrabaConsultasDefault.h"

#include "FileNames.h"
#include "TempFolder.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace vqtest;

namespace {

// Pads with blanks and, because of the last argument, cuts longer text, so the following fields
// keep their offsets.
QByteArray campo(const char* texto, int largo) {
    QByteArray b(texto);
    return b.leftJustified(largo, ' ', true);
}

// A record is 100 + 100 + 500 + 500 bytes plus the two of the line end, 1202 in total. The fourth
// field is left blank.
QByteArray registro(const char* titulo, const char* tabla, const char* campos) {
    return campo(titulo, 100) + campo(tabla, 100) + campo(campos, 500) + QByteArray(500, ' ') + "\r\n";
}

QByteArray porDefecto() {
    return registro("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|") +
           registro("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|") +
           registro("PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|") +
           registro("CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|") +
           registro("VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|") +
           registro("TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|") +
           registro("MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|") +
           registro("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|") +
           registro("TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|") +
           registro("UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|") +
           registro("DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|");
}

TEST(GrabaConsultasDefault, NewFileHoldsTheElevenRecords) {
    TempFolder carpeta;
    const QString ruta = carpeta.file(kArchivoConsultas);
    GrabaConsultasDefault(ruta);
    const QByteArray bytes = vb::ReadAllBytes(ruta);
    // Checked first so that a wrong length stops here, before two blocks of 13222 bytes are
    // compared.
    ASSERT_EQ(bytes.size(), 11 * 1202);
    EXPECT_EQ(bytes, porDefecto());
}

TEST(GrabaConsultasDefault, AppendsAfterTheLastWholeRecord) {
    TempFolder carpeta;
    const QString ruta = carpeta.file(QStringLiteral("CONSULTAS.TVX"));
    const QByteArray propio = registro("PROPIO", "MA_PROPIA", "|A|B|");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file has 1202 + 700 = 1902 bytes, which is one whole record. Writing must therefore
        // start at byte 1202, over the X bytes, and none of them may remain.
        f.write(propio + QByteArray(700, 'X'));  // a record and a partial one
    }
    // The file is found whatever the case of its name.
    GrabaConsultasDefault(carpeta.file(QStringLiteral("consultas.tvx")));
    EXPECT_EQ(vb::ReadAllBytes(ruta), propio + porDefecto());
}

TEST(GrabaConsultasDefault, FileThatCannotBeWrittenRaises) {
    TempFolder carpeta;
    EXPECT_THROW(GrabaConsultasDefault(carpeta.file(QStringLiteral("no/existe/consultas.tvx"))), vb::VbError);
}

}  // namespace
