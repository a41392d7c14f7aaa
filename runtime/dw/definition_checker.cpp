/*
 * Checks a loaded definition for contradictions and gaps before it is used, and describes the
 * problem found as a message naming the file and the field. validate() runs a Checker over the
 * definition; its steps go from the source and names to columns, updating, bands, groups, sorting
 * and the cross tab. A Failure raised on the way ends the run, so one problem is reported at a
 * time and the order of the steps decides which. The SQL parameter scanner is a separate static
 * function that the source check uses to compare the query with the declared arguments.
 */
#include "dw/definition_checker.h"

#include "dw/definition_problem.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace rt {

namespace {

using namespace definition_problem;

bool isIdentifier(const QString &s)
{
    // Letters are ASCII only and the first character cannot be a digit. The empty string does not
    // match, so callers need no separate test for a missing name.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

bool isMasterColumn(const QString &s)
{
    const QStringList parts = s.split(u'.');
    // Exactly one dot is allowed: "item.code" passes, "db.item.code" has three parts, and "item."
    // fails because its second part is empty.
    return parts.size() == 2 && isIdentifier(parts[0]) && isIdentifier(parts[1]);
}

// Splits "a A, f(x, y) D" at the commas that are outside parentheses and quotes.
QStringList splitTopLevel(const QString &text)
{
    // Each piece keeps its quotes and parentheses. "f(a, b) D, c A" gives "f(a, b) D" and "c A",
    // because the first comma is met at depth 1.
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    for (const QChar c : text) {
        // Inside quotes only the same quote character ends the run, so commas, parentheses and the
        // other kind of quote count as plain text.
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
            // Skips the append below, so the separating comma ends up in neither piece.
            continue;
        }
        current += c;
    }
    // The last piece has no comma after it and is added here, even when empty. A trailing comma in
    // a sort thus leaves an empty key, which checkSort() refuses for having no direction.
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

// One pass over one definition. The steps read the definition and change nothing, so what they
// share is the reference to it and the way they report through fail().
class Checker
{
public:
    explicit Checker(const Definition &def) : m_def(def) {}

    void run()
    {
        if (!isIdentifier(m_def.name))
            fail(u"name"_s, quoted(m_def.name) + u" is not a valid name"_s);
        // Later steps look items up by name and take the first match, so checkNames() comes before
        // them: once names are unique, a lookup can mean only one item.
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
    // Only columns and computed fields count as items, since they carry values per row. The name
    // of a text, picture or line is not accepted in a group, a sort or the suppress list.
    bool isItem(const QString &name) const { return m_def.columnIndex(name) >= 0 || m_def.computeIndex(name) >= 0; }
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
        // An external definition has blank SQL by this point, so the loop finds nothing for it.
        // Arguments that the SQL does not use are not reported, as expressions can refer to them
        // too.
        for (const QString &p : DefinitionChecker::sqlParameters(m_def.sql)) {
            // Case is ignored, so ":ItemCode" is satisfied by an argument declared as "itemcode".
            const bool declared =
                std::any_of(m_def.arguments.begin(), m_def.arguments.end(),
                            [&](const ArgumentDef &a) { return a.name.compare(p, Qt::CaseInsensitive) == 0; });
            if (!declared)
                fail(u"sql"_s, u":"_s + p + u" is not a declared argument"_s);
        }
        if (m_def.columns.empty())
            fail(u"columns"_s, QStringLiteral("a definition needs at least one column"));
    }

    // Scripts, expressions and Modify reach every object by name, so names are unique across kinds.
    void checkNames()
    {
        // Shared by all the loops below, so a text named like a column is caught as well as two
        // columns with one name. The field is kept so the message can point to the earlier use.
        std::vector<std::pair<QString, QString>> seen; // name, field that holds it
        const auto add = [&](const QString &field, const QString &name, bool required) {
            // Unnamed texts, pictures and lines are allowed and are not recorded, so several may
            // be unnamed. A required name that is empty goes on and fails the identifier test.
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
        // A plain value passes, and so does an empty default before the tab. Only a tab followed
        // by blanks is refused, since there would be nothing to evaluate.
        if (p.isExpression() && p.expressionPart().trimmed().isEmpty())
            fail(field, QStringLiteral("nothing after the tab: write \"default<TAB>expression\""));
    }

    void checkColumns()
    {
        for (size_t i = 0; i < m_def.columns.size(); ++i) {
            const ColumnDef &c = m_def.columns[i];
            const QString at = indexed(u"columns"_s, qsizetype(i));
            // The two sources have opposite rules: a column kept in memory must not name a
            // database column, while a column read by SQL must name one.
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
            checkProperty(at + u".codeOf"_s, c.codeOf);
            // Only the default part can be checked here, because the expression gives its result
            // per row. An empty default is accepted and means that no master column is named.
            if (const QString master = c.codeOf.defaultPart().trimmed(); !master.isEmpty() && !isMasterColumn(master))
                fail(at + u".codeOf"_s, quoted(master) + u" is not \"table.column\""_s);
            checkEdit(at + u".edit"_s, c.edit);
        }
        for (size_t i = 0; i < m_def.computes.size(); ++i) {
            const QString at = indexed(u"computes"_s, qsizetype(i));
            // Tests only that an expression is there; one with a syntax error passes this step.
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
        // A blank initial value stands for null, which needs no conversion whatever the column's
        // type.
        if (text.isEmpty() || text.compare(u"today"_s, Qt::CaseInsensitive) == 0
            || text.compare(u"now"_s, Qt::CaseInsensitive) == 0)
            return;
        // A trial conversion: the result is dropped and only its success counts, so bad text is
        // reported with the definition instead of when a row is inserted.
        if (!Value(c.initial).convertTo(c.type))
            fail(field, quoted(c.initial) + u" is not a valid "_s + typeName(c.type));
    }

    static void checkEdit(const QString &at, const EditStyle &e)
    {
        // `key` is the name shown in the message, not the struct member: an empty ddName is
        // reported as "dataWindow".
        const auto need = [&](const char *key, bool present) {
            if (!present)
                fail(at + u'.' + QLatin1String(key), QStringLiteral("missing (this edit style needs it)"));
        };
        // Each style is checked only for the settings it depends on. Settings that belong to
        // another style are ignored, even when filled in.
        switch (e.kind) {
        case EditStyleKind::Edit: break;
        case EditStyleKind::DropDownDataWindow:
            need("dataWindow", !e.ddName.isEmpty());
            need("dataColumn", !e.ddDataColumn.isEmpty());
            need("displayColumn", !e.ddDisplayColumn.isEmpty());
            break;
        case EditStyleKind::DropDownList: need("codeTable", !e.codeTable.empty()); break;
        case EditStyleKind::CheckBox:
            // Both values are required, because the box has to store something when cleared as
            // well as when ticked. The caption, checkText, may stay empty.
            need("on", !e.checkOn.isEmpty());
            need("off", !e.checkOff.isEmpty());
            break;
        case EditStyleKind::EditMask: need("mask", !e.mask.isEmpty()); break;
        }
    }

    void checkUpdate()
    {
        const bool anyFlag = std::any_of(m_def.columns.begin(), m_def.columns.end(),
                                         [](const ColumnDef &c) { return c.key || c.updatable || c.insertOnly; });
        // Without an update table the definition is read-only, which is valid as long as no column
        // is flagged key, updatable or insert-only. The checks below all need a table, so this
        // branch returns.
        if (m_def.updateTable.isEmpty()) {
            if (anyFlag)
                fail(u"update.table"_s, QStringLiteral("missing while columns are key or updatable"));
            return;
        }
        if (m_def.external)
            fail(u"update"_s, QStringLiteral("an external definition is not updatable"));
        // Every UpdateWhere mode compares the key's original values, so without a key column a row
        // could not be singled out.
        if (std::none_of(m_def.columns.begin(), m_def.columns.end(), [](const ColumnDef &c) { return c.key; }))
            fail(u"update.key"_s, QStringLiteral("the update table needs at least one key column"));
        // Joined columns are never written: a qualified dbName must name the update table.
        for (size_t i = 0; i < m_def.columns.size(); ++i) {
            const ColumnDef &c = m_def.columns[i];
            // The two flags exclude each other: insert-only means an UPDATE never writes the
            // column, and updatable means it may.
            if (c.updatable && c.insertOnly)
                fail(indexed(u"columns"_s, qsizetype(i)), quoted(c.name) + u" is both updatable and insert-only"_s);
            // Columns without a flag take no part in saving, so they may come from any joined
            // table.
            if (!c.key && !c.updatable && !c.insertOnly)
                continue;
            // Splits at the last dot so that the table part may itself be qualified:
            // "dbo.item.code" is compared as "dbo.item". A dbName without a dot names no table and
            // passes.
            const int dot = int(c.dbName.lastIndexOf(u'.'));
            if (dot >= 0 && c.dbName.left(dot).compare(m_def.updateTable, Qt::CaseInsensitive) != 0)
                fail(indexed(u"columns"_s, qsizetype(i)) + u".dbName"_s,
                     quoted(c.dbName) + u" is not a column of the update table "_s + quoted(m_def.updateTable));
        }
    }

    void checkBand(const QString &at, BandKind band, int level) const
    {
        const bool groupBand = band == BandKind::GroupHeader || band == BandKind::GroupTrailer;
        // Levels count from 1. With two groups, levels 1 and 2 pass while 0 and 3 fail; with no
        // groups, every group band fails.
        if (groupBand && (level < 1 || level > int(m_def.groups.size())))
            fail(at + u".group"_s, u"band "_s + QLatin1String(bandName(band)) + u" needs a group level from 1 to "_s
                                       + QString::number(m_def.groups.size()) + u", found "_s + QString::number(level));
        // A level on any other band must stay at its default of 0, so a leftover level is reported
        // and not silently ignored.
        if (!groupBand && level != 0)
            fail(at + u".group"_s,
                 u"only groupHeader and groupTrailer bands take a group level, not "_s + QLatin1String(bandName(band)));
    }

    void checkBands() const
    {
        // The level is tested against the number of groups, so adding or removing a group can
        // change which of these items pass.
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
            // Without an expression there is no value whose change could start a new group.
            if (by.isEmpty())
                fail(at, QStringLiteral("a group needs at least one column"));
            for (qsizetype i = 0; i < by.size(); ++i) {
                // Only plain names are checked here; expressions are the expression engine's.
                const QString item = by[i].trimmed();
                if (item.isEmpty())
                    fail(indexed(at, i), QStringLiteral("must not be empty"));
                // A name such as "s_item_code" must exist as an item; something like
                // "left(s_item_code, 2)" is not an identifier and passes unchecked.
                if (isIdentifier(item))
                    requireItem(indexed(at, i), item);
            }
        }
    }

    void checkSort() const
    {
        if (m_def.sort.trimmed().isEmpty())
            return;
        // The direction is the last word and may be in either case. "f(x, y) D" gives the item
        // "f(x, y)", while "price" alone does not match.
        static const QRegularExpression keyRe(QStringLiteral("^(.+?)\\s+([AaDd])$"));
        static const QRegularExpression numberRe(QStringLiteral("^#(\\d+)$"));
        // Splitting at every comma would break a key such as "f(x, y) D" in two and report a
        // missing direction for "f(x".
        for (const QString &key : splitTopLevel(m_def.sort)) {
            const QRegularExpressionMatch m = keyRe.match(key);
            if (!m.hasMatch())
                fail(u"sort"_s, quoted(key) + u" needs a direction: \"<column> A\" or \"<column> D\""_s);
            const QString item = m.captured(1).trimmed();
            const QRegularExpressionMatch n = numberRe.match(item);
            if (n.hasMatch()) {
                const int number = n.captured(1).toInt();
                // Column numbers start at 1. With three columns, "#3 A" passes while "#0 A" and
                // "#4 A" fail; a number too large for an int is read as 0 and fails too.
                if (number < 1 || number > int(m_def.columns.size()))
                    fail(u"sort"_s, u"no column "_s + item);
            } else if (isIdentifier(item)) {
                // Anything that is neither a number nor a plain name is taken as an expression,
                // and only its direction has been checked.
                requireItem(u"sort"_s, item);
            }
        }
    }

    void checkCrossTab() const
    {
        const bool isCrossTab = m_def.presentation == Presentation::CrossTab;
        // The presentation and the cross tab section must come together; this test and the next
        // refuse either one without the other.
        if (isCrossTab && !m_def.crossTab)
            fail(u"crossTab"_s, QStringLiteral("missing for the crossTab presentation"));
        if (!isCrossTab && m_def.crossTab)
            fail(u"crossTab"_s, QStringLiteral("only the crossTab presentation takes one"));
        // Leaves for the other presentations. Past this point the optional holds a value, which
        // the dereferences below depend on.
        if (!m_def.crossTab)
            return;
        if (m_def.crossTab->columns.trimmed().isEmpty())
            fail(u"crossTab.columns"_s, QStringLiteral("must not be empty"));
        // For rows and values only the length of the list is tested, not the text of the single
        // expressions.
        if (m_def.crossTab->rows.isEmpty())
            fail(u"crossTab.rows"_s, QStringLiteral("needs at least one row expression"));
        if (m_def.crossTab->values.isEmpty())
            fail(u"crossTab.values"_s, QStringLiteral("needs at least one value expression"));
    }

    // Held by reference, not copied, so the definition must outlive the checker. validate()
    // ensures this by using a temporary Checker within one statement.
    const Definition &m_def;
};

} // namespace

QStringList DefinitionChecker::sqlParameters(const QString &sql)
{
    // Names come out without the colon, in the order they appear, and a parameter used twice is
    // listed twice.
    QStringList names;
    const qsizetype n = sql.size();
    // Returns the position just after `end`, or the end of the text when it is missing, so an
    // unclosed quote or comment hides the rest and the loop still finishes.
    const auto skipTo = [&](qsizetype from, const QString &end) {
        const qsizetype at = sql.indexOf(end, from);
        return at < 0 ? n : at + end.size();
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // At the last character this is a null QChar, so the two-character tests below fail
        // without reading past the end.
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"' || c == u'`') {
            i = skipTo(i + 1, QString(c)); // a doubled quote reads as two quoted runs: same result
        } else if (c == u'[') {
            // A bracketed name may contain a colon: "[a:b]" yields no parameter.
            i = skipTo(i + 1, u"]"_s);
        } else if (c == u'-' && next == u'-') {
            i = skipTo(i + 2, u"\n"_s);
        } else if (c == u'/' && next == u'*') {
            i = skipTo(i + 2, u"*/"_s);
        } else if (c == u':' && next == u':') {
            // Both colons must be passed together. Advancing by one in "id::int" would leave
            // ":int", which the next branch would take for a parameter.
            i += 2; // a cast, not a parameter
        } else if (c == u':' && (next.isLetter() || next == u'_')) {
            // A digit may follow later but not directly after the colon, so "12:30" yields
            // nothing. In ":id1)" the scan stops at the parenthesis and gives "id1".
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

QString DefinitionChecker::validate(const Definition &def)
{
    // A definition that was not loaded from a file has no path, so its name with ".json" stands in
    // for one in the message.
    const QString file = def.file.isEmpty() ? def.name + u".json"_s : def.file;
    try {
        Checker(def).run();
    } catch (const Failure &f) {
        // Only Failure is turned into a message; an exception of another type would pass on to the
        // caller.
        return message(file, f.field, f.message);
    }
    // An empty string is the sign that no problem was found.
    return {};
}

} // namespace rt
