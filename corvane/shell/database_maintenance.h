#pragma once
// What the configuration sheet's three database buttons do, with the messages the user sees
// (through nv_misc). Each step is checked and a failure is said as such, never as success; a
// refusal or a failure is a refusal's box, which no key typed ahead of it answers.
//
// Anyone may take a backup, since it only copies. Emptying the database or replacing it with
// the backup destroys the company's books, so only "Admin" and the all-access user may do
// either; for anyone else both are refused here, whichever way they were reached.
#include <QString>
#include <QStringList>
#include <utility>

class nv_misc;

namespace rt {
class Transaction;
}

namespace corvane {

namespace maintenance_text {
inline constexpr char16_t backupDone[] = u"Backup Successful!";
inline constexpr char16_t backupFailed[] = u"The backup was not made; the previous backup is kept.";
inline constexpr char16_t restoreQuestion[] =
    u"The system needs to restart so that\nrestore would take effect.\nWould you like to quit "
    u"now?";
inline constexpr char16_t restoreRefused[] = u"The restore cannot be requested.";
inline constexpr char16_t restoreNotPermitted[] =
    u"Only the administrator may restore the database. Nothing was changed.";
inline constexpr char16_t resetQuestion[] = u"This action is permanent.\n\nIt can't be undone. Are you sure?";
inline constexpr char16_t resetDone[] = u"Database reset was successful.";
inline constexpr char16_t resetFailed[] = u"The database was not reset; nothing was deleted.";
inline constexpr char16_t resetNotPermitted[] = u"Only the administrator may reset the database. Nothing was deleted.";
} // namespace maintenance_text

class DatabaseMaintenance
{
public:
    // `misc` must run its SQL on `sqlca`; `userName` is the signed-in user.
    DatabaseMaintenance(rt::Transaction &sqlca, nv_misc &misc, QString userName)
        : m_sqlca(sqlca), m_misc(misc), m_userName(std::move(userName))
    {
    }

    // Whether `userName` may reset the database or request a restore of it.
    static bool mayEmptyOrReplace(const QString &userName);

    // "Backup": true after "Backup Successful!"; otherwise the reason is shown.
    bool backup();
    // "Restore": for a user who may, records the request for the next start and asks
    // whether to quit now (No is the default answer). True when the user wants to quit (the
    // caller closes the frame); false when the request was refused (with the reason shown,
    // the user's rights included) or the user stays.
    bool requestRestore();
    // "Delete Now": for a user who may, after the confirmation (No is the default answer, so
    // Enter alone never empties the database), backs up and runs the reset script; `log`
    // gains the statement log. True after "Database reset was successful.". Anyone else is
    // refused before any question.
    bool resetDatabase(QStringList *log);

private:
    rt::Transaction &m_sqlca;
    nv_misc &m_misc;
    QString m_userName;
};

} // namespace corvane
