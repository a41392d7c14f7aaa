#pragma once
// Test fixture for the shell's windows: a database of the test's own in a temporary program
// folder, the application's sqlca connected to it as the sign-in connects it, gnv_misc on
// sqlca, a scripted user, and every window, global and guard put back afterwards.
#include "core/events.h"
#include "corvane/shell/testing/shell_test_database.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/class_registry.h"
#include "ui/window.h"
#include "window/access/menu_access_filter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>

namespace corvane::testing {

class ShellWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        // The sign-in connects as app.ini says; a missing app.ini names the test's file.
        if (rt::testing::onServer()) {
            ASSERT_TRUE(corvane::testing::pointAppIniAt(db.path()));
        }
        resetGlobals();
        gnv_misc = std::make_unique<nv_misc>(sqlca, nv_misc::PasswordCost::Minimum);
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<rt::Window *>(w); window && !window->isClosing())
                window->closeWithoutQuery();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (sqlca.isConnected())
            sqlca.disconnect();
        resetGlobals();
        rt::ClassRegistry::setOpenGuard({});
        window::clearGuardedClasses();
    }

    static void resetGlobals()
    {
        gnv_misc.reset();
        gs_user_name.clear();
        gs_company_code.clear();
        gs_company_name.clear();
        gs_user_level.clear();
        gs_back_color.clear();
        gl_window_color = 0;
        gb_nocost = false;
        gb_hasreverse = false;
    }

    // Connects the application's sqlca to the test database, as the sign-in does.
    void connectSqlca()
    {
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        ASSERT_EQ(sqlca.setAutoCommit(false), 0);
    }

    // Runs and commits one statement on the test's own connection.
    void run(const QString &sql, const QVariantList &binds = {})
    {
        rt::Transaction &t = db.transaction();
        ASSERT_NE(t.execute(sql, binds), -1) << qPrintable(t.SQLErrText());
        ASSERT_EQ(t.commit(), 0) << qPrintable(t.SQLErrText());
    }

    // What another program sees: committed rows only.
    QVariantList committed(const QString &sql)
    {
        auto other = db.connectAnother();
        QVariantList row;
        EXPECT_EQ(other->selectInto(sql, {}, row), 0) << qPrintable(other->SQLErrText());
        return row;
    }

    // Each question asked: its message code, or its title and text for a literal message.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const rt::Question &q : user.prompter().asked())
            texts << (q.code.isEmpty() ? q.title + QStringLiteral(": ") + q.text : q.code);
        return texts;
    }

    // Where a test leaves the pictures it takes of a window: beside the test binary.
    static QString snapshotPath(const QString &name)
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("snapshots/") + name);
    }

    // For a picture that looks like the program: the shipped pictures, when the build has
    // laid out the program folder beside the test binary.
    void copyShippedPictures()
    {
        const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/app"));
        for (const char *name :
             {"pics/login.gif", "pics/cancel.gif", "pics/pleaselogin.gif", "drive.bmp", "graph9.ico"}) {
            const QString file = QString::fromLatin1(name);
            QDir(db.folder()).mkpath(QFileInfo(file).path());
            QFile::copy(shipped.filePath(file), QDir(db.folder()).filePath(file));
        }
    }

    rt::testing::TestDatabase db;
    rt::ScriptedAnswers user;
};

} // namespace corvane::testing
