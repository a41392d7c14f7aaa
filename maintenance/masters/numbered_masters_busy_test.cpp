// The numbered master files (customers, suppliers, items) met by a busy database: another
// program keeps the write lock past the wait at each step of a new record's save in turn; the
// save is refused with the busy message, no code is stored without its counter, and saving
// again stores the record once under a code past every stored one.
#include "maintenance/masters/testing/master_sheet_test_fixture.h"

#include "posting/testing/busy_steps.h"

#include <utility>
#include <vector>

namespace masters::testing {
namespace {

struct NumberedMaster
{
    const char *form, *code, *table, *column;
    std::vector<std::pair<const char *, const char *>> fields; // a record the save accepts
    std::vector<const char *> setup;                           // the codes it names
};

void PrintTo(const NumberedMaster &master, std::ostream *os)
{
    *os << master.form;
}

class NumberedMasterBusy : public MasterSheetTest, public ::testing::WithParamInterface<NumberedMaster>
{
};

TEST_P(NumberedMasterBusy, ABusyDatabaseAtAnyStepRefusesTheSaveAndTheRetryNumbersTheRecordOnce)
{
    const NumberedMaster &master = GetParam();
    for (const char *sql : master.setup)
        exec({QString::fromLatin1(sql)});
    rt::Window *form = openSheet<rt::Window>(QString::fromLatin1(master.form));
    ASSERT_NE(form, nullptr);
    rt::Yield();
    uo_dw *dw = form->findChild<uo_dw *>(u"dw_1"_s);
    ASSERT_NE(dw, nullptr);

    const QStringList problems = posting::testing::busyAtEachStep(
        db, sqlca,
        {.code = QString::fromLatin1(master.code),
         .table = QString::fromLatin1(master.table),
         .column = QString::fromLatin1(master.column),
         .start =
             [&] {
                 frame->ue_insert();
                 rt::Yield();
                 for (const auto &[column, value] : master.fields)
                     dw->SetItem(1, QString::fromLatin1(column), rt::Value(QString::fromLatin1(value)));
             },
         .save =
             [&] {
                 frame->ue_update();
                 rt::Yield();
             },
         .done = [&] { return dw->store().getItemStatus(1, 0) == rt::RowStatus::NotModified; },
         .told = [&] { return askedCodes(); },
         .questions = [&] { return user.prompter().asked(); }});
    EXPECT_EQ(problems.join(u'\n'), QString());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM %1"_s.arg(QString::fromLatin1(master.table))),
              scalar(u"SELECT count(DISTINCT %1) FROM %2"_s.arg(QString::fromLatin1(master.column),
                                                                QString::fromLatin1(master.table))));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Masters, NumberedMasterBusy,
    ::testing::Values(
        NumberedMaster{"w_m_customer", "CUS", "customer", "s_customer_code",
                       {{"s_customer_name", "Ann"}, {"s_customer_type_code", "R"}},
                       {"INSERT INTO customer_type VALUES ('R', 'Retail')"}},
        NumberedMaster{"w_m_supplier", "SUP", "supplier", "s_supplier_code", {{"s_supplier_name", "Acme"}}, {}},
        NumberedMaster{"w_m_item_master", "ITM", "item_master", "s_item_code",
                       {{"s_item_name", "Hammer"}, {"s_type_code", "T1"}, {"s_class_code", "C1"}, {"s_unit", "pc"}},
                       {"INSERT INTO item_type VALUES ('T1', 'Tools')", "INSERT INTO class VALUES ('C1', 'Hardware')"}}));
// clang-format on

} // namespace
} // namespace masters::testing
