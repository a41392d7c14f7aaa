/*
 * Turns the JSON text of a data window into a Definition, or into one message for the first
 * problem met. load parses the text, readDefinition walks the root object, and a read function for
 * each kind of nested object wraps it in a Reader, which checks the keys before a value is taken.
 * A problem found on the way leaves through fail as a Failure, which load catches and labels with
 * the file, so the read functions return plain values. Columns have to be read before the update
 * settings, which set flags on them. The finished Definition goes through
 * DefinitionChecker::validate before the caller gets it.
 */
#include "dw/definition_loader.h"

#include "dw/definition_checker.h"
#include "dw/definition_problem.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <initializer_list>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace rt {

namespace {

using namespace definition_problem;

// The words carry their article because they follow "found " in the messages. Undefined, which Qt
// gives for an absent key, leaves the switch and becomes "nothing".
QString jsonKind(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

// A JSON object whose keys were checked against the keys its place allows.
class Reader
{
public:
    // All keys are checked here, before a value is read, so the order of the later reads does not
    // matter for this check. Keys must match in case, unlike the values that choice reads.
    Reader(const QJsonValue &v, QString path, std::initializer_list<const char *> keys) : m_path(std::move(path))
    {
        // This has to come before toObject, which turns a non-object into an empty object; that
        // would then pass as one with no keys given.
        if (!v.isObject())
            fail(m_path, u"expected an object, found "_s + jsonKind(v));
        m_object = v.toObject();
        QStringList allowed;
        for (const char *k : keys)
            allowed << QLatin1String(k);
        allowed << QStringLiteral("comment"); // a note for the reader, ignored
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            if (!allowed.contains(it.key()))
                fail(field(it.key()), u"unknown key (known here: "_s + allowed.join(u", "_s) + u')');
        }
        if (has("comment") && !m_object.value(u"comment"_s).isString())
            fail(field("comment"), QStringLiteral("expected a string"));
    }

    // Joins the place and the key for messages: "table" under "update" gives "update.table", while
    // at the root, where the path is empty, "sort" stays "sort".
    QString field(const QString &key) const { return m_path.isEmpty() ? key : m_path + u'.' + key; }
    QString field(const char *key) const { return field(QLatin1String(key)); }
    // A key whose value is null counts as present, so the readers below reject it by its type
    // instead of using their fallback: "title": null fails with "expected a string, found null".
    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }
    QJsonValue value(const char *key) const { return m_object.value(QLatin1String(key)); }

