/*
 * Tests the maintenance sheet through a small code table sheet opened in a frame on a test
 * database. Each test starts with three stored rows, A, B and C, and a sheet whose two retrievals
 * have both run. Commands go mostly through the frame, as from the menu, and the results are read
 * from the grid, the messages asked and the table itself. The closing cases share one
 * parameterised test, driven by a table of edits, answers and expected outcomes.
 */
#include "window/maintenance/a_w_maintenance.h"

#include "core/key_codes.h"
#include "testing/data_window_driver.h"
#include "ui/class_registry.h"
#include "ui/shape_controls.h"
#include "window/sheet/sheet_control.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QTest>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Shared by every sheet in this program, so SetUp clears it before opening one.
QStringList g_log;

// Both columns are required, which the tests of refused saves rely on. The order by s_code makes
// row 1 always A at the start.
const QByteArray kCodesJson = R"json({
  "name": "d_mt_codes", "presentation": "grid",
  "sql": "SELECT s_code, s_description FROM mt_codes ORDER BY s_code",
  "update": { "table": "mt_codes", "key": ["s_code"], "updatable": ["s_code", "s_description"] },
  "columns": [
    { "name": "s_code", "dbName": "mt_codes.s_code", "type": "char(10)", "tabOrder": 10,
      "heading": "Code", "tag": "Code", "required": true, "x": 10, "width": 200,
      "backgroundColor": "16777215" },
    { "name": "s_description", "dbName": "mt_codes.s_description", "type": "char(40)",
      "tabOrder": 20, "heading": "Description", "tag": "Description", "required": true,
      "x": 220, "width": 400, "backgroundColor": "16777215" }
  ],
  "bands": { "header": 80, "detail": 80 }
})json";

// A code table sheet that logs its retrievals and its after-open hook.
class w_mt_codes : public a_w_maintenance
{
    Q_OBJECT
public:
    // The definition is named in the constructor, so it is in place before opening retrieves.
    w_mt_codes() { dw_1->setDataObject(u"d_mt_codes"_s); }

    long ue_retrieve(const QString &a_s_value) override
    {
        // The base reads first, so the count logged is that of the rows just retrieved.
        a_w_maintenance::ue_retrieve(a_s_value);
        g_log << u"retrieve rows=%1"_s.arg(dw_1->RowCount());
        return 0;
    }
    long ue_after_open() override
    {
        g_log << u"after open"_s;
        return 0;
    }
};
RT_REGISTER_WINDOW(w_mt_codes)

class MaintenanceSheet : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        g_log.clear();
        define(kCodesJson);
        exec({u"CREATE TABLE mt_codes (s_code TEXT COLLATE NOCASE PRIMARY KEY,"
              " s_description TEXT COLLATE NOCASE NOT NULL)"_s,
              u"INSERT INTO mt_codes VALUES ('A', 'Alpha'), ('B', 'Bravo'), ('C', 'Charlie')"_s});
        sheet = openSheet<w_mt_codes>(u"w_mt_codes"_s);
        ASSERT_NE(sheet, nullptr);
        // Lets the posted ue_retrieve run. Without it the log would lack the second retrieval, and
        // that read could come later and replace a test's edits.
        rt::Yield();
    }
    QString codes()
    {
        // Gives the stored rows as one text, such as "A=Alpha,B=Bravo,C=Charlie". It reads the
        // table, not the grid, so unsaved edits do not show.
        return joined(u"SELECT s_code || '=' || s_description FROM mt_codes"
                      " ORDER BY s_code"_s);
    }

    QPointer<w_mt_codes> sheet;
};

TEST_F(MaintenanceSheet, OpeningRetrievesTwiceWithTheHookAfterTheFirst)
{
    EXPECT_EQ(g_log, (QStringList{u"retrieve rows=3"_s, u"after open"_s, u"retrieve rows=3"_s}));
    // Three rows and not six: the second read does not append to the first.
    EXPECT_EQ(sheet->dw_1->RowCount(), 3) << "the second retrieval replaces the first's rows";
    // The constructor sets an empty title, so the company name has to come from opening the sheet.
    EXPECT_EQ(sheet->Title(), gs_company_name);
    EXPECT_EQ(sheet->dw_1->Describe(u"DataWindow.color"_s), u"14408667"_s);
    EXPECT_EQ(sheet->gb_1->BackColor(), 14408667);
}

