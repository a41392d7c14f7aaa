#include "corvane/shell/sign_in.h"

#include "corvane/shell/database_backup.h"
#include "corvane/shell/shell_settings.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/password_hash.h"
#include "ui/prompter.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QString text(const char16_t *t)
{
    return QString::fromUtf16(t);
}

// Only an account marked "Y" signs in; "N", and a flag nobody set, do not.
bool isActivated(const QVariant &flag)
{
    return flag.toString().trimmed().compare(u"Y"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

bool SignIn::restoreIfRequested()
{
    if (!settings::restoreRequested())
        return false;
    QString error;
    if (DatabaseBackup::restore(&error)) {
        m_misc.msgbox(text(sign_in_text::restoreDone));
        return true;
    }
    // The cause first: the question's advice (no users connected) and the retry at the next
    // sign-in are read in its light.
    QString cause = error.trimmed();
    if (!cause.endsWith(u'.'))
        cause += u'.';
    const int answer = m_misc.msgbox(
        text(sign_in_text::restoreFailedCause).arg(cause) + u"\n\n"_s + text(sign_in_text::restoreRetryQuestion), 2);
    settings::setRestoreDb(answer == 2 ? u"no"_s : u"yes"_s);
    return false;
}

QString SignIn::rememberIniValues()
{
    const QString server = settings::serverName();
    const QString lastUser = settings::lastUserName();
    settings::setServerName(server);
    settings::setLastUserName(lastUser);
    return server;
}

bool SignIn::connect()
{
    if (m_sqlca.isConnected())
        m_sqlca.disconnect();
    settings::configureConnection(m_sqlca);
    return m_sqlca.connect() == 0;
}

QString SignIn::passwordToPrefill()
{
    return offered(passwordOffer());
}

SignIn::PasswordOffer SignIn::passwordOffer()
{
    const QString defaultPassword = settings::defaultAdminPassword();
    QVariantList row;
    switch (m_sqlca.selectInto(u"select s_password from user_master where s_user_name = 'ADMIN'"_s, {}, row)) {
    case 0: return {defaultPassword, true, row.value(0).toString()};
    case 100: return {defaultPassword, false, {}};
    default: return {};
    }
}

QString SignIn::offered(const PasswordOffer &offer)
{
    if (!offer.checked)
        return offer.password;
    return passwordMatchesHash(offer.password, offer.storedHash) ? offer.password : QString();
}

SignInResult SignIn::login(const QString &userNameTyped, const QString &passwordTyped, const QString &companyCodeTyped)
{
    const QString userName = userNameRead(userNameTyped);
    const QString password = passwordTyped.trimmed();
    const QString companyCode = companyCodeTyped.trimmed();
    gb_nocost = false;
    gb_hasreverse = false;

    SignInResult result;
    bool goOn = true;
    if (userName.isEmpty()) {
        result.focus = SignInFocus::UserName;
        goOn = false;
        refuse(sign_in_text::userNameBlank);
    } else if (password.isEmpty()) {
        result.focus = SignInFocus::Password;
        goOn = false;
        refuse(sign_in_text::passwordBlank);
    }

    // Only "Admin" exactly is the administrator; "admin" and "ADMIN" are looked up as users.
    if (userName == adminUserName() || userName.isEmpty())
        goOn = adminPath(password, goOn);
    else if (goOn)
        goOn = ordinaryPath(userName, password, companyCode, &result.focus);

    result.signedIn = goOn && complete(userName, companyCode);
    return result;
}

bool SignIn::ordinaryPath(const QString &userName, const QString &password, const QString &companyCode,
                          SignInFocus *focus)
{
    QVariantList row;
    const int found = m_sqlca.selectInto(u"select s_password, c_activated from user_master "
                                         u"where s_user_name = ? and s_company_code = ?"_s,
                                         {userName, companyCode}, row);
    if (found == -1) {
        refuse(sign_in_text::databaseError);
        return false;
    }
    if (found == 100) {
        refuse(sign_in_text::userNotFound);
        return false;
    }
    if (!m_misc.verify_password(password, row.value(0).toString())) {
        refuse(sign_in_text::passwordIncorrect);
        *focus = SignInFocus::CurrentColumn;
        return false;
    }
    if (!isActivated(row.value(1))) {
        refuse(sign_in_text::accountNotActivated);
        return false;
    }

    // Rights are counted over every company the user is kept in.
    bool goOn = true;
    const auto hasRight = [&](const QString &accessCode, bool *flag) {
        if (m_sqlca.selectInto(u"select count(*) from user_detail "
                               u"where s_access_code = ? and s_user_name = ?"_s,
                               {accessCode, userName}, row)
            == -1) {
            refuse(sign_in_text::databaseError);
            goOn = false;
            return;
        }
        *flag = row.value(0).toLongLong() > 0;
    };
    hasRight(u"NOCOST"_s, &gb_nocost);
    hasRight(u"HASREVERSE"_s, &gb_hasreverse);
    return goOn;
}

bool SignIn::adminPath(const QString &password, bool goOn)
{
    // The default company row is made whenever "Admin" tries, even with a blank password.
    QVariantList row;
    qlonglong companies = 0;
    if (m_sqlca.selectInto(u"select count(*) from company where s_company_code = 'LUDMOX'"_s, {}, row) == 0)
        companies = row.value(0).toLongLong();
    if (companies < 1)
        m_misc.execute_sql(u"insert into company (s_company_code,s_company_name) values "
                           u"('LUDMOX','Your Company Name');"_s);
    if (!goOn)
        return false;

    switch (m_sqlca.selectInto(u"select s_password, c_activated from user_master "
                               u"where s_user_name = 'admin'"_s,
                               {}, row)) {
    case 100:
        // First run: only the first administrator password opens the new database (the
        // sign-in window offers it), and the account is created with it.
        if (password != settings::defaultAdminPassword()) {
            refuse(sign_in_text::passwordIncorrect);
            return false;
        }
        return createAdmin();
    case 0:
        if (!m_misc.verify_password(password, row.value(0).toString())) {
            refuse(sign_in_text::passwordIncorrect);
            return false;
        }
        if (!isActivated(row.value(1))) {
            refuse(sign_in_text::accountNotActivated);
            return false;
        }
        gb_hasreverse = true;
        return true;
    default:
        // Signing in without a password check because the row could not be read would let
        // anybody in as the administrator.
        refuse(sign_in_text::databaseError);
        return false;
    }
}

bool SignIn::createAdmin()
{
    // user_master.s_password already holds a hash of any length, so the column is not widened.
    const QString hash = m_misc.encrypt(settings::defaultAdminPassword());
    QString failure;
    rt::UnitOfWork creation(m_sqlca);
    if (hash.isEmpty())
        failure = u"the password could not be hashed"_s;
    else if (m_sqlca.execute(u"insert into user_master (s_company_code, s_user_name, s_password, "
                             u"c_activated) values ('LUDMOX', 'ADMIN', ?, 'Y')"_s,
                             {hash})
                 == -1
             || !creation.commit())
        failure = m_sqlca.SQLErrText();
    if (failure.isEmpty())
        return true;
    creation.rollback();
    rt::MessageBox(text(sign_in_text::refusalTitle), text(sign_in_text::adminNotCreated) + u'\n' + failure);
    return false;
}

bool SignIn::complete(const QString &userName, const QString &companyCode)
{
    gs_user_name = userName;
    gs_company_code = companyCode;
    rt::UnitOfWork release(m_sqlca);
    const int released = m_misc.release_user_locks(userName);
    // A failed release is rolled back and does not stop the sign-in; only a failed commit does.
    if (released != 0)
        release.rollback();
    if (released != 0 || release.commit()) {
        // The messages must still read in full should the database be lost later.
        m_misc.keep_message_texts();
        return true;
    }
    const QString message = m_sqlca.SQLErrText();
    rt::MessageBox(text(sign_in_text::sqlErrorTitle), message);
    return false;
}

void SignIn::refuse(const char16_t *message)
{
    rt::RefusalBox(text(sign_in_text::refusalTitle), text(message));
}

} // namespace corvane
