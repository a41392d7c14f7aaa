#pragma once
// The sign-in behind the sign-in window: the opening steps (restore on request, the app.ini
// values the form shows, the connection of sqlca, the password pre-fill) and the check of a
// user name and password against user_master, with the first-run bootstrap of the company row
// and the ADMIN account. Refusals are the runtime's message boxes (title "Sorry.."); the
// window only places the focus as the result says.
//
// Passwords are stored as Argon2id hashes, so they are verified, never decrypted and compared.
// The default administrator password is app.ini [system] defaultadminpassword ("quilmo"); on a
// database without the ADMIN account it is the only password "Admin" signs in with, and that
// sign-in creates the account with it. Only accounts marked activated ("Y") sign in.
#include <QString>

class nv_misc;

namespace rt {
class Transaction;
}

namespace corvane {

namespace sign_in_text {
inline constexpr char16_t refusalTitle[] = u"Sorry..";
inline constexpr char16_t userNameBlank[] = u"User Name is blank. Kindly fill in the 'User Name'.";
inline constexpr char16_t passwordBlank[] = u"Password is blank. Kindly fill in the 'Password'.";
inline constexpr char16_t databaseError[] = u"There was a database error. Please try again";
inline constexpr char16_t userNotFound[] = u"'User Name' was not found. Please enter a valid 'User Name'";
inline constexpr char16_t passwordIncorrect[] = u"Password is incorrect";
inline constexpr char16_t accountNotActivated[] =
    u"This user account is not activated. Please ask the administrator to activate it.";
inline constexpr char16_t adminNotCreated[] = u"The system encountered a problem creating Admin Password.";
inline constexpr char16_t sqlErrorTitle[] = u"SQL error";
inline constexpr char16_t restoreDone[] = u"Restore Successful.";
inline constexpr char16_t connectFailed[] = u"The database could not be opened:\n%1";
// Why the restore failed comes first, then the question.
inline constexpr char16_t restoreFailedCause[] = u"The database was not restored: %1";
inline constexpr char16_t restoreRetryQuestion[] =
    u"Sorry, the system was unable to restore database. \nWhat to do: make sure there are no "
    u"users connected. \n\nWould you like to try restoring AGAIN next login?";
} // namespace sign_in_text

// Where the form's focus goes after a refused attempt.
enum class SignInFocus { Unchanged, UserName, Password, CurrentColumn };

struct SignInResult
{
    bool signedIn = false;
    SignInFocus focus = SignInFocus::Unchanged;
};

class SignIn
{
public:
    // The administrator's sign-in name, compared exactly; its row is stored as "ADMIN".
    static QString adminUserName() { return QStringLiteral("Admin"); }
    // A user name as the sign-in reads what is typed, without the blanks around it: the user
    // sheet stores an account's name read so, or the account could never sign in.
    static QString userNameRead(const QString &typed) { return typed.trimmed(); }
    static QString defaultCompanyCode() { return QStringLiteral("LUDMOX"); }

    // `misc` must run its SQL on `sqlca`.
    SignIn(rt::Transaction &sqlca, nv_misc &misc) : m_sqlca(sqlca), m_misc(misc) {}

    // When app.ini asks for it (restoredb exactly "yes"), restores the backup and says
    // "Restore Successful."; when the restore fails, asks whether to try again at the next
    // start (No clears the request). Run as the sign-in window opens, before the connection. True when the backup was restored.
    bool restoreIfRequested();

    // Reads [database] servername and [system] lastusername and writes both back, so missing
    // keys are created with their defaults. The server name, for the form.
    QString rememberIniValues();

    // Connects sqlca with the connection values of app.ini, AutoCommit off (a connection
    // already open is closed first). False with sqlca's message when it fails.
    bool connect();

    // The password to pre-fill: the default password while the ADMIN account is missing or
    // still has it; "" otherwise, and when the database cannot be read.
    QString passwordToPrefill();
    // The same in two steps: what the database holds, read here, and the check of the ADMIN
    // account's password hash, a good part of a second's work that offered() does on any
    // thread, so that the sign-in window need not wait for it.
    struct PasswordOffer
    {
        QString password; // "" offers nothing
        // Whether `password` is offered only if it is the one `storedHash` (the ADMIN
        // account's) was made from.
        bool checked = false;
        QString storedHash;
    };
    PasswordOffer passwordOffer();
    static QString offered(const PasswordOffer &offer);

    // The check of one attempt (values as typed; they are trimmed here). On success the
    // globals of the signed-in user are set and the user's form locks released; the caller
    // then starts the window's timer.
    SignInResult login(const QString &userName, const QString &password, const QString &companyCode);

private:
    bool ordinaryPath(const QString &userName, const QString &password, const QString &companyCode, SignInFocus *focus);
    bool adminPath(const QString &password, bool goOn);
    bool createAdmin();
    bool complete(const QString &userName, const QString &companyCode);
    void refuse(const char16_t *text);

    rt::Transaction &m_sqlca;
    nv_misc &m_misc;
};

} // namespace corvane
