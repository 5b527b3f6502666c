/*
 * Walks a form's descendants once, cutting Qt connections and event filters on each, then clearing
 * the handler members of three control classes.
 */
#include "SoltarHijos.h"

#include "ComboBox.h"
#include "ListView.h"
#include "TreeView.h"

#include <QWidget>

namespace vb {

void SoltarHijos(QWidget* formulario) {
    // The search is recursive, so controls nested inside containers are reached too.
    for (QObject* hijo : formulario->findChildren<QObject*>()) {
        QObject::disconnect(hijo, nullptr, formulario, nullptr);
        hijo->removeEventFilter(formulario);
        // These handlers are assignable members, not signals, so disconnect leaves them set; a
        // handler added to these classes needs its own line here.
        if (auto* c = dynamic_cast<ComboBox*>(hijo)) {
            c->KeyDown = nullptr;
            c->KeyPress = nullptr;
            c->KeyUp = nullptr;
            c->GotFocus = nullptr;
            c->LostFocus = nullptr;
        } else if (auto* l = dynamic_cast<ListView*>(hijo)) {
            l->ColumnClick = nullptr;
            l->DblClick = nullptr;
            l->KeyDown = nullptr;
            l->ItemCheck = nullptr;
        } else if (auto* t = dynamic_cast<TreeView*>(hijo)) {
            t->NodeCheck = nullptr;
            t->DblClick = nullptr;
            t->KeyDown = nullptr;
        }
    }
}

}  // namespace vb
