/*
 * Wraps backup, restore request and reset in message boxes, leaving the work itself to
 * DatabaseBackup and DatabaseReset. Restore and reset test the user's rights before anything else,
 * so a refused user causes no change and sees no question. The error text of a failed job is
 * passed on as the argument of the refusal box.
 */
#include "corvane/shell/database_maintenance.h"

#include "corvane/shell/database_backup.h"
#include "corvane/shell/database_reset.h"
#include "services/nv_misc.h"
#include "window/access/menu_access_filter.h"

using namespace Qt::StringLiterals;

namespace corvane {

bool DatabaseMaintenance::mayEmptyOrReplace(const QString &userName)
{
    // The same users for whom the menus hold nothing back.
    return window::isUnrestrictedUser(userName);
}

bool DatabaseMaintenance::backup()
{
    QString error;
    if (!DatabaseBackup::backup(&error)) {
        m_misc.msgbox_refusal(QString::fromUtf16(maintenance_text::backupFailed), {error});
        return false;
    }
    m_misc.msgbox(QString::fromUtf16(maintenance_text::backupDone));
    return true;
}

bool DatabaseMaintenance::requestRestore()
{
    if (!mayEmptyOrReplace(m_userName)) {
        m_misc.msgbox_refusal(QString::fromUtf16(maintenance_text::restoreNotPermitted));
        return false;
    }
    QString error;
    // Recorded before the question is asked, so answering No only puts off the restart; the
    // request stands.
    if (!DatabaseBackup::requestRestore(&error)) {
        m_misc.msgbox_refusal(QString::fromUtf16(maintenance_text::restoreRefused), {error});
        return false;
    }
    return m_misc.msgbox_default_no(QString::fromUtf16(maintenance_text::restoreQuestion), 2) == 1;
}

bool DatabaseMaintenance::resetDatabase(QStringList *log)
{
    if (!mayEmptyOrReplace(m_userName)) {
        m_misc.msgbox_refusal(QString::fromUtf16(maintenance_text::resetNotPermitted));
        return false;
    }
    // Button 1 is Yes and 2, the default, is No. Any answer other than 1 leaves before the backup
    // and the script.
    if (m_misc.msgbox_default_no(QString::fromUtf16(maintenance_text::resetQuestion), 2) != 1)
        return false;
    QString error;
    if (!DatabaseReset(m_sqlca, m_misc).run(log, &error)) {
        m_misc.msgbox_refusal(QString::fromUtf16(maintenance_text::resetFailed), {error});
        return false;
    }
    m_misc.msgbox(QString::fromUtf16(maintenance_text::resetDone));
    return true;
}

} // namespace corvane