    // The fallback stands in for an absent key only; an explicit "" is returned as the empty
    // string.
    QString string(const char *key, const QString &fallback = {}) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = value(key);
        if (!v.isString())
            fail(field(key), u"expected a string, found "_s + jsonKind(v));
        return v.toString();
    }

    // Blanks alone count as empty, but the text is returned untrimmed, so a caller that cares
    // about outer blanks must trim it, as readType does.
    QString requiredString(const char *key) const
    {
        if (!has(key))
            fail(field(key), QStringLiteral("missing"));
        const QString s = string(key);
        if (s.trimmed().isEmpty())
            fail(field(key), QStringLiteral("must not be empty"));
        return s;
    }

    // A string, or a number written as its text (initial values, colours, code table data).
    QString text(const char *key, const QString &fallback = {}) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = value(key);
        if (v.isString())
            return v.toString();
        // 255 and "255" both give the text 255, so the file may use either form.
        if (v.isDouble())
            return numberText(v.toDouble());
        // fail does not return, which is why no return statement follows it here or at the end of
        // property and choice.
        fail(field(key), u"expected a string or a number, found "_s + jsonKind(v));
    }

    // Reads a whole number between -1e9 and 1e9, the range that keeps the cast to int from
    // overflowing. JSON has one number type, so 3.0 is accepted as 3 while 2.5 is rejected. The
    // fallback is not held against the minimum.
    int integer(const char *key, int fallback = 0, int minimum = -1000000000) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = value(key);
        const double d = v.toDouble();
        if (!v.isDouble() || d != std::floor(d) || std::fabs(d) > 1e9)
            fail(field(key), u"expected a whole number, found "_s + describe(v));
        if (d < minimum)
            fail(field(key), u"must be at least "_s + QString::number(minimum));
        return int(d);
    }

    // Strict on purpose of type: 1, 0 and "true" are rejected here, while property takes true and
    // 1 as the same text.
    bool boolean(const char *key, bool fallback = false) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = value(key);
        if (!v.isBool())
            fail(field(key), u"expected true or false, found "_s + describe(v));
        return v.toBool();
    }

    // An array of strings; a single string stands for a one-element list where `single` allows.
    QStringList stringList(const char *key, bool single = false) const
    {
        // An absent key and an empty array both give an empty list; a caller that must tell them
        // apart asks has first, as readGroup does.
        if (!has(key))
            return {};
        const QJsonValue v = value(key);
        if (single && v.isString())
            return {v.toString()};
        if (!v.isArray())
            fail(field(key), u"expected an array of strings, found "_s + jsonKind(v));
        QStringList out;
        const QJsonArray a = v.toArray();
        // Walks by index so that the message can point at the element that is not a string.
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!a.at(i).isString())
                fail(indexed(field(key), i), u"expected a string, found "_s + jsonKind(a.at(i)));
            out << a.at(i).toString();
        }
        return out;
    }

    // A property: a value, or "default<TAB>expression" kept verbatim.
    PropertyText property(const char *key, const PropertyText &fallback) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = value(key);
        // Booleans become "1" and "0", the same text that the numbers 1 and 0 give, so later code
        // has one form to deal with.
        if (v.isBool())
            return {v.toBool() ? QStringLiteral("1") : QStringLiteral("0")};
        if (v.isDouble())
            return {numberText(v.toDouble())};
        if (v.isString())
            return {v.toString()};
        fail(field(key), u"expected a value or \"default<TAB>expression\", found "_s + jsonKind(v));
    }

    // Maps a string to an enum value, ignoring case, so "GRID" and "grid" give the same result.
    // The fallback covers an absent key only; a present but unknown text fails.
    template <typename E>
    E choice(const char *key, E fallback, std::initializer_list<std::pair<const char *, E>> options) const
    {
        if (!has(key))
            return fallback;
        const QString s = string(key);
        QStringList names;
        for (const auto &[name, e] : options) {
            if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return e;
            // Collects the names passed over, so when nothing has matched the list holds all the
            // options for the message.
            names << QLatin1String(name);
        }
        fail(field(key), u"unknown value "_s + quoted(s) + u" (expected one of: "_s + names.join(u", "_s) + u')');
    }

    QJsonArray array(const char *key) const
    {
        if (!has(key))
            return {};
        const QJsonValue v = value(key);
        if (!v.isArray())
            fail(field(key), u"expected an array, found "_s + jsonKind(v));
        return v.toArray();
    }

private:
    // Whole numbers below 1e15 in size are written as integers, so 2.0 gives "2". Others get up to
    // 15 significant digits, which keeps 0.1 as "0.1" without the rounding noise of its binary
    // form.
    static QString numberText(double d)
    {
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    // For messages where the value itself helps: a number or string is shown as written or nearly
    // so, for example 2.5 for a width, and other kinds by their name.
    static QString describe(const QJsonValue &v)
    {
        if (v.isDouble())
            return numberText(v.toDouble());
        if (v.isString())
            return quoted(v.toString());
        return jsonKind(v);
    }

    // Place of this object within the document, used only for messages; empty for the root.
    QString m_path;
    // Held by value, so a Reader can be built from a temporary such as table.at(i) and used after
    // that temporary is gone.
    QJsonObject m_object;
};

