/*
 * Evaluates a parsed JSON tree into text by recursion. Eval parses the source and joins what the
 * root array's elements yield; ExecCommand turns one node into text and sends objects through
 * execMembers to execMember, which evaluates its arguments by calling ExecCommand again. Texts
 * being built, command arguments and variables are charged against one counter, retenido_, and
 * passing its bound sets excedido_, which makes the levels above give up with the same error line.
 * Variables and their share of the counter stay from one run to the next.
 */
#include "cJSONScript.h"

#include "JSON.h"
#include "UtilDialogs.h"
#include "VbError.h"
#include "cStringBuilder.h"

#include <utility>

namespace {

using vb::Variant;

// Null for a plain value as well as for an object of another class, so callers have one result to
// test.
std::shared_ptr<vb::Dictionary> asDictionary(const Variant& v) {
    return v.isObject() ? std::dynamic_pointer_cast<vb::Dictionary>(v.toObject()) : nullptr;
}

std::shared_ptr<vb::Collection> asCollection(const Variant& v) {
    return v.isObject() ? std::dynamic_pointer_cast<vb::Collection>(v.toObject()) : nullptr;
}

// A command's argument object.
const vb::Dictionary& arguments(const Variant& v) {
    const auto dict = asDictionary(v);
    // An object of the wrong class raises a type mismatch; a plain value, such as a missing
    // argument, raises 424.
    if (!dict) vb::Raise(v.isObject() ? vb::err::TypeMismatch : 424, QStringLiteral("cJSONScript"));
    // The reference stays good after `dict` goes because the Variant still holds the object, so
    // that Variant must outlive the use of the reference.
    return *dict;
}

// Numbers come out with "." as decimal point: script output is data, not localised text.
QString numberText(const Variant& v) {
    return v.toString().replace(QLatin1Char(','), QLatin1Char('.'));
}

// A raw member read as text; Null raises.
QString rawText(const Variant& v) {
    return v.isNumeric() && !(v.type() == Variant::Type::Boolean) ? numberText(v) : v.toString();
}

// A placeholder's arguments: a text as it is, an object's member values joined by ",".
QString placeholderArguments(const Variant& v) {
    if (v.isString()) return v.stringRef();
    const auto dict = asDictionary(v);
    // Anything that is neither text nor a Dictionary leaves the parentheses empty.
    if (!dict) return {};
    QStringList parts;
    for (const Variant& item : dict->Items()) parts << rawText(item);
    return parts.join(QLatin1Char(','));
}

const QString kErrorTamano = QStringLiteral("ERROR: Output size exceeded.");

// Counts one level of ExecCommand for as long as its scope lasts. The destructor also runs when a
// command raises, so depth_ returns to what it was and the next outermost call is seen as such.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

}  // namespace

// A text being built: what it has taken counts as held until it goes.
class cJSONScript::Salida {
public:
    explicit Salida(cJSONScript& script) : script_(script) {}
    // Gives back exactly what was reserved, since agregar appends nothing it has not counted
    // first.
    ~Salida() { script_.liberar(sb_.Length()); }
    Salida(const Salida&) = delete;
    Salida& operator=(const Salida&) = delete;

    bool agregar(const QString& texto) {
        // Reserving comes before appending, so a text that would pass the bound is never copied.
        if (!script_.reservar(texto.size())) return false;
        sb_.Append(texto);
        return true;
    }
    QString texto() const { return sb_.toString(); }

private:
    cJSONScript& script_;
    cStringBuilder sb_;
};

// A value a command holds while it runs; it counts as held until it goes or a variable takes it.
class cJSONScript::Valor {
public:
    // The members are initialised in the order they are declared, so texto_ already holds the
    // moved text when contado_ reads its size. A refused reservation leaves contado_ at 0 and the
    // destructor then gives nothing back.
    Valor(cJSONScript& script, QString texto)
        : script_(script),
          texto_(std::move(texto)),
          contado_(script_.reservar(texto_.size()) ? texto_.size() : 0) {}
    ~Valor() { script_.liberar(contado_); }
    Valor(const Valor&) = delete;
    Valor& operator=(const Valor&) = delete;

    const QString& texto() const { return texto_; }
    // The text and what it counts, handed to the variable that keeps it.
    QString ceder() {
        // With the count at 0 the destructor releases nothing; the characters stay charged until
        // the variable is set again.
        contado_ = 0;
        return texto_;
    }

private:
    cJSONScript& script_;
    QString texto_;
    qsizetype contado_;
};

// The flag sticks: after one refusal even a short text is turned down until a new run clears it.
// With 8388600 characters held, 8 more fit and 9 do not. Subtracting on the right keeps the
// comparison from overflowing for a huge `n`.
bool cJSONScript::reservar(qsizetype n) {
    if (excedido_ || n > kMaxTexto - retenido_) {
        excedido_ = true;
        return false;
    }
    retenido_ += n;
    return true;
}

