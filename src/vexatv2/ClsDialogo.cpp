/*
 * Shows the open-file dialog and takes an empty name as a cancel.
 */
#include "ClsDialogo.h"

#include "DialogService.h"

bool ClsDialogo::MostrarAbrir() {
    archivo_ = vb::Dialogs().GetOpenFileName(titulo_, filtro_);
    cancelado_ = archivo_.isEmpty();
    return !cancelado_;
}
