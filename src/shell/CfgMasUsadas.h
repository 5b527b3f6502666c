#pragma once

#include "Variant.h"

#include <QString>

// The statistics connection and its query time-out (TimeOutConsultas, a session value), and the
// settings the suite's shared code consults most, loaded once at start-up.

// Opens DbEstadisticas on the main server and reads TimeOutConsultas (45 unless it says otherwise);
// a missing or zero TimeOut is written back as 0 in group BaseDeDatos.
void VerificaConexionTV();

// Reads the most-used settings and the user's row into the globals below (and CondicionIvaEmpresa
// of the business-unit data). `carpeta` is the
// application folder ready for a file name to be appended.
void CfgMasUsadas(const QString& carpeta);

// The statistics database: its name is also its login user and password.
inline const QString kBaseEstadisticas = QStringLiteral("KS_WDJPRXZBMIQI");

extern bool MostrarStockConsultas;
extern QString TituloClientes;
extern QString TituloProveedores;
extern QString ArchivoTareasDoc;
extern bool ExigeClaveConsultaLike;
extern bool ConsultaLikeActiva;
extern QString DecimalesCantidad;
extern bool MultiplesMonedas;
extern bool FacturaProforma;
extern bool CentrosDeCosto;
extern bool StockUdKg;
extern QString UnidadNegocioUsuario;
extern QString ClasesPrecioUsuario;
extern QString UnidadMedidaM3;
extern QString UnidadMedidaBL;
extern QString UnidadMedidaKG;
extern int PeriodoActual;
extern bool RazonSocialPorUnidad;
extern bool ValidaCodigoBarra;
extern long ColorFondo;
extern long ColorLetra;
extern bool ModuloOrdenTrabajo;
extern bool ModificaPrecioV;
extern bool ModificaPrecioC;
extern bool Maderera;
extern QString MadTiras;
extern QString MadP2;
extern QString MadML;
extern QString MadM2;
extern QString MadHojas;
extern QString MadMLP2;
extern QString MadM2P2;
extern QString MadMLM2;
extern QString CuentaCentroDistribucion;
extern vb::Currency MaximoDescuento;
extern vb::Currency MaximoDescuentoProforma;
extern bool PideClaveStockNegativo;
extern bool PideClaveMarkUpBase;
extern bool PideClaveLimiteCredito;
extern bool SSBloqueoActivo;
extern bool UtilizarFechaDia;
extern bool LoteAutomaticoIngreso;
extern bool LoteAutomaticoIngresoOP;
extern QString TopDefault;
