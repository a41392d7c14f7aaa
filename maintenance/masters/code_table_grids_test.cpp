#include "maintenance/masters/code_table_grids.h"

#include "maintenance/masters/payables_code_sheets.h"
#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "maintenance/masters/w_messages.h"
#include "testing/data_window_driver.h"
#include "utility/uo_easy_bar.h"
#include "window/sheet/sheet_control.h"

#include "core/units.h"
#include "ui/data_store_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// One grid with the blank-check save: its table, columns, labels and look.
struct Grid
{
    const char *className;
    const char *table;
    const char *code;
    const char *name;
    const char16_t *codeLabel;
    const char16_t *nameLabel;
    const char16_t *title; // null: the company name
    const char *bar;       // null: no bar
};

void PrintTo(const Grid &g, std::ostream *os)
{
    *os << g.className;
}

// clang-format off
const Grid kGrids[] = {
    {"w_m_class", "class", "s_class_code", "s_class_name", u"Class code", u"Class name", u"Class", "uo_1"},
    {"w_m_customer_type", "customer_type", "s_customer_type_code", "s_customer_type_name",
     u"Customer type code", u"Description", u"Customer Type ", "uo_1"},
    {"w_m_services", "services", "s_service_code", "s_description", u"Service code",
     u"Description", u"Services", "uo_easybar"},
    {"w_m_location", "location", "s_location_code", "s_location_name", u"Location code",
     u"Location name", u"Location", "uo_1"},
    {"w_mlocation", "location", "s_location_code", "s_location_name", u"Location code",
     u"Location name", u"Location", "uo_1"},
    {"w_m_accounts_master", "accounts", "s_account_code", "s_account_title", u"Account code",
     u"Account Title", u"Accounts Master File", nullptr},
    {"w_m_misc_payables_master_file", "misc_payables_master", "s_misc_ap_code", "s_description",
     u"AP code", u"Description", u"Miscellaneous Payables Master File", "uo_1"},
    {"w_messages", "messages", "s_message_code", "s_message", u"Message code", u"Message",
     u"Messages", nullptr},
};
// clang-format on

// A code grid's sheet open on two stored rows, for a table of grids whose rows name the sheet's
// class, table and columns.
template <typename Param>
class GridSheet : public masters::testing::MasterSheetTest, public ::testing::WithParamInterface<Param>
{
protected:
    using ::testing::WithParamInterface<Param>::GetParam;

    void SetUp() override
    {
        MasterSheetTest::SetUp();
        exec({u"DELETE FROM %1"_s.arg(table()),
              u"INSERT INTO %1 (%2, %3) VALUES ('A1', 'First'), ('B2', 'Second')"_s.arg(table(), code(), name())});
        frame->uf_open_window(QString::fromLatin1(GetParam().className));
        sheet = qobject_cast<masters::CodeTableGrid *>(frame->GetActiveSheet());
        ASSERT_NE(sheet, nullptr);
        rt::Yield();
    }
    QString table() const { return QString::fromLatin1(GetParam().table); }
    QString code() const { return QString::fromLatin1(GetParam().code); }
    QString name() const { return QString::fromLatin1(GetParam().name); }
    uo_dw &dw() { return *sheet->dw_1; }
    QString stored()
    {
        return joined(u"SELECT %1 || '=' || COALESCE(%2, '') FROM %3 ORDER BY %1"_s.arg(code(), name(), table()));
    }
    QPointer<masters::CodeTableGrid> sheet;
};

class BlankCheckGrid : public GridSheet<Grid>
{
protected:
    // Insert Row as the menu sends it, whatever the sheet does with the cursor.
    int insertRow()
    {
        frame->ue_insert();
        return dw().RowCount();
    }
};

TEST_P(BlankCheckGrid, OpensWithEveryRowOnceUnderItsTitleAndBar)
{
    const Grid &g = GetParam();
    EXPECT_EQ(dw().RowCount(), 2) << "retrieved more than once, each time replacing the rows";
    EXPECT_EQ(sheet->Title(), g.title ? QString::fromUtf16(g.title) : gs_company_name);
    EXPECT_EQ(sheet->bar() ? sheet->bar()->objectName() : QString(), QString::fromLatin1(g.bar));
    EXPECT_EQ(QString::fromLatin1(sheet->menu()->metaObject()->className()), u"a_main_menu_maintenance"_s);
    EXPECT_EQ(dw().store().propertyValue(1, code(), u"protect"_s).toString(), u"1"_s)
        << "a stored code is never changed in place";
    EXPECT_EQ(dw().store().propertyValue(1, name(), u"protect"_s).toString(), u"0"_s);
}

