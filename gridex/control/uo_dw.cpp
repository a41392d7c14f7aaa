#include "gridex/control/uo_dw.h"

#include "core/datetime.h"
#include "core/events.h"
#include "core/ini_file.h"
#include "core/key_codes.h"
#include "core/program_folder.h"
#include "db/transaction.h"
#include "dw/code_lookup.h"
#include "gridex/control/control_messages.h"
#include "gridex/control/unit_of_work.h"
#include "services/app_globals.h"
#include "ui/data_store_model.h"
#include "ui/following_figures.h"
#include "ui/item_text.h"
#include "ui/key_owner.h"
#include "ui/prompter.h"
#include "ui/window.h"

#include <QDir>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString White = u"16777215"_s;
const QString HighlightColor = u"14800298"_s;
const QString SearchPicturePrefix = u"p_search"_s;
const QString DateColumnPrefix = u"dt_"_s;
constexpr long F2 = rt::key::F1 + 1;
constexpr long F5 = rt::key::F1 + 4;

// A property value for Modify that gives back exactly the text Describe returned: quoted, so
// that a "default<TAB>expression" survives, and "?" (no value of its own) as the empty value.
QString modifyValue(const QString &described)
{
    QString text = described == u"?"_s ? QString() : described;
    text.replace(u"~"_s, u"~~"_s).replace(u"\""_s, u"~\""_s);
    return u"\""_s + text + u"\""_s;
}

bool isNewRow(const rt::DataStore &store, int row)
{
    const auto status = store.getItemStatus(row, 0, rt::Buffer::Primary);
    return status && *status == rt::RowStatus::New;
}

// The columns a control's definition marks required, in column order.
QStringList requiredColumns(uo_dw &control)
{
    QStringList names;
    const int columns = control.uf_get_column_count();
    for (int column = 1; column <= columns; ++column) {
        const QString name = control.Describe(u"#"_s + QString::number(column) + u".name"_s);
        if (control.Describe(name + u".edit.required"_s) == u"yes"_s)
            names << name;
    }
    return names;
}

bool isMissing(const rt::Value &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// The cursor to a value a save stopped on. A posting control is never shown, so nothing of it
// takes the cursor.
void putCursorOn(uo_dw &control, int row, const QString &column)
{
    if (control.isHidden() && control.testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    control.SetFocus();
    control.SetRow(row);
    control.ScrollToRow(row);
    control.SetColumn(column);
}

// Set on the control while the line its new-line rule asked the window for is not added yet.
constexpr const char *LineAsked = "gridexLineAsked";

// The new-line rule's request, the cursor in the last field of the last row: what was typed
// there counts as an edit of the line (a value refused keeps the cursor on it and adds nothing);
// an untouched last line asks for none, nor does a line asked for and not added yet, however
// many checks of one key come here.
bool askForLine(uo_dw &control)
{
    if (control.AcceptText() != 1)
        return false;
    if (isNewRow(control.store(), control.RowCount()) || control.property(LineAsked).toBool())
        return false;
    control.setProperty(LineAsked, true);
    rt::postOptionalEvent(control.parentWindow(), "ue_insert");
    rt::postCall(&control, [&control] { control.setProperty(LineAsked, false); });
    return true;
}

// Tab in the last field of a grid's last row, which the runtime leaves current (its
// tabbedpastlastfield event): the new-line rule, once what the form's key map queued for the key
// has run and added no line itself. Every grid so takes Tab there as Enter, whatever its key map
// does with Tab.
void lineAfterTab(uo_dw &control)
{
    // The key map asked for the line itself (the rule, run before the move).
    if (control.property(LineAsked).toBool())
        return;
    const int rows = control.RowCount();
    rt::postCall(&control, [&control, rows] {
        if (control.RowCount() == rows && control.GetRow() == rows)
            rt::triggerEvent(&control, "ue_check_new_row");
    });
}

} // namespace

uo_dw::uo_dw(const QString &name, QWidget *parent) : rt::DataWindow(name, parent)
{
    // A control made outside the Open functions never gets its constructor event; it is bound
    // all the same, as every control works on sqlca.
    SetTransObject(&sqlca);
    rt::setScript(this, "tabbedpastlastfield", [this](const rt::EventArgs &) -> long {
        lineAfterTab(*this);
        return 0;
    });
}

uo_dw::~uo_dw() = default;

rt::Window *uo_dw::parentWindow() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *window = qobject_cast<rt::Window *>(w))
            return window;
    }
    return nullptr;
}

