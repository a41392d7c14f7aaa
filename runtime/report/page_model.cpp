/*
 * Converts paper sizes to layout units and fills and reads the page model. Fonts and names are
 * stored once in the model and items refer to them by index, while item texts lie in their page's
 * block and are copied out on reading.
 */
#include "report/page_model.h"

#include "core/units.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
constexpr double ScreenDpi = 96.0;
} // namespace

double unitsPerInchX()
{
    return ScreenDpi / units::Scale{}.x;
}

double unitsPerInchY()
{
    return ScreenDpi / units::Scale{}.y;
}

// Entries are only appended here, so indexes already handed out stay valid. Fonts match only if
// family, size and bold are all equal.
int PageModel::addFont(const FontSpec &font)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == font)
            return int(i);
    }
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

int PageModel::addName(const QString &name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end())
        return int(it - names.begin());
    names.push_back(name);
    return int(names.size() - 1);
}

QString PageModel::nameOf(const PageItem &item) const
{
    // The range check also covers the default index -1, which yields an empty string.
    return item.name >= 0 && item.name < int(names.size()) ? names[size_t(item.name)] : QString();
}

QStringList PageModel::texts(int page) const
{
    QStringList out;
    if (page < 0 || page >= int(pages.size()))
        return out;
    const Page &shown = pages[size_t(page)];
    for (const PageItem &item : shown.items) {
        if (item.kind == PageItemKind::Text)
            out << shown.text(item).toString();
    }
    return out;
}

QStringList PageModel::texts(int page, BandKind band) const
{
    QStringList out;
    if (page < 0 || page >= int(pages.size()))
        return out;
    const Page &shown = pages[size_t(page)];
    for (const PageItem &item : shown.items) {
        if (item.kind == PageItemKind::Text && item.band == band)
            out << shown.text(item).toString();
    }
    return out;
}

PageItem &Page::add(const PageItem &item, QStringView text)
{
    // The returned reference lasts only until the next item is added, since the item vector may
    // then reallocate.
    return addWritten(item, [text](QString &block) { block.append(text); });
}

QSize PageModel::paperSize(const QPageSize &pageSize, QPageLayout::Orientation orientation)
{
    // The inches are swapped before scaling because the two axes may have different units per
    // inch. With 200 across and 100 down, 8.5 × 11 inches gives 1700 × 1100 upright and 2200 × 850
    // in landscape, not the upright size transposed.
    const QSizeF inches = pageSize.size(QPageSize::Inch);
    QSize size(int(std::lround(inches.width() * unitsPerInchX())), int(std::lround(inches.height() * unitsPerInchY())));
    if (orientation == QPageLayout::Landscape)
        size = QSize(int(std::lround(inches.height() * unitsPerInchX())),
                     int(std::lround(inches.width() * unitsPerInchY())));
    return size;
}

} // namespace rt
