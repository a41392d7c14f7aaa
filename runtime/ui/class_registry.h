#pragma once
// Window and menu classes by name: every class registers a factory under its class name, and
// OpenSheet, Open by name and menu creation go through here. Names compare without case.
//
//     class w_sales_entry : public rt::Window { Q_OBJECT ... };
//     RT_REGISTER_WINDOW(w_sales_entry)        // in w_sales_entry.cpp
//
// The application may refuse classes a user has no right to open (setOpenGuard); creating a
// menu is not an open and is never refused.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace rt {

class ClassRegistry
{
public:
    using Factory = std::function<QObject *()>;
    using OpenGuard = std::function<bool(const QString &className)>;

    // False (and the first registration stays) when the name is taken or the factory empty.
    static bool add(const QString &className, Factory factory);
    static bool isRegistered(const QString &className);
    // A new, unparented instance, or null for an unknown name.
    static QObject *create(const QString &className);
    template <class T>
    static T *createAs(const QString &className)
    {
        QObject *o = create(className);
        if (T *t = qobject_cast<T *>(o))
            return t;
        delete o;
        return nullptr;
    }
    // The name as registered ("W_Sales_Entry" gives "w_sales_entry"); empty when unknown.
    static QString registeredName(const QString &className);

    // Asked before any window of a class opens; an empty guard allows everything.
    static void setOpenGuard(OpenGuard guard);
    static bool mayOpen(const QString &className);
};

} // namespace rt

#define RT_REGISTER_CLASS_(cls, tag)                                                                                   \
    namespace {                                                                                                        \
    const bool rt_registered_##tag##_##cls = rt::ClassRegistry::add(QStringLiteral(#cls),                              \
                                                                    [] { return static_cast<QObject *>(new cls); });   \
    }
#define RT_REGISTER_WINDOW(cls) RT_REGISTER_CLASS_(cls, window)
#define RT_REGISTER_MENU(cls) RT_REGISTER_CLASS_(cls, menu)
