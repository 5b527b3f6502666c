#pragma once

class QWidget;

namespace vb {

// A form's inner controls outlive the form's own part while it is torn down (QWidget deletes its
// children last), and what they report then (a box losing the focus as the window goes) would run
// a handler of a half-destroyed form. Called first thing in the form's destructor, this leaves every
// child with no connection, event filter or event handler that reaches the form.
void SoltarHijos(QWidget* formulario);

}  // namespace vb
