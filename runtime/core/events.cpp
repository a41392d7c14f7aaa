/*
 * Runs an object's event by name: a script registered for that object comes first, otherwise a
 * slot or invokable method found through Qt's meta-object. trigger() does the work for both public
 * trigger functions: it opens a run, looks for a script, then finds a method by name and argument
 * count, converts each argument to the parameter's type and makes the call. Integer results come
 * back as long, and -1 is returned when nothing could be called. The script table and the method
 * cache are shared by the whole process, while the run counters belong to each thread.
 */
#include "core/events.h"
#include "core/script_run.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QtDebug>
#include <array>
#include <cstring>
#include <unordered_map>

namespace rt {

namespace {

// Sizes the argument arrays in trigger(). A method call with more arguments is treated as a
// missing event; a script receives the list whatever its length.
constexpr int MaxArguments = 10;

// Qt's own classes end the search: their slots (close, show, update) are not script events.
bool isQtClass(const QMetaObject *mo)
{
    // Goes by the name alone: a Q, then a capital, and no namespace. QWidget matches and Queue
    // does not. An application class named in this style would end the search too, hiding its own
    // slots and those of its bases.
    const char *name = mo->className();
    return name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z' && !std::strchr(name, ':');
}

// "close_" answers to "close" as well (see core/events.h).
bool answersTo(const QByteArray &member, const QByteArray &wanted)
{
    if (member.compare(wanted, Qt::CaseInsensitive) == 0)
        return true;
    // The size test comes first so that first() stays within the member's name. Exactly one extra
    // underscore is accepted, so "close__" does not answer to "close".
    return member.size() == wanted.size() + 1 && member.endsWith('_')
           && member.first(wanted.size()).compare(wanted, Qt::CaseInsensitive) == 0;
}

// Most derived first, so a descendant's member of the same name and arity wins.
int findMethod(const QMetaObject *start, const QString &name, int argc)
{
    struct Key
    {
        const QMetaObject *mo;
        QString name;
        int argc;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const { return qHashMulti(0, quintptr(k.mo), k.name, k.argc); }
    };
    // Keeps misses (-1) as well as hits, so asking repeatedly for an optional event does not walk
    // the class chain again. Entries are never dropped, so a meta-object's address has to go on
    // meaning the same class.
    static std::unordered_map<Key, int, KeyHash> cache;
    const Key key{start, name.toLower(), argc};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;

    int found = -1;
    const QByteArray wanted = key.name.toUtf8();
    for (const QMetaObject *mo = start; mo && !isQtClass(mo) && found < 0; mo = mo->superClass()) {
        // Starting at methodOffset() keeps the scan to members this class declares itself. It runs
        // backwards, so of two overloads with the same number of parameters the later one wins,
        // whatever the argument types. The index counts from the root class, which lets trigger()
        // use it on the most derived meta-object.
        for (int i = mo->methodCount() - 1; i >= mo->methodOffset(); --i) {
            const QMetaMethod m = mo->method(i);
            // Leaves signals out, so an event name cannot emit one.
            if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
                continue;
            if (m.parameterCount() == argc && answersTo(m.name(), wanted)) {
                found = i;
                break;
            }
        }
    }
    cache.emplace(key, found);
    return found;
}

using ScriptTable = QHash<QString, Script>;

// Keyed by object address and then by lower-case event name. setScript() arranges for an object's
// entry to go when the object is destroyed.
QHash<const QObject *, ScriptTable> &scripts()
{
    static QHash<const QObject *, ScriptTable> table;
    return table;
}

// The pointer leads into the table and holds only until the table changes, so a caller that runs
// the script must copy it first.
const Script *findScript(const QObject *target, const QString &name)
{
    const auto &all = scripts();
    const auto it = all.constFind(target);
    if (it == all.cend())
        return nullptr;
    const auto s = it->constFind(name.toLower());
    return s == it->cend() ? nullptr : &*s;
}

bool isIntegral(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// A Value as the Qt type of its column type; decimals stay exact.
QVariant plainVariant(const Value &v)
{
    // A null becomes an invalid variant, which convertArgument() later turns into the parameter
    // type's default value.
    if (v.isNull())
        return {};
    switch (v.type()) {
    case ValueType::String: return v.toString();
    case ValueType::Decimal: return QVariant::fromValue(v.toDecimal());
    case ValueType::Long: return qlonglong(v.toLong());
    case ValueType::Date: return v.toDate();
    case ValueType::Time: return v.toTime();
    case ValueType::DateTime: return v.toDateTime();
    case ValueType::Boolean: return v.toBool();
    }
    return {};
}

// An empty optional means that the type has no conversion, which differs from an invalid variant,
// for which a default Value is returned. Value and Decimal are compared by QMetaType because their
// ids are assigned at run time and cannot be case labels.
std::optional<Value> toValue(const QVariant &in)
{
    if (!in.isValid())
        return Value();
    const QMetaType t = in.metaType();
    if (t == QMetaType::fromType<Value>())
        return in.value<Value>();
    if (t == QMetaType::fromType<Decimal>())
        return Value(in.value<Decimal>());
    if (isIntegral(t.id()))
        return Value(in.toLongLong());
    switch (t.id()) {
    case QMetaType::QString: return Value(in.toString());
    case QMetaType::Bool: return Value(in.toBool());
    case QMetaType::Double: return Value(Decimal::fromDouble(in.toDouble()));
    case QMetaType::QDate: return Value(in.toDate());
    case QMetaType::QTime: return Value(in.toTime());
    case QMetaType::QDateTime: return Value(in.toDateTime());
    default: return std::nullopt;
    }
}

// Text goes through Decimal::parse(), so "1,234.5" is accepted and "1e3" is not. An invalid
// variant counts as zero.
std::optional<Decimal> toDecimal(const QVariant &in)
{
    if (!in.isValid())
        return Decimal();
    const QMetaType t = in.metaType();
    if (t == QMetaType::fromType<Decimal>())
        return in.value<Decimal>();
    if (isIntegral(t.id()))
        return Decimal(in.toLongLong());
    if (t.id() == QMetaType::Double)
        return Decimal::fromDouble(in.toDouble());
    if (t.id() == QMetaType::QString)
        return Decimal::parse(in.toString());
    return std::nullopt;
}

// Returns false when the argument cannot become the parameter's type. The order matters: a Value
// parameter is served before a Value argument is unwrapped, and a Decimal parameter before a
// Decimal argument is turned into a number or text, so that neither loses its exact form.
bool convertArgument(const QVariant &arg, QMetaType to, QVariant &out)
{
    if (!arg.isValid()) {
        out = QVariant(to);
        return true;
    }
    if (arg.metaType() == to) {
        out = arg;
        return true;
    }
    if (to == QMetaType::fromType<Value>()) {
        const auto v = toValue(arg);
        if (v)
            out = QVariant::fromValue(*v);
        return bool(v);
    }
    QVariant in = arg;
    if (in.metaType() == QMetaType::fromType<Value>())
        in = plainVariant(in.value<Value>());
    if (to == QMetaType::fromType<Decimal>()) {
        const auto d = toDecimal(in);
        if (d)
            out = QVariant::fromValue(*d);
        return bool(d);
    }
    if (in.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal d = in.value<Decimal>();
        // Only a whole number within the long long range passes as an integer. 3 goes to an int
        // parameter as 3, while 2.5 goes on as the text "2.5", which does not convert to int, so
        // the call is refused instead of cutting the fraction.
        if (isIntegral(to.id()) && d == Decimal(d.toLongLong()))
            in = qlonglong(d.toLongLong());
        else if (to.id() == QMetaType::Double)
            in = d.toDouble();
        else
            in = d.toString();
    }
    // Reached when the argument was a null Value, which only shows once it has been unwrapped.
    if (!in.isValid()) {
        out = QVariant(to);
        return true;
    }
    // QVariant turns any text into a bool; only the texts a script means count.
    if (to.id() == QMetaType::Bool && in.metaType().id() == QMetaType::QString) {
        const QString s = in.toString().trimmed().toLower();
        if (s != u"true" && s != u"false" && s != u"1" && s != u"0")
            return false;
    }
    if (!in.canConvert(to))
        return false;
    out = in;
    // canConvert() judges only the types; whether this particular content converts is known here.
    return out.convert(to);
}

// A bool, text or void result counts as 0.
long longResult(const QVariant &ret)
{
    return isIntegral(ret.metaType().id()) ? long(ret.toLongLong()) : 0;
}

// Covers only a member that is not found. An argument that does not convert is logged in both
// modes.
enum class IfMissing { Report, Ignore };

thread_local int runDepth = 0;
thread_local quint64 runSerial = 0;

// Holds the run open while an event runs by name.
class RunScope
{
public:
    // Only the outermost event takes a new number, so events triggered from within it share its
    // run. Counting starts at 1, which leaves 0 for "no run" in scriptRun().
    RunScope()
    {
        if (runDepth++ == 0)
            ++runSerial;
    }
    ~RunScope() { --runDepth; }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;
};

long trigger(QObject *target, QAnyStringView nameView, const EventArgs &args, IfMissing ifMissing)
{
    if (!target)
        return -1;
    const RunScope run;
    const QString name = nameView.toString();
    if (const Script *script = findScript(target, name)) {
        const Script copy = *script; // the script may replace itself
        return copy(args);
    }
    const int index = args.size() > MaxArguments ? -1 : findMethod(target->metaObject(), name, int(args.size()));
    if (index < 0) {
        if (ifMissing == IfMissing::Report)
            detail::reportMissingEvent(target, name, int(args.size()));
        return -1;
    }
    const QMetaMethod method = target->metaObject()->method(index);

    // Owns the converted values while argv holds bare pointers to them, so it must live until the
    // call has returned.
    std::array<QVariant, MaxArguments> converted;
    std::array<void *, MaxArguments + 1> argv{};
    for (int i = 0; i < args.size(); ++i) {
        const QMetaType type = method.parameterMetaType(i);
        // A QVariant parameter needs a pointer to the variant itself; for other types argv points
        // to the value inside it.
        if (type == QMetaType::fromType<QVariant>()) {
            converted[i] = args[i];
            argv[i + 1] = &converted[i];
            continue;
        }
        if (!convertArgument(args[i], type, converted[i])) {
            qWarning("rt::triggerEvent: %s::%s: argument %d (%s) does not convert to %s",
                     target->metaObject()->className(), method.name().constData(), i + 1,
                     qPrintable(args[i].toString()), type.name());
            return -1;
        }
        argv[i + 1] = converted[i].data();
    }
    const QMetaType returnType = method.returnMetaType();
    QVariant ret;
    if (returnType == QMetaType::fromType<QVariant>()) {
        argv[0] = &ret;
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        // The call writes its result into existing storage, so a value of the return type is
        // constructed first. For void, argv[0] stays null.
        ret = QVariant(returnType);
        argv[0] = ret.data();
    }
    // The called method may delete the target, so nothing after this line uses it.
    QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, index, argv.data());
    return longResult(ret);
}

} // namespace

quint64 scriptRun()
{
    return runDepth > 0 ? runSerial : 0;
}

long triggerEvent(QObject *target, QAnyStringView name, const EventArgs &args)
{
    return trigger(target, name, args, IfMissing::Report);
}

long triggerOptionalEvent(QObject *target, QAnyStringView name, const EventArgs &args)
{
    return trigger(target, name, args, IfMissing::Ignore);
}

// Uses the same lookups as trigger() but does not look at argument types, so a later call can
// still fail on a conversion. A script counts whatever the argument count.
bool hasEvent(const QObject *target, QAnyStringView nameView, int argumentCount)
{
    if (!target)
        return false;
    const QString name = nameView.toString();
    return findScript(target, name) || findMethod(target->metaObject(), name, argumentCount) >= 0;
}

void setScript(QObject *target, QAnyStringView nameView, Script script)
{
    if (!target)
        return;
    auto &all = scripts();
    const QString name = nameView.toString().toLower();
    // An empty script removes the registration, and the object's table goes with its last script.
    if (!script) {
        if (auto it = all.find(target); it != all.end()) {
            it->remove(name);
            if (it->isEmpty())
                all.erase(it);
        }
        return;
    }
    // Connected when the object gets its first table. Without the cleanup, a new object at the
    // same address would inherit the old one's scripts. The handler uses the pointer only as a
    // key, since the object is already being destroyed.
    if (!all.contains(target))
        QObject::connect(target, &QObject::destroyed, [target] { scripts().remove(target); });
    all[target].insert(name, std::move(script));
}

} // namespace rt
