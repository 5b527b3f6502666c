/*
 * Works out the command bar's style number and supplies the helpers that read the settings file
 * and name the user and the database. EstiloBarDesdeIni drives it: it looks for a code in the
 * section SeccionStyles picks, then through the library reader, then in the bar's own section, and
 * falls back to a fixed code before MapearEstilo turns it into 1 to 5. A source that fails counts
 * as an empty one, so the next is tried. The only state that outlives a call is the replaceable
 * reader and two global objects.
 */
#include "ModUtilTvBar.h"

#include "App.h"
#include "AutoGlobal.h"
#include "ClsIni.h"
#include "ClsSistema.h"
#include "Conversions.h"
#include "Environ.h"
#include "FileNames.h"
#include "Ini.h"
#include "Strings.h"
#include "VbError.h"

#include <QStringList>

namespace {

AutoGlobal<ClsIni> mIni;
AutoGlobal<ClsSistema> mSistema;
LectorEstiloBiblioteca lectorBiblioteca;

const QString kIni = QStringLiteral("vq451mk.ini");

// Runs one step; a failing step leaves its result as it was.
template <class F>
void intentar(F&& paso) {
    // Results are captured by reference, so whatever the step assigned before failing stays
    // assigned.
    try {
        paso();
    } catch (const vb::VbError&) {
    } catch (const std::exception&) {
    }
}

// The leading number of a text rounded to an Integer; error 6 when it does not fit.
int EnteroDe(const QString& texto) {
    // Text with no leading number gives 0, which is itself a valid code, and no error.
    return vb::CInt(vb::Variant(vb::Val(texto)));
}

}  // namespace

void SetLectorEstiloBiblioteca(LectorEstiloBiblioteca lector) {
    lectorBiblioteca = std::move(lector);
}

QString AgregarBarraFinal(const QString& ruta) {
    QString r = vb::Trim(ruta);
    if (r.isEmpty()) return {};
    if (!r.endsWith(QLatin1Char('\\')) && !r.endsWith(QLatin1Char('/'))) r += QLatin1Char('\\');
    return r;
}

QString NombreUsuarioBar() {
    const QString u = vb::Trim(vb::Environ(QStringLiteral("USERNAME")));
    return u.isEmpty() ? QStringLiteral("DEFAULT") : u;
}

QString NombreBaseBar() {
    QString d = vb::Trim(ValorLineaComando(QStringLiteral("@dbname")));
    if (!d.isEmpty()) return d;
    for (const char* nombre : {"ZRP_DBNAME", "GDBNAME", "DBNAME"}) {
        d = vb::Trim(vb::Environ(QLatin1String(nombre)));
        if (!d.isEmpty()) return d;
    }
    return QStringLiteral("DEFAULT");
}

QString ValorLineaComando(const QString& clave) {
    const QString linea = vb::Trim(vb::App().Command);
    if (linea.isEmpty()) return {};
    const QString k = vb::UCase(vb::Trim(clave));
    if (k.isEmpty()) return {};
    // The search runs on an upper-case copy, but the value is cut from the original and keeps its
    // case. In /x @dbname="Ventas 1";/y the key is at 4 and 7 long, so the rest starts at 11 with
    // the = and the result is Ventas 1.
    const int p = vb::InStr(vb::UCase(linea), k);
    if (p == 0) return {};
    QString resto = vb::Trim(vb::Mid(linea, p + k.size()));
    if (!resto.startsWith(QLatin1Char('='))) return {};
    QString valor = resto.mid(1);
    const int fin = valor.indexOf(QLatin1Char(';'));
    if (fin >= 0) valor = valor.left(fin);
    valor = vb::Trim(valor);
    if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
        valor = valor.mid(1, valor.size() - 2);
    return vb::Trim(valor);
}

QString RutaIni(const QString& archivo) {
    const QString nombre = vb::Trim(archivo);
    if (nombre.isEmpty()) return {};
    // A name with any slash is taken as a path and left alone. A bare one gets the application
    // folder, since the Windows profile functions would look for it in the Windows folder.
    if (nombre.contains(QLatin1Char('\\')) || nombre.contains(QLatin1Char('/'))) return nombre;
    return AgregarBarraFinal(vb::App().Path) + nombre;
}

QString LeerIniBar(const QString& archivo, const QString& seccion, const QString& clave,
                   const QString& defecto) {
    const QString ruta = RutaIni(archivo);
    if (ruta.isEmpty()) return defecto;
    const QString valor = vb::GetPrivateProfileString(seccion, clave, defecto, 1024, ruta);
    return valor.isEmpty() ? defecto : valor;
}

