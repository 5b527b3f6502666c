#pragma once

#include "DialogService.h"

namespace vb {

// The dialogs the user sees: QMessageBox, QInputDialog and QFileDialog with the Spanish captions of
// the original boxes. A box without Cancel (Abort/Retry/Ignore, Yes/No) cannot be dismissed with Esc.
class QtDialogService : public DialogService {
protected:
    int ShowMsgBox(const QString& prompt, int style, const QString& title) override;
    QString ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString ShowOpenFile(const QString& title, const QString& filter, const QString& initialFolder) override;
};

}  // namespace vb
