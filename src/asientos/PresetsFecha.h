#pragma once

#include "Variant.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The date presets of the query form's combo, in list order (list position 1 is the start-up's).
QStringList PresetsFecha();
constexpr int kPresetInicial = 1;  // "Mes Actual"

// The FROM and TO texts of a preset name (trimmed, any case) on the day `hoy`. Month and year
// presets write dd/mm/yyyy; the week and day presets write dates in the regional short date format.
// A name that is no preset gives two empty texts.
struct RangoFechas {
    QString desde;
    QString hasta;
};
RangoFechas RangoPreset(const QString& nombre, const QDate& hoy);

// The weekday of a date, or of a text that reads as one, counted from Sunday = 1, as text; "" for
// anything else.
QString DiaSem(const vb::Variant& fecha);