// A row nobody typed into is no record: Save leaves it out, whether it is the current row or not,
// stores the other rows' changes, and the row stays on screen, as new as it was.
TEST_P(BlankCheckGrid, InsertRowThenSaveLeavesTheUntouchedRowOutAndSavesTheRest)
{
    dw().SetItem(1, name(), rt::Value(u"Changed"_s));
    const int row = insertRow();
    dw().SetRow(row);
    frame->ue_update();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(stored(), u"A1=Changed,B2=Second"_s);
    ASSERT_EQ(dw().RowCount(), 3) << "the untouched row stays";
    EXPECT_EQ(dw().GetRow(), row);
    EXPECT_EQ(dw().store().getItemStatus(row, 0), rt::RowStatus::New);
    EXPECT_EQ(dw().store().modifiedCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());

    frame->ue_update();
    EXPECT_TRUE(askedCodes().isEmpty()) << "nor written by the next save";
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM %1"_s.arg(table())), u"2"_s);
}

// As the README's first step types it: a code, Tab, its name, and Tab on out of the last column,
// which adds the next row (Insert Row on a grid where Tab does not, then a click on the new
// row). F2 then checks the row typed, not the new one after it: a blank name is refused there,
// and once it is typed the row is saved, the new row still after it.
TEST_P(BlankCheckGrid, TabbingOnToANewRowSavesTheRowTypedBeforeIt)
{
    const auto tabToANewRow = [this] {
        const int rows = dw().RowCount();
        for (int tabs = 0; tabs < 4 && dw().RowCount() == rows; ++tabs) {
            rt::testing::pressKey(dw(), Qt::Key_Tab);
            rt::Yield();
        }
        if (dw().RowCount() == rows)
            insertRow();
        if (dw().GetRow() != rows + 1)
            dw().SetRow(rows + 1);
        return dw().RowCount() == rows + 1 && dw().GetRow() == rows + 1;
    };
    const int row = insertRow();
    dw().SetRow(row);
    dw().SetColumn(code());
    rt::testing::typeText(dw(), u"C3"_s);
    rt::testing::pressKey(dw(), Qt::Key_Tab);
    rt::Yield();
    ASSERT_TRUE(tabToANewRow()) << "the name left blank";
    rt::testing::pressKey(dw(), Qt::Key_F2);
    rt::Yield();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(extrasOf(0), QStringList{QString::fromUtf16(GetParam().nameLabel)}) << "the row typed into is checked";
    EXPECT_EQ(dw().GetRow(), row);
    ASSERT_EQ(dw().GetColumnName(), name());
    EXPECT_EQ(stored(), u"A1=First,B2=Second"_s);

    rt::testing::typeText(dw(), u"Third"_s);
    rt::testing::pressKey(dw(), Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(askedCodes().size(), 1) << "nothing more refused";
    EXPECT_EQ(stored(), u"A1=First,B2=Second,C3=Third"_s);
    EXPECT_EQ(dw().RowCount(), row + 1) << "the row after it stays";
    EXPECT_EQ(dw().store().modifiedCount(), 0);
}

TEST_P(BlankCheckGrid, ACodeWithABlankNameNamesTheName)
{
    const int row = insertRow();
    dw().SetRow(row);
    dw().SetItem(row, code(), rt::Value(u"C3"_s));
    dw().SetItem(row, name(), rt::Value(u"  "_s));
    frame->ue_update();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(extrasOf(0), QStringList{QString::fromUtf16(GetParam().nameLabel)});
    EXPECT_EQ(dw().GetColumnName(), name());

    dw().SetItem(row, code(), rt::Value(u"   "_s));
    frame->ue_update();
    EXPECT_EQ(extrasOf(1), QStringList{QString::fromUtf16(GetParam().codeLabel)}) << "a code of blanks is blank";

    dw().SetItem(row, code(), rt::Value(u"C3"_s));
    dw().SetItem(row, name(), rt::Value(u"Third"_s));
    frame->ue_update();
    EXPECT_EQ(askedCodes().size(), 2);
    EXPECT_EQ(stored(), u"A1=First,B2=Second,C3=Third"_s);
}

TEST_P(BlankCheckGrid, ADuplicateCodeRollsTheWholeSaveBack)
{
    dw().SetItem(1, name(), rt::Value(u"Changed"_s));
    const int row = insertRow();
    dw().SetRow(row);
    // Codes compare without regard to case: "b2" is the stored "B2" again.
    dw().SetItem(row, code(), rt::Value(u"b2"_s));
    dw().SetItem(row, name(), rt::Value(u"Again"_s));
    user.prompter().answer(1);
    frame->ue_update();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000004"_s});
    EXPECT_EQ(stored(), u"A1=First,B2=Second"_s);
    EXPECT_EQ(dw().store().modifiedCount(), 2) << "every change stays for the user to mend";
    EXPECT_FALSE(sqlca.inTransaction());
}

// Only the current row is checked: a row typed into elsewhere without a code reaches the
// database, which refuses it, and none of the save is kept.
TEST_P(BlankCheckGrid, ANamedRowWithoutACodeElsewhereRollsTheWholeSaveBack)
{
    dw().SetItem(1, name(), rt::Value(u"Changed"_s));
    const int row = insertRow();
    dw().SetItem(row, name(), rt::Value(u"Nameless"_s));
    dw().SetRow(1);
    user.prompter().answer(1);
    frame->ue_update();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000010"_s});
    EXPECT_EQ(stored(), u"A1=First,B2=Second"_s);
    EXPECT_EQ(dw().store().modifiedCount(), 2) << "every change stays for the user to mend";
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_P(BlankCheckGrid, AnUntouchedNewRowIsNotWrittenWhileAnotherRowIsCurrent)
{
    insertRow();
    dw().SetRow(1);
    dw().SetItem(1, name(), rt::Value(u"Changed"_s));
    dw().SetRow(2);
    dw().uf_delete_row();
    dw().SetRow(1);
    frame->ue_update();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(stored(), u"A1=Changed"_s);
}

// A save over another user's change is refused whole. The grid then shows the table as stored,
// with what the user typed elsewhere still on it, and names the row whose change was not kept.
TEST_P(BlankCheckGrid, ASaveOverAnotherUsersChangeKeepsTheOtherTypedRowsAndNamesTheOneNotKept)
{
    ASSERT_EQ(other->execute(u"UPDATE %1 SET %2 = 'Theirs' WHERE %3 = 'A1'"_s.arg(table(), name(), code())), 0);
    ASSERT_EQ(other->commit(), 0);
    const auto rowOf = [this](const QString &key) {
        return dw().store().findValue(code(), rt::Value(key), 1, dw().RowCount());
    };
    dw().SetItem(rowOf(u"A1"_s), name(), rt::Value(u"Mine"_s));
    dw().SetItem(rowOf(u"B2"_s), name(), rt::Value(u"Also mine"_s));
    const int row = insertRow();
    dw().SetItem(row, code(), rt::Value(u"C3"_s));
    dw().SetItem(row, name(), rt::Value(u"Third"_s));
    dw().SetRow(row);
    user.prompter().answer(1);
    user.prompter().answer(1);
    frame->ue_update();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000010"_s, u"SYS0000019"_s}));
    EXPECT_EQ(extrasOf(1), QStringList{u"A1"_s});
    EXPECT_EQ(stored(), u"A1=Theirs,B2=Second"_s);
    EXPECT_FALSE(sqlca.inTransaction());
    ASSERT_EQ(dw().RowCount(), 3);
    EXPECT_EQ(dw().GetItemString(rowOf(u"A1"_s), name()).toString(), u"Theirs"_s);
    EXPECT_EQ(dw().GetItemString(rowOf(u"B2"_s), name()).toString(), u"Also mine"_s);
    ASSERT_GT(rowOf(u"C3"_s), 0);
    EXPECT_EQ(dw().GetItemString(rowOf(u"C3"_s), name()).toString(), u"Third"_s);

    // What was kept is saved by the next save, over the other user's change.
    dw().SetRow(rowOf(u"C3"_s));
    frame->ue_update();
    EXPECT_EQ(askedCodes().size(), 2);
    EXPECT_EQ(stored(), u"A1=Theirs,B2=Also mine,C3=Third"_s);
    EXPECT_EQ(dw().store().modifiedCount(), 0);
}

TEST_P(BlankCheckGrid, DeletingEveryRowCanBeSaved)
{
    while (dw().RowCount() > 0) {
        dw().SetRow(1);
        frame->ue_delete_row();
    }
    frame->ue_update();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(stored(), QString());
}

INSTANTIATE_TEST_SUITE_P(Grids, BlankCheckGrid, ::testing::ValuesIn(kGrids),
                         [](const auto &param) { return std::string(param.param.className); });

class CodeGrid : public masters::testing::MasterSheetTest
{
protected:
    template <class W>
    W *open(const QString &className)
    {
        W *sheet = openSheet<W>(className);
        rt::Yield();
        return sheet;
    }
};

// The message and what to do about it share the room the sheet gives them: as it opens and
// maximised, no room stays unused beside them and nothing scrolls across; with room enough,
// texts of 80 characters show whole, and without, both are cut alike.
TEST_F(CodeGrid, MessagesUseTheRoomTheSheetGivesThem)
{
    const QString message = u"The form could not be saved, because another program kept the database busy too."_s;
    const QString whatToDo = u"Yes saves them, No closes without saving, Cancel (if shown) keeps the form open."_s;
    ASSERT_EQ(message.size(), 80);
    ASSERT_EQ(whatToDo.size(), 80);
    exec({u"DELETE FROM messages"_s, u"INSERT INTO messages (s_message_code, s_message, s_what_to_do) "
                                     u"VALUES ('SYS0000002', '%1', '%2')"_s.arg(message, whatToDo)});
    auto *sheet = open<w_messages>(u"w_messages"_s);
    ASSERT_NE(sheet, nullptr);
    auto *grid = qobject_cast<QTableView *>(sheet->dw_1->presentation());
    ASSERT_NE(grid, nullptr);
    const int messageColumn = sheet->dw_1->model().columnOf(u"s_message"_s);
    const int whatColumn = sheet->dw_1->model().columnOf(u"s_what_to_do"_s);
    const auto usesTheRoom = [&] {
        QApplication::processEvents();
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "nothing scrolls across";
        const int right = grid->horizontalHeader()->sectionViewportPosition(whatColumn) + grid->columnWidth(whatColumn);
        EXPECT_LE(grid->viewport()->width() - right,
                  grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) + 4)
            << "no room left unused";
    };
    SCOPED_TRACE("as it opens");
    usesTheRoom();
    EXPECT_EQ(grid->columnWidth(messageColumn), grid->columnWidth(whatColumn))
        << "too long for the room, both are shared it alike";
    EXPECT_GE(grid->columnWidth(whatColumn), rt::units::toPixelsX(1600)) << "no narrower than defined";

    sheet->setState(rt::WindowState::Maximized);
    SCOPED_TRACE("maximised");
    usesTheRoom();
    const QFontMetrics metrics(grid->font());
    EXPECT_LT(metrics.horizontalAdvance(message), grid->columnWidth(messageColumn)) << "shows whole";
    EXPECT_LT(metrics.horizontalAdvance(whatToDo), grid->columnWidth(whatColumn)) << "shows whole";
}

// The messages are shorter than what to do about them: as the sheet opens, each takes the room
// its longest text needs and what to do shows whole.
TEST_F(CodeGrid, AShortMessageLeavesWhatToDoTheRoomItNeeds)
{
    const QString whatToDo = u"Try again. If it happens again, show the text above to your administrator now."_s;
    exec({u"DELETE FROM messages"_s,
          u"INSERT INTO messages (s_message_code, s_message, s_what_to_do) "
          u"VALUES ('SYS0000001', 'The database could not complete this step.', '%1')"_s.arg(whatToDo)});
    auto *sheet = open<w_messages>(u"w_messages"_s);
    ASSERT_NE(sheet, nullptr);
    auto *grid = qobject_cast<QTableView *>(sheet->dw_1->presentation());
    ASSERT_NE(grid, nullptr);
    QApplication::processEvents();
    const int messageColumn = sheet->dw_1->model().columnOf(u"s_message"_s);
    const int whatColumn = sheet->dw_1->model().columnOf(u"s_what_to_do"_s);
    const QFontMetrics metrics(grid->font());
    EXPECT_LT(metrics.horizontalAdvance(whatToDo), grid->columnWidth(whatColumn)) << "shows whole";
    EXPECT_LT(grid->columnWidth(messageColumn), grid->columnWidth(whatColumn));
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "nothing scrolls across";
}

TEST_F(CodeGrid, TabAddsARowAndF2Saves)
{
    exec({u"INSERT INTO class VALUES ('C1', 'Hardware')"_s});
    auto *sheet = open<w_m_class>(u"w_m_class"_s);
    ASSERT_NE(sheet, nullptr);
    uo_dw &dw = *sheet->dw_1;
    dw.SetFocus();
    dw.SetRow(1);
    ASSERT_EQ(dw.SetColumn(u"s_class_name"_s), 1);
    rt::testing::typeText(dw, u"Tools"_s);
    rt::testing::pressKey(dw, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(dw.RowCount(), 2) << "Tab past the last column of the last row adds a row";
    rt::testing::pressKey(dw, Qt::Key_F2);
    rt::Yield();
    EXPECT_TRUE(askedCodes().isEmpty()) << "the new current row, untouched, is no row to check";
    EXPECT_EQ(scalar(u"SELECT s_class_name FROM class"_s), u"Tools"_s);
    EXPECT_EQ(dw.RowCount(), 2) << "left out of the save, not off the grid";
}

TEST_F(CodeGrid, ItemTypesSaveWithTheSingleControlSave)
{
    exec({u"INSERT INTO item_type VALUES ('T1', 'Tools')"_s});
    auto *sheet = open<w_m_item_type>(u"w_m_item_type"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), u"Item Type"_s) << "as its menu entry, not the company's name";
    uo_dw &dw = *sheet->dw_1;

    frame->ue_insert();
    frame->ue_update();
    EXPECT_TRUE(askedCodes().isEmpty()) << "the untouched row is left out, nothing reported";
    EXPECT_EQ(dw.RowCount(), 2);

    dw.SetItem(2, u"s_type_code"_s, rt::Value(u"T2"_s));
    frame->ue_update();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(extrasOf(0), QStringList{u"Type name"_s}) << "the required column's tag";
    dw.SetItem(2, u"s_type_name"_s, rt::Value(u"Parts"_s));
    frame->ue_update();
    EXPECT_EQ(joined(u"SELECT s_type_code FROM item_type ORDER BY s_type_code"_s), u"T1,T2"_s);
}

// The way a clerk fills the grid: the code, Tab or Enter, the name, F2. The key out of the
// code must leave the cursor on the same row for the name.
TEST_F(CodeGrid, ACodeAndItsNameTypedOneAfterTheOtherAreStoredAsOneRow)
{
    exec({u"INSERT INTO item_type VALUES ('T1', 'Tools')"_s});
    auto *sheet = open<w_m_item_type>(u"w_m_item_type"_s);
    ASSERT_NE(sheet, nullptr);
    uo_dw &dw = *sheet->dw_1;
    struct Entry
    {
        Qt::Key key;
        const char16_t *code;
        const char16_t *stored;
    };
    for (const Entry &e : {Entry{Qt::Key_Tab, u"T2", u"T1=Tools,T2=Parts"},
                           Entry{Qt::Key_Return, u"T3", u"T1=Tools,T2=Parts,T3=Parts"}}) {
        SCOPED_TRACE(QString::fromUtf16(e.code).toStdString());
        frame->ue_insert();
        const int row = dw.RowCount();
        ASSERT_EQ(dw.GetRow(), row);
        ASSERT_EQ(dw.GetColumnName(), u"s_type_code"_s);
        rt::testing::typeText(dw, QString::fromUtf16(e.code));
        rt::testing::pressKey(dw, e.key);
        rt::Yield();
        EXPECT_EQ(dw.RowCount(), row) << "arriving at the name adds no row";
        EXPECT_EQ(dw.GetRow(), row);
        EXPECT_EQ(dw.GetColumnName(), u"s_type_name"_s);
        rt::testing::typeText(dw, u"Parts"_s);
        rt::testing::pressKey(dw, Qt::Key_F2);
        rt::Yield();
        EXPECT_TRUE(askedCodes().isEmpty());
        EXPECT_EQ(joined(u"SELECT s_type_code || '=' || COALESCE(s_type_name, '') "
                         u"FROM item_type ORDER BY s_type_code"_s),
                  QString::fromUtf16(e.stored));
        EXPECT_EQ(dw.RowCount(), row);
    }
}

// Leaving the name of the last row asks for the next row once, with the cursor on its code;
// leaving that row while it is still untouched asks for nothing more.
TEST_F(CodeGrid, TabOutOfTheLastNameAddsOneRowForTheNextCode)
{
    exec({u"INSERT INTO item_type VALUES ('T1', 'Tools'), ('T2', 'Parts')"_s});
    auto *sheet = open<w_m_item_type>(u"w_m_item_type"_s);
    ASSERT_NE(sheet, nullptr);
    uo_dw &dw = *sheet->dw_1;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Enter");
        while (dw.RowCount() > 2)
            dw.DeleteRow(dw.RowCount());
        dw.SetFocus();
        ASSERT_EQ(dw.SetRow(1), 1);
        ASSERT_EQ(dw.SetColumn(u"s_type_name"_s), 1);
        rt::testing::pressKey(dw, key);
        rt::Yield();
        EXPECT_EQ(dw.RowCount(), 2) << "leaving the name of an earlier row";
        ASSERT_EQ(dw.GetRow(), 2);
        ASSERT_EQ(dw.GetColumnName(), u"s_type_name"_s);

        rt::testing::pressKey(dw, key);
        rt::Yield();
        ASSERT_EQ(dw.RowCount(), 3);
        EXPECT_EQ(dw.GetRow(), 3);
        EXPECT_EQ(dw.GetColumnName(), u"s_type_code"_s);

        rt::testing::pressKey(dw, key);
        rt::Yield();
        EXPECT_EQ(dw.GetColumnName(), u"s_type_name"_s);
        rt::testing::pressKey(dw, key);
        rt::Yield();
        EXPECT_EQ(dw.RowCount(), 3) << "the new row is still untouched";
    }
}