// Returns the type with its length, where 0 means that none was written: "char(10)" gives 10 and
// "char" gives 0. parseTypeName decides first whether the name is known at all.
std::pair<ValueType, int> readType(const Reader &r, const char *key)
{
    const QString text = r.requiredString(key).trimmed();
    const std::optional<ValueType> type = parseTypeName(text);
    if (!type)
        fail(r.field(key), u"unknown type "_s + quoted(text));
    int length = 0;
    // Compiled once and shared by later calls. Being anchored at both ends, it takes a length only
    // from the three text type names; other texts keep length 0.
    static const QRegularExpression charRe(QStringLiteral("^(?:char|varchar|string)\\s*\\(\\s*(\\d+)\\s*\\)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charRe.match(text);
    if (m.hasMatch()) {
        // toInt gives 0 when the digits do not fit an int, so "char(99999999999)" is stopped by
        // the same test as "char(0)".
        length = m.captured(1).toInt();
        if (length <= 0)
            fail(r.field(key), u"length of "_s + quoted(text) + u" must be positive"_s);
    }
    return {*type, length};
}

// The fallback depends on the caller: columns, computes and pictures go to the detail band, texts
// and lines to the header.
BandKind readBand(const Reader &r, BandKind fallback)
{
    return r.choice<BandKind>("band", fallback,
                              {{"header", BandKind::Header},
                               {"detail", BandKind::Detail},
                               {"groupHeader", BandKind::GroupHeader},
                               {"groupTrailer", BandKind::GroupTrailer},
                               {"summary", BandKind::Summary},
                               {"footer", BandKind::Footer}});
}

// Compares with case, unlike choice, so "Left" is rejected. An absent key and "" both return
// empty, which leaves the alignment unset.
QString readAlignment(const Reader &r)
{
    const QString a = r.string("alignment");
    if (!a.isEmpty() && a != u"left"_s && a != u"right"_s && a != u"center"_s)
        fail(r.field("alignment"), u"unknown value "_s + quoted(a) + u" (expected left, right or center)"_s);
    return a;
}

// Positions may be negative, sizes may not. A column passes withX as false because its x may carry
// an expression, which integer would reject; readColumn fills x in itself.
Geometry readGeometry(const Reader &r, bool withX = true)
{
    Geometry g;
    if (withX)
        g.x = r.integer("x");
    g.y = r.integer("y");
    g.width = r.integer("width", 0, 0);
    g.height = r.integer("height", 0, 0);
    return g;
}

// Keys are checked in two steps. The Reader admits the keys of all styles, then the list built for
// the chosen style narrows them, so a real key in the wrong place gets its own message rather than
// "unknown key". With no style given, "mask" fails as not used by the style edit.
EditStyle readEdit(const QJsonValue &v, const QString &path)
{
    const Reader r(v, path,
                   {"style", "limit", "displayOnly", "password", "autoSelect", "mask", "dataWindow", "dataColumn",
                    "displayColumn", "widthPercent", "allowEdit", "narrowByTyping", "codeTable", "on", "off", "text"});
    EditStyle e;
    e.kind = r.choice<EditStyleKind>("style", EditStyleKind::Edit,
                                     {{"edit", EditStyleKind::Edit},
                                      {"dropDownDataWindow", EditStyleKind::DropDownDataWindow},
                                      {"dropDownList", EditStyleKind::DropDownList},
                                      {"checkBox", EditStyleKind::CheckBox},
                                      {"editMask", EditStyleKind::EditMask}});

    // Keys that only some styles use: a key given to the wrong style is a mistake.
    QStringList usable = {QStringLiteral("style"), QStringLiteral("displayOnly"), QStringLiteral("comment")};
    // A new style needs its keys added here as well as to the choice above, or the loop below
    // rejects everything but the three common keys.
    switch (e.kind) {
    case EditStyleKind::Edit:
        usable << QStringLiteral("limit") << QStringLiteral("password") << QStringLiteral("autoSelect")
               << QStringLiteral("codeTable");
        break;
    case EditStyleKind::DropDownDataWindow:
        usable << QStringLiteral("limit") << QStringLiteral("autoSelect") << QStringLiteral("dataWindow")
               << QStringLiteral("dataColumn") << QStringLiteral("displayColumn") << QStringLiteral("widthPercent")
               << QStringLiteral("allowEdit") << QStringLiteral("narrowByTyping");
        break;
    case EditStyleKind::DropDownList:
        usable << QStringLiteral("limit") << QStringLiteral("autoSelect") << QStringLiteral("codeTable")
               << QStringLiteral("allowEdit");
        break;
    case EditStyleKind::CheckBox:
        usable << QStringLiteral("on") << QStringLiteral("off") << QStringLiteral("text");
        break;
    case EditStyleKind::EditMask:
        usable << QStringLiteral("mask") << QStringLiteral("autoSelect") << QStringLiteral("codeTable");
        break;
    }
    // The object is taken from v again because the Reader keeps its own copy private.
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!usable.contains(it.key()))
            fail(r.field(it.key()), u"not used by the style "_s + quoted(r.string("style", u"edit"_s)));
    }

    // From here the style no longer matters: a key it does not use is known to be absent, so its
    // field just gets the fallback. A check box, for instance, ends up with widthPercent 100 and
    // narrowByTyping true.
    e.limit = r.integer("limit", 0, 0);
    e.displayOnly = r.boolean("displayOnly");
    e.password = r.boolean("password");
    e.autoSelect = r.boolean("autoSelect");
    e.mask = r.string("mask");
    e.ddName = r.string("dataWindow");
    e.ddDataColumn = r.string("dataColumn");
    e.ddDisplayColumn = r.string("displayColumn");
    e.ddWidthPercent = r.integer("widthPercent", 100, 1);
    e.allowEdit = r.boolean("allowEdit");
    e.ddNarrowByTyping = r.boolean("narrowByTyping", true);
    // Read with text, so the stored on and off values may be written as 1 and 0 or as "1" and "0".
    e.checkOn = r.text("on");
    e.checkOff = r.text("off");
    e.checkText = r.string("text");
    const QJsonArray table = r.array("codeTable");
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Reader entry(table.at(i), indexed(r.field("codeTable"), i), {"display", "data"});
        // Tested for presence before reading, because an absent key would otherwise turn silently
        // into an empty text.
        if (!entry.has("display") || !entry.has("data"))
            fail(indexed(r.field("codeTable"), i), QStringLiteral("needs both display and data"));
        // Entries keep the order of the file. Data may be a number but display must be a string:
        // {"display": "Yes", "data": 1} is stored as "Yes" and "1".
        e.codeTable.push_back({entry.string("display"), entry.text("data")});
    }
    return e;
}

