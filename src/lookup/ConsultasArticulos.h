#pragma once

#include <QString>

// Text builders of the article lookup: the stock query reads the article view as A and the indexed
// stock view Stk_Stock_UDKG as S, so a search by text also shows each article's stock. Pure text
// work; every search and replacement ignores case.

// Every "'" doubled.
QString ComillasSQL(const QString& texto);
// The SET options the indexed view needs, run before the stock query.
QString OpcionesSetSQL();
// True for STK_MA_ARTICULOS when the columns name none of the view's description columns.
bool PuedeUsarVistaStock(const QString& tabla, const QString& columnas);
// "STK_MA_ARTICULOS." and then "V_MA_ARTICULOS." become "A.".
QString QuitarPrefijoTabla(const QString& texto);
// The column list on the aliases A and S (Deposito, Stock and PuntoPedido from the stock view).
QString AliasColumnasArticulo(const QString& columnas);
// The condition without its "(DEPOSITO ...)" group, on alias A.
QString AliasCondicionArticulo(const QString& condicion);
// The deposit group on alias S as an extra join condition (" AND (...)"), or "".
QString CondicionDeposito(const QString& condicion);
// The whole stock query.
QString ArmarConsultaArticulosStock(long topFilas, const QString& columnas, const QString& textoJoin,
                                    const QString& campoBusqueda, const QString& texto,
                                    const QString& condicion, bool contiene);
