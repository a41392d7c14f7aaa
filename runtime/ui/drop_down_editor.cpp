/*
 * A field made of a line edit, a button and a floating list over the rows of a child DataStore.
 * Key presses reach eventFilter first: an editable field lets the line edit change and goes on in
 * typed, one without editing searches the list in pickTyped, and the arrows go through
 * moveSelection. An entry picked ends in take, which records its code and display text; dataText
 * reads them back. highlight keeps the list's current entry and the child's current row in step.
 * List positions count from 0 and child rows from 1, with 0 for no row.
 */
#include "ui/drop_down_editor.h"

#include "core/events.h"
#include "dw/data_store.h"
#include "ui/data_store_model.h"
#include "ui/entry_list_view.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace rt {

void LiteralPrefixFilter::setPrefix(const QString &prefix)
{
    // An unchanged prefix saves filtering every row again.
    if (prefix == m_prefix)
        return;
    m_prefix = prefix;
    invalidateFilter();
}

bool LiteralPrefixFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_prefix.isEmpty())
        return true;
    const QModelIndex i = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent);
    // The prefix is compared literally and without regard to case: "wh" accepts "Wheat", and "*"
    // is an ordinary character.
    return i.data(Qt::DisplayRole).toString().startsWith(m_prefix, Qt::CaseInsensitive);
}

DropDownEditor::DropDownEditor(DataStore *child, const QString &dataColumn, const QString &displayColumn,
                               bool allowEdit, int widthPercent, QWidget *parent, bool narrowByTyping)
    : QWidget(parent),
      m_child(child),
      m_dataColumn(dataColumn),
      m_displayColumn(displayColumn),
      m_allowEdit(allowEdit),
      m_narrowByTyping(narrowByTyping),
      m_widthPercent(widthPercent > 0 ? widthPercent : 100),
      m_edit(new QLineEdit(this)),
      m_button(new QToolButton(this)),
      m_model(new DataStoreModel(child, this)),
      m_filter(new LiteralPrefixFilter(this)),
      m_list(new EntryListView(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    m_edit->setFrame(false);
    m_edit->setReadOnly(!allowEdit);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_edit);

    // A display column the model does not know, reported as a negative number, falls back to the
    // first column.
    m_filter->setFilterKeyColumn(std::max(0, m_model->columnOf(displayColumn)));
    m_list->setModel(m_model);
    m_list->setModelColumn(m_filter->filterKeyColumn());
    // The list is a window of its own that takes no focus, so the keys keep going to the line
    // edit, where eventFilter steers the list.
    m_list->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_list->setAttribute(Qt::WA_ShowWithoutActivating);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(m_edit, &QLineEdit::textEdited, this, &DropDownEditor::typed);
    connect(m_list, &QAbstractItemView::clicked, this, &DropDownEditor::choose);
    // Whichever the list shows, once it has followed the child's new rows.
    connect(m_filter, &QAbstractItemModel::modelReset, this, &DropDownEditor::followChild);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_list->model() == m_model)
            followChild();
    });
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (isListShown()) {
            hideList();
            return;
        }
        // A click does not pass through eventFilter, so the state that Escape gives back has to be
        // saved here, before the list opens.
        keepBeforeList();
        showList();
    });
    m_edit->installEventFilter(this);
}

DropDownEditor::~DropDownEditor() = default;

void DropDownEditor::readLeftRows() const
{
    // Reads the rows that were left unread when the child was made. Lookups call this first, or
    // they would search an unread list.
    if (m_child && m_child->readPending())
        m_child->retrieveIfChanged();
}

int DropDownEditor::rowForDisplay(const QString &display) const
{
    if (!m_child || display.isEmpty())
        return 0;
    readLeftRows();
    // The child's row number, with a failed search turned into 0 so that callers can use the
    // result as a condition.
    return std::max(0, m_child->findText(m_displayColumn, display));
}

