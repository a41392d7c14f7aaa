/*
 * Drives a running program from the outside and checks it from the outside. Input goes out through
 * xdotool on the private X desk; what comes back is the text the program writes to the probe file
 * and its two side files, and what SQL reads from the database. SetUp() makes the desk, then the
 * database, whose folder also takes the program files, the probe files and the output. launch()
 * writes app.ini and starts the process there. After that the road alternates keys with waits,
 * because xdotool returns without knowing what the program made of a key. m_answered carries the
 * count of message boxes from one wait to the next until stop() clears it.
 */
#include "roads/road_fixture.h"

#include "core/decimal.h"
#include "services/nv_misc.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace roads {

namespace {

// The pause between two readings of the probe files in waitFor() and click(), in milliseconds. It
// bounds how late a change is noticed; the timeouts are kept by deadlines, not by counting pauses.
constexpr int kPollMs = 20;

// The shipped program folder's files, all but the settings the road writes itself.
bool copyProgramFiles(const QString &to)
{
    const QDir from(QStringLiteral(LUDMOX_PROGRAM_FILES));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The relative path keeps the subfolders, and it is what the test below looks at:
        // "app.ini" at the top is left out, while "sub/app.ini" would be copied like any other
        // file.
        const QString relative = from.relativeFilePath(source);
        if (relative == u"app.ini"_s)
            continue;
        const QString target = QDir(to).filePath(relative);
        // QFile::copy() neither makes folders nor overwrites, so the folder is made first, and a
        // target that already exists makes the whole copy fail.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// A column's value as rows() shows it.
QString shown(const QString &column, const QVariant &value)
{
    // Tested before the conversion to text, since a null would otherwise read as an empty string
    // and the two could not be told apart in an expected row.
    if (value.isNull())
        return u"null"_s;
    // Both databases have to give the same text for the same number, so that a road can expect one
    // string. A value under such a name that does not parse as a number falls through to its plain
    // text.
    if (column.startsWith(u"d_"_s, Qt::CaseInsensitive)) {
        // SQLite gives a REAL as a double; the server gives NUMERIC as its exact text.
        if (value.metaType().id() == QMetaType::Double)
            return rt::Decimal::fromDouble(value.toDouble(), 4).toString();
        if (const std::optional<rt::Decimal> number = rt::Decimal::parse(value.toString()))
            return number->round(4).toString();
    }
    return value.toString();
}

// Reads one probe line of tab-separated name=value fields. "window=w_main<tab>text=a=b" gives
// window "w_main" and text "a=b", as only the first '=' divides. A name that comes twice keeps its
// last value, and one that is absent reads as an empty string through Desk's operator[].
Desk parse(const QString &line)
{
    Desk desk;
    desk.line = line;
    for (const QString &field : line.split(u'\t')) {
        const qsizetype eq = field.indexOf(u'=');
        // Drops a piece without '=' (-1) as well as one with an empty name (0).
        if (eq > 0)
            desk.fields.insert(field.left(eq), field.mid(eq + 1));
    }
    return desk;
}

} // namespace

// The order matters: folder() asks m_db, so the files and the probe path come after the database.
// A failed ASSERT leaves SetUp() at once with the later members still null, which is why
// TearDown() tests the pointers before using them.
void RoadFixture::SetUp()
{
    m_desk = std::make_unique<XDesk>();
    ASSERT_TRUE(m_desk->error().isEmpty()) << qPrintable(m_desk->error());
    m_db = std::make_unique<rt::testing::TestDatabase>();
    ASSERT_TRUE(m_db->ok()) << qPrintable(m_db->error());
    ASSERT_TRUE(copyProgramFiles(folder()));
    m_probePath = QDir(folder()).filePath(u"desk-probe.txt"_s);
}

void RoadFixture::TearDown()
{
    // The picture is taken before the program is killed, while its windows are still on the
    // screen, and only if the desk itself came up.
    if (HasFailure() && m_desk && m_desk->error().isEmpty()) {
        // A parameterised test's name holds a '/'.
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const QString picture = QDir::temp().filePath(u"road-%1.png"_s.arg(QString(name).replace(u'/', u'-')));
        if (m_desk->screenshot(picture))
            std::cerr << "The screen at the failure: " << qPrintable(picture) << '\n';
    }
    if (m_program) {
        // kill() only asks for the end; the wait lets the process be gone before its output is
        // read and before its database and desk are taken down.
        m_program->kill();
        m_program->waitForFinished(5000);
    }
    if (HasFailure())
        printProgramOutput();
    // The reverse of the order they were made in: the program uses the database folder and the
    // desk, so it goes first.
    m_program.reset();
    m_db.reset();
    m_desk.reset();
}

QString RoadFixture::programOutputPath() const
{
    return QDir(folder()).filePath(u"program-output.txt"_s);
}

void RoadFixture::printProgramOutput() const
{
    // Without a database there is no folder to look in: SetUp() stopped at the desk, and folder()
    // would go through a null pointer.
    if (!m_db)
        return;
    QFile output(programOutputPath());
    if (!output.open(QIODevice::ReadOnly))
        return;
    // The last lines: what led to the failure.
    constexpr qint64 kTail = 24000;
    // A file of 30000 bytes is read from byte 6000 on, so the first line printed may be cut. The
    // position, no longer 0, also chooses the "(its last lines)" heading below.
    if (output.size() > kTail)
        output.seek(output.size() - kTail);
    // Operands of << are evaluated from left to right since C++17, so pos() still gives the start
    // of the tail here, before readAll() moves it to the end.
    std::cerr << "The program said" << (output.pos() > 0 ? " (its last lines)" : "") << ":\n"
              << output.readAll().constData() << '\n';
}

QString RoadFixture::folder() const
{
    return m_db->folder();
}

qint64 RoadFixture::programId() const
{
    // A process still starting counts as not running, so the id is given only once the start is
    // complete.
    return m_program && m_program->state() == QProcess::Running ? m_program->processId() : 0;
}

void RoadFixture::exec(const QStringList &statements)
{
    rt::Transaction &t = db();
    for (const QString &sql : statements) {
        t.execute(sql);
        // ASSERT leaves exec() at the first statement that fails, so the commit is not reached. It
        // does not leave the calling test, which goes on unless it checks for the failure itself.
        ASSERT_EQ(t.SQLCode(), 0) << qPrintable(sql) << "\n" << qPrintable(t.SQLErrText());
    }
    t.commit();
    ASSERT_EQ(t.SQLCode(), 0) << qPrintable(t.SQLErrText());
}

void RoadFixture::addUser(const QString &name, const QString &password, const QStringList &codes)
{
    nv_misc misc(db(), nv_misc::PasswordCost::Minimum);
    const QString hash = misc.encrypt(password);
    ASSERT_FALSE(hash.isEmpty());
    rt::Transaction &t = db();
    // The company is added with the first user; for a second one the count is "1" and the insert
    // is skipped. Should the count itself fail, rows() gives a "<failed: ...>" row, which does not
    // match "0" either.
    if (rows(u"SELECT count(*) FROM company"_s) == QStringList{u"0"_s})
        t.execute(u"INSERT INTO company (s_company_code, s_company_name) VALUES ('LUDMOX', 'Road Hardware')"_s);
    t.execute(u"INSERT INTO user_master (s_company_code, s_user_name, s_password, c_activated)"
              " VALUES ('LUDMOX', ?, ?, 'Y')"_s,
              {name, hash});
    ASSERT_EQ(t.SQLCode(), 0) << qPrintable(t.SQLErrText());
    for (const QString &code : codes) {
        t.execute(u"INSERT INTO user_detail (s_user_name, s_company_code, s_access_code) VALUES (?, 'LUDMOX', ?)"_s,
                  {name, code});
        ASSERT_EQ(t.SQLCode(), 0) << qPrintable(t.SQLErrText());
    }
    // The program reads through a connection of its own and cannot see the user before this
    // commit.
    ASSERT_EQ(t.commit(), 0) << qPrintable(t.SQLErrText());
}

QStringList RoadFixture::rows(const QString &sql)
{
    QStringList read;
    {
        std::optional<QSqlQuery> query = db().query(sql);
        // A failed query comes back as one row holding the error text, so a comparison with
        // expected rows fails and prints the reason, where an empty list could pass for "no rows".
        if (!query)
            return {u"<failed: "_s + db().SQLErrText() + u'>'};
        const QSqlRecord record = query->record();
        while (query->next()) {
            QStringList fields;
            for (int i = 0; i < record.count(); ++i)
                fields << shown(record.fieldName(i), query->value(i));
            read << fields.join(u'|');
        }
    }
    return read;
}

::testing::AssertionResult RoadFixture::start(const QString &sheet)
{
    // Returns early when the process did not start, so the cause is reported rather than thirty
    // seconds of waiting for a window.
    if (auto started = launch(sheet); !started)
        return started;
    return waitFor([](const Desk &d) { return d[u"window"_s] == u"w_login_user"_s; },
                   u"the sign-in window with the focus"_s, 30000);
}

::testing::AssertionResult RoadFixture::launch(const QString &sheet)
{
    // Written afresh at each launch, so systemSettings() called between two starts takes effect at
    // the next one.
    QFile ini(QDir(folder()).filePath(u"app.ini"_s));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ::testing::AssertionFailure() << "cannot write app.ini";
    // The road's own lines first: the first of a key's lines is the one read.
    ini.write("[system]\n" + m_systemSettings
              + "\nappdir=.\nupdatedir=update\nrestoredb=no\nlastusername=Admin\n"
                "defaultadminpassword="
              + adminPassword().toUtf8() + "\n[database]\n" + rt::testing::databaseIniLines(m_db->path()).toUtf8());
    // Closing flushes QFile's buffer; the program must find the whole file when it starts below.
    ini.close();

    QProcessEnvironment env = m_desk->environment();
    env.insert(u"LUDMOX_PROGRAM_FOLDER"_s, folder());
    env.insert(u"LUDMOX_ROAD_PROBE"_s, m_probePath);
    env.insert(u"LUDMOX_ROAD_OPEN"_s, sheet);
    // Inserted after the three variables above and before the two logging ones below: a road can
    // replace the former by programEnvironment(), but its values for the latter are overwritten.
    for (auto it = m_environment.cbegin(); it != m_environment.cend(); ++it)
        env.insert(it.key(), it.value());
    // Where the keys and the keyboard went, printed if the road fails.
    env.insert(u"QT_LOGGING_RULES"_s, u"rt.keys.debug=true"_s);
    env.insert(u"QT_MESSAGE_PATTERN"_s, u"%{time process} %{if-category}%{category}: %{endif}%{message}"_s);
    m_program = std::make_unique<QProcess>();
    m_program->setProcessEnvironment(env);
    // Merged, so that standard error, where Qt's messages usually go, reaches the output file too;
    // the call below redirects standard output alone.
    m_program->setProcessChannelMode(QProcess::MergedChannels);
    // To a file, not a pipe nobody reads while the road runs: a full pipe would stop the program.
    m_program->setStandardOutputFile(programOutputPath(), QIODevice::Append);
    m_program->start(QStringLiteral(LUDMOX_ROAD_PROGRAM), {});
    // This says only that the process exists. Its windows may come much later, which start() waits
    // for and launch() leaves to the road.
    if (!m_program->waitForStarted(10000))
        return ::testing::AssertionFailure() << "the program did not start";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RoadFixture::restart(const QString &sheet)
{
    stop();
    return start(sheet);
}

void RoadFixture::stop()
{
    // Killed, not closed, so the program gets no chance to ask or save anything. The QProcess
    // object stays, no longer running: programId() then gives 0, and a waitFor() whose condition
    // does not hold ends at once instead of using up its time.
    if (m_program) {
        m_program->kill();
        m_program->waitForFinished(5000);
    }
    // The next program reports afresh, counting its message boxes from none.
    QFile::remove(m_probePath);
    // click() and cellText() read these side files; left in place they would give the next program
    // the places and cell values of the last one.
    QFile::remove(m_probePath + u".targets"_s);
    QFile::remove(m_probePath + u".shown"_s);
    m_answered = 0;
}

::testing::AssertionResult RoadFixture::fillSignIn(const QString &user, const QString &password)
{
    // The sign-in window opens on the password when it knows the last user; Enter in the user
    // name only moves on to the password, so the password is typed last.
    key(u"shift+Tab"_s);
    // Keys go to whatever has the focus, so each field is waited for before it is typed into;
    // otherwise the name could end up in the password.
    if (auto there = waitForField(u"dw_1"_s, u"s_user_name"_s); !there)
        return there;
    retype(user);
    key(u"Tab"_s);
    if (auto there = waitForField(u"dw_1"_s, u"s_password"_s); !there)
        return there;
    retype(password);
    // Compares the text the probe reports with the whole password, so a lost keystroke shows here
    // and not later as a refused sign-in.
    return waitFor([&](const Desk &d) { return d[u"column"_s] == u"s_password"_s && d[u"text"_s] == password; },
                   u"the password typed in"_s);
}

::testing::AssertionResult RoadFixture::signIn(const QString &user, const QString &password)
{
    if (auto filled = fillSignIn(user, password); !filled)
        return filled;
    key(u"Return"_s);
    // Keys go to the frame once it is the active window with the focus in it, not as soon as
    // its first sheet exists; or to a message a sheet opening shows over it.
    return waitFor(
        [](const Desk &d) {
            // Three cases: the focus in a window other than the sign-in one with a sheet open
            // passes; an active message passes if such a window has the focus or a sheet exists; a
            // message over the sign-in window with no sheet does not, so a refused sign-in runs
            // into the timeout.
            const bool inFrame = !d[u"window"_s].isEmpty() && d[u"window"_s] != u"w_login_user";
            const bool message = !d[u"modal"_s].isEmpty() && d[u"active"_s] == d[u"modal"_s];
            return (inFrame && !d[u"sheet"_s].isEmpty()) || (message && (inFrame || !d[u"sheet"_s].isEmpty()));
        },
        u"the frame with the focus"_s, 30000);
}

void RoadFixture::key(const QString &keys)
{
    QString out;
    const bool sent = m_desk->xdotool({u"key"_s, u"--delay"_s, u"40"_s, keys}, &out);
    // EXPECT and not ASSERT: a key that could not be sent marks the test as failed, but the road
    // goes on to its next wait, whose message then shows the desk as well.
    EXPECT_TRUE(sent) << "xdotool key " << qPrintable(keys) << ": " << qPrintable(out);
}

::testing::AssertionResult RoadFixture::menuKey(const QString &keys, const QString &popup, const QString &entry)
{
    key(keys);
    return waitFor([&](const Desk &d) { return d[u"popup"_s] == popup && (entry.isEmpty() || d[u"entry"_s] == entry); },
                   u"the menu %1 open on %2"_s.arg(popup, entry.isEmpty() ? u"any entry"_s : entry));
}

::testing::AssertionResult RoadFixture::chooseMenuEntry(const QString &popup, const QString &entry)
{
    // A menu holds fewer entries than this; past them the highlight wraps round.
    constexpr int kMostEntries = 30;
    // Each Down is waited for until the highlight differs from the one before. Sending them
    // blindly would let the keys run ahead of the probe and pass the entry. The step limit ends
    // the search for an entry the menu does not hold.
    for (int step = 0; step < kMostEntries && desk()[u"entry"_s] != entry; ++step) {
        const QString before = desk()[u"entry"_s];
        key(u"Down"_s);
        if (auto moved = waitFor([&](const Desk &d) { return d[u"popup"_s] == popup && d[u"entry"_s] != before; },
                                 u"the highlight to move on in the menu "_s + popup);
            !moved)
            return moved;
    }
    // The loop ends either on the entry or on the step limit; this tells them apart before Return
    // would choose the wrong one.
    if (desk()[u"entry"_s] != entry)
        return failure(u"the entry %1 in the menu %2"_s.arg(entry, popup));
    key(u"Return"_s);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RoadFixture::chooseFromMenu(const QString &path)
{
    const QStringList steps = path.split(u", "_s);
    if (steps.size() < 2)
        return ::testing::AssertionFailure() << "no menu in the path " << qPrintable(path);
    // For "alt+i Inventory, m Maintenance, Class" the loop sends alt+i and waits for Inventory,
    // then sends m and waits for Maintenance; "Class" is left for chooseMenuEntry() in that last
    // menu. Only the first space of a step divides it, so a menu title may contain spaces.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        if (auto opened = menuKey(steps[i].section(u' ', 0, 0), steps[i].section(u' ', 1)); !opened)
            return opened;
    }
    return chooseMenuEntry(steps[steps.size() - 2].section(u' ', 1), steps.last());
}

void RoadFixture::type(const QString &text)
{
    QString out;
    const bool sent = m_desk->xdotool({u"type"_s, u"--delay"_s, u"25"_s, text}, &out);
    EXPECT_TRUE(sent) << "xdotool type " << qPrintable(text) << ": " << qPrintable(out);
}

void RoadFixture::retype(const QString &text)
{
    key(u"ctrl+a"_s);
    key(u"BackSpace"_s);
    // With an empty text the field is just cleared.
    if (!text.isEmpty())
        type(text);
}

::testing::AssertionResult RoadFixture::typeThenMove(const QString &text, const QString &leave, const QString &dw,
                                                     const QString &column, int row)
{
    if (!text.isEmpty())
        type(text);
    key(leave);
    return waitForField(dw, column, row);
}

QString RoadFixture::cellText(const QString &cell) const
{
    QFile file(m_probePath + u".shown"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // The '=' is part of the comparison, so that a cell's name does not match a longer one
        // that begins the same. "dw_1:1:d_amount=2.5" gives "2.5". The file is read once, without
        // waiting; a road that expects a change has to wait for it first.
        if (line.startsWith(cell + u'='))
            return line.mid(cell.size() + 1);
    }
    return {};
}

::testing::AssertionResult RoadFixture::click(const QString &target)
{
    const auto placeNow = [&] {
        QString place;
        QFile file(m_probePath + u".targets"_s);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                if (line.startsWith(target + u'='))
                    place = line.mid(target.size() + 1);
            }
        }
        return place;
    };
    // Where it stays: a window the window manager still moves (the frame maximised just after
    // the sign-in) takes the click somewhere else.
    constexpr int kSettledMs = 300;
    QString place;
    QDeadlineTimer settled(kSettledMs);
    const QDeadlineTimer deadline(15000);
    do {
        const QString now = placeNow();
        // Any change starts the 300 ms again, also a place that disappears. A target first seen at
        // 0 ms and moved at 200 ms is taken at about 500 ms, not 300. An empty place never counts
        // as settled.
        if (now != place) {
            place = now;
            settled.setRemainingTime(kSettledMs);
        } else if (!place.isEmpty() && settled.hasExpired()) {
            break;
        }
        QThread::msleep(kPollMs);
    } while (!deadline.hasExpired());
    const QStringList xy = place.split(u',');
    // A place is "x,y". One never reported is empty and splits into a single empty piece, so it
    // ends here too.
    if (xy.size() != 2)
        return failure(u"the place to click "_s + target);
    QString out;
    // No --sync: it waits for a motion that never comes when the pointer is already there.
    // The server takes the fake events in order, so the click lands where the pointer went.
    if (!m_desk->xdotool({u"mousemove"_s, xy[0], xy[1], u"click"_s, u"1"_s}, &out))
        return ::testing::AssertionFailure() << "xdotool click on " << qPrintable(target) << ": " << qPrintable(out);
    return ::testing::AssertionSuccess();
}

