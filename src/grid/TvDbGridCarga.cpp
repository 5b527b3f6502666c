#include "EstiloFormularios.h"
#include "Events.h"
#include "ModErrores.h"
#include "StepRunner.h"
#include "Strings.h"
#include "TvDbGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

using vb::InStr;
using vb::InStrRev;
using vb::Left;
using vb::Mid;
using vb::Replace;
using vb::Trim;
using vb::vbTextCompare;

namespace {

bool tiene(const QString& texto, const QString& buscado) {
    return InStr(texto, buscado, vbTextCompare) > 0;
}

QString reemplazar(const QString& texto, const QString& buscado, const QString& nuevo) {
    return Replace(texto, buscado, nuevo, 1, -1, vbTextCompare);
}

vb::ErrorHandler manejador(const QString& rutina) {
    return [rutina](const vb::VbError& e) {
        return ManejaError(e, vb::Variant(kBotonesError),
                           rutina.isEmpty() ? vb::Variant() : vb::Variant(rutina));
    };
}

bool abierto(const RecordsetRef& rs) {
    return rs && rs->State() == vb::ado::adStateOpen;
}

// A select item "CASE ... END AS X" names its whole CASE expression; taking only the word before
// "as" ("END") would make every page statement fail on an invalid column. Empty when `antes` does
// not end with a CASE expression.
QString expresionCase(const QString& antes) {
    static const QRegularExpression palabra(QStringLiteral(R"re(\b(CASE|END)\b)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!antes.endsWith(QStringLiteral("END"), Qt::CaseInsensitive)) return {};
    QList<QRegularExpressionMatch> marcas;
    for (auto it = palabra.globalMatch(antes); it.hasNext();) marcas.append(it.next());
    int abiertos = 0;
    for (auto m = marcas.crbegin(); m != marcas.crend(); ++m) {
        abiertos += m->captured(1).compare(QStringLiteral("END"), Qt::CaseInsensitive) == 0 ? 1 : -1;
        if (abiertos == 0) return antes.mid(m->capturedStart());
    }
    return {};
}

}  // namespace

void TvDbGrid::LoadTvDBGrid() {
    if (tiene(sql_, QStringLiteral(" join ")) || tiene(sql_, QStringLiteral(" group by "))) {
        Columnas_ = false;
        OcultarOrdenar_ = true;
    }
    CargarEquivalencias();
    setEnabled(true);
    cmdColumnas->setVisible(Columnas_);
    for (QWidget* w : {static_cast<QWidget*>(ImgOrdenN), static_cast<QWidget*>(ImgOrdenDesc),
                       static_cast<QWidget*>(ImgOrdenAsc), static_cast<QWidget*>(Toolbar2)})
        w->setVisible(!OcultarOrdenar_);
    sql_ += QStringLiteral(" ");
    const int p = InStr(sql_, QStringLiteral(" FROM "), vbTextCompare) + 6;
    const int donde = InStr(sql_, QStringLiteral(" where"), vbTextCompare);
    if (donde > 0) {
        TablaBase_ = Trim(Mid(sql_, p, qMax(0, donde - p)));
    } else {
        const int blanco = InStr(p, sql_, QStringLiteral(" "));
        TablaBase_ = Trim(blanco > 0 ? Mid(sql_, p, blanco - p) : Mid(sql_, p));
    }
    CantRegistros_ = 0;
    PaginaActual_ = 1;
    UltimaPagina_ = 0;
    ColumnaOrden_ = 0;
    Filtro_.clear();
    CondicionWhere_.clear();
    ColumnasFecha_.clear();
    CargarCampos();
    CancelarCarga_ = false;
    if (!cmdColumnas->isHidden()) LeerCampos();
    ConfigurarFlexGridModern();
    CargarPaginas();
}

void TvDbGrid::CargarEquivalencias() {
    QString trabajo;
    vb::Steps s(manejador(QStringLiteral("Equias")));
    if (!s([&] {
            Equivalencias_.assign(1, ParEquivalencia{});
            trabajo = sql_;
        }))
        return;
    while (InStr(trabajo, QStringLiteral(" as "), vbTextCompare) > 0) {
        const int i = InStr(trabajo, QStringLiteral(" as "), vbTextCompare);
        QString alias, aliasCrudo, expresion, expresionCrudo;
        if (!s([&] {
                const QString despues = Trim(Mid(trabajo, i + 4));
                if (despues.startsWith(QLatin1Char('['))) {
                    const int cierre = InStr(despues, QStringLiteral("]"));
                    alias = cierre > 0 ? Left(despues, cierre) : despues;
                } else {
                    const int coma = InStr(despues, QStringLiteral(","));
                    const int blanco = InStr(despues, QStringLiteral(" "));
                    if (coma > 0 && (blanco == 0 || coma < blanco))
                        alias = Left(despues, coma - 1);
                    else if (blanco > 0)
                        alias = Left(despues, blanco - 1);
                    else
                        alias = despues;
                }
                aliasCrudo = alias;
                alias = Replace(alias, QStringLiteral(","), QString());
                if (!alias.contains(QLatin1Char('[')))
                    alias = QStringLiteral("[") + Trim(alias) + QStringLiteral("]");
            }))
            return;
        if (!s([&] {
                const QString antes = Trim(Left(trabajo, i));
                if (const QString caso = expresionCase(antes); !caso.isEmpty()) {
                    expresion = expresionCrudo = caso;
                    return;
                }
                if (antes.endsWith(QLatin1Char(']'))) {
                    expresion = Mid(antes, InStrRev(antes, QStringLiteral("[")));
                } else {
                    const int corte =
                        qMax(InStrRev(antes, QStringLiteral(",")), InStrRev(antes, QStringLiteral(" ")));
                    expresion = Mid(antes, corte + 1);
                }
                expresionCrudo = expresion;
                for (const char* c : {",", "(", ")"})
                    expresion = Replace(expresion, QString::fromLatin1(c), QString());
                if (!expresion.contains(QLatin1Char('[')))
                    expresion = QStringLiteral("[") + Trim(expresion) + QStringLiteral("]");
            }))
            return;
        if (!s([&] {
                Equivalencias_.back() = ParEquivalencia{expresion, alias};
                Equivalencias_.push_back(ParEquivalencia{});
            }))
            return;
        if (!s([&] {
                const QString nuevo = reemplazar(
                    trabajo, expresionCrudo + QStringLiteral(" as ") + aliasCrudo, QStringLiteral(" "));
                // When the pair is not written as rebuilt (two blanks before "as"), the " as " just
                // read goes, so the parse still ends.
                trabajo = nuevo != trabajo ? nuevo
                                           : Left(trabajo, i - 1) + QStringLiteral(" ") + Mid(trabajo, i + 4);
            }))
            return;
    }
}

QString TvDbGrid::EquiCampo(const QString& Campo, bool Equivalencia) const {
    auto sinBlancos = [](const QString& t) { return Trim(Replace(t, QStringLiteral(" "), QString())); };
    for (const ParEquivalencia& par : Equivalencias_) {
        if (Equivalencia) {
            if (par.Expresion.compare(Campo, Qt::CaseInsensitive) == 0) return par.Alias;
        } else if (sinBlancos(par.Alias).compare(sinBlancos(Campo), Qt::CaseInsensitive) == 0) {
            return par.Expresion;
        }
    }
    return Campo;
}

void TvDbGrid::inicializa() {
    vb::RunSteps({[&] { MSFlexGrid1->Clear(); }, [&] { setEnabled(false); },
                  [&] {
                      txtEdit1->clear();
                      txtEdit1->hide();
                  },
                  [&] { OrdenSent_ = 3; }, [&] { AplicarEstiloForm(this, true, -1); }},
                 vb::ResumeNext);
}

void TvDbGrid::CargarCampos() {
    vb::Steps s(manejador(QString()));
    if (!s([&] {
            txtBuscar->setText(QStringLiteral("Ingrese el texto a buscar..."));
            PonerForeColor(txtBuscar, 2);
        }))
        return;
    if (!s([&] {
            ListaCampos_.clear();
            CboFiltroCampo->clear();
            CboFiltroCampo->addItem(QStringLiteral("Todos"));
        }))
        return;
    const QString K = PrimaryKey_.isEmpty() ? QStringLiteral("ID") : PrimaryKey_;
    auto sep = [](const QString& lista, const char* separador) {
        return lista.isEmpty() ? QString() : QString::fromLatin1(separador);
    };
    RecordsetRef rs;
    QString sonda;
    if (Trim(CamposSel_).isEmpty()) {
        if (!s([&] { Campos_.clear(); })) return;
        if (!s([&] {
                sonda = sql_;
                if (tiene(sql_, QStringLiteral("Order by")) && !tiene(sql_, QStringLiteral("SELECT TOP"))) {
                    sonda = Left(sql_, InStr(sql_, QStringLiteral("Order By"), vbTextCompare) - 1);
                    sonda = reemplazar(sonda, QStringLiteral("SELECT"), QStringLiteral("SELECT TOP 1"));
                }
            }))
            return;
        if (!s([&] {
                QString t = sonda;
                DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
            }))
            return;
        if (abierto(rs)) {
            vb::ado::Fields& campos = rs->Fields();
            for (int i = 0; i < campos.Count(); ++i) {
                if (!s([&] {
                        vb::ado::Field& f = campos.Item(i);
                        const long tipo = f.Type();
                        if (tipo == 203 || tipo == 205) return;
                        const QString N = f.Name();
                        const QString B = QStringLiteral("[") + N + QStringLiteral("]");
                        CboFiltroCampo->addItem(N);
                        if (tipo == 135) {
                            ColumnasFecha_ += QStringLiteral("|%1|").arg(i);
                            ListaCampos_ += sep(ListaCampos_, ",") + B;
                            Campos_ += (Campos_.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,[")
                                                          : QStringLiteral(", CONVERT(NVARCHAR,[")) +
                                       N + QStringLiteral("],") + QString::number(FormatDate_) +
                                       QStringLiteral(") AS [") + N + QStringLiteral("]");
                        } else if (tipo == 131 || tipo == 6) {
                            ListaCampos_ += sep(ListaCampos_, ",") + B;
                            if (tiene(sonda, QStringLiteral(" AS ") + N) ||
                                tiene(sonda, QStringLiteral(" AS ") + B)) {
                                Campos_ += sep(Campos_, ", ") + B;
                            } else {
                                Campos_ += (Campos_.isEmpty() ? QStringLiteral(" CONVERT(decimal(14â2),[")
                                                              : QStringLiteral(", CONVERT(Decimal(14â2),[")) +
                                           N + QStringLiteral("]) AS [") + N + QStringLiteral("]");
                            }
                        } else {
                            ListaCampos_ += sep(ListaCampos_, ", ") + B;
                            Campos_ += sep(Campos_, ", ") + B;
                        }
                    }))
                    return;
            }
        }
        if (!s([&] {
                if (!tiene(ListaCampos_, QStringLiteral("[ID],")) &&
                    !tiene(ListaCampos_, QStringLiteral(", [ID]"))) {
                    ListaCampos_ += sep(ListaCampos_, ", ") + K;
                    if (!tiene(Campos_, QStringLiteral("[") + PrimaryKey_ + QStringLiteral("]")))
                        Campos_ += sep(Campos_, ", ") + K;
                }
            }))
            return;
        s([&] { DbPrincipal->CierraRecordset(rs); });
        return;
    }

    if (!s([&] { Campos_.clear(); })) return;
    if (!s([&] {
            sonda = sql_;
            if (tiene(sql_, QStringLiteral("Order by"))) {
                sonda = Left(sql_, InStr(sql_, QStringLiteral("Order By"), vbTextCompare) - 1);
                sonda = reemplazar(sonda, QStringLiteral("SELECT"), QStringLiteral("SELECT TOP 1"));
            }
        }))
        return;
    if (!s([&] {
            QString t = sonda;
            DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
        }))
        return;
    if (abierto(rs)) {
        vb::ado::Fields& campos = rs->Fields();
        for (int i = 0; i < campos.Count(); ++i) {
            if (!s([&] {
                    vb::ado::Field& f = campos.Item(i);
                    const long tipo = f.Type();
                    if (tipo == 203 || tipo == 205) return;
                    const QString N = f.Name();
                    const QString B = QStringLiteral("[") + N + QStringLiteral("]");
                    if (tipo == 135) {
                        ListaCampos_ += sep(ListaCampos_, ",") + B;
                        Campos_ += (Campos_.isEmpty() ? QStringLiteral("convert(nvarchar,[")
                                                      : QStringLiteral(",convert(nvarchar,[")) +
                                   N + QStringLiteral("],") + QString::number(FormatDate_) +
                                   QStringLiteral(") as [") + N + QStringLiteral("]");
                    } else {
                        ListaCampos_ += sep(ListaCampos_, ", ") + B;
                        Campos_ += sep(Campos_, ", ") + B;
                    }
                }))
                return;
        }
    }
    if (!s([&] {
            if (!tiene(ListaCampos_, QStringLiteral("[ID],"))) {
                Campos_ += sep(Campos_, ", ") + K;
                ListaCampos_ += sep(ListaCampos_, ", ") + K;
            }
        }))
        return;
    if (!s([&] { DbPrincipal->CierraRecordset(rs); })) return;
    if (!s([&] {
            QString resto =
                Replace(ListaCamposSel_, QStringLiteral(", "), QStringLiteral("|")) + QStringLiteral("|");
            while (!Trim(resto).isEmpty()) {
                const int corte = InStr(resto, QStringLiteral("|"));
                QString nombre = Left(resto, corte - 1);
                nombre =
                    Replace(Replace(nombre, QStringLiteral("["), QString()), QStringLiteral("]"), QString());
                CboFiltroCampo->addItem(nombre);
                resto = Mid(resto, corte + 1);
            }
        }))
        return;
    s([&] { CboFiltroCampo->removeItem(CboFiltroCampo->count() - 1); });
}

QString TvDbGrid::AplicarEquivalencias(QString& lista) const {
    QString trabajo = Replace(lista, QStringLiteral(", "), QStringLiteral("|")) + QStringLiteral("|");
    while (!Trim(trabajo).isEmpty()) {
        const int corte = InStr(trabajo, QStringLiteral("|"));
        const QString item = Left(trabajo, corte - 1);
        const QString traducido = EquiCampo(item, false);
        if (traducido.compare(item, Qt::CaseInsensitive) != 0)
            lista = reemplazar(lista, item, traducido + QStringLiteral(" as ") + item);
        trabajo = Mid(trabajo, corte + 1);
    }
    return lista;
}

void TvDbGrid::mostrarGridVacio(vb::ado::Recordset& rs) {
    vb::FlexGrid& g = *MSFlexGrid1;
    vb::FlexGrid::QuietMoves quieto(g);
    g.SetCols(2);
    g.SetFixedCols(1);
    vb::ado::Fields& campos = rs.Fields();
    for (int i = 0; i < campos.Count(); ++i) {
        g.SetCols(i + 3);
        g.SetTextMatrix(0, i + 1, campos.Item(i).Name());
    }
    g.SetRows(2);
    for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(1, c, QString());
}

void TvDbGrid::CargarPaginas() {
    vb::Steps s(manejador(QStringLiteral("CargarPaginas")));
    RecordsetRef rs;
    if (!s([&] {
            Pbar->setRange(0, 100);
            vb::DoEvents();
            Pbar->setValue(30);
            Pbar->setVisible(true);
            CmdCancel->setVisible(true);
            PicMsg->setVisible(false);
        }))
        return;
    if (CancelarCarga_) return;
    if (CantRegistros_ == 0) {
        if (!s([&] {
                QString sentencia;
                if (Filtro_.isEmpty()) {
                    sentencia = sql_;
                } else {
                    QString lista = CamposSel_.isEmpty() ? Campos_ : CamposSel_;
                    if (tiene(sql_, QStringLiteral("Where"))) {
                        if (tiene(sql_, QStringLiteral("Order by")))
                            sentencia =
                                Left(sql_, InStr(sql_, QStringLiteral("Order by"), vbTextCompare) - 1);
                        else
                            sentencia = QStringLiteral("SELECT ") + AplicarEquivalencias(lista) +
                                        Mid(sql_, InStr(sql_, QStringLiteral(" FROM"), vbTextCompare));
                        sentencia += QStringLiteral(" and ") + Filtro_;
                    } else {
                        if (tiene(sql_, QStringLiteral("Order by")))
                            sentencia =
                                Left(sql_, InStr(sql_, QStringLiteral("Order by"), vbTextCompare) - 1);
                        else
                            sentencia = QStringLiteral("SELECT ") + AplicarEquivalencias(lista) +
                                        Mid(sql_, InStr(sql_, QStringLiteral(" FROM"), vbTextCompare));
                        sentencia += QStringLiteral(" where ") + Filtro_;
                    }
                    sentencia = Replace(sentencia, QStringLiteral("|"), QStringLiteral(","));
                }
                setCursor(Qt::WaitCursor);
                vb::DoEvents();
                SqlCompleto_ = sentencia;
                DbPrincipal->AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
                vb::DoEvents();
                unsetCursor();
            }))
            return;
        if (!s([&] { CantRegistros_ = abierto(rs) ? rs->RecordCount() : 0; })) return;
        if (!s([&] {
                if (abierto(rs) && rs->Bof()) {
                    Filtro_.clear();
                    CantRegistros_ = 0;
                    mostrarGridVacio(*rs);
                    vb::DoEvents();
                }
                DbPrincipal->CierraRecordset(rs);
            }))
            return;
    }
    long m = 0;
    if (!s([&] {
            Pbar->setValue(70);
            cargandoCombo_ = true;
            cboPagSelect->clear();
            // One entry per started page; a page size below 1 makes the whole count one page.
            if (CantRegistros_ > 0) m = PageSize_ > 0 ? (CantRegistros_ + PageSize_ - 1) / PageSize_ : 1;
            QStringList paginas;
            paginas.reserve(qsizetype(m));
            for (long k = 1; k <= m; ++k) paginas << QString::number(k);
            vb::DoEvents();
            cboPagSelect->addItems(paginas);
            cboPagSelect->setCurrentIndex(-1);
            cargandoCombo_ = false;
        })) {
        cargandoCombo_ = false;
        return;
    }
    if (!s([&] {
            Pbar->setValue(90);
            if (PaginaActual_ > m) PaginaActual_ = short(m);
            UltimaPagina_ = short(m);
        }))
        return;
    if (!s([&] {
            if (cboPagSelect->count() == 0) {
                cargandoCombo_ = true;
                cboPagSelect->addItem(QStringLiteral("1"));
                cboPagSelect->setCurrentIndex(-1);
                cargandoCombo_ = false;
            }
        }))
        return;
    if (!s([&] {
            vb::DoEvents();
            Pbar->setValue(100);
            MostrarPagina();
        }))
        return;
    s([&] {
        vb::DoEvents();
        CmdCancel->setVisible(false);
        Pbar->setVisible(false);
    });
}

void TvDbGrid::CargarGrid() {
    QString sentencia;
    {
        vb::Steps s(manejador(QStringLiteral("CargarGrid")));
        if (!s([&] {
                Pbar->setRange(0, 100);
                Pbar->setValue(10);
                ArmarOrden();
                Pbar->setValue(20);
                ArmarWhere();
                sentencia = QStringLiteral("SELECT ");
                Pbar->setValue(30);
            }))
            return;
        if (!s([&] {
                if (!CamposSel_.isEmpty()) {
                    CamposSel_ = Replace(CamposSel_, QStringLiteral(","), QStringLiteral("|"));
                } else {
                    Campos_ =
                        reemplazar(Campos_, QStringLiteral("Decimal(10,2)"), QStringLiteral("Decimal(14â2)"));
                    Campos_ = Replace(Campos_, QStringLiteral(","), QStringLiteral("|"));
                    Campos_ = Replace(Campos_, QStringLiteral("â"), QStringLiteral(","));
                }
            }))
            return;
        if (!s([&] {
                QString lista = CamposSel_.isEmpty() ? Campos_ : CamposSel_;
                sentencia = QStringLiteral("SELECT ") + QStringLiteral(" ") + AplicarEquivalencias(lista) +
                            QStringLiteral(" ") + ArmarSqlPagina() + QStringLiteral(" ") + CondicionWhere_ +
                            QStringLiteral(" ") + OrderBy_;
            }))
            return;
    }
    RecordsetRef rs;
    // While the statement runs a failing step is passed over.
    vb::RunSteps({[&] { Pbar->setValue(50); },
                  [&] {
                      if (tiene(sql_, QStringLiteral("exec ")) || tiene(sql_, QStringLiteral(" join ")) ||
                          tiene(sql_, QStringLiteral(" group by ")))
                          sentencia = sql_;
                  },
                  [&] { sentencia = Replace(sentencia, QStringLiteral("|"), QStringLiteral(",")); },
                  [&] {
                      UltimaSentencia_ = sentencia;
                      QString t = sentencia;
                      DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
                      Pbar->setValue(60);
                  },
                  [&] {
                      vb::ado::Errors& errores = DbPrincipal->Cnn().Errors();
                      if (errores.Count() > 0 && errores.Item(0).NativeError == 207) {
                          errores.Clear();
                          UltimaSentencia_ = sql_;
                          QString t = sql_;
                          DbPrincipal->AbrirRecordset(t, rs, nullptr, 0, 1, -1, true);
                      }
                  }},
                 vb::ResumeNext);
    // From here on errors reach the caller. A statement that could not be opened shows nothing new.
    if (!abierto(rs)) return;
    {
        vb::FlexGrid::QuietMoves quieto(*MSFlexGrid1);
        if (rs->Bof()) {
            Filtro_.clear();
            CantRegistros_ = 0;
            vb::ado::Fields& campos = rs->Fields();
            if (MSFlexGrid1->Cols() < campos.Count() + 1) MSFlexGrid1->SetCols(campos.Count() + 1);
            for (int i = 0; i < campos.Count(); ++i)
                MSFlexGrid1->SetTextMatrix(0, i + 1, campos.Item(i).Name());
            MSFlexGrid1->SetRows(2);
            for (int c = 0; c < MSFlexGrid1->Cols(); ++c) MSFlexGrid1->SetTextMatrix(1, c, QString());
        } else {
            MSFlexGrid1->BindRecordset(*rs);
        }
        DbPrincipal->CierraRecordset(rs);
        Pbar->setValue(70);
        if (!AnchoColFijo_) AjustarColumnas();
        Pbar->setValue(80);
        RestaurarControles();
        Pbar->setValue(90);
        AsignarOrdinal();
        Pbar->setValue(100);
    }
    CancelarCarga_ = false;
    emit PaginaCargada(PaginaActual_);
    Pbar->setValue(0);
}

void TvDbGrid::CargarPagina(short Cual) {
    // A number below 1 names no page.
    if (Cual > UltimaPagina_ || Cual < 1) return;
    PaginaActual_ = Cual;
    lblPaginas->setText(QStringLiteral(" Página %1 de %2").arg(PaginaActual_).arg(UltimaPagina_));
    cboPagSelect->setCurrentIndex(PaginaActual_ - 1);
    MostrarPagina();
}
