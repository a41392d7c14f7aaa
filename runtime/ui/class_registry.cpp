/*
 * Keeps one table for the whole process, from the lower-cased class name to the factory and the
 * name as first registered, so lookups ignore case and callers still get the original spelling.
 * Registration fills the table; creation and name queries read it. The guard is held apart from it
 * and consulted only by the check made before an open.
 */
#include "ui/class_registry.h"

#include <QHash>
#include <QtDebug>

namespace rt {

namespace {

struct Entry
{
    QString name;
    ClassRegistry::Factory factory;
};

// Filled by static initialisers, so it must exist before the first one runs.
QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> map;
    return map;
}

ClassRegistry::OpenGuard &guard()
{
    static ClassRegistry::OpenGuard g;
    return g;
}

} // namespace

bool ClassRegistry::add(const QString &className, Factory factory)
{
    const QString key = className.toLower();
    if (key.isEmpty() || !factory)
        return false;
    if (entries().contains(key)) {
        qWarning("rt::ClassRegistry: class %s is registered twice; the first stays", qPrintable(className));
        return false;
    }
    entries().insert(key, Entry{className, std::move(factory)});
    return true;
}

bool ClassRegistry::isRegistered(const QString &className)
{
    return entries().contains(className.toLower());
}

QObject *ClassRegistry::create(const QString &className)
{
    const auto it = entries().constFind(className.toLower());
    return it == entries().cend() ? nullptr : it->factory();
}

QString ClassRegistry::registeredName(const QString &className)
{
    const auto it = entries().constFind(className.toLower());
    return it == entries().cend() ? QString() : it->name;
}

void ClassRegistry::setOpenGuard(OpenGuard g)
{
    guard() = std::move(g);
}

bool ClassRegistry::mayOpen(const QString &className)
{
    // An unknown name goes to the guard as given, so a true answer does not mean the class exists.
    const QString name = isRegistered(className) ? registeredName(className) : className;
    return !guard() || guard()(name);
}

} // namespace rt
