/*
 * Fills the master tables of the demo database from a MasterData object and from fixed lists in
 * the code. Each helper collects rows of Valor and passes them to InsertarFilas with the table and
 * column names; values match columns by position alone, so a row and its column list must change
 * together. Tables refer to each other through short codes stored as text, mostly four characters
 * padded with blanks on the left, and a reference works only if the padding is identical.
 * EscribirMaestros calls the helpers in a fixed order, since Terceros and Articulos draw further
 * values from the same generator.
 */
#include "MasterDataWriter.h"

#include "ChartOfAccounts.h"
#include "Cuit.h"
#include "Names.h"
#include "SqliteWriter.h"

namespace vq::demo {

namespace {

using Filas = std::vector<std::vector<Valor>>;

// A code table whose codes are the suite's right-aligned numbers "   1", "   2", ...
void TablaDeCodigos(sqlite3* db, const char* tabla, const char* clave, const char* descripcion,
                    std::initializer_list<const char*> descripciones) {
    Filas filas;
    int n = 0;
    // A code is the position in the list, so a new entry belongs at the end. Inserting one earlier
    // renumbers the rest and breaks codes written as literals elsewhere, such as the "   3" that
    // MA_VEHICULOS uses for the third entry of TA_MARCAVEHICULO.
    for (const char* d : descripciones) filas.push_back({Alinear(++n, 4), d});
    InsertarFilas(db, tabla, {clave, descripcion}, filas);
}

// Writes the chart of accounts and what hangs directly on it: fiscal years, cost centres, the
// accounts of each journal with their cost split, and the voucher types. It draws nothing from the
// generator.
void Cuentas(sqlite3* db) {
    Filas filas;
    for (const Cuenta& c : PlanDeCuentas()) {
        // The account code goes in twice, as CODIGO and as CUENTA. medioDePago is tested through
        // its first character, so it must point to a string even when there is no payment method;
        // an empty one is stored as a default Valor().
        filas.push_back({c.codigo, c.descripcion, c.codigo, c.nivel(), c.titulo() ? 1 : 0, 0,
                         *c.medioDePago ? Valor(c.medioDePago) : Valor(), c.cajaYBanco ? 1 : 0, Valor(),
                         QByteArray(1, c.saldoHabitual), c.confidencial});
    }
    InsertarFilas(db, "MA_CUENTAS",
                  {"CODIGO", "DESCRIPCION", "CUENTA", "NIVEL", "TITULO", "Dada_De_Baja", "MEDIODEPAGO",
                   "CAJAYBANCO", "TIPOVISTA", "SALDO_HABITUAL", "CONFIDENCIAL"},
                  filas);

    // The vector is reused for the next table, whose rows have another shape, so the account rows
    // must go first.
    filas.clear();
    // Calendar years 2021 to 2026. Years before 2025 are stored as closed, which leaves 2025 and
    // 2026 open.
    for (int anio = 2021; anio <= 2026; ++anio) {
        filas.push_back({anio, QStringLiteral("Ejercicio %1").arg(anio), Valor::Fecha(QDate(anio, 1, 1)),
                         Valor::Fecha(QDate(anio, 12, 31)), anio < 2025});
    }
    InsertarFilas(db, "MV_EJERCICIOS", {"PERIODO", "DESCRIPCION", "FECHA_DESDE", "FECHA_HASTA", "CERRADO"},
                  filas);

    // These become "   1", "   2" and "   3"; the cost split further down refers to the first two
    // by literal.
    TablaDeCodigos(db, "TA_CCOSTO", "CODIGO", "DESCRIPCION",
                   {"Administración", "Comercialización", "Logística y depósito"});

    // Journals of the suite: sales ("   1"), purchases ("   2"), treasury ("   3"), general ("   4").
    const struct {
        const char* diario;
        const char* cuenta;
    } diarios[] = {
        {"   1", cta::DeudoresPorVentas},
        {"   1", cta::Ventas},
        {"   1", cta::IvaDebitoFiscal},
        {"   2", cta::Proveedores},
        {"   2", cta::Mercaderias},
        {"   2", cta::IvaCreditoFiscal},
        {"   3", cta::Caja},
        {"   3", cta::BancoNacion},
        {"   3", cta::BancoGalicia},
        {"   4", cta::SueldosYJornales},
        {"   4", cta::CargasSociales},
        {"   4", cta::SueldosAPagar},
        {"   4", cta::Alquileres},
        {"   4", cta::HonorariosDirectores},
    };
    filas.clear();
    // Filled in the same pass as the journal accounts but written to its own table afterwards.
    Filas centros;
    for (const auto& d : diarios) {
        QString descripcion;
        // The description is copied from the chart of accounts so that both tables show the same
        // text. qstrcmp compares the characters; == would compare pointers. A code absent from the
        // chart would leave the description empty.
        for (const Cuenta& c : PlanDeCuentas())
            if (qstrcmp(c.codigo, d.cuenta) == 0) descripcion = QString::fromUtf8(c.descripcion);
        filas.push_back({d.diario, d.cuenta, descripcion});
        // Only accounts of the general journal are split over cost centres.
        if (qstrcmp(d.diario, "   4") == 0) {
            // The two percentages of an account add up to 100. With five accounts in journal "
            // 4" this gives ten rows.
            centros.push_back({d.diario, d.cuenta, "   1", 60.0});
            centros.push_back({d.diario, d.cuenta, "   2", 40.0});
        }
    }
    InsertarFilas(db, "AC_CUENTASDIARIO", {"IDDIARIO", "CUENTA", "DESCRIPCION"}, filas);
    InsertarFilas(db, "AC_CUENTASDIARIO_CCOSTO", {"IDDIARIO", "CUENTA", "CCOSTO", "PORCENTAJE"}, centros);

    // LIBRO_IVA sends a type to the sales ("V") or purchases ("C") VAT book. Receipts, payment
    // orders and journal entries belong to neither and get a default Valor().
    InsertarFilas(db, "TA_COMPROBANTES", {"CODIGO", "DESCRIPCION", "LIBRO_IVA"},
                  {{"FA", "Factura de venta", "V"},
                   {"NC", "Nota de crédito de venta", "V"},
                   {"ND", "Nota de débito de venta", "V"},
                   {"FB", "Factura de compra", "C"},
                   {"RC", "Recibo de cobranza", Valor()},
                   {"OP", "Orden de pago", Valor()},
                   {"AS", "Asiento de diario", Valor()}});
}

// Writes customers, suppliers and the tables built around them. Needs at least 60 customers in
// `data`, because the contact loop indexes that many without a check.
void Terceros(sqlite3* db, const MasterData& data, Prng& rng) {
    // Codes match the 1 to 5 range from which the generator assigns each customer's idVendedor.
    InsertarFilas(db, "V_TA_VENDEDORES", {"IDVENDEDOR", "NOMBRE"},
                  {{"   1", "Gómez, Ricardo"},
                   {"   2", "Ferreyra, Lucía"},
                   {"   3", "Bianchi, Martín"},
                   {"   4", "Sosa, Andrea"},
                   {"   5", "Ojeda, Facundo"}});
    Filas filas;
    for (const Tercero& c : data.clientes) {
        // Takes the text before the first blank of the contact, in lower case: a contact "Ana
        // Sosa" gives "ana" before the @. Customers whose contacts share a first name therefore
        // share an address, so EMAIL cannot serve as a key.
        QString email =
            c.contacto.section(QLatin1Char(' '), 0, 0).toLower() + QStringLiteral("@correo.com.ar");
        // The payment condition is the one value drawn here, once per customer. Its range 1 to 4
        // must match the four rows of V_TA_Cpra_Vta written by TablasGenerales.
        filas.push_back({c.codigo, c.razonSocial, c.contacto, c.cuit, c.condicionIva, c.domicilio,
                         c.localidad, c.telefono, email, c.idVendedor, Alinear(rng.between(1, 4), 4),
                         c.dadaDeBaja});
    }
    InsertarFilas(db, "MA_CLIENTES",
                  {"CODIGO", "RAZON_SOCIAL", "CONTACTO", "NUMERO_DOCUMENTO", "CONDICION_IVA", "DOMICILIO",
                   "LOCALIDAD", "TELEFONO", "EMAIL", "IDVENDEDOR", "IDCOND_CPRA_VTA", "Dada_De_Baja"},
                  filas);
    filas.clear();
    for (const Tercero& p : data.proveedores) {
        // Suppliers have no salesperson, so IDVENDEDOR gets a default Valor(). CUENTA_GASTO holds
        // the account their invoices are posted to; puntoDeVenta is not stored in this table.
        filas.push_back({p.codigo, p.razonSocial, p.contacto, p.cuit, p.condicionIva, p.domicilio,
                         p.localidad, p.telefono, p.cuentaGasto, Valor(), p.dadaDeBaja});
    }
    InsertarFilas(db, "MA_PROVEEDORES",
                  {"CODIGO", "RAZON_SOCIAL", "CONTACTO", "NUMERO_DOCUMENTO", "CONDICION_IVA", "DOMICILIO",
                   "LOCALIDAD", "TELEFONO", "CUENTA_GASTO", "IDVENDEDOR", "Dada_De_Baja"},
                  filas);
    // Carriers have their own numbering. The first two also appear as suppliers, under "0006" and
    // "0007", so the codes of the two tables must not be mixed.
    InsertarFilas(db, "MA_TRANSPORTES", {"Codigo", "Razon_Social", "TELEFONO"},
                  {{"0001", "Transportes del Paraná S.R.L.", "(0341) 455-1200"},
                   {"0002", "Expreso Rosario Santa Fe S.A.", "(0341) 437-8800"},
                   {"0003", "Logística Ruta 34 S.A.", "(03492) 42-1150"}});

    // Contacts of the first customers, a recipient per big customer, documents with phones.
    filas.clear();
    Filas destinatarios;
    Filas documentos;
    // One contact and one document for each of the first 60 customers, and a delivery recipient
    // for the first 20.
    for (std::size_t i = 0; i < 60; ++i) {
        const Tercero& c = data.clientes[i];
        filas.push_back({c.contacto, c.domicilio, c.localidad, c.telefono, c.codigo, c.razonSocial});
        if (i < 20) {
            // Ceros(i + 1, 4) equals c.codigo because customers are numbered in list order. The
            // recipient code is padded with blanks on the right to 16 characters, so index 0 gives
            // "D001" and twelve blanks. The name is cut to 60 characters after the suffix is
            // added, so a long company name loses part of the suffix.
            destinatarios.push_back(
                {Ceros(i + 1, 4), QStringLiteral("D%1").arg(i + 1, 3, 10, QLatin1Char('0')).leftJustified(16),
                 Ceros(1, 6), QStringLiteral("%1 - depósito").arg(c.razonSocial).left(60), c.domicilio});
        }
        // The identifier joins type, branch, letter and an eight-digit number: index 0 gives
        // "FA0001A00000001", 15 characters. Every document carries the receivables account.
        documentos.push_back({QStringLiteral("FA0001A%1").arg(Ceros(static_cast<qint64>(i) + 1, 8)),
                              QString::fromLatin1(cta::DeudoresPorVentas), c.contacto, c.telefono});
    }
    InsertarFilas(db, "MA_CONTACTOS",
                  {"Nombre_y_Apellido", "Domicilio", "Localidad", "Telefono", "Codigo", "Razon_Social"},
                  filas);
    InsertarFilas(db, "MA_DESTINATARIOS", {"Cliente", "Codigo", "Sucursal", "Nombre", "Domicilio"},
                  destinatarios);
    InsertarFilas(db, "V_MV_CPTE", {"IDCOMPROBANTE", "CUENTA", "NOMBRE", "TELEFONO"}, documentos);

    InsertarFilas(
        db, "V_MA_EMAIL", {"Evento", "Asunto", "Destinatarios"},
        {{"FACTURA_EMITIDA", "Su factura está disponible", "clientes"},
         {"RECIBO_EMITIDO", "Comprobante de pago recibido", "clientes"},
         {"ORDEN_DE_PAGO", "Aviso de pago a proveedores", "proveedores"},
         {"STOCK_MINIMO", "Artículos bajo punto de pedido", "compras@distribuidoradellitoral.com.ar"}});

    // Both street tables come from the fixed name lists, without a draw from the generator, so
    // they are the same for any generator state.
    filas.clear();
    Filas calles;
    for (const auto& l : names::Localidades()) {
        filas.push_back({l.nombre, l.partido, l.codigoPostal});
        // Picks six streets per town by stepping five places from an offset equal to the length of
        // the town's name in bytes: "Rosario" starts at 7, then 12, 17 and so on, wrapped to the
        // table size. A town gets the same street twice if the table size divides 5, 10, 15, 20 or
        // 25.
        for (int i = 0; i < 6; ++i)
            calles.push_back(
                {names::Calles()[(i * 5 + qstrlen(l.nombre)) % names::Calles().size()], l.nombre});
    }
    InsertarFilas(db, "MAPINFO_LOCALIDADES", {"LOCALIDAD", "PARTIDO", "Cod_postal"}, filas);
    InsertarFilas(db, "VT_MAPINFO_CALLES", {"STREET", "LOCALIDAD"}, calles);

    InsertarFilas(db, "VT_MP_PAGOS", {"CodigoOpcional", "Descripcion"},
                  {{"   1", "Efectivo"},
                   {"   2", "Cheque"},
                   {"   3", "Transferencia bancaria"},
                   {"   4", "Tarjeta de débito"},
                   {"   5", "Tarjeta de crédito"},
                   {"   6", "Cheque electrónico"}});
}

// Writes the families, the article code tables and warehouses, then the articles with their prices
// and stock. Needs at least six articles in `data`, since the quotation rows use indexes 0 and 5.
void Articulos(sqlite3* db, const MasterData& data, Prng& rng) {
    Filas filas;
    for (const Familia& f : data.familias) filas.push_back({f.idFamilia, f.descripcion, f.confidencial});
    InsertarFilas(db, "V_TA_FAMILIAS", {"IdFamilia", "Descripcion", "CONFIDENCIAL"}, filas);
    // The order must agree with the family-to-rubro mapping in the article loop: Alimentos is 1
    // and Insumos is 5.
    TablaDeCodigos(db, "V_TA_Rubros", "IDRubro", "DESCRIPCION",
                   {"Alimentos", "Bebidas", "Limpieza", "Perfumería", "Insumos"});
    TablaDeCodigos(db, "V_TA_TipoArticulo", "IDTIPO", "DESCRIPCION",
                   {"Reventa", "Producción propia", "Insumo", "Servicio"});
    TablaDeCodigos(db, "V_TA_CATEGORIAARTICULO", "idcategoria", "DESCRIPCION",
                   {"Primera marca", "Segunda marca", "Marca propia"});
    TablaDeCodigos(db, "V_TA_Unidad", "IDUnidad", "DESCRIPCION",
                   {"Unidad", "Kilogramo", "Litro", "Caja", "Bulto", "Metro cúbico"});
    // The third warehouse is marked confidential and receives no stock below; quantities go only
    // to "   1" and "   2".
    InsertarFilas(db, "V_TA_DEPOSITO", {"IDDeposito", "DESCRIPCION", "Unidad", "CONFIDENCIAL"},
                  {{"   1", "Depósito central Rosario", "   1", false},
                   {"   2", "Depósito sucursal Santa Fe", "   2", false},
                   {"   3", "Depósito fiscal", "   1", true}});

    filas.clear();
    Filas precios;
    Filas stock;
    int n = 0;
    for (const Articulo& a : data.articulos) {
        // The first two digits of the family decide the rubro, so "0302" gives "   3". Anything
        // outside 01 to 04 falls to 5, which today means family 09; a new top-level family would
        // land there too.
        const QString rubro = Alinear(a.idFamilia.startsWith(QLatin1String("01"))   ? 1
                                      : a.idFamilia.startsWith(QLatin1String("02")) ? 2
                                      : a.idFamilia.startsWith(QLatin1String("03")) ? 3
                                      : a.idFamilia.startsWith(QLatin1String("04")) ? 4
                                                                                    : 5,
                                      4);
        // Holds the first nine of the 22 columns. The eight list prices and five more values are
        // appended below, and their order must follow the column list of MA_ARTICULOS. Type and
        // unit are "   1" for every article.
        std::vector<Valor> fila = {a.idArticulo,
                                   a.descripcion,
                                   a.idFamilia,
                                   rubro,
                                   "   1",
                                   "   1",
                                   a.marca,
                                   a.codigoProveedor,
                                   Valor::Dinero(a.precioCentavos)};
        // List 1 is the dearest and list 8 equals the base price; each step down the lists takes
        // off 10% of the base.
        for (int lista = 1; lista <= 8; ++lista) {
            // Works in whole cents and drops any fraction. A base of 15000 gives 15000 * 170 / 100
            // = 25500 in list 1, 21000 in list 4 and 15000 in list 8. Multiplying before dividing
            // keeps the cents that dividing first would lose.
            const qint64 precio = a.precioCentavos * (100 + 10 * (8 - lista)) / 100;
            fila.push_back(Valor::Dinero(precio));
            // Lists 1 to 4 are also stored one row each in MA_PRECIOS. Both places take the same
            // computed value, so a change to the formula keeps them in step.
            if (lista <= 4) precios.push_back({a.idArticulo, Alinear(lista, 4), Valor::Dinero(precio)});
        }
        // The divisor must be floating point: 1050 becomes 10.5, where integer division would give
        // 10.
        fila.push_back(a.alicuotaIvaCentesimos / 100.0);
        // From here the draws per article are the reorder point, the stock in the first warehouse,
        // the coin toss and, if it succeeds, the stock in the second. Reordering them changes the
        // generated figures.
        fila.push_back(static_cast<double>(rng.between(5, 50)));
        fila.push_back(QStringLiteral("imagenes/articulos/%1.jpg").arg(a.idArticulo));
        // The constant step gives each article a different number, and starting at 1000000000
        // keeps it at ten digits, so the code has 13: the first article gets "7791000007919". The
        // sum is computed as int and fits for up to about 144,900 articles.
        fila.push_back(QStringLiteral("779%1").arg(Ceros(1000000000 + (++n) * 7919, 10)));
        fila.push_back(a.suspendido);
        filas.push_back(fila);
        // Each article has a row for the first warehouse, even when the quantity drawn is 0.
        stock.push_back({a.idArticulo, "   1", static_cast<double>(rng.between(0, 400))});
        // About half of the articles get a row for the second warehouse; for the others the row is
        // absent, not zero, so readers have to allow for that.
        if (rng.chance(0.5))
            stock.push_back({a.idArticulo, "   2", static_cast<double>(rng.between(0, 120))});
    }
    // These 22 names must stay in the order in which `fila` was filled. PRECIO is the base price
    // and so equals PRECIO8.
    InsertarFilas(db, "MA_ARTICULOS",
                  {"IDARTICULO",  "DESCRIPCION",      "IdFamilia",    "IDRubro",   "IDTIPO",  "IDUnidad",
                   "MARCA",       "CODIGO_PROVEEDOR", "PRECIO",       "PRECIO1",   "PRECIO2", "PRECIO3",
                   "PRECIO4",     "PRECIO5",          "PRECIO6",      "PRECIO7",   "PRECIO8", "ALICUOTA_IVA",
                   "PuntoPedido", "RutaImagen",       "CODIGO_BARRA", "SUSPENDIDO"},
                  filas);
    InsertarFilas(db, "MA_PRECIOS", {"IdArticulo", "idlista", "PRECIO"}, precios);
    InsertarFilas(db, "Stk_Stock_UDKG", {"IDArticulo", "IdDeposito", "CantidadUD"}, stock);
    InsertarFilas(db, "V_MV_COTIZAR", {"IDARTICULO", "COT_OBSERVACIONES"},
                  {{data.articulos[0].idArticulo, "Cotizar con proveedor alternativo"},
                   {data.articulos[5].idArticulo, "Precio sujeto a cambio sin previo aviso"}});
    // Positions form a tree through their codes: a child starts with its parent's code, so "A0102"
    // lies in "A01", which lies in "A".
    InsertarFilas(db, "MA_POSICIONES", {"IDPOSICION", "DESCRIPCION"},
                  {{"A", "Nave A"},
                   {"A01", "Nave A - estantería 1"},
                   {"A0101", "Nave A - estantería 1 - nivel 1"},
                   {"A0102", "Nave A - estantería 1 - nivel 2"},
                   {"A02", "Nave A - estantería 2"},
                   {"B", "Nave B"},
                   {"B01", "Nave B - estantería 1"}});
}

// Writes the code tables that depend neither on the generated data nor on the generator, so calls
// can be added or moved here without changing any random value.
void TablasGenerales(sqlite3* db) {
    TablaDeCodigos(db, "V_TA_Origen", "IDOrigen", "DESCRIPCION", {"Nacional", "Importado", "Mercosur"});
    TablaDeCodigos(db, "V_TA_DESTINO", "IDDESTINO", "DESCRIPCION",
                   {"Consumo interno", "Reventa", "Exportación"});
    TablaDeCodigos(db, "V_TA_Categoria", "IDCategoria", "DESCRIPCION",
                   {"Mayorista", "Minorista", "Distribuidor"});
    // The codes are written out because the rows have more columns than TablaDeCodigos handles.
    // MA_CLIENTES refers to all four, so removing one would leave customers pointing at a missing
    // condition.
    InsertarFilas(db, "V_TA_Cpra_Vta",
                  {"IDCOND_CPRA_VTA", "DESCRIPCION", "CantidadDias", "HabilitadoPara", "DtoMaximo",
                   "FechaHora_Grabacion"},
                  {{"   1", "Contado", 0, "VC", 10.0, Valor::Fecha(QDate(2021, 1, 4))},
                   {"   2", "Cuenta corriente 30 días", 30, "VC", 5.0, Valor::Fecha(QDate(2021, 1, 4))},
                   {"   3", "Cuenta corriente 60 días", 60, "VC", 0.0, Valor::Fecha(QDate(2021, 1, 4))},
                   {"   4", "Cheque diferido 90 días", 90, "V", 0.0, Valor::Fecha(QDate(2022, 3, 1))}});
    TablaDeCodigos(db, "V_TA_MotivoStock", "IDMotivoStock", "DESCRIPCION",
                   {"Ajuste de inventario", "Rotura", "Vencimiento", "Transferencia entre depósitos"});
    TablaDeCodigos(db, "V_TA_Tareas", "IDTarea", "DESCRIPCION",
                   {"Entrega", "Instalación", "Visita comercial", "Reparación"});
    InsertarFilas(db, "V_TA_Tecnicos", {"IDTecnico", "NOMBRE"},
                  {{"   1", "Ledesma, Pablo"}, {"   2", "Quiroga, Esteban"}});
    TablaDeCodigos(db, "V_TA_MotivoCpra", "IDMotivoCpra", "DESCRIPCION",
                   {"Compra de mercadería", "Compra de insumos", "Servicios"});
    TablaDeCodigos(db, "V_TA_MotivoVta", "IDMotivoVta", "DESCRIPCION",
                   {"Venta de mercadería", "Venta de servicios"});
    TablaDeCodigos(db, "V_TA_MOTIVOS", "CODIGO", "DESCRIPCION",
                   {"Devolución", "Bonificación", "Diferencia de precio"});
    // Each bank is tied to its ledger account through the same cta constants as the journals, so
    // the codes agree.
    InsertarFilas(db, "V_TA_Bancos", {"IDBanco", "DESCRIPCION", "CUENTA"},
                  {{"   1", "Banco de la Nación Argentina", cta::BancoNacion},
                   {"   2", "Banco de Galicia", cta::BancoGalicia},
                   {"   3", "Banco de la Provincia", cta::BancoProvincia}});
    // The first and third cash boxes share one ledger account, so an account does not identify a
    // single box. Only the third is confidential.
    InsertarFilas(db, "V_TA_CAJAS", {"IDCajas", "DESCRIPCION", "CUENTA", "CONFIDENCIAL"},
                  {{"   1", "Caja central", cta::Caja, false},
                   {"   2", "Fondo fijo administración", cta::FondoFijo, false},
                   {"   3", "Caja tesorería", cta::Caja, true}});
    InsertarFilas(db, "V_TA_PERCEPCION", {"IDPERCEPCION", "DESCRIPCION", "CUENTA"},
                  {{"   1", "Percepción de IVA", cta::PercepcionesIva}});
    InsertarFilas(db, "V_TA_RETENCIONES", {"IDRETENCION", "DESCRIPCION", "CUENTA"},
                  {{"   1", "Retención de Ganancias", cta::RetencionesGananciasSufridas},
                   {"   2", "Retención de IVA", cta::RetencionesIvaSufridas},
                   {"   3", "Retención de Ingresos Brutos", cta::RetencionesIibbSufridas}});
    TablaDeCodigos(db, "V_ta_PoliticaPrecios", "codigo", "Descripcion",
                   {"Lista general", "Lista mayorista", "Promoción"});
    InsertarFilas(db, "V_TA_STATUS", {"CodigoEstado", "Descripcion", "Tipo"},
                  {{"   1", "Pendiente", "PEDIDO"},
                   {"   2", "Preparado", "PEDIDO"},
                   {"   3", "Entregado", "PEDIDO"},
                   {"   4", "Anulado", "PEDIDO"}});
    TablaDeCodigos(db, "V_TA_TIPOACEITES", "CODIGO", "DESCRIPCION",
                   {"Mineral", "Semisintético", "Sintético"});
    // These codes are 25 characters wide, 24 blanks and a digit, unlike the four-character codes
    // elsewhere; a lookup with "   1" finds nothing here.
    InsertarFilas(db, "V_MA_MANTENIMIENTOS", {"CODIGO", "DESCRIPCION", "CUENTA"},
                  {{Alinear(1, 25), "Service de autoelevador", cta::Mantenimiento},
                   {Alinear(2, 25), "Mantenimiento de cámaras de frío", cta::Mantenimiento},
                   {Alinear(3, 25), "Reparación de rodados", cta::Mantenimiento}});

    // One motive of each kind with its eight input rows, the template the direct creation copies.
    Filas compras;
    Filas ventas;
    // Both tables get rows "   1" to "   8" in CondIva under motive "   1". Within a table the
    // eight rows differ in nothing else.
    for (int condicion = 1; condicion <= 8; ++condicion) {
        // The first five values are the motive, the VAT condition and the accounts for the
        // Repuestos, Servicios and Otros columns.
        std::vector<Valor> c = {"   1", Alinear(condicion, 4), cta::Mercaderias, cta::Mantenimiento,
                                cta::Fletes};
        std::vector<Valor> v = {"   1", Alinear(condicion, 4), cta::Ventas, cta::Ventas, cta::VentasExentas};
        // Fills the remaining 27 of the 32 columns: every third one, starting with V_DFI_CTAVTA,
        // gets the VAT credit account, nine in all, and the others an empty text. The count must
        // change whenever a column is added or removed.
        for (int i = 0; i < 27; ++i) c.push_back(i % 3 == 0 ? Valor(cta::IvaCreditoFiscal) : Valor(""));
        // One value fewer than for purchases, because V_TA_Input_Ventas has 31 columns. Nine of
        // them receive the VAT debit account.
        for (int i = 0; i < 26; ++i) v.push_back(i % 3 == 0 ? Valor(cta::IvaDebitoFiscal) : Valor(""));
        compras.push_back(c);
        ventas.push_back(v);
    }
    InsertarFilas(
        db, "V_TA_Input_Compras",
        {"IdMotivoCpra", "CondIva",      "Repuestos",     "Servicios",     "Otros",           "V_DFI_CTAVTA",
         "V_DFI_IMPINT", "V_DFI_PERCIB", "V_DFI_PERCIVA", "V_DFI_PERCGAN", "V_DFI_DESCUENTO", "C_CFI_CTACPRA",
         "C_CFI_IMPINT", "C_CFI_PERCIB", "C_CFI_PERCIVA", "C_CFI_PERCGAN", "C_CFI_DESCUENTO", "PG_DESCUENTO",
         "PG_RETGAN",    "PG_RETIB",     "PG_RETIVA",     "PG_ANTICIPOS",  "CB_DESCUENTO",    "CB_RETGAN",
         "CB_RETIB",     "CB_RETIVA",    "CB_ANTICIPOS",  "CFI_IVARI",     "CFI_IVARNI",      "C_CFI_IMPITC",
         "CFI_IVARI1",   "CFI_IVARI2"},
        compras);
    // From DFI_IVARI onwards the columns differ from those of V_TA_Input_Compras, so the two lists
    // cannot be shared.
    InsertarFilas(db, "V_TA_Input_Ventas",
                  {"IdMotivoVta",     "CondIva",         "Repuestos",    "Servicios",     "Otros",
                   "V_DFI_CTAVTA",    "V_DFI_IMPINT",    "V_DFI_PERCIB", "V_DFI_PERCIVA", "V_DFI_PERCGAN",
                   "V_DFI_DESCUENTO", "C_CFI_CTACPRA",   "C_CFI_IMPINT", "C_CFI_PERCIB",  "C_CFI_PERCIVA",
                   "C_CFI_PERCGAN",   "C_CFI_DESCUENTO", "PG_DESCUENTO", "PG_RETGAN",     "PG_RETIB",
                   "PG_RETIVA",       "PG_ANTICIPOS",    "CB_DESCUENTO", "CB_RETGAN",     "CB_RETIB",
                   "CB_RETIVA",       "CB_ANTICIPOS",    "DFI_IVARI",    "DFI_IVARNI",    "COSTO_MERCADERIA",
                   "V_DFI_IMPITC"},
                  ventas);

    TablaDeCodigos(db, "TA_ESTADOS", "CODIGO", "DESCRIPCION", {"Activo", "Suspendido", "Dado de baja"});
    TablaDeCodigos(db, "TA_CLASIFICACIONES", "CODIGO", "DESCRIPCION",
                   {"Cliente A", "Cliente B", "Cliente C"});
    TablaDeCodigos(db, "TA_TIPOVEHICULO", "CODIGO", "DESCRIPCION", {"Utilitario", "Camión", "Automóvil"});
    // List order matters: MA_MODELOS and MA_VEHICULOS refer to these makes by number.
    TablaDeCodigos(db, "TA_MARCAVEHICULO", "CODIGO", "DESCRIPCION",
                   {"Ford", "Renault", "Mercedes-Benz", "Iveco"});
    TablaDeCodigos(db, "TA_PAISES", "CODIGO", "DESCRIPCION",
                   {"Argentina", "Uruguay", "Paraguay", "Brasil", "Chile"});
    TablaDeCodigos(db, "TA_TIPICOS", "CODIGO", "DESCRIPCION", {"Feriado nacional", "Día no laborable"});
    TablaDeCodigos(db, "TA_TIPODOCUMENTO", "CODIGO", "DESCRIPCION", {"DNI", "CUIT", "CUIL", "Pasaporte"});
    // MARCA holds the make's code, so "   3" ties the Sprinter to Mercedes-Benz.
    InsertarFilas(db, "MA_MODELOS", {"NOMBRE", "MARCA"},
                  {{"Transit", "   1"}, {"Kangoo", "   2"}, {"Sprinter", "   3"}, {"Daily", "   4"}});
    InsertarFilas(db, "MA_CHOFERES", {"CODIGO", "APELLIDO", "NOMBRE", "NUMERO_DOCUMENTO"},
                  {{"   1", "Cabrera", "Hernán", "20284561237"}, {"   2", "Vera", "Nicolás", "20331254786"}});
    // TIPO_VEHICULO and MARCA are codes, but MODELO repeats the model name from MA_MODELOS, so
    // renaming a model means changing both tables.
    InsertarFilas(db, "MA_VEHICULOS", {"PATENTE", "TIPO_VEHICULO", "MARCA", "MODELO", "TIPO"},
                  {{"AB123CD", "   1", "   1", "Transit", "Reparto"},
                   {"AC456EF", "   2", "   3", "Sprinter", "Reparto"},
                   {"AE789GH", "   2", "   4", "Daily", "Larga distancia"}});
    // Patente must exist in MA_VEHICULOS, while Chofer holds the driver's name as text, not the
    // code from MA_CHOFERES. The tax number repeats Empresa::Cuit as a literal and has to follow
    // it if that changes; it goes through FormatCuit, whereas customers and suppliers store the
    // bare digits.
    InsertarFilas(db, "V_MV_TROPA",
                  {"DTE", "FechaDte", "IdTropa", "Patente", "Chofer", "NroGuia", "CuitVendedor"},
                  {{"DTE-000154", Valor::Fecha(QDate(2025, 3, 12)), "T-0021", "AE789GH", "Vera, Nicolás",
                    "G-558120", FormatCuit(QStringLiteral("30711234566"))}});
    // Both rows belong to the "T-0021" written just above and share the sequence number, so only
    // `lado` tells them apart.
    InsertarFilas(
        db, "V_MV_TROPA_STOCK",
        {"idTropa", "categoria", "secuencia", "lado", "kg", "comprador", "fecha", "idPlanilla"},
        {{"T-0021", "Novillo", 1, "A", 121.5, "Frigorífico del Sur", Valor::Fecha(QDate(2025, 3, 14)), 1},
         {"T-0021", "Novillo", 1, "B", 119.8, "Frigorífico del Sur", Valor::Fecha(QDate(2025, 3, 14)), 1}});
    InsertarFilas(db, "v_mv_mutuales", {"CODIGO", "DESCRIPCION", "PORCENTAJE"},
                  {{"   1", "Mutual del Personal de Comercio", 2.5}, {"   2", "Mutual Rosarina", 3.0}});

    // From here on come the personnel tables. Their key columns are named after each table, so the
    // name has to be passed in every call.
    TablaDeCodigos(db, "P_TA_EstadoCivil", "IDEstadoCivil", "Descripcion",
                   {"Soltero/a", "Casado/a", "Divorciado/a", "Viudo/a"});
    TablaDeCodigos(db, "P_TA_Parentesco", "IDParentesco", "Descripcion",
                   {"Cónyuge", "Hijo/a", "Padre", "Madre"});
    TablaDeCodigos(db, "P_TA_ESTADOPOSTULANTE", "IDESTADOPOSTULANTE", "Descripcion",
                   {"Nuevo", "Entrevistado", "Contratado", "Descartado"});
    TablaDeCodigos(db, "P_TA_TITULOs", "IDTITULO", "Descripcion",
                   {"Secundario", "Terciario", "Universitario"});
    TablaDeCodigos(db, "P_TA_IDIOMAS", "IDIDIOMA", "Descripcion", {"Inglés", "Portugués", "Italiano"});
    TablaDeCodigos(db, "P_TA_Areas", "IDAreas", "Descripcion",
                   {"Administración", "Ventas", "Depósito", "Reparto"});
    TablaDeCodigos(db, "P_TA_EstadoBusqueda", "IDEstadoBusqueda", "Descripcion",
                   {"Abierta", "En curso", "Cerrada"});
    TablaDeCodigos(db, "P_TA_Grupos", "IDGrupo", "Descripcion", {"Convenio", "Fuera de convenio"});
    TablaDeCodigos(db, "P_TA_MotivoEgreso", "IDMotivoEgreso", "Descripcion",
                   {"Renuncia", "Despido", "Jubilación"});
    TablaDeCodigos(db, "P_TA_ObraSocial", "IDObraSocial", "Descripcion",
                   {"OSECAC", "Obra social de empleados de comercio del Litoral"});
    TablaDeCodigos(db, "P_TA_ZONARESIDENCIA", "IDZONARESIDENCIA", "Descripcion",
                   {"Centro", "Norte", "Sur", "Oeste"});
    // The name comes from Empresa, so the personnel tables show the same company name as the rest
    // of the demo.
    InsertarFilas(db, "P_MA_Empresas", {"IDEmpresa", "NombreEmpresa"}, {{"   1", Empresa::RazonSocial}});
    TablaDeCodigos(db, "P_TA_FormasDePago", "IDFormasDePago", "Descripcion",
                   {"Depósito en cuenta sueldo", "Efectivo"});
    TablaDeCodigos(db, "P_TA_CentroMedico", "IDCentroMedico", "Descripcion",
                   {"Sanatorio Los Álamos", "Clínica del Litoral"});
    TablaDeCodigos(db, "P_TA_Categorizacion", "IDCategorizacion", "Descripcion",
                   {"Administrativo A", "Vendedor B", "Maestranza"});
    TablaDeCodigos(db, "P_TA_CONOCIMIENTOS", "IDCONOCIMIENTO", "Descripcion",
                   {"Planilla de cálculo", "Manejo de autoelevador"});
    TablaDeCodigos(db, "P_TA_NIVELESTUDIO", "IDNIVELESTUDIO", "Descripcion",
                   {"Primario", "Secundario", "Terciario", "Universitario"});
    TablaDeCodigos(db, "P_SINDICATOS", "IdSindicato", "Descripcion", {"Empleados de Comercio", "Camioneros"});
    TablaDeCodigos(db, "P_TA_Funciones", "IDFunciones", "DESCRIPCION",
                   {"Cajero", "Vendedor", "Chofer", "Administrativo"});
}

}  // namespace

// Needs data with at least 60 customers and six articles, which GenerateMasterData supplies. Pass
// the generator in the same state to get the same rows again.
void EscribirMaestros(sqlite3* db, const MasterData& data, Prng& rng) {
    Cuentas(db);
    // Must stay ahead of Articulos: both draw from `rng`, and swapping them would change payment
    // conditions, reorder points and stock.
    Terceros(db, data, rng);
    Articulos(db, data, rng);
    // Runs last although customers already refer to its payment conditions, so the tables are not
    // written in the order of their references.
    TablasGenerales(db);
}

}  // namespace vq::demo