TEST_F(CodeGrid, ServicesSaveAnyPriceAndStartAtZero)
{
    auto *sheet = open<w_m_services>(u"w_m_services"_s);
    ASSERT_NE(sheet, nullptr);
    uo_dw &dw = *sheet->dw_1;
    frame->ue_insert();
    EXPECT_EQ(dw.GetItemString(1, u"d_amount"_s).toString(), u"0"_s);
    dw.SetItem(1, u"s_service_code"_s, rt::Value(u"SV1"_s));
    dw.SetItem(1, u"s_description"_s, rt::Value(u"Scanning"_s));
    dw.SetItem(1, u"d_amount"_s, rt::Value(*rt::Decimal::parse(u"-5"_s)));
    frame->ue_update();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(scalar(u"SELECT d_amount FROM services"_s), u"-5"_s);
    EXPECT_EQ(dw.Describe(u"d_amount.format"_s), u"##,###,###.00"_s);
}

TEST_F(CodeGrid, PayeeInsertRowLeavesTheCursorWhereItWas)
{
    exec({u"INSERT INTO misc_payables_master VALUES ('P1', 'Power'), ('P2', 'Water')"_s});
    auto *sheet = open<w_m_misc_payables_master_file>(u"w_m_misc_payables_master_file"_s);
    ASSERT_NE(sheet, nullptr);
    uo_dw &dw = *sheet->dw_1;
    dw.SetRow(1);
    dw.SetColumn(u"s_description"_s);
    frame->ue_insert();
    EXPECT_EQ(dw.RowCount(), 3);
    EXPECT_TRUE(dw.GetItemString(3, u"s_misc_ap_code"_s).isNull()) << "appended at the end";
    EXPECT_EQ(dw.GetRow(), 1);
    EXPECT_EQ(dw.GetColumnName(), u"s_description"_s);

    // Typed code, blank description, saved while that row is current.
    dw.SetRow(3);
    dw.SetItem(3, u"s_misc_ap_code"_s, rt::Value(u"P3"_s));
    frame->ue_update();
    EXPECT_EQ(extrasOf(0), QStringList{u"Description"_s});
    EXPECT_EQ(dw.GetColumnName(), u"s_description"_s);
}