void DropDownEditor::setPrefix(const QString &prefix)
{
    // A proxy over a long list maps every row again whenever the list changes: it stands
    // between only while a prefix narrows the list.
    const auto show = [this](QAbstractItemModel *model) {
        if (m_list->model() == model)
            return;
        const int column = m_list->modelColumn();
        // setModel replaces the selection model without deleting the old one, so it is fetched
        // beforehand and deleted after the switch.
        QItemSelectionModel *const selection = m_list->selectionModel();
        m_list->setModel(model);
        delete selection; // the list made a new one for the new model
        m_list->setModelColumn(column);
    };
    if (prefix.isEmpty()) {
        // The full model is shown before the filter lets go of its source, or the list would show
        // an emptied filter. Letting go resets the filter, which calls followChild, and that puts
        // the list back on the child's current row.
        show(m_model);
        if (m_filter->sourceModel())
            m_filter->setSourceModel(nullptr);
        m_filter->setPrefix(prefix);
        return;
    }
    // The filter gets its source and prefix before the list shows it, so the list meets the rows
    // already narrowed.
    if (!m_filter->sourceModel())
        m_filter->setSourceModel(m_model);
    m_filter->setPrefix(prefix);
    show(m_filter);
}

QModelIndex DropDownEditor::listedAt(int listed) const
{
    return m_list->model()->index(listed, m_list->modelColumn());
}

int DropDownEditor::listedCount() const
{
    return m_list->model()->rowCount();
}

int DropDownEditor::childRowOf(const QModelIndex &listed) const
{
    // With a filter that leaves child rows 3 and 7, position 1 maps to source row 6 and so to
    // child row 7. An invalid index has row -1 and gives 0.
    return (m_list->model() == m_filter ? m_filter->mapToSource(listed) : listed).row() + 1;
}

QModelIndex DropDownEditor::listedOf(int childRow) const
{
    const QModelIndex source = m_model->index(childRow - 1, m_list->modelColumn());
    // A row the filter hides has no place in the list and gives an invalid index.
    return m_list->model() == m_filter ? m_filter->mapFromSource(source) : source;
}

QString DropDownEditor::dataText() const
{
    const QString shown = m_edit->text();
    // The recorded code wins while the text is unchanged, because display texts may repeat: of two
    // rows shown as "Smith" with codes 4 and 9, the one picked keeps its 9, which a search by text
    // could not tell apart.
    if (m_hasChoice && shown == m_chosenDisplay)
        return m_chosenData;
    if (const int r = rowForDisplay(shown))
        return m_child->getItemString(r, m_dataColumn).toString();
    // A text that names no row is returned as it stands; DropDownDataWindowDelegate::valueFromText
    // decides whether the column takes it.
    return shown;
}

void DropDownEditor::setDataText(const QString &value)
{
    int row = 0;
    if (m_child && !value.isEmpty()) {
        readLeftRows();
        row = m_child->findValue(m_dataColumn, Value(value), 1, m_child->rowCount());
    }
    // A value without a row is shown as itself. It still counts as the choice, so dataText gives
    // it back unchanged.
    const QString display = row > 0 ? m_child->getItemString(row, m_displayColumn).toString() : value;
    m_chosenData = value;
    m_chosenDisplay = display;
    m_hasChoice = true;
    m_unlisted = false;
    m_edit->setText(display);
    // The prefix goes first, so that listedOf below finds the row in the full list.
    setPrefix(QString());
    if (row > 0)
        highlight(listedOf(row));
}

QString DropDownEditor::displayText() const
{
    return m_edit->text();
}

void DropDownEditor::setReadOnly(bool readOnly)
{
    // A field without editing keeps its line edit read-only at all times; its text changes through
    // setText in the methods here.
    m_edit->setReadOnly(readOnly || !m_allowEdit);
    // The button's enabled state is also the flag that showList and pickTyped go by, so a
    // read-only editor neither opens its list nor picks by typing.
    m_button->setEnabled(!readOnly);
    m_list->setEnabled(!readOnly);
}

bool DropDownEditor::isListShown() const
{
    return m_list->isVisible();
}

void DropDownEditor::showList()
{
    if (isListShown() || !m_button->isEnabled())
        return;
    refreshList();
    // The list is at least as wide as the line edit: an editor 200 wide gives 300 at 150 percent,
    // while 50 percent would give 100 and is raised to the line edit's width.
    const int width = std::max(m_edit->width(), this->width() * m_widthPercent / 100);
    // Eight text lines and 4 pixels high: a font height of 16 gives 132.
    m_list->setGeometry(QRect(mapToGlobal(rect().bottomLeft()),
                              QSize(width, 8 * std::max(1, fontMetrics().height()) + 4)));
    m_list->show();
    emit droppedDown();
}

