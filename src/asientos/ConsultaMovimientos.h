#pragma once

#include <QString>

// The account-movement list of the query form: one SELECT over the journal, handed to the paged grid.

// The SELECT of an account's movements between two dates as typed (dd/mm/yyyy, or the regional short
// date of the week and day presets); any of the three may be empty, and the account "*" means every
// account. Values go between apostrophes with their own apostrophes doubled, so a typed text never
// ends its literal. Without any condition the list starts on 01/01/2000.
QString SentenciaMovimientos(const QString& codigo, const QString& fhDesde, const QString& fhHasta);

// The grid pages by excluding the keys of earlier pages, so its key must be unique: the journal's
// identity column, not the account (every movement of one account shares it, and pages after the
// first would come out empty).
inline const QString kClaveMovimientos = QStringLiteral("ID");
constexpr long kFilasPaginaMovimientos = 5000;

// The voucher keys and account of one movement of the journal.
struct ClaveMovimiento {
    QString tc;
    QString sucursal;
    QString numero;
    QString letra;
    QString cuenta;
};

// Reads the keys of the movement whose ID is `id` (a whole number as text). False, with nothing
// read, when `id` is no whole number or no movement has it; errors are reported to the user.
bool LeerClaveMovimiento(const QString& id, ClaveMovimiento& clave);
