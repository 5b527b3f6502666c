#pragma once

#include "Variant.h"

#include <QString>
#include <optional>

// The statement texts of DB_Dll's row lookups, aggregates and added columns, built apart from
// running them so their exact form (blanks included) can be checked. A value always reaches the text as a
// literal: texts and dates quoted with their apostrophes doubled (dates between "#" on Jet), numbers with
// "." whatever the regional settings.
namespace sentencias {

// ExisteEnTabla (conTop) and ExisteEnTablaST (!conTop). A missing Tipodato compares as text.
QString SentenciaExiste(bool conTop, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                        const vb::Variant& Tipodato, const QString& Condicion, bool jet = false);
QString SentenciaDatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                            const vb::Variant& Tipodato, const QString& Condicion, bool UsaTrim,
                            bool jet = false);
// A condition made only of blanks adds no WHERE.
QString SentenciaMaximo(const QString& QueTabla, const QString& QueCampo,
                        const std::optional<QString>& Condicion);
QString SentenciaMinimo(const QString& QueTabla, const QString& QueCampo,
                        const std::optional<QString>& Condicion);
QString SentenciaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion);

// ALTER TABLE ... ADD for AddField; the default goes in as the caller wrote it (a number with ".").
QString SentenciaAgregarCampo(const QString& Tabla, const QString& Campo, const QString& Tipo,
                              bool PermiteNulos, const std::optional<vb::Variant>& ValorDefault);

// A text between apostrophes, its own apostrophes doubled.
QString Entrecomillar(const QString& texto);
// The number the leading part of the text gives (Val), written with ".".
QString NumeroSQL(const QString& texto);

}  // namespace sentencias