// `external` comes from the root object and changes the rules for dbName: it is refused for an
// external definition and otherwise defaults to the column's own name.
ColumnDef readColumn(const QJsonValue &v, const QString &path, bool external)
{
    const Reader r(v, path,
                   {"name",     "dbName",  "type",    "initial",         "edit",      "format",    "tabOrder", "tag",
                    "required", "visible", "protect", "backgroundColor", "textColor", "x",         "y",        "width",
                    "height",   "pointer", "band",    "group",           "heading",   "alignment", "codeOf"});
    ColumnDef c;
    c.name = r.requiredString("name");
    // Mere presence is refused, so even an empty dbName fails here.
    if (external && r.has("dbName"))
        fail(r.field("dbName"), QStringLiteral("an external definition has no database columns"));
    c.dbName = r.string("dbName", external ? QString() : c.name);
    std::tie(c.type, c.length) = readType(r, "type");
    c.initial = r.text("initial");
    // Without an "edit" object the column keeps the edit style that ColumnDef starts with.
    if (r.has("edit"))
        c.edit = readEdit(r.value("edit"), r.field("edit"));
    c.format = r.string("format");
    c.tabOrder = r.integer("tabOrder", 0, 0);
    c.tag = r.string("tag");
    c.required = r.boolean("required");
    // Passing the field's own value as the fallback leaves the default for an absent key in
    // ColumnDef, so it is stated in one place. The other read functions do the same for visible.
    c.visible = r.property("visible", c.visible);
    c.protect = r.property("protect", c.protect);
    c.backgroundColor = r.property("backgroundColor", {});
    c.textColor = r.property("textColor", {});
    // Must come before x is read below, since it replaces the whole geometry and would wipe out
    // the x set there.
    c.geometry = readGeometry(r, false);
    // x may be a plain number or a default with an expression. The number 120 arrives as the text
    // "120" and sets geometry.x alone; "120<TAB>expression" sets geometry.x to 120 and also keeps
    // the whole text in xExpr.
    const PropertyText x = r.property("x", {});
    if (!x.text.isEmpty()) {
        bool ok = false;
        c.geometry.x = x.defaultPart().trimmed().toInt(&ok);
        // The default part has to be a whole number even when an expression follows, so 12.5 fails
        // here.
        if (!ok)
            fail(r.field("x"), u"the value "_s + quoted(x.defaultPart()) + u" is not a whole number"_s);
        if (x.isExpression())
            c.xExpr = x;
    }
    c.pointer = r.string("pointer");
    c.band = readBand(r, BandKind::Detail);
    c.groupLevel = r.integer("group", 0, 0);
    c.heading = r.string("heading");
    c.alignment = readAlignment(r);
    c.codeOf = r.property("codeOf", {});
    return c;
}

