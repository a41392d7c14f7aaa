/*
 * Reads the running program's windows from inside, on a 20 ms timer, and publishes what it finds
 * as text files for a test that drives the program from outside. The state line goes to the given
 * path, the clickable places to the same path with .targets added, and the displayed cell texts to
 * the one with .shown. Each reading is compared with the last one, and a file is rewritten only
 * when its text has changed. The same timer also opens one requested sheet, once the frame has an
 * active sheet.
 */
#include "roads/desk_probe.h"

#include "core/events.h"
#include "testing/title_bar.h"
#include "ui/data_store_model.h"
#include "ui/data_window.h"
#include "ui/key_owner.h"
#include "ui/mdi_frame.h"
#include "ui/picture.h"
#include "ui/window.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSaveFile>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace roads {

namespace {

// The rows whose cells a road may click: the first few are all a road types into.
constexpr int kCellRows = 3;

// The widget itself counts, so a focused T is its own answer. A null start gives null, which lets
// callers pass the focus widget unchecked.
template <typename T>
T *enclosing(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

rt::MdiFrame *visibleFrame()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<rt::MdiFrame *>(w); frame && frame->isVisible())
            return frame;
    return nullptr;
}

// Tabs separate the fields and a newline ends the text, so both become blanks inside a value;
// otherwise a window title holding a tab would read as two fields.
QString field(const char *key, const QString &value)
{
    QString clean = value;
    clean.replace(u'\t', u' ').replace(u'\n', u' ');
    return QString::fromLatin1(key) + u'=' + clean;
}

QString place(const QPoint &global)
{
    return QString::number(global.x()) + u',' + QString::number(global.y());
}

// The centre in screen coordinates: a widget of 80 by 20 whose corner is at 100,40 gives 139,49.
QString place(const QWidget &widget)
{
    return place(widget.mapToGlobal(widget.rect().center()));
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a reader polling the
// path meets the old text or the new one, not half of either. If the file cannot be opened, the
// old text stays.
void write(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8() + '\n');
        file.commit();
    }
}

} // namespace

DeskProbe::DeskProbe(const QString &path, const QString &openSheet, QObject *parent)
    : QObject(parent), m_path(path), m_openSheet(openSheet), m_timer(new QTimer(this))
{
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, &DeskProbe::tick);
    m_timer->start();
}

// Builds one line of key=value fields separated by tabs. Whatever is absent gives an empty value
// rather than a missing field, so the keys and their order stay the same in every reading.
QString DeskProbe::describe() const
{
    QStringList fields;
    QWidget *active = QApplication::activeWindow();
    fields << field("active", active ? active->windowTitle() : QString());
    QWidget *modal = QApplication::activeModalWidget();
    fields << field("modal", modal ? modal->windowTitle() : QString());
    fields << field("modals", QString::number(m_modals));
    // An open menu: its title and its highlighted entry, without mnemonics or shortcut texts.
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // Cuts at the tab before the shortcut and drops the ampersands: "&Insert Row\tCtrl+I" becomes
    // "Insert Row".
    const auto plain = [](QString text) { return text.section(u'\t', 0, 0).remove(u'&'); };
    fields << field("popup", popup ? plain(popup->title()) : QString());
    fields << field("entry", popup && popup->activeAction() ? plain(popup->activeAction()->text()) : QString());
    rt::MdiFrame *frame = visibleFrame();
    rt::Window *sheet = frame ? frame->GetActiveSheet() : nullptr;
    fields << field("sheet", sheet ? sheet->className() : QString());
    QWidget *focus = QApplication::focusWidget();
    fields << field("focus", focus ? QString::fromLatin1(focus->metaObject()->className()) + u':' + focus->objectName()
                                   : QString());
    // Found from the focus and not from the frame, so it can differ from the sheet field, as when
    // a dialog over the sheet has the focus.
    rt::Window *window = enclosing<rt::Window>(focus);
    fields << field("window", window ? window->className() : QString());
    rt::DataWindow *dw = enclosing<rt::DataWindow>(focus);
    fields << field("dw", dw ? dw->objectName() : QString());
    fields << field("row", dw ? QString::number(dw->GetRow()) : QString());
    fields << field("column", dw ? dw->GetColumnName() : QString());
    fields << field("text", dw ? dw->GetText() : QString());
    // The sheets open, front to back, and the other windows shown.
    QStringList sheets;
    if (frame) {
        for (rt::Window *open : frame->sheets())
            sheets << open->className();
    }
    fields << field("sheets", sheets.join(u','));
    QStringList windows;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Menus and tooltips are top-level widgets too; the type test keeps them out of the list.
        if (top->isVisible() && (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog)) {
            auto *shown = qobject_cast<rt::Window *>(top);
            windows << (shown ? shown->className() : QString::fromLatin1(top->metaObject()->className()));
        }
    }
    // Qt promises no order for the top-level widgets. Sorted names keep the line equal while
    // nothing has changed, which spares a rewrite.
    windows.sort();
    fields << field("windows", windows.join(u','));
    rt::KeyOwner *keys = rt::KeyOwner::current();
    fields << field("held", QString::number(keys ? keys->heldKeys() : 0));
    // Without a key owner this reads 0, so a reader waiting for 1 goes on waiting.
    fields << field("settled", keys && keys->settled() ? u"1"_s : u"0"_s);
    fields << field("unseen", keys && keys->refusalUnseen() ? u"1"_s : u"0"_s);
    return fields.join(u'\t');
}