Desk RoadFixture::desk() const
{
    QFile file(m_probePath);
    // Before the program's first report there is no file, and the empty Desk reads as "" for every
    // name.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(QString::fromUtf8(file.readAll()).trimmed());
}

::testing::AssertionResult RoadFixture::failure(const QString &what) const
{
    // Reads the desk anew, so the message shows it as it is after the wait gave up.
    return ::testing::AssertionFailure() << "waited in vain for " << qPrintable(what)
                                         << "\n  the desk: " << qPrintable(desk().line);
}

::testing::AssertionResult RoadFixture::waitFor(const std::function<bool(const Desk &)> &condition, const QString &what,
                                                int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        // Checked before the process state, so a condition the last report fulfils still succeeds
        // after the program has ended. It is tested at least once, even with a timeout of 0.
        if (condition(desk()))
            return ::testing::AssertionSuccess();
        if (m_program && m_program->state() == QProcess::NotRunning)
            return ::testing::AssertionFailure() << "the program ended while waiting for " << qPrintable(what);
        QThread::msleep(kPollMs);
    } while (!deadline.hasExpired());
    return failure(what);
}

::testing::AssertionResult RoadFixture::waitForField(const QString &dw, const QString &column, int row)
{
    return waitFor(
        [&](const Desk &d) {
            return d[u"dw"_s] == dw && d[u"column"_s].compare(column, Qt::CaseInsensitive) == 0
                   && (row == 0 || d[u"row"_s] == QString::number(row));
        },
        u"the focus in %1.%2%3"_s.arg(dw, column, row ? u" row %1"_s.arg(row) : QString()));
}

