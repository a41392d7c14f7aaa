#pragma once
// Test fixture of the keyboard roads: the real program on a private X desk, over a database of
// the test's own, typed at with real X key events; the test then reads what was stored.
//
//     start();                       // the sign-in window is up
//     signIn();                      // the frame is up
//     key(u"ctrl+1"_s);              // the sales form, from the frame's menu
//     ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_product_code"_s));
//     type(u"I1"_s); key(u"Tab"_s);
//     ASSERT_TRUE(waitForRows(u"SELECT ..."_s, {u"..."_s}));
//
// Waits poll what the program reports through its desk probe (active window, the control and
// column the keyboard focus is in) or the database, never a fixed pause alone.
#include "db/transaction.h"
#include "roads/x_desk.h"
#include "testing/test_database.h"

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace roads {

// One reading of the desk probe: active, modal, modals, popup, entry, sheet, focus, window, dw,
// row, column, text (what the edit control of the current item holds), sheets (open, front to
// back), windows (shown, sorted), held (keys waiting), settled (1 when a key would go on at once),
// unseen (1 while a refusal's box takes no key: on its way, or until the keyboard has been quiet a
// moment since it came).
struct Desk
{
    QHash<QString, QString> fields;
    QString line;
    QString operator[](const QString &key) const { return fields.value(key); }
};

class RoadFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    rt::Transaction &db() { return m_db->transaction(); }
    // Runs each statement and commits; fails the test on an error.
    void exec(const QStringList &statements);
    // Every row of `sql`, its columns joined with '|' (a null as "null"). A column named d_...
    // (the schema's decimals) reads as its value to four places with trailing zeros trimmed,
    // "2.5" or "30", whatever text the database gives a number.
    QStringList rows(const QString &sql);

    // A user of the default company whose password is `password`, activated, granted `codes`.
    void addUser(const QString &name, const QString &password, const QStringList &codes = {});

    // app.ini's [system] lines besides the shipped ones, taking their place where they name the
    // same key (before start()).
    void systemSettings(const QByteArray &lines) { m_systemSettings = lines; }
    // A variable of the program's environment (before start()).
    void programEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }
    // Starts the program (and opens `sheet` once the frame is up, for forms the menu does
    // not offer) and waits for the sign-in window.
    ::testing::AssertionResult start(const QString &sheet = {});
    // The same, without waiting for anything but the program's start (what comes first is the
    // road's to wait for).
    ::testing::AssertionResult launch(const QString &sheet = {});
    // Ends the program (what it stored stays stored) and starts it again on the same folder
    // and database, as start() does.
    ::testing::AssertionResult restart(const QString &sheet = {});
    // Ends the program; what it stored stays stored.
    void stop();
    // Signs in through the sign-in window and waits for the frame, with the keyboard focus in
    // its first sheet (or in a message the sheet opened by start() shows).
    ::testing::AssertionResult signIn(const QString &user = QStringLiteral("Admin"),
                                      const QString &password = adminPassword());
    // The sign-in window's user name and password typed in, the caret left in the password:
    // Return signs in.
    ::testing::AssertionResult fillSignIn(const QString &user = QStringLiteral("Admin"),
                                          const QString &password = adminPassword());
    // The first administrator password the road's app.ini names.
    static QString adminPassword() { return QStringLiteral("road-adm1"); }

    // Real key events: xdotool key names ("Tab", "Return", "F8", "ctrl+1", "shift+Tab").
    void key(const QString &keys);
    // A key in the menus ("alt+i", "m", "Down"): waits for the menu titled `popup` to be open
    // with `entry` highlighted (any entry, when empty).
    ::testing::AssertionResult menuKey(const QString &keys, const QString &popup, const QString &entry = {});
    // A menu entry by its keys: "alt+i Inventory, m Maintenance, Class" (each step a key and
    // the menu it opens, the last the entry chosen there by Down and Return).
    ::testing::AssertionResult chooseFromMenu(const QString &path);
    void type(const QString &text);
    // Replaces the text of the field the caret is in with `text`.
    void retype(const QString &text);
    // Types `text` (nothing when empty) into the field the caret is in, leaves it with `leave`
    // and waits for the caret in `column` of `dw` (on `row`, when not 0).
    ::testing::AssertionResult typeThenMove(const QString &text, const QString &leave, const QString &dw,
                                            const QString &column, int row = 0);
    // A real mouse click on a place the probe names ("toolbar:Post Form", "sheet:p_insertrow",
    // "cell:dw_1:1:s_account_code"), once the program shows it there for a while.
    ::testing::AssertionResult click(const QString &target);
    // A click in the middle of `column` of `row` of the active sheet's control `dw`.
    ::testing::AssertionResult click(const QString &dw, const QString &column, int row = 1)
    {
        return click(QStringLiteral("cell:%1:%2:%3").arg(dw).arg(row).arg(column));
    }

    // What the cell "<control>:<row>:<column>" of the active sheet shows ("dw_1:1:d_amount"),
    // also while a message box is in front of it; empty for a cell the probe does not report.
    QString cellText(const QString &cell) const;

    Desk desk() const;
    ::testing::AssertionResult waitFor(const std::function<bool(const Desk &)> &condition, const QString &what,
                                       int timeoutMs = 15000);
    // The keyboard focus in `column` of the control `dw` (and on `row`, when not 0).
    ::testing::AssertionResult waitForField(const QString &dw, const QString &column, int row = 0);
    // The active window's title (a message box, the frame) or the active sheet's class.
    ::testing::AssertionResult waitForTitle(const QString &title);
    ::testing::AssertionResult waitForSheet(const QString &className);
    // A modal form (not a message) open in front, the keys going to it; the messages it shows
    // are answered with answer() as any other.
    ::testing::AssertionResult waitForModalForm(const QString &className);
    // Waits for a message box or modal window not answered yet, answers it with `keys` and waits
    // for it to go (or the next one to come); its title goes to `title`. A refusal is answered as
    // a person answers it, once it can have been seen.
    ::testing::AssertionResult answer(const QString &keys = QStringLiteral("Return"), QString *title = nullptr);
    // answer() for the next message box, which must have the title `code`.
    ::testing::AssertionResult answerCode(const QString &code, const QString &keys = QStringLiteral("Return"));
    // The first half of answer(): waits for a message box or modal window not answered yet, once
    // it can have been seen, and counts it as answered; the road gives the keys itself.
    ::testing::AssertionResult waitForMessage(QString *title = nullptr, int *number = nullptr);
    // `sql` reads exactly `expected` (rows joined with '|' per column).
    ::testing::AssertionResult waitForRows(const QString &sql, const QStringList &expected, int timeoutMs = 15000);

    XDesk &xdesk() { return *m_desk; }
    QString folder() const;
    // The program's process id; 0 when it does not run.
    qint64 programId() const;

private:
    // What the program wrote (its own lines and Qt's), kept over a restart.
    QString programOutputPath() const;
    void printProgramOutput() const;
    ::testing::AssertionResult failure(const QString &what) const;
    // In the open menu `popup`: Down until `entry` is highlighted, then Return.
    ::testing::AssertionResult chooseMenuEntry(const QString &popup, const QString &entry);

    std::unique_ptr<XDesk> m_desk;
    std::unique_ptr<rt::testing::TestDatabase> m_db;
    std::unique_ptr<QProcess> m_program;
    QByteArray m_systemSettings;
    QHash<QString, QString> m_environment;
    QString m_probePath;
    int m_answered = 0; // the message boxes answered, counted as the probe counts them
};

} // namespace roads
