#pragma once
// The welcome screen: a window of its own (not a sheet) showing the program's name, what it
// is for and its version, the one in the program folder's update.ini that the update check
// compares. Any click, Enter, Esc or the OK button closes it.
#include "ui/window.h"

namespace rt {
class CommandButton;
class StaticText;
} // namespace rt

class w_splash : public rt::Window
{
    Q_OBJECT

public:
    w_splash();

    static QString productName() { return QStringLiteral("Ludmox"); }
    // "Version N" from update.ini [system] version of the program folder (0 when missing).
    static QString versionText();

    long open() override;
    long key(long keycode, long keyflags) override;

    rt::StaticText *st_name;
    rt::StaticText *st_purpose;
    rt::StaticText *st_version;
    rt::CommandButton *cb_ok;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
