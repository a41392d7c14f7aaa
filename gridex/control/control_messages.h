#pragma once
// The messages the data window control shows: coded messages through the utility object, the
// database error message, and the refusal of a typed value its column cannot hold.
#include <QString>
#include <QStringList>

namespace rt {
class DataStore;
}

namespace gridex {

// "SYS0000004" for a duplicate key (database code 2627), "SYS0000001" (try again) for a database
// another program kept busy past the wait or a lost connection (the data is fine),
// "SYS0000010" for any other error.
QString databaseErrorCode(long sqldbcode);
// The extra text of a database error message: eleven CR LF pairs, one CR, then the database's
// text as a sentence. Neither the statement nor the database's number is shown: they tell the
// user nothing to do that the message and its advice do not.
QString databaseErrorText(const QString &sqlerrtext);
// What to do where the cause is known better than the message's own advice (which blames the
// data): a row another user changed is read again (`rowChanged`); otherwise the advice of a
// cause the data has no part in (nv_misc::failure_advice: busy, connection lost, disk full).
// "" for any other cause.
QString databaseErrorAdvice(long sqldbcode, bool rowChanged);
// Held while a save's unit of work is open (see UnitOfWork) and shown when it has ended, as
// nv_misc::msgbox_failure lays it out: what stopped the save, what stays stored, what to do,
// and the database's own text below them.
// `rowChanged`: the statement found its row changed or deleted by another user. The statement
// (`sqlsyntax`) is written to the error output for the maintainer, never into the box.
void showDatabaseError(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, bool rowChanged = false);
// The held messages are of a unit of work that failed: each says, on a line of its own, what
// stays stored (`stored`; "" for nothing).
void tellWhatIsStored(const QString &stored);
// Shows the database error messages held so far, in the order they were raised.
void showHeldMessages();
// A coded message with the OK button and its extra texts, through gnv_misc, with `advice` in
// place of the message's own when given; without the utility object (it is gone once the
// frame has closed) a plain box shows the code and the texts.
void showMessage(const QString &code, const QString &extra, const QString &advice = {});
void showMessage(const QString &code, const QStringList &extras, const QString &advice = {});
// "SYS0000007": the code typed into the field labelled `label` names no record. The box names
// the field and the code as typed, on every form and in every code field.
void showCodeNotFound(const QString &label, const QString &typed);
// Tells the user that `text` cannot be stored in `column`, naming the field by its label, and
// that nothing is saved with it.
void showInvalidValue(const rt::DataStore &store, const QString &column, const QString &text);

} // namespace gridex
