#include "ui/item_text.h"

#include "core/stored_figures.h"
#include "core/typed_figure.h"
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
    // A text of blanks only (a setting left blank) is nothing to type after: the field opens
    // empty, so what is typed into it, clicked or tabbed into, starts at its beginning.
    if (value.type() == ValueType::String && value.toString().trimmed().isEmpty())
        return QString();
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
    // A typed figure is read with every digit or refused: rounded, "1.00000000000000000001"
    // would pass for 1.
    if (column.type == ValueType::Decimal && !text.trimmed().isEmpty()) {
        const std::optional<Decimal> figure = parseWholeFigure(text);
        return figure ? std::optional<Value>(Value(*figure)) : std::nullopt;
    }
    return Value(text).convertTo(column.type);
}

bool beyondStorage(const std::optional<Value> &value)
{
    return value && value->type() == ValueType::Decimal && !value->isNull() && !stored::fits(value->toDecimal());
}

// A figure with more places than storage keeps ("0.00005") would be stored as another number.
bool pastStoredPlaces(const std::optional<Value> &value)
{
    return value && value->type() == ValueType::Decimal && !value->isNull()
           && value->toDecimal().scale() > stored::Scale;
}

// The places of a typed figure, however many ("1.00000000000000000001": 20); -1 for a text that
// is no number.
int typedPlaces(const QString &text)
{
    const std::optional<FigureDigits> digits = figureDigits(text);
    return digits ? digits->places : -1;
}

std::optional<EditMask> numberMask(const ColumnDef &column)
{
    if (column.edit.kind != EditStyleKind::EditMask)
        return std::nullopt;
    EditMask mask(column.edit.mask);
    if (mask.kind() != EditMask::Kind::Number)
        return std::nullopt;
    return mask;
}

} // namespace

int textLimit(const ColumnDef &column)
{
    switch (column.edit.kind) {
    case EditStyleKind::CheckBox:
    case EditStyleKind::EditMask: return 0; // what a mask takes is its own
    case EditStyleKind::DropDownDataWindow:
    case EditStyleKind::DropDownList:
        if (!column.edit.allowEdit)
            return 0;
        break;
    case EditStyleKind::Edit: break;
    }
    if (column.edit.limit > 0)
        return column.edit.limit;
    return column.type == ValueType::String && column.length > 0 ? column.length : 0;
}

bool tooLongText(const ColumnDef &column, const QString &text)
{
    const int limit = textLimit(column);
    return limit > 0 && text.size() > limit;
}

std::optional<Value> valueFromText(const ColumnDef &column, const QString &text)
{
    if (tooLongText(column, text))
        return std::nullopt;
    std::optional<Value> value = convertedText(column, text);
    if (beyondStorage(value) || pastStoredPlaces(value))
        return std::nullopt;
    return value;
}

// A number mask refuses a figure with more places before the point than it has as text that
// does not read: the figure is read plainly here, so that it is told as too large, as one
// beyond storage is. One whose places before the point fit, with a place too many after it,
// is not too large (placesExceeded tells it).
bool tooLargeFigure(const ColumnDef &column, const QString &text)
{
    if (column.type != ValueType::Decimal || !figureDigits(text))
        return false;
    // Rounded to the digits a decimal holds, the figure is as large as typed; a number with more
    // digits before its point than that ("12345678901234567890") is larger than any field takes.
    const std::optional<Decimal> figure = Decimal::parse(text);
    if (!figure || figure->isOverflow())
        return true;
    const std::optional<EditMask> mask = numberMask(column);
    const std::optional<Decimal> masked = mask ? mask->largest() : std::nullopt;
    if (!masked || !(*masked < stored::largest()))
        return !stored::fits(*figure);
    const Decimal past = *masked + Decimal::fromParts(1, mask->decimals()); // 100,000,000 for 99,999,999.99
    return !(figure->abs() < past);
}

int placesExceeded(const ColumnDef &column, const QString &text)
{
    const std::optional<EditMask> mask = numberMask(column);
    if (!mask)
        return column.type == ValueType::Decimal && typedPlaces(text) > stored::Scale ? stored::Scale : -1;
    QString digits = text.trimmed();
    digits.remove(u',');
    static const QRegularExpression number(QStringLiteral("^-?[0-9]*\\.([0-9]+)$"));
    const QRegularExpressionMatch match = number.match(digits);
    return match.hasMatch() && match.capturedLength(1) > mask->decimals() ? mask->decimals() : -1;
}

Decimal largestFigure(const ColumnDef &column)
{
    const Decimal stored = stored::largest();
    const std::optional<EditMask> mask = numberMask(column);
    const std::optional<Decimal> masked = mask ? mask->largest() : std::nullopt;
    return masked && *masked < stored ? *masked : stored;
}

QString largestFigureText(const ColumnDef &column)
{
    const std::optional<EditMask> mask = numberMask(column);
    const int places = mask && mask->largest() && *mask->largest() < stored::largest() ? mask->decimals()
                                                                                       : stored::Scale;
    return formatValue(Value(largestFigure(column)),
                       places > 0 ? QStringLiteral("#,##0.") + QString(places, u'0') : QStringLiteral("#,##0"));
}

} // namespace rt
