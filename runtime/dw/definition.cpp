/*
 * Looks up a definition's columns and computed fields by name and works out the label a user sees
 * for a column. Each lookup is a linear scan that ignores case and returns the first match.
 */
#include "dw/definition.h"

namespace rt {

namespace {
template <typename T>
int indexByName(const std::vector<T> &items, const QString &name)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}
} // namespace

int Definition::columnIndex(const QString &columnName) const
{
    return indexByName(columns, columnName);
}

int Definition::computeIndex(const QString &computeName) const
{
    return indexByName(computes, computeName);
}

QString Definition::columnLabel(const QString &columnName) const
{
    const int index = columnIndex(columnName);
    if (index < 0)
        return columnName;
    const ColumnDef &c = columns[size_t(index)];
    if (!c.tag.trimmed().isEmpty())
        return c.tag.trimmed();
    // Uses the definition's own spelling of the name; a column "qty" is matched with the text
    // "qty_t".
    if (const int text = indexByName(texts, c.name + QStringLiteral("_t")); text >= 0) {
        QString label = texts[size_t(text)].text.trimmed();
        // Repeats so that "Name : :" ends as "Name"; a text of colons alone becomes empty and the
        // heading is tried next.
        while (label.endsWith(u':'))
            label = label.chopped(1).trimmed();
        if (!label.isEmpty())
            return label;
    }
    if (!c.heading.trimmed().isEmpty())
        return c.heading.trimmed();
    return c.name;
}

} // namespace rt
