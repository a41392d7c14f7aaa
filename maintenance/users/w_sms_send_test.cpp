/*
 * Drives the Send sheet, its sending window and the monitor against the fixture's database,
 * checking the boxes shown, the rows in sms_outbox and the state of the connection. The SmsSheet
 * fixture opens the sheet, fills it in and reads the outbox back, while scripted replies stand in
 * for the user. Those replies must be given before the Send that needs them, because ue_send does
 * not return until its box has been answered.
 */
#include "maintenance/users/w_sms_send.h"

#include "core/message.h"
#include "maintenance/users/testing/users_test_fixture.h"
#include "maintenance/users/w_please_wait_sms.h"
#include "maintenance/users/w_sms_monitor.h"
#include "services/str_pass.h"
#include "ui/button_controls.h"
#include "ui/list_text_controls.h"
#include "ui/shape_controls.h"
#include "ui/text_controls.h"
#include "window/sheet/sheet_control.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets GoogleTest print a QString as readable text when a comparison fails. It is found by
// argument-dependent lookup, so it has to stay in the global namespace with QString, outside the
// unnamed one below.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class SmsSheet : public userstest::UsersFixture
{
protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        // The sending window passes this name to the outbox, so it turns up as s_user_name in the
        // rows.
        gs_user_name = u"ann"_s;
        // The sending window stores the message as it opens; the user only watches.
        user.modal().on(u"w_please_wait_sms"_s, [](rt::Window &) {});
    }
    void TearDown() override
    {
        // Only drops the pointer; it does not delete the sheet.
        sheet.clear();
        UsersFixture::TearDown();
    }
    w_sms_send *open()
    {
        sheet = openSheet<w_sms_send>(u"w_sms_send"_s);
        // Lets events posted during opening run before a test touches the sheet.
        rt::Yield();
        return sheet;
    }
    void write(const QString &number, const QString &message)
    {
        sheet->sle_receipient->setText(number);
        sheet->mle_message->setText(message);
    }
    QStringList outbox()
    {
        // Each row comes back as one string with its columns joined by a bar, in the order
        // selected here.
        return rows(u"SELECT i_id, s_user_name, s_recipient, s_message, c_status FROM sms_outbox ORDER BY i_id"_s);
    }

    QPointer<w_sms_send> sheet;
};

TEST_F(SmsSheet, LaidOutAsTheSendSheet)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(sheet->Title(), u"SMS Send"_s);
    EXPECT_EQ(sheet->menu(), nullptr);
    EXPECT_EQ(sheet->gb_1->Text(), u"Receipient # (ex. 639171234567)"_s);
    EXPECT_EQ(sheet->gb_2->Text(), u"Debug Info (Administrator Only)"_s);
    EXPECT_EQ(sheet->gb_3->Text(), u"Message (max 150)"_s);
    EXPECT_EQ(sheet->cb_1->text(), u"Send"_s);
    EXPECT_EQ(sheet->mle_message->Limit(), 150);
    // The constructor sets a limit on the message only, so the number field keeps 0.
    EXPECT_EQ(sheet->sle_receipient->Limit(), 0);
}

TEST_F(SmsSheet, BothEmptyShowsOnlyTheFirstWarningAndANumberNeedsAMessage)
{
    open();
    user.prompter().answer(1);
    // Focus starts on the message, so finding it on the number afterwards shows that the warning
    // moved it.
    sheet->mle_message->setFocus();
    sheet->cb_1->click();
    EXPECT_EQ(shown(), QStringList{u"Warning: Please fill in the receipient #"_s});
    EXPECT_EQ(sheet->focusWidget(), sheet->sle_receipient);

    // A number of blanks is a number, handed on as typed.
    write(u"  "_s, QString());
    user.prompter().answer(1);
    sheet->cb_1->click();
    EXPECT_EQ(shown().last(), u"Warning: Please include a message"_s);
    EXPECT_EQ(sheet->focusWidget(), sheet->mle_message);
    EXPECT_EQ(user.modal().opened(), QStringList()) << "nothing was handed on";
    EXPECT_EQ(outbox(), QStringList());
}

