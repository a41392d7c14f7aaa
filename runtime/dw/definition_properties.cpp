/*
 * Reads and changes single properties of a data window definition, with both the object and the
 * property given as text. An object name is first resolved to a kind and an index, and a switch on
 * the kind then hands over to one getter or setter, which compares the lower-cased property name
 * line by line. Getters give nullopt for a name they do not know, and setters use that answer to
 * tell a read-only property from an unknown one. Values pass through small helpers that check
 * before they write, so the definition changes only when the result is Ok.
 */
#include "dw/definition_properties.h"

#include "dw/expression.h"

namespace rt {

namespace {

using Outcome = DefinitionProperties::SetResult;

// The object a name was resolved to. It holds an index and not a pointer, so the same lookup
// serves get, which has a const definition, and set, which writes to it. The index counts within
// the vector that belongs to the kind and means nothing for None and Window.
struct Target
{
    enum Kind { None, Window, Column, Compute, Text, Picture, Line } kind = None;
    size_t index = 0;
};

// Position of the first item with this name, compared without case, or -1 when there is none. If
// two items share a name, the later one cannot be reached by it.
template <typename T>
int indexOf(const std::vector<T> &items, const QString &name)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Resolves a name in a fixed order in which the first match wins, so a column hides a text of the
// same name, and an object that is itself called datawindow is not reachable by that name.
Target findObject(const Definition &def, const QString &name)
{
    if (name.compare(QLatin1String("datawindow"), Qt::CaseInsensitive) == 0)
        return {Target::Window, 0};
    // A leading # settles the matter: what follows must be a column number, and the name is not
    // searched for among the objects.
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // Column numbers count from 1 and the vector from 0, so with three columns #1 gives index
        // 0, #3 gives index 2, and #0 and #4 give no object. This range check is what lets get and
        // set index the vector without checking again.
        if (ok && n >= 1 && n <= int(def.columns.size()))
            return {Target::Column, size_t(n - 1)};
        return {};
    }
    // The position stays signed until it is known not to be -1; converted to size_t any earlier, a
    // miss would look like a huge index.
    if (const int i = indexOf(def.columns, name); i >= 0)
        return {Target::Column, size_t(i)};
    if (const int i = indexOf(def.computes, name); i >= 0)
        return {Target::Compute, size_t(i)};
    if (const int i = indexOf(def.texts, name); i >= 0)
        return {Target::Text, size_t(i)};
    if (const int i = indexOf(def.pictures, name); i >= 0)
        return {Target::Picture, size_t(i)};
    if (const int i = indexOf(def.lines, name); i >= 0)
        return {Target::Line, size_t(i)};
    return {};
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// Reads a flag without regard to case or surrounding blanks. The empty optional keeps text that is
// no flag, blank text included, apart from a plain no.
std::optional<bool> parseYesNo(const QString &v)
{
    const QString t = v.trimmed().toLower();
    if (t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("no") || t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// toInt gives 0 on failure, so ok has to decide: "0" yields 0, while "", "1.5" and "abc" yield
// nullopt.
std::optional<int> parseInt(const QString &v)
{
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Tells only whether the text is a whole number in the 64-bit range; the number itself is not
// returned.
bool isLong(const QString &v)
{
    bool ok = false;
    v.trimmed().toLongLong(&ok);
    return ok;
}

// A value that may be "default<TAB>expression": the default must be a number when the
// property is numeric, and the expression must parse.
bool checkPropertyText(const QString &value, bool numeric, QString *problem)
{
    const PropertyText p{value};
    // Only the part before the tab has to be numeric. Empty text is refused as well, since it
    // holds no number, which is why setColorText deals with blank values before it comes here.
    if (numeric && !isLong(p.defaultPart())) {
        *problem = QStringLiteral("'%1' is not a number").arg(p.defaultPart());
        return false;
    }
    if (p.isExpression()) {
        QString error;
        if (!Expression::parse(p.expressionPart(), &error)) {
            *problem = QStringLiteral("bad expression '%1': %2").arg(p.expressionPart(), error);
            return false;
        }
    }
    return true;
}

// Replaces the stored text only after the whole value has passed, and keeps it as given, so that
// reading the property back returns the same text.
Outcome setPropertyText(PropertyText &target, const QString &value, bool numeric, QString *problem)
{
    if (!checkPropertyText(value, numeric, problem))
        return Outcome::BadValue;
    target.text = value;
    return Outcome::Ok;
}

// protect and visible are flags: besides 0 / 1 (or an expression) scripts write them as
// "yes" / "no" and "true" / "false", which are kept as 1 / 0 so that Describe reads a number.
Outcome setFlagText(PropertyText &target, const QString &value, QString *problem)
{
    const PropertyText p{value};
    // Text with an expression skips the word forms, so its default must be a number: "yes" alone
    // is stored as 1, but "yes" followed by a tab and an expression is refused by the numeric
    // check.
    if (!p.isExpression()) {
        if (const auto flag = parseYesNo(value)) {
            target.text = *flag ? QStringLiteral("1") : QStringLiteral("0");
            return Outcome::Ok;
        }
    }
    return setPropertyText(target, value, true, problem);
}

// A colour may also be set back to no value of its own (Describe's "?"), so that a script can
// put back exactly what it read.
Outcome setColorText(PropertyText &target, const QString &value, QString *problem)
{
    // Blank text would fail the numeric check below, so it is taken first and stored as empty.
    if (value.trimmed().isEmpty()) {
        target.text.clear();
        return Outcome::Ok;
    }
    return setPropertyText(target, value, true, problem);
}

Outcome assign(QString &target, const QString &value)
{
    target = value;
    return Outcome::Ok;
}

// Parses first and writes after, so a refused value leaves target alone. The message quotes the
// text as it was given, untrimmed.
Outcome setInt(int &target, const QString &value, QString *problem)
{
    const auto n = parseInt(value);
    if (!n) {
        *problem = QStringLiteral("'%1' is not a whole number").arg(value);
        return Outcome::BadValue;
    }
    target = *n;
    return Outcome::Ok;
}

Outcome setBool(bool &target, const QString &value, QString *problem)
{
    const auto b = parseYesNo(value);
    if (!b) {
        *problem = QStringLiteral("'%1' is not yes or no").arg(value);
        return Outcome::BadValue;
    }
    target = *b;
    return Outcome::Ok;
}

// Property lookups read as a table: one property, one line.
// clang-format off
std::optional<QString> getGeometry(const Geometry &g, const QString &p)
{
    if (p == QLatin1String("x"))
        return QString::number(g.x);
    if (p == QLatin1String("y"))
        return QString::number(g.y);
    if (p == QLatin1String("width"))
        return QString::number(g.width);
    if (p == QLatin1String("height"))
        return QString::number(g.height);
    // Not an error: nullopt tells the calling getter to go on with the properties of its own kind.
    return std::nullopt;
}

// The result carries two answers: nullopt means the property is not a geometry one and the caller
// should look further, while a contained BadValue means it was one and the value was refused,
// which ends the lookup.
std::optional<Outcome> setGeometry(Geometry &g, const QString &p, const QString &v, QString *problem)
{
    if (p == QLatin1String("x"))
        return setInt(g.x, v, problem);
    if (p == QLatin1String("y"))
        return setInt(g.y, v, problem);
    if (p == QLatin1String("width"))
        return setInt(g.width, v, problem);
    if (p == QLatin1String("height"))
        return setInt(g.height, v, problem);
    return std::nullopt;
}

QString editStyleName(EditStyleKind k)
{
    switch (k) {
    case EditStyleKind::Edit: return QStringLiteral("edit");
    case EditStyleKind::DropDownDataWindow: return QStringLiteral("dddw");
    case EditStyleKind::DropDownList: return QStringLiteral("ddlb");
    case EditStyleKind::CheckBox: return QStringLiteral("checkbox");
    case EditStyleKind::EditMask: return QStringLiteral("editmask");
    }
    // Reached only if k holds a value outside the kinds listed above.
    return QString();
}

// Text columns carry their length when they have one: a length of 20 gives char(20), and a length
// of 0 gives plain char.
QString columnType(const ColumnDef &c)
{
    if (c.type == ValueType::String)
        return c.length > 0 ? QStringLiteral("char(%1)").arg(c.length) : QStringLiteral("char");
    return typeName(c.type);
}

// p must already be in lower case, as get makes it, because the comparisons are exact. index is
// the column's place in the vector and serves only the id property.
std::optional<QString> getColumn(const ColumnDef &c, size_t index, const QString &p)
{
    // x must be tested before the shared geometry, because a column's x may be an expression;
    // getGeometry would answer with just the number and hide it.
    if (p == QLatin1String("x"))
        return c.xExpr.text.isEmpty() ? QString::number(c.geometry.x) : c.xExpr.text;
    if (auto g = getGeometry(c.geometry, p))
        return g;
    if (p == QLatin1String("name")) return c.name;
    if (p == QLatin1String("type")) return QStringLiteral("column");
    // Ids count from 1, so the id of a column is the n that #n takes: index 2 gives 3.
    if (p == QLatin1String("id")) return QString::number(index + 1);
    if (p == QLatin1String("coltype")) return columnType(c);
    if (p == QLatin1String("dbname")) return c.dbName;
    if (p == QLatin1String("protect")) return c.protect.text;
    if (p == QLatin1String("visible")) return c.visible.text;
    if (p == QLatin1String("background.color")) return c.backgroundColor.text;
    if (p == QLatin1String("color")) return c.textColor.text;
    if (p == QLatin1String("tag")) return c.tag;
    if (p == QLatin1String("pointer")) return c.pointer;
    if (p == QLatin1String("format")) return c.format;
    if (p == QLatin1String("initial")) return c.initial;
    if (p == QLatin1String("alignment")) return c.alignment;
    if (p == QLatin1String("tabsequence")) return QString::number(c.tabOrder);
    if (p == QLatin1String("update")) return yesNo(c.updatable);
    if (p == QLatin1String("key")) return yesNo(c.key);
    if (p == QLatin1String("edit.style")) return editStyleName(c.edit.kind);
    if (p == QLatin1String("edit.displayonly")) return yesNo(c.edit.displayOnly);
    if (p == QLatin1String("edit.required")) return yesNo(c.required);
    if (p == QLatin1String("edit.password")) return yesNo(c.edit.password);
    if (p == QLatin1String("edit.limit")) return QString::number(c.edit.limit);
    if (p == QLatin1String("editmask.mask")) return c.edit.mask;
    if (p == QLatin1String("dddw.name")) return c.edit.ddName;
    if (p == QLatin1String("dddw.datacolumn")) return c.edit.ddDataColumn;
    if (p == QLatin1String("dddw.displaycolumn")) return c.edit.ddDisplayColumn;
    if (p == QLatin1String("codeof")) return c.codeOf.text;
    return std::nullopt;
}

Outcome setColumn(ColumnDef &c, const QString &p, const QString &v, QString *problem)
{
    // x is stored in two places, the number in the geometry and the full text in xExpr, so the
    // whole value is checked before either of them changes.
    if (p == QLatin1String("x")) {
        if (!checkPropertyText(v, true, problem))
            return Outcome::BadValue;
        const PropertyText t{v};
        // A value of 100, a tab and an expression puts 100 in geometry.x and the entire text,
        // default included, in xExpr.
        c.geometry.x = t.defaultPart().trimmed().toInt();
        // A plain number must clear an expression set earlier; otherwise getColumn would go on
        // returning the old expression instead of the new x.
        c.xExpr.text = t.isExpression() ? v : QString();
        return Outcome::Ok;
    }
    if (auto g = setGeometry(c.geometry, p, v, problem))
        return *g;
    // Flags and colours may hold expressions, so their helpers store text; the lines below with
    // setInt and setBool take plain values only.
    if (p == QLatin1String("protect")) return setFlagText(c.protect, v, problem);
    if (p == QLatin1String("visible")) return setFlagText(c.visible, v, problem);
    if (p == QLatin1String("background.color")) return setColorText(c.backgroundColor, v, problem);
    if (p == QLatin1String("color")) return setColorText(c.textColor, v, problem);
    if (p == QLatin1String("tag")) return assign(c.tag, v);
    if (p == QLatin1String("pointer")) return assign(c.pointer, v);
    if (p == QLatin1String("format")) return assign(c.format, v);
    if (p == QLatin1String("initial")) return assign(c.initial, v);
    if (p == QLatin1String("alignment")) return assign(c.alignment, v);
    if (p == QLatin1String("tabsequence")) return setInt(c.tabOrder, v, problem);
    if (p == QLatin1String("update")) return setBool(c.updatable, v, problem);
    if (p == QLatin1String("key")) return setBool(c.key, v, problem);
    if (p == QLatin1String("edit.displayonly")) return setBool(c.edit.displayOnly, v, problem);
    if (p == QLatin1String("edit.required")) return setBool(c.required, v, problem);
    if (p == QLatin1String("edit.password")) return setBool(c.edit.password, v, problem);
    if (p == QLatin1String("edit.limit")) return setInt(c.edit.limit, v, problem);
    if (p == QLatin1String("editmask.mask")) return assign(c.edit.mask, v);
    // The getter is asked only whether it knows the name and its value is thrown away, so the
    // index 0 does not matter. coltype is readable but has no line above and gives ReadOnly; a
    // misspelt name gives UnknownProperty. A property added to getColumn alone becomes read-only
    // through this line.
    return getColumn(c, 0, p) ? Outcome::ReadOnly : Outcome::UnknownProperty;
}

std::optional<QString> getCompute(const ComputeDef &c, const QString &p)
{
    if (auto g = getGeometry(c.geometry, p))
        return g;
    if (p == QLatin1String("name")) return c.name;
    if (p == QLatin1String("type")) return QStringLiteral("compute");
    if (p == QLatin1String("expression")) return c.expression;
    if (p == QLatin1String("format")) return c.format;
    if (p == QLatin1String("visible")) return c.visible.text;
    if (p == QLatin1String("alignment")) return c.alignment;
    return std::nullopt;
}

Outcome setCompute(ComputeDef &c, const QString &p, const QString &v, QString *problem)
{
    if (auto g = setGeometry(c.geometry, p, v, problem))
        return *g;
    // The whole value is the expression here, with no default and tab in front, so it goes to the
    // parser as it stands. The old expression stays in place if the new one does not parse.
    if (p == QLatin1String("expression")) {
        QString error;
        if (!Expression::parse(v, &error)) {
            *problem = QStringLiteral("bad expression '%1': %2").arg(v, error);
            return Outcome::BadValue;
        }
        c.expression = v;
        return Outcome::Ok;
    }
    if (p == QLatin1String("format")) return assign(c.format, v);
    if (p == QLatin1String("visible")) return setFlagText(c.visible, v, problem);
    if (p == QLatin1String("alignment")) return assign(c.alignment, v);
    // Of the names getCompute knows, only name and type get this far and come back as ReadOnly.
    return getCompute(c, p) ? Outcome::ReadOnly : Outcome::UnknownProperty;
}

std::optional<QString> getText(const TextDef &t, const QString &p)
{
    if (auto g = getGeometry(t.geometry, p))
        return g;
    if (p == QLatin1String("name")) return t.name;
    if (p == QLatin1String("type")) return QStringLiteral("text");
    if (p == QLatin1String("text")) return t.text;
    if (p == QLatin1String("visible")) return t.visible.text;
    if (p == QLatin1String("alignment")) return t.alignment;
    return std::nullopt;
}

// The text itself and the alignment are stored without a check, so only the geometry and visible
// can refuse a value.
Outcome setText(TextDef &t, const QString &p, const QString &v, QString *problem)
{
    if (auto g = setGeometry(t.geometry, p, v, problem))
        return *g;
    if (p == QLatin1String("text")) return assign(t.text, v);
    if (p == QLatin1String("visible")) return setFlagText(t.visible, v, problem);
    if (p == QLatin1String("alignment")) return assign(t.alignment, v);
    return getText(t, p) ? Outcome::ReadOnly : Outcome::UnknownProperty;
}

std::optional<QString> getPicture(const PictureDef &pic, const QString &p)
{
    if (auto g = getGeometry(pic.geometry, p))
        return g;
    if (p == QLatin1String("name")) return pic.name;
    if (p == QLatin1String("type")) return QStringLiteral("bitmap");
    if (p == QLatin1String("filename")) return pic.file;
    if (p == QLatin1String("pointer")) return pic.pointer;
    if (p == QLatin1String("visible")) return pic.visible.text;
    return std::nullopt;
}

// The file name is only stored; nothing here looks whether such a file exists.
Outcome setPicture(PictureDef &pic, const QString &p, const QString &v, QString *problem)
{
    if (auto g = setGeometry(pic.geometry, p, v, problem))
        return *g;
    if (p == QLatin1String("filename")) return assign(pic.file, v);
    if (p == QLatin1String("pointer")) return assign(pic.pointer, v);
    if (p == QLatin1String("visible")) return setFlagText(pic.visible, v, problem);
    return getPicture(pic, p) ? Outcome::ReadOnly : Outcome::UnknownProperty;
}

// Lines have two end points instead of a position and a size, so the shared geometry is not
// consulted, and x, y, width and height are unknown properties for them.
std::optional<QString> getLine(const LineDef &l, const QString &p)
{
    if (p == QLatin1String("name")) return l.name;
    if (p == QLatin1String("type")) return QStringLiteral("line");
    if (p == QLatin1String("x1")) return QString::number(l.x1);
    if (p == QLatin1String("y1")) return QString::number(l.y1);
    if (p == QLatin1String("x2")) return QString::number(l.x2);
    if (p == QLatin1String("y2")) return QString::number(l.y2);
    return std::nullopt;
}

Outcome setLine(LineDef &l, const QString &p, const QString &v, QString *problem)
{
    if (p == QLatin1String("x1")) return setInt(l.x1, v, problem);
    if (p == QLatin1String("y1")) return setInt(l.y1, v, problem);
    if (p == QLatin1String("x2")) return setInt(l.x2, v, problem);
    if (p == QLatin1String("y2")) return setInt(l.y2, v, problem);
    return getLine(l, p) ? Outcome::ReadOnly : Outcome::UnknownProperty;
}

// Properties of the definition as a whole, reached under the name datawindow. The column count is
// worked out from the vector on each call; the others return stored text.
std::optional<QString> getWindow(const Definition &def, const QString &p)
{
    if (p == QLatin1String("color")) return def.color;
    if (p == QLatin1String("column.count")) return QString::number(def.columns.size());
    if (p == QLatin1String("table.select")) return def.sql;
    if (p == QLatin1String("table.updatetable")) return def.updateTable;
    if (p == QLatin1String("table.filter")) return def.filter;
    if (p == QLatin1String("table.sort")) return def.sort;
    if (p == QLatin1String("name")) return def.name;
    return std::nullopt;
}

// Only color, table.select and table.updatetable can be changed; filter, sort, name and column
// count are known to getWindow and so come back as ReadOnly.
Outcome setWindow(Definition &def, const QString &p, const QString &v, QString *problem)
{
    if (p == QLatin1String("color")) {
        // The window's colour must be a plain number: unlike a column's colours it takes neither
        // an expression nor blank text.
        if (!isLong(v)) {
            *problem = QStringLiteral("'%1' is not a colour").arg(v);
            return Outcome::BadValue;
        }
        def.color = v;
        return Outcome::Ok;
    }
    // The SQL is stored as given; nothing here parses it or adjusts the columns to it.
    if (p == QLatin1String("table.select")) return assign(def.sql, v);
    if (p == QLatin1String("table.updatetable")) return assign(def.updateTable, v);
    return getWindow(def, p) ? Outcome::ReadOnly : Outcome::UnknownProperty;
}
// clang-format on

} // namespace

// The property name is lowered once here, because the tables above compare exactly with lower-case
// names. An unknown object and an unknown property give the same nullopt.
std::optional<QString> DefinitionProperties::get(const Definition &def, const QString &object, const QString &property)
{
    const Target t = findObject(def, object);
    const QString p = property.toLower();
    switch (t.kind) {
    case Target::None: return std::nullopt;
    case Target::Window: return getWindow(def, p);
    case Target::Column: return getColumn(def.columns[t.index], t.index, p);
    case Target::Compute: return getCompute(def.computes[t.index], p);
    case Target::Text: return getText(def.texts[t.index], p);
    case Target::Picture: return getPicture(def.pictures[t.index], p);
    case Target::Line: return getLine(def.lines[t.index], p);
    }
    return std::nullopt;
}

DefinitionProperties::SetResult DefinitionProperties::set(Definition &def, const QString &object,
                                                          const QString &property, const QString &value,
                                                          QString *problem)
{
    QString message;
    const Target t = findObject(def, object);
    const QString p = property.toLower();
    // This first value survives only when the name matched no object, since the other cases
    // overwrite it.
    Outcome result = Outcome::UnknownObject;
    // Setters write only after their check passed, so a refused value leaves the object as it was.
    switch (t.kind) {
    case Target::None: break;
    case Target::Window: result = setWindow(def, p, value, &message); break;
    case Target::Column: result = setColumn(def.columns[t.index], p, value, &message); break;
    case Target::Compute: result = setCompute(def.computes[t.index], p, value, &message); break;
    case Target::Text: result = setText(def.texts[t.index], p, value, &message); break;
    case Target::Picture: result = setPicture(def.pictures[t.index], p, value, &message); break;
    case Target::Line: result = setLine(def.lines[t.index], p, value, &message); break;
    }
    // Written on each call that passes a pointer, so text left from an earlier failure is cleared
    // on success. Only BadValue comes with a message; the other refusals leave it empty.
    if (problem)
        *problem = message;
    return result;
}

} // namespace rt