TEST_F(CodeGrid, TheCustomerTypeCloseQuestionSavesWithoutTheBlankCheck)
{
    auto *sheet = open<w_m_customer_type>(u"w_m_customer_type"_s);
    ASSERT_NE(sheet, nullptr);
    frame->ue_insert();
    sheet->dw_1->SetItem(1, u"s_customer_type_code"_s, rt::Value(u"R"_s));
    user.prompter().answer(1);
    frame->ue_close();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_EQ(scalar(u"SELECT s_customer_type_code || '/' || COALESCE(s_customer_type_name, 'null') "
                     u"FROM customer_type"_s),
              u"R/null"_s);
}

TEST_F(CodeGrid, TheClassCloseQuestionStillRefusesARequiredBlank)
{
    auto *sheet = open<w_m_class>(u"w_m_class"_s);
    ASSERT_NE(sheet, nullptr);
    frame->ue_insert();
    sheet->dw_1->SetItem(1, u"s_class_code"_s, rt::Value(u"C1"_s));
    user.prompter().answer(1);
    user.prompter().answer(1);
    frame->ue_close();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000002"_s, u"SYS0000003"_s}));
    EXPECT_EQ(extrasOf(1), QStringList{u"Class name"_s});
    EXPECT_FALSE(sheet->isClosing() && sheet->isClosed());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM class"_s), u"0"_s);
}

