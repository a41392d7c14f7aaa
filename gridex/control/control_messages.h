#pragma once
// The messages the data window control shows: coded messages through the utility object, the
// database error message, and the refusal of a typed value its column cannot hold.
#include <QString>

namespace rt {
class DataStore;
}

namespace gridex {

// "SYS0000004" for a duplicate key (database code 2627), "SYS0000010" for any other error.
QString databaseErrorCode(long sqldbcode);
// The extra text of a database error message: eleven CR LF pairs, one CR, then
// "[<code>]<database text>. The SQL Code is <statement>".
QString databaseErrorText(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax);
// Held while a save's unit of work is open (see UnitOfWork) and shown when it has ended.
void showDatabaseError(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax);
// Shows the database error messages held so far, in the order they were raised.
void showHeldMessages();
// A coded message with the OK button and one extra text, through gnv_misc; without the utility
// object (it is gone once the frame has closed) a plain box shows the code and the text.
void showMessage(const QString &code, const QString &extra);
// Tells the user that `text` cannot be stored in `column` and that the old value stays.
void showInvalidValue(const rt::DataStore &store, const QString &column, const QString &text);

} // namespace gridex
