#pragma once

#include <QString>

// The open-file dialog, through the program's dialog service.
class ClsDialogo {
public:
    QString TituloDialogo() const { return titulo_; }
    void TituloDialogo(const QString& titulo) { titulo_ = titulo; }
    // VB's filter: "Description|*.ext;*.ext2|...".
    QString FiltroDialogo() const { return filtro_; }
    void FiltroDialogo(const QString& filtro) { filtro_ = filtro; }

    // Shows the dialog modally; true when a file was chosen.
    bool MostrarAbrir();
    QString NombreArchivo() const { return archivo_; }  // "" after a cancel
    bool DialogoCancelado() const { return cancelado_; }

private:
    QString titulo_;
    QString filtro_;
    QString archivo_;
    bool cancelado_ = false;
};