TEST_F(CodeGrid, AnEightyCharacterTitleIsAccepted)
{
    auto *sheet = open<w_m_accounts_master>(u"w_m_accounts_master"_s);
    ASSERT_NE(sheet, nullptr);
    uo_dw &dw = *sheet->dw_1;
    EXPECT_EQ(sheet->bar(), nullptr);
    frame->ue_insert();
    ASSERT_EQ(dw.GetColumnName(), u"s_account_code"_s);
    rt::testing::typeText(dw, u"A100"_s);
    rt::testing::pressKey(dw, Qt::Key_Tab);
    // A longer one is refused with a word, never cut: nothing is saved until it fits.
    user.prompter().answer(1);
    rt::testing::typeText(dw, QString(85, u't'));
    frame->ue_update();
    ASSERT_FALSE(user.prompter().asked().isEmpty());
    EXPECT_TRUE(user.prompter().asked().last().text.startsWith(
        u"Account Title takes at most 80 characters, and the text typed has 85."_s))
        << qPrintable(user.prompter().asked().last().text);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM accounts"_s), u"0"_s);
    rt::testing::typeText(dw, QString(80, u't'));
    frame->ue_update();
    EXPECT_EQ(scalar(u"SELECT length(s_account_title) FROM accounts"_s), u"80"_s);
}

