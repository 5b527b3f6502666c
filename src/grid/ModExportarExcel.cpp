#include "ModExportarExcel.h"

#include "Conversions.h"
#include "DB_Dll.h"
#include "DialogService.h"
#include "Dll_Display.h"
#include "Events.h"
#include "FileNames.h"
#include "Format.h"
#include "FuncionesGenerales.h"
#include "Globales.h"
#include "StepRunner.h"
#include "Strings.h"

#include <QDir>
#include <QElapsedTimer>
#include <cmath>
#include <string_view>

namespace {

QString tituloExcel;
QString subtituloExcel;
QString destinoExcel;
double filaExcel = 1;
QString ultimoLibro;

// Progress is drawn this often (ms), whatever the number of rows.
constexpr qint64 kIntervaloAvance = 200;

// What a column holds, by the type the database declares for it.
enum class Clase { Entero, Numero, Importe, Fecha, Otro };

Clase claseDe(long tipo) {
    switch (tipo) {
        case 2:
        case 3:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return Clase::Entero;
        case 4:
        case 5:
            return Clase::Numero;
        case 6:
        case 14:
        case 131:
        case 139:
            return Clase::Importe;
        case 7:
        case 133:
        case 134:
        case 135:
            return Clase::Fecha;
        default:
            return Clase::Otro;
    }
}

const QString kImporte = QStringLiteral("#,##0.00");
const QString kFecha = QStringLiteral("dd/mm/yyyy");
const QString kHora = QStringLiteral("hh:mm:ss");
const QString kTexto = QStringLiteral("@");
constexpr int kGris = 15;  // every other data row; the rows between stay unfilled

// The styles of the data rows, by band (0 plain, 1 grey), made once per workbook.
struct Estilos {
    explicit Estilos(vb::Workbook& libro) {
        for (int b = 0; b < 2; ++b) {
            const int relleno = b ? kGris : 0;
            general[b] = libro.AddStyle({{}, {}, false, relleno, false});
            importe[b] = libro.AddStyle({kImporte, {}, false, relleno, false});
            texto[b] = libro.AddStyle({kTexto, {}, false, relleno, false});
            fecha[b] = libro.AddStyle({kFecha, {}, false, relleno, false});
            hora[b] = libro.AddStyle({kHora, {}, false, relleno, false});
        }
        total = libro.AddStyle({{}, {}, true, 0, false});
        totalImporte = libro.AddStyle({kImporte, {}, true, 0, false});
    }
    vb::Workbook::StyleId general[2], importe[2], texto[2], fecha[2], hora[2], total, totalImporte;
};

// One exported column: where its field is, where it goes, and the running sum its total caches.
struct Columna {
    int campo = 0;
    int hoja = 0;
    Clase clase = Clase::Otro;
    bool ultimoCosto = false;
    qint64 diezmilesimos = 0;  // amounts, summed exactly
    long double resto = 0;     // any other number
};

bool leeComoNumero(const QString& texto) {
    try {
        return gFunciones->TextoANumero(texto).scaled != 0;
    } catch (const vb::VbError&) {
        return true;  // too many digits for an amount, but a number all the same
    }
}

// A text of digits only, as the spreadsheet takes one that is given as a value.
bool esEntero(const QString& t) {
    if (t.isEmpty() || t.size() > 16) return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() && !(i == 0 && t[i] == QLatin1Char('-') && t.size() > 1)) return false;
    return true;
}

void escribirFecha(vb::Workbook& libro, int fila, Columna& c, double serie, const Estilos& st, int b) {
    const double dia = std::floor(serie);
    if (serie != dia && !c.ultimoCosto) {
        libro.WriteNumber(fila, c.hoja, serie - dia, st.hora[b]);
        c.resto += serie - dia;
    } else {
        libro.WriteNumber(fila, c.hoja, dia, st.fecha[b]);
        c.resto += dia;
    }
}

