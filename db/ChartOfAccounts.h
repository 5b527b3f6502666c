#pragma once

#include <QString>
#include <vector>

namespace vq::demo {

// One row of MA_CUENTAS. Codes grow by prefix (1, 11, 111, 11101): the tree lookup and the
// journal both rely on every parent code being a prefix of its children's.
struct Cuenta {
    const char* codigo;
    const char* descripcion;
    char saldoHabitual;            // 'D' or 'H'
    bool cajaYBanco = false;       // cash and bank accounts offered by the cash-and-bank lookup
    const char* medioDePago = "";  // "RI", "RG", "RB" for withholdings, "" otherwise
    bool confidencial = false;     // hidden from users who are not administrators

    int nivel() const;
    bool titulo() const;  // a heading: no movement is posted to it
};

const std::vector<Cuenta>& PlanDeCuentas();

// Accounts the journal generator posts to.
namespace cta {
inline constexpr const char* Caja = "11101";
inline constexpr const char* FondoFijo = "11102";
inline constexpr const char* BancoNacion = "11103";
inline constexpr const char* BancoGalicia = "11104";
inline constexpr const char* BancoProvincia = "11105";
inline constexpr const char* ValoresADepositar = "11106";
inline constexpr const char* PlazosFijos = "11201";
inline constexpr const char* DeudoresPorVentas = "11301";
inline constexpr const char* DocumentosACobrar = "11302";
inline constexpr const char* IvaCreditoFiscal = "11401";
inline constexpr const char* PercepcionesIva = "11402";
inline constexpr const char* RetencionesGananciasSufridas = "11403";
inline constexpr const char* RetencionesIvaSufridas = "11404";
inline constexpr const char* RetencionesIibbSufridas = "11405";
inline constexpr const char* AnticiposAlPersonal = "11406";
inline constexpr const char* Mercaderias = "11501";
inline constexpr const char* Rodados = "12101";
inline constexpr const char* MueblesYUtiles = "12102";
inline constexpr const char* EquiposComputacion = "12103";
inline constexpr const char* Proveedores = "21101";
inline constexpr const char* ChequesDiferidos = "21103";
inline constexpr const char* SueldosAPagar = "21201";
inline constexpr const char* CargasSocialesAPagar = "21202";
inline constexpr const char* SindicatoAPagar = "21203";
inline constexpr const char* IvaDebitoFiscal = "21301";
inline constexpr const char* IvaAPagar = "21302";
inline constexpr const char* IibbAPagar = "21303";
inline constexpr const char* RetencionesGananciasADepositar = "21305";
inline constexpr const char* HonorariosDirectoresAPagar = "21401";
inline constexpr const char* PrestamoBancario = "21501";
inline constexpr const char* Ventas = "41101";
inline constexpr const char* VentasExentas = "41102";
inline constexpr const char* DevolucionesSobreVentas = "41103";
inline constexpr const char* InteresesGanados = "42101";
inline constexpr const char* CostoMercaderiasVendidas = "51101";
inline constexpr const char* Fletes = "52101";
inline constexpr const char* Comisiones = "52102";
inline constexpr const char* Publicidad = "52103";
inline constexpr const char* IngresosBrutos = "52104";
inline constexpr const char* SueldosYJornales = "53101";
inline constexpr const char* CargasSociales = "53102";
inline constexpr const char* HonorariosProfesionales = "53103";
inline constexpr const char* Alquileres = "53104";
inline constexpr const char* ServiciosPublicos = "53105";
inline constexpr const char* TelefonoEInternet = "53106";
inline constexpr const char* Papeleria = "53107";
inline constexpr const char* Seguros = "53108";
inline constexpr const char* Mantenimiento = "53109";
inline constexpr const char* Combustibles = "53110";
inline constexpr const char* HonorariosDirectores = "53111";
inline constexpr const char* GastosBancarios = "54101";
inline constexpr const char* InteresesPagados = "54102";
inline constexpr const char* ImpuestoDebitosCreditos = "54103";
}  // namespace cta

}  // namespace vq::demo
