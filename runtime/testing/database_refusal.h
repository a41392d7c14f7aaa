#pragma once
// Test support: makes the test database itself refuse an update that a form cannot foresee (a
// failing trigger), or pass it over silently, for tests of how a save meets it. The trigger is
// made on a connection of its own, in the form each database takes: SQLite's RAISE in the
// trigger body, the server's trigger function.
//
//     rt::testing::DatabaseRefusal refusal{u"counter_fails"_s, u"transaction_parameter"_s, {},
//                                          u"NEW.s_form_name = 'SDR'"_s};
//     ASSERT_TRUE(rt::testing::addRefusal(db.path(), refusal, &error)) << qPrintable(error);
//     ...
//     ASSERT_TRUE(rt::testing::dropRefusal(db.path(), refusal, &error)) << qPrintable(error);
#include <QString>

namespace rt::testing {

struct DatabaseRefusal
{
    QString name; // of the trigger
    QString table;
    QString column; // the update of this column; blank: any update
    QString when;   // the condition on NEW for the rows refused
    // Fail: the statement fails with `message`; Skip: the row is left as it is and the
    // statement goes on as if it did not match it.
    enum class Kind { Fail, Skip } kind = Kind::Fail;
    QString message = QStringLiteral("refused by the database");
};

bool addRefusal(const QString &databasePath, const DatabaseRefusal &refusal, QString *error);
bool dropRefusal(const QString &databasePath, const DatabaseRefusal &refusal, QString *error);

} // namespace rt::testing