// Writes one value; true when it went in as a date (the sheet's columns are then fitted).
bool escribirCelda(vb::Workbook& libro, int fila, Columna& c, const vb::Variant& v, const Estilos& st,
                   int b) {
    if (v.isNull() || v.isEmpty()) {
        if (b) libro.WriteBlank(fila, c.hoja, st.general[b]);
        return false;
    }
    const bool numero = v.isNumeric() && v.type() != vb::Variant::Type::Boolean;
    if (c.clase == Clase::Importe && numero) {
        const double d = v.toDouble();
        libro.WriteNumber(fila, c.hoja, d, st.importe[b]);
        c.diezmilesimos += std::llround(d * 10000.0);
        return false;
    }
    if (numero) {
        const double d = v.toDouble();
        libro.WriteNumber(fila, c.hoja, d, st.general[b]);
        c.resto += d;
        return false;
    }
    if (v.isDate()) {
        escribirFecha(libro, fila, c, v.toOADate(), st, b);
        return true;
    }
    // Texts go by what they read as: a code of digits stays text, keeping its zeros ("0000" as much
    // as "0001").
    const QString t = vb::Trim(gFunciones->ValorATexto(v));
    if (leeComoNumero(t) || esEntero(t)) {
        libro.WriteText(fila, c.hoja, t, st.texto[b]);
    } else if (vb::IsDate(vb::Variant(t))) {
        escribirFecha(libro, fila, c, vb::ToOADate(vb::CDate(vb::Variant(t))), st, b);
        return true;
    } else {
        libro.WriteText(fila, c.hoja, t, st.general[b]);
    }
    return false;
}

// What a text (its blanks trimmed) goes out as, where its bytes settle it without the text
// functions: a code of digits; or a text that reads neither as a number nor as a date, for it has
// no digit and no other character than ASCII, or it has a letter no number has beside a run of
// digits longer than any part of a date (a run that follows "." or "," may be a fraction of a
// second).
enum class Lectura { Codigo, Texto, Dudosa };

Lectura lecturaDe(std::string_view t) {
    bool digitos = !t.empty() && t.size() <= 16, algunDigito = false, ascii = true, letra = false,
         tramoLargo = false;
    size_t inicio = 0;  // of the run of digits under way
    for (size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c >= '0' && c <= '9') {
            if (i == 0 || t[i - 1] < '0' || t[i - 1] > '9') inicio = i;
            algunDigito = true;
            if (i - inicio == 4 && (inicio == 0 || (t[inicio - 1] != '.' && t[inicio - 1] != ',')))
                tramoLargo = true;
            continue;
        }
        if (!(i == 0 && c == '-' && t.size() > 1)) digitos = false;
        if (c >= 0x80) ascii = false;
        const unsigned char minuscula = c | 0x20;
        if (minuscula >= 'a' && minuscula <= 'z' && minuscula != 'e') letra = true;
    }
    if (digitos) return Lectura::Codigo;
    if ((!algunDigito && ascii) || (letra && tramoLargo)) return Lectura::Texto;
    return Lectura::Dudosa;
}

// Writes one value as the engine holds it; true when it went in as a date.
bool escribirValor(vb::Workbook& libro, int fila, Columna& c, const vb::ado::RawValue& v, const Estilos& st,
                   int b) {
    using K = vb::ado::RawValue::Kind;
    switch (v.kind) {
        case K::Null:
            if (b) libro.WriteBlank(fila, c.hoja, st.general[b]);
            return false;
        case K::Number:
            libro.WriteNumber(fila, c.hoja, v.number,
                              c.clase == Clase::Importe ? st.importe[b] : st.general[b]);
            if (c.clase == Clase::Importe)
                c.diezmilesimos += std::llround(v.number * 10000.0);
            else
                c.resto += v.number;
            return false;
        case K::Date:
            escribirFecha(libro, fila, c, v.number, st, b);
            return true;
        case K::Text: {
            std::string_view t(v.text, size_t(v.size));
            while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
            while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
            switch (lecturaDe(t)) {
                case Lectura::Codigo:
                    libro.WriteText(fila, c.hoja, t, st.texto[b]);
                    return false;
                case Lectura::Texto:
                    libro.WriteText(fila, c.hoja, t, st.general[b]);
                    return false;
                case Lectura::Dudosa:
                    return escribirCelda(
                        libro, fila, c, vb::Variant(QString::fromUtf8(t.data(), qsizetype(t.size()))), st, b);
            }
            return false;
        }
        case K::Other:
            return escribirCelda(libro, fila, c, v.other, st, b);
    }
    return false;
}

QString sinComillas(const QString& nombre) {
    return vb::ResolvePath(vb::Replace(nombre, QStringLiteral("\""), QString()));
}

}  // namespace

std::unique_ptr<vb::Workbook>& ExcelAplicacion() {
    static std::unique_ptr<vb::Workbook> aplicacion;
    return aplicacion;
}

QString UltimoLibroExcel() {
    return ultimoLibro;
}

QString LetraColumna(int index) {
    return vb::ColumnLetters(index + 1);
}

void NuevoLibroExcel(short& sheets) {
    if (sheets == 0) sheets = 2;
    ExcelAplicacion() = std::make_unique<vb::Workbook>(destinoExcel, sheets);
}

