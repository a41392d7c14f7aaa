/*
 * Checks that the two parameter records survive the trip through OpenWithParm. Each test wraps a
 * record in a QVariant, opens w_parm_receiver with it, and compares the fields of the copy which
 * that window took from the message object.
 */
#include "services/str_pass.h"
#include "core/message.h"
#include "services/str_pass_rpt.h"
#include "ui/class_registry.h"
#include "ui/window_open.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps what it was opened with, as the lookup and preview windows read their parameters.
class w_parm_receiver : public rt::Window
{
    Q_OBJECT
public:
    w_parm_receiver() { setKind(rt::WindowKind::Popup); }
    long open() override
    {
        // Kept in a member so that the test can still read it after OpenWithParm has returned.
        received = rt::message().objectParm;
        return 0;
    }
    QVariant received;
};
RT_REGISTER_WINDOW(w_parm_receiver)

const QDateTime kFrom(QDate(2024, 2, 1), QTime(0, 0));
const QDateTime kTo(QDate(2024, 2, 29), QTime(0, 0));

TEST(StrPass, FieldsReachTheOpenedWindowInTheirOrder)
{
    QPointer<rt::Window> w;
    // Filled by position, so fields swapped in the struct would show up as swapped values below.
    const str_pass sent{u"dw_browse_item"_s, u"s_item_code"_s, u"third"_s, kFrom};
    ASSERT_EQ(rt::OpenWithParm(w, QVariant::fromValue(sent), u"w_parm_receiver"_s), 1);
    auto *receiver = qobject_cast<w_parm_receiver *>(w.data());
    ASSERT_NE(receiver, nullptr);
    // Asked first because value() gives a default-made record on a type mismatch, which would look
    // like lost fields.
    ASSERT_TRUE(receiver->received.canConvert<str_pass>());
    const auto got = receiver->received.value<str_pass>();
    EXPECT_EQ(got.s_param1, u"dw_browse_item"_s);
    EXPECT_EQ(got.s_param2, u"s_item_code"_s);
    EXPECT_EQ(got.s_param3, u"third"_s);
    EXPECT_EQ(got.dt_param1, kFrom);
    w->closeWithoutQuery();
}

TEST(StrPassRpt, FieldsReachTheOpenedWindowInTheirOrder)
{
    QPointer<rt::Window> w;
    const str_pass_rpt sent{u"C"_s, kFrom, kTo, u"r_sales_summary"_s};
    ASSERT_EQ(rt::OpenWithParm(w, QVariant::fromValue(sent), u"w_parm_receiver"_s), 1);
    const auto got = qobject_cast<w_parm_receiver *>(w.data())->received.value<str_pass_rpt>();
    EXPECT_EQ(got.s_param1, u"C"_s);
    EXPECT_EQ(got.dt_from, kFrom);
    EXPECT_EQ(got.dt_to, kTo);
    EXPECT_EQ(got.s_dw, u"r_sales_summary"_s);
    w->closeWithoutQuery();
}

} // namespace

#include "str_pass_test.moc"