QString cJSONScript::Eval(const QString& sJSON) {
    const vb::ObjectRef root = JSON::JsonParse(sJSON);
    const QString errors = JSON::JsonErrorText();
    // One error line is enough to refuse the script, even if the parser went on and returned a
    // root.
    if (!errors.isEmpty() || !root) {
        util::MsgBox(errors, util::vbExclamation, QStringLiteral("Parser Error"));
        return {};
    }
    // Only the flag is cleared. retenido_ keeps its value because the variables of earlier runs
    // are still held.
    excedido_ = false;
    try {
        Salida salida(*this);
        // ["a",{"return":"b"}] gives "ab": the text is taken as it is and the object goes through
        // ExecCommand. A bare number or boolean at this level raises 424, though ExecCommand
        // accepts both further down.
        if (const auto list = std::dynamic_pointer_cast<vb::Collection>(root)) {
            for (const Variant& element : *list) {
                if (excedido_) break;
                if (element.isNull()) {
                    salida.agregar(QStringLiteral("null"));
                } else if (element.isString() || element.isDate()) {
                    salida.agregar(element.toString());
                } else if (element.isObject()) {
                    const QString texto = ExecCommand(element);
                    // After an overrun `texto` is the error line, which must not be joined to the
                    // output; the loop ends on its next turn.
                    if (!excedido_) salida.agregar(texto);
                } else {
                    vb::Raise(424, QStringLiteral("cJSONScript"));
                }
            }
        } else if (const auto dict = std::dynamic_pointer_cast<vb::Dictionary>(root);
                   dict && dict->Count() > 0) {
            // Elements of an object root are read by position, which an object does not have.
            vb::Raise(424, QStringLiteral("cJSONScript"));
        }
        return excedido_ ? kErrorTamano : salida.texto();
    } catch (const vb::VbError& e) {
        util::MsgBox(QStringLiteral("Error %1: %2").arg(e.Number).arg(e.Description), util::vbExclamation,
                     QStringLiteral("Script Error"));
    } catch (const std::exception& e) {
        util::MsgBox(QString::fromLocal8Bit(e.what()), util::vbExclamation, QStringLiteral("Script Error"));
    }
    return {};
}

QString cJSONScript::ExecCommand(const Variant& obj) {
    // Nested calls have to see a flag set further down, so only an outermost call clears it. Eval
    // comes in at depth 0 for each object too, but leaves its loop first once the flag is set.
    if (depth_ == 0) excedido_ = false;
    if (excedido_) return kErrorTamano;
    // Depths 0 to 40 run and the next level inside gets this text. It counts as ordinary output:
    // excedido_ stays as it was and the rest of the script goes on.
    if (depth_ > kMaxNesting) return QStringLiteral("ERROR: Nesting level exceeded.");
    const DepthGuard guard(depth_);
    switch (obj.type()) {
        case Variant::Type::Null:
            return QStringLiteral("null");
        case Variant::Type::Date:
        case Variant::Type::String:
            return obj.toString();
        case Variant::Type::Boolean:
            return obj.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case Variant::Type::Object: {
            if (const auto list = asCollection(obj)) {
                Salida salida(*this);
                // If an element ran past the bound, reservar refuses its error line as well, so
                // the line is returned once and not joined to partial text.
                for (const Variant& element : *list)
                    if (!salida.agregar(ExecCommand(element))) return kErrorTamano;
                return salida.texto();
            }
            if (const auto dict = asDictionary(obj)) return execMembers(*dict);
            return {};
        }
        default:
            return numberText(obj);  // Empty and every numeric kind
    }
}

// An object with several members runs them in the order Keys() gives and joins their texts.
QString cJSONScript::execMembers(const vb::Dictionary& node) {
    Salida salida(*this);
    for (const QString& key : node.Keys())
        if (!salida.agregar(execMember(key, node.ItemOrEmpty(key)))) return kErrorTamano;
    return salida.texto();
}

