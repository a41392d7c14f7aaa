/*
 * Checks calling events by name, at once and through the queue, against the rules stated in
 * core/events.h. Test objects append to a string list as their events run, and each test compares
 * that list, usually joined to one string, with the expected sequence, so a call that ran too
 * early, twice or not at all shows up as different text. Direct calls go to Recorder's invokable
 * members; the queue tests use Target, whose events are instance scripts. Queue, modal level and
 * missing-event report are shared by the whole process, so tests that change them put them back. A
 * name that finds no event fails the running test, hence the OptionalEvents scopes around
 * deliberate misses.
 */
#include "core/events.h"
#include "core/post_queue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives gtest a std::string it can print on a mismatch. Entries are parted by one space, so an
// empty entry is hard to see and an entry may itself hold a space, as "script 0" does.
std::string joined(const QStringList &log)
{
    return log.join(u' ').toStdString();
}

// Records every event that runs, in order, so the tests can compare sequences.
class Recorder : public QObject
{
    Q_OBJECT
public:
    QStringList log;

    Q_INVOKABLE long ue_plain()
    {
        // Members log before returning, so a refused call is recognised by the missing entry as
        // well as by its -1.
        log << QStringLiteral("plain");
        return 7;
    }
    // Doubling n shows that the argument arrived as a number: 21 gives 42, and the text "4" gives
    // 8.
    Q_INVOKABLE long ue_args(const QString &s, long n)
    {
        log << QStringLiteral("args(%1,%2)").arg(s).arg(n);
        return n * 2;
    }
    Q_INVOKABLE long ue_args(const QString &s)
    {
        log << QStringLiteral("args(%1)").arg(s);
        return 1;
    }
    Q_INVOKABLE void ue_void() { log << QStringLiteral("void"); }
    // The text looks like a number on purpose: a result of 12 would mean that it had been parsed,
    // where the rule is that a non-integer return type counts as 0.
    Q_INVOKABLE QString ue_text() { return QStringLiteral("12"); }
    Q_INVOKABLE long ue_when(const QDateTime &when, bool flag)
    {
        log << when.toString(Qt::ISODate) + (flag ? u" yes"_s : u" no"_s);
        return 0;
    }
    Q_INVOKABLE long ue_value(const rt::Value &v)
    {
        log << v.toString();
        // The sign tells a null Value from an empty text, which the log alone could not do, as
        // both may print as nothing.
        return v.isNull() ? -5 : 5;
    }
    Q_INVOKABLE long ue_decimal(const rt::Decimal &d)
    {
        log << d.toString();
        return 0;
    }
    // Logs nothing; the number returned is the whole evidence that the QVariant came through.
    Q_INVOKABLE long ue_any(const QVariant &v) { return v.toLongLong(); }
    Q_INVOKABLE long ue_name(const QString &name)
    {
        log << name;
        return 0;
    }
    // Takes a Recorder pointer, not a QObject pointer, so that an object of another class can be
    // refused.
    Q_INVOKABLE long ue_object(Recorder *other)
    {
        log << (other ? other->objectName() : u"null"_s);
        return 0;
    }
    // An event named like a Qt member function, declared with the trailing underscore.
    Q_INVOKABLE long destroy_()
    {
        log << QStringLiteral("destroy");
        return 4;
    }
    Q_INVOKABLE virtual long ue_overridable()
    {
        log << QStringLiteral("base");
        return 1;
    }
};

// The override needs no Q_INVOKABLE: the call by name finds the ancestor's entry, which calls the
// virtual function and so lands here. Q_OBJECT gives the class its own name, which the
// missing-event warnings are counted by.
class Descendant : public Recorder
{
    Q_OBJECT
public:
    // Extends the ancestor's script: ancestor first.
    long ue_overridable() override
    {
        Recorder::ue_overridable();
        log << QStringLiteral("descendant");
        return 2;
    }
};

