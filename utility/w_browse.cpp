/*
 * Builds the lookup window and runs its search and its answer. open() takes the parameter from the
 * message object, and loadList() prepares the list and the search strip, ending with the first
 * read. From then on the scripts set in wireScripts() lead typing and heading clicks to
 * uf_search(), and a choice to ue_select(). The search methods share the search column, the typed
 * text and the text last filtered for, which decide whether rows are filtered again or read again.
 * ue_select() and close_() share m_chosen, so closing without a choice empties the answer.
 */
#include "utility/w_browse.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "core/message.h"
#include "core/units.h"
#include "gridex/control/uo_dw.h"
#include "services/str_pass.h"
#include "ui/button_controls.h"
#include "ui/class_registry.h"
#include "ui/prompter.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"
#include "utility/browse_search.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_browse)

namespace {

const QString SearchStrip = u"dw_browse_search"_s;

// An argument the event did not bring reads as 0, and as an empty string in textArg(), so the
// scripts need no size checks.
long longArg(const rt::EventArgs &args, int i)
{
    return i < args.size() ? long(args.at(i).toLongLong()) : 0;
}

QString textArg(const rt::EventArgs &args, int i)
{
    return i < args.size() ? args.at(i).toString() : QString();
}

} // namespace

w_browse::w_browse()
    : dw_1(new uo_dw(u"dw_1"_s, this)),
      dw_2(new rt::DataWindow(u"dw_2"_s, this)),
      cb_select(new rt::CommandButton(u"cb_select"_s, this)),
      cb_cancel(new rt::CommandButton(u"cb_cancel"_s, this)),
      st_1(new rt::StaticText(u"st_1"_s, this))
{
    setKind(rt::WindowKind::Response);
    setTitle(tr("Browse"));
    Resize(2600, 1800);
    st_1->setText(tr("Type to narrow the list; click a heading to search that column."));
    cb_select->setText(tr("Select"));
    cb_cancel->setText(tr("Cancel"));
    dw_2->setFixedHeight(rt::units::toPixelsY(110));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cb_select);
    buttons->addWidget(cb_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(st_1);
    layout->addWidget(dw_2);
    // The list alone has a stretch factor, so it takes the height the other rows leave.
    layout->addWidget(dw_1, 1);
    layout->addLayout(buttons);
    wireScripts();
}

// The key scripts return 1 for the keys they act on. In the strip, Up and Down move the list's
// current row while the focus stays in the search field.
void w_browse::wireScripts()
{
    rt::setScript(dw_2, "editchanged", [this](const rt::EventArgs &args) -> long {
        if (uf_search(textArg(args, 2)) < 0)
            reportReadError();
        return 0;
    });
    rt::setScript(dw_2, "ue_key_down", [this](const rt::EventArgs &args) -> long {
        switch (longArg(args, 0)) {
        case rt::key::Enter: rt::triggerEvent(this, "ue_select"); return 1;
        case rt::key::DownArrow: moveCurrentRow(1); return 1;
        case rt::key::UpArrow: moveCurrentRow(-1); return 1;
        case rt::key::Escape: postClose(); return 1;
        default: return 0;
        }
    });
    rt::setScript(dw_1, "ue_key_down", [this](const rt::EventArgs &args) -> long {
        switch (longArg(args, 0)) {
        case rt::key::Enter: rt::triggerEvent(this, "ue_select"); return 1;
        case rt::key::Escape: postClose(); return 1;
        // Other keys still get uo_dw's own handling, called by its qualified name.
        default: return dw_1->uo_dw::ue_key_down(longArg(args, 0), longArg(args, 1));
        }
    });
    rt::setScript(dw_1, "doubleclicked", [this](const rt::EventArgs &args) -> long {
        dw_1->uo_dw::doubleclicked(longArg(args, 0), longArg(args, 1), longArg(args, 2), textArg(args, 3));
        const int row = int(longArg(args, 2));
        // The clicked row must become current first, because ue_select() answers with the current
        // row; if SetRow() refuses, nothing is chosen rather than the row that was current before.
        if (row >= 1 && dw_1->SetRow(row) == 1)
            rt::triggerEvent(this, "ue_select");
        return 0;
    });
    rt::setScript(dw_1, "clicked", [this](const rt::EventArgs &args) -> long {
        const QString object = textArg(args, 3);
        // A heading click arrives with row 0 and the name of the heading's text object, which is
        // the column's name plus "_t": code_t leads to the column code. Other clicks end here with
        // 0.
        if (longArg(args, 2) != 0 || !object.endsWith(u"_t"_s, Qt::CaseInsensitive))
            return 0;
        const QString column = object.chopped(2);
        if (!utility::browse::isSearchable(dw_1->store().definition(), column))
            return 0;
        if (uf_set_search_column(column) < 0)
            reportReadError();
        // The click took the focus to the list: typing goes on in the search field.
        rt::postCall(this, [this] { dw_2->SetFocus(); });
        return 1;
    });
    // A list that cannot be read is reported once, by the window, with the database's text.
    rt::setScript(dw_1, "dberror", [](const rt::EventArgs &) -> long { return 1; });
    rt::setScript(cb_select, "clicked",
                  [this](const rt::EventArgs &) -> long { return rt::triggerEvent(this, "ue_select"); });
    rt::setScript(cb_cancel, "clicked", [this](const rt::EventArgs &) -> long { return Close(); });
}