::testing::AssertionResult RoadFixture::waitForTitle(const QString &title)
{
    return waitFor([&](const Desk &d) { return d[u"active"_s] == title; }, u"the window \"%1\""_s.arg(title));
}

::testing::AssertionResult RoadFixture::waitForSheet(const QString &className)
{
    return waitFor([&](const Desk &d) { return d[u"sheet"_s] == className; }, u"the sheet "_s + className);
}

::testing::AssertionResult RoadFixture::waitForModalForm(const QString &className)
{
    int number = 0;
    auto up = waitFor(
        [&](const Desk &d) {
            number = d[u"modals"_s].toInt();
            return d[u"window"_s] == className && !d[u"modal"_s].isEmpty();
        },
        u"the modal form "_s + className);
    // The probe counts a form among its modals too. Taking it as answered keeps waitForMessage()
    // from mistaking the form for a message: with the form as number 2, only a box numbered 3 or
    // more is new. The maximum keeps the count from going back.
    if (up)
        m_answered = std::max(m_answered, number);
    return up;
}

::testing::AssertionResult RoadFixture::waitForMessage(QString *title, int *number)
{
    // Each message counts once, also when the next one has the same title and comes up at once.
    QString shown;
    int counted = 0;
    if (auto up = waitFor(
            [&](const Desk &d) {
                shown = d[u"modal"_s];
                counted = d[u"modals"_s].toInt();
                // All four must hold in one reading: a box is up, it is the active window and so
                // gets the keys, its number is above the last one answered, and it is not marked
                // unseen. With m_answered at 1, a second box of the same title is number 2 and
                // counts as new.
                return !shown.isEmpty() && d[u"active"_s] == shown && counted > m_answered && d[u"unseen"_s] != u"1"_s;
            },
            u"a message box"_s);
        !up)
        return up;
    if (title)
        *title = shown;
    if (number)
        *number = counted;
    // Counted only after the wait succeeded, so a timeout leaves the box to be waited for again.
    m_answered = counted;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RoadFixture::answerCode(const QString &code, const QString &keys)
{
    QString title;
    if (auto answered = answer(keys, &title); !answered)
        return answered;
    // Compared after the box was answered, so a wrong message is already closed when this fails.
    if (title != code)
        return ::testing::AssertionFailure() << "the message was " << qPrintable(title) << ", not " << qPrintable(code);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RoadFixture::answer(const QString &keys, QString *title)
{
    QString shown;
    int number = 0;
    if (auto up = waitForMessage(&shown, &number); !up)
        return up;
    if (title)
        *title = shown;
    key(keys);
    // The next box may come up before the probe is read without one, so a higher number also means
    // this box has gone: after number 3, either no modal or a count of 4 ends the wait.
    return waitFor([&](const Desk &d) { return d[u"modal"_s].isEmpty() || d[u"modals"_s].toInt() > number; },
                   u"the message box \"%1\" to close"_s.arg(shown));
}

::testing::AssertionResult RoadFixture::waitForRows(const QString &sql, const QStringList &expected, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QStringList read;
    do {
        read = rows(sql);
        // The order of the rows counts as well, so a query for several rows needs an ORDER BY. The
        // state of the program is not looked at, which lets this be used after stop().
        if (read == expected)
            return ::testing::AssertionSuccess();
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return ::testing::AssertionFailure() << qPrintable(sql) << "\n  read:     " << qPrintable(read.join(u" ; "_s))
                                         << "\n  expected: " << qPrintable(expected.join(u" ; "_s))
                                         << "\n  the desk: " << qPrintable(desk().line);
}

} // namespace roads