TEST(TriggerEvent, CallsByNameWithConvertedArgumentsAndReturnsTheLong)
{
    Recorder r;
    EXPECT_EQ(rt::triggerEvent(&r, "ue_plain"), 7);
    EXPECT_EQ(rt::triggerEvent(&r, "UE_Args", "x", 21), 42);                 // case-insensitive
    EXPECT_EQ(rt::triggerEvent(&r, "ue_args", QStringLiteral("y")), 1);      // overload by count
    EXPECT_EQ(rt::triggerEvent(&r, "ue_args", "z", QStringLiteral("4")), 8); // text to long
    EXPECT_EQ(rt::triggerEvent(&r, "ue_void"), 0);
    EXPECT_EQ(rt::triggerEvent(&r, "ue_text"), 0); // a non-integer result counts as 0
    // A local time, so its ISO text carries no offset and the expected string is the same in every
    // time zone.
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 5));
    EXPECT_EQ(rt::triggerEvent(&r, "ue_when", when, true), 0);
    EXPECT_EQ(joined(r.log), "plain args(x,21) args(y) args(z,4) void 2024-02-29T13:05:00 yes");
}

TEST(TriggerEvent, MissingEventOrWrongArityOrBadArgumentRunsNothing)
{
    // Needed because in a test binary a missing event is reported as a test failure; without the
    // scope the deliberate misses below would fail this test.
    rt::OptionalEvents missingOnPurpose;
    Recorder r;
    EXPECT_EQ(rt::triggerEvent(&r, "ue_missing"), -1);
    EXPECT_EQ(rt::triggerEvent(&r, "ue_plain", 1), -1); // no one-argument overload
    EXPECT_EQ(rt::triggerEvent(&r, "ue_args", "a", 1, 2), -1);
    EXPECT_EQ(rt::triggerEvent(nullptr, "ue_plain"), -1);
    // The event exists with two arguments, so this -1 comes from the conversion and not from the
    // lookup. The same holds for "maybe" as a bool below.
    EXPECT_EQ(rt::triggerEvent(&r, "ue_args", "a", "abc"), -1); // "abc" is no long
    EXPECT_EQ(rt::triggerEvent(&r, "ue_when", QDateTime(), "maybe"), -1);
    // Qt's own slots are not events: deleteLater must not be reachable by name.
    EXPECT_EQ(rt::triggerEvent(&r, "deleteLater"), -1);
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_FALSE(rt::hasEvent(&r, "deleteLater", 0));
    EXPECT_TRUE(rt::hasEvent(&r, "ue_args", 2));
    EXPECT_FALSE(rt::hasEvent(&r, "ue_args", 3));
}

TEST(TriggerEvent, ValueAndDecimalArgumentsConvertBothWays)
{
    Recorder r;
    EXPECT_EQ(rt::triggerEvent(&r, "ue_value", QStringLiteral("abc")), 5);
    EXPECT_EQ(rt::triggerEvent(&r, "ue_value", QVariant()), -5); // null stays null
    EXPECT_EQ(rt::triggerEvent(&r, "ue_decimal", QStringLiteral("12.50")), 0);
    EXPECT_EQ(rt::triggerEvent(&r, "ue_decimal", 3), 0);
    EXPECT_EQ(rt::triggerEvent(&r, "ue_args", "v", rt::Value(9)), 18); // a Value into a long
    EXPECT_EQ(rt::triggerEvent(&r, "ue_name", rt::Decimal(5)), 0);     // a Decimal into text
    // Runs without an OptionalEvents scope: a failed conversion logs a warning but is not a
    // missing event, so it does not fail the test.
    EXPECT_EQ(rt::triggerEvent(&r, "ue_decimal", "x"), -1);
    EXPECT_EQ(rt::triggerEvent(&r, "ue_any", 31), 31); // QVariant as given
    Recorder other;
    other.setObjectName(u"other"_s);
    QObject plain;
    EXPECT_EQ(rt::triggerEvent(&r, "ue_object", &other), 0);
    EXPECT_EQ(rt::triggerEvent(&r, "ue_object", &plain), -1); // not a Recorder
    // Joined with a bar so that the null Value's empty entry stays visible as "||". The two
    // refused calls and ue_any leave no entry.
    EXPECT_EQ(r.log.join(u'|').toStdString(), "abc||12.5|3|args(v,9)|5|other");
}

