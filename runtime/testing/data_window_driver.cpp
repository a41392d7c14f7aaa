#include "testing/data_window_driver.h"

#include "core/events.h"
#include "ui/data_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace rt::testing {

namespace {

// The widget under a point of the control, and the point in its coordinates.
QWidget *widgetAt(rt::DataWindow &dw, const QPoint &pos, QPoint *local)
{
    QWidget *w = dw.childAt(pos);
    if (!w)
        w = &dw;
    *local = w->mapFrom(&dw, pos);
    return w;
}

// A user's keys reach the control of the active window that holds the focus: its window is
// brought forward (a scripted modal window leaves none active when it closes) and the control
// takes the focus unless it holds it already.
void focusForKeys(rt::DataWindow &dw)
{
    QWidget *window = dw.window();
    if (window->isVisible() && QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    if (!dw.isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != &dw)
        dw.SetFocus();
}

} // namespace

QWidget *keyTarget(rt::DataWindow &dw)
{
    QWidget *editor = dw.editor();
    if (!editor)
        return dw.presentation();
    if (QWidget *proxy = editor->focusProxy())
        return proxy;
    if (auto *box = qobject_cast<QComboBox *>(editor); box && box->lineEdit())
        return box->lineEdit();
    return editor;
}

void typeText(rt::DataWindow &dw, const QString &text)
{
    focusForKeys(dw);
    QWidget *target = keyTarget(dw);
    if (auto *line = qobject_cast<QLineEdit *>(target))
        line->selectAll();
    QTest::keyClicks(target, text);
}

void pressKey(rt::DataWindow &dw, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    focusForKeys(dw);
    QTest::keyClick(keyTarget(dw), key, modifiers);
}

bool clickObject(rt::DataWindow &dw, const QString &object, int row, Qt::MouseButton button)
{
    const QRect r = dw.objectRect(object, row);
    if (r.isEmpty())
        return false;
    QPoint local;
    QWidget *w = widgetAt(dw, r.center(), &local);
    QTest::mouseClick(w, button, Qt::NoModifier, local);
    return true;
}

bool doubleClickObject(rt::DataWindow &dw, const QString &object, int row)
{
    const QRect r = dw.objectRect(object, row);
    if (r.isEmpty())
        return false;
    QPoint local;
    QWidget *w = widgetAt(dw, r.center(), &local);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, local);
    // The first click may have opened an edit control there, which takes the second.
    w = widgetAt(dw, r.center(), &local);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, local);
    return true;
}

QString shownText(rt::DataWindow &dw, const QString &object)
{
    rt::Yield();
    QWidget *view = dw.presentation();
    const QLabel *label = view ? view->findChild<QLabel *>(object) : nullptr;
    if (!label || !label->isVisibleTo(view) || !label->parentWidget()->rect().intersects(label->geometry()))
        return QStringLiteral("<not shown>");
    return label->text();
}

QStringList gridHeadings(rt::DataWindow &dw)
{
    QStringList out;
    const auto *grid = qobject_cast<QTableView *>(dw.presentation());
    if (!grid)
        return out;
    const QHeaderView *header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            out << grid->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

QString cellText(rt::DataWindow &dw, const QString &heading, int row)
{
    rt::Yield();
    const auto *grid = qobject_cast<QTableView *>(dw.presentation());
    if (!grid || row < 1 || row > grid->model()->rowCount())
        return QStringLiteral("<not shown>");
    const QHeaderView *header = grid->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column) || grid->model()->headerData(column, Qt::Horizontal).toString() != heading)
            continue;
        // What the user sees there: the item under the middle of that place.
        const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            grid->rowViewportPosition(row - 1) + grid->rowHeight(row - 1) / 2);
        if (!grid->viewport()->rect().contains(middle))
            return QStringLiteral("<not shown>");
        return grid->indexAt(middle).data(Qt::DisplayRole).toString();
    }
    return QStringLiteral("<not shown>");
}

} // namespace rt::testing
