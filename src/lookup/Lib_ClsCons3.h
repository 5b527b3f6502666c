#pragma once

#include "AutoGlobal.h"
#include "Collection.h"
#include "Variant.h"

#include <QString>
#include <QStringList>
#include <memory>

// A collection variable: Nothing (empty pointer) or a collection.
using ColeccionRef = std::shared_ptr<vb::Collection>;

// The lookup controller: completes or builds the SQL of a lookup from a statement, the definition
// file or the table's own columns, shows the list (or tree) dialog modally and keeps what the user
// chose. Also three small pickers over the list dialog that need no database.
class Lib_ClsCons3 {
public:
    Lib_ClsCons3();   // Class_Initialize
    ~Lib_ClsCons3();  // Class_Terminate

    // ---- Public variables ----
    vb::Variant StkNivel1;
    vb::Variant StkNivel2;
    vb::Variant StkNivel3;
    vb::Variant StkNivel4;
    QString MuestraStock;
    ColeccionRef CmpsDevueltos;
    ColeccionRef Valores;
    ColeccionRef Cantidades;
    bool Checks = false;
    vb::Variant ValorDevuelto;
    QString gConnString;
    QString gRutaMascaraConsultas;
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;

    // ---- Members ----
    // Always ""; the checked options are left in Valores. An option's first character is its
    // initial check mark ("1" checked).
    QString CheckOpciones(QString& Titulo, const ColeccionRef& CmpsDevueltos, const QStringList& Opc);
    QString MenuOpciones(QString& Titulo, const QStringList& Opc);
    // sql: a SELECT or a table/view name. CmpsDevueltos is emptied and set to Nothing afterwards.
    void ConsultaSearch(QString sql, ColeccionRef& CmpsDevueltos, QString& Clave, QString& CampoBusqueda,
                        QString& Where, QString& SentenciaOpcional, bool& TreeView, QString& ValoresDefault);
    void GrabaConsultaDefault() {}
    QString ConsultaDesdeArchivo(QString& Titulo, QString& QueArchivo, const QString& Separador = {});

    // The SQL ConsultaSearch would show, without showing anything: steps 1 to 6. False when the
    // lookup stops before a dialog (a definition without a usable first column; the message shown).
    bool ArmarSqlConsulta(QString& sql, QString& CampoBusqueda, QString& Where, QString& SentenciaOpcional);

private:
    bool mUsaConsultaLike = false;
};

extern AutoGlobal<Lib_ClsCons3> ClsConsultas;