TEST(TriggerEvent, TrailingUnderscoreMemberAnswersToTheNameWithoutIt)
{
    Recorder r;
    EXPECT_TRUE(rt::hasEvent(&r, "Destroy", 0));
    EXPECT_EQ(rt::triggerEvent(&r, "destroy"), 4);
    // The member's full name works too, as a plain match.
    EXPECT_EQ(rt::triggerEvent(&r, "destroy_"), 4);
    rt::OptionalEvents missingOnPurpose;
    EXPECT_EQ(rt::triggerEvent(&r, "destro"), -1);
    EXPECT_EQ(rt::triggerEvent(&r, "ue_plain_"), -1) << "the underscore is the member's, not the caller's";
    EXPECT_EQ(joined(r.log), "destroy destroy");
}

TEST(TriggerEvent, DescendantExtendsTheAncestorsEvent)
{
    Descendant d;
    EXPECT_EQ(rt::triggerEvent(&d, "ue_overridable"), 2);
    EXPECT_EQ(joined(d.log), "base descendant");
}

TEST(TriggerEvent, InstanceScriptTakesPrecedenceAndCanBeRemoved)
{
    Recorder r;
    rt::setScript(&r, "UE_PLAIN", [&r](const rt::EventArgs &args) -> long {
        r.log << QStringLiteral("script %1").arg(args.size());
        return 3;
    });
    // Recorder has no member of this name, so the script alone makes the event exist. value(0)
    // yields an invalid QVariant when no argument is given, which reads as 0.
    rt::setScript(&r, "clicked", [](const rt::EventArgs &args) -> long { return args.value(0).toLongLong(); });
    EXPECT_EQ(rt::triggerEvent(&r, "ue_plain"), 3);
    EXPECT_EQ(rt::triggerEvent(&r, "clicked", 11), 11);
    // A script is not matched by argument count: it answers with none here and with one above.
    EXPECT_TRUE(rt::hasEvent(&r, "clicked", 0));
    // An empty function removes the script although it was set under "UE_PLAIN", and the member
    // hidden until now answers again with 7.
    rt::setScript(&r, "ue_plain", {});
    EXPECT_EQ(rt::triggerEvent(&r, "ue_plain"), 7);
    EXPECT_EQ(joined(r.log), "script 0 plain");
}

TEST(MissingEvent, MisspeltNameFailsTheTestThatCallsIt)
{
    Recorder r;
    // The macro passes when its statement produces exactly one non-fatal failure containing the
    // text. The inner EXPECT_EQ must therefore hold; the one failure is the report itself.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(rt::triggerEvent(&r, "ue_plian"), -1),
                            "has no event ue_plian taking 0 argument(s)");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(rt::triggerEvent(&r, "ue_args", "a", 1, 2), -1),
                            "has no event ue_args taking 3 argument(s)");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(rt::postEvent(&r, "ue_plian")), "ue_plian");
    EXPECT_EQ(rt::pendingPostedCalls(), 0);
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(MissingEvent, CallsThatMayFindNothingAreNotReported)
{
    Recorder r;
    EXPECT_EQ(rt::triggerOptionalEvent(&r, "ue_descendants_only"), -1);
    EXPECT_FALSE(rt::postOptionalEvent(&r, "ue_descendants_only"));
    EXPECT_EQ(rt::triggerOptionalEvent(&r, "ue_plain"), 7) << "an optional event still runs";
    {
        rt::OptionalEvents mayBeMissing;
        EXPECT_EQ(rt::triggerEvent(&r, "ue_descendants_only"), -1);
        EXPECT_FALSE(rt::postEvent(&r, "ue_descendants_only"));
    }
    // The scope has ended.
    EXPECT_NONFATAL_FAILURE(rt::triggerEvent(&r, "ue_descendants_only"), "ue_descendants_only");
    EXPECT_EQ(rt::triggerEvent(nullptr, "ue_plain"), -1) << "a null object is not reported";
    EXPECT_EQ(joined(r.log), "plain");
}

