// The list dialog's geometry over its columns and the column widths it remembers per table in
// CONSULTASLEN.TVX.
#include "Conversions.h"
#include "FileNames.h"
#include "Globales.h"
#include "Lib_FrmCons3.h"
#include "ModConsultas.h"
#include "SequentialFile.h"
#include "Strings.h"
#include "Twips.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace {

// Takes twips and places the box in pixels at the common height of the filter row. A column
// narrower than the caller's margin gives a negative width (30 - 50 = -20), which is raised to 0.
void ubicarFiltro(QComboBox* caja, float left, float width) {
    caja->setGeometry(vb::TwipsToPixels(left), vb::TwipsToPixels(Lib_FrmCons3::kTopFiltros),
                      std::max(0, vb::TwipsToPixels(width)), caja->sizeHint().height());
}

// Returns 0 when there is no primary screen, which CalcularAncho reads as "no limit known".
float anchoPantalla() {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla ? vb::PixelsToTwips(pantalla->geometry().width()) : 0.0f;
}

}  // namespace

// Sizes everything from the sum of the column widths, so the columns must exist and have their
// final widths first: Form_Load calls it after LeerAnchosColumnas.
void Lib_FrmCons3::CalcularAncho() {
    vb::ColumnHeaders cabeceras = ListView1->ColumnHeaders();
    const int n = cabeceras.Count();
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        const vb::ColumnHeader c = cabeceras.Item(i);
        // A column without a filter box still counts in the total.
        if (size_t(i - 1) < CmbSearch.size())
            ubicarFiltro(CmbSearch[size_t(i - 1)], c.Left(), c.Width() - 50);
        total += c.Width();
    }
    ListView1->SetWidthTwips(float(total + 360));
    const long anchoPic = long(std::lround(total)) + 360;
    picFields->resize(vb::TwipsToPixels(float(anchoPic)), picFields->height());
    HScroll1->resize(vb::TwipsToPixels(float(total)), HScroll1->height());
    // For columns adding up to 10000, anchoPic is 10360 and the maximum is (10360 + 480) * 0.6 =
    // 6504. Above 32700 the maximum is fixed at 32700.
    HScroll1->setMaximum(anchoPic > 32700 ? 32700 : int(std::lround((anchoPic + 480) * 0.6)));
    const float pantalla = anchoPantalla();
    const float anchoLista = ListView1->WidthTwips();
    // On a screen of 15360 twips a list of 15000 reaches the limit (15000 + 360), so the form
    // takes 15360 - 480 = 14880. A narrower list gets its width plus 280, but not less than
    // kAnchoMinimo.
    if (pantalla > 0 && anchoLista + 360 >= pantalla)
        resize(vb::TwipsToPixels(pantalla - 480), height());
    else
        resize(vb::TwipsToPixels(std::max(anchoLista + 280, kAnchoMinimo)), height());
}

void Lib_FrmCons3::LeerAnchosColumnas() {
    const QString ruta = CarpetaConsultas() + kArchivoAnchos;
    if (!vb::FileExists(ruta)) return;
    // The table and the view share one entry in the file, and GrabarAnchosColumnas will save under
    // the view's name.
    if (TablaConsulta_.compare(QStringLiteral("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
        TablaConsulta_ = QStringLiteral("VT_MA_ARTICULOS");
    try {
        vb::SequentialFile archivo(ruta, vb::FileMode::Input);
        vb::ColumnHeaders cabeceras = ListView1->ColumnHeaders();
        while (!archivo.Eof()) {
            // Each entry is a pair, table and widths. Both are read before comparing, or the next
            // turn would take the widths for a table name.
            const QString tabla = archivo.InputField();
            QString anchos = archivo.InputField();
            if (tabla.compare(TablaConsulta_, Qt::CaseInsensitive) != 0) continue;
            for (int i = 1; i <= cabeceras.Count(); ++i) {
                const int barra = vb::InStr(anchos, QStringLiteral("|"));
                // Left(anchos, barra - 1): a short list stops the reading here.
                if (barra == 0) vb::Raise(vb::err::InvalidCall, QStringLiteral("LeerAnchosColumnas"));
                // From "1200|900|" the bar is at 5: the first 4 characters give 1200, and the text
                // from position 6, "900|", is left for the next column.
                const double w = gFunciones->TextoANumero(vb::Left(anchos, barra - 1)).toDouble();
                vb::ColumnHeader c = cabeceras.Item(i);
                c.SetWidth(float(w));
                // Columns are set from left to right, so c.Left() already reflects the new widths
                // before it.
                if (size_t(i - 1) < CmbSearch.size())
                    ubicarFiltro(CmbSearch[size_t(i - 1)], c.Left(), float(w));
                anchos = vb::Mid(anchos, barra + 1);
            }
        }
    } catch (const vb::VbError&) {
        // The widths applied so far stay; the file closes with the reader.
    }
}

// Writes a whole new file beside the old one, copying the other tables' entries and adding this
// table's at the end, then swaps the two. GrabarCfg off means nothing is saved.
void Lib_FrmCons3::GrabarAnchosColumnas() {
    if (!GrabarCfg) return;
    const QString carpeta = CarpetaConsultas();
    const QString archivo = carpeta + kArchivoAnchos;
    const QString aux = carpeta + kArchivoAnchosAux;
    {
        // This block closes both files at its end, before the old one is deleted and the new one
        // renamed.
        vb::SequentialFile salida(aux, vb::FileMode::Output);
        if (vb::FileExists(archivo)) {
            vb::SequentialFile entrada(archivo, vb::FileMode::Input);
            while (!entrada.Eof()) {
                const QString t = entrada.InputField();
                const QString a = entrada.InputField();
                if (t.compare(TablaConsulta_, Qt::CaseInsensitive) != 0)
                    salida.Write({vb::Variant(t), vb::Variant(a)});
            }
        }
        // Each width is followed by a bar, the last one included, because LeerAnchosColumnas needs
        // a bar after every number it reads.
        QString anchos;
        vb::ColumnHeaders cabeceras = ListView1->ColumnHeaders();
        for (int i = 1; i <= cabeceras.Count(); ++i)
            anchos += vb::NumberToText(double(cabeceras.Item(i).Width()), 7) + QStringLiteral("|");
        salida.Write({vb::Variant(TablaConsulta_), vb::Variant(anchos)});
    }
    // The old file goes only after the new one is complete, and before the rename, since VB's Name
    // does not replace an existing file.
    if (vb::FileExists(archivo)) vb::Kill(archivo);
    vb::Name(aux, archivo);
}