// Name and expression are both required here, while texts, pictures and lines may go unnamed.
ComputeDef readCompute(const QJsonValue &v, const QString &path)
{
    const Reader r(v, path,
                   {"name", "expression", "band", "group", "format", "visible", "x", "y", "width", "height",
                    "alignment"});
    ComputeDef c;
    c.name = r.requiredString("name");
    c.expression = r.requiredString("expression");
    c.band = readBand(r, BandKind::Detail);
    c.groupLevel = r.integer("group", 0, 0);
    c.format = r.string("format");
    c.visible = r.property("visible", c.visible);
    c.geometry = readGeometry(r);
    c.alignment = readAlignment(r);
    return c;
}

// Only the type of each value is checked; name and text may both be left out and are then empty.
TextDef readText(const QJsonValue &v, const QString &path)
{
    const Reader r(v, path,
                   {"name", "text", "band", "group", "visible", "x", "y", "width", "height", "alignment", "pointSize",
                    "bold"});
    TextDef t;
    t.name = r.string("name");
    t.text = r.string("text");
    t.band = readBand(r, BandKind::Header);
    t.groupLevel = r.integer("group", 0, 0);
    t.visible = r.property("visible", t.visible);
    t.geometry = readGeometry(r);
    t.alignment = readAlignment(r);
    t.pointSize = r.integer("pointSize", 0, 0);
    t.bold = r.boolean("bold");
    return t;
}

// The file is the one required key. Its text is stored as written, without a look at whether such
// a file exists.
PictureDef readPicture(const QJsonValue &v, const QString &path)
{
    const Reader r(v, path, {"name", "file", "band", "group", "pointer", "visible", "x", "y", "width", "height"});
    PictureDef p;
    p.name = r.string("name");
    p.file = r.requiredString("file");
    p.band = readBand(r, BandKind::Detail);
    p.groupLevel = r.integer("group", 0, 0);
    p.pointer = r.string("pointer");
    p.visible = r.property("visible", p.visible);
    p.geometry = readGeometry(r);
    return p;
}

// A line is given by its two end points instead of a position and size, so all four numbers may be
// negative and readGeometry is not used.
LineDef readLine(const QJsonValue &v, const QString &path)
{
    const Reader r(v, path, {"name", "band", "group", "x1", "y1", "x2", "y2"});
    LineDef l;
    l.name = r.string("name");
    l.band = readBand(r, BandKind::Header);
    l.groupLevel = r.integer("group", 0, 0);
    l.x1 = r.integer("x1");
    l.y1 = r.integer("y1");
    l.x2 = r.integer("x2");
    l.y2 = r.integer("y2");
    return l;
}

GroupDef readGroup(const QJsonValue &v, const QString &path)
{
    const Reader r(v, path, {"by", "headerHeight", "trailerHeight", "newPage", "resetPage"});
    GroupDef g;
    // stringList would return an empty list for an absent key, so a forgotten "by" has to be
    // caught here.
    if (!r.has("by"))
        fail(r.field("by"), QStringLiteral("missing"));
    // A group on one column may be written as "by": "a" instead of "by": ["a"]; both give the same
    // list.
    g.by = r.stringList("by", true);
    g.headerHeight = r.integer("headerHeight", 0, 0);
    g.trailerHeight = r.integer("trailerHeight", 0, 0);
    g.newPage = r.boolean("newPage");
    g.resetPage = r.boolean("resetPage");
    return g;
}

