#pragma once
// The menu filter by access rights. For a restricted user every third-level entry of a
// window's menu (menu bar > drop-down > entry) whose tag is not "-" is shown and enabled only
// when one of the user's access codes in the signed-in company opens the entry's tag as menu
// code (user_details joined with user_access); levels 1 and 2 and anything deeper keep what
// the menu class built. "Admin" and the all-access user see the menu as built.
//
// The all-access user name is a setting: app.ini, section [system], key allaccessuser, with
// the built-in name as default. An empty value names nobody.
//
// The same rights guard opening by class name: a class that is the tag of a third-level entry
// of a menu the filter has walked opens for a restricted user only when granted, so a form
// hidden from the menu cannot be opened another way.
#include <QSet>
#include <QString>

namespace rt {
class Menu;
class Transaction;
} // namespace rt

namespace window {

inline constexpr char16_t kDefaultAllAccessUser[] = u"vexa";
inline constexpr char16_t kAdminUser[] = u"Admin";

// The all-access user name as configured (app.ini [system] allaccessuser).
QString allAccessUserName();
// "Admin" and the all-access user (exact, case-sensitive); everybody else is restricted.
bool isUnrestrictedUser(const QString &userName);

class MenuAccessFilter
{
public:
    // Reads the rights through `transaction` (the application's sqlca).
    MenuAccessFilter(rt::Transaction &transaction, const QString &userName, const QString &companyCode);

    bool isRestricted() const { return m_restricted; }

    // How many of the user's rights in the company open `menuCode`: more than 0 grants it,
    // 0 does not, -1 is a database error (which grants nothing).
    long retrieve(const QString &menuCode) const;

    // Adjusts the menu's third-level entries as described above; a null menu or an
    // unrestricted user leaves everything alone.
    void apply(rt::Menu *menu) const;

    // Whether the user may open the window class: always for an unrestricted user or a class
    // that is no guarded menu code; otherwise only when a right grants it.
    bool mayOpen(const QString &className) const;

private:
    rt::Transaction &m_sqlca;
    QString m_userName;
    QString m_companyCode;
    bool m_restricted;
};

// What every window's open does (a_w::uf_enable_access_list): records the menu's
// third-level tags as guarded classes, installs the open guard on the class registry, then
// filters the menu for the signed-in user (gs_user_name, gs_company_code, sqlca).
void applyMenuAccess(rt::Menu *menu);

// The open guard, reading the signed-in user at each open. Installed by applyMenuAccess.
void installOpenGuard();
// The third-level tags seen so far, in lower case.
QSet<QString> guardedClasses();
// For a new sign-in (and tests): forgets the tags seen so far.
void clearGuardedClasses();

} // namespace window
