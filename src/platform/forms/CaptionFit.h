#pragma once

class QWidget;

namespace vb {

// The forms are designed for the narrow Windows faces; a substitute face may need more room than a
// designed label or button gives its caption. Every one-line label and every button under `root`
// whose caption does not fit gets its font narrowed just enough (down to two thirds) to show it
// whole. Run it after the form's fonts are set.
void FitCaptions(QWidget* root);

}  // namespace vb