// ---- construction and hooks ----

long uo_dw::constructor()
{
    SetTransObject(&sqlca);
    // Column 1 can be typed only while it is empty: white and editable on a row where it is
    // null, protected and in the frame's colour once it holds a value.
    Modify(u"#1.background.color=\""_s + gs_back_color + u"\tif(isnull(#1),16777215,"_s + gs_back_color + u")\""_s);
    Modify(u"#1.protect=\"0\tif( isNull(#1), 0, 1 )\""_s);
    i_b_root = true;
    i_b_updating_all = false;
    return 0;
}

void uo_dw::ue_after_insert()
{
    SetColumn(1);
}

void uo_dw::ue_after_update()
{
    SetFocus();
    SetColumn(1);
}

// clang-format off
void uo_dw::ue_delete_row() {}
void uo_dw::ue_after_retrieve() {}
void uo_dw::ue_after_item_changed() {}
long uo_dw::ue_drop_down() { return 0; }
int uo_dw::ue_validate() { return 0; }
void uo_dw::ue_accepttext() {}
// clang-format on

long uo_dw::dropdown()
{
    return rt::triggerEvent(this, "ue_drop_down");
}

long uo_dw::mousemove(long xpos, long ypos, long row, const QString &dwo)
{
    return rt::triggerEvent(this, "ue_mouse_move", xpos, ypos, row, dwo);
}

long uo_dw::ue_mouse_move(long, long, long, const QString &dwo)
{
    // Setting the pointer again on every move would change the definition for nothing.
    if (dwo.startsWith(SearchPicturePrefix)
        && Describe(dwo + u".Pointer"_s).compare(u"hyperlink!"_s, Qt::CaseInsensitive) != 0)
        Modify(dwo + u".Pointer='hyperlink!'"_s);
    return 0;
}

// ---- keys ----

