#pragma once

#include <QString>

// The generic lookup of a master table: builds the table's SELECT from the text typed so far, the
// caller's condition and the condition stored for the table in CONSULTAS.TVX, shows the list dialog
// through ClsConsultas and gives the chosen key back in `resultado`, trimmed. `tabla` may be mapped
// during the call and is set back at the end; `texto` may be cleared or rewritten. The recipient
// row also fills dato1..dato3, the tropa row dato1.
void SubConsultaLike(QString& tabla, QString& texto, QString& resultado, long noUsado, bool soloVigentes,
                     const QString& filtro, QString* dato1 = nullptr, QString* dato2 = nullptr,
                     QString* dato3 = nullptr);
