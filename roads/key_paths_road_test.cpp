// Every kind of window change the program has, typed twice: once slowly, as a person watching
// the screen (a pause after each key, and the next key only once the program has done with the
// last), once in one stream with no pause while the program shares its processor with others.
// Each way, what is stored, the windows left open and the field holding the focus must be the
// same: what the path's keys lead to.
#include "roads/entry_road_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <csignal>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Where a path's keys begin.
enum class Begin {
    SignIn, // at the sign-in window, the user name and password typed in
    Frame,  // signed in, the frame up
};

struct KeyPath
{
    const char *name;
    Begin begin;
    // "{F2}" is a key by its xdotool name; any other character is typed. "{look:Title}" is the
    // typist looking at the window of that title before going on (a window of Qt's own that is
    // not ready for keys as soon as it is up). "{refused}" is where the program refuses what the
    // keys before it did (with the message of the path, if any): typing slowly, the typist sees
    // it and stops; in one stream the keys after it were typed before it showed, and are
    // dropped. "{answer}", after "{refused}": the typist who stopped at the refusal (typing
    // slowly, at once; in one stream, after the keys before this mark, every one of them dropped
    // while the keyboard was never quiet) reads it and answers it with the keys after this
    // mark. "{pause}": in one stream, the program is held still from that key to the end of
    // the path, as a program busy a while (a lock waited for) is: it reads every key after it
    // at once, typed before anything those keys lead to could show. "{lock}": another program
    // holds the database's write lock from there to the end of the path, longer than the
    // program waits for it.
    const char16_t *keys;
    // What is stored then, as stored() reads it, one entry a line joined by " ; ".
    const char16_t *stored;
    // The sheets open, front to back, then "|" and the windows shown.
    const char16_t *windows;
    // The window, control, column and row of the field with the focus.
    const char16_t *focus;
    // A file the keys save, in the program's home folder.
    const char16_t *savedFile = nullptr;
    // What the field with the focus shows, where the keys leave a sheet's first field typed in
    // and nothing stored.
    const char16_t *text = nullptr;
    // The title of the message left on screen, where a refusal stops the keys.
    const char16_t *message = nullptr;
    // What cells of the sheet show then, behind the message: "dw_1:1:d_amount=15.00", more
    // than one joined by " ; ".
    const char16_t *shown = nullptr;
    // In one stream, the time from one key to the next; 0: as fast as a road types.
    int streamKeyMs = 0;
};

enum class Pace { Slow, StreamUnderLoad };

void PrintTo(const KeyPath &path, std::ostream *out)
{
    *out << path.name;
}