// Every code grid, saved either way: what is typed after a save goes into a new row, and a
// code another row has stays in its field as typed.
struct TypedGrid
{
    const char *className;
    const char *table;
    const char *code;
    const char *name;
    const char16_t *codeLabel; // as the refusal names the field
};

void PrintTo(const TypedGrid &g, std::ostream *os)
{
    *os << g.className;
}

// clang-format off
const TypedGrid kTypedGrids[] = {
    {"w_m_customer_type", "customer_type", "s_customer_type_code", "s_customer_type_name", u"Customer type code"},
    {"w_m_item_type", "item_type", "s_type_code", "s_type_name", u"Type code"},
    {"w_m_class", "class", "s_class_code", "s_class_name", u"Class code"},
    {"w_m_services", "services", "s_service_code", "s_description", u"Service code"},
    {"w_m_location", "location", "s_location_code", "s_location_name", u"Location code"},
    {"w_m_accounts_master", "accounts", "s_account_code", "s_account_title", u"Account code"},
    {"w_m_misc_payables_master_file", "misc_payables_master", "s_misc_ap_code", "s_description", u"AP code"},
    {"w_messages", "messages", "s_message_code", "s_message", u"Message code"},
    {"w_user_access", "user_access", "s_access_code", "s_short_description", u"Access Code"},
};
// clang-format on