void DropDownEditor::refreshList()
{
    // Rows a script retrieved with arguments, or changed itself, are the script's to keep.
    if (!m_child || !m_child->transaction() || m_child->definition().external
        || !m_child->definition().arguments.empty() || m_child->modifiedCount() > 0 || m_child->deletedCount() > 0)
        return;
    // The current entry is remembered by its code, since a new read may move it to another row.
    const QModelIndex on = m_list->currentIndex();
    const Value current = on.isValid() ? m_child->getItemValue(childRowOf(on), m_dataColumn) : Value();
    // A failed read leaves the current entry as it was.
    if (m_child->retrieveIfChanged() < 0)
        return;
    const int again = current.isNull() ? 0 : m_child->findValue(m_dataColumn, current, 1, m_child->rowCount());
    if (again > 0)
        highlight(listedOf(again));
    else
        m_list->setCurrentIndex(QModelIndex());
}

// Returns true when the key is used up here. The key's text is tried as it comes, then joined to
// what was typed before, then without leading blanks, then without trailing ones; each later
// attempt runs only if no entry has been found yet.
bool DropDownEditor::pickTyped(const QKeyEvent &key)
{
    if (eraseUnlisted(key))
        return true;
    // Both this text and the selection are read before add and the steps below change them.
    const QString typedBefore = m_typed.text();
    // A text selected whole (refused and given back for correction) is replaced by the key,
    // never typed on.
    const bool whole = m_edit->selectedText() == m_edit->text();
    QString prefix = m_typed.add(key);
    // Not a typing key: eventFilter goes on to its own keys.
    if (prefix.isEmpty())
        return false;
    if (m_unlisted) {
        // Typed on from what names nothing, so the pace of typing makes no other text.
        prefix = (whole ? QString() : m_edit->text()) + key.text();
        m_typed.continueWith(prefix);
    }
    // The rows must be there before the search. The check for changed rows is made only when a
    // text starts, not with each key that continues it.
    readLeftRows();
    if (m_typed.started())
        refreshList();
    if (!m_child) {
        showUnlisted(prefix);
        return true;
    }
    const auto sourceRow = [this](int listed) { return childRowOf(listedAt(listed)); };
    // The search runs over the rows the list shows and is given both the display text and the code
    // of each.
    const auto firstListed = [&](const QString &typed) {
        return firstEntryStartingWith(
            listedCount(), [&](int i) { return m_child->getItemString(sourceRow(i), m_displayColumn).toString(); },
            [&](int i) { return m_child->getItemString(sourceRow(i), m_dataColumn).toString(); }, typed);
    };
    int listed = firstListed(prefix);
    if (listed < 0 && m_typed.started() && !typedBefore.isEmpty() && !whole) {
        // A letter that names nothing alone goes on from what was typed before it, however long
        // the pause: typed slowly, "Wh" is the same text as typed in one stream.
        prefix = typedBefore + key.text();
        m_typed.continueWith(prefix);
        listed = firstListed(prefix);
    }
    if (listed < 0 && prefix.front().isSpace()) {
        // Blanks before the text are dropped, as around any typed code: alone they start
        // nothing, and " ct1" picks what "ct1" picks.
        const qsizetype lead = std::find_if_not(prefix.cbegin(), prefix.cend(), [](QChar c) { return c.isSpace(); })
                               - prefix.cbegin();
        prefix = prefix.mid(lead);
        m_typed.continueWith(prefix);
        // Nothing but blanks so far: the key is used up, and the choice stays as it is.
        if (prefix.isEmpty())
            return true;
        listed = firstListed(prefix);
    }
    if (listed < 0 && prefix.back().isSpace()) {
        // Blanks after it name what the text names; typed on, they may begin a longer name.
        listed = firstListed(prefix.trimmed());
    }
    // The unmatched text stays in the field, where the user can correct it.
    if (listed < 0) {
        showUnlisted(prefix);
        return true;
    }
    const QModelIndex index = listedAt(listed);
    const QString found = m_child->getItemString(sourceRow(listed), m_dataColumn).toString();
    highlight(index);
    // Typing "W" and then "h" may land on "Wheat" both times; the second key finds it already
    // chosen and sends no second signal.
    if (!(m_hasChoice && found == m_chosenData && m_edit->text() == m_chosenDisplay))
        take(index);
    return true;
}