// Both failure and success leave work posted: refuse() posts the close and the focus change is
// posted too, so each takes place after this event has finished.
long w_browse::open()
{
    const rt::Message &msg = rt::message();
    str_pass pass;
    if (msg.PowerObjectParm.canConvert<str_pass>())
        pass = msg.PowerObjectParm.value<str_pass>();
    else
        pass.s_param1 = msg.StringParm;

    QString error;
    if (!loadList(pass.s_param1.trimmed(), pass.s_param2.trimmed(), &error)) {
        refuse(error);
        return 0;
    }
    rt::postCall(this, [this] { dw_2->SetFocus(); });
    return 0;
}

// The order matters: the definition must be set before its columns can be checked, and the strip
// needs its row 1 before uf_set_search_column() writes the heading into it. That last call also
// does the first read. On false, `error` holds the text for the user.
bool w_browse::loadList(const QString &dataObject, const QString &column, QString *error)
{
    if (dataObject.isEmpty()) {
        *error = tr("No list was named for the lookup.");
        return false;
    }
    if (!dw_1->setDataObject(dataObject)) {
        *error = tr("The list %1 cannot be shown: %2").arg(dataObject, dw_1->lastError());
        return false;
    }
    const rt::Definition &def = dw_1->store().definition();
    m_searchColumn = utility::browse::defaultSearchColumn(def);
    if (m_searchColumn.isEmpty()) {
        *error = tr("The list %1 shows no column to choose from.").arg(dataObject);
        return false;
    }
    // The column to return need not be the one searched, nor one that is shown; it only has to
    // exist in the definition, whatever its case.
    i_s_column = column.isEmpty() ? m_searchColumn : column;
    const auto &columns = def.columns;
    if (std::none_of(columns.begin(), columns.end(),
                     [this](const rt::ColumnDef &c) { return c.name.compare(i_s_column, Qt::CaseInsensitive) == 0; })) {
        *error = tr("The list %1 has no column %2.").arg(dataObject, i_s_column);
        return false;
    }
    protectList();
    fitToList();
    if (!dw_2->setDataObject(SearchStrip) || dw_2->InsertRow(0) != 1) {
        *error = tr("The search strip cannot be shown: %1").arg(dw_2->lastError());
        return false;
    }
    dw_2->SetColumn(u"s_search_text"_s);
    if (uf_set_search_column(m_searchColumn) != 1) {
        *error = tr("The list %1 cannot be read: %2").arg(dataObject, dw_1->store().lastError());
        return false;
    }
    return true;
}

// A pick list is read, never edited: no column takes an edit, so keys and clicks choose rows.
void w_browse::protectList()
{
    // The changes go in as one string, such as "a.protect=1 b.protect=1" for the columns a and b.
    QStringList changes;
    for (const rt::ColumnDef &c : dw_1->store().definition().columns)
        changes << c.name + u".protect=1"_s;
    dw_1->Modify(changes.join(u' '));
}

