#pragma once
// Test fixture for the sheet ancestors and every sheet built on them: a database of the test's
// own on the global sqlca, the utility object over it, a shown frame to open sheets in and a
// scripted user, who also picks from the lookup list; a sheet's commands read as one line.
// Tables and definitions are the test's own.
#include "core/events.h"
#include "dw/definition_registry.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/menu_item.h"
#include "ui/window_open.h"
#include "utility/w_browse.h"
#include "window/access/menu_access_filter.h"
#include "window/frame/a_w_mdi.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace window::testing {

using namespace Qt::StringLiterals;

class SheetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        gnv_misc = std::make_unique<nv_misc>(sqlca, nv_misc::PasswordCost::Minimum);
        gs_user_name = u"Admin"_s;
        gs_company_code = u"C1"_s;
        gs_company_name = u"Ludmox Trading"_s;
        gl_window_color = 14408667;
        frame = new a_w_mdi;
        frame->resize(1400, 1000);
        frame->show();
    }
    void TearDown() override
    {
        if (frame) {
            // Sheets left open close without their questions.
            while (rt::Window *sheet = frame->GetFirstSheet())
                sheet->closeWithoutQuery();
            delete frame;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
        for (const QString &name : std::as_const(registered))
            rt::DefinitionRegistry::unregisterDefinition(name);
        gnv_misc.reset();
        sqlca.disconnect();
        gs_user_name.clear();
        gs_company_code.clear();
        gs_company_name.clear();
        gs_user_level.clear();
        gl_window_color = 0;
        gs_has_animate_window = false;
        rt::ClassRegistry::setOpenGuard({});
        window::clearGuardedClasses();
    }

    // Runs statements on sqlca and commits them.
    void exec(const QStringList &statements)
    {
        for (const QString &sql : statements)
            ASSERT_NE(sqlca.execute(sql), -1) << qPrintable(sql) << qPrintable(sqlca.SQLErrText());
        ASSERT_EQ(sqlca.commit(), 0) << qPrintable(sqlca.SQLErrText());
    }
    // One value of a query, as text; "<none>" when there is no row.
    QString scalar(const QString &sql)
    {
        QVariantList row;
        if (sqlca.selectInto(sql, {}, row) != 0)
            return u"<none>"_s;
        return row.value(0).toString();
    }
    // Every row of a one-column query on sqlca joined with ',' ("" for none), in the query's
    // order: what group_concat gives on SQLite, which the server does not have.
    QString joined(const QString &sql)
    {
        const std::optional<QStringList> found = rt::testing::queryRows(sqlca, sql);
        return found ? found->join(u',') : u"<failed: "_s + sqlca.SQLErrText() + u'>';
    }
    // Every row of a query on a connection of the test's own, as "a|b|c".
    QStringList rows(const QString &sql)
    {
        const std::optional<QStringList> found = rt::testing::queryRows(db.transaction(), sql);
        EXPECT_TRUE(found.has_value()) << qPrintable(db.transaction().SQLErrText());
        const QStringList out = found.value_or(QStringList());
        return out;
    }
    QString value(const QString &sql)
    {
        const QStringList r = rows(sql);
        return r.isEmpty() ? u"<none>"_s : r.first();
    }
    void define(const QByteArray &json)
    {
        QString error;
        ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(json, &error)) << qPrintable(error);
        const QString name = QString::fromUtf8(json).section(u"\"name\": \""_s, 1).section(u'"', 0, 0);
        registered << name;
    }
    template <class W>
    W *openSheet(const QString &className)
    {
        QPointer<rt::Window> sheet;
        EXPECT_EQ(rt::OpenSheet(sheet, className, frame), 1);
        return qobject_cast<W *>(sheet.data());
    }
    // The codes of the questions asked so far, in order.
    QStringList askedCodes() { return user.prompter().askedCodes(); }

    // w_browse, when it opens, records its list and key column in `browsed`, then the row whose
    // key is `choice` is chosen; without such a row (or for "") the list is closed without a choice.
    void chooseInBrowse(const QString &choice)
    {
        user.modal().on(u"w_browse"_s, [this, choice](rt::Window &w) {
            auto *lookup = qobject_cast<w_browse *>(&w);
            ASSERT_NE(lookup, nullptr);
            browsed << lookup->dw_1->DataObject() + u'/' + lookup->i_s_column;
            const int row = choice.isEmpty() ? 0
                                             : lookup->dw_1->store().findValue(lookup->i_s_column, choice, 1,
                                                                               lookup->dw_1->RowCount());
            if (row > 0) {
                lookup->dw_1->SetRow(row);
                lookup->ue_select();
            } else {
                w.Close();
            }
        });
    }

    // Each command of the sheet's menu (the File entries with a tag; with `only`, just those) as
    // "on" (shown, enabled and on the toolbar), "off" (none of them) or "mixed".
    static QString commandStates(const rt::Window &sheet, const QStringList &only = {})
    {
        QStringList states;
        for (rt::MenuItem *entry : sheet.menu()->findItem(u"m_file")->items()) {
            if (entry->tag().isEmpty() || (!only.isEmpty() && !only.contains(entry->tag())))
                continue;
            const int on = int(entry->isVisible()) + int(entry->isEnabled()) + int(entry->isToolbarItemVisible());
            states << entry->tag() + u':' + (on == 3 ? u"on"_s : on == 0 ? u"off"_s : u"mixed"_s);
        }
        return states.join(u", "_s);
    }

    rt::testing::TestDatabase db;
    rt::ScriptedAnswers user;
    a_w_mdi *frame = nullptr;
    QStringList registered;
    QStringList browsed; // the lists w_browse showed, as "list/key column"
};

// A question box that the user closes without choosing a button: every question it is asked
// is answered 0. Installed for its lifetime over the scripted user.
class BoxClosedWithoutAnswer
{
public:
    BoxClosedWithoutAnswer() { m_previous = rt::setPrompter(std::make_unique<Box>(codes)); }
    ~BoxClosedWithoutAnswer() { rt::setPrompter(std::move(m_previous)); }
    BoxClosedWithoutAnswer(const BoxClosedWithoutAnswer &) = delete;
    BoxClosedWithoutAnswer &operator=(const BoxClosedWithoutAnswer &) = delete;

    QStringList codes;

private:
    class Box : public rt::Prompter
    {
    public:
        explicit Box(QStringList &asked) : m_asked(asked) {}
        int ask(const rt::Question &question) override
        {
            m_asked << question.code;
            return 0;
        }

    private:
        QStringList &m_asked;
    };
    std::unique_ptr<rt::Prompter> m_previous;
};

} // namespace window::testing