QString cJSONScript::execMember(const QString& key, const Variant& value) {
    // Command names match in any case: "Alert" and "ALERT" both run as "alert".
    const QString command = key.toLower();
    // An argument evaluated and held while the command runs; once the bound is passed the
    // command does nothing with what it got.
    const auto argumento = [&](const vb::Dictionary& args, const QString& nombre) {
        // The Valor is built directly in the caller's variable, which its deleted copy constructor
        // depends on.
        return Valor(*this, ExecCommand(args.ItemOrEmpty(nombre)));
    };
    if (command == u"alert") {
        const vb::Dictionary& args = arguments(value);
        const Valor message = argumento(args, QStringLiteral("message"));
        const Valor title = argumento(args, QStringLiteral("title"));
        if (excedido_) return kErrorTamano;
        util::MsgBox(message.texto(), util::vbInformation, title.texto());
        return {};
    }
    if (command == u"input") {
        const vb::Dictionary& args = arguments(value);
        const Valor prompt = argumento(args, QStringLiteral("prompt"));
        const Valor title = argumento(args, QStringLiteral("title"));
        const Valor defaultText = argumento(args, QStringLiteral("default"));
        if (excedido_) return kErrorTamano;
        return util::InputBox(prompt.texto(), title.texto(), defaultText.texto());
    }
    if (command == u"switch") {
        const vb::Dictionary& args = arguments(value);
        // The default is evaluated before the choices are looked at, so commands inside it run
        // even when a choice matches.
        const Valor defaultText = argumento(args, QStringLiteral("default"));
        const Valor wanted(*this, ExecCommand(args.ItemOrEmpty(QStringLiteral("case"))).toLower());
        if (excedido_) return kErrorTamano;
        const auto items = asCollection(args.ItemOrEmpty(QStringLiteral("items")));
        if (!items) vb::Raise(424, QStringLiteral("cJSONScript"));
        // Labels are read raw, not run as commands, and compared in lower case: a wanted "B"
        // matches the label "b". The first match wins and only its "return" is evaluated. Null
        // labels are skipped because rawText would raise on them.
        for (const Variant& item : *items) {
            const vb::Dictionary& choice = arguments(item);
            const Variant label = choice.ItemOrEmpty(QStringLiteral("case"));
            if (!label.isNull() && rawText(label).toLower() == wanted.texto())
                return ExecCommand(choice.ItemOrEmpty(QStringLiteral("return")));
        }
        return defaultText.texto();
    }
    if (command == u"set") {
        const vb::Dictionary& args = arguments(value);
        // The name is taken raw, while the value may itself be a command.
        const QString name = rawText(args.ItemOrEmpty(QStringLiteral("name")));
        Valor text = argumento(args, QStringLiteral("value"));
        // A value cut short is an error, never data a later run would read.
        if (excedido_) return kErrorTamano;
        // The old length must be read before Set replaces the text. Replacing 5 characters with 8
        // reserves 8, hands them to the variable and then frees 5, so the counter ends 3 higher.
        const qsizetype anterior = variables().ItemOrEmpty(name).toString().size();
        variables().Set(name, Variant(text.ceder()));
        liberar(anterior);
        return {};
    }
    if (command == u"get") {
        const vb::Dictionary& args = arguments(value);
        const QString name = rawText(args.ItemOrEmpty(QStringLiteral("name")));
        // Evaluated before the variable is read, so a "set" of the same name inside the default
        // already shows in the result.
        const Valor defaultText = argumento(args, QStringLiteral("default"));
        if (excedido_) return kErrorTamano;
        const QString text = variables().Item(name).toString();
        // A variable holding an empty text is treated like one without a value and gives the
        // default.
        return text.isEmpty() ? defaultText.texto() : text;
    }
    if (command == u"if") {
        const vb::Dictionary& args = arguments(value);
        const Valor a = argumento(args, QStringLiteral("value1"));
        const Valor b = argumento(args, QStringLiteral("value2"));
        if (excedido_) return kErrorTamano;
        const QString type = rawText(args.ItemOrEmpty(QStringLiteral("type"))).toLower();
        // Both sides are texts, so order goes by character: "10" is below "9". Only "eq" ignores
        // case, and an unknown type leaves `holds` false and takes the "false" branch.
        bool holds = false;
        if (type == u"eq")
            holds = a.texto().toLower() == b.texto().toLower();
        else if (type == u"gt")
            holds = a.texto() > b.texto();
        else if (type == u"lt")
            holds = a.texto() < b.texto();
        else if (type == u"gte")
            holds = a.texto() >= b.texto();
        else if (type == u"lte")
            holds = a.texto() <= b.texto();
        // Only the chosen branch is evaluated, so commands in the other one have no effect.
        return ExecCommand(args.ItemOrEmpty(holds ? QStringLiteral("true") : QStringLiteral("false")));
    }
    if (command == u"return") {
        // The text is handed back literally; an object here is not run but raises.
        if (!value.isString()) vb::Raise(vb::err::TypeMismatch, QStringLiteral("cJSONScript"));
        return value.stringRef();
    }
    // A member "user" with the text "7" comes out as USER(7) between the placeholder marks.
    return QStringLiteral("<%") + key.toUpper() + QStringLiteral("(") + placeholderArguments(value) +
           QStringLiteral(")%>");
}

vb::Dictionary& cJSONScript::variables() {
    if (!variables_) variables_ = std::make_shared<vb::Dictionary>();
    return *variables_;
}