TEST_F(MaintenanceSheet, InsertRowFromTheMenuAppendsACurrentEmptyRowInColumnOne)
{
    frame->ue_insert();
    // The three stored rows are followed by the new one, hence row 4.
    EXPECT_EQ(sheet->dw_1->RowCount(), 4);
    EXPECT_EQ(sheet->dw_1->GetRow(), 4);
    EXPECT_EQ(sheet->dw_1->GetColumn(), 1);
    EXPECT_TRUE(sheet->dw_1->GetItemString(4, u"s_code"_s).isNull());
}

// An untouched row is neither checked nor written, and stays: the required value missing is
// the one of the row typed into, which gets the cursor.
TEST_F(MaintenanceSheet, SaveChecksRequiredColumnsAndLeavesUntouchedRowsOut)
{
    frame->ue_insert();
    frame->ue_insert();
    sheet->dw_1->SetItem(5, u"s_code"_s, rt::Value(u"D"_s));
    // Makes the untouched row current, so that finding the cursor on row 5 afterwards proves the
    // save moved it.
    sheet->dw_1->SetRow(4);
    frame->ue_update();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(user.prompter().asked().at(0).extras, QStringList{u"Description"_s});
    EXPECT_EQ(codes(), u"A=Alpha,B=Bravo,C=Charlie"_s) << "nothing written";
    EXPECT_EQ(sheet->dw_1->RowCount(), 5) << "the untouched row stays";
    EXPECT_EQ(sheet->dw_1->GetRow(), 5);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_description"_s);

    sheet->dw_1->SetItem(5, u"s_description"_s, rt::Value(u"Delta"_s));
    frame->ue_update();
    // The list keeps the earlier message, so one entry still means the second save asked nothing.
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000003"_s}) << "no further message";
    EXPECT_EQ(codes(), u"A=Alpha,B=Bravo,C=Charlie,D=Delta"_s);
    EXPECT_EQ(sheet->dw_1->store().modifiedCount(), 0);
    // The store counts rows from 0, so 4 in the grid is the fifth row here only if read as a grid
    // row; column 0 asks for the status of the whole row.
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(4, 0), rt::RowStatus::New) << "still untouched";
}

TEST_F(MaintenanceSheet, DeleteRowReachesTheDatabaseWithTheNextSave)
{
    sheet->dw_1->SetRow(2);
    frame->ue_delete_row();
    // Until the save, the row is gone from the grid only; the table still has all three.
    EXPECT_EQ(codes(), u"A=Alpha,B=Bravo,C=Charlie"_s);
    frame->ue_update();
    EXPECT_EQ(codes(), u"A=Alpha,C=Charlie"_s);
}

// What the user did before closing, the answer to the save question (-1: none asked, 0: box
// closed without an answer), and how it ends.
struct CloseCase
{
    const char *name;
    void (*edit)(w_mt_codes &sheet);
    // Above 0, the button number given to the save question: 1 is yes, 2 is no.
    int answer;
    bool staysOpen;
    // The whole table after the close, in the form codes() returns.
    const char16_t *stored;
    // The message codes in the order asked: the save question first, then those of the save
    // itself.
    QStringList questions;
};

void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

void insertOnly(w_mt_codes &s)
{
    // Two new rows with nothing typed in them leave the modified count at 0, so closing asks
    // nothing.
    s.ue_insert();
    s.ue_insert();
}
void deleteFirst(w_mt_codes &s)
{
    s.dw_1->SetRow(1);
    s.ue_delete_row();
}
void renameFirst(w_mt_codes &s)
{
    s.dw_1->SetItem(1, u"s_description"_s, rt::Value(u"Apple"_s));
}
void blankFirst(w_mt_codes &s)
{
    // A single blank counts as missing in a required column, so the save is refused with
    // SYS0000003 and Alpha stays stored.
    s.dw_1->SetItem(1, u"s_description"_s, rt::Value(u" "_s));
}
void nothing(w_mt_codes &) {}

// clang-format off
const CloseCase kCloseCases[] = {
    {"NothingPending", nothing, -1, false, u"A=Alpha,B=Bravo,C=Charlie", {}},
    {"OnlyUntouchedNewRows", insertOnly, -1, false, u"A=Alpha,B=Bravo,C=Charlie", {}},
    {"DeletedRowAnswerNo", deleteFirst, 2, false, u"A=Alpha,B=Bravo,C=Charlie",
     {u"SYS0000002"_s}},
    {"EditedAnswerYes", renameFirst, 1, false, u"A=Apple,B=Bravo,C=Charlie", {u"SYS0000002"_s}},
    {"RequiredValueMissingAnswerYes", blankFirst, 1, true, u"A=Alpha,B=Bravo,C=Charlie",
     {u"SYS0000002"_s, u"SYS0000003"_s}},
    {"BoxClosedWithoutAnswer", renameFirst, 0, true, u"A=Alpha,B=Bravo,C=Charlie",
     {u"SYS0000002"_s}},
};
// clang-format on

