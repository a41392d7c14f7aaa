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

} // namespace rt
