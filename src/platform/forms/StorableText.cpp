#include "StorableText.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace vb {

namespace {

bool Storable(QChar c) {
    return !c.isNull();
}

// The box asks its validator after every change, before anyone hears of it: the characters go
// before the text is shown or read, and the cursor stays after what was inserted.
class StorableValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        if (std::all_of(input.cbegin(), input.cend(), Storable)) return Acceptable;
        int before = 0;
        for (int i = 0; i < pos && i < input.size(); ++i)
            if (!Storable(input.at(i))) ++before;
        input = StorableText(input);
        pos -= before;
        return Acceptable;
    }
};

}  // namespace

QString StorableText(const QString& text) {
    if (std::all_of(text.cbegin(), text.cend(), Storable)) return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (Storable(c)) kept += c;
    return kept;
}

void KeepTextStorable(QLineEdit* box) {
    if (!box || dynamic_cast<const StorableValidator*>(box->validator())) return;
    Q_ASSERT(!box->validator());
    box->setValidator(new StorableValidator(box));
}

}  // namespace vb
