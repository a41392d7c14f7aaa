/*
 * Chooses the column a list search starts on, finds its heading and builds the filter expression.
 * The default column and the filter share one visibility test, so a search never starts on a
 * column the filter turns down. Column names are compared without regard to case throughout.
 */
#include "utility/browse_search.h"

#include "dw/expression.h"

using namespace Qt::StringLiterals;

namespace utility::browse {

namespace {

const rt::ColumnDef *shownColumn(const rt::Definition &def, const QString &column)
{
    for (const rt::ColumnDef &c : def.columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        // A column hidden by an expression may show on some rows, so it stays searchable.
        const bool hidden = !c.visible.isExpression() && c.visible.text.trimmed() == u"0";
        // The first column of that name decides; a later one with the same name is not tried.
        return c.band == rt::BandKind::Detail && !hidden ? &c : nullptr;
    }
    return nullptr;
}

} // namespace

bool isSearchable(const rt::Definition &def, const QString &column)
{
    return shownColumn(def, column) != nullptr;
}

QString defaultSearchColumn(const rt::Definition &def)
{
    const rt::ColumnDef *leftmost = nullptr;
    for (const rt::ColumnDef &c : def.columns) {
        // Comparing addresses skips a later column with a repeated name, which a lookup by name
        // would not reach. On equal x the earlier definition stays.
        if (shownColumn(def, c.name) == &c && (!leftmost || c.geometry.x < leftmost->geometry.x))
            leftmost = &c;
    }
    return leftmost ? leftmost->name : QString();
}

QString columnHeading(const rt::Definition &def, const QString &column)
{
    const QString textName = column + u"_t"_s;
    for (const rt::TextDef &t : def.texts) {
        if (t.band == rt::BandKind::Header && t.name.compare(textName, Qt::CaseInsensitive) == 0)
            return t.text.trimmed();
    }
    for (const rt::ColumnDef &c : def.columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return (c.heading.trimmed().isEmpty() ? c.name : c.heading).trimmed();
    }
    return column;
}

QString containsFilter(const rt::Definition &def, const QString &column, const QString &typed)
{
    const rt::ColumnDef *c = shownColumn(def, column);
    if (typed.isEmpty() || !c)
        return QString();
    // Searched as shown, so "1,250.00" finds an amount the list prints that way.
    const QString shown = c->format.trimmed().isEmpty()
                              ? u"string("_s + c->name + u")"_s
                              : u"string("_s + c->name + u", "_s + rt::quoteLiteral(c->format) + u")"_s;
    // Escaping comes before the outer % signs are added, so those stay wildcards while a typed %
    // matches itself. Quoting comes last, to cover the whole pattern.
    return shown + u" like "_s + rt::quoteLiteral(u"%"_s + rt::escapeLikePattern(typed) + u"%"_s);
}

} // namespace utility::browse
