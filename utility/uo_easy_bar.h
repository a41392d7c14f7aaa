#pragma once
// The button bar of a few sheets (placed as uo_1): pictures that send the sheet's form
// commands to the window holding the bar, by name:
//   p_help -> ue_help, p_insertrow -> ue_insert, p_save -> ue_update, p_back -> ue_close
// over the background picture p_easybarpanel. The bar is complete once constructed, so a host
// that replaces the bar's constructor event still gets a working bar.
#include "ui/control.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;

namespace rt {
class Picture;
class Window;
} // namespace rt

class uo_easy_bar : public QWidget, public rt::Control<uo_easy_bar>
{
    Q_OBJECT

public:
    explicit uo_easy_bar(const QString &name = QStringLiteral("uo_1"), QWidget *parent = nullptr);

    // Leaves only saving and going back: hides p_help and p_insertrow.
    void uf_save_only();

    rt::Picture *picture(const QString &name) const;
    // The window the commands go to: the nearest window around the bar; null when none.
    rt::Window *hostWindow() const;

protected:
    // Adds a command picture (a stock picture, see ui/stock_icons.h) before the stretch; a
    // click triggers `event` on the host window.
    rt::Picture *addCommand(const QString &name, const QString &stockPicture, const char *event);
    void resizeEvent(QResizeEvent *event) override;

private:
    rt::Picture *m_panel;
    QHBoxLayout *m_row;
    QList<rt::Picture *> m_commands;
};
