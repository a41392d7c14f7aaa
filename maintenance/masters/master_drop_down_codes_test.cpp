// A code typed into a master's drop-down that names nothing is refused where it was typed: the
// field named, its text kept, the caret there, and the save stops on it as well; the code picked
// from there on is the one stored.
#include "maintenance/masters/w_m_customer.h"
#include "maintenance/masters/w_m_item_master.h"

#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "testing/data_window_driver.h"

using namespace Qt::StringLiterals;

namespace {

struct DropDownCode
{
    const char *sheet;
    const char *column;
    const char *label; // the field, as the message names it
    const char *typed; // the first keys of an entry, which pick it
    const char *picked;
    const char *stored; // the record's code columns, read back after its save
};

const DropDownCode kCodes[] = {
    {"w_m_customer", "s_customer_type_code", "Type Code", "ret", "R", "SELECT s_customer_type_code FROM customer"},
    {"w_m_item_master", "s_type_code", "Type code", "too", "T1", "SELECT s_type_code FROM item_master"},
    {"w_m_item_master", "s_class_code", "class code", "hard", "C1", "SELECT s_class_code FROM item_master"},
};

class MasterDropDownCode : public masters::testing::MasterSheetTest, public ::testing::WithParamInterface<DropDownCode>
{
protected:
    void SetUp() override
    {
        MasterSheetTest::SetUp();
        exec({u"INSERT INTO customer_type VALUES ('R', 'Retail')"_s, u"INSERT INTO item_type VALUES ('T1', 'Tools')"_s,
              u"INSERT INTO class VALUES ('C1', 'Hardware')"_s});
        QPointer<rt::Window> sheet;
        ASSERT_EQ(rt::OpenSheet(sheet, QString::fromLatin1(GetParam().sheet), frame), 1);
        dw = sheet->findChild<uo_dw *>(u"dw_1"_s);
        ASSERT_NE(dw, nullptr);
        rt::Yield();
        // Every other field filled, so that the code is all the save could stop on.
        for (const char *column :
             {"s_customer_name", "s_customer_type_code", "s_item_name", "s_type_code", "s_class_code", "s_unit"}) {
            const QString name = QString::fromLatin1(column);
            if (dw->store().definition().columnIndex(name) >= 0 && name != QString::fromLatin1(GetParam().column))
                dw->SetItem(1, name,
                            name == u"s_customer_type_code"_s ? u"R"_s
                            : name == u"s_type_code"_s        ? u"T1"_s
                            : name == u"s_class_code"_s       ? u"C1"_s
                                                              : u"Ann"_s);
        }
        ASSERT_EQ(dw->SetColumn(QString::fromLatin1(GetParam().column)), 1);
        dw->SetFocus();
        rt::Yield();
    }
    QString code() const { return QString::fromLatin1(GetParam().column); }

    uo_dw *dw = nullptr;
};

TEST_P(MasterDropDownCode, NamingNothingIsRefusedWhereTyped)
{
    const DropDownCode &c = GetParam();
    rt::testing::typeText(*dw, u"ZZZ"_s);
    rt::testing::pressKey(*dw, Qt::Key_Tab);

    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().first().extras, (QStringList{QString::fromLatin1(c.label), u"'ZZZ'"_s}));
    EXPECT_EQ(dw->GetColumnName(), code()) << "the caret stays in the field";
    EXPECT_EQ(dw->GetText(), u"ZZZ"_s) << "with the text typed";

    rt::testing::pressKey(*dw, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000007"_s, u"SYS0000007"_s})) << "the save tells the same";
    EXPECT_EQ(dw->GetColumnName(), code());
    EXPECT_EQ(rows(QString::fromLatin1(c.stored)), QStringList{}) << "nothing was stored";

    rt::testing::typeText(*dw, QString::fromLatin1(c.typed));
    rt::testing::pressKey(*dw, Qt::Key_Tab);
    EXPECT_NE(dw->GetColumnName(), code()) << "a code picked is taken";
    rt::testing::pressKey(*dw, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(rows(QString::fromLatin1(c.stored)), QStringList{QString::fromLatin1(c.picked)});
}

INSTANTIATE_TEST_SUITE_P(Masters, MasterDropDownCode, ::testing::ValuesIn(kCodes),
                         [](const ::testing::TestParamInfo<DropDownCode> &c) {
                             return std::string(c.param.sheet) + "_" + c.param.column;
                         });

} // namespace
