#pragma once
// nv_misc: the application's utility object. Its one instance, gnv_misc, is created by the
// application at start with the global transaction and destroyed when the frame closes.
//
// Coded messages: a first argument of "SYS" and seven digits names a row of `messages`; the
// box shows the message, then each extra text on a line of its own, then what to do. A
// message that ends in a colon, shown with no extra text to follow, ends in a full stop. Any
// other first argument is shown as it is. The texts are read on a connection of their own,
// so showing a message never changes sqlca's SQLCode or SQLErrText, which a caller may still
// read after reporting a database error. The texts read are kept, the whole table at sign-in
// (keep_message_texts), so that a message still reads in full once the database is gone.
//
// Numbers and locks live in transaction_parameter, one row per form code (made on first use):
//  - A number is the form code followed by a seven-digit counter ("REM0000012"); the counter
//    is the trailing digits of the code's s_last_tran_no.
//  - get_next_tran_no(code, lock, store): with lock, takes the code's lock for gs_user_name
//    unless another user holds it (checked and taken in one conditional UPDATE; a lock held
//    by another stays theirs and the number is still given, as the forms ask who holds the
//    lock before they draw); with store,
//    writes the new number into s_last_tran_no (compare-and-set on the old value, so two
//    connections never both get it); without store the number after the stored one is only
//    proposed, and the form stores it when it saves its document.
//    get_next_tran_no(code, true) proposes and locks; (code, false) and (code) store.
//  - The lock is given back where numbers are kept: with the number its save stores
//    (store_final_number), when its holder closes the form (release_own_lock), by the forms'
//    Unlock Form command (release_lock), and all of one user's locks at once
//    (release_user_locks): at sign-in, those left by a session that ended without closing its
//    forms, and when the user is deleted, since nobody could sign in under that name to free
//    them. No form writes transaction_parameter itself; besides these functions only the
//    database reset's script does, which empties every counter and lock.
//  - Writes run inside the caller's open transaction on sqlca when there is one, so they are
//    committed or rolled back with the caller's work; otherwise in a short unit of work of
//    their own (db/unit_of_work.h) that is committed at once. A failed draw returns "" (a database another program kept
//    busy past the wait included): the caller must not save under the number it proposed.
//  - A draw that knows where the code's documents are stored never gives a number at or below
//    the highest one stored there, whatever the counter says.
//
// Passwords are stored as Argon2id hashes: encrypt hashes, verify_password checks a typed
// password against the stored hash. decrypt cannot give the password back and returns "".
#include "services/str_pass.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace rt {
class DataWindow;
class SqlBinds;
class Transaction;
} // namespace rt

class nv_misc
{
public:
    // Minimum is for tests only: hashes that take no time and no memory to make.
    enum class PasswordCost { Interactive, Minimum };

    explicit nv_misc(rt::Transaction &a_sqlca, PasswordCost a_cost = PasswordCost::Interactive);
    nv_misc(const nv_misc &) = delete;
    nv_misc &operator=(const nv_misc &) = delete;

