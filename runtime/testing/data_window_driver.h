#pragma once
// Drives a data window control as a user would, for headless tests: keys go to the part that
// has the keyboard (the edit control over the current item, else the grid or form) once the
// control's window is active and the control holds the focus, presses
// land on an object of a row where the control shows it.
//
//     rt::testing::typeText(dw, u"12.5"_s);
//     rt::testing::pressKey(dw, Qt::Key_Tab);
//     rt::testing::clickObject(dw, u"p_search_s_item_code"_s, 2);
#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace rt {
class DataWindow;
}

namespace rt::testing {

// The widget keys go to: the edit control's focused part, the edit control, or the presentation.
QWidget *keyTarget(rt::DataWindow &dw);
// Replaces the edit control's text with `text`, typed key by key (editchanged per key).
void typeText(rt::DataWindow &dw, const QString &text);
void pressKey(rt::DataWindow &dw, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Clicks the middle of the object as shown for `row` (0 for a heading or header object).
// False, and nothing clicked, when the control does not show it.
bool clickObject(rt::DataWindow &dw, const QString &object, int row, Qt::MouseButton button = Qt::LeftButton);
// A click and then a double click, as a user's double click arrives.
bool doubleClickObject(rt::DataWindow &dw, const QString &object, int row);
// The text the control shows for an object drawn once rather than per row (a text, computed
// field or column of a band around the rows, such as a total below them), once the queued work
// has run; "<not shown>" when the user cannot see it: hidden, or placed outside its band.
QString shownText(rt::DataWindow &dw, const QString &object);
// The headings of a grid's columns as the user sees them, left to right.
QStringList gridHeadings(rt::DataWindow &dw);
// The text a grid shows on `row` under the column headed `heading`, once the queued work has
// run; "<not shown>" when no column shown carries that heading, the row is not there, or the
// place lies outside the grid's visible part.
QString cellText(rt::DataWindow &dw, const QString &heading, int row);

} // namespace rt::testing
