/*
 * Turns VB runtime error numbers into C++ exceptions. Raise throws a VbError, whose constructor
 * takes a missing description from the ErrorDescription table and then stores number and text as
 * the bytes that what() hands out. A number outside the table with no description of its own ends
 * up with an empty one.
 */
#include "VbError.h"

namespace vb {

VbError::VbError(long number, QString description, QString source)
    : Number(number), Description(std::move(description)), Source(std::move(source)) {
    if (Description.isEmpty()) Description = ErrorDescription(number);
    // Built once here so that what(), which is noexcept, only has to return a pointer; that
    // pointer is good while the exception lives. Number 11 without a description gives "11:
    // División por cero". Number and Description are public, but changing them later does not
    // change this text.
    what_ = QStringLiteral("%1: %2").arg(Number).arg(Description).toUtf8();
}

const char* VbError::what() const noexcept { return what_.constData(); }

QString ErrorDescription(long number) {
    switch (number) {
    case 3: return QStringLiteral("Return sin GoSub");
    case 5: return QStringLiteral("Argumento o llamada a procedimiento no válida");
    case 6: return QStringLiteral("Desbordamiento");
    case 7: return QStringLiteral("Memoria insuficiente");
    case 9: return QStringLiteral("El subíndice está fuera del intervalo");
    case 11: return QStringLiteral("División por cero");
    case 13: return QStringLiteral("No coinciden los tipos");
    case 28: return QStringLiteral("Espacio de pila insuficiente");
    case 52: return QStringLiteral("Nombre o número de archivo incorrecto");
    case 53: return QStringLiteral("No se ha encontrado el archivo");
    case 54: return QStringLiteral("Modo de archivo incorrecto");
    case 55: return QStringLiteral("El archivo ya está abierto");
    case 57: return QStringLiteral("Error de E/S en dispositivo");
    case 58: return QStringLiteral("El archivo ya existe");
    case 61: return QStringLiteral("Disco lleno");
    case 62: return QStringLiteral("La entrada pasa del final del archivo");
    case 63: return QStringLiteral("Número de registro incorrecto");
    case 70: return QStringLiteral("Permiso denegado");
    case 75: return QStringLiteral("Error de acceso a la ruta o el archivo");
    case 76: return QStringLiteral("No se ha encontrado la ruta de acceso");
    case 91: return QStringLiteral("Variable de tipo Object o la variable de bloque With no está establecida");
    case 94: return QStringLiteral("Uso no válido de Null");
    case 380: return QStringLiteral("Valor de propiedad no válido");
    case 400: return QStringLiteral("El formulario ya se muestra; no se puede mostrar de forma modal");
    case 424: return QStringLiteral("Se requiere un objeto");
    case 438: return QStringLiteral("El objeto no admite esta propiedad o método");
    case 457: return QStringLiteral("Esta clave ya está asociada con un elemento de esta colección");
    case 32811: return QStringLiteral("No se encontró el elemento");
    // A caller raising a number without an entry, such as 1004, has to pass its own description.
    default: return {};
    }
}

// Source comes before description here, while the constructor takes them the other way round. Both
// are strings, so a swap would compile unnoticed.
void Raise(long number, const QString& source, const QString& description) {
    throw VbError(number, description, source);
}

}  // namespace vb
