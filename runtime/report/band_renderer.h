#pragma once
// Turns one band of a definition, printed for one row, into page items: columns and computed
// fields formatted with their display formats, texts, pictures and lines, each only where its
// visible property (a value or "default<TAB>expression") holds for the row. Objects without
// a size are not placed. Repeated values of the definition's suppressed columns are left out
// of detail bands within a page.
//
// A text wider than its box wraps inside it: the box grows by the lines it adds, what stands
// below it in the band moves down as much, and the band grows with it (growth() tells the
// planner how much). The page's footer keeps its height: the page is planned up to it.
#include "core/recent_texts.h"
#include "report/page_model.h"
#include "report/repeat_suppressor.h"
#include "report/text_fitter.h"
#include <QHash>
#include <QPoint>
#include <QSet>
#include <unordered_map>
#include <vector>

namespace rt {

class Expression;
class ReportContext;

class BandRenderer
{
public:
    BandRenderer(const ReportContext &ctx, PageModel &model, const FontSpec &font);

    // Objects by these names (without case) are printed by someone else and left out here.
    void exclude(const QStringList &names);
    // A new page: suppressed columns print their next value again.
    void startPage() { m_suppressor.reset(); }
    // Adds the band's items for `row` with the band's top-left corner at `origin`.
    void render(BandKind band, int level, int row, QPoint origin, Page &page);
    // The most items one band adds (every object shown).
    size_t mostItems(BandKind band, int level) const;
    // How much taller than its definition `band` prints for `row`, its long texts wrapped.
    int growth(BandKind band, int level, int row) const;

private:
    // The text a column or computed field shows for `row` (display format, code table).
    QString displayText(const QString &name, int row) const;
    // A visible property for `row`: its plain value, or the expression's (its default when the
    // expression gives null or does not parse).
    bool isVisible(const PropertyText &property, int row) const;

    // A property read once: its plain flag, or its expression and default.
    struct Property
    {
        const Expression *expression = nullptr;
        bool isExpression = false;
        bool flag = true; // the plain value, or the expression's default
    };
    const Property &property(const PropertyText &text) const;
    bool isVisible(const Property &property, int row) const;

    enum class Kind { Column, Compute, Text, Picture, Line };
    struct Object
    {
        Kind kind;
        int index;
        const Property *visible = nullptr; // read for every row printed, so found once
        int name = -1;                     // in the page model's names
        bool mayWrap = false;              // its text can be wider than its box
        int font = -1;                     // a face of its own in the page model's fonts; -1: the report's
    };
    // A text that wrapped: its place in the band and the height its added lines take.
    struct Grown
    {
        int top;
        int bottom; // below its box as defined
        int growth;
    };
    // How far an object whose top is at `top` moves down: as far as the tallest growth above it.
    static int shiftAt(int top, const std::vector<Grown> &grown);
    static int extraOf(const std::vector<Grown> &grown);

    std::vector<Object> &objectsOf(BandKind band, int level);
    void collect();
    QString columnText(int column, int row) const;
    // What a column, computed field or text object prints for `row`.
    void appendText(QString &out, const Object &o, int row) const;
    const Geometry &geometryOf(const Object &o) const;
    bool mayOutgrowItsBox(const Object &o) const;
    // Wraps the text just added as `item` when it is wider than its box, noting its growth.
    void fit(Page &page, PageItem &item);
    // Moves the band's items from `first` on below the texts that grew above them.
    void shiftBelowGrown(Page &page, size_t first) const;
    void appendColumnText(QString &out, int column, int row) const;
    int columnX(const ColumnDef &c, int row) const;
    // Adds a text item showing what `write(QString &)` appends to the page's text block.
    template <typename Write>
    void addText(Page &page, BandKind band, int level, int row, const Object &o, QRect box, const QString &alignment,
                 Write &&write);

    const ReportContext &m_ctx;
    const Definition &m_def;
    PageModel &m_model;
    int m_font;
    QSet<QString> m_excluded;                // lower-case names
    QHash<int, std::vector<Object>> m_bands; // by band and level
    RepeatSuppressor m_suppressor;
    std::vector<std::pair<bool, int>> m_suppressed;                          // per suppressed column: is compute, index
    mutable std::unordered_map<const PropertyText *, Property> m_properties; // of m_def's objects
    RecentTexts<Qt::Alignment> m_alignments;
    TextFitter m_fitter;
    std::vector<Grown> m_grown; // of the band being rendered
    mutable QString m_measured; // a text being measured for growth()
};

} // namespace rt
