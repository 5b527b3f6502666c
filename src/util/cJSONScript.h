#pragma once

#include "Collection.h"
#include "Variant.h"

#include <QString>
#include <memory>

// Runs scripts written as JSON: an array of texts and commands, each command an object whose
// member name selects it. The output is everything the elements yield, joined. Commands it does
// not know come out as "<%NAME(arguments)%>" placeholders for a later stage. Variables live as
// long as the object.
class cJSONScript {
public:
    // Parse errors and run-time errors are shown in a message box and give "".
    QString Eval(const QString& sJSON);
    // The text one node yields; raises on a node of the wrong kind.
    QString ExecCommand(const vb::Variant& obj);

    static constexpr int kMaxNesting = 40;
    // Characters a script may build; past them it stops with an error line (a few dozen commands
    // that each double a value would otherwise ask for gigabytes).
    static constexpr qsizetype kMaxTexto = 8 * 1024 * 1024;

private:
    QString execMembers(const vb::Dictionary& node);
    QString execMember(const QString& key, const vb::Variant& value);
    vb::Dictionary& variables();
    // Appends within kMaxTexto; false (and the script stops) past it.
    bool agregar(class cStringBuilder& sb, const QString& texto);

    int depth_ = 0;
    bool excedido_ = false;
    std::shared_ptr<vb::Dictionary> variables_;
};
