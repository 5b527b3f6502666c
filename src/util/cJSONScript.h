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
    // Characters the object may hold at once: its variables, the texts being built and the values a
    // command is using. Past them the script stops with an error line (a few dozen commands that
    // each double a value, or copy one into many variables, would otherwise ask for gigabytes).
    static constexpr qsizetype kMaxTexto = 8 * 1024 * 1024;

private:
    class Salida;
    class Valor;

    QString execMembers(const vb::Dictionary& node);
    QString execMember(const QString& key, const vb::Variant& value);
    vb::Dictionary& variables();
    // Counts `n` more characters held; false (and the script stops) past kMaxTexto.
    bool reservar(qsizetype n);
    void liberar(qsizetype n) { retenido_ -= n; }

    int depth_ = 0;
    bool excedido_ = false;
    qsizetype retenido_ = 0;  // characters held now, the variables' included
    std::shared_ptr<vb::Dictionary> variables_;
};