// Update settings name columns; they become the columns' key / updatable flags.
void readUpdate(const QJsonValue &v, Definition &def)
{
    const Reader r(v, QStringLiteral("update"), {"table", "key", "updatable", "insertOnly", "where"});
    def.updateTable = r.requiredString("table");
    // Compared with case, unlike the values read by choice. Without "where" the setting is Key.
    const QString where = r.string("where", QStringLiteral("key"));
    if (where == QLatin1String("key"))
        def.updateWhere = UpdateWhere::Key;
    else if (where == QLatin1String("keyAndUpdatable"))
        def.updateWhere = UpdateWhere::KeyAndUpdatable;
    else if (where == QLatin1String("keyAndModified"))
        def.updateWhere = UpdateWhere::KeyAndModified;
    else
        fail(r.field("where"), u"must be key, keyAndUpdatable or keyAndModified, not "_s + quoted(where));
    // One loop serves the three lists, with the pointer to member choosing the flag to set. "key":
    // ["a"] sets the key flag on column a. Flags are only switched on here, so a name listed twice
    // does no harm, and a column may stand in several lists.
    const auto mark = [&](const char *key, bool ColumnDef::*flag) {
        const QStringList names = r.stringList(key);
        for (qsizetype i = 0; i < names.size(); ++i) {
            // columnIndex gives a negative number for an unknown name; the test must come before
            // the cast to size_t, which would turn it into a huge index.
            const int c = def.columnIndex(names[i]);
            if (c < 0)
                fail(indexed(r.field(key), i), u"no column "_s + quoted(names[i]));
            def.columns[size_t(c)].*flag = true;
        }
    };
    mark("key", &ColumnDef::key);
    mark("updatable", &ColumnDef::updatable);
    mark("insertOnly", &ColumnDef::insertOnly);
}

// defaultName is the file's base name, or empty when the JSON came without a file. Nested objects
// are read by their own functions; the path is empty at this level, so messages show root keys
// bare.
Definition readDefinition(const QJsonValue &root, const QString &defaultName)
{
    const Reader r(root, QString(),
                   {"name",  "presentation", "sql",   "external",         "arguments", "update", "columns", "computes",
                    "texts", "pictures",     "lines", "groups",           "bands",     "sort",   "filter",  "crossTab",
                    "color", "landscape",    "title", "suppressRepeating"});
    Definition def;
    def.name = r.string("name", defaultName);
    if (def.name.isEmpty())
        fail(r.field("name"), QStringLiteral("missing"));
    // A name in the document is optional beside a file name but must equal it, case included:
    // "dw_b" inside dw_a.json fails.
    if (r.has("name") && !defaultName.isEmpty() && def.name != defaultName)
        fail(r.field("name"), quoted(def.name) + u" differs from the file name "_s + quoted(defaultName));
    def.presentation = r.choice<Presentation>("presentation", Presentation::Grid,
                                              {{"grid", Presentation::Grid},
                                               {"freeForm", Presentation::FreeForm},
                                               {"report", Presentation::Report},
                                               {"crossTab", Presentation::CrossTab}});
    // SQL may be split into an array of lines. They are joined with line breaks, not blanks, so a
    // "--" comment ends with its own line instead of swallowing the rest of the statement.
    if (r.value("sql").isArray())
        def.sql = r.stringList("sql").join(u'\n');
    else
        def.sql = r.string("sql");
    // Has to be known before the columns are read, because readColumn applies different dbName
    // rules by it.
    def.external = r.boolean("external");

    const QJsonArray args = r.array("arguments");
    for (qsizetype i = 0; i < args.size(); ++i) {
        const Reader a(args.at(i), indexed(u"arguments"_s, i), {"name", "type"});
        ArgumentDef arg;
        arg.name = a.requiredString("name");
        // An argument without a type is a string. Only the type is kept; a length such as the 10
        // in "char(10)" is dropped.
        arg.type = a.has("type") ? readType(a, "type").first : ValueType::String;
        def.arguments.push_back(arg);
    }

    const QJsonArray columns = r.array("columns");
    for (qsizetype i = 0; i < columns.size(); ++i)
        def.columns.push_back(readColumn(columns.at(i), indexed(u"columns"_s, i), def.external));
    // Runs after the columns because it looks them up by name; any earlier, each name listed would
    // be reported as missing.
    if (r.has("update"))
        readUpdate(r.value("update"), def);

    const QJsonArray computes = r.array("computes");
    for (qsizetype i = 0; i < computes.size(); ++i)
        def.computes.push_back(readCompute(computes.at(i), indexed(u"computes"_s, i)));
    const QJsonArray texts = r.array("texts");
    for (qsizetype i = 0; i < texts.size(); ++i)
        def.texts.push_back(readText(texts.at(i), indexed(u"texts"_s, i)));
    const QJsonArray pictures = r.array("pictures");
    for (qsizetype i = 0; i < pictures.size(); ++i)
        def.pictures.push_back(readPicture(pictures.at(i), indexed(u"pictures"_s, i)));
    const QJsonArray lines = r.array("lines");
    for (qsizetype i = 0; i < lines.size(); ++i)
        def.lines.push_back(readLine(lines.at(i), indexed(u"lines"_s, i)));
    const QJsonArray groups = r.array("groups");
    for (qsizetype i = 0; i < groups.size(); ++i)
        def.groups.push_back(readGroup(groups.at(i), indexed(u"groups"_s, i)));

    // Without "bands" the heights stay as Definition starts them. Once the object is present, a
    // height left out of it becomes 0: {"detail": 80} sets header, summary and footer to 0.
    if (r.has("bands")) {
        const Reader b(r.value("bands"), u"bands"_s, {"header", "detail", "summary", "footer"});
        def.bands.header = b.integer("header", 0, 0);
        def.bands.detail = b.integer("detail", 0, 0);
        def.bands.summary = b.integer("summary", 0, 0);
        def.bands.footer = b.integer("footer", 0, 0);
    }
    def.sort = r.string("sort");
    def.filter = r.string("filter");
    // The key alone decides whether cross tab settings are stored; the presentation is not
    // consulted at this point.
    if (r.has("crossTab")) {
        const Reader x(r.value("crossTab"), u"crossTab"_s,
                       {"columns", "rows", "values", "columnFormat", "valueFormat"});
        CrossTabDef ct;
        ct.columns = x.requiredString("columns");
        ct.rows = x.stringList("rows", true);
        ct.values = x.stringList("values", true);
        ct.columnFormat = x.string("columnFormat");
        ct.valueFormat = x.string("valueFormat");
        def.crossTab = ct;
    }
    def.color = r.text("color");
    def.landscape = r.boolean("landscape");
    def.title = r.string("title");
    def.suppressColumns = r.stringList("suppressRepeating");
    // The flag is derived, not read: naming at least one column turns it on, and an absent or
    // empty list leaves it off.
    def.suppressRepeating = !def.suppressColumns.isEmpty();
    return def;
}

