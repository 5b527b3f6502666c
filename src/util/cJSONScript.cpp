#include "cJSONScript.h"

#include "JSON.h"
#include "UtilDialogs.h"
#include "VbError.h"
#include "cStringBuilder.h"

namespace {

using vb::Variant;

std::shared_ptr<vb::Dictionary> asDictionary(const Variant& v) {
    return v.isObject() ? std::dynamic_pointer_cast<vb::Dictionary>(v.toObject()) : nullptr;
}

std::shared_ptr<vb::Collection> asCollection(const Variant& v) {
    return v.isObject() ? std::dynamic_pointer_cast<vb::Collection>(v.toObject()) : nullptr;
}

// A command's argument object.
const vb::Dictionary& arguments(const Variant& v) {
    const auto dict = asDictionary(v);
    if (!dict) vb::Raise(v.isObject() ? vb::err::TypeMismatch : 424, QStringLiteral("cJSONScript"));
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
    if (!dict) return {};
    QStringList parts;
    for (const Variant& item : dict->Items()) parts << rawText(item);
    return parts.join(QLatin1Char(','));
}

const QString kErrorTamano = QStringLiteral("ERROR: Output size exceeded.");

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

QString cJSONScript::Eval(const QString& sJSON) {
    const vb::ObjectRef root = JSON::JsonParse(sJSON);
    const QString errors = JSON::JsonErrorText();
    if (!errors.isEmpty() || !root) {
        util::MsgBox(errors, util::vbExclamation, QStringLiteral("Parser Error"));
        return {};
    }
    excedido_ = false;
    try {
        cStringBuilder sb;
        if (const auto list = std::dynamic_pointer_cast<vb::Collection>(root)) {
            for (const Variant& element : *list) {
                if (excedido_) break;
                if (element.isNull()) {
                    agregar(sb, QStringLiteral("null"));
                } else if (element.isString() || element.isDate()) {
                    agregar(sb, element.toString());
                } else if (element.isObject()) {
                    const QString texto = ExecCommand(element);
                    if (!excedido_) agregar(sb, texto);
                } else {
                    vb::Raise(424, QStringLiteral("cJSONScript"));
                }
            }
        } else if (const auto dict = std::dynamic_pointer_cast<vb::Dictionary>(root);
                   dict && dict->Count() > 0) {
            // Elements of an object root are read by position, which an object does not have.
            vb::Raise(424, QStringLiteral("cJSONScript"));
        }
        return excedido_ ? kErrorTamano : sb.toString();
    } catch (const vb::VbError& e) {
        util::MsgBox(QStringLiteral("Error %1: %2").arg(e.Number).arg(e.Description), util::vbExclamation,
                     QStringLiteral("Script Error"));
    } catch (const std::exception& e) {
        util::MsgBox(QString::fromLocal8Bit(e.what()), util::vbExclamation, QStringLiteral("Script Error"));
    }
    return {};
}

bool cJSONScript::agregar(cStringBuilder& sb, const QString& texto) {
    if (excedido_ || texto.size() > kMaxTexto - sb.Length()) {
        excedido_ = true;
        return false;
    }
    sb.Append(texto);
    return true;
}

QString cJSONScript::ExecCommand(const Variant& obj) {
    if (depth_ == 0) excedido_ = false;
    if (excedido_) return kErrorTamano;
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
                cStringBuilder sb;
                for (const Variant& element : *list)
                    if (!agregar(sb, ExecCommand(element))) return kErrorTamano;
                return sb.toString();
            }
            if (const auto dict = asDictionary(obj)) return execMembers(*dict);
            return {};
        }
        default:
            return numberText(obj);  // Empty and every numeric kind
    }
}

QString cJSONScript::execMembers(const vb::Dictionary& node) {
    cStringBuilder sb;
    for (const QString& key : node.Keys())
        if (!agregar(sb, execMember(key, node.ItemOrEmpty(key)))) return kErrorTamano;
    return sb.toString();
}

QString cJSONScript::execMember(const QString& key, const Variant& value) {
    const QString command = key.toLower();
    if (command == u"alert") {
        const vb::Dictionary& args = arguments(value);
        const QString message = ExecCommand(args.ItemOrEmpty(QStringLiteral("message")));
        const QString title = ExecCommand(args.ItemOrEmpty(QStringLiteral("title")));
        util::MsgBox(message, util::vbInformation, title);
        return {};
    }
    if (command == u"input") {
        const vb::Dictionary& args = arguments(value);
        const QString prompt = ExecCommand(args.ItemOrEmpty(QStringLiteral("prompt")));
        const QString title = ExecCommand(args.ItemOrEmpty(QStringLiteral("title")));
        const QString defaultText = ExecCommand(args.ItemOrEmpty(QStringLiteral("default")));
        return util::InputBox(prompt, title, defaultText);
    }
    if (command == u"switch") {
        const vb::Dictionary& args = arguments(value);
        const QString defaultText = ExecCommand(args.ItemOrEmpty(QStringLiteral("default")));
        const QString wanted = ExecCommand(args.ItemOrEmpty(QStringLiteral("case"))).toLower();
        const auto items = asCollection(args.ItemOrEmpty(QStringLiteral("items")));
        if (!items) vb::Raise(424, QStringLiteral("cJSONScript"));
        for (const Variant& item : *items) {
            const vb::Dictionary& choice = arguments(item);
            const Variant label = choice.ItemOrEmpty(QStringLiteral("case"));
            if (!label.isNull() && rawText(label).toLower() == wanted)
                return ExecCommand(choice.ItemOrEmpty(QStringLiteral("return")));
        }
        return defaultText;
    }
    if (command == u"set") {
        const vb::Dictionary& args = arguments(value);
        const QString name = rawText(args.ItemOrEmpty(QStringLiteral("name")));
        const QString text = ExecCommand(args.ItemOrEmpty(QStringLiteral("value")));
        variables().Set(name, Variant(text));
        return {};
    }
    if (command == u"get") {
        const vb::Dictionary& args = arguments(value);
        const QString name = rawText(args.ItemOrEmpty(QStringLiteral("name")));
        const QString defaultText = ExecCommand(args.ItemOrEmpty(QStringLiteral("default")));
        const QString text = variables().Item(name).toString();
        return text.isEmpty() ? defaultText : text;
    }
    if (command == u"if") {
        const vb::Dictionary& args = arguments(value);
        const QString a = ExecCommand(args.ItemOrEmpty(QStringLiteral("value1")));
        const QString b = ExecCommand(args.ItemOrEmpty(QStringLiteral("value2")));
        const QString type = rawText(args.ItemOrEmpty(QStringLiteral("type"))).toLower();
        bool holds = false;
        if (type == u"eq")
            holds = a.toLower() == b.toLower();
        else if (type == u"gt")
            holds = a > b;
        else if (type == u"lt")
            holds = a < b;
        else if (type == u"gte")
            holds = a >= b;
        else if (type == u"lte")
            holds = a <= b;
        return ExecCommand(args.ItemOrEmpty(holds ? QStringLiteral("true") : QStringLiteral("false")));
    }
    if (command == u"return") {
        if (!value.isString()) vb::Raise(vb::err::TypeMismatch, QStringLiteral("cJSONScript"));
        return value.stringRef();
    }
    return QStringLiteral("<%") + key.toUpper() + QStringLiteral("(") + placeholderArguments(value) +
           QStringLiteral(")%>");
}

vb::Dictionary& cJSONScript::variables() {
    if (!variables_) variables_ = std::make_shared<vb::Dictionary>();
    return *variables_;
}