// Some processors' worth of spinning threads on the processor the program is held to, while
// it lives: the program gets a share of one processor only, as on a machine busy with other
// work.
class ProcessorLoad
{
public:
    explicit ProcessorLoad(qint64 program)
    {
        // One of the processors this process may use, a different one for roads run side by side.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        EXPECT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
        std::vector<int> usable;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                usable.push_back(cpu);
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(usable.at(std::size_t(program) % usable.size()), &one);
        // Every thread of the program, the X connection's reader among them.
        for (const QString &thread : QDir(u"/proc/%1/task"_s.arg(program)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            EXPECT_EQ(sched_setaffinity(pid_t(thread.toLongLong()), sizeof one, &one), 0)
                << "thread " << qPrintable(thread);
        for (int i = 0; i < kSpinners; ++i) {
            m_spinners.emplace_back([this, one] {
                pthread_setaffinity_np(pthread_self(), sizeof one, &one);
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~ProcessorLoad()
    {
        m_stop = true;
        for (std::thread &spinner : m_spinners)
            spinner.join();
    }
    ProcessorLoad(const ProcessorLoad &) = delete;
    ProcessorLoad &operator=(const ProcessorLoad &) = delete;

private:
    static constexpr int kSpinners = 2;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_spinners;
};

// The program held still while it lives (it reads nothing, the window system keeps what is
// typed at it), then let go on.
class HeldStill
{
public:
    explicit HeldStill(qint64 program) : m_program(pid_t(program)) { EXPECT_EQ(kill(m_program, SIGSTOP), 0); }
    ~HeldStill() { EXPECT_EQ(kill(m_program, SIGCONT), 0); }
    HeldStill(const HeldStill &) = delete;
    HeldStill &operator=(const HeldStill &) = delete;

private:
    pid_t m_program;
};

class KeyPathRoad : public roads::EntryRoadFixture, public ::testing::WithParamInterface<std::tuple<KeyPath, Pace>>
{
protected:
    void SetUp() override
    {
        EntryRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        systemSettings("defaultloc=MAIN\nwalkincust=WALKIN\n");
        exec({u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('WALKIN', 'Walk-in', 0)"_s,
              u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C1', 'Hardware')"_s,
              u"INSERT INTO customer_type (s_customer_type_code, s_customer_type_name) VALUES"
              u" ('R', 'Retail'), ('W', 'Wholesale')"_s,
              u"INSERT INTO item_type (s_type_code, s_type_name) VALUES ('T1', 'Hand tool')"_s,
              u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SV1', 'Repair', 50)"_s});
        QDir().mkpath(home());
        programEnvironment(u"HOME"_s, home());
        // The program's folder, where a file name without a folder is taken.
        m_folderBefore = QDir::currentPath();
        QDir::setCurrent(home());
    }

    void TearDown() override
    {
        if (m_locked)
            db().rollback();
        EntryRoadFixture::TearDown();
        if (!m_folderBefore.isEmpty())
            QDir::setCurrent(m_folderBefore);
    }

    QString m_folderBefore;
    bool m_locked = false;

    QString home() const { return QDir(folder()).filePath(u"home"_s); }

    // The cells of the path's `shown`, each as "cell=text", and what the probe reports them to show.
    QString shownWanted() const
    {
        const KeyPath &path = std::get<0>(GetParam());
        return path.shown ? QString::fromUtf16(path.shown) : QString();
    }
    QString shownNow() const
    {
        QStringList cells = shownWanted().split(u" ; "_s, Qt::SkipEmptyParts);
        for (QString &cell : cells) {
            const QString name = cell.section(u'=', 0, 0);
            cell = name + u'=' + cellText(name);
        }
        return cells.join(u" ; "_s);
    }

    // The keys of a path, by their xdotool names, in stretches between the windows the typist
    // looks at ("look:Title").
    static QList<QStringList> keyNames(const QString &keys)
    {
        QList<QStringList> stretches{{}};
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QStringList &names = stretches.last();
            const QChar c = keys.at(i);
            if (c == u'{') {
                const qsizetype end = keys.indexOf(u'}', i);
                const QString name = keys.mid(i + 1, end - i - 1);
                if (name.startsWith(u"look:"_s) || name == u"refused"_s || name == u"answer"_s || name == u"pause"_s
                    || name == u"lock"_s)
                    stretches << QStringList{name};
                else
                    names << name;
                i = end;
                continue;
            }
            switch (c.unicode()) {
            case u' ': names << u"space"_s; break;
            case u'.': names << u"period"_s; break;
            case u'-': names << u"minus"_s; break;
            default: names << QString(c);
            }
        }
        return stretches;
    }

    // The window of that title up and done with the keys before it, and looked at a while.
    void look(const QString &title)
    {
        ASSERT_TRUE(waitFor(
            [&](const roads::Desk &d) {
                return d[u"active"_s] == title && d[u"held"_s] == u"0"_s && d[u"settled"_s] == u"1"_s;
            },
            u"the window "_s + title));
        QThread::msleep(kLookMs);
    }

    void typeSlowly(const QStringList &keys)
    {
        for (const QString &name : keys) {
            if (name.startsWith(u"look:"_s)) {
                ASSERT_NO_FATAL_FAILURE(look(name.mid(5)));
                continue;
            }
            if (name == u"pause"_s)
                continue;
            if (name == u"lock"_s) {
                ASSERT_NO_FATAL_FAILURE(lockTheDatabase());
                continue;
            }
            key(name);
            QThread::msleep(kPauseMs);
            ASSERT_TRUE(
                waitFor([](const roads::Desk &d) { return d[u"held"_s] == u"0"_s && d[u"settled"_s] == u"1"_s; },
                        u"the program done with the key "_s + name, 30000));
            // LUDMOX_ROAD_TRACE=1 shows what each key led to.
            if (qEnvironmentVariableIsSet("LUDMOX_ROAD_TRACE"))
                std::cerr << qPrintable(name) << ": " << qPrintable(desk().line) << '\n';
        }
    }

    // The refusal on screen, seen and read, as the typist answers it.
    void readRefusal()
    {
        ASSERT_TRUE(waitFor(
            [](const roads::Desk &d) {
                return !d[u"modal"_s].isEmpty() && d[u"active"_s] == d[u"modal"_s] && d[u"unseen"_s] == u"0"_s;
            },
            u"the refusal on screen"_s));
        QThread::msleep(kLookMs);
    }

    void typeInOneStream(const QList<QStringList> &stretches)
    {
        const KeyPath &path = std::get<0>(GetParam());
        const QString delay = QString::number(path.streamKeyMs > 0 ? path.streamKeyMs : kStreamKeyMs);
        const ProcessorLoad load(programId());
        std::unique_ptr<HeldStill> still;
        for (QStringList keys : stretches) {
            if (!keys.isEmpty() && keys.first().startsWith(u"look:"_s)) {
                ASSERT_NO_FATAL_FAILURE(look(keys.takeFirst().mid(5)));
            }
            if (keys.removeAll(u"pause"_s) > 0)
                still = std::make_unique<HeldStill>(programId());
            if (keys.removeAll(u"lock"_s) > 0) {
                ASSERT_NO_FATAL_FAILURE(lockTheDatabase());
            }
            keys.removeAll(u"refused"_s);
            // The typist who went on typing stops at last, sees the refusal and answers it.
            if (keys.removeAll(u"answer"_s) > 0) {
                ASSERT_NO_FATAL_FAILURE(readRefusal());
            }
            QString out;
            if (!keys.isEmpty()) {
                EXPECT_TRUE(xdesk().xdotool(QStringList{u"key"_s, u"--delay"_s, delay} + keys, &out))
                    << qPrintable(out);
            }
        }
        still.reset();
        // Until the program has done with them, under the same load.
        const QDeadlineTimer deadline(60000);
        QString seen;
        while (!deadline.hasExpired() && !done()) {
            if (qEnvironmentVariableIsSet("LUDMOX_ROAD_TRACE") && desk().line != seen) {
                seen = desk().line;
                std::cerr << qPrintable(seen) << '\n';
            }
            QThread::msleep(20);
        }
    }

    // What the documents, master files and code tables hold.
    QStringList stored()
    {
        QStringList all;
        for (const QString &sale : rows(u"SELECT s_tran_no, c_status, d_cash_payment, d_total_amount"
                                        " FROM sales_entry_hdr ORDER BY s_tran_no"_s)) {
            QStringList lines = rows(u"SELECT s_product_code, d_qty FROM sales_entry_dtl WHERE s_tran_no = '%1'"
                                     " ORDER BY s_product_code"_s.arg(sale.section(u'|', 0, 0)));
            all << u"sale "_s + sale + u'|' + lines.replaceInStrings(u"|"_s, u"x"_s).join(u',');
        }
        const auto documents = [&](const QString &kind, const QString &header, const QString &party,
                                   const QString &lines, const QString &cost) {
            const QString headers = u"SELECT s_tran_no, %1, c_status, d_total_amount FROM %2 ORDER BY s_tran_no"_s;
            for (const QString &document : rows(headers.arg(party, header))) {
                QStringList items = rows(u"SELECT s_item_code, d_qty, %1 FROM %2 WHERE s_tran_no = '%3'"
                                         " ORDER BY s_item_code"_s.arg(cost, lines, document.section(u'|', 0, 0)));
                all << kind + u' ' + document.section(u'|', 1) + u'|' + items.join(u',');
            }
        };
        documents(u"receiving"_s, u"receiving_hdr"_s, u"s_supplier_code"_s, u"receiving_dtl"_s, u"d_unit_cost"_s);
        documents(u"issuance"_s, u"issuance_hdr"_s, u"s_customer_code"_s, u"issuance_dtl"_s, u"d_issued_cost"_s);
        for (const QString &customer : rows(u"SELECT s_customer_name, s_customer_type_code, s_address_1 FROM customer"
                                            " WHERE s_customer_code NOT IN ('C001', 'WALKIN') ORDER BY 1"_s))
            all << u"customer "_s + customer;
        for (const QString &code : rows(u"SELECT s_class_code, s_class_name FROM class ORDER BY 1"_s))
            all << u"class "_s + code;
        return all;
    }

    // Once the program is done with the keys before: it took no lock of its own meanwhile.
    void lockTheDatabase()
    {
        ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"held"_s] == u"0"_s && d[u"settled"_s] == u"1"_s; },
                            u"the program done with the keys before the lock"_s));
        ASSERT_EQ(db().begin(), 0) << qPrintable(db().SQLErrText());
        m_locked = true;
    }

    static QString windowsOf(const roads::Desk &d) { return d[u"sheets"_s] + u'|' + d[u"windows"_s]; }
    static QString messageOf(const KeyPath &path)
    {
        return path.message ? QString::fromUtf16(path.message) : QString();
    }
    static QString focusOf(const roads::Desk &d)
    {
        return u"%1 %2.%3 %4"_s.arg(d[u"window"_s], d[u"dw"_s], d[u"column"_s], d[u"row"_s]);
    }

    // The program has done with the keys and shows what they lead to.
    bool done()
    {
        const KeyPath &path = std::get<0>(GetParam());
        const roads::Desk d = desk();
        return d[u"held"_s] == u"0"_s && d[u"settled"_s] == u"1"_s && windowsOf(d) == QString::fromUtf16(path.windows)
               && focusOf(d) == QString::fromUtf16(path.focus) && d[u"modal"_s] == messageOf(path)
               && (!path.text || d[u"text"_s] == QString::fromUtf16(path.text)) && shownNow() == shownWanted()
               && stored().join(u" ; "_s) == QString::fromUtf16(path.stored);
    }

    static constexpr int kPauseMs = 200;
    static constexpr int kLookMs = 1000;
    static constexpr int kStreamKeyMs = 30;
};

TEST_P(KeyPathRoad, WhatTheKeysLeadToIsTheSameSlowlyAndInOneStream)
{
    const auto &[path, pace] = GetParam();
    ASSERT_TRUE(start());
    if (path.begin == Begin::SignIn) {
        ASSERT_TRUE(fillSignIn());
    } else {
        ASSERT_TRUE(signIn());
    }
    const QList<QStringList> keys = keyNames(QString::fromUtf16(path.keys));
    if (pace == Pace::Slow) {
        // Nothing after a refusal, unless the path answers it.
        bool stopped = false;
        for (QStringList stretch : keys) {
            if (stretch.value(0) == u"refused"_s) {
                stopped = true;
                continue;
            }
            if (stretch.value(0) == u"answer"_s) {
                ASSERT_NO_FATAL_FAILURE(readRefusal());
                stretch.removeFirst();
                stopped = false;
            }
            if (!stopped) {
                ASSERT_NO_FATAL_FAILURE(typeSlowly(stretch));
            }
        }
    } else {
        ASSERT_NO_FATAL_FAILURE(typeInOneStream(keys));
    }

    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && !done())
        QThread::msleep(100);
    // The release of a key whose press closed its window is sent back to the program a moment
    // after the path is done (ui/blocked_key_relay.h): the desk is read once it holds no key.
    roads::Desk d = desk();
    while (!deadline.hasExpired() && d[u"held"_s] != u"0"_s) {
        QThread::msleep(50);
        d = desk();
    }
    EXPECT_EQ(stored().join(u" ; "_s).toStdString(), QString::fromUtf16(path.stored).toStdString());
    EXPECT_EQ(windowsOf(d).toStdString(), QString::fromUtf16(path.windows).toStdString());
    EXPECT_EQ(focusOf(d).toStdString(), QString::fromUtf16(path.focus).toStdString()) << qPrintable(d.line);
    EXPECT_EQ(d[u"modal"_s].toStdString(), messageOf(path).toStdString()) << "the message left on screen";
    if (path.text) {
        EXPECT_EQ(d[u"text"_s].toStdString(), QString::fromUtf16(path.text).toStdString());
    }
    EXPECT_EQ(shownNow().toStdString(), shownWanted().toStdString()) << "what the sheet shows";
    EXPECT_EQ(d[u"held"_s].toStdString(), "0") << "keys still held";
    if (path.savedFile) {
        EXPECT_TRUE(QFileInfo(QDir(home()).filePath(QString::fromUtf16(path.savedFile))).size() > 0)
            << "the file saved; the folder holds " << qPrintable(QDir(home()).entryList(QDir::Files).join(u", "_s));
    }
}

// A sale on the first line: the item picked by its name, the quantity, F8 to the cash, the
// cash, F2 to save and post it, Escape to close its invoice preview.
#define SALE(item, qty, cash) item u"{Tab}" qty u"{F8}" cash u"{F2}{Escape}"
// The first administrator password, as the road's app.ini names it.
#define ADMIN_PASSWORD u"road-adm1"
// A cashier's pace, a key every 120 ms.
constexpr int kCashiersKeyMs = 120;

// clang-format off
const KeyPath kPaths[] = {
    // The keys typed while the sign-in window finishes and the frame opens are the frame's.
    {"SignInIntoTheFrame", Begin::SignIn, u"{Return}{ctrl+1}" SALE(u"Nails", u"2", u"10"),
     u"sale SAL0000001|CL|10|5|NAILx2 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1"},
    // A sheet by its key, its save's three questions answered as typed.
    {"ReceivingByItsKeyWithTheAnswersToItsSave", Begin::Frame,
     u"{ctrl+2}{Return}S001{Return}NAIL{Return}5{Return}1.5{F2}{Return}{Return}{Escape}",
     u"receiving S001|CL|7.5|NAIL|5|1.5 ; class C1|Hardware",
     u"w_receiving_entry,w_form_explorer|w_mdi", u"w_receiving_entry dw_1.d_unit_cost 1"},
    // A receipt whose date is cleared is refused at its save, naming the date: nothing is
    // stored, and the cursor waits in the date.
    {"ReceivingWithItsDateClearedIsRefused", Begin::Frame,
     u"{ctrl+2}{ctrl+a}{BackSpace}{Return}S001{Return}NAIL{Return}5{Return}1.5{F2}{look:SYS0000003}{Return}",
     u"class C1|Hardware",
     u"w_receiving_entry,w_form_explorer|w_mdi", u"w_receiving_entry dw_2.dt_date 1"},
    // A line's unit cost cleared and saved at once, the text still in its field: the save is
    // refused for it, and behind the refusal the line's amount and the total follow the blank
    // cost; the same on a document saved before.
    {"ReceivingWithItsCostClearedInTheFieldIsRefused", Begin::Frame,
     u"{ctrl+2}{Return}S001{Return}NAIL{Return}3{Return}5{Tab}{shift+Tab}{ctrl+a}{BackSpace}{F2}{refused}",
     u"class C1|Hardware",
     u"w_receiving_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000011",
     u"dw_1:1:d_unit_cost= ; dw_1:1:d_amount= ; dw_2:1:d_total_amount=.00"},
    {"ReceivingSavedWithItsCostClearedInTheFieldIsRefused", Begin::Frame,
     u"{ctrl+2}{Return}S001{Return}NAIL{Return}3{Return}5{F2}{Return}{Escape}{ctrl+a}{BackSpace}{F2}{refused}",
     u"receiving S001|OP|15|NAIL|3|5 ; class C1|Hardware",
     u"w_receiving_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000011",
     u"dw_1:1:d_unit_cost= ; dw_1:1:d_amount= ; dw_2:1:d_total_amount=.00"},
    // A code grid from the menu, a row added from its File menu, typed and saved.
    {"CodeGridByTheMenu", Begin::Frame, u"{alt+i}m{Down}{Return}{alt+f}{Return}C2{Tab}Tools{F2}",
     u"class C1|Hardware ; class C2|Tools",
     u"w_m_class,w_form_explorer|w_mdi", u"w_m_class dw_1.s_class_name 2"},
    // A master file from the menu; its drop-down opened and closed, then picked by typing; a
    // save that asks nothing.
    {"MasterFileByTheMenuWithADropDown", Begin::Frame,
     u"{alt+i}m{Down}{Down}{Down}{Down}{Down}{Down}{Return}Ana Cruz{Tab}{alt+Down}{Escape}Wh{Tab}12 Main St{F2}",
     u"customer Ana Cruz|W|12 Main St ; class C1|Hardware",
     u"w_m_customer,w_form_explorer|w_mdi", u"w_m_customer dw_1.s_address_1 1"},
    // The receiving again, from the menu.
    {"ReceivingByTheMenuWithTheAnswersToItsSave", Begin::Frame,
     u"{alt+i}t{Return}{Return}S001{Return}NAIL{Return}5{Return}1.5{F2}{Return}{Return}{Escape}",
     u"receiving S001|CL|7.5|NAIL|5|1.5 ; class C1|Hardware",
     u"w_receiving_entry,w_form_explorer|w_mdi", u"w_receiving_entry dw_1.d_unit_cost 1"},
    // Every other sheet typed into as soon as its key or menu entry is typed: the keys land in
    // its first field. A code grid opens on its stored first row, at the end of the name.
    {"TimeLogByItsKey", Begin::Frame, u"{ctrl+3}SV1", u"class C1|Hardware",
     u"w_time_tracking,w_form_explorer|w_mdi", u"w_time_tracking dw_1.s_service_code 1", nullptr, u"SV1"},
    {"IssuanceByTheMenu", Begin::Frame, u"{alt+i}t{Down}{Return}NAIL", u"class C1|Hardware",
     u"w_issuance_entry,w_form_explorer|w_mdi", u"w_issuance_entry dw_1.s_item_code 1", nullptr, u"NAIL"},
    {"ItemTypeByTheMenu", Begin::Frame, u"{alt+i}m{Return}s", u"class C1|Hardware",
     u"w_m_item_type,w_form_explorer|w_mdi", u"w_m_item_type dw_1.s_type_name 1", nullptr, u"Hand tools"},
    {"ItemMasterFileByTheMenu", Begin::Frame, u"{alt+i}m{Down}{Down}{Return}Saw", u"class C1|Hardware",
     u"w_m_item_master,w_form_explorer|w_mdi", u"w_m_item_master dw_1.s_item_name 1", nullptr, u"Saw"},
    {"ServicesByTheMenu", Begin::Frame, u"{alt+i}m{Down}{Down}{Down}{Return}s", u"class C1|Hardware",
     u"w_m_services,w_form_explorer|w_mdi", u"w_m_services dw_1.s_description 1", nullptr, u"Repairs"},
    {"CustomerTypeByTheMenu", Begin::Frame, u"{alt+i}m{Down}{Down}{Down}{Down}{Return} shop", u"class C1|Hardware",
     u"w_m_customer_type,w_form_explorer|w_mdi", u"w_m_customer_type dw_1.s_customer_type_name 1", nullptr,
     u"Retail shop"},
    {"SupplierMasterFileByTheMenu", Begin::Frame, u"{alt+i}m{Down}{Down}{Down}{Down}{Down}{Return}Birch",
     u"class C1|Hardware", u"w_m_supplier,w_form_explorer|w_mdi", u"w_m_supplier dw_1.s_supplier_name 1", nullptr,
     u"Birch"},
    // Past the menu's separator.
    {"UsersByTheMenu", Begin::Frame, u"{alt+i}m{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Return}CLERK",
     u"class C1|Hardware", u"w_m_user_master,w_form_explorer|w_mdi", u"w_m_user_master dw_2.s_user_name 1", nullptr,
     u"CLERK"},
    {"SetMarkupByTheMenu", Begin::Frame,
     u"{alt+i}m{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Return}NAIL", u"class C1|Hardware",
     u"w_markup,w_form_explorer|w_mdi", u"w_markup dw_1.s_item_code 1", nullptr, u"NAIL"},
    // The field's own pop-up menu opened by the menu key: Select All chosen in it (the last
    // entry, above the first), and the name typed next replaces what it selected.
    {"AFieldsPopUpMenuByItsKey", Begin::Frame,
     u"{alt+i}m{Down}{Down}{Down}{Down}{Down}{Down}{Return}Ana Cruz{Menu}{Up}{Return}Bea Diaz{Tab}{alt+Down}{Escape}"
     u"Wh{Tab}12 Main St{F2}",
     u"customer Bea Diaz|W|12 Main St ; class C1|Hardware",
     u"w_m_customer,w_form_explorer|w_mdi", u"w_m_customer dw_1.s_address_1 1"},
    // The same typed while the program is held still from the moment the sheet is asked for: the
    // menu key's pop-up menu, which the window system sends ahead of the key itself, waits for
    // the name typed before it.
    {"AFieldsPopUpMenuByItsKeyTypedAhead", Begin::Frame,
     u"{alt+i}m{Down}{Down}{Down}{Down}{Down}{Down}{Return}{pause}Ana Cruz{Menu}{Up}{Return}Bea Diaz{Tab}{alt+Down}"
     u"{Escape}Wh{Tab}12 Main St{F2}",
     u"customer Bea Diaz|W|12 Main St ; class C1|Hardware",
     u"w_m_customer,w_form_explorer|w_mdi", u"w_m_customer dw_1.s_address_1 1"},
    // The cash cleared before F2 is no cash: the sale is refused as one paid too little is,
    // nothing of it stored.
    {"ASaleWithItsCashCleared", Begin::Frame, u"{ctrl+1}Nails{Tab}2{F8}{ctrl+a}{BackSpace}{F2}{refused}",
     u"class C1|Hardware", u"w_sales_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr,
     u"SYS0000011"},
    // A sheet opened over the sale and closed: the sale has its field back.
    {"ASheetOverTheSaleOpenedAndClosed", Begin::Frame, u"{ctrl+1}{ctrl+2}{Escape}" SALE(u"Nails", u"2", u"10"),
     u"sale SAL0000001|CL|10|5|NAILx2 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1"},
    // The help, chosen from the menu over the time log, read and closed by Escape: the time log
    // has its field back, and the keys typed next go into it.
    {"HelpOpenedAndClosedOverASheet", Begin::Frame, u"{ctrl+3}{alt+i}{Escape}{Right}{Down}{Return}{look:Ludmox Help}{Escape}SV1",
     u"class C1|Hardware", u"w_time_tracking,w_form_explorer|w_mdi", u"w_time_tracking dw_1.s_service_code 1",
     nullptr, u"SV1"},
    // A drop-down of the bar closed by Escape, the bar left by Escape: the keys go on in the field
    // the bar took the keyboard from (a grid's editor, closed meanwhile).
    {"TheMenuBarLeftByEscapeOverASheet", Begin::Frame, u"{ctrl+3}{alt+i}{Escape}{Escape}SV1", u"class C1|Hardware",
     u"w_time_tracking,w_form_explorer|w_mdi", u"w_time_tracking dw_1.s_service_code 1", nullptr, u"SV1"},
    // A sheet with changes closed by Escape: the question whether to save them, answered no.
    {"AQuestionOnClosingASheet", Begin::Frame, u"{ctrl+2}{Return}S001{Escape}n{ctrl+1}" SALE(u"Glue", u"1", u"6"),
     u"sale SAL0000001|CL|6|6|GLUEx1 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1"},
    // The invoice preview a posting opens, closed; then the sheet's File menu by its keys,
    // Close chosen; the next sale on a sheet opened anew.
    {"TheSheetsMenuAfterThePreview", Begin::Frame,
     u"{ctrl+1}" SALE(u"Nails", u"2", u"10") u"{alt+f}{Down}{Down}{Down}{Return}{ctrl+1}" SALE(u"Glue", u"1", u"6"),
     u"sale SAL0000001|CL|10|5|NAILx2 ; sale SAL0000002|CL|6|6|GLUEx1 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1"},
    // The preview's Save as PDF: its file dialog, once ready, takes the name typed.
    {"SaveAsPdfFromThePreview", Begin::Frame,
     u"{ctrl+1}Nails{Tab}2{F8}10{F2}{ctrl+s}{look:Save as PDF}invoice-7.pdf{Return}{Escape}",
     u"sale SAL0000001|CL|10|5|NAILx2 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1", u"invoice-7.pdf"},
    // The same with the name typed straight after Ctrl+S, before the dialog is up: the keys held
    // behind Ctrl+S and those typed once it is up reach it in the order typed.
    {"SaveAsPdfNamedStraightAfterItsKey", Begin::Frame,
     u"{ctrl+1}Nails{Tab}2{F8}10{F2}{ctrl+s}invoice-7.pdf{Return}{Escape}",
     u"sale SAL0000001|CL|10|5|NAILx2 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1", u"invoice-7.pdf"},
    // The print dialog answered straight after its key: the printer that writes a file (the last
    // one), the file's name typed in its field, Return. The name is taken in the program's
    // folder, the home folder.
    {"PrintedToAFileNamedStraightAfterItsKey", Begin::Frame,
     u"{ctrl+1}Nails{Tab}2{F8}10{F2}{ctrl+p}{alt+n}{End}{alt+f}printed-7.pdf{Return}{Escape}",
     u"sale SAL0000001|CL|10|5|NAILx2 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1", u"printed-7.pdf"},
    // A refusal in the middle of a stream: the keys typed after the key it answers, before it
    // showed, are not answers to it. It stays on screen over the document it refused, and
    // nothing after it is done. A sale of more than the stock, its posting refused.
    {"AStockShortageInTheMiddleOfAStream", Begin::Frame,
     u"{ctrl+1}Nails{Tab}30{F8}100{pause}{F2}{refused}{Escape}{F3}Glue{Tab}1{F8}6{F2}{Escape}",
     u"sale SAL0000001|OP|100|75|NAILx30 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000017"},
    // The database kept busy by another program past the wait while a sale is posted: the keys
    // typed meanwhile, the preview's Escape and the next sale, are not answers to the message.
    {"ADatabaseKeptBusyInTheMiddleOfAStream", Begin::Frame,
     u"{ctrl+1}Nails{Tab}2{F8}10{lock}{F2}{refused}{Escape}{F3}Glue{Tab}1{F8}6{F2}{Escape}",
     u"class C1|Hardware",
     u"w_sales_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000001"},
    // A code that names nothing, refused as its field is left.
    {"ACodeThatNamesNothingInTheMiddleOfAStream", Begin::Frame,
     u"{ctrl+2}{Return}S999{pause}{Return}{refused}NAIL{Return}5{Return}1.5{F2}{Return}{Return}{Escape}",
     u"class C1|Hardware",
     u"w_receiving_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000007"},
    // An issuance's customer code that names nothing, told as it is left; the item, quantity and
    // F2 typed on are no part of the customer code.
    {"AnIssuanceCustomerThatNamesNothingInTheMiddleOfAStream", Begin::Frame,
     u"{alt+i}t{Down}{Return}{shift+Tab}zzz{pause}{Tab}{refused}NAIL{Tab}2{Tab}{F2}",
     u"class C1|Hardware",
     u"w_issuance_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000007"},
    // The same customer code left empty: taken, and F2 names it as the field it needs.
    {"AnIssuanceCustomerLeftEmptyUntilF2", Begin::Frame,
     u"{alt+i}t{Down}{Return}{shift+Tab}{Tab}NAIL{Tab}2{Tab}2.75{pause}{F2}{refused}{Escape}",
     u"class C1|Hardware",
     u"w_issuance_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000003"},
    // Cash below the total.
    {"CashBelowTheTotalInTheMiddleOfAStream", Begin::Frame,
     u"{ctrl+1}Nails{Tab}2{F8}1{pause}{F2}{refused}0{F2}{Escape}{F3}Glue{Tab}1{F8}6{F2}{Escape}",
     u"class C1|Hardware",
     u"w_sales_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000011"},
    // A cashier who types on at 120 ms a key, never looking up: every key pressed while the
    // refusal comes up and while the keys go on is dropped; the cashier stops at last, sees it
    // and closes it with Escape. The sale refused stays on screen as it was typed, and the next
    // one is neither started nor posted. Stock short (its sale saved and still open):
    {"AStockShortageInACashiersStream", Begin::Frame,
     u"{ctrl+1}Nails{Tab}900{F8}5000{F2}{refused}{Escape}{F3}Glue{Tab}1{F8}6{F2}{answer}{Escape}",
     u"sale SAL0000001|OP|5000|2250|NAILx900 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1", nullptr, nullptr, nullptr, nullptr,
     kCashiersKeyMs},
    // Cash below the total (nothing of it stored):
    {"CashBelowTheTotalInACashiersStream", Begin::Frame,
     u"{ctrl+1}Nails{Tab}2{F8}1{F2}{refused}{Escape}{F3}Glue{Tab}1{F8}6{F2}{answer}{Escape}",
     u"class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1", nullptr, u"1", nullptr, nullptr,
     kCashiersKeyMs},
    // The same cashier who never stops: the refusal stays on screen however long the keys go on,
    // and none of them starts or posts anything.
    {"AStockShortageInACashiersStreamThatGoesOn", Begin::Frame,
     u"{ctrl+1}Nails{Tab}900{F8}5000{F2}{refused}{Escape}{F3}Glue{Tab}1{F8}6{F2}{Escape}{F3}Glue{Tab}1{F8}6{F2}"
     u"{Escape}",
     u"sale SAL0000001|OP|5000|2250|NAILx900 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000017", nullptr,
     kCashiersKeyMs},
    // Sales typed ahead past the stock, each closed and the next begun with F3: two of four
    // glues post, the third is refused, and the rest of the stream is dropped at its box.
    {"SalesTypedAheadPastTheStock", Begin::Frame,
     u"{ctrl+1}" SALE(u"Glue", u"4", u"30") u"{F3}" SALE(u"Glue", u"4", u"30") u"{F3}Glue{Tab}4{F8}30{F2}{refused}"
     u"{Escape}{F3}" SALE(u"Glue", u"4", u"30") u"{F3}" SALE(u"Glue", u"4", u"30") u"{F3}" SALE(u"Glue", u"4", u"30"),
     u"sale SAL0000001|CL|30|24|GLUEx4 ; sale SAL0000002|CL|30|24|GLUEx4 ; sale SAL0000003|OP|30|24|GLUEx4"
     u" ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"SYS0000017", nullptr, 25},
    // Cash below the total, answered and corrected: the cash typed after the refusal replaces
    // the refused one.
    {"CashBelowTheTotalCorrected", Begin::Frame,
     u"{ctrl+1}Nails{Tab}2{F8}1{F2}{refused}{answer}{Return}100{F2}{Escape}",
     u"sale SAL0000001|CL|100|5|NAILx2 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1"},
    // The Password form's refusals, with the first administrator password's notice answered
    // before them: the Return typed after a refusal and the sale after it are not taken.
    {"NewPasswordsThatDifferInTheMiddleOfAStream", Begin::Frame,
     u"{alt+d}{Down}{Down}{Return}{Return}" ADMIN_PASSWORD u"{Return}new-pass1{Return}new-pass2{pause}{Return}{refused}"
     u"{Return}{ctrl+1}Glue{Tab}1{F8}6{F2}{Escape}",
     u"class C1|Hardware",
     u"w_change_password,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"Password Alert"},
    // The notice of the first administrator password, shown as the Password form opens, takes
    // the keys typed while the program was busy opening it, as every notice does.
    {"TheFirstPasswordsNoticeTakesTheKeysTypedAhead", Begin::Frame,
     u"{pause}{alt+d}{Down}{Down}{Return}{Return}" ADMIN_PASSWORD u"{Return}new-pass1{Return}new-pass1{Return}{Return}"
     u"{ctrl+1}Glue{Tab}1{F8}6{F2}{Escape}",
     u"sale SAL0000001|CL|6|6|GLUEx1 ; class C1|Hardware",
     u"w_sales_entry,w_form_explorer|w_mdi", u"w_sales_entry dw_2.d_cash_payment 1"},
    {"AWrongOldPasswordInTheMiddleOfAStream", Begin::Frame,
     u"{alt+d}{Down}{Down}{Return}{Return}wrong-pass{pause}{Return}{refused}{Return}{ctrl+1}Glue{Tab}1{F8}6{F2}"
     u"{Escape}",
     u"class C1|Hardware",
     u"w_change_password,w_form_explorer|QMessageBox,w_mdi", u"w_mdi . ", nullptr, nullptr, u"Password Alert"},
    // Sheets one after another in one stream: a sale; a receiving of two lines with the answers
    // to its save; an issuance from the menu, two lines and the answers; a last sale.
    {"AChainOfSheets", Begin::Frame,
     u"{ctrl+1}" SALE(u"Nails", u"2", u"10")
     u"{ctrl+2}{Return}S001{Return}NAIL{Return}5{Return}1.5{Tab}GLUE{Return}2{Return}4{F2}{Return}{Return}{Escape}"
     u"{alt+i}t{Down}{Return}{shift+Tab}C001{Return}NAIL{Return}3{Return}2.75{Return}GLUE{Return}1{Return}6.5"
     u"{F2}{Return}{Return}{Escape}"
     u"{ctrl+1}" SALE(u"Glue", u"1", u"6"),
     u"sale SAL0000001|CL|10|5|NAILx2 ; sale SAL0000002|CL|6|6|GLUEx1"
     u" ; receiving S001|CL|15.5|GLUE|2|4,NAIL|5|1.5 ; issuance C001|CL|14.75|GLUE|1|6.5,NAIL|3|2.75 ; class C1|Hardware",
     u"w_sales_entry,w_issuance_entry,w_receiving_entry,w_sales_entry,w_form_explorer|w_mdi",
     u"w_sales_entry dw_2.d_cash_payment 1"},
};
// clang-format on

#undef SALE
#undef ADMIN_PASSWORD

std::string pathName(const ::testing::TestParamInfo<std::tuple<KeyPath, Pace>> &info)
{
    const auto &[path, pace] = info.param;
    return std::string(path.name) + (pace == Pace::Slow ? "Slowly" : "InOneStreamUnderLoad");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KeyPathRoad,
    ::testing::Combine(::testing::ValuesIn(kPaths), ::testing::Values(Pace::Slow, Pace::StreamUnderLoad)), pathName);

} // namespace
