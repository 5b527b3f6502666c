#pragma once

#include "Variant.h"
#include "VbError.h"

#include <QString>

class QWidget;

// Text, number, path, password and form helpers of the utility library.
class ClsFunciones {
public:
    // The value as text (CStr); Null and Empty give "".
    QString ValorATexto(const vb::Variant& valor) const;

    // The number a text holds, as Currency (rounded half to even at the 4th decimal); 0 when the
    // text holds no number. Blanks around, a sign and an exponent are allowed. Both "," and "."
    // are read as the decimal mark: when the text holds both, the last one is the decimal mark
    // and the other groups thousands; a mark that appears once is the decimal mark, one that
    // appears several times groups thousands ("1.234.567"). Error 6 when it does not fit.
    vb::Currency TextoANumero(const QString& texto) const;
    // The whole part (toward zero) of the number the text holds, by the same reading; 0 when
    // there is none; error 6 outside a Long.
    long TextoAEntero(const QString& texto) const;

    // The text without surrounding blanks, right-aligned with blanks in `ancho` characters; a
    // longer text is returned whole. Error 5 for a negative width.
    QString AlinearDerecha(const QString& texto, int ancho) const;
    // Exactly `largo` characters: cut, or padded with blanks on the right. Error 5 when negative.
    QString RellenarTexto(const QString& texto, int largo) const;
    // Removes every occurrence of each non-empty argument.
    QString QuitarCaracteres(const QString& texto, const QString& c1, const QString& c2 = {},
                             const QString& c3 = {}) const;
    // Every occurrence, letter case included; an empty search text changes nothing.
    QString Reemplazar(const QString& texto, const QString& buscar, const QString& reemplazo) const;
    // Every occurrence of a name as a whole word, without regard to case: letters, digits and
    // "_", "#", "@", "$" continue a name; "@Admin_" before a name does not.
    QString ReemplazarPalabra(const QString& texto, const QString& anterior, const QString& nueva) const;
    // A fixed-length field without its trailing padding (blanks and Chr(0)).
    QString RecortarTexto(const QString& campo) const;
    // Words separated by blanks, tabs or line breaks.
    long ContarPalabras(const QString& texto) const;

    // The stored form of a code in a column `largo` characters wide: the code without
    // surrounding blanks, right-aligned with blanks when it is all digits, left-aligned and
    // padded with blanks otherwise. A code longer than the column is returned whole (the database
    // then reports it) and without a width (0 or less) the text is returned unchanged.
    QString FormatearCodigo(const QString& texto, int largo = 0) const;

    // A folder to which a file name can be appended directly: the separator it already uses
    // ("\" when it has none) is added unless it ends with one. "" stays "".
    QString NormalizarRuta(const QString& ruta) const;

    // Reversible encoding of stored passwords (TA_USUARIOS, BASES.TXT, the INI file); see the
    // scheme in ClsFuncionesClaves.cpp. Desencriptar raises error 5 on a text Encriptar cannot
    // have produced.
    QString Encriptar(const QString& texto) const;
    QString Desencriptar(const QString& texto) const;

    // The standard error dialog: the error's number, description and the routine (and the extra
    // text, when one is given) in a box with Abort, Retry and Ignore. Returns the answer: 4 retry,
    // 5 ignore, 3 abort; 0 without showing anything when the error number is 0.
    int MostrarError(const vb::VbError& error, const vb::Variant& extra = {},
                     const QString& rutina = {}) const;
    static QString TextoError(const vb::VbError& error, const vb::Variant& extra, const QString& rutina);
    static constexpr int kBotonesError = 18;
    static inline const QString kTituloError = QStringLiteral("Aviso al operador");

    // Called at the end of a form's load, after its style. With `centrar` the form is centred on
    // its screen; otherwise nothing changes.
    void PrepararFormulario(QWidget* formulario, bool centrar) const;
};