// The form commands go to whatever holds the control; one that has no such event ignores them.
long uo_dw::ue_key_down(long key, long keyflags)
{
    switch (key) {
    case rt::key::F1: rt::postOptionalEvent(parentWindow(), "ue_browse"); return 0;
    case rt::key::Enter:
        rt::postEvent(this, keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab");
        return 1;
    case F2: rt::postOptionalEvent(parentWindow(), "ue_update"); return 0;
    case F5: rt::postOptionalEvent(parentWindow(), "ue_post_form"); return 0;
    case rt::key::F12: rt::postOptionalEvent(parentWindow(), "ue_print"); return 0;
    case rt::key::Escape: rt::postOptionalEvent(parentWindow(), "ue_system_close"); return 0;
    case rt::key::Tab: return uf_tab_key(keyflags);
    default: return 0;
    }
}

// A key's queued move gives way to a script that placed the cursor while the key was handled
// (a check that sends the user back to a field).
void uo_dw::ue_send_tab()
{
    if (placedSinceKey())
        return;
    if (uf_leave_field() && !m_placedByChecks)
        SendTab();
}

// The rule looks at the field the cursor leaves, so it runs before the control's own move. A
// value the control refuses keeps the cursor there, and the key is spent, so the move does not
// raise the refusal a second time.
bool uo_dw::uf_leave_field()
{
    // The value's own checks may place the cursor (a found supplier makes its terms current, a
    // refused order number keeps it): the key that left the field is then spent where they put
    // it, and moves it no further.
    const quint64 placed = rt::scriptPlacements();
    m_placedByChecks = false;
    if (AcceptText() != 1)
        return false;
    m_placedByChecks = rt::scriptPlacements() != placed;
    rt::triggerEvent(this, "ue_check_new_row");
    return true;
}

long uo_dw::uf_tab_key(long keyflags)
{
    // Shift+Tab goes back, and going back never asks for a line.
    if (keyflags & rt::keyflag::Shift)
        return 0;
    return uf_leave_field() && !m_placedByChecks ? 0 : 1;
}

void uo_dw::ue_send_shift_tab()
{
    if (!placedSinceKey())
        SendShiftTab();
}

// Runs while the cursor still stands in the field that Tab or Enter is leaving: a line added
// on arriving at the last field would take the cursor away before the user typed into it.
void uo_dw::ue_check_new_row()
{
    // The last editable column is the last one that is plainly visible and plainly white; a
    // colour or visibility given by an expression never counts.
    int lastEditable = 0;
    for (int column = uf_get_column_count(); column >= 1; --column) {
        const QString n = u"#"_s + QString::number(column);
        if (Describe(n + u".visible"_s) == u"1"_s && Describe(n + u".Background.Color"_s) == White) {
            lastEditable = column;
            break;
        }
    }
    // Only from the field past which Tab finds none on the line: from a white column that Tab
    // leaves for another field (a delivery's delivered quantity, before its unit cost) the keys
    // go on along the line and no line is asked for.
    if (GetColumn() != lastEditable || GetRow() != RowCount() || GetColumn() != LastTypedColumn(GetRow()))
        return;
    const int column = GetColumn();
    const int row = GetRow();
    if (!askForLine(*this))
        return;
    SetColumn(column);
    SetRow(row);
}

// ---- linking and saving ----

// clang-format off
int uo_dw::uf_delete_row() { return uf_delete_row(GetRow()); }
QString uo_dw::uf_get_sqlpreview() { return i_s_sqlpreview; }
void uo_dw::uf_set_root(bool a_b_value) { i_b_root = a_b_value; }
void uo_dw::uf_set_updating_all(bool a_b_value) { i_b_updating_all = a_b_value; }
// clang-format on

int uo_dw::uf_delete_row(long a_l_row)
{
    DeleteRow(int(a_l_row));
    SetRow(int(a_l_row));
    ScrollToRow(int(a_l_row));
    if (a_l_row > -1)
        rt::triggerOptionalEvent(this, "ue_after_delete_row"); // a descendant may declare it
    return int(a_l_row);
}

void uo_dw::uf_link_to(uo_dw &a_dw_link)
{
    a_dw_link.uf_set_root(false);
    a_dw_link.uf_set_updating_all(true);
    i_dw_link.emplace_back(&a_dw_link);
}

int uo_dw::uf_update_all()
{
    return uf_update_all(true);
}

int uo_dw::uf_update_all(bool a_b_validate)
{
    i_b_updating_all = true;
    // Whatever the validation issued through sqlca (numbers, locks) belongs to this save: it
    // is committed with the writes or rolled back with them, never left for a later COMMIT.
    gridex::UnitOfWork work(sqlca);
    rt::KeyOwner *keys = rt::KeyOwner::current();
    const int shown = keys ? keys->modalsShown() : 0;
    // A value refused as it was typed stops the save before any check runs on the values the
    // fields held before it.
    long validation = uf_accept_all() ? 0 : 1;
    if (validation == 0 && a_b_validate)
        validation = rt::triggerEvent(this, "ue_validate");
    // A check that refuses without a word (the caret put back in the field at fault) is a
    // refusal all the same: the keys typed ahead of the save are not for where it leaves the
    // caret. One that showed a message has had its keys dropped as it showed.
    if (validation != 0 && keys && keys->modalsShown() == shown)
        keys->refused();

    std::vector<uo_dw *> saved;
    for (const QPointer<uo_dw> &link : i_dw_link) {
        if (link)
            saved.push_back(link);
    }
    saved.push_back(this);

    int result = -1;
    if (validation != 0 || !requiredFound(work) || !codesFound(work, saved)) {
        result = 0;
    } else {
        // A figure storage cannot keep is told where it begins: a line's before the total those
        // lines make up, though the total is written first. Nothing is sent when one is found.
        bool written = std::all_of(saved.rbegin(), saved.rend(),
                                   [](uo_dw *control) { return control->store().checkFigures() == 1; })
                       && storedAsRead(work, saved);
        for (const QPointer<uo_dw> &link : i_dw_link) {
            if (!written)
                break;
            if (!link)
                continue;
            if (link->Update(false, false) != 1) {
                written = false;
                break;
            }
        }
        if (written && Update(false, false) == 1 && work.commit()) {
            result = 1;
            store().resetUpdate();
            for (const QPointer<uo_dw> &link : i_dw_link) {
                if (link)
                    link->store().resetUpdate();
            }
        }
    }
    work.rollback();
    sqlca.setAutoCommit(false);
    return result;
}

int uo_dw::uf_update()
{
    if (!uf_accept_all())
        return -1;
    // Untouched new lines never reach the database, and an empty one is no missing value; they
    // stay where they are, the caret with them, for what the user types next.
    QString missingLabel;
    bool missing = false;
    for (const QString &name : requiredColumns(*this)) {
        for (int row = 1; row <= RowCount(); ++row) {
            if (!isNewRow(store(), row) && isMissing(GetItemString(row, name))) {
                putCursorOn(*this, row, name);
                missingLabel = Describe(name + u".tag"_s);
                missing = true;
                break;
            }
        }
        if (missing)
            break;
    }

    // Whatever is pending on sqlca belongs to this save: it is rolled back with a refusal.
    gridex::UnitOfWork work(sqlca);
    if (missing) {
        work.rollback();
        gridex::showMessage(u"SYS0000003"_s, missingLabel);
        return -1;
    }
    if (!codesFound(work, {this}))
        return -1;
    const int written = Update(true, false);
    if (written > 0 && work.commit()) {
        store().resetUpdate();
        rt::triggerEvent(this, "ue_after_update");
        return written;
    }
    work.rollback(); // the database's own message first, with nothing left locked
    // Every failed statement leaves SQLCode at -1 here, and dberror has shown it; the
    // connection message is for the case its text describes.
    if (written <= 0 && sqlca.SQLCode() == -1 && !sqlca.isConnected())
        rt::MessageBox(u"Connect Failed"_s, u"Cannot connect to database "_s + sqlca.SQLErrText());
    return -1;
}

bool uo_dw::uf_accept_all()
{
    std::vector<uo_dw *> controls;
    for (const QPointer<uo_dw> &link : i_dw_link) {
        if (link)
            controls.push_back(link);
    }
    controls.push_back(this);
    if (rt::Window *window = parentWindow()) {
        for (uo_dw *control : window->findChildren<uo_dw *>()) {
            if (std::find(controls.begin(), controls.end(), control) == controls.end())
                controls.push_back(control);
        }
    }
    for (uo_dw *control : controls) {
        if (control->AcceptText() == 1)
            continue;
        // The cursor stays on the text refused, or goes back to it from another control.
        putCursorOn(*control, control->GetRow(), control->GetColumnName());
        return false;
    }
    return true;
}

bool uo_dw::uf_codes_found(gridex::UnitOfWork &work)
{
    std::vector<uo_dw *> set;
    for (const QPointer<uo_dw> &link : i_dw_link) {
        if (link)
            set.push_back(link);
    }
    set.push_back(this);
    return codesFound(work, set);
}

// The links have no validation of their own: a value their definitions require (a document's
// date in its header, a ledger row's date) is looked for here, on every row that is or will be
// stored, so that none is written without it.
bool uo_dw::requiredFound(gridex::UnitOfWork &work)
{
    for (const QPointer<uo_dw> &link : i_dw_link) {
        if (!link)
            continue;
        for (const QString &name : requiredColumns(*link)) {
            for (int row = 1; row <= link->RowCount(); ++row) {
                if (isNewRow(link->store(), row) || !isMissing(link->GetItemString(row, name)))
                    continue;
                work.rollback();
                putCursorOn(*link, row, name);
                gridex::showMessage(u"SYS0000003"_s, link->Describe(name + u".tag"_s));
                return false;
            }
        }
    }
    return true;
}

// A document posted or changed elsewhere since it was read is never written over. The save of
// its lines alone does not write its head, so no statement of the save would meet the change:
// the head is compared as a whole with what was read, once the lock keeps everyone else out.
bool uo_dw::storedAsRead(gridex::UnitOfWork &work, const std::vector<uo_dw *> &saved)
{
    const bool writes = std::any_of(saved.begin(), saved.end(), [](uo_dw *control) {
        return control->store().modifiedCount() > 0 || control->store().deletedCount() > 0;
    });
    if (!writes)
        return true;
    for (uo_dw *control : saved) {
        if (!control->i_b_check_stored)
            continue;
        if (!work.begin()) {
            gridex::showDatabaseError(sqlca.databaseCode(), sqlca.SQLErrText(), {});
            return false;
        }
        // A row found changed is told by the control's dberror, as a write that found it would be.
        if (control->store().checkStoredAsRead() != 1)
            return false;
    }
    return true;
}

// A code that names nothing (a walk-in customer code mistyped in a setting, a supplier deleted
// since the document was typed) would be stored and posted under a name no one has; the save
// stops on it as a typed code is stopped.
bool uo_dw::codesFound(gridex::UnitOfWork &work, const std::vector<uo_dw *> &controls)
{
    for (uo_dw *control : controls) {
        rt::DataStore::UnknownCode unknown;
        // A posting stores the whole document as posted, the lines it leaves as they were too.
        const int result = control->store().lookUpCodes(&unknown, gridex::PostingWork::underway()
                                                                      ? rt::DataStore::CodedRows::Stored
                                                                      : rt::DataStore::CodedRows::Written);
        if (result == 0)
            continue;
        if (result < 0) {
            // A lookup that failed is told as any failed statement of the save is, once the
            // save's work has ended, with what it left stored.
            const rt::Transaction *transaction = control->store().transaction();
            gridex::showDatabaseError(transaction ? transaction->databaseCode() : -1,
                                      transaction ? transaction->SQLErrText() : control->store().lastError(), {});
            work.rollback();
            return false;
        }
        work.rollback();
        putCursorOn(*control, unknown.row, unknown.column);
        control->tellUnknownCode(unknown);
        return false;
    }
    return true;
}

void uo_dw::tellUnknownCode(const rt::DataStore::UnknownCode &unknown) const
{
    const QString label = store().definition().columnLabel(unknown.column);
    const QString code = u"'%1'"_s.arg(unknown.code);
    const auto setting = m_fromSettings.constFind(unknown.column.toLower());
    if (setting != m_fromSettings.cend() && setting->value == unknown.code) {
        // The user typed none of it, and the form may not show the field at all.
        gridex::showMessage(
            u"%1 %2 was not found: it comes from the setting %3 in app.ini, not from this form.\n\nSet %3 in the "
            u"[system] section of %4 to a code that exists, then start a new document."_s.arg(
                label, code, setting->key, QDir::toNativeSeparators(rt::ProgramFolder::resolve(u"app.ini"_s))),
            QStringList{});
        return;
    }
    const bool lines = store().definition().presentation == rt::Presentation::Grid;
    gridex::showMessage(u"SYS0000007"_s,
                        QStringList{label, lines ? u"%1 on line %2"_s.arg(code).arg(unknown.row) : code});
}

QString uo_dw::uf_set_item_from_setting(int row, const QString &column, const QString &key)
{
    const QString value = rt::profileString(u"app.ini"_s, u"system"_s, key, u" "_s);
    SetItem(row, column, value);
    m_fromSettings.insert(column.toLower(), {key, value});
    return value;
}

// ---- rows and columns ----

int uo_dw::uf_get_column_count()
{
    return Describe(u"DataWindow.Column.Count"_s).toInt();
}

bool uo_dw::uf_is_edited()
{
    return RowCount() > 0 && (store().modifiedCount() > 0 || store().deletedCount() > 0);
}

bool uo_dw::uf_is_new()
{
    for (int row = 1; row <= RowCount(); ++row) {
        if (isNewRow(store(), row))
            return true;
    }
    return false;
}

void uo_dw::uf_drop_untouched_rows()
{
    for (int row = 1; row <= RowCount();) {
        if (!isNewRow(store(), row) || DeleteRow(row) != 1)
            ++row;
    }
}

int uo_dw::uf_insert_row(long a_l_row)
{
    const int row = InsertRow(int(a_l_row));
    ScrollToRow(row);
    if (row > -1)
        rt::triggerEvent(this, "ue_after_insert");
    return row;
}

void uo_dw::uf_connect()
{
    SetTransObject(&sqlca);
}

int uo_dw::uf_update_number_column(const QString &a_s_col)
{
    const int current = GetRow();
    for (int row = 1; row <= RowCount(); ++row) {
        const bool untouched = isNewRow(store(), row);
        SetItem(row, a_s_col, rt::Value(row));
        // A blank line stays blank: numbering it must not make it a line to save.
        if (untouched)
            store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    }
    SetRow(current);
    return 0;
}

void uo_dw::uf_auto_date(QString a_s_data, const QString &a_s_column, long row)
{
    const QString year = a_s_data.mid(6, 2);
    static const QStringList completed{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"07"_s, u"08"_s, u"09"_s};
    if (!completed.contains(year))
        return;
    // A text that is no date (a day the month lacks) sets nothing rather than a made-up date.
    if (const auto date = rt::parseDateText(a_s_data.left(6) + u"20"_s + year))
        SetItem(int(row), a_s_column, rt::Value(*date));
}

// ---- runtime notifications ----

long uo_dw::dberror(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, long, long)
{
    // Code 0 with a text is a failure the database did not number (a row changed by another
    // program since it was read); the write still fails, so the user must hear of it.
    if (sqldbcode != 0 || !sqlerrtext.isEmpty())
        gridex::showDatabaseError(sqldbcode, sqlerrtext, sqlsyntax, sqldbcode == 0 && store().updateConflicted());
    return 1;
}

long uo_dw::doubleclicked(long, long, long, const QString &dwo)
{
    if (dwo == u"p_open_transaction_parameter"_s)
        rt::triggerOptionalEvent(parentWindow(), "ue_open_transaction");
    return 0;
}

long uo_dw::editchanged(long row, const QString &dwo, const QString &a_s_data)
{
    if (dwo.startsWith(DateColumnPrefix))
        uf_auto_date(a_s_data, dwo, row);
    return 0;
}

long uo_dw::getfocus()
{
    i_b_focus = true;
    return 0;
}

long uo_dw::itemchanged(long row, const QString &dwo, const QString &)
{
    i_b_focus = true;
    i_i_ret_item_changed = 0;
    ++m_itemChanges;
    m_afterItemChangedQueued = true;
    rt::postCall(this, [this] { runAfterItemChanged(); });
    // The code a row ends up with is known once the value is in and the window's scripts have
    // filled the row from it (an item picked by its name sets the item code).
    if (RowCount() >= 1) {
        std::vector<rt::Value> before;
        for (int column = 1; column <= store().columnCount(); ++column)
            before.push_back(store().getItemValue(int(row), column));
        m_repeatCheck = RepeatCheck{int(row), dwo, std::move(before), store().getItemStatus(int(row), 0)};
        rt::postCall(this, [this] { runRepeatCheck(); });
    }
    return 0;
}

int uo_dw::AcceptText()
{
    const quint64 changesBefore = m_itemChanges;
    const int result = rt::DataWindow::AcceptText();
    if (m_itemChanges != changesBefore) {
        runAfterItemChanged();
        // A code the value repeats is refused now, as any refused value is: the save (or the
        // key) that accepted it stops on it, and it is told once.
        if (runRepeatCheck())
            return -1;
    }
    return result;
}

bool uo_dw::runRepeatCheck()
{
    if (!m_repeatCheck)
        return false;
    const RepeatCheck check = *std::exchange(m_repeatCheck, std::nullopt);
    return refuseRepeatedCode(check.row, check.column, check.before, check.status);
}

void uo_dw::runAfterItemChanged()
{
    // What it writes (a line's amount, the document's total) follows the change taken in.
    if (std::exchange(m_afterItemChangedQueued, false))
        rt::FollowingFigures::followLastChange(*this, [this] { rt::triggerEvent(this, "ue_after_item_changed"); });
}

int uo_dw::uf_row_with_same_code(int row) const
{
    const rt::Definition &definition = store().definition();
    std::vector<int> code;
    for (int c = 0; c < int(definition.columns.size()); ++c) {
        const rt::ColumnDef &column = definition.columns[size_t(c)];
        if (column.key && !i_s_document_key.contains(column.name, Qt::CaseInsensitive))
            code.push_back(c + 1);
    }
    const auto text = [this](int r, int c) {
        const rt::Value v = store().getItemValue(r, c);
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    if (code.empty() || row < 1 || row > RowCount())
        return 0;
    for (const int c : code) {
        if (text(row, c).isEmpty())
            return 0;
    }
    for (int other = 1; other <= RowCount(); ++other) {
        if (other != row && std::all_of(code.begin(), code.end(), [&](int c) {
                return text(other, c).compare(text(row, c), Qt::CaseInsensitive) == 0;
            }))
            return other;
    }
    return 0;
}

// A code another row carries, or a stored record this control did not read (a new account
// named as a stored one, in any case: the record sheet shows one account at a time), is refused
// as one on another line is.
bool uo_dw::refuseRepeatedCode(int row, const QString &column, const std::vector<rt::Value> &before,
                               std::optional<rt::RowStatus> status)
{
    if (row < 1 || row > RowCount() || int(before.size()) != store().columnCount())
        return false;
    // Only a change of the row's code is refused: a row that already repeated one (a default
    // the save will refuse) keeps taking its other values.
    const rt::Definition &definition = store().definition();
    QStringList code;
    QString codeColumn;
    bool changed = false;
    for (int c = 0; c < int(definition.columns.size()); ++c) {
        const rt::ColumnDef &def = definition.columns[size_t(c)];
        if (!def.key || i_s_document_key.contains(def.name, Qt::CaseInsensitive))
            continue;
        codeColumn = def.name;
        const rt::Value now = store().getItemValue(row, c + 1);
        changed = changed || !now.identical(before[size_t(c)]);
        code << (now.isNull() ? QString() : now.toString().trimmed());
    }
    if (!changed)
        return false;
    const int other = uf_row_with_same_code(row);
    // Only a record's own code the user typed is looked for among the stored records: not a
    // document's lines, whose key holds the document's number, drawn anew by its save.
    const int typed = definition.columnIndex(column);
    const bool typedCode = typed >= 0 && definition.columns[size_t(typed)].key && i_s_document_key.isEmpty();
    QStringList stored;
    if (other < 1 && (!typedCode || rt::keyStoredElsewhere(store(), row, &stored) != 1))
        return false;
    // Named as the user picked it, and by its code when that reads otherwise.
    const rt::Value picked = GetItemString(row, column);
    QString name = code.last();
    const QString shown = picked.isNull() ? QString() : picked.toString().trimmed();
    if (!shown.isEmpty() && shown.compare(name, Qt::CaseInsensitive) != 0)
        name = u"%1 (%2)"_s.arg(shown, name);
    // A code typed into its own field stays there as typed, to be typed over, as any refused
    // value does; one that came of another pick (an item chosen by its name) goes with the pick.
    const bool intoTheCode = typed >= 0 && definition.columns[size_t(typed)].key;
    const QString typedText = intoTheCode && GetColumnName().compare(column, Qt::CaseInsensitive) == 0 ? GetText()
                                                                                                       : QString();
    for (int c = 1; c <= store().columnCount(); ++c) {
        if (!store().getItemValue(row, c).identical(before[size_t(c - 1)]))
            store().setItem(row, c, before[size_t(c - 1)]);
    }
    // A line nobody had typed into stays one.
    if (status == rt::RowStatus::New)
        store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::New);
    // Whatever follows the row's values (an amount, a total) follows them back.
    rt::triggerEvent(this, "ue_after_item_changed");
    SetFocus();
    SetRow(row);
    SetColumn(column);
    if (!typedText.isEmpty())
        SetText(typedText);
    const QString label = definition.columnLabel(codeColumn);
    if (other > 0)
        uf_tell_repeated_code(name, other, label);
    else
        gridex::showMessage(u"SYS0000004"_s,
                            u"%1 '%2' is already taken: a stored record has '%3'."_s.arg(label, name,
                                                                                         stored.constLast()),
                            u"Enter another %1 here."_s.arg(label));
    return true;
}

int uo_dw::uf_row_with_code(int row, const QString &column, const QString &code) const
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return 0;
    for (int other = 1; other <= RowCount(); ++other) {
        const rt::Value held = store().getItemValue(other, column);
        if (other != row && !held.isNull() && held.toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return other;
    }
    return 0;
}

void uo_dw::uf_tell_repeated_code(const QString &code, int other, const QString &label) const
{
    // More of what a line already holds goes into that line's quantity; where there is no
    // quantity, only another code will do.
    const bool quantities = store().definition().columnIndex(u"d_qty"_s) >= 0;
    gridex::showMessage(u"SYS0000004"_s, u"%1 is already on line %2."_s.arg(code).arg(other),
                        quantities ? u"Change the quantity on line %1, or choose another code here."_s.arg(other)
                                   : u"Enter another %1 here."_s.arg(label));
}

long uo_dw::itemerror(long, const QString &dwo, const QString &a_s_data)
{
    // Text that the column's type cannot hold is never stored: the user is told, and the text
    // stays in the field with the cursor, to be corrected. Nothing goes on with the value the
    // field held before (a save stops on it), and the key that left the field is spent.
    gridex::showInvalidValue(store(), dwo, a_s_data);
    return 1;
}

long uo_dw::itemfocuschanged(long, const QString &dwo)
{
    if (!i_b_column_focus_enabled)
        return 0;
    // Put the old colour back before reading the new column's, so that moving within the
    // painted column never saves the highlight as its own colour.
    Modify(i_s_last_column_name + u".Background.Color="_s + modifyValue(i_s_last_column_bcolor));
    i_s_last_column_bcolor = Describe(dwo + u".Background.Color"_s);
    Modify(dwo + u".Background.Color="_s + HighlightColor);
    i_s_last_column_name = dwo;
    return 0;
}

long uo_dw::losefocus()
{
    i_b_focus = false;
    if (i_b_column_focus_enabled)
        Modify(i_s_last_column_name + u".Background.Color="_s + modifyValue(i_s_last_column_bcolor));
    if (i_i_ret_item_changed == 0)
        rt::triggerEvent(this, "ue_accepttext");
    return 0;
}

long uo_dw::retrievestart()
{
    rt::postEvent(this, "ue_after_retrieve");
    return 0;
}

long uo_dw::sqlpreview(const QString &, long, long)
{
    return 0;
}
