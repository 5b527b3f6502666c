/*
 * Supplies the column layouts and rows of the tables and columns schema rowsets, and reads the
 * restrictions a caller sets on them. A row carries its values by position only, so each row
 * function must list them in the order of its matching column function.
 */
#include "SchemaRowsets.h"

namespace vb::sqlite {

using namespace vb::ado;

namespace {

ado::ColumnInfo schemaColumn(const char* name, long type, long size) {
    ado::ColumnInfo c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.definedSize = size;
    return c;
}

}  // namespace

// A missing, Empty or Null entry means no restriction: the result is false and `value` is left
// untouched. An empty string does count as a restriction.
bool SchemaRestriction(const std::vector<Variant>& r, std::size_t i, QString* value) {
    if (i >= r.size() || r[i].isEmpty() || r[i].isNull()) return false;
    QString v = r[i].toString();
    while (v.endsWith(u' ')) v.chop(1);  // SQL Server ignores trailing blanks when it compares names
    *value = v;
    return true;
}

// Any change of order or number here must be made in TablesRowsetRow as well.
std::vector<ado::ColumnInfo> TablesRowsetColumns() {
    return {schemaColumn("TABLE_CATALOG", adVarWChar, 128),  schemaColumn("TABLE_SCHEMA", adVarWChar, 128),
            schemaColumn("TABLE_NAME", adVarWChar, 128),     schemaColumn("TABLE_TYPE", adVarWChar, 32),
            schemaColumn("TABLE_GUID", adGUID, 16),          schemaColumn("DESCRIPTION", adVarWChar, 1),
            schemaColumn("TABLE_PROPID", adInteger, 4),      schemaColumn("DATE_CREATED", adDBTimeStamp, 16),
            schemaColumn("DATE_MODIFIED", adDBTimeStamp, 16)};
}

std::vector<Variant> TablesRowsetRow(const QString& catalog, const QString& owner, const QString& table,
                                     const QString& type) {
    // Only the first four of the nine columns have values; the Nulls fill the rest so that the row
    // is as long as the layout.
    return {Variant(catalog), Variant(owner),  Variant(table),  Variant(type),  Variant::Null(),
            Variant::Null(),  Variant::Null(), Variant::Null(), Variant::Null()};
}

// ColumnsRowsetRow fills these twelve columns in the same order.
std::vector<ado::ColumnInfo> ColumnsRowsetColumns() {
    return {schemaColumn("TABLE_CATALOG", adVarWChar, 128),
            schemaColumn("TABLE_SCHEMA", adVarWChar, 128),
            schemaColumn("TABLE_NAME", adVarWChar, 128),
            schemaColumn("COLUMN_NAME", adVarWChar, 128),
            schemaColumn("ORDINAL_POSITION", adInteger, 4),
            schemaColumn("COLUMN_HASDEFAULT", adBoolean, 2),
            schemaColumn("COLUMN_DEFAULT", adVarWChar, 255),
            schemaColumn("IS_NULLABLE", adBoolean, 2),
            schemaColumn("DATA_TYPE", adSmallInt, 2),
            schemaColumn("CHARACTER_MAXIMUM_LENGTH", adInteger, 4),
            schemaColumn("NUMERIC_PRECISION", adSmallInt, 2),
            schemaColumn("NUMERIC_SCALE", adSmallInt, 2)};
}

std::vector<Variant> ColumnsRowsetRow(const QString& catalog, const QString& owner, const QString& table,
                                      const QString& column, int ordinal,
                                      const std::optional<QString>& defaultValue, bool nullable,
                                      const DeclaredType& d) {
    // Only character types report a maximum length; for other types that column is Null, whatever
    // definedSize holds.
    const bool text = d.adoType == adChar || d.adoType == adVarChar || d.adoType == adWChar ||
                      d.adoType == adVarWChar || d.adoType == adLongVarChar || d.adoType == adLongVarWChar;
    // 255 marks a precision or scale that does not apply. A varchar with definedSize 30 and
    // precision 255 ends in 30, Null, Null; a type with precision 10 and scale 255 reports 10 and
    // a Null scale.
    const bool numeric = d.precision != 255;
    return {Variant(catalog),
            Variant(owner),
            Variant(table),
            Variant(column),
            Variant(ordinal),
            Variant(defaultValue.has_value()),
            defaultValue ? Variant(*defaultValue) : Variant::Null(),
            Variant(nullable),
            Variant::Integer(int(d.adoType)),
            text ? Variant(long(d.definedSize)) : Variant::Null(),
            numeric ? Variant::Integer(d.precision) : Variant::Null(),
            numeric && d.scale != 255 ? Variant::Integer(d.scale) : Variant::Null()};
}

}  // namespace vb::sqlite