    // Button sets: 0 OK, 2 Yes/No, 3 Yes/No/Cancel (any other number: OK). Returns the
    // button chosen: 1 OK or Yes, 2 No, 3 Cancel.
    int msgbox(const QString &a_s_code);
    int msgbox(const QString &a_s_code, int a_i_buttons);
    int msgbox(const QString &a_s_code, int a_i_buttons, const QString &a_s_extra);
    int msgbox(const QString &a_s_code, int a_i_buttons, const QString &a_s_extra, const QString &a_s_extra2);
    // As msgbox with a button set, but with No as the default button: for a question whose
    // Yes cannot be undone, so that Enter alone never answers it.
    int msgbox_default_no(const QString &a_s_code, int a_i_buttons);
    // As msgbox with its extra texts, but advising `a_s_what_to_do` in place of the message's
    // own advice: for a caller that knows the cause, or the step to take next, better than the
    // message table can (the message and its code stay the table's).
    int msgbox_advice(const QString &a_s_code, int a_i_buttons, const QStringList &a_s_extras,
                      const QString &a_s_what_to_do);
    // The coded message (OK only) of a step the database refused with `a_l_database_code` (its
    // databaseCode). In its first lines: what stopped the step, in plain words in place of the
    // message's own text when the cause is not the data (failure_cause); `a_s_kept`, what stays
    // stored ("" for no such line); what to do (`a_s_what_to_do`, else the cause's, else the
    // message's own). `a_s_detail`, the database's own text, comes last, below them all.
    // "SYS0000001" shown by msgbox for a failed statement of the transaction takes this form
    // by itself when its cause is known.
    int msgbox_failure(const QString &a_s_code, long a_l_database_code, const QString &a_s_detail,
                       const QString &a_s_kept, const QString &a_s_what_to_do = {});
    // What stopped a step the database refused with `a_l_database_code`, when the data is not
    // at fault: another program kept the database busy past the wait, the connection was lost,
    // the disk is full; or when a stored figure would pass the largest amount kept; "" for any
    // other cause. failure_advice: what to do about it.
    static QString failure_cause(long a_l_database_code);
    static QString failure_advice(long a_l_database_code);
    // As msgbox with OK alone, for a text of the caller's own that refuses what was asked or
    // tells why it failed: shown with the exclamation mark, as a coded refusal is, so that no key
    // typed ahead of it answers it (ui/prompter.h). Each extra text takes a line.
    int msgbox_refusal(const QString &a_s_text, const QStringList &a_s_extras = {});
    // "SYS0000011" for the field `a_s_label` that takes zero and refuses only a missing or a
    // negative value; the message's own advice asks for more than zero, which most fields do.
    int msgbox_zero_or_more(const QString &a_s_label);
    // Reads every message text into the kept ones; false when the table cannot be read.
    bool keep_message_texts();

    QString get_next_tran_no(const QString &a_s_form_name);
    QString get_next_tran_no(const QString &a_s_form_name, bool a_b_lock);
    QString get_next_tran_no(const QString &a_s_form_name, bool a_b_lock, bool a_b_store);
    // As the three-argument form, for a code whose documents `a_dw_stored_in` stores (in its
    // update table, under a_s_column): the number given is also past the highest one stored
    // there, so documents stored ahead of the counter (by a save that lost its counter update)
    // are never given a number already used.
    QString get_next_tran_no(const QString &a_s_form_name, bool a_b_lock, bool a_b_store,
                             const rt::DataWindow &a_dw_stored_in, const QString &a_s_column);
    // The user who holds the code's lock, "" when it is free (or the code is unknown).
    QString locked_user_name(const QString &a_s_form_name);
    // Frees the code's lock row when it names the signed-in user (gs_user_name, without regard
    // to case), whether or not its flag is still up: a document's save gives the flag back and
    // leaves the name, which the form's closing clears. Another user's lock stays. A step that
    // commits only itself: with other work pending on the connection it changes nothing and
    // returns 0. 1 when the row is free of the user (freed now or already), -1 when the release
    // failed (rolled back).
    int release_own_lock(const QString &a_s_form_name);
    // Frees the code's lock whoever holds it: the forms' Unlock Form command, for a lock its
    // holder left behind. Commits only itself, as release_own_lock does: with other work pending
    // on the connection it changes nothing and returns 0; 1 freed, -1 failed (rolled back).
    int release_lock(const QString &a_s_form_name);
    // Frees every lock held under the user name, whatever its case, inside the caller's unit of
    // work on sqlca (its write lock taken here; with none open, a write transaction the caller
    // ends), so the release is committed or rolled back with the caller's work: the sign-in, a
    // user's deletion. 0 done (also when the user held none), -1 failed.
    int release_user_locks(const QString &a_s_user_name);
    // Stores a_s_number as the code's last number and gives the code's lock back, inside the
    // open transaction of the save that carries the number, so both are undone with a save
    // that fails. False when the counter could not be written or the code has no row.
    bool store_final_number(const QString &a_s_form_name, const QString &a_s_number);
    // A document's final number, called by a form's validation as the last step before its
    // linked save. While the header's row is new, the code's next number is drawn and stored
    // inside the save's unit of work on sqlca (its write lock taken here), so a save that fails or
    // is refused gives the number back; once the header is stored its number is final and is
    // returned unchanged. The number is written into a_s_column of every header row and, with
    // a_b_set_detail, of every line. "" when there is no header row or no number can be drawn.
    // (Any data window control will do: the utility services stand below uo_dw.)
    QString uf_update_last_transaction_no(rt::DataWindow &a_dw_header, rt::DataWindow &a_dw_detail,
                                          const QString &a_s_form_name, const QString &a_s_column, bool a_b_set_detail);
    // The final number of a new document whose form locked the code when it proposed one: under
    // the write lock of the save's unit of work on sqlca, the next number is drawn, written into
    // a_s_column of the header's current row and of every line that does not carry it yet, and
    // stored as the code's last number with the lock given back, so it is undone with a save
    // that fails. "" when a step fails; the unit is then rolled back (UnitOfWork::giveBack).
    QString uf_give_final_number(rt::DataWindow &a_dw_header, rt::DataWindow &a_dw_detail, const QString &a_s_form_name,
                                 const QString &a_s_column);