class MaintenanceClose : public MaintenanceSheet, public ::testing::WithParamInterface<CloseCase>
{
};

// For RequiredValueMissingAnswerYes, the description is blanked and two answers are queued: 1 for
// the save question and 1 for the message about the missing value. The save is refused, so the
// sheet stays open and the table keeps A=Alpha. For DeletedRowAnswerNo only the 2 is queued; the
// sheet closes and row A is still stored.
TEST_P(MaintenanceClose, AsksToSaveAndClosesOnlyWhenNothingIsLost)
{
    const CloseCase &c = GetParam();
    c.edit(*sheet);
    QStringList asked;
    // This helper stands in for a box closed without an answer and records the codes itself, so
    // they are read from it and not from askedCodes().
    if (c.answer == 0) {
        window::testing::BoxClosedWithoutAnswer box;
        frame->ue_close();
        asked = box.codes;
    } else {
        // Answers are queued before the close, because the questions come up while ue_close runs.
        if (c.answer > 0)
            user.prompter().answer(c.answer);
        // The save's own messages have only an OK button.
        for (qsizetype i = 1; i < c.questions.size(); ++i)
            user.prompter().answer(1);
        frame->ue_close();
        asked = askedCodes();
    }
    rt::Yield();
    EXPECT_EQ(asked, c.questions) << "asked once, in this order";
    // The QPointer turns null once the sheet is destroyed, so it is tested before isClosing() is
    // called. A sheet already closing counts as closed.
    EXPECT_EQ(!sheet.isNull() && !sheet->isClosing(), c.staysOpen);
    EXPECT_EQ(codes(), QString::fromUtf16(c.stored));
    EXPECT_TRUE(user.prompter().unanswered().isEmpty());
}

// Names each test after its case, so the names in the table must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MaintenanceClose, ::testing::ValuesIn(kCloseCases),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(MaintenanceSheet, ARefusedCloseAsksAgainNextTime)
{
    blankFirst(*sheet);
    // The first answer is yes to the save question, the second the OK of the missing-value message
    // that stops the close.
    user.prompter().answer(1);
    user.prompter().answer(1);
    frame->ue_close();
    ASSERT_FALSE(sheet.isNull());
    // The blank is still pending, so the question returns; this time no drops it and the sheet
    // closes.
    user.prompter().answer(2);
    frame->ue_close();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000002"_s, u"SYS0000003"_s, u"SYS0000002"_s}));
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
}

TEST_F(MaintenanceSheet, EscInTheGridClosesThroughTheSaveQuestion)
{
    renameFirst(*sheet);
    user.prompter().answer(2);
    sheet->dw_1->SetFocus();
    // The key goes to the grid, not the sheet, so the one question below shows that it led to the
    // close command.
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Escape, Qt::ShiftModifier);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_EQ(user.prompter().asked().at(0).buttons, rt::MessageButtons::YesNo);
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
}

TEST_F(MaintenanceSheet, GridAndGroupBoxFollowTheSheetsSize)
{
    const int gridWidth = sheet->dw_1->Width();
    const int gridHeight = sheet->dw_1->Height();
    const int x = sheet->dw_1->X();
    const int y = sheet->dw_1->Y();
    // Both sizes grow by a known amount, and the grid has to grow by the same, since its margins
    // are fixed.
    sheet->Resize(sheet->Width() + 330, sheet->Height() + 100);
    QCoreApplication::processEvents();
    // One pixel is about four units across; the sizes go through pixels twice.
    EXPECT_NEAR(sheet->dw_1->Width() - gridWidth, 330, 4);
    EXPECT_NEAR(sheet->dw_1->Height() - gridHeight, 100, 4);
    EXPECT_EQ(sheet->dw_1->X(), x);
    EXPECT_EQ(sheet->dw_1->Y(), y);
    // The box is compared with the grid's new size. The constructor makes it only 72 units higher
    // than the grid (960 against 888), so the 80 here comes from fitting it again.
    EXPECT_NEAR(sheet->gb_1->Width(), sheet->dw_1->Width() + 50, 4);
    EXPECT_NEAR(sheet->gb_1->Height(), sheet->dw_1->Height() + 80, 4);
}

} // namespace

#include "a_w_maintenance_test.moc"
