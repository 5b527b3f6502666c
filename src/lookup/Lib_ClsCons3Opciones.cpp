// The controller's pickers over the list dialog that need no database: a check list and a menu over
// option texts, and a choice among the lines of a text file.
#include "DialogService.h"
#include "FileNames.h"
#include "FuncionesGenerales.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "SequentialFile.h"
#include "StepRunner.h"
#include "Strings.h"
#include "Twips.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

// In twips; 0 means there is no primary screen, and mostrarPicker reads that as no limit.
float anchoPantalla() {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla ? vb::PixelsToTwips(pantalla->geometry().width()) : 0.0f;
}

// mostrarPicker tells only Checks apart, to switch the check boxes on; the other two are prepared
// alike and differ in the rows their callers add.
enum class Picker { Checks, Menu, Archivo };

// Preparation, rows, modal display; the dialog is returned for its results, unloaded.
std::unique_ptr<Lib_FrmCons3> mostrarPicker(const QString& titulo, Picker tipo,
                                            const std::function<void(Lib_FrmCons3&, int&)>& filas) {
    auto dialogo = std::make_unique<Lib_FrmCons3>();
    Lib_FrmCons3& f = *dialogo;
    vb::Steps paso(vb::ResumeNext);
    // Loading comes first because Form_Load runs once per dialog: MostrarModal then finds it done
    // and cannot undo the title, flags and column set from here on.
    paso([&] { f.Cargar(); });
    paso([&] {
        f.setWindowTitle(titulo);
        f.CmdNueva->setVisible(false);
        f.OrdenarPorLwv = true;
        f.sql.clear();
        f.gConnString.clear();
        f.CampoDevuelto = titulo;
    });
    paso([&] {
        f.CheckBoxes = tipo == Picker::Checks;
        f.ListView1->SetCheckboxes(f.CheckBoxes);
    });
    paso([&] {
        // One column fills the whole list, and filter box 0, which exists from the constructor on,
        // is stretched to match it.
        const float ancho = f.ListView1->WidthTwips();
        f.CmbSearch[0]->resize(vb::TwipsToPixels(ancho), f.CmbSearch[0]->height());
        f.ListView1->ColumnHeaders().Clear();
        f.ListView1->ColumnHeaders().Add(QString(), titulo, ancho);
    });
    // Starts at the length of the title; the row callback raises it to the longest text, so the
    // title always fits in the count.
    int w = vb::Len(titulo);
    paso([&] { filas(f, w); });
    paso([&] {
        // Allows 120 twips a character: a longest text of 40 gives 4800 twips, or 320 pixels at 15
        // twips a pixel. The screen width is the ceiling when it is known.
        const float ancho = float(w) * 120.0f;
        const float pantalla = anchoPantalla();
        f.resize(vb::TwipsToPixels(ancho < pantalla || pantalla <= 0 ? ancho : pantalla), f.height());
    });
    paso([&] { f.MostrarModal(); });
    return dialogo;
}

void agregarOpciones(Lib_FrmCons3& f, int& w, const QStringList& opc, bool conMarca) {
    for (const QString& o : opc) {
        vb::ListItem fila = f.ListView1->ListItems().Add();
        if (conMarca) {
            // With marks, "1Rojo" becomes a checked row "Rojo" and "0Azul" an unchecked "Azul".
            // Every option needs its mark, as the first character is cut off whatever it is.
            fila.SetText(vb::Mid(o, 2));
            fila.SetChecked(vb::Left(o, 1) == QStringLiteral("1"));
        } else {
            fila.SetText(o);
        }
        // Measured on the whole option, so the mark counts as one more character of width.
        w = std::max(w, vb::Len(o));
    }
}

}  // namespace

QString Lib_ClsCons3::CheckOpciones(QString& Titulo, const ColeccionRef&, const QStringList& Opc) {
    auto f = mostrarPicker(Titulo, Picker::Checks,
                           [&](Lib_FrmCons3& d, int& w) { agregarOpciones(d, w, Opc, true); });
    vb::Steps paso(vb::ResumeNext);
    // The pointer is taken before the dialog goes, so the collection outlives it and replaces that
    // of any earlier lookup.
    paso([&] { Valores = f->Valores; });
    paso([&] { f->Descargar(); });
    return QString();
}

QString Lib_ClsCons3::MenuOpciones(QString& Titulo, const QStringList& Opc) {
    auto f = mostrarPicker(Titulo, Picker::Menu,
                           [&](Lib_FrmCons3& d, int& w) { agregarOpciones(d, w, Opc, false); });
    QString resultado;
    vb::Steps paso(vb::ResumeNext);
    // A null result, the state of a dialog where nothing was chosen, comes back as an empty
    // string.
    paso([&] { resultado = f->ValorDevuelto.isNull() ? QString() : f->ValorDevuelto.toString(); });
    paso([&] { f->Descargar(); });
    return resultado;
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(QString& Titulo, QString& QueArchivo, const QString&) {
    // Checked before any dialog is created: a missing file gives a message and an empty result.
    if (!ExisteArchivo(QueArchivo)) {
        vb::Dialogs().MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo +
                                 QStringLiteral(" que desea consultar consulta "),
                             vb::vbOKOnly);
        return QString();
    }
    // mostrarPicker calls this while it prepares the dialog, before the modal display, so
    // capturing the arguments by reference is sound. Each line becomes a row, blank ones too, and
    // the longest sets the width.
    auto f = mostrarPicker(Titulo, Picker::Archivo, [&](Lib_FrmCons3& d, int& w) {
        vb::SequentialFile archivo(QueArchivo, vb::FileMode::Input);
        while (!archivo.Eof()) {
            const QString linea = archivo.LineInput();
            d.ListView1->ListItems().Add().SetText(linea);
            w = std::max(w, vb::Len(linea));
        }
        archivo.Close();
    });
    QString resultado;
    vb::Steps paso(vb::ResumeNext);
    paso([&] { resultado = f->ValorDevuelto.isNull() ? QString() : f->ValorDevuelto.toString(); });
    // Comes after the result is read, because unloading clears the rows of the list.
    paso([&] { f->Descargar(); });
    return resultado;
}
