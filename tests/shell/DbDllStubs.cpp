// Stand-ins for two members of the database class that have not landed yet, so the shell's tests
// link. Weak: the data layer's own definitions replace them as soon as they exist. Remove this file
// once src/data defines DatosTabla and ExisteTablaDB.
#include "DB_Dll.h"

__attribute__((weak)) vb::Variant DB_Dll::DatosTabla(const QString&, const QString&, const QString&,
                                                     const QString&, vb::Variant&, const QString&, bool,
                                                     bool) {
    return {};
}

__attribute__((weak)) bool DB_Dll::ExisteTablaDB(const QString&) {
    return false;
}