TEST(MissingEvent, TheProgramWarnsOncePerNameAndClass)
{
    // Static because the message handler is a plain function pointer: its lambda may capture
    // nothing, yet can still reach a static.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previousHandler =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    // The empty function brings back the default warning; the report of the test binary is kept so
    // that it can be restored.
    const rt::MissingEventReport testReport = rt::setMissingEventReport({});
    Recorder r;
    Descendant d;
    // Five misses, three warnings: the first three share class and name, whatever the case, the
    // argument count or whether the event is posted; the next differs by class and the last by
    // name.
    rt::triggerEvent(&r, "ue_warned_once");
    rt::triggerEvent(&r, "UE_Warned_Once", 1); // the same name, told already
    rt::postEvent(&r, "ue_warned_once");
    rt::triggerEvent(&d, "ue_warned_once"); // another class
    rt::triggerEvent(&r, "ue_warned_too");
    // Both are restored before the ASSERT, which leaves the function when it fails and would
    // otherwise keep them in place for later tests.
    rt::setMissingEventReport(testReport);
    qInstallMessageHandler(previousHandler);

    ASSERT_EQ(warnings.size(), 3) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(u"Recorder has no event ue_warned_once"_s));
    EXPECT_TRUE(warnings[1].contains(u"Descendant has no event ue_warned_once"_s));
    EXPECT_TRUE(warnings[2].contains(u"ue_warned_too"_s));
}

// The order in which posted calls run, checked against the rules in core/events.h.
class PostQueueTest : public ::testing::Test
{
protected:
    // Drains the process-wide queue so that no call leaks into the next test. Targets local to the
    // test body are gone by now, so what is still queued for them is dropped, not run.
    void TearDown() override
    {
        rt::Yield();
        EXPECT_EQ(rt::pendingPostedCalls(), 0);
    }
    QStringList log;

    // An object whose every event appends its name and may run a follow-up.
    class Target : public QObject
    {
    public:
        Target(QStringList &log, const QStringList &names) : m_log(log)
        {
            // Events are set as instance scripts, not as invokable members, so each test can
            // choose its names and the nested class needs no Q_OBJECT, which moc does not accept
            // there.
            for (const QString &name : names)
                addEvent(name, {});
        }
        // Using a name again replaces its earlier script, which is how a test gives a follow-up to
        // an event listed in the constructor.
        void addEvent(const QString &name, std::function<void()> then)
        {
            rt::setScript(this, name, [this, name, then](const rt::EventArgs &args) -> long {
                // The name is logged before the follow-up runs, so whatever the follow-up causes
                // appears after it. An argument is added behind a colon: "E" with "x" logs "E:x".
                m_log << name + (args.isEmpty() ? QString() : u':' + args.value(0).toString());
                if (then)
                    then();
                return 0;
            });
        }

    private:
        // Refers to the fixture's list, which outlives the Targets a test creates in its body.
        QStringList &m_log;
    };
};

TEST_F(PostQueueTest, PostedCallsWaitForTheScriptAndRunInOrder)
{
    Target t(log, {u"A"_s, u"C"_s, u"D"_s});
    t.addEvent(u"B"_s, [&] { rt::postEvent(&t, "C"); });
    t.addEvent(u"A"_s, [&] { rt::postEvent(&t, "D"); });

    EXPECT_TRUE(rt::postEvent(&t, "A"));
    rt::triggerEvent(&t, "B");
    EXPECT_EQ(joined(log), "B") << "posting must not run anything";
    EXPECT_EQ(rt::pendingPostedCalls(), 2);
    // The queue holds A and C when this pass begins, so exactly these two run; D, posted meanwhile
    // by A, is left over.
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(log), "B A C");
    // D was posted by A while A ran from the queue: it goes behind C, into the next pass.
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(log), "B A C D");
}

TEST_F(PostQueueTest, ArgumentsTravelAndUnknownEventsAreRefused)
{
    Target t(log, {u"E"_s});
    EXPECT_FALSE(rt::postOptionalEvent(&t, "nothing_here"));
    // Can use the reporting form, since a null target is refused without a report.
    EXPECT_FALSE(rt::postEvent(nullptr, "E"));
    EXPECT_TRUE(rt::postEvent(&t, "E", QStringLiteral("x")));
    EXPECT_EQ(rt::pendingPostedCalls(), 1);
    rt::Yield();
    EXPECT_EQ(joined(log), "E:x");
}

TEST_F(PostQueueTest, DestroyedObjectsCallsAreDropped)
{
    // Held by pointer so that it can be destroyed while its call is still queued.
    auto doomed = std::make_unique<Target>(log, QStringList{u"gone"_s});
    Target kept(log, {u"kept"_s});
    rt::postEvent(doomed.get(), "gone");
    rt::postEvent(&kept, "kept");
    doomed.reset();
    rt::Yield();
    EXPECT_EQ(joined(log), "kept");
}