void EncabezadoExcel(int count, const QStringList& names, const std::vector<long>& widths) {
    filaExcel = exportar::EscribirEncabezado(*ExcelAplicacion(), count, names, widths, !tituloExcel.isEmpty(),
                                             tituloExcel, subtituloExcel,
                                             [] { return vb::Variant(FechaServidor()); });
}

namespace exportar {

int EscribirEncabezado(vb::Workbook& libro, int count, const QStringList& names,
                       const std::vector<long>& widths, bool conTitulo, const QString& titulo,
                       const QString& subtitulo, const std::function<vb::Variant()>& fecha) {
    int fila = 1;
    // Red and bold; the sheet-wide size 11 set after them applies to the title lines too.
    const auto rojo = libro.AddStyle({{}, 255, true, 0, false});
    if (conTitulo) {
        libro.WriteText(fila, 2, titulo, rojo);
        // The date goes over the last column, unless that is the title's own cell.
        const int columnaFecha = count - 1 == 2 ? 3 : count - 1;
        libro.WriteText(fila, columnaFecha, vb::Format(fecha(), QStringLiteral("DD/MM")), rojo);
        ++fila;
    }
    if (!subtitulo.isEmpty()) {
        libro.WriteText(fila, 1, subtitulo, rojo);
        ++fila;
    }
    const auto encabezado = libro.AddStyle({{}, 0xFFFFFF, true, 5, true});
    const int ultima = int(names.size()) - 1;
    for (int i = 1; i <= ultima; ++i) libro.WriteText(fila, i, names[i], encabezado);
    for (int i = 1; i <= ultima; ++i) libro.SetColumnWidth(i, double(widths[size_t(i)]) / 90.0);
    return fila;
}

void RegistrarLibro(const QString& archivo) {
    ultimoLibro = archivo;
}

void Exportar(const Exportacion& e) {
    const bool guardar = !e.Preview && !e.nombre.isEmpty();
    const QString archivo =
        guardar ? sinComillas(e.nombre) : vb::ShownWorkbookPath(QStringLiteral("Exportacion"));
    RecordsetRef rs;
    {
        QString t = e.sql;
        DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
    }
    // A statement that failed has been reported by AbrirRecordset; with no rows there is nothing
    // to write, and a workbook already saved under the name stays as it was.
    if (!rs || rs->State() != vb::ado::adStateOpen) return;
    std::optional<vb::VbError> fallo;
    bool mostrado = false;
    bool cancelado = false;
    vb::Steps s([&](const vb::VbError& err) {
        fallo = err;
        return 0;
    });
    s([&] {
        if (rs->Bof() && rs->Eof()) return vb::Flow::Exit;
        const long total = rs->RecordCount();
        const int encabezado = 1 + (e.conTitulo ? 1 : 0) + (e.subtitulo.isEmpty() ? 0 : 1);
        const long caben = vb::Workbook::kMaxRows - encabezado - (e.totales.isEmpty() ? 0 : 1);
        if (total > caben) {
            vb::Dialogs().MsgBox(QStringLiteral("El resultado tiene %1 filas y una hoja de Excel admite %2 "
                                                "debajo del encabezado. Acote la consulta para exportarla.")
                                     .arg(total)
                                     .arg(caben),
                                 vb::vbExclamation);
            return vb::Flow::Exit;
        }
        vb::ado::Fields& campos = rs->Fields();
        // Every field but the key ID, with its header and width.
        QStringList nombres{QString()};
        std::vector<long> anchos{0};
        std::vector<Columna> columnas;
        for (int i = 0; i < campos.Count(); ++i) {
            vb::ado::Field& f = campos.Item(i);
            if (f.Name().compare(QStringLiteral("ID"), e.sensible) == 0) continue;
            nombres << f.Name();
            anchos.push_back(qMax(500L, f.DefinedSize()));
            Columna c;
            c.campo = i;
            c.hoja = int(columnas.size()) + 1;
            c.clase = claseDe(f.Type());
            c.ultimoCosto = f.Name().compare(QStringLiteral("FhUltimoCosto"), e.sensible) == 0;
            columnas.push_back(c);
        }
        vb::Workbook* libro = e.abrir(archivo);
        const int filaEncabezado = e.encabezar(nombres, anchos);
        const Estilos st(*libro);
        mostrado = true;
        e.mostrar();

        // Rows go out as they are read; the progress is drawn by the clock, not by the row.
        QElapsedTimer reloj;
        reloj.start();
        qint64 proximo = 0;
        long hechas = 0;
        int fila = filaEncabezado;
        bool conFechas = false;
        rs->ReadRaw([&](const std::vector<vb::ado::RawValue>& valores) {
            vb::DoEvents();
            if (reloj.elapsed() >= proximo) {
                e.avance(hechas, total);
                proximo = reloj.elapsed() + kIntervaloAvance;
            }
            if (e.cancelado()) {
                cancelado = true;
                return false;
            }
            ++fila;
            const int banda = fila % 2;
            for (Columna& c : columnas)
                if (escribirValor(*libro, fila, c, valores[size_t(c.campo)], st, banda)) conFechas = true;
            ++hechas;
            return true;
        });
        if (!cancelado) e.avance(hechas, total);
        if (conFechas) libro->AutoFitColumns();
        if (!cancelado && hechas > 0) {
            const int filaTotales = fila + 1;
            for (const QString& nombre : vb::Split(e.totales, QStringLiteral(",")))
                for (const Columna& c : columnas)
                    if (campos.Item(c.campo).Name().compare(nombre, e.sensible) == 0) {
                        const QString L = LetraColumna(c.hoja - 1);
                        const double valor = double(c.diezmilesimos) / 10000.0 + double(c.resto);
                        libro->WriteFormula(
                            filaTotales, c.hoja,
                            QStringLiteral("=SUM(%1%2:%1%3)").arg(L).arg(filaEncabezado + 1).arg(fila), valor,
                            c.clase == Clase::Importe ? st.totalImporte : st.total);
                    }
        }
        libro->Save();
        RegistrarLibro(archivo);
        return vb::Flow::Next;
    });
    if (mostrado) e.cerrar(cancelado);
    DbPrincipal->CierraRecordset(rs);
    if (fallo) {
        vb::Dialogs().MsgBox(QStringLiteral("No se pudo exportar a Excel: ") + fallo->Description,
                             vb::vbCritical);
        return;
    }
    if (!s.left() && !guardar && !vb::OpenWorkbook(archivo))
        vb::Dialogs().MsgBox(QStringLiteral("No hay un programa que abra el libro, o no pudo abrirlo. "
                                            "El libro quedó guardado en:\n") +
                                 QDir::toNativeSeparators(archivo),
                             vb::vbInformation);
}

}  // namespace exportar

