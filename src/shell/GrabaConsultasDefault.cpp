/*
 * Appends a built-in table of lookup definitions to a file of fixed-length records. Each entry is
 * copied into a record shaped by LayoutRegistroConsulta and put just past the last whole record.
 * The layout's total and kLargoRegistroConsulta must stay equal, since the file is opened and its
 * record numbers are worked out with that constant. Nothing looks for definitions already present,
 * so a second call on the same file adds them again.
 */
#include "GrabaConsultasDefault.h"

#include "Strings.h"
#include "VbError.h"

const vb::RecordLayout& LayoutRegistroConsulta() {
    static const vb::RecordLayout layout = vb::RecordLayout()
                                               .Text(QStringLiteral("Titulo"), 100)
                                               .Text(QStringLiteral("Tabla"), 100)
                                               .Text(QStringLiteral("Campos"), 500)
                                               .Text(QStringLiteral("Condicion"), 500)
                                               .Text(QStringLiteral("FinRegistro"), 2);
    return layout;
}

void GrabaConsultasDefault(const QString& ruta) {
    // The entries give the table first and the title second, while the record holds Titulo before
    // Tabla.
    struct Definicion {
        const char* tabla;
        const char* titulo;
        const char* campos;
    };
    static const Definicion definiciones[] = {
        {"V_MA_ARTICULOS", "ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
        {"VT_CLIENTES", "CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
        {"VT_PROVEEDORES", "PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
        {"MA_CONTACTOS", "CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
        {"V_TA_VENDEDORES", "VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
        {"V_TA_TECNICOS", "TECNICOS", "|NOMBRE|IDTECNICO|"},
        {"V_MA_MANTENIMIENTOS", "MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
        {"MA_CUENTAS", "CUENTAS", "|DESCRIPCION|CODIGO|"},
        {"V_TA_Tareas  ", "TAREAS", "|Descripcion|IdTarea| "},
        {"V_TA_UnidadNegocio", "UnidadNegocio", "|Descripcion|Codigo|"},
        {"V_TA_DEPOSITO", "DEPOSITO", "|Descripcion|IdDeposito|"},
    };

    vb::RandomFile archivo(ruta, kLargoRegistroConsulta);
    // The file length is read again for each definition, so a Put moves the next number on: 0
    // bytes gives 1, 2404 gives 3, and 2500 also gives 3, writing over the 96 stray bytes. A
    // number past 32767 raises and leaves the records already put.
    for (const Definicion& d : definiciones) {
        vb::Record registro(LayoutRegistroConsulta());
        registro.SetText(QStringLiteral("Titulo"), vb::Trim(QString::fromLatin1(d.titulo)));
        registro.SetText(QStringLiteral("Tabla"), QString::fromLatin1(d.tabla));
        registro.SetText(QStringLiteral("Campos"), vb::Trim(QString::fromLatin1(d.campos)));
        registro.SetText(QStringLiteral("Condicion"), QString());
        registro.SetText(QStringLiteral("FinRegistro"), QStringLiteral("\r\n"));
        // After the last whole record; the number is a 16-bit integer in the suite's programs.
        const qint64 numero = archivo.LOF() / kLargoRegistroConsulta + 1;
        if (numero > 32767) vb::Raise(vb::err::Overflow, QStringLiteral("GrabaConsultasDefault"));
        archivo.Put(numero, registro);
    }
    archivo.Close();
}
