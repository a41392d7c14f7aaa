// The keyboard focus among a frame's sheets: a sheet that becomes active again gets back the
// field it had, and a command chosen from the menu bar gives the keys back to the active
// sheet's field.
#include "core/events.h"
#include "dw/definition_registry.h"
#include "ui/data_window.h"
#include "ui/mdi_frame.h"
#include "ui/menu.h"
#include "ui/window_open.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A sheet holding a header field and a grid with one line, the caret in the grid's first
// column.
class w_grid_sheet : public rt::Window
{
    Q_OBJECT
public:
    w_grid_sheet() { Resize(1100, 800); }
    long open() override
    {
        header->setGeometry(0, 0, 200, 30);
        dw_1->place(0, 100, 1000, 600);
        dw_1->setDataObject(u"d_sheet_focus_lines"_s);
        dw_1->InsertRow(0);
        dw_1->SetFocus();
        return 0;
    }
    QLineEdit *header = new QLineEdit(this);
    rt::DataWindow *dw_1 = new rt::DataWindow(u"dw_1"_s, this);
};

RT_REGISTER_WINDOW(w_grid_sheet)

const QByteArray LinesJson = R"json({
  "name": "d_sheet_focus_lines", "external": true, "presentation": "grid",
  "columns": [ { "name": "s_code", "type": "char(10)", "tabOrder": 10, "x": 10, "width": 200 },
               { "name": "d_qty", "type": "decimal", "tabOrder": 20, "x": 300, "width": 150 } ],
  "bands": { "header": 80, "detail": 80 }
})json";

// File > Command, a command that places no cursor of its own.
class m_commands : public rt::Menu
{
    Q_OBJECT
protected:
    void build() override
    {
        rt::MenuItem *file = addItem(u"m_file"_s);
        file->setText(u"&File"_s);
        file->addItem(u"m_command"_s)->setText(u"Command"_s);
        file->item(1)->setClicked([](rt::MenuItem &) {
            ++commandsRun;
            focusAtCommand = QApplication::focusWidget();
        });
    }

public:
    static inline int commandsRun = 0;
    static inline QPointer<QWidget> focusAtCommand;
};

class SheetFocusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new rt::MdiFrame;
        frame->resize(1400, 1000);
        frame->show();
        QApplication::setActiveWindow(frame);
        QApplication::processEvents();
        QString error;
        ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(LinesJson, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        rt::DefinitionRegistry::unregisterDefinition(u"d_sheet_focus_lines"_s);
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    w_grid_sheet *open()
    {
        auto *sheet = qobject_cast<w_grid_sheet *>(rt::OpenSheet(u"w_grid_sheet"_s, frame));
        QApplication::processEvents();
        return sheet;
    }
    static bool caretIn(const QWidget *control) { return control->isAncestorOf(QApplication::focusWidget()); }
    rt::MdiFrame *frame = nullptr;
};

enum class Away { SheetOverItCloses, ItIsChosenAgain };

class SheetActiveAgain : public SheetFocusTest, public ::testing::WithParamInterface<Away>
{
};

// The grid's edit control is made anew each time the caret comes back, so the one the sheet
// had is gone by then.
TEST_P(SheetActiveAgain, GetsBackTheFieldItHad)
{
    w_grid_sheet *sales = open();
    ASSERT_TRUE(caretIn(sales->dw_1));

    w_grid_sheet *receiving = open();
    ASSERT_EQ(frame->GetActiveSheet(), receiving);
    ASSERT_TRUE(caretIn(receiving->dw_1));
    if (GetParam() == Away::SheetOverItCloses)
        receiving->Close();
    else
        sales->bringToTop();
    QApplication::processEvents();

    ASSERT_EQ(frame->GetActiveSheet(), sales);
    EXPECT_TRUE(caretIn(sales->dw_1)) << QApplication::focusWidget();
}

INSTANTIATE_TEST_SUITE_P(Ways, SheetActiveAgain, ::testing::Values(Away::SheetOverItCloses, Away::ItIsChosenAgain));

// Alt+F, Return: the menu bar takes the keyboard while its drop-down is open (the grid closes
// its edit control meanwhile); once the command has run, the keys go to the sheet's field.
TEST_F(SheetFocusTest, AMenuCommandChosenByKeysGivesTheKeysBackToTheSheetsField)
{
    w_grid_sheet *sheet = open();
    sheet->setMenu(rt::Menu::create<m_commands>(sheet));
    QApplication::processEvents();
    ASSERT_TRUE(caretIn(sheet->dw_1));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    auto *dropDown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(dropDown, nullptr);
    const int before = m_commands::commandsRun;
    QTest::keyClick(dropDown, Qt::Key_Return);
    // The command runs once the drop-down has gone, not inside its closing.
    EXPECT_EQ(m_commands::commandsRun, before);
    rt::Yield();

    EXPECT_EQ(m_commands::commandsRun, before + 1);
    // Asked as the command runs: the offscreen platform hands the activation to the closed
    // drop-down later.
    EXPECT_TRUE(sheet->dw_1->isAncestorOf(m_commands::focusAtCommand)) << m_commands::focusAtCommand;
}

} // namespace

#include "sheet_focus_test.moc"