void DropDownEditor::showUnlisted(const QString &text)
{
    // An emptied field is not an unlisted text, so Backspace is left alone from then on.
    m_unlisted = !text.isEmpty();
    // Without a choice, dataText looks the text up and, finding no row, returns it as typed.
    m_hasChoice = false;
    m_edit->setText(text);
    setPrefix(QString());
    highlight(QModelIndex());
    hideList();
    emit edited();
}

// A line edit that is read-only does not erase, so Backspace and Delete are done here, both from
// the end: "Whx" becomes "Wh". The shorter text still counts as unlisted, even if an entry begins
// with it, until the next letter starts a search.
bool DropDownEditor::eraseUnlisted(const QKeyEvent &key)
{
    if (!m_unlisted || (key.key() != Qt::Key_Backspace && key.key() != Qt::Key_Delete)
        || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = m_edit->text();
    const bool whole = m_edit->selectedText() == text;
    showUnlisted(whole ? QString() : text.chopped(1));
    // The next letter has to continue the shortened text, not the one before it.
    m_typed.continueWith(m_edit->text());
    return true;
}

void DropDownEditor::hideList()
{
    m_list->hide();
}

QStringList DropDownEditor::listed() const
{
    QStringList out;
    for (int r = 0; r < listedCount(); ++r)
        out << listedAt(r).data().toString();
    return out;
}

// The arrows and F4 are claimed unless Ctrl is held; Enter and Escape only while the list is open,
// so that otherwise they keep their meaning for the surrounding control.
bool DropDownEditor::handlesKey(int qtKey, Qt::KeyboardModifiers modifiers) const
{
    switch (qtKey) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F4: return !(modifiers & Qt::ControlModifier);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return isListShown();
    default: return false;
    }
}

void DropDownEditor::typed(const QString &text)
{
    // Cleared before edited is emitted, so that a listener asking for dataText gets the new text's
    // code and not the last choice's.
    m_hasChoice = false;
    readLeftRows();
    if (!m_narrowByTyping) {
        // The scripts narrow the list as they hear of the keystroke; then the entry the text
        // begins, or the first one left, is the one the user is on.
        emit edited();
        // A list that shows its texts as stored is searched in them: building every entry's
        // display text on the way cost most of a key in a big list the key did not narrow.
        const int shown = m_list->modelColumn();
        const DataStoreModel::Object *column = m_child ? m_model->object(shown) : nullptr;
        const bool asStored = column && m_model->showsStoredText(shown);
        const auto begins = [&](const QModelIndex &i) {
            return asStored ? m_child->getItemValue(childRowOf(i), column->index + 1)
                                  .stringView()
                                  .startsWith(text, Qt::CaseInsensitive)
                            : i.data().toString().startsWith(text, Qt::CaseInsensitive);
        };
        // The rows are counted and searched after the signal, since its listeners may have changed
        // them. The first entry that begins with the text is taken.
        QModelIndex on;
        for (int r = 0; !text.isEmpty() && r < listedCount() && !on.isValid(); ++r) {
            const QModelIndex i = listedAt(r);
            if (begins(i))
                on = i;
        }
        // An emptied text is on no entry, so nothing is taken from it.
        if (!on.isValid() && !text.trimmed().isEmpty())
            on = listedAt(0);
        // An invalid index is passed on too: it clears the child's current row.
        highlight(on);
        if (on.isValid() && !text.trimmed().isEmpty())
            showList();
        return;
    }
    // The rows are narrowed first, so the count and the first entry below are those that match.
    setPrefix(text);
    if (text.trimmed().isEmpty()) {
        highlight(QModelIndex());
    } else if (listedCount() > 0) {
        highlight(listedAt(0));
        showList();
    }
    // Here the signal comes last, when the list has been narrowed and the matching entry is
    // already the child's current row.
    emit edited();
}

// Takes an index of the model the list shows at the moment, filter or full, and moves the child's
// current row with it.
void DropDownEditor::highlight(const QModelIndex &proxyIndex)
{
    m_list->setCurrentIndex(proxyIndex);
    if (!m_child)
        return;
    if (proxyIndex.isValid())
        m_child->setRow(childRowOf(proxyIndex));
    else
        m_child->clearRow();
}

// The opposite direction of highlight: after new rows the child's row leads, and the list is set
// to it without changing the child.
void DropDownEditor::followChild()
{
    const int row = m_child ? m_child->getRow() : 0;
    if (row < 1) {
        m_list->setCurrentIndex(QModelIndex());
        return;
    }
    m_list->setCurrentIndex(listedOf(row));
}