TEST_F(PostQueueTest, ModalLevelHoldsBackTheOpenersCalls)
{
    Target t(log, {u"opener"_s, u"modal"_s, u"after"_s});
    rt::postEvent(&t, "opener");
    {
        rt::ModalScope box;
        EXPECT_EQ(rt::modalLevel(), 1);
        rt::postEvent(&t, "modal");
        QCoreApplication::processEvents();
        EXPECT_EQ(joined(log), "modal") << "only the modal level's own calls run";
        // Yield has to return although "opener" is still queued: it waits for the calls of the
        // current level, not for an empty queue.
        rt::Yield();
        EXPECT_EQ(joined(log), "modal");
    }
    EXPECT_EQ(rt::modalLevel(), 0);
    rt::postEvent(&t, "after");
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(log), "modal opener after");
}

TEST_F(PostQueueTest, CallLeftFromAClosedModalLevelRunsInItsPlace)
{
    Target t(log, {u"first"_s, u"inner"_s, u"last"_s});
    rt::postEvent(&t, "first");
    {
        rt::ModalScope box;
        rt::postEvent(&t, "inner"); // the box closes before the event loop runs
    }
    // Posted at level 0 behind "inner", which was recorded at level 1. With the box closed "inner"
    // runs at level 0 but keeps its place, ahead of "last".
    rt::postEvent(&t, "last");
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(log), "first inner last");
}

TEST_F(PostQueueTest, YieldInsideAQueuedCallKeepsQueueOrder)
{
    Target t(log, {u"second"_s, u"posted_by_first"_s});
    t.addEvent(u"first"_s, [&] {
        rt::postEvent(&t, "posted_by_first");
        // The queue now holds "second" and "posted_by_first". Yield runs both inside this script,
        // so "first_done" comes last, and the outer pass must not run "second" again.
        rt::Yield();
        log << QStringLiteral("first_done");
    });
    rt::postEvent(&t, "first");
    rt::postEvent(&t, "second");
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(log), "first second posted_by_first first_done");
}

TEST_F(PostQueueTest, PostedFunctionCallRunsInTheSameQueue)
{
    Target t(log, {u"A"_s});
    QObject context;
    rt::postEvent(&t, "A");
    EXPECT_TRUE(rt::postCall(&context, [&] { log << QStringLiteral("fn"); }));
    EXPECT_FALSE(rt::postCall(nullptr, [] {}));
    rt::Yield();
    EXPECT_EQ(joined(log), "A fn");
}

// Work going on outside the queue counts as queued for the keys (they wait for it) at its own
// modal level and above, never for Yield; its end is announced as the queue's running out is.
TEST_F(PostQueueTest, AwaitedWorkCountsAsQueuedUntilDoneAtItsLevel)
{
    int idle = 0;
    rt::setPostQueueIdleHandler([&] { ++idle; });
    {
        rt::AwaitedWork work;
        EXPECT_TRUE(rt::hasRunnablePostedCalls());
        rt::Yield(); // returns at once: nothing to run
        EXPECT_FALSE(work.isDone());
        {
            // The work is held at level 0 and the current level is now 1, so it no longer counts.
            rt::ModalScope box;
            EXPECT_FALSE(rt::hasRunnablePostedCalls()) << "a message box shown meanwhile takes its keys";
        }
        EXPECT_TRUE(rt::hasRunnablePostedCalls());
        QCoreApplication::processEvents();
        // The event loop has just run, so announcements from the steps above are over; from here
        // the count covers the release alone.
        idle = 0;
        work.done();
        // A second done() must change nothing, or the count below could reach 2.
        work.done();
        EXPECT_FALSE(rt::hasRunnablePostedCalls());
        QCoreApplication::processEvents();
        EXPECT_EQ(idle, 1) << "the keys that waited go on";
    }
    {
        // Held by pointer so that the destructor releases it, without a call of done().
        auto held = std::make_unique<rt::AwaitedWork>();
        rt::AwaitedWork other;
        other.done();
        EXPECT_TRUE(rt::hasRunnablePostedCalls()) << "one still held";
        held.reset();
        EXPECT_FALSE(rt::hasRunnablePostedCalls()) << "released with its holder";
    }
    // The handler refers to the local counter, so it must be removed before the test returns.
    rt::setPostQueueIdleHandler({});
}

} // namespace

#include "events_test.moc"