    // The Argon2id hash string to store (about 100 characters); "" when hashing fails.
    QString encrypt(const QString &a_s_password);
    // Always "": a hash cannot be turned back into the password. Compare with verify_password.
    QString decrypt(const QString &a_s_stored);
    // True when the password is the one the stored hash was made from. A stored value that is
    // not such a hash (empty, or a password kept in plain) never matches.
    bool verify_password(const QString &a_s_password, const QString &a_s_stored);

    // Runs dynamic SQL through sqlca; the result is its SQLCode (-1 failed). Outside an open
    // transaction each statement is committed at once; inside one it is left to the caller.
    int execute_sql(const QString &a_s_sql);
    // The file's text (a program-folder path) cut at each delimiter, in order: the script's
    // element i is a_s_array[i - 1], and its upper bound is the result. A blank piece after
    // the last delimiter is left out; an empty file gives none. -1 when the file cannot be read.
    int convert_file_to_array(const QString &a_s_file, const QString &a_s_delimiter, QStringList &a_s_array);
    // s_company_name of the company, "" when there is no such row.
    QString get_company_name(const QString &a_s_company_code);

    // Now, to the second.
    QDateTime get_date_time();
    // First or last day of the month of the date, at 00:00; an invalid date gives one back.
    QDateTime get_first_day_of_month(const QDateTime &a_dt_date);
    QDateTime get_last_day_of_month(const QDateTime &a_dt_date);

    // Applies the control's pending edit; the result of its AcceptText (1, or -1 refused).
    int accepttext(rt::DataWindow &a_dw);

    // The parameter with which the frame's ue_msgbox opens the message window.
    str_pass i_str_pass;

private:
    struct MessageText
    {
        QString message;
        QString whatToDo;
        bool found = false;
    };
    // The parts of a database failure's message around the caller's extras (see msgbox_failure).
    struct Failure
    {
        QString cause;  // in place of the message's own text
        QString kept;   // a line after the extras
        QString detail; // below the advice
    };
    // `refusal`: a text of the caller's own refuses (a coded message says so by its code).
    int show(const QString &codeOrText, int buttons, const QStringList &extras, int defaultButton = 1,
             const QString &whatToDo = {}, const Failure &failure = {}, bool refusal = false);
    // msgbox of a code with its extras: "SYS0000001" after a statement of the transaction that
    // failed for a known cause says the cause.
    int showCoded(const QString &code, int buttons, const QStringList &extras);
    MessageText lookupMessage(const QString &code);
    bool connectReader(rt::Transaction &reader) const;
    bool takeLock(const QString &formName);
    int commitLockRelease(const QString &sql, const rt::SqlBinds &binds);
    bool readLastNumber(const QString &formName, QString *last);
    QString drawNumber(const QString &formName, bool lock, bool store, const QString &table, const QString &column);
    bool readHighestStored(const QString &formName, const QString &table, const QString &column, long long *highest);

    rt::Transaction &m_sqlca;
    PasswordCost m_cost;
    // The number this object stored last, and in which write transaction: while that stays
    // open the stored number is known without reading it again.
    struct StoredNumber
    {
        QString form;
        QString number;
        quint64 writeSerial = 0;
    } m_lastStored;
    QHash<QString, MessageText> m_texts; // by code in capitals
};

// The application's utility object; null before the application starts and after the frame
// closes.
extern std::unique_ptr<nv_misc> gnv_misc;
