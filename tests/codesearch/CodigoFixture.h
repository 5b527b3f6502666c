#pragma once

#include "BusquedaCodigo.h"
#include "DialogScript.h"
#include "FakeClock.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

namespace codigotest {

// A key pressed and released on a widget, with the text it types.
void Pulsar(QWidget* destino, int qtKey, const QString& texto = {});

// A code-search control on a copy of the demo database of the test's own, shown offscreen, with
// scripted dialogs and a clock standing on Tuesday 5 March 2024. It records the statements it
// sends and the codes it hands over.
class CodigoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A fresh control with the demo database's connection text, shown.
    void NuevoControl();
    QString TextoConexion() const;

    // Straight on the copy, past the control.
    void Ejecutar(const QString& sql);
    QStringList Columna(const QString& sql);

    // The user types into the box, one key at a time.
    void Teclear(const QString& texto);
    void Tecla(int qtKey);       // Enter, Esc, Backspace, arrows
    QStringList Lineas() const;  // the list's lines

    // The set-up call with a name the caller keeps.
    bool Configurar(const QString& nombre);

    std::unique_ptr<vqtest::TempFolder> carpeta;
    std::unique_ptr<vqtest::FakeClock> reloj;
    vqtest::DialogScript dialogos;
    std::unique_ptr<BusquedaCodigo> control;
    QStringList sentencias;  // every statement the control sent
    QStringList codigos;     // `codigo` at each CodigoSeleccionado

private:
    static std::unique_ptr<vqtest::TempFolder> original_;
};

}  // namespace codigotest

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
