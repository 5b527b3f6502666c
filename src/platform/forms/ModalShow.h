#pragma once

#include <functional>

class QWidget;

namespace vb {

// Form.Show vbModal: shows the form as an application-modal window and runs a nested event loop
// until the form is hidden, closed or destroyed. The caller reads the form's results afterwards.
// Showing a form that is already visible raises error 400, as VB does.
void ShowModal(QWidget* form);

// Called once each time a form is shown modally, from inside the nested loop, so a test can
// drive the form and hide it. Returns the hook that was installed.
using ModalFormHook = std::function<void(QWidget* form)>;
ModalFormHook SetModalFormHook(ModalFormHook hook);

}  // namespace vb
