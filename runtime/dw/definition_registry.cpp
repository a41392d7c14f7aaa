/*
 * Keeps one process-wide table of definitions, keyed by lower-case name. The first call that needs
 * the table lists the resource folder without opening the files; find then loads a file when its
 * name is first asked for and remembers either the definition or the error. Registered definitions
 * share the table and cover a resource of the same name until they are removed. loadAll makes
 * everything load and then checks the references between definitions.
 */
#include "dw/definition_registry.h"

#include "dw/definition_checker.h"
#include "dw/definition_loader.h"

#include <QDirIterator>
#include <QFileInfo>
#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace rt {

namespace {

// With neither loaded nor error set, the file has not been tried yet. A registered entry that also
// has a resourcePath covers a resource, which unregisterDefinition uncovers again.
struct Entry
{
    QString resourcePath;               // empty for a registered definition
    std::unique_ptr<Definition> loaded; // set once loaded (or registered)
    QString error;                      // set when loading failed
    bool registered = false;            // given by registerDefinition, not read from the resource
};

struct Store
{
    bool scanned = false;
    std::map<QString, Entry> entries; // by lower-case name
    QStringList scanErrors;           // resource files that cannot be definitions
};

Store &store()
{
    static Store s;
    return s;
}

QString keyOf(const QString &name)
{
    return name.toLower();
}

// Indexes the resource folder once; files are read only when asked for.
Store &scannedStore()
{
    Store &s = store();
    if (s.scanned)
        return s;
    s.scanned = true;
    const QString folder = DefinitionRegistry::resourceFolder();
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The search enters subfolders only to report files that lie there; they are not indexed.
        if (info.path() != folder) {
            s.scanErrors << path + u": not directly under "_s + folder
                                + u" (list the files of a definitions/ folder by their plain names in its .qrc)"_s;
            continue;
        }
        if (info.suffix() != u"json"_s) {
            s.scanErrors << path + u": not a .json definition"_s;
            continue;
        }
        const QString key = keyOf(info.completeBaseName());
        // The first file to claim a key keeps it. A second one whose name differs only in case,
        // such as Orders.json after orders.json, is reported and skipped.
        auto [at, added] = s.entries.try_emplace(key);
        if (!added) {
            s.scanErrors << path + u": the name is also used by "_s + at->second.resourcePath;
            continue;
        }
        at->second.resourcePath = path;
    }
    return s;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

const Definition *DefinitionRegistry::find(const QString &name, QString *error)
{
    Store &s = scannedStore();
    const auto it = s.entries.find(keyOf(name));
    if (it == s.entries.end()) {
        setError(error, u"no data window definition named "_s + u'\'' + name + u'\'');
        return nullptr;
    }
    Entry &e = it->second;
    // A remembered error stops a second attempt, so a broken file is read once and gives the same
    // message each time.
    if (!e.loaded && e.error.isEmpty()) {
        QString problem;
        if (std::optional<Definition> def = DefinitionLoader::loadFile(e.resourcePath, &problem))
            e.loaded = std::make_unique<Definition>(std::move(*def));
        else
            e.error = problem;
    }
    if (!e.loaded)
        setError(error, e.error);
    return e.loaded.get();
}

QStringList DefinitionRegistry::names()
{
    QStringList out;
    // The map key is lower case, so the name as spelled comes from the definition or, before
    // loading, from its file name.
    for (const auto &[key, e] : scannedStore().entries)
        out << (e.loaded ? e.loaded->name : QFileInfo(e.resourcePath).completeBaseName());
    out.sort(Qt::CaseInsensitive);
    return out;
}

QStringList DefinitionRegistry::loadAll()
{
    QStringList errors = scannedStore().scanErrors;
    std::vector<const Definition *> loaded;
    for (const QString &name : names()) {
        QString problem;
        if (const Definition *def = find(name, &problem))
            loaded.push_back(def);
        else
            errors << problem;
    }
    // What a definition names in another one can only be checked once both are known.
    for (const Definition *def : loaded) {
        for (size_t i = 0; i < def->columns.size(); ++i) {
            const EditStyle &edit = def->columns[i].edit;
            if (edit.kind != EditStyleKind::DropDownDataWindow)
                continue;
            const QString at = def->file + u": columns["_s + QString::number(i) + u"].edit."_s;
            QString problem;
            // The loop above has already asked for each known name, so this returns a remembered
            // result. A child that failed to load is reported twice, once by itself and once under
            // this column's path.
            const Definition *child = find(edit.ddName, &problem);
            if (!child) {
                errors << at + u"dataWindow: "_s + problem;
                continue;
            }
            if (child->columnIndex(edit.ddDataColumn) < 0)
                errors << at + u"dataColumn: no column '"_s + edit.ddDataColumn + u"' in "_s + child->name;
            // The displayed value may come from a computed field, while the data column above must
            // be a real one.
            if (child->columnIndex(edit.ddDisplayColumn) < 0 && child->computeIndex(edit.ddDisplayColumn) < 0)
                errors << at + u"displayColumn: no column '"_s + edit.ddDisplayColumn + u"' in "_s + child->name;
        }
    }
    return errors;
}

bool DefinitionRegistry::registerDefinition(const QByteArray &json, QString *error)
{
    std::optional<Definition> def = DefinitionLoader::load(json, QString(), error);
    return def && registerDefinition(std::move(*def), error);
}

bool DefinitionRegistry::registerDefinition(Definition def, QString *error)
{
    if (def.file.isEmpty())
        def.file = def.name + u".json"_s;
    // Checked before the table is touched, so a refused definition leaves an earlier one of that
    // name in place.
    const QString problem = DefinitionChecker::validate(def);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    // The scan has to come before the insertion; otherwise a later scan would find the key taken
    // and report the resource file as a duplicate. Reusing an existing entry keeps its
    // resourcePath for unregisterDefinition. The key is built before the next line moves def away.
    Entry &e = scannedStore().entries[keyOf(def.name)];
    e.loaded = std::make_unique<Definition>(std::move(def));
    e.error.clear();
    e.registered = true;
    return true;
}

bool DefinitionRegistry::unregisterDefinition(const QString &name)
{
    Store &s = scannedStore();
    const auto it = s.entries.find(keyOf(name));
    // A name known only from the resources cannot be removed.
    if (it == s.entries.end() || !it->second.registered)
        return false;
    if (it->second.resourcePath.isEmpty()) {
        s.entries.erase(it);
    } else {
        it->second.loaded.reset(); // read from the resource again when next asked for
        it->second.registered = false;
    }
    return true;
}

} // namespace rt
