#pragma once
// In-memory form of a data window definition (loaded from its JSON file). Plain data: the
// DataStore, the visual control and the report layout all read it; nothing here touches SQL
// or widgets.
#include "core/value.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rt {

enum class Presentation { Grid, FreeForm, Report, CrossTab };
enum class EditStyleKind { Edit, DropDownDataWindow, DropDownList, CheckBox, EditMask };
enum class BandKind : quint8 { Header, Detail, GroupHeader, GroupTrailer, Summary, Footer };
// What an UPDATE's (and DELETE's) WHERE clause compares besides the key's original values:
// nothing more, the original values of every updatable column, or of the changed ones. The
// last two make a save fail when another user changed the row since it was read.
enum class UpdateWhere { Key, KeyAndUpdatable, KeyAndModified };

// A property that is either a plain value or "default<TAB>expression" evaluated per row.
// `text` is kept exactly as written so Describe can return it unchanged.
struct PropertyText
{
    QString text;
    bool isExpression() const { return text.contains(QLatin1Char('\t')); }
    QString defaultPart() const { return text.section(QLatin1Char('\t'), 0, 0); }
    QString expressionPart() const { return text.section(QLatin1Char('\t'), 1); }
};

struct CodeTableEntry
{
    QString display;
    QString data;
};

struct EditStyle
{
    EditStyleKind kind = EditStyleKind::Edit;
    int limit = 0; // edit: maximum characters, 0 = none
    bool displayOnly = false;
    bool password = false;
    bool autoSelect = false;
    QString mask;            // edit mask
    QString ddName;          // drop-down data window: definition name
    QString ddDataColumn;    //   column stored in this column
    QString ddDisplayColumn; //   column shown
    int ddWidthPercent = 100;
    bool allowEdit = false;                // drop-downs: typing allowed
    bool ddNarrowByTyping = true;          // drop-down data window: typing narrows the list itself;
                                           //   false leaves narrowing to scripts (SetFilter on the child)
    std::vector<CodeTableEntry> codeTable; // drop-down list / edit with code table
    QString checkOn;                       // check box values
    QString checkOff;
    QString checkText;
};

struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0; // layout units
};

struct ColumnDef
{
    QString name;   // column name used by scripts and expressions
    QString dbName; // "table.column" or the select-list name; empty for external
    ValueType type = ValueType::String;
    int length = 0;  // char(n)
    QString initial; // initial value text for a new row ("" = null)
    EditStyle edit;
    QString format;   // display format
    int tabOrder = 0; // 0: never takes the focus
    QString tag;      // label the messages use
    bool required = false;
    bool updatable = false;
    // Written by the INSERT of a new row, never by an UPDATE (a figure only its own routine
    // moves, which a new row starts at its zero).
    bool insertOnly = false;
    bool key = false;
    PropertyText visible{QStringLiteral("1")};
    PropertyText protect{QStringLiteral("0")};
    PropertyText backgroundColor; // empty: default
    PropertyText textColor;
    PropertyText xExpr; // optional "default<TAB>expression" for x
    QString pointer;
    BandKind band = BandKind::Detail;
    int groupLevel = 0; // for GroupHeader / GroupTrailer
    Geometry geometry;
    QString heading;   // grid / tabular column heading
    QString alignment; // "left", "right", "center"
    // The master column whose codes this column holds, as "table.column" (empty: none), or
    // "default<TAB>expression" giving it per row: a code stored here must name a row there.
    PropertyText codeOf;
};

struct ComputeDef
{
    QString name; // f_*, compute_*
    QString expression;
    BandKind band = BandKind::Detail;
    int groupLevel = 0; // for GroupHeader / GroupTrailer
    QString format;
    PropertyText visible{QStringLiteral("1")};
    Geometry geometry;
    QString alignment;
};

struct TextDef
{
    QString name; // e.g. s_item_code_t
    QString text;
    BandKind band = BandKind::Header;
    int groupLevel = 0;
    PropertyText visible{QStringLiteral("1")};
    Geometry geometry;
    QString alignment;
    // A printed title's own face: its size in points (0: the report's) and a heavy weight.
    int pointSize = 0;
    bool bold = false;
};

struct PictureDef
{
    QString name; // e.g. p_search_s_item_code
    QString file; // picture file or resource name
    BandKind band = BandKind::Detail;
    int groupLevel = 0;
    QString pointer; // "HyperLink!"
    PropertyText visible{QStringLiteral("1")};
    Geometry geometry;
};

struct LineDef
{
    QString name;
    BandKind band = BandKind::Header;
    int groupLevel = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ArgumentDef
{
    QString name; // referenced as :name in SQL and by name in expressions
    ValueType type = ValueType::String;
};

struct GroupDef
{
    QStringList by; // expressions (usually column names)
    int headerHeight = 0;
    int trailerHeight = 0;
    bool newPage = false;
    bool resetPage = false;
};

struct BandHeights
{
    int header = 0, detail = 0, summary = 0, footer = 0;
};

struct CrossTabDef
{
    QString columns;      // expression giving the column value, e.g. "dt_date"
    QStringList rows;     // row expressions
    QStringList values;   // value expressions, e.g. "sum(d_amount for crosstab)"
    QString columnFormat; // how a column value is shown as heading
    QString valueFormat;  // display format of the cells and totals
};

struct Definition
{
    QString name;
    QString file; // where it was loaded from (for messages)
    Presentation presentation = Presentation::Grid;
    QString sql; // empty for an external source
    bool external = false;
    std::vector<ArgumentDef> arguments;
    QString updateTable; // empty: not updatable
    UpdateWhere updateWhere = UpdateWhere::Key;
    std::vector<ColumnDef> columns;
    std::vector<ComputeDef> computes;
    std::vector<TextDef> texts;
    std::vector<PictureDef> pictures;
    std::vector<LineDef> lines;
    std::vector<GroupDef> groups;
    BandHeights bands;
    QString sort;   // e.g. "s_item_code A, dt_date D"
    QString filter; // expression
    std::optional<CrossTabDef> crossTab;
    QString color;          // DataWindow.color
    bool landscape = false; // report page orientation
    QString title;          // a printed report's title: its preview's and print job's name
    bool suppressRepeating = false;
    QStringList suppressColumns; // columns whose repeated values are not printed

    int columnIndex(const QString &columnName) const; // 0-based, case-insensitive, -1 if none
    int computeIndex(const QString &computeName) const;
    // What the user knows a column by: its tag, else the text "<column>_t" beside or above it
    // (without a closing colon), else its grid heading, else its name.
    QString columnLabel(const QString &columnName) const;
};

} // namespace rt
