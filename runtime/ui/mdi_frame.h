#pragma once
// The MDI frame: a window holding sheets in its client area, with a menu bar and a toolbar
// that show the active sheet's menu (the frame's own when no sheet is open or the active sheet
// has none) and a status bar for micro help.
//
// The active sheet gets activate when it becomes active and deactivate when another sheet
// takes its place (a sheet that closes gets close and destroy instead); when the frame itself is activated or deactivated, its active
// sheet follows (activate after the frame's, deactivate before the frame's). When the frame
// closes, the sheets still open close after the frame's close event, without closequery.
//
// A sheet that becomes active again (the sheet over it closed or went behind it) gets back the
// field it had, unless its activate event placed the cursor itself; so does the active sheet
// after a command of the menu bar that left the keyboard on the bar.
#include "ui/menu.h"
#include "ui/window.h"

#include <QHash>
#include <QList>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace rt {

class MenuPresenter;

class MdiFrame : public Window
{
    Q_OBJECT

public:
    explicit MdiFrame(QWidget *parent = nullptr);
    ~MdiFrame() override;

    QMdiArea *mdiArea() const { return m_area; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QToolBar *toolBar() const { return m_toolBar; }
    QStatusBar *statusBar() const { return m_statusBar; }

    // Null when no sheet is open.
    Window *GetActiveSheet() const { return m_activeSheet; }
    // Open sheets from the front one backwards; null past the last.
    Window *GetFirstSheet() const;
    Window *GetNextSheet(const Window *sheet) const;
    QList<Window *> sheets() const;

    // The menu the bar and toolbar show now.
    Menu *presentedMenu() const { return m_presented; }

    // Used by OpenSheet: takes `sheet` into a hidden sub-window at the class's own size,
    // cascaded from the front sheet; showSheet shows and activates it. A sheet whose open
    // script placed it exactly where a shown sheet stands (forms that always open at one spot)
    // is moved on by the cascade step, so it never hides that sheet whole.
    void addSheet(Window *sheet);
    void showSheet(Window *sheet);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void activationChanged(bool active) override;
    void closeOwnedWindows() override;

private:
    void syncActiveSheet();
    void resumeSheet();
    void noteFocus(QWidget *now);
    // Gives the sheet back the field it had; when that is gone, `orAnyField` puts the caret in
    // the first field the sheet shows (unless it is in one already).
    void resumeField(Window *sheet, bool orAnyField);
    void returnFromMenu();
    void presentMenu(Menu *menu);
    QPoint cascadePosition() const;
    int cascadeStep() const;
    QPoint freePosition(const Window *sheet) const;
    static Window *sheetOf(QMdiSubWindow *subWindow);

    QMenuBar *m_menuBar;
    QToolBar *m_toolBar;
    QMdiArea *m_area;
    QStatusBar *m_statusBar;
    MenuPresenter *m_presenter;
    QPointer<Window> m_activeSheet;
    QPointer<Window> m_resumeSheet; // the sheet to go on with when the frame is active again
    QPointer<Menu> m_presented;
    // The control each sheet had the keyboard focus in last while it was active.
    QHash<const Window *, QPointer<QWidget>> m_fields;
    bool m_switching = false; // between a sheet's being chosen and its being the active one
    int m_syncing = 0;
};

} // namespace rt
