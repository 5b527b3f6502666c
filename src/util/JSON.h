#pragma once

#include "Collection.h"
#include "Variant.h"

#include <QString>
#include <memory>

// Lenient JSON reader: comments, single quotes, unquoted keys, missing commas and parentheses
// as blanks. Objects become Dictionary, arrays Collection, numbers Decimal, strings text.
// Nothing is ever thrown to the caller: each problem appends one line (ending in CR LF) to
// JsonErrorText and parsing goes on where it can.
namespace JSON {

// Objects and arrays nested deeper than this stop the parse with an error line.
constexpr int kMaxDepth = 512;

// The root Dictionary or Collection, or null ("Invalid JSON"). Clears JsonErrorText first.
vb::ObjectRef JsonParse(const QString& str);
QString JsonErrorText();

// The steps. `index` is the 1-based position, left on the first character not consumed.
std::shared_ptr<vb::Dictionary> JsonParseObject(const QString& str, int& index);
std::shared_ptr<vb::Collection> JsonParseArray(const QString& str, int& index);
vb::Variant JsonParseValue(const QString& str, int& index);
QString JsonParseString(const QString& str, int& index);
vb::Variant JsonParseNumber(const QString& str, int& index);  // raises 13 or 6 on a bad number
vb::Variant JsonParseBoolean(const QString& str, int& index);
vb::Variant JsonParseNull(const QString& str, int& index);
QString JsonParseKey(const QString& str, int& index);
void JsonSkipBlanks(const QString& str, int& index);

}  // namespace JSON