void ExportarExcelPorRS(const QString& sql, bool Preview, const QString& ElTitulo, const QString& ElTitulo1,
                        const QString& ElNombre, vb::PictureBox* PicMsg, short /*cantHojas*/,
                        const QString& CamposTotaliza) {
    bool cancelado = false;
    exportar::Exportacion e;
    e.sql = sql;
    e.Preview = Preview;
    e.titulo = ElTitulo;
    e.subtitulo = ElTitulo1;
    e.nombre = ElNombre;
    e.totales = CamposTotaliza;
    e.sensible = Qt::CaseSensitive;
    e.conTitulo = !ElTitulo.isEmpty();
    e.abrir = [](const QString& archivo) {
        destinoExcel = archivo;
        short hojas = 0;
        NuevoLibroExcel(hojas);
        return ExcelAplicacion().get();
    };
    e.encabezar = [&](const QStringList& nombres, const std::vector<long>& anchos) {
        tituloExcel = ElTitulo;
        subtituloExcel = ElTitulo1;
        filaExcel = 1;
        EncabezadoExcel(int(nombres.size()), nombres, anchos);
        return int(filaExcel);
    };
    e.mostrar = [&] {
        if (PicMsg) return;
        vb::DoEvents();
        CartelDisplay->CartelInicio(QStringLiteral("Exportando a Excel"), true);
        vb::DoEvents();
    };
    e.avance = [&](long hechas, long total) {
        if (!PicMsg) {
            CartelDisplay->CartelMostrar(cancelado, vb::Variant(QStringLiteral("Exportando a Excel")),
                                         vb::Variant(QStringLiteral("Espere Por Favor")),
                                         vb::Variant(QStringLiteral("%1 de %2").arg(hechas).arg(total)));
        } else {
            MostrarProgreso(*PicMsg, vb::Variant(double(hechas) * 100.0 / double(total)), 255,
                            ElTitulo + QStringLiteral(" Leidos: %1 DE %2 Avance: ").arg(hechas).arg(total));
        }
    };
    e.cancelado = [&] { return cancelado; };
    e.cerrar = [&](bool) {
        CartelDisplay->CartelCerrar();
        if (!PicMsg) CartelDisplay->CartelCerrar();
    };
    exportar::Exportar(e);
    ExcelAplicacion().reset();
}
