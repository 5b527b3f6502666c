#pragma once

#include "KeptCache.h"
#include "TSqlTranslator.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vb::sqlite {

// A text with the literals taken out whose exact value its split and translation are proven not to
// depend on (row after row of the movements list differs only in them). Literals the translator
// reads the value of (dates, numbers in text, small numbers such as ordinals and styles, one
// character, very long texts) stay in the shape.
struct LiteralShape {
    struct Literal {
        qsizetype begin = 0,
                  end = 0;     // in the text: the quoted text ('..', without an N before it), or the digits
        qsizetype length = 0;  // of the value
        char kind = 0;
        QChar letter;  // the first of the value
    };
    QString key;  // the text, each literal taken out replaced by a mark of its kind
    std::vector<Literal> literals;
};

// nullopt when no literal is taken out, or the text does not read as T-SQL.
std::optional<LiteralShape> ShapeOfLiterals(const QString& text);

// A statement of a batch and, when known, its shape.
struct ShapedStatement {
    QString text;
    std::optional<LiteralShape> shape;
};

// One split and one translation per shape: filled with a text's literals, they give exactly what
// SplitBatch and Translate give for it. A shape's template is kept only once proven: the text and the
// same text with every literal replaced by a stand-in of its kind (another length) come out
// identical but for each literal, once and in order, in the stand-in's place; a shape that fails is
// split and translated afresh every time.
class LiteralTemplates {
public:
    // SplitBatch(batch); `shape` is the batch's.
    std::vector<ShapedStatement> split(const QString& batch, const std::optional<LiteralShape>& shape);
    // Translate(statement.text, schema). Throws as Translate does.
    Translated translate(const ShapedStatement& statement, const SchemaLookup& schema);
    // Whether the statement's translation comes from its shape's template.
    bool templated(const ShapedStatement& statement) const {
        if (!statement.shape) return false;
        const Translation* kept = translations_.peek(statement.shape->key);
        return kept && kept->proven;
    }
    // The schema or SET IDENTITY_INSERT changed: what translations were proven on goes.
    void forgetTranslations() { translations_.clear(); }

    // A translation that depends on the statement and the schema alone: a SELECT.
    static bool Keeps(const Translated& t);

private:
    struct Part {
        QStringList pieces;  // the text around its literals
        QString key;         // the statement's shape
        std::vector<char> kinds;
    };
    struct Split {
        bool proven = false;
        std::vector<Part> parts;
    };
    struct Translation {
        bool proven = false;
        Translated translated;  // its sql unfilled
        QStringList pieces;
    };
    // Splits or translations, by shape.
    static constexpr qsizetype kKeptShapes = 256;
    vb::KeptCache<QString, Split> splits_{kKeptShapes};
    vb::KeptCache<QString, Translation> translations_{kKeptShapes};
};

}  // namespace vb::sqlite