int LeerValorStyles(const QString& archivo, const QString& seccion) {
    if (vb::Trim(seccion).isEmpty()) return -1;
    const QString s = vb::Trim(LeerIniBar(archivo, seccion, QStringLiteral("Styles"), {}));
    if (s.isEmpty()) return -1;
    // A code that does not fit raises error 6 here. It passes through SeccionStyles and ends the
    // first lookup in EstiloBarDesdeIni, which then tries the next source.
    const int v = EnteroDe(s);
    return v >= 0 && v <= 99 ? v : -1;
}

QString BuscarSeccionStyles(const QString& archivo) {
    try {
        const QString ruta = vb::ResolvePath(RutaIni(archivo));
        if (ruta.isEmpty() || !vb::FileExists(ruta)) return {};
        const QStringList lineas = vb::ReadAllText(ruta).split(QLatin1Char('\n'));
        for (const QString& cruda : lineas) {
            QString linea = cruda;
            // Splitting at the line feed leaves the carriage return of a Windows line, which would
            // hide the closing bracket.
            linea.remove(QLatin1Char('\r'));
            linea = vb::Trim(linea);
            if (linea.size() < 3) continue;
            if (!linea.startsWith(QLatin1Char('[')) || !linea.endsWith(QLatin1Char(']'))) continue;
            const QString nombre = linea.mid(1, linea.size() - 2);
            if (vb::UCase(vb::Right(nombre, 6)) == QLatin1String("STYLES")) return nombre;
        }
    } catch (const vb::VbError&) {
    }
    return {};
}

QString SeccionStyles(const QString& archivo, const QString& usuario, const QString& base) {
    const QString u = vb::UCase(vb::Trim(usuario));
    const QString d = vb::UCase(vb::Trim(base));
    const QString c = vb::UCase(vb::Trim(vb::Environ(QStringLiteral("COMPUTERNAME"))));
    const QString estilos = QStringLiteral("Styles");
    QStringList candidatas;
    if (!u.isEmpty()) candidatas << u + estilos;
    if (!u.isEmpty() && !c.isEmpty()) candidatas << c + QLatin1Char('|') + u + estilos;
    if (!u.isEmpty() && !d.isEmpty()) candidatas << u + QLatin1Char('_') + d + estilos;
    if (!u.isEmpty() && !d.isEmpty() && !c.isEmpty())
        candidatas << c + QLatin1Char('|') + u + QLatin1Char('_') + d + estilos;
    if (!d.isEmpty()) candidatas << d + QLatin1Char('_') + d + estilos;
    // The first section with a valid code wins, so for user ANA on PC1 the plain ANAStyles beats
    // PC1|ANAStyles. The last resort below is chosen by its name alone, without checking its code.
    for (const QString& seccion : candidatas)
        if (LeerValorStyles(archivo, seccion) >= 0) return seccion;
    return BuscarSeccionStyles(archivo);
}

int EstiloBarDesdeIni(const QString& usuario, const QString& base) {
    QString u, d, v;
    intentar([&] {
        u = vb::UCase(vb::Trim(usuario));
        if (u.isEmpty()) u = vb::UCase(NombreUsuarioBar());
    });
    intentar([&] {
        d = vb::UCase(vb::Trim(base));
        if (d.isEmpty()) d = vb::UCase(NombreBaseBar());
    });
    intentar([&] {
        const QString sec = SeccionStyles(kIni, u, d);
        v = sec.isEmpty() ? QString() : vb::Trim(LeerIniBar(kIni, sec, QStringLiteral("Styles"), {}));
    });
    if (v.isEmpty()) {
        intentar([&] {
            // This section is named after the Windows user, not after u, which may come from the
            // caller.
            const QString seccion = vb::UCase(mSistema->UsuarioWindows()) + QStringLiteral("Styles");
            // No default here: a default code would always answer, and the bar's own section
            // and the fallback style below could never be reached.
            v = lectorBiblioteca ? lectorBiblioteca(kIni, seccion, QStringLiteral("Styles"), QString())
                                 : mIni->LeerIni(kIni, seccion, QStringLiteral("Styles"), QString());
        });
    }
    if (v.isEmpty())
        intentar([&] {
            v = vb::Trim(LeerIniBar(kIni, QStringLiteral("UtilTvBar_") + d, QStringLiteral("Estilo"), {}));
        });
    // When no source answered, code 4 gives style 5. Text that cannot be converted leaves codigo
    // at 0 and gives style 1.
    if (v.isEmpty()) v = QStringLiteral("4");
    int codigo = 0;
    intentar([&] { codigo = EnteroDe(v); });
    return MapearEstilo(codigo);
}

int MapearEstilo(int codigo) {
    switch (codigo) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 4;
        case 4:
            return 5;
        // Code 1 belongs here too, so 0 to 4 give the code plus one, while 77 or -1 gives 2.
        default:
            return 2;
    }
}