class TypedCodeGrid : public GridSheet<TypedGrid>
{
protected:
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        rt::testing::pressKey(dw(), key, modifiers);
        rt::Yield();
    }
    // Tab on from the last column typed until the grid adds the next row, as Tab out of a row's
    // last column does (Insert Row on a grid where Tab does not).
    bool tabToTheNextRow()
    {
        const int rows = dw().RowCount();
        for (int tabs = 0; tabs < 4 && dw().RowCount() == rows; ++tabs)
            press(Qt::Key_Tab);
        if (dw().RowCount() == rows)
            frame->ue_insert();
        return dw().RowCount() == rows + 1;
    }
    // Where the caret is: row and column.
    std::pair<int, QString> caret() { return {dw().GetRow(), dw().GetColumnName()}; }
    // Insert Row, and the caret in the new row's code (where a grid's Insert Row leaves it elsewhere,
    // a click puts it there).
    void insertRowAndGoToIt()
    {
        frame->ue_insert();
        dw().SetFocus();
        dw().SetRow(dw().RowCount());
        dw().SetColumn(code());
    }
};

// A code, Tab, its name, Tab on to a new row, F2; then the next code and name and F2 again. The
// new row nobody typed into stays after the save with the caret in its code, so the second code
// and name are a row of their own; the row saved first keeps its name.
TEST_P(TypedCodeGrid, WhatIsTypedAfterASaveIsANewRow)
{
    insertRowAndGoToIt();
    ASSERT_EQ(caret(), std::pair(3, code()));
    rt::testing::typeText(dw(), u"C3"_s);
    press(Qt::Key_Tab);
    rt::testing::typeText(dw(), u"Third"_s);
    ASSERT_TRUE(tabToTheNextRow());
    ASSERT_EQ(dw().SetRow(4), 1);
    ASSERT_EQ(dw().SetColumn(code()), 1);
    press(Qt::Key_F2);
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(stored(), u"A1=First,B2=Second,C3=Third"_s);
    ASSERT_EQ(dw().RowCount(), 4) << "the new row stays on screen";
    EXPECT_EQ(caret(), std::pair(4, code())) << "the caret stays where the user was";
    EXPECT_EQ(dw().store().getItemStatus(4, 0), rt::RowStatus::New) << "still untouched";

    rt::testing::typeText(dw(), u"D4"_s);
    press(Qt::Key_Tab);
    rt::testing::typeText(dw(), u"Fourth"_s);
    press(Qt::Key_F2);
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(stored(), u"A1=First,B2=Second,C3=Third,D4=Fourth"_s);
    EXPECT_EQ(dw().store().modifiedCount(), 0);
}