// The item list's stock, type and class columns were cut at the edge of a window of one size
// for every list.
void w_browse::fitToList()
{
    int right = 0;
    for (const rt::ColumnDef &c : dw_1->store().definition().columns) {
        // A column whose visibility is an expression may show in some rows, so it counts towards
        // the width; only a fixed "0" leaves it out.
        if (c.visible.isExpression() || c.visible.text != u"0"_s)
            right = std::max(right, c.geometry.x + c.geometry.width);
    }
    int left = 0, top = 0, margin = 0, bottom = 0;
    layout()->getContentsMargins(&left, &top, &margin, &bottom);
    const QStyle *s = style();
    // Besides the columns, the window needs its layout margins, the frame on both sides, a
    // vertical scroll bar and 4 spare pixels.
    const int around = left + margin + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth)
                       + s->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // With columns ending at pixel 900 and 50 around them, 950 are wanted; a screen 800 wide
    // limits that to 800. The window is only ever widened, so a narrow list keeps the
    // constructor's size.
    int wanted = rt::units::toPixelsX(right) + around;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted > rt::units::toPixelsX(Width()))
        Resize(rt::units::toUnitsX(wanted), Height());
}

void w_browse::reportReadError()
{
    rt::MessageBox(tr("Browse"),
                   tr("The list %1 cannot be read: %2").arg(dw_1->DataObject(), dw_1->store().lastError()),
                   rt::MessageIcon::StopSign);
}

void w_browse::refuse(const QString &text)
{
    rt::MessageBox(tr("Browse"), text, rt::MessageIcon::StopSign);
    postClose();
}

long w_browse::uf_set_search_column(const QString &column)
{
    const rt::Definition &def = dw_1->store().definition();
    if (!utility::browse::isSearchable(def, column))
        return -1;
    // The definition's own spelling is kept, so searchColumn() and the strip do not depend on how
    // the caller wrote the name.
    for (const rt::ColumnDef &c : def.columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            m_searchColumn = c.name;
    }
    dw_2->SetItem(1, u"s_column"_s, m_searchColumn);
    dw_2->SetItem(1, u"s_column_text"_s, utility::browse::columnHeading(def, m_searchColumn));
    // The rows on show matched the text in the former column, which says nothing about the new
    // one. Null makes uf_search() read the list again, with the text typed so far.
    m_filteredFor = QString();
    return uf_search(m_searchText) < 0 ? -1 : 1;
}

// After "ab", typing "abc" only filters the rows on show, because "abc" contains "ab"; going back
// to "ab" reads the list again. The filter is set before either branch.
long w_browse::uf_search(const QString &text)
{
    m_searchText = text;
    const QString filter = utility::browse::containsFilter(dw_1->store().definition(), m_searchColumn, text);
    if (dw_1->SetFilter(filter) != 1)
        return -1;
    // Every row showing a longer text also shows the shorter one, so the rows on show already
    // hold every match; anything else is read again, which keeps the list in its own order.
    int rows;
    if (!m_filteredFor.isNull() && text.contains(m_filteredFor)) {
        dw_1->Filter();
        rows = dw_1->RowCount();
    } else {
        rows = dw_1->Retrieve();
        if (rows < 0) {
            // After a failed read the rows on show are no base for further filtering, so the next
            // search has to read again.
            m_filteredFor = QString();
            return -1;
        }
    }
    m_filteredFor = text;
    if (rows > 0) {
        dw_1->SetRow(1);
        dw_1->ScrollToRow(1);
    }
    return rows;
}

// A step beyond either end does nothing: from row 5 of 5, Down would give 6 and the current row
// stays.
void w_browse::moveCurrentRow(int delta)
{
    const int row = dw_1->GetRow() + delta;
    if (row >= 1 && row <= dw_1->RowCount()) {
        dw_1->SetRow(row);
        dw_1->ScrollToRow(row);
    }
}

long w_browse::ue_select()
{
    const int row = dw_1->GetRow();
    // This also covers a search that left no rows, where Enter must not close the window.
    if (row < 1 || row > dw_1->RowCount())
        return -1;
    const rt::Value value = dw_1->GetItemString(row, i_s_column);
    // Set before closing, since close_() would otherwise replace the chosen value with an empty
    // string.
    m_chosen = true;
    return rt::CloseWithReturn(this, value.isNull() ? u""_s : value.toString());
}

long w_browse::close_()
{
    // Whatever the string parameter holds now was not chosen here.
    if (!m_chosen)
        rt::message().setParm(u""_s);
    return 0;
}

// Handles Escape when the key reaches the window itself; dw_1 and dw_2 have their own scripts for
// it.
long w_browse::key(long keycode, long)
{
    if (keycode == rt::key::Escape)
        postClose();
    return 0;
}

// Posted, so the script that asks for it finishes before the window goes.
void w_browse::postClose()
{
    rt::postCall(this, [this] { Close(); });
}
