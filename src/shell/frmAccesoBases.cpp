// The login form's list of registered connections (BASES.TXT) and its desktop shortcut.
#include "App.h"
#include "BasesRegistradas.h"
#include "DesktopShortcut.h"
#include "DialogService.h"
#include "Files.h"
#include "FuncionesGenerales.h"
#include "Globales.h"
#include "ModErrores.h"
#include "ParametrosLinea.h"
#include "StepRunner.h"
#include "Strings.h"
#include "frmAcceso.h"

#include <QLineEdit>
#include <QListWidget>
#include <memory>

// Refills the list from the file and then loads the first connection into the boxes. The steps run
// through paso, so an error goes to ManejaError, and its answer decides whether the rest go on.
void frmAcceso::llenarlist() {
    std::unique_ptr<vb::SequentialFile> archivo;
    bool existe = false;
    vb::Steps paso([](const vb::VbError& e) {
        return ManejaError(e, vb::Variant(kBotonesError), vb::Variant(QStringLiteral("FormLoad")));
    });
    // Stays raised while the list is cleared, filled and given its first row, and comes down just
    // before AsignarDatosBase is called directly.
    llenando_ = true;
    // DatosBase reads this same member, so the path has to be set before a connection is looked
    // up.
    paso([&] { RutaBases = RutaArchivoBases(); });
    paso([&] { existe = ExisteArchivo(RutaBases); });
    if (!existe) {
        paso([&] { lstBases->clear(); });
        llenando_ = false;
        return;
    }
    paso([&] { lstBases->clear(); });
    paso([&] { archivo = std::make_unique<vb::SequentialFile>(RutaBases, vb::FileMode::Input); });
    // A failed open leaves the pointer null, hence the test; left() ends the loop once the handler
    // has given up, as the record would otherwise be tried again.
    while (!paso.left() && archivo && !archivo->Eof()) {
        paso([&] {
            // One record is five fields: name, database, user, encrypted password, server. value()
            // gives an empty string for a field that is absent, and a record with a blank name is
            // not listed.
            const QStringList campos = archivo->Input(5);
            if (!vb::Trim(campos.value(0)).isEmpty()) lstBases->addItem(campos.value(0));
        });
    }
    paso([&] {
        if (archivo) archivo->Close();
    });
    // Covers the case where the closing step above was not run or failed.
    if (archivo && archivo->isOpen()) archivo->Close();
    paso([&] {
        if (lstBases->count() > 0) {
            lstBases->setCurrentRow(0);
            llenando_ = false;
            AsignarDatosBase();
        }
    });
    llenando_ = false;
}

// Looks the name up from the top of the file and leaves the result in the ...Base members. Both
// names are trimmed, case counts, and with duplicates the first record wins because the loop
// breaks there.
void frmAcceso::DatosBase(const QString& nombre) {
    if (!ExisteArchivo(RutaBases)) return;
    std::unique_ptr<vb::SequentialFile> archivo;
    try {
        archivo = std::make_unique<vb::SequentialFile>(RutaBases, vb::FileMode::Input);
        const QString buscado = vb::Trim(nombre);
        while (!archivo->Eof()) {
            const QStringList campos = archivo->Input(5);
            if (vb::Trim(campos.value(0)) == buscado) {
                ServidorBase = campos.value(4);
                NombreBase = campos.value(1);
                UsuarioBase = campos.value(2);
                ClaveBase = gFunciones->Desencriptar(campos.value(3));
                break;
            }
        }
        archivo->Close();
    } catch (const vb::VbError& e) {
        // The pointer is null when the open itself failed. Closing comes before ManejaError so
        // that the file is not held while the error is dealt with.
        if (archivo && archivo->isOpen()) archivo->Close();
        ManejaError(e, vb::Variant(kBotonesError), vb::Variant(QStringLiteral("DatosBase")));
    }
}

// DatosBase must run first, since the boxes are filled from the members it sets. With no current
// row, an empty name is looked up.
void frmAcceso::AsignarDatosBase() {
    const QListWidgetItem* elegido = lstBases->currentItem();
    DatosBase(vb::Trim(elegido ? elegido->text() : QString()));
    // The embedded engine's folder stays with its server: cut off as a port it would be lost.
    const int dosPuntos = EsServidorEmbebido(ServidorBase) ? 0 : vb::InStr(ServidorBase, QStringLiteral(":"));
    // "srv01:3306" has its colon at 6: the port is the text from 7, "3306", and the server the
    // first 5 characters in upper case, "SRV01". The port is taken first because the next
    // statement overwrites the text it comes from.
    if (dosPuntos > 0) {
        PuertoBase = vb::Mid(ServidorBase, dosPuntos + 1);
        ServidorBase = vb::Left(vb::UCase(vb::Trim(ServidorBase)),
                                vb::InStr(vb::UCase(vb::Trim(ServidorBase)), QStringLiteral(":")) - 1);
    }
    TxtServidor->setText(ServidorBase);
    // The stored user and password stay in the members and are not shown; clearing also drops what
    // was typed for another connection.
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(NombreBase);
    TxtPuerto->setText(PuertoBase.isEmpty() ? QString() : PuertoBase.toString());
}

// Only an absent file starts a registration; one that exists but holds no records does not.
void frmAcceso::RegistrarBases() {
    RutaBases = RutaArchivoBases();
    if (!ExisteArchivo(RutaBases)) CmdRegistrar_Click();
}

void frmAcceso::CmdLineaComando_Click() {
    const QString kTitulo = QStringLiteral("Acceso Directo");
    auto error = [&](const vb::VbError& e) {
        vb::Dialogs().MsgBox(QStringLiteral("Se ha producido un error: ") + e.Description, vb::vbCritical,
                             QStringLiteral("Error"));
        // Nothing more is done: the shortcut is reported created only when it was written.
        return 0;
    };
    QString archivo;
    QString destino;
    vb::Steps paso(error);
    paso([&] {
        QString titulo = vb::Trim(vb::App().Title);
        if (titulo.isEmpty()) titulo = vb::App().EXEName;
        archivo = vb::DesktopFolder() + QStringLiteral("/") + titulo + vb::kDesktopShortcutExtension;
        destino = gFunciones->NormalizarRuta(vb::App().Path) + vb::App().EXEName;
    });
    paso([&] {
        // Exit ends the remaining steps, so an existing shortcut is never overwritten.
        if (!vb::FileExists(archivo)) return vb::Flow::Next;
        vb::Dialogs().MsgBox(QStringLiteral("El acceso directo ya existe."), vb::vbInformation, kTitulo);
        return vb::Flow::Exit;
    });
    paso([&] {
        // The shortcut carries the server, database and user now in the boxes. The password is not
        // passed to it.
        vb::DesktopShortcut acceso;
        acceso.Name = vb::Trim(vb::App().Title).isEmpty() ? vb::App().EXEName : vb::Trim(vb::App().Title);
        acceso.TargetPath = vb::ResolvePath(destino);
        acceso.Arguments =
            LineaComandoAccesoDirecto(TxtServidor->text(), TxtDbName->text(), TxtUserId->text());
        acceso.IconLocation = acceso.TargetPath;
        vb::SaveDesktopShortcut(archivo, acceso);
    });
    paso([&] {
        vb::Dialogs().MsgBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."),
                             vb::vbInformation, kTitulo);
    });
}
