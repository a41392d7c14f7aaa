#include "dw/definition_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace rt {

namespace {

// Thrown inside this file only; load() turns it into the message.
struct Failure
{
    QString field;
    QString message;
};

[[noreturn]] void fail(const QString &field, const QString &message)
{
    throw Failure{field, message};
}

QString quoted(const QString &s)
{
    return u'\'' + s + u'\'';
}

QString message(const QString &file, const QString &field, const QString &text)
{
    return field.isEmpty() ? file + u": "_s + text : file + u": "_s + field + u": "_s + text;
}

bool isIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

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

QString indexed(const QString &path, qsizetype i)
{
    return path + u'[' + QString::number(i) + u']';
}

// A JSON object whose keys were checked against the keys its place allows.
class Reader
{
public:
    Reader(const QJsonValue &v, QString path, std::initializer_list<const char *> keys)
        : m_path(std::move(path))
    {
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

    QString field(const QString &key) const { return m_path.isEmpty() ? key : m_path + u'.' + key; }
    QString field(const char *key) const { return field(QLatin1String(key)); }
    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }
    QJsonValue value(const char *key) const { return m_object.value(QLatin1String(key)); }

    QString string(const char *key, const QString &fallback = {}) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = value(key);
        if (!v.isString())
            fail(field(key), u"expected a string, found "_s + jsonKind(v));
        return v.toString();
    }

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
        if (v.isDouble())
            return numberText(v.toDouble());
        fail(field(key), u"expected a string or a number, found "_s + jsonKind(v));
    }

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
        if (!has(key))
            return {};
        const QJsonValue v = value(key);
        if (single && v.isString())
            return {v.toString()};
        if (!v.isArray())
            fail(field(key), u"expected an array of strings, found "_s + jsonKind(v));
        QStringList out;
        const QJsonArray a = v.toArray();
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
        if (v.isBool())
            return {v.toBool() ? QStringLiteral("1") : QStringLiteral("0")};
        if (v.isDouble())
            return {numberText(v.toDouble())};
        if (v.isString())
            return {v.toString()};
        fail(field(key), u"expected a value or \"default<TAB>expression\", found "_s + jsonKind(v));
    }

    template<typename E>
    E choice(const char *key, E fallback, std::initializer_list<std::pair<const char *, E>> options) const
    {
        if (!has(key))
            return fallback;
        const QString s = string(key);
        QStringList names;
        for (const auto &[name, e] : options) {
            if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return e;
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
    static QString numberText(double d)
    {
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    static QString describe(const QJsonValue &v)
    {
        if (v.isDouble())
            return numberText(v.toDouble());
        if (v.isString())
            return quoted(v.toString());
        return jsonKind(v);
    }

    QString m_path;
    QJsonObject m_object;
};

std::pair<ValueType, int> readType(const Reader &r, const char *key)
{
    const QString text = r.requiredString(key).trimmed();
    const std::optional<ValueType> type = parseTypeName(text);
    if (!type)
        fail(r.field(key), u"unknown type "_s + quoted(text));
    int length = 0;
    static const QRegularExpression charRe(QStringLiteral("^(?:char|varchar|string)\\s*\\(\\s*(\\d+)\\s*\\)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charRe.match(text);
    if (m.hasMatch()) {
        length = m.captured(1).toInt();
        if (length <= 0)
            fail(r.field(key), u"length of "_s + quoted(text) + u" must be positive"_s);
    }
    return {*type, length};
}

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

QString readAlignment(const Reader &r)
{
    const QString a = r.string("alignment");
    if (!a.isEmpty() && a != u"left"_s && a != u"right"_s && a != u"center"_s)
        fail(r.field("alignment"), u"unknown value "_s + quoted(a) + u" (expected left, right or center)"_s);
    return a;
}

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

EditStyle readEdit(const QJsonValue &v, const QString &path)
{
    const Reader r(v, path,
                   {"style", "limit", "displayOnly", "password", "autoSelect", "mask", "dataWindow",
                    "dataColumn", "displayColumn", "widthPercent", "allowEdit", "narrowByTyping", "codeTable",
                    "on", "off", "text"});
    EditStyle e;
    e.kind = r.choice<EditStyleKind>("style", EditStyleKind::Edit,
                                     {{"edit", EditStyleKind::Edit},
                                      {"dropDownDataWindow", EditStyleKind::DropDownDataWindow},
                                      {"dropDownList", EditStyleKind::DropDownList},
                                      {"checkBox", EditStyleKind::CheckBox},
                                      {"editMask", EditStyleKind::EditMask}});

    // Keys that only some styles use: a key given to the wrong style is a mistake.
    QStringList usable = {QStringLiteral("style"), QStringLiteral("displayOnly"), QStringLiteral("comment")};
    switch (e.kind) {
    case EditStyleKind::Edit:
        usable << QStringLiteral("limit") << QStringLiteral("password") << QStringLiteral("autoSelect")
               << QStringLiteral("codeTable");
        break;
    case EditStyleKind::DropDownDataWindow:
        usable << QStringLiteral("limit") << QStringLiteral("autoSelect") << QStringLiteral("dataWindow")
               << QStringLiteral("dataColumn") << QStringLiteral("displayColumn")
               << QStringLiteral("widthPercent") << QStringLiteral("allowEdit")
               << QStringLiteral("narrowByTyping");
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
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!usable.contains(it.key()))
            fail(r.field(it.key()), u"not used by the style "_s + quoted(r.string("style", u"edit"_s)));
    }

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
    e.checkOn = r.text("on");
    e.checkOff = r.text("off");
    e.checkText = r.string("text");
    const QJsonArray table = r.array("codeTable");
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Reader entry(table.at(i), indexed(r.field("codeTable"), i), {"display", "data"});
        if (!entry.has("display") || !entry.has("data"))
            fail(indexed(r.field("codeTable"), i), QStringLiteral("needs both display and data"));
        e.codeTable.push_back({entry.string("display"), entry.text("data")});
    }
    return e;
}

ColumnDef readColumn(const QJsonValue &v, const QString &path, bool external)
{
    const Reader r(v, path,
                   {"name", "dbName", "type", "initial", "edit", "format", "tabOrder", "tag", "required",
                    "visible", "protect", "backgroundColor", "textColor", "x", "y", "width", "height",
                    "pointer", "band", "group", "heading", "alignment"});
    ColumnDef c;
    c.name = r.requiredString("name");
    if (external && r.has("dbName"))
        fail(r.field("dbName"), QStringLiteral("an external definition has no database columns"));
    c.dbName = r.string("dbName", external ? QString() : c.name);
    std::tie(c.type, c.length) = readType(r, "type");
    c.initial = r.text("initial");
    if (r.has("edit"))
        c.edit = readEdit(r.value("edit"), r.field("edit"));
    c.format = r.string("format");
    c.tabOrder = r.integer("tabOrder", 0, 0);
    c.tag = r.string("tag");
    c.required = r.boolean("required");
    c.visible = r.property("visible", c.visible);
    c.protect = r.property("protect", c.protect);
    c.backgroundColor = r.property("backgroundColor", {});
    c.textColor = r.property("textColor", {});
    c.geometry = readGeometry(r, false);
    const PropertyText x = r.property("x", {});
    if (!x.text.isEmpty()) {
        bool ok = false;
        c.geometry.x = x.defaultPart().trimmed().toInt(&ok);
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
    return c;
}

ComputeDef readCompute(const QJsonValue &v, const QString &path)
{
    const Reader r(v, path,
                   {"name", "expression", "band", "group", "format", "visible", "x", "y", "width",
                    "height", "alignment"});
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

TextDef readText(const QJsonValue &v, const QString &path)
{
    const Reader r(v, path, {"name", "text", "band", "group", "visible", "x", "y", "width", "height", "alignment"});
    TextDef t;
    t.name = r.string("name");
    t.text = r.string("text");
    t.band = readBand(r, BandKind::Header);
    t.groupLevel = r.integer("group", 0, 0);
    t.visible = r.property("visible", t.visible);
    t.geometry = readGeometry(r);
    t.alignment = readAlignment(r);
    return t;
}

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
    if (!r.has("by"))
        fail(r.field("by"), QStringLiteral("missing"));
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
    const Reader r(v, QStringLiteral("update"), {"table", "key", "updatable", "where"});
    def.updateTable = r.requiredString("table");
    const QString where = r.string("where", QStringLiteral("key"));
    if (where == QLatin1String("key"))
        def.updateWhere = UpdateWhere::Key;
    else if (where == QLatin1String("keyAndUpdatable"))
        def.updateWhere = UpdateWhere::KeyAndUpdatable;
    else if (where == QLatin1String("keyAndModified"))
        def.updateWhere = UpdateWhere::KeyAndModified;
    else
        fail(r.field("where"), u"must be key, keyAndUpdatable or keyAndModified, not "_s + quoted(where));
    const auto mark = [&](const char *key, bool ColumnDef::*flag) {
        const QStringList names = r.stringList(key);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const int c = def.columnIndex(names[i]);
            if (c < 0)
                fail(indexed(r.field(key), i), u"no column "_s + quoted(names[i]));
            def.columns[size_t(c)].*flag = true;
        }
    };
    mark("key", &ColumnDef::key);
    mark("updatable", &ColumnDef::updatable);
}

Definition readDefinition(const QJsonValue &root, const QString &defaultName)
{
    const Reader r(root, QString(),
                   {"name", "presentation", "sql", "external", "arguments", "update", "columns",
                    "computes", "texts", "pictures", "lines", "groups", "bands", "sort", "filter",
                    "crossTab", "color", "landscape", "title", "suppressRepeating"});
    Definition def;
    def.name = r.string("name", defaultName);
    if (def.name.isEmpty())
        fail(r.field("name"), QStringLiteral("missing"));
    if (r.has("name") && !defaultName.isEmpty() && def.name != defaultName)
        fail(r.field("name"), quoted(def.name) + u" differs from the file name "_s + quoted(defaultName));
    def.presentation = r.choice<Presentation>("presentation", Presentation::Grid,
                                              {{"grid", Presentation::Grid},
                                               {"freeForm", Presentation::FreeForm},
                                               {"report", Presentation::Report},
                                               {"crossTab", Presentation::CrossTab}});
    if (r.value("sql").isArray())
        def.sql = r.stringList("sql").join(u'\n');
    else
        def.sql = r.string("sql");
    def.external = r.boolean("external");

    const QJsonArray args = r.array("arguments");
    for (qsizetype i = 0; i < args.size(); ++i) {
        const Reader a(args.at(i), indexed(u"arguments"_s, i), {"name", "type"});
        ArgumentDef arg;
        arg.name = a.requiredString("name");
        arg.type = a.has("type") ? readType(a, "type").first : ValueType::String;
        def.arguments.push_back(arg);
    }

    const QJsonArray columns = r.array("columns");
    for (qsizetype i = 0; i < columns.size(); ++i)
        def.columns.push_back(readColumn(columns.at(i), indexed(u"columns"_s, i), def.external));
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

    if (r.has("bands")) {
        const Reader b(r.value("bands"), u"bands"_s, {"header", "detail", "summary", "footer"});
        def.bands.header = b.integer("header", 0, 0);
        def.bands.detail = b.integer("detail", 0, 0);
        def.bands.summary = b.integer("summary", 0, 0);
        def.bands.footer = b.integer("footer", 0, 0);
    }
    def.sort = r.string("sort");
    def.filter = r.string("filter");
    if (r.has("crossTab")) {
        const Reader x(r.value("crossTab"), u"crossTab"_s, {"columns", "rows", "values", "columnFormat", "valueFormat"});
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
    def.suppressRepeating = !def.suppressColumns.isEmpty();
    return def;
}

// ---- checks on the finished definition ----

// Splits "a A, f(x, y) D" at the commas that are outside parentheses and quotes.
QStringList splitTopLevel(const QString &text)
{
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current.trimmed();
    return parts;
}

const char *bandName(BandKind b)
{
    switch (b) {
    case BandKind::Header: return "header";
    case BandKind::Detail: return "detail";
    case BandKind::GroupHeader: return "groupHeader";
    case BandKind::GroupTrailer: return "groupTrailer";
    case BandKind::Summary: return "summary";
    case BandKind::Footer: return "footer";
    }
    return "?";
}

class Checker
{
public:
    explicit Checker(const Definition &def) : m_def(def) {}

    void run()
    {
        if (!isIdentifier(m_def.name))
            fail(u"name"_s, quoted(m_def.name) + u" is not a valid name"_s);
        checkSource();
        checkNames();
        checkColumns();
        checkUpdate();
        checkBands();
        checkGroups();
        checkSort();
        for (qsizetype i = 0; i < m_def.suppressColumns.size(); ++i)
            requireItem(indexed(u"suppressRepeating"_s, i), m_def.suppressColumns[i]);
        checkCrossTab();
    }

private:
    bool isItem(const QString &name) const
    {
        return m_def.columnIndex(name) >= 0 || m_def.computeIndex(name) >= 0;
    }
    void requireItem(const QString &field, const QString &name) const
    {
        if (!isItem(name))
            fail(field, u"no column or computed field "_s + quoted(name));
    }

    void checkSource()
    {
        if (m_def.external) {
            if (!m_def.sql.trimmed().isEmpty())
                fail(u"sql"_s, QStringLiteral("an external definition has no SQL"));
        } else if (m_def.sql.trimmed().isEmpty()) {
            fail(u"sql"_s, QStringLiteral("missing (or set \"external\": true for rows kept in memory)"));
        }
        for (const QString &p : DefinitionLoader::sqlParameters(m_def.sql)) {
            const bool declared = std::any_of(m_def.arguments.begin(), m_def.arguments.end(), [&](const ArgumentDef &a) {
                return a.name.compare(p, Qt::CaseInsensitive) == 0;
            });
            if (!declared)
                fail(u"sql"_s, u":"_s + p + u" is not a declared argument"_s);
        }
        if (m_def.columns.empty())
            fail(u"columns"_s, QStringLiteral("a definition needs at least one column"));
    }

    // Scripts, expressions and Modify reach every object by name, so names are unique across kinds.
    void checkNames()
    {
        std::vector<std::pair<QString, QString>> seen; // name, field that holds it
        const auto add = [&](const QString &field, const QString &name, bool required) {
            if (name.isEmpty() && !required)
                return;
            if (!isIdentifier(name))
                fail(field, quoted(name) + u" is not a valid name"_s);
            for (const auto &[other, where] : seen) {
                if (other.compare(name, Qt::CaseInsensitive) == 0)
                    fail(field, quoted(name) + u" is already used by "_s + where);
            }
            seen.emplace_back(name, field);
        };
        for (size_t i = 0; i < m_def.columns.size(); ++i)
            add(indexed(u"columns"_s, qsizetype(i)) + u".name"_s, m_def.columns[i].name, true);
        for (size_t i = 0; i < m_def.computes.size(); ++i)
            add(indexed(u"computes"_s, qsizetype(i)) + u".name"_s, m_def.computes[i].name, true);
        for (size_t i = 0; i < m_def.arguments.size(); ++i)
            add(indexed(u"arguments"_s, qsizetype(i)) + u".name"_s, m_def.arguments[i].name, true);
        for (size_t i = 0; i < m_def.texts.size(); ++i)
            add(indexed(u"texts"_s, qsizetype(i)) + u".name"_s, m_def.texts[i].name, false);
        for (size_t i = 0; i < m_def.pictures.size(); ++i)
            add(indexed(u"pictures"_s, qsizetype(i)) + u".name"_s, m_def.pictures[i].name, false);
        for (size_t i = 0; i < m_def.lines.size(); ++i)
            add(indexed(u"lines"_s, qsizetype(i)) + u".name"_s, m_def.lines[i].name, false);
    }

    static void checkProperty(const QString &field, const PropertyText &p)
    {
        if (p.isExpression() && p.expressionPart().trimmed().isEmpty())
            fail(field, QStringLiteral("nothing after the tab: write \"default<TAB>expression\""));
    }

    void checkColumns()
    {
        for (size_t i = 0; i < m_def.columns.size(); ++i) {
            const ColumnDef &c = m_def.columns[i];
            const QString at = indexed(u"columns"_s, qsizetype(i));
            if (m_def.external && !c.dbName.isEmpty())
                fail(at + u".dbName"_s, QStringLiteral("an external definition has no database columns"));
            if (!m_def.external && c.dbName.trimmed().isEmpty())
                fail(at + u".dbName"_s, QStringLiteral("must not be empty"));
            if (c.tabOrder < 0)
                fail(at + u".tabOrder"_s, QStringLiteral("must be at least 0"));
            checkInitial(at + u".initial"_s, c);
            checkProperty(at + u".visible"_s, c.visible);
            checkProperty(at + u".protect"_s, c.protect);
            checkProperty(at + u".backgroundColor"_s, c.backgroundColor);
            checkProperty(at + u".textColor"_s, c.textColor);
            checkProperty(at + u".x"_s, c.xExpr);
            checkEdit(at + u".edit"_s, c.edit);
        }
        for (size_t i = 0; i < m_def.computes.size(); ++i) {
            const QString at = indexed(u"computes"_s, qsizetype(i));
            if (m_def.computes[i].expression.trimmed().isEmpty())
                fail(at + u".expression"_s, QStringLiteral("must not be empty"));
            checkProperty(at + u".visible"_s, m_def.computes[i].visible);
        }
        for (size_t i = 0; i < m_def.texts.size(); ++i)
            checkProperty(indexed(u"texts"_s, qsizetype(i)) + u".visible"_s, m_def.texts[i].visible);
        for (size_t i = 0; i < m_def.pictures.size(); ++i)
            checkProperty(indexed(u"pictures"_s, qsizetype(i)) + u".visible"_s, m_def.pictures[i].visible);
    }

    // "today" and "now" are read when the row is inserted; anything else must convert now.
    static void checkInitial(const QString &field, const ColumnDef &c)
    {
        const QString text = c.initial.trimmed();
        if (text.isEmpty() || text.compare(u"today"_s, Qt::CaseInsensitive) == 0
            || text.compare(u"now"_s, Qt::CaseInsensitive) == 0)
            return;
        if (!Value(c.initial).convertTo(c.type))
            fail(field, quoted(c.initial) + u" is not a valid "_s + typeName(c.type));
    }

    static void checkEdit(const QString &at, const EditStyle &e)
    {
        const auto need = [&](const char *key, bool present) {
            if (!present)
                fail(at + u'.' + QLatin1String(key), QStringLiteral("missing (this edit style needs it)"));
        };
        switch (e.kind) {
        case EditStyleKind::Edit:
            break;
        case EditStyleKind::DropDownDataWindow:
            need("dataWindow", !e.ddName.isEmpty());
            need("dataColumn", !e.ddDataColumn.isEmpty());
            need("displayColumn", !e.ddDisplayColumn.isEmpty());
            break;
        case EditStyleKind::DropDownList:
            need("codeTable", !e.codeTable.empty());
            break;
        case EditStyleKind::CheckBox:
            need("on", !e.checkOn.isEmpty());
            need("off", !e.checkOff.isEmpty());
            break;
        case EditStyleKind::EditMask:
            need("mask", !e.mask.isEmpty());
            break;
        }
    }

    void checkUpdate()
    {
        const bool anyFlag = std::any_of(m_def.columns.begin(), m_def.columns.end(),
                                         [](const ColumnDef &c) { return c.key || c.updatable; });
        if (m_def.updateTable.isEmpty()) {
            if (anyFlag)
                fail(u"update.table"_s, QStringLiteral("missing while columns are key or updatable"));
            return;
        }
        if (m_def.external)
            fail(u"update"_s, QStringLiteral("an external definition is not updatable"));
        if (std::none_of(m_def.columns.begin(), m_def.columns.end(), [](const ColumnDef &c) { return c.key; }))
            fail(u"update.key"_s, QStringLiteral("the update table needs at least one key column"));
        // Joined columns are never written: a qualified dbName must name the update table.
        for (size_t i = 0; i < m_def.columns.size(); ++i) {
            const ColumnDef &c = m_def.columns[i];
            if (!c.key && !c.updatable)
                continue;
            const int dot = int(c.dbName.lastIndexOf(u'.'));
            if (dot >= 0 && c.dbName.left(dot).compare(m_def.updateTable, Qt::CaseInsensitive) != 0)
                fail(indexed(u"columns"_s, qsizetype(i)) + u".dbName"_s,
                     quoted(c.dbName) + u" is not a column of the update table "_s + quoted(m_def.updateTable));
        }
    }

    void checkBand(const QString &at, BandKind band, int level) const
    {
        const bool groupBand = band == BandKind::GroupHeader || band == BandKind::GroupTrailer;
        if (groupBand && (level < 1 || level > int(m_def.groups.size())))
            fail(at + u".group"_s, u"band "_s + QLatin1String(bandName(band)) + u" needs a group level from 1 to "_s
                                        + QString::number(m_def.groups.size()) + u", found "_s + QString::number(level));
        if (!groupBand && level != 0)
            fail(at + u".group"_s, u"only groupHeader and groupTrailer bands take a group level, not "_s
                                        + QLatin1String(bandName(band)));
    }

    void checkBands() const
    {
        for (size_t i = 0; i < m_def.columns.size(); ++i)
            checkBand(indexed(u"columns"_s, qsizetype(i)), m_def.columns[i].band, m_def.columns[i].groupLevel);
        for (size_t i = 0; i < m_def.computes.size(); ++i)
            checkBand(indexed(u"computes"_s, qsizetype(i)), m_def.computes[i].band, m_def.computes[i].groupLevel);
        for (size_t i = 0; i < m_def.texts.size(); ++i)
            checkBand(indexed(u"texts"_s, qsizetype(i)), m_def.texts[i].band, m_def.texts[i].groupLevel);
        for (size_t i = 0; i < m_def.pictures.size(); ++i)
            checkBand(indexed(u"pictures"_s, qsizetype(i)), m_def.pictures[i].band, m_def.pictures[i].groupLevel);
        for (size_t i = 0; i < m_def.lines.size(); ++i)
            checkBand(indexed(u"lines"_s, qsizetype(i)), m_def.lines[i].band, m_def.lines[i].groupLevel);
    }

    void checkGroups() const
    {
        for (size_t g = 0; g < m_def.groups.size(); ++g) {
            const QString at = indexed(u"groups"_s, qsizetype(g)) + u".by"_s;
            const QStringList &by = m_def.groups[g].by;
            if (by.isEmpty())
                fail(at, QStringLiteral("a group needs at least one column"));
            for (qsizetype i = 0; i < by.size(); ++i) {
                // Only plain names are checked here; expressions are the expression engine's.
                const QString item = by[i].trimmed();
                if (item.isEmpty())
                    fail(indexed(at, i), QStringLiteral("must not be empty"));
                if (isIdentifier(item))
                    requireItem(indexed(at, i), item);
            }
        }
    }

    void checkSort() const
    {
        if (m_def.sort.trimmed().isEmpty())
            return;
        static const QRegularExpression keyRe(QStringLiteral("^(.+?)\\s+([AaDd])$"));
        static const QRegularExpression numberRe(QStringLiteral("^#(\\d+)$"));
        for (const QString &key : splitTopLevel(m_def.sort)) {
            const QRegularExpressionMatch m = keyRe.match(key);
            if (!m.hasMatch())
                fail(u"sort"_s, quoted(key) + u" needs a direction: \"<column> A\" or \"<column> D\""_s);
            const QString item = m.captured(1).trimmed();
            const QRegularExpressionMatch n = numberRe.match(item);
            if (n.hasMatch()) {
                const int number = n.captured(1).toInt();
                if (number < 1 || number > int(m_def.columns.size()))
                    fail(u"sort"_s, u"no column "_s + item);
            } else if (isIdentifier(item)) {
                requireItem(u"sort"_s, item);
            }
        }
    }

    void checkCrossTab() const
    {
        const bool isCrossTab = m_def.presentation == Presentation::CrossTab;
        if (isCrossTab && !m_def.crossTab)
            fail(u"crossTab"_s, QStringLiteral("missing for the crossTab presentation"));
        if (!isCrossTab && m_def.crossTab)
            fail(u"crossTab"_s, QStringLiteral("only the crossTab presentation takes one"));
        if (!m_def.crossTab)
            return;
        if (m_def.crossTab->columns.trimmed().isEmpty())
            fail(u"crossTab.columns"_s, QStringLiteral("must not be empty"));
        if (m_def.crossTab->rows.isEmpty())
            fail(u"crossTab.rows"_s, QStringLiteral("needs at least one row expression"));
        if (m_def.crossTab->values.isEmpty())
            fail(u"crossTab.values"_s, QStringLiteral("needs at least one value expression"));
    }

    const Definition &m_def;
};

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

QStringList DefinitionLoader::sqlParameters(const QString &sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    const auto skipTo = [&](qsizetype from, const QString &end) {
        const qsizetype at = sql.indexOf(end, from);
        return at < 0 ? n : at + end.size();
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"' || c == u'`') {
            i = skipTo(i + 1, QString(c)); // a doubled quote reads as two quoted runs: same result
        } else if (c == u'[') {
            i = skipTo(i + 1, u"]"_s);
        } else if (c == u'-' && next == u'-') {
            i = skipTo(i + 2, u"\n"_s);
        } else if (c == u'/' && next == u'*') {
            i = skipTo(i + 2, u"*/"_s);
        } else if (c == u':' && next == u':') {
            i += 2; // a cast, not a parameter
        } else if (c == u':' && (next.isLetter() || next == u'_')) {
            qsizetype end = i + 1;
            while (end < n && (sql[end].isLetterOrNumber() || sql[end] == u'_'))
                ++end;
            names << sql.mid(i + 1, end - i - 1);
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

QString DefinitionLoader::validate(const Definition &def)
{
    const QString file = def.file.isEmpty() ? def.name + u".json"_s : def.file;
    try {
        Checker(def).run();
    } catch (const Failure &f) {
        return message(file, f.field, f.message);
    }
    return {};
}

std::optional<Definition> DefinitionLoader::load(const QByteArray &json, const QString &fileName, QString *error)
{
    const auto report = [&](const QString &text) -> std::optional<Definition> {
        if (error)
            *error = text;
        return std::nullopt;
    };

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    QString label = fileName;
    if (label.isEmpty()) {
        const QString name = doc.object().value(u"name"_s).toString();
        label = name.isEmpty() ? u"<json>"_s : name + u".json"_s;
    }
    if (parseError.error != QJsonParseError::NoError)
        return report(message(label, {}, parseError.errorString() + u" at "_s + lineAndColumn(json, parseError.offset)));
    if (!doc.isObject())
        return report(message(label, {}, QStringLiteral("the document must be one JSON object")));

    const QString defaultName = fileName.isEmpty() ? QString() : QFileInfo(fileName).completeBaseName();
    try {
        Definition def = readDefinition(doc.object(), defaultName);
        def.file = label;
        const QString problem = validate(def);
        if (!problem.isEmpty())
            return report(problem);
        return def;
    } catch (const Failure &f) {
        return report(message(label, f.field, f.message));
    }
}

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