// Gives one name=x,y line for each place that can be clicked now. Hidden or disabled toolbar
// buttons, minimized sheets and invisible controls get no line, so a name's absence means it is
// not ready. Without a visible frame the text is empty.
QString DeskProbe::targets()
{
    QStringList lines;
    rt::MdiFrame *frame = visibleFrame();
    if (!frame)
        return {};
    if (QToolBar *bar = frame->toolBar()) {
        for (QAction *action : bar->actions()) {
            QWidget *button = bar->widgetForAction(action);
            if (button && button->isVisible() && action->isEnabled())
                lines << u"toolbar:"_s + action->text() + u'=' + place(*button);
        }
    }
    for (rt::Window *shown : frame->sheets()) {
        auto *sub = qobject_cast<QMdiSubWindow *>(shown->container());
        if (!sub || !sub->isVisible() || sub->isMinimized())
            continue;
        if (const auto box = rt::testing::titleBarPart(*sub, QStyle::SC_TitleBarCloseButton))
            lines << u"close:"_s + shown->className() + u'=' + place(sub->mapToGlobal(*box));
    }
    // The window the keys go to: a modal one opened over the sheets (the service sale), else the
    // active sheet.
    rt::Window *sheet = enclosing<rt::Window>(QApplication::focusWidget());
    if (!sheet)
        sheet = frame->GetActiveSheet();
    if (!sheet)
        return lines.join(u'\n');
    for (rt::Picture *picture : sheet->findChildren<rt::Picture *>()) {
        if (picture->isVisible() && !picture->objectName().isEmpty())
            lines << u"sheet:"_s + picture->objectName() + u'=' + place(*picture);
    }
    for (rt::DataWindow *dw : sheet->findChildren<rt::DataWindow *>()) {
        if (!dw->isVisible())
            continue;
        const int columns = dw->Describe(u"DataWindow.Column.Count"_s).toInt();
        // Rows count from 1: ten rows give lines for rows 1 to 3, and an empty control gives none.
        for (int row = 1; row <= std::min(dw->RowCount(), kCellRows); ++row) {
            for (int column = 1; column <= columns; ++column) {
                const QString name = dw->Describe(u"#%1.name"_s.arg(column));
                const QRect cell = dw->objectRect(name, row);
                // A column for which the control reports an empty rectangle has no spot to click
                // and is left out.
                if (cell.isEmpty())
                    continue;
                const QPoint centre = dw->mapToGlobal(cell.center());
                // With row 2 of dw_1 centred at 412,230 the line reads
                // cell:dw_1:2:s_item_code=412,230.
                lines << u"cell:%1:%2:%3=%4,%5"_s.arg(dw->objectName())
                             .arg(row)
                             .arg(name)
                             .arg(centre.x())
                             .arg(centre.y());
            }
        }
    }
    return lines.join(u'\n');
}

// Reads the active sheet whatever has the focus, unlike the places above, so a dialog opened over
// the sheet does not change the result.
QString DeskProbe::shownTexts()
{
    rt::MdiFrame *frame = visibleFrame();
    rt::Window *sheet = frame ? frame->GetActiveSheet() : nullptr;
    if (!sheet)
        return {};
    QStringList lines;
    for (rt::DataWindow *dw : sheet->findChildren<rt::DataWindow *>()) {
        if (!dw->isVisible())
            continue;
        const rt::DataStoreModel &model = dw->model();
        const int columns = dw->Describe(u"DataWindow.Column.Count"_s).toInt();
        for (int row = 1; row <= std::min(dw->RowCount(), kCellRows); ++row) {
            for (int column = 1; column <= columns; ++column) {
                const QString name = dw->Describe(u"#%1.name"_s.arg(column));
                // A name the model has no column for gives a negative index and is skipped. The
                // text taken below is the displayed one, with newlines made blanks so that each
                // cell stays on one line.
                const int shown = model.columnOf(name);
                if (shown >= 0)
                    lines << u"%1:%2:%3="_s.arg(dw->objectName()).arg(row).arg(name)
                                 + model.displayText(row, shown).replace(u'\n', u' ');
            }
        }
    }
    return lines.join(u'\n');
}

void DeskProbe::tick()
{
    if (!m_openSheet.isEmpty()) {
        // Once the frame shows its first sheet: the sign-in has finished by then.
        if (rt::MdiFrame *frame = visibleFrame(); frame && frame->GetActiveSheet()) {
            // The name is emptied before the opening is queued, so later ticks, even those run
            // inside a message's own loop, do not ask for the sheet again. With the frame as
            // context, the call is dropped if the frame is destroyed first.
            const QString name = std::exchange(m_openSheet, QString());
            // Opened once this reading is done: a message the opening shows runs its own loop,
            // and the probe must go on reporting meanwhile.
            QTimer::singleShot(0, frame, [frame, name] { rt::triggerEvent(frame, "uf_open_window", name); });
        }
    }
    // Each modal window is counted once, at the first tick that sees it, and the count only grows.
    // A second message with the same title as the first therefore still changes the state line,
    // from modals=1 to modals=2. Entries that have become null are dropped before the new one is
    // added.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && !m_seenModals.contains(modal)) {
        m_seenModals.removeAll(nullptr);
        m_seenModals << modal;
        ++m_modals;
    }
    // The places first: a road that sees the state it waits for may click at once.
    if (const QString places = targets(); places != m_lastTargets) {
        m_lastTargets = places;
        write(m_path + u".targets"_s, places);
    }
    if (const QString texts = shownTexts(); texts != m_lastShown) {
        m_lastShown = texts;
        write(m_path + u".shown"_s, texts);
    }
    if (const QString now = describe(); now != m_last) {
        m_last = now;
        write(m_path, now);
    }
}

} // namespace roads