// A code that another row has, in another case: refused as its field is left, and nothing of the
// row is lost: the code stays in its field as typed, with the caret, and the name typed before it
// stays. The message names the code and its field, and says nothing of a quantity. Typed over,
// the row is saved.
TEST_P(TypedCodeGrid, ARepeatedCodeStaysAsTypedWithTheRestOfItsRow)
{
    const int held = dw().store().findValue(code(), rt::Value(u"B2"_s), 1, dw().RowCount());
    insertRowAndGoToIt();
    ASSERT_EQ(caret(), std::pair(3, code()));
    press(Qt::Key_Tab);
    ASSERT_EQ(caret(), std::pair(3, name()));
    rt::testing::typeText(dw(), u"Again"_s);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(caret(), std::pair(3, code()));
    rt::testing::typeText(dw(), u"b2"_s);
    user.prompter().answer(1);
    press(Qt::Key_Tab);
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000004"_s});
    const QString told = user.prompter().asked().at(0).text;
    EXPECT_TRUE(told.contains(u"b2 is already on line %1."_s.arg(held))) << qPrintable(told);
    EXPECT_TRUE(told.contains(QString::fromUtf16(GetParam().codeLabel))) << qPrintable(told);
    EXPECT_FALSE(told.contains(u"quantity"_s)) << qPrintable(told);
    EXPECT_EQ(caret(), std::pair(3, code()));
    EXPECT_EQ(dw().GetText(), u"b2"_s) << "the code as typed";
    EXPECT_EQ(dw().GetItemString(3, name()).toString(), u"Again"_s);

    user.prompter().answer(1);
    press(Qt::Key_F2);
    EXPECT_EQ(askedCodes().size(), 2) << "told again, and nothing saved";
    EXPECT_EQ(stored(), u"A1=First,B2=Second"_s);

    dw().SetText(u"C3"_s);
    press(Qt::Key_Tab);
    press(Qt::Key_F2);
    EXPECT_EQ(askedCodes().size(), 2);
    EXPECT_EQ(stored(), u"A1=First,B2=Second,C3=Again"_s);
}

// A repeated code still in its field when F2 comes is told once, by the F2 that stops on it,
// and stays in its field as typed.
TEST_P(TypedCodeGrid, ARepeatedCodeStillBeingTypedIsToldOnceAtF2)
{
    insertRowAndGoToIt();
    ASSERT_EQ(caret(), std::pair(3, code()));
    rt::testing::typeText(dw(), u"b2"_s);
    user.prompter().answer(1);
    press(Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000004"_s});
    EXPECT_EQ(stored(), u"A1=First,B2=Second"_s);
    EXPECT_EQ(caret(), std::pair(3, code()));
    EXPECT_EQ(dw().GetText(), u"b2"_s) << "the code as typed";
}

INSTANTIATE_TEST_SUITE_P(Grids, TypedCodeGrid, ::testing::ValuesIn(kTypedGrids),
                         [](const auto &param) { return std::string(param.param.className); });

} // namespace