// Saves what Escape restores. The entry is kept by its code, not its row number, because the rows
// may be read or narrowed anew while the list is open.
void DropDownEditor::keepBeforeList()
{
    const int row = m_child ? m_child->getRow() : 0;
    m_beforeList = {m_edit->text(), m_chosenData, m_chosenDisplay,
                    m_hasChoice,    m_unlisted,   row >= 1 ? m_child->getItemValue(row, m_dataColumn) : Value()};
}

void DropDownEditor::restoreBeforeList()
{
    const Held held = m_beforeList;
    // Compared before the text is put back, as the two would be equal afterwards.
    const bool retyped = m_edit->text() != held.text;
    m_edit->setText(held.text);
    m_chosenData = held.chosenData;
    m_chosenDisplay = held.chosenDisplay;
    m_hasChoice = held.hasChoice;
    m_unlisted = held.unlisted;
    setPrefix(QString());
    // The scripts hear of the text given back as of any other, and narrow the list to it.
    if (retyped && !m_narrowByTyping)
        emit edited();
    // Searched after the signal above, since the row may have moved or come back when the scripts
    // narrowed the list. No saved entry means no current row.
    const int row = m_child && !held.entry.isNull()
                        ? m_child->findValue(m_dataColumn, held.entry, 1, m_child->rowCount())
                        : 0;
    highlight(row > 0 ? listedOf(row) : QModelIndex());
    if (retyped && m_narrowByTyping)
        emit edited();
}

void DropDownEditor::choose(const QModelIndex &proxyIndex)
{
    // Enter in an open list without a current entry chooses nothing, and the list stays open.
    if (!proxyIndex.isValid())
        return;
    // The entry is taken while the filter still stands: the index belongs to the model shown,
    // which setPrefix may replace.
    take(proxyIndex);
    setPrefix(QString());
    hideList();
}

void DropDownEditor::take(const QModelIndex &proxyIndex)
{
    if (!m_child)
        return;
    const int row = childRowOf(proxyIndex);
    m_child->setRow(row);
    m_chosenData = m_child->getItemString(row, m_dataColumn).toString();
    m_chosenDisplay = m_child->getItemString(row, m_displayColumn).toString();
    m_hasChoice = true;
    m_unlisted = false;
    m_edit->setText(m_chosenDisplay);
    // One signal per choice, sent once the fields and the text are set, so that listeners read the
    // new code.
    if (m_narrowByTyping)
        emit edited();
    else
        emit chosen();
}

void DropDownEditor::moveSelection(int step)
{
    // Opening may read the rows again, so the count and the current entry are looked up
    // afterwards.
    showList();
    const int count = listedCount();
    if (count == 0)
        return;
    // With no current entry, Down starts at the first and Up at the last. The ends hold without
    // wrapping: among 5 entries, Down on position 4 gives 5, cut back to 4.
    const int current = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : (step > 0 ? -1 : count);
    const int next = std::clamp(current + step, 0, count - 1);
    const QModelIndex index = listedAt(next);
    highlight(index);
    take(index);
}

bool DropDownEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Saved before the key acts, and no longer once the list is open, so Escape goes back to the
    // state before the key that opened it.
    if (!isListShown())
        keepBeforeList();
    if (!m_allowEdit && m_button->isEnabled() && pickTyped(*key))
        return true;
    switch (key->key()) {
    case Qt::Key_Up: moveSelection(-1); return true;
    case Qt::Key_Down: moveSelection(1); return true;
    case Qt::Key_F4: isListShown() ? hideList() : showList(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With the list closed the key is not used up and goes on to the line edit.
        if (!isListShown())
            return false;
        choose(m_list->currentIndex());
        return true;
    case Qt::Key_Escape:
        if (!isListShown())
            return false;
        hideList();
        restoreBeforeList();
        return true;
    default: return false;
    }
}

void DropDownEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The read waits until the show event is done. By then the editor may be hidden again or its
    // list open, already refreshed by showList, so both are checked.
    postCall(this, [this] {
        if (isVisible() && !isListShown())
            refreshList();
    });
}

void DropDownEditor::hideEvent(QHideEvent *event)
{
    // The list is a separate window and would stay on the screen when the editor is hidden.
    hideList();
    QWidget::hideEvent(event);
}

} // namespace rt