QString lineAndColumn(const QByteArray &json, int offset)
{
    int line = 1, column = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return u"line "_s + QString::number(line) + u", column "_s + QString::number(column);
}

} // namespace

// Problems arrive in three ways, as a parse error, a Failure thrown while reading, or a text from
// validate, and all leave through report. On success *error is not touched, so callers should go
// by the returned optional.
std::optional<Definition> DefinitionLoader::load(const QByteArray &json, const QString &fileName, QString *error)
{
    // The caller may pass no error pointer, so the text is stored only when there is somewhere to
    // put it.
    const auto report = [&](const QString &text) -> std::optional<Definition> {
        if (error)
            *error = text;
        return std::nullopt;
    };

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    QString label = fileName;
    if (label.isEmpty()) {
        // Without a file name the label comes from the document itself, "dw_a" giving "dw_a.json".
        // If parsing failed or the name is absent or not a string, this yields an empty name and
        // the label is "<json>".
        const QString name = doc.object().value(u"name"_s).toString();
        label = name.isEmpty() ? u"<json>"_s : name + u".json"_s;
    }
    if (parseError.error != QJsonParseError::NoError)
        return report(message(label, {},
                              parseError.errorString() + u" at "_s + lineAndColumn(json, parseError.offset)));
    // A JSON array at the top level parses without error, so it has to be turned away separately.
    if (!doc.isObject())
        return report(message(label, {}, QStringLiteral("the document must be one JSON object")));

    // completeBaseName cuts only the last suffix, so "dw_a.v2.json" must hold the name "dw_a.v2".
    const QString defaultName = fileName.isEmpty() ? QString() : QFileInfo(fileName).completeBaseName();
    try {
        Definition def = readDefinition(doc.object(), defaultName);
        // Set before validate runs, because the messages it returns begin with the file.
        def.file = label;
        const QString problem = DefinitionChecker::validate(def);
        if (!problem.isEmpty())
            return report(problem);
        return def;
    } catch (const Failure &f) {
        return report(message(label, f.field, f.message));
    }
}

// Messages about the content carry only the file name, without its directories; a file that cannot
// be opened is reported with the full path as given.
std::optional<Definition> DefinitionLoader::loadFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + u": cannot be read: "_s + file.errorString();
        return std::nullopt;
    }
    return load(file.readAll(), QFileInfo(path).fileName(), error);
}

} // namespace rt
