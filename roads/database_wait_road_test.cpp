// Another program holds the database while a receiving is posted: the program waits for it, and
// the real screen says so all the while (the status bar of the frame), not only once the wait
// is over. Read from the X server, as the user sees it.
#include "roads/entry_road_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QThread>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class DatabaseWaitRoad : public roads::EntryRoadFixture
{
protected:
    // Where the frame's status bar is on the screen: the left half of the frame's lowest
    // pixels, by the window system's geometry of the frame (the active window now). xdotool
    // counts the window manager's title bar twice in the frame's top: the frame, as large as the
    // screen, ends where the screen does.
    ::testing::AssertionResult findStatusBar()
    {
        QString frame, screen;
        if (!xdesk().xdotool({u"getactivewindow"_s, u"getwindowgeometry"_s, u"--shell"_s}, &frame)
            || !xdesk().xdotool({u"getdisplaygeometry"_s}, &screen))
            return ::testing::AssertionFailure() << "no geometry of the frame: " << qPrintable(frame + screen);
        QHash<QString, int> geometry;
        for (const QString &line : frame.split(u'\n', Qt::SkipEmptyParts))
            geometry.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
        const int bottom = qMin(geometry.value(u"Y"_s) + geometry.value(u"HEIGHT"_s), screen.section(u' ', 1).toInt());
        const int height = 14;
        m_statusBar = QRect(geometry.value(u"X"_s), bottom - height - 3, geometry.value(u"WIDTH"_s) / 2, height);
        if (m_statusBar.width() < 100 || m_statusBar.y() < 0)
            return ::testing::AssertionFailure() << "an odd frame: " << qPrintable(frame + screen);
        return ::testing::AssertionSuccess();
    }

    QImage statusBar() { return xdesk().grab(m_statusBar); }

    // Kept beside the road's other pictures for a reader of a failure.
    static QString kept(const QImage &picture, const QString &name)
    {
        const QString path = QDir::temp().filePath(u"road-wait-%1.png"_s.arg(name));
        picture.save(path);
        return path;
    }

    // One receiving typed and saved; its posting, asked for, waits for another program that holds
    // the database for `heldMs`. The status bar's pictures: before the posting, at each of `at`
    // (ms after the posting was asked for), once the posting is over.
    void postWhileHeld(int heldMs, const QList<int> &at, QImage *before, QList<QImage> *during, QImage *after)
    {
        ASSERT_TRUE(click(u"dw_2"_s, u"s_supplier_code"_s));
        type(u"S001"_s);
        key(u"Tab"_s);
        ASSERT_TRUE(click(u"dw_1"_s, u"s_item_code"_s, 1));
        type(u"NAIL"_s);
        key(u"Tab"_s);
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_qty"_s, 1));
        retype(u"5"_s);
        key(u"Tab"_s);
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_unit_cost"_s, 1));
        retype(u"1.5"_s);
        key(u"F2"_s);
        ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000013"_s));
        QString asked;
        ASSERT_TRUE(waitForMessage(&asked));
        ASSERT_EQ(asked.toStdString(), "SYS0000016");
        *before = statusBar();

        rt::Transaction other;
        other.useSettingsOf(db());
        ASSERT_EQ(other.connect(), 0) << qPrintable(other.SQLErrText());
        ASSERT_EQ(other.begin(), 0) << qPrintable(other.SQLErrText());
        key(u"Return"_s);
        QElapsedTimer since;
        since.start();
        for (const int ms : at) {
            QThread::msleep(ulong(qMax<qint64>(0, ms - since.elapsed())));
            *during << statusBar();
        }
        QThread::msleep(ulong(qMax<qint64>(0, heldMs - since.elapsed())));
        ASSERT_EQ(other.rollback(), 0) << qPrintable(other.SQLErrText());

        QString next;
        ASSERT_TRUE(waitForMessage(&next));
        *after = statusBar();
        EXPECT_EQ(next.toStdString(), "SYS0000035") << "the posting goes on once the database is let go";
        key(u"Escape"_s);
    }

    QRect m_statusBar;
};

TEST_F(DatabaseWaitRoad, TheStatusBarSaysThatTheProgramWaitsAllTheWhileAndNothingOnceItIsOver)
{
    ASSERT_NO_FATAL_FAILURE(displayMode(true));
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    key(u"ctrl+2"_s);
    ASSERT_TRUE(waitForSheet(u"w_receiving_entry"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"dt_date"_s));
    ASSERT_TRUE(findStatusBar());

    const QList<int> at = {800, 1600, 2400};
    QImage firstWait;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        QImage before, after;
        QList<QImage> during;
        ASSERT_NO_FATAL_FAILURE(postWhileHeld(3200, at, &before, &during, &after));
        ASSERT_FALSE(before.isNull()) << "the screen cannot be read at " << m_statusBar.x() << ',' << m_statusBar.y()
                                      << ' ' << m_statusBar.width() << 'x' << m_statusBar.height();
        ASSERT_EQ(during.size(), at.size());
        for (qsizetype i = 0; i < during.size(); ++i) {
            const QString name = u"%1-%2ms"_s.arg(pass).arg(at[i]);
            EXPECT_NE(during[i], before) << "nothing shown " << at[i]
                                         << " ms into the wait: " << qPrintable(kept(during[i], name)) << " "
                                         << qPrintable(kept(before, u"%1-before"_s.arg(pass)));
            EXPECT_EQ(during[i], during[0])
                << "the words shown change during the wait: " << qPrintable(kept(during[i], name));
        }
        EXPECT_EQ(after, before) << "still shown once the wait is over: "
                                 << qPrintable(kept(after, u"%1-after"_s.arg(pass)));
        if (pass == 1) {
            firstWait = during[0];
            key(u"F3"_s);
            ASSERT_TRUE(waitForField(u"dw_2"_s, u"dt_date"_s));
        } else {
            EXPECT_EQ(during[0], firstWait) << "another wait says other words";
        }
    }
    EXPECT_TRUE(waitForRows(u"SELECT s_supplier_code, c_status, d_total_amount FROM receiving_hdr ORDER BY s_tran_no"_s,
                            {u"S001|CL|7.5"_s, u"S001|CL|7.5"_s}));
}

} // namespace
