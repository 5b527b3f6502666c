#pragma once

// What the benchmarks of the query form's road share: the large database's folder, the regional
// settings the program's tests pin, the movement list's column titles and the median of the runs.

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <utility>
#include <vector>

namespace vqbench {

// The large demo database of asientos_bench, in $VQ_BENCH_DB (by default /tmp/vq-bench-db).
inline QString CarpetaBase() {
    const QString env = qEnvironmentVariable("VQ_BENCH_DB");
    return env.isEmpty() ? QStringLiteral("/tmp/vq-bench-db") : env;
}

// The regional settings of the program's tests, and no desktop needed; what the environment
// already sets is kept.
inline void EntornoDePrueba() {
    const std::pair<const char*, const char*> entorno[] = {
        {"QT_QPA_PLATFORM", "offscreen"}, {"VQ_DECIMAL_SEPARATOR", ","}, {"VQ_THOUSANDS_SEPARATOR", "."},
        {"VQ_SHORT_DATE", "dd/MM/yyyy"},  {"VQ_LONG_TIME", "HH:mm:ss"},  {"VQ_CURRENCY_DIGITS", "2"}};
    for (const auto& [k, v] : entorno)
        if (qEnvironmentVariableIsEmpty(k)) qputenv(k, v);
}

// The titles of the movement list's thirteen columns, in the order the query form selects them.
inline const char* const kTitulosMovimientos[13] = {"Cuenta",
                                                    "Fecha",
                                                    "TC",
                                                    "Suc",
                                                    "Nro",
                                                    "Let",
                                                    "DEBE",
                                                    "HABER",
                                                    "DEBE-HABER",
                                                    "Importe",
                                                    "Detalle",
                                                    "Vencimiento",
                                                    "NroComprobanteBancario"};

inline double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace vqbench
