#include "ui/item_text.h"

#include "core/stored_figures.h"
#include "dw/display_format.h"
#include "ui/edit_mask.h"

#include <QRegularExpression>

namespace rt {

namespace {

QString plainText(const Value &value)
{
    switch (value.type()) {
    case ValueType::Date: return formatValue(value, QStringLiteral("mm/dd/yyyy"));
    case ValueType::DateTime: return formatValue(value, QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    case ValueType::Time: return formatValue(value, QStringLiteral("hh:mm:ss"));
    default: return value.toString();
    }
}

bool holdsDataValue(const ColumnDef &column)
{
    return column.edit.kind == EditStyleKind::DropDownDataWindow || column.edit.kind == EditStyleKind::DropDownList
           || column.edit.kind == EditStyleKind::CheckBox;
}

} // namespace

const CodeTableEntry *codeTableEntry(const ColumnDef &column, const Value &value)
{
    if (value.isNull())
        return nullptr;
    for (const CodeTableEntry &e : column.edit.codeTable) {
        const std::optional<Value> data = Value(e.data).convertTo(column.type);
        if (data && (data->equals(value) || (data->isNull() && value.toString().isEmpty())))
            return &e;
    }
    return nullptr;
}

const CodeTableEntry *codeTableDisplay(const ColumnDef &column, const QString &display)
{
    for (const CodeTableEntry &e : column.edit.codeTable) {
        if (e.display.compare(display, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

QString editText(const ColumnDef &column, const Value &value)
{
    if (value.isNull())
        return QString();
    if (holdsDataValue(column))
        return value.toString();
    if (column.edit.kind == EditStyleKind::EditMask)
        return EditMask(column.edit.mask).text(value);
    if (const CodeTableEntry *e = codeTableEntry(column, value))
        return e->display;
    return plainText(value);
}

namespace {

std::optional<Value> convertedText(const ColumnDef &column, const QString &text)
{
    if (column.edit.kind == EditStyleKind::EditMask)
        return EditMask(column.edit.mask).value(text, column.type);
    if (!holdsDataValue(column)) {
        if (const CodeTableEntry *e = codeTableDisplay(column, text))
            return Value(e->data).convertTo(column.type);
    }
    return Value(text).convertTo(column.type);
}

bool beyondStorage(const std::optional<Value> &value)
{
    return value && value->type() == ValueType::Decimal && !value->isNull() && !stored::fits(value->toDecimal());
}

} // namespace

std::optional<Value> valueFromText(const ColumnDef &column, const QString &text)
{
    std::optional<Value> value = convertedText(column, text);
    if (beyondStorage(value))
        return std::nullopt;
    return value;
}

bool tooLargeFigure(const ColumnDef &column, const QString &text)
{
    return column.type == ValueType::Decimal && beyondStorage(convertedText(column, text));
}

int maskPlacesExceeded(const ColumnDef &column, const QString &text)
{
    if (column.edit.kind != EditStyleKind::EditMask)
        return -1;
    const EditMask mask(column.edit.mask);
    if (mask.kind() != EditMask::Kind::Number)
        return -1;
    QString digits = text.simplified();
    digits.remove(u',').remove(u' ');
    static const QRegularExpression number(QStringLiteral("^-?[0-9]*\\.([0-9]+)$"));
    const QRegularExpressionMatch match = number.match(digits);
    return match.hasMatch() && match.capturedLength(1) > mask.decimals() ? mask.decimals() : -1;
}

QString largestFigureText()
{
    return formatValue(Value(stored::largest()), QStringLiteral("#,##0.0000"));
}

} // namespace rt
