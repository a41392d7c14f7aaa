/*
 * Decides whether a column's text is read as a typed line and brings it to the form its item
 * keeps. typedLine trims first, then looks for breaks and tabs within, and only then asks whether
 * the column holds a code.
 */
#include "ui/typed_line.h"

#include <QRegularExpression>

namespace rt {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x85:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

} // namespace

bool readsTypedLine(const ColumnDef &column)
{
    if (column.type != ValueType::String)
        return false;
    switch (column.edit.kind) {
    case EditStyleKind::Edit: return !column.edit.password;
    case EditStyleKind::DropDownDataWindow:
    case EditStyleKind::DropDownList: return column.edit.allowEdit;
    case EditStyleKind::CheckBox:
    case EditStyleKind::EditMask: return false;
    }
    return false;
}

bool holdsCode(const ColumnDef &column)
{
    return column.key || !column.codeOf.text.trimmed().isEmpty();
}

bool hasLineBreak(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isLineBreak);
}

bool hasTab(const QString &text)
{
    return text.contains(u'\t');
}

std::optional<QString> typedLine(const ColumnDef &column, const QString &typed)
{
    if (!readsTypedLine(column))
        return typed;
    // Trimming first lets a code pasted as a tab, "ret", a blank and a newline pass as "ret".
    const QString line = typed.trimmed();
    if (!hasLineBreak(line) && !hasTab(line))
        return line;
    if (holdsCode(column))
        return std::nullopt;
    // Takes in the blanks on both sides, so "St \r\n Springfield" becomes "St Springfield" with
    // one blank.
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\t\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]+\\s*"));
    return QString(line).replace(lineBreaks, QStringLiteral(" "));
}

} // namespace rt
