#pragma once
// The printed form of a report: pages of positioned texts, lines and pictures in layout units,
// ready for any painter (preview, printer, PDF). Plain data: no widgets, no painting.
#include "dw/definition.h"
#include <QLine>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace rt {

// Layout units per printed inch: the units' default screen scale at 96 dots per inch, so a
// report prints at the size the definitions were drawn for, whatever the screen's scale.
double unitsPerInchX();
double unitsPerInchY();

struct FontSpec
{
    QString family;
    double pointSize = 8.0;
    bool bold = false;
    bool operator==(const FontSpec &) const = default;
};

enum class PageItemKind : quint8 { Text, Line, Picture };

// One thing printed. Kept small, without anything of its own to allocate or free: a long
// report holds hundreds of thousands of them.
struct PageItem
{
    PageItemKind kind = PageItemKind::Text;
    BandKind band = BandKind::Detail;
    int groupLevel = 0;
    int row = -1;  // 0-based source row the item was evaluated for; -1: none
    int name = -1; // the definition object's name in PageModel::names; -1: none
    int font = 0;  // index into PageModel::fonts
    // Texts and pictures, page coordinates in layout units; a line runs from its top-left to
    // its bottom-right corner as stored (see line()).
    QRect box;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The text shown, or the picture's file name: a stretch of the page's text block, read
    // through Page::text().
    int textStart = 0;
    int textLength = 0;

    // A line's end points, page coordinates in layout units; kept in `box` as given, in any order.
    QLine line() const { return QLine(box.topLeft(), box.bottomRight()); }
    void setLine(const QLine &line) { box = QRect(line.p1(), line.p2()); }
};

struct Page
{
    int number = 1; // page() as printed on it
    int count = 1;  // pageCount() as printed on it; 0 while not known (a page shown early)
    // Content coordinates are divided by this factor: a report fitted to the paper's width is
    // laid out on a larger virtual page and drawn smaller.
    double scale = 1.0;
    std::vector<PageItem> items; // in band order, top to bottom; within a band by position
    // Every item's text, one after another: a report places hundreds of thousands of texts, and
    // one block per page keeps them from being as many allocations to make and free.
    QString textBlock;

    QStringView text(const PageItem &item) const { return QStringView(textBlock).mid(item.textStart, item.textLength); }
    // Adds `item` showing `text` (a picture's file name; nothing for a line).
    PageItem &add(const PageItem &item, QStringView text = {});
    // Adds `item` showing what `write(QString &block)` appends to the block.
    template <typename Write>
    PageItem &addWritten(const PageItem &item, Write &&write)
    {
        PageItem &added = items.emplace_back(item);
        added.textStart = int(textBlock.size());
        write(textBlock);
        added.textLength = int(textBlock.size()) - added.textStart;
        return added;
    }
};

struct PageModel
{
    QPageSize pageSize{QPageSize::Letter};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSize size;                  // the oriented paper in layout units
    std::vector<FontSpec> fonts; // at least one: the report's font
    std::vector<QString> names;  // the definition objects' names the items carry
    std::vector<Page> pages;
    // Expressions that did not parse or objects that could not be shown; the rest still prints.
    QStringList problems;

    int addFont(const FontSpec &font); // index of an equal font, or of the one added
    int addName(const QString &name);  // index of an equal name, or of the one added
    // The name of the definition object an item shows; "" for generated items.
    QString nameOf(const PageItem &item) const;
    // The texts of a page in painting order (optionally of one band only); empty for a bad page.
    QStringList texts(int page) const;
    QStringList texts(int page, BandKind band) const;
    // The oriented paper size in layout units for a page size.
    static QSize paperSize(const QPageSize &pageSize, QPageLayout::Orientation orientation);
};

} // namespace rt
