#pragma once

#include <QHash>
#include <QString>

// One journal entry shown whole: its lines (account, description, debit, credit), a four-line
// header and the VAT-book text of its VAT lines. Lines end with a carriage return alone; the labels
// that show them use a fixed-pitch font, so the colons line up.

// Where an entry is shown: the entry grid (row 0 headings, a data row per line) and two labels.
class DestinoAsiento {
public:
    virtual ~DestinoAsiento() = default;
    // Every text cleared, 2 rows of 4 columns, the headings in row 0.
    virtual void InicializaGrid() = 0;
    virtual int Rows() const = 0;
    virtual void SetRows(int rows) = 0;
    virtual void SetTextMatrix(int row, int col, const QString& text) = 0;
    virtual void SetEncabezado(const QString& texto) = 0;
    virtual void SetLibroIVA(const QString& texto) = 0;
    // The account descriptions already read, by account as the lines give it; none when the
    // destination keeps none.
    virtual QHash<QString, QString>* DescripcionesCuentas() { return nullptr; }
};

// Headings of the entry grid, and their widths in "X" characters.
inline const QString kTitulosAsiento[4] = {QStringLiteral("Cuenta"), QStringLiteral("Descripción"),
                                           QStringLiteral("Debe"), QStringLiteral("Haber")};
constexpr int kAnchosAsiento[4] = {15, 35, 8, 8};

// The statements of one entry. With month and entry number (both not 0): that entry of the voucher.
// Otherwise, without an account: every line of the voucher. Values are quoted with their own
// apostrophes doubled.
QString SentenciaAsientoNumero(const QString& tc, const QString& sucursal, const QString& numero,
                               const QString& letra, short mesOperativo, long numeroAsiento);
QString SentenciaAsientoComprobante(const QString& tc, const QString& sucursal, const QString& numero,
                                    const QString& letra);
// With an account (a movement of the list): the movement itself, then the entry it belongs to.
QString SentenciaMovimiento(const QString& cuenta, const QString& tc, const QString& sucursal,
                            const QString& numero, const QString& letra);
QString SentenciaAsientoDeMovimiento(const QString& tc, const QString& sucursal, const QString& numero,
                                     const QString& letra, const QString& numeroAsiento);

// An amount of the entry as Format writes it with "#########0.00" (`enteros` 1) or "00.00" (2): the
// regional decimal separator, at least that many integer digits; a text that is no number as it is.
QString DosDecimales(const QString& valor, int enteros);

// Whether a line's "Debe-Haber" names `lado` ('D' or 'H'): a text compare of the trimmed text.
bool EsLado(const QString& debeHaber, char16_t lado);

// What Format writes for the text with "dd/mm/yyyy", and with as many zeros as digitos.
QString FechaDiaPrimero(const QString& valor);
QString ConCeros(const QString& valor, int digitos);

// Loads the entry into `destino`, reading through DbPrincipal. Errors go to the library's error box
// (routine "CargarDatos"): retry runs the failed step again, ignore goes on, anything else leaves
// with what was written so far.
void CargarDatos(DestinoAsiento& destino, const QString& tc, const QString& sucursal, const QString& numero,
                 const QString& letra, short mesOperativo, long numeroAsiento, const QString& cuenta);
