/*
 * Turns a user's rights in the database into two decisions: which menu entries show and which
 * window classes open. Both go through MenuAccessFilter::retrieve(), which counts matching rights.
 * applyMenuAccess() collects the menu's tags in one process-wide set, installs the guard and then
 * filters the menu; the guard later builds a new filter for each open and consults that same set.
 */
#include "window/access/menu_access_filter.h"

#include "core/ini_file.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "ui/class_registry.h"
#include "ui/menu.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace window {

namespace {

QSet<QString> &guarded()
{
    static QSet<QString> tags;
    return tags;
}

// Menu bar > drop-down > entry, in list order.
void forEachThirdLevelItem(const rt::Menu &menu, const std::function<void(rt::MenuItem &)> &f)
{
    for (rt::MenuItem *bar : menu.items())
        for (rt::MenuItem *dropDown : bar->items())
            for (rt::MenuItem *entry : dropDown->items())
                f(*entry);
}

// A text bound as such: a missing tag is the empty menu code, never NULL.
QString bindable(const QString &s)
{
    // In SQL a comparison with NULL is never true, so a null string would miss even a right stored
    // under the empty code.
    return s.isNull() ? u""_s : s;
}

constexpr char16_t kSkippedTag[] = u"-";

} // namespace

QString allAccessUserName()
{
    return rt::profileString(u"app.ini"_s, u"system"_s, u"allaccessuser"_s, QString::fromUtf16(kDefaultAllAccessUser));
}

bool isUnrestrictedUser(const QString &userName)
{
    // Tested before the setting, so no value in app.ini can restrict this user.
    if (userName == kAdminUser)
        return true;
    const QString allAccess = allAccessUserName();
    return !allAccess.isEmpty() && userName == allAccess;
}

// Whether the user is restricted is settled once, here; a later change of the setting needs a new
// filter. The transaction is held by reference and must outlive the filter.
MenuAccessFilter::MenuAccessFilter(rt::Transaction &transaction, const QString &userName, const QString &companyCode)
    : m_sqlca(transaction),
      m_userName(userName),
      m_companyCode(companyCode),
      m_restricted(!isUnrestrictedUser(userName))
{
}

long MenuAccessFilter::retrieve(const QString &menuCode) const
{
    QVariantList out;
    // Two access codes that both open the same menu code count as 2, hence callers test for more
    // than 0.
    const int code = m_sqlca.selectInto(u"SELECT COUNT(*) FROM user_details"
                                        " JOIN user_access ON user_access.s_access_code = user_details.s_access_code"
                                        " WHERE user_details.s_user_name = ? AND user_details.s_company_code = ?"
                                        " AND user_access.s_menu_code = ?"_s,
                                        {bindable(m_userName), bindable(m_companyCode), bindable(menuCode)}, out);
    if (code != 0 || out.isEmpty())
        return -1;
    return out.first().toLongLong();
}

void MenuAccessFilter::apply(rt::Menu *menu) const
{
    if (!menu || !m_restricted)
        return;
    forEachThirdLevelItem(*menu, [this](rt::MenuItem &entry) {
        if (entry.tag() == kSkippedTag)
            return;
        // Hidden first and shown only on a positive count, so both 0 and the error value -1 leave
        // the entry hidden, whatever state it was built in.
        entry.setVisible(false);
        entry.setEnabled(false);
        if (retrieve(entry.tag()) > 0) {
            entry.setVisible(true);
            entry.setEnabled(true);
        }
    });
}

bool MenuAccessFilter::mayOpen(const QString &className) const
{
    // The database is asked only for a restricted user and a guarded class; the set holds
    // lower-case names, so the class name is lowered to match.
    if (!m_restricted || !guarded().contains(className.toLower()))
        return true;
    return retrieve(className) > 0;
}

void applyMenuAccess(rt::Menu *menu)
{
    if (menu) {
        forEachThirdLevelItem(*menu, [](rt::MenuItem &entry) {
            const QString tag = entry.tag();
            // Tags are recorded for unrestricted users too, because this runs before apply() looks
            // at who is signed in.
            if (!tag.isEmpty() && tag != kSkippedTag)
                guarded().insert(tag.toLower());
        });
    }
    installOpenGuard();
    MenuAccessFilter(sqlca, gs_user_name, gs_company_code).apply(menu);
}

void installOpenGuard()
{
    rt::ClassRegistry::setOpenGuard([](const QString &className) {
        return MenuAccessFilter(sqlca, gs_user_name, gs_company_code).mayOpen(className);
    });
}

QSet<QString> guardedClasses()
{
    return guarded();
}

void clearGuardedClasses()
{
    // The guard stays installed; the set fills again when applyMenuAccess() next walks a menu.
    guarded().clear();
}

} // namespace window