TEST_F(SmsSheet, SendPutsTheMessageInTheOutboxAndSaysSo)
{
    open();
    write(u"639171234567"_s, u"Your order is ready.\nPlease come by."_s);
    // Two replies, one for the box of each Send in this test.
    user.prompter().answer(1);
    user.prompter().answer(1);
    EXPECT_EQ(sheet->ue_send(), 1);
    EXPECT_EQ(user.modal().opened(), QStringList{u"w_please_wait_sms"_s});
    // In order: row id, user, number, message and status. The line break inside the message must
    // survive storing.
    EXPECT_EQ(outbox(), QStringList{u"1|ann|639171234567|Your order is ready.\nPlease come by.|Q"_s});
    EXPECT_EQ(shown(), QStringList{u"Information: "_s + w_sms_send::queuedText(1)});
    EXPECT_TRUE(w_sms_send::queuedText(1).contains(u"does not send"_s));
    EXPECT_FALSE(sqlca.inTransaction());

    // The texts stay: Send hands them on again.
    EXPECT_EQ(sheet->sle_receipient->Text(), u"639171234567"_s);
    EXPECT_EQ(sheet->ue_send(), 1);
    EXPECT_EQ(outbox().size(), 2);
    EXPECT_EQ(sheet->lb_1->TotalItems(), 2);
    EXPECT_EQ(rows(u"SELECT count(*) FROM sms_outbox WHERE dt_queued IS NOT NULL"_s), QStringList{u"2"_s});
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(SmsSheet, AMessageThatCannotBeStoredIsReportedAsNotSent)
{
    open();
    write(u"639171234567"_s, u"hello"_s);
    // Without its table the store has to fail, and the reason shown to the user must name
    // sms_outbox.
    exec({u"DROP TABLE sms_outbox"_s});
    user.prompter().answer(1);
    EXPECT_EQ(sheet->ue_send(), 0);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const rt::Question &q = user.prompter().asked().first();
    EXPECT_EQ(q.title, u"Warning"_s);
    EXPECT_TRUE(q.text.startsWith(QString::fromUtf16(sms_text::notStored))) << qPrintable(q.text);
    EXPECT_TRUE(q.text.contains(u"sms_outbox"_s)) << "the database's reason: " << qPrintable(q.text);
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(SmsSheet, UnsavedWorkOnTheConnectionIsNeverCommittedWithAMessage)
{
    open();
    write(u"639171234567"_s, u"hello"_s);
    // Leaves a change uncommitted on the connection that the sending window also uses. Had Send
    // committed it, the rollback below could not bring the old company name back.
    ASSERT_EQ(sqlca.execute(u"UPDATE company SET s_company_name = 'half done'"_s), 0);
    user.prompter().answer(1);
    EXPECT_EQ(sheet->ue_send(), 0);
    EXPECT_EQ(user.prompter().asked().first().title, u"Warning"_s);
    sqlca.rollback();
    EXPECT_EQ(outbox(), QStringList());
    EXPECT_EQ(rows(u"SELECT s_company_name FROM company"_s), QStringList{u"Ludmox Trading"_s});
}

TEST_F(SmsSheet, SendingWindowClosedBeforeItsStepStoresNothingAndSaysSo)
{
    str_pass pass;
    pass.s_param1 = u"639171234567"_s;
    pass.s_param2 = u"hello"_s;
    rt::message().setParm(QVariant::fromValue(pass));
    // Built directly instead of through the sheet, so the test gets control between the open event
    // and the step it posts.
    QPointer<w_please_wait_sms> sending(new w_please_wait_sms);
    sending->runOpenEvents();
    // Closing comes before Yield delivers the posted ue_send, so that step must store nothing and
    // the answer has to come from close_.
    sending->Close();
    rt::Yield();
    const QVariant answer = rt::message().objectParm;
    ASSERT_TRUE(answer.canConvert<sms_queue_result>());
    EXPECT_FALSE(answer.value<sms_queue_result>().queued);
    EXPECT_FALSE(answer.value<sms_queue_result>().error.isEmpty());
    EXPECT_EQ(outbox(), QStringList());
}

TEST_F(SmsSheet, TheHundredAndFiftyFirstCharacterCannotBeTyped)
{
    open();
    sheet->show();
    sheet->activateWindow();
    sheet->mle_message->setFocus();
    // Real key presses, so that the limit acts as it does for a user: of 160 typed, the last 10
    // are refused.
    QTest::keyClicks(sheet->mle_message, QString(160, u'x'));
    EXPECT_EQ(sheet->mle_message->Text().size(), 150);
}

TEST_F(SmsSheet, MonitorListsTheOutboxNewestFirstAndChangesNothing)
{
    open();
    // One reply for each of the two Sends below.
    user.prompter().answer(1);
    user.prompter().answer(1);
    write(u"111"_s, u"first"_s);
    sheet->ue_send();
    write(u"222"_s, u"second"_s);
    sheet->ue_send();

    auto *monitor = openSheet<w_sms_monitor>(u"w_sms_monitor"_s);
    ASSERT_NE(monitor, nullptr);
    rt::Yield();
    EXPECT_EQ(monitor->Title(), u"SMS Monitor"_s);
    EXPECT_EQ(monitor->menu()->metaObject()->className(), QByteArray("a_m_maintenance_disabled"));
    ASSERT_EQ(monitor->dw_1->RowCount(), 2);
    // Rows count from 1 and the newest comes first, so the second message, to 222, is row 1 and
    // the first is row 2.
    EXPECT_EQ(monitor->dw_1->GetItemString(1, u"s_recipient"_s).toString(), u"222"_s);
    EXPECT_EQ(monitor->dw_1->GetItemString(2, u"s_message"_s).toString(), u"first"_s);
    EXPECT_EQ(monitor->dw_1->GetItemString(1, u"c_status"_s).toString(), u"Q"_s);

    monitor->ue_insert();
    monitor->ue_delete_row();
    monitor->ue_update();
    EXPECT_EQ(monitor->dw_1->RowCount(), 2);
    EXPECT_EQ(outbox().size(), 2);
    EXPECT_EQ(monitor->Close(), 1) << "nothing changed, nothing asked";
    // Two entries, one for each Send's box; closing the monitor added none.
    EXPECT_EQ(askedCodes(), (QStringList{u""_s, u""_s}));
}

} // namespace
