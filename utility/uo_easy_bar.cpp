/*
 * Lays out a row of command pictures over a background panel and turns a click on one into an
 * event on the window around the bar. The constructor adds the standard commands through
 * addCommand(), which derived bars use for their own. Every command stays in m_commands, from
 * which picture() finds it by name and fitPictures() resizes it whenever the bar's height changes.
 */
#include "utility/uo_easy_bar.h"

#include "core/events.h"
#include "ui/picture.h"
#include "ui/stock_icons.h"
#include "ui/window.h"

#include <QHBoxLayout>

#include <algorithm>

namespace {
// The pictures' size where the bar is tall enough; a lower bar draws them smaller, never cut.
constexpr int PicturePixels = 28;
constexpr int SmallestPicturePixels = 8;
// The stock picture a command shows, kept on it to draw it again at another size.
constexpr const char *StockPicture = "stockPicture";

// Sizes the command pictures to the room the bar's height leaves, at most their full size.
void fitPictures(const QList<rt::Picture *> &commands, int room)
{
    // A bar 22 pixels high has margins of 2 above and below, so 18 remain and the pictures become
    // 18 square; at 40 the room is 36 and they stop at 28.
    const int side = std::clamp(room, SmallestPicturePixels, PicturePixels);
    for (rt::Picture *picture : commands) {
        // The minimum height is compared too, since a new picture could have the right height by
        // chance without having been fixed to it.
        if (picture->height() == side && picture->minimumHeight() == side)
            continue;
        picture->setPixmap(rt::stockIcon(picture->property(StockPicture).toString()).pixmap(side, side));
        picture->setFixedSize(side, side);
    }
}

int room(const QWidget &bar, const QLayout &row)
{
    return bar.height() - row.contentsMargins().top() - row.contentsMargins().bottom();
}
} // namespace

uo_easy_bar::uo_easy_bar(const QString &name, QWidget *parent)
    : QWidget(parent), m_panel(new rt::Picture(QStringLiteral("p_easybarpanel"), this)), m_row(new QHBoxLayout(this))
{
    setObjectName(name);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->lower();
    m_row->setContentsMargins(4, 2, 4, 2);
    m_row->setSpacing(4);
    // This stretch must stay the last item of the row: addCommand() inserts just before it, which
    // keeps the pictures at the left in the order they were added.
    m_row->addStretch(1);
    addCommand(QStringLiteral("p_help"), QStringLiteral("Help!"), "ue_help");
    addCommand(QStringLiteral("p_insertrow"), QStringLiteral("Insert5!"), "ue_insert");
    addCommand(QStringLiteral("p_save"), QStringLiteral("Save!"), "ue_update");
    addCommand(QStringLiteral("p_back"), QStringLiteral("Exit!"), "ue_close");
}

rt::Picture *uo_easy_bar::addCommand(const QString &name, const QString &stockPicture, const char *event)
{
    auto *picture = new rt::Picture(name, this);
    picture->setProperty(StockPicture, stockPicture);
    picture->setCursor(Qt::PointingHandCursor);
    // The name is copied into the script, so the caller's pointer need not outlive this call. The
    // host is looked up at each click, so the bar may be given another parent later.
    const QByteArray eventName(event);
    rt::setScript(picture, "clicked", [this, eventName](const rt::EventArgs &) {
        rt::triggerEvent(hostWindow(), QLatin1StringView(eventName));
        return 0L;
    });
    m_row->insertWidget(m_row->count() - 1, picture);
    m_commands << picture;
    fitPictures(m_commands, room(*this, *m_row));
    return picture;
}

void uo_easy_bar::uf_save_only()
{
    if (rt::Picture *help = picture(QStringLiteral("p_help")))
        help->hide();
    if (rt::Picture *insert = picture(QStringLiteral("p_insertrow")))
        insert->hide();
}

rt::Picture *uo_easy_bar::picture(const QString &name) const
{
    if (name == m_panel->objectName())
        return m_panel;
    for (rt::Picture *p : m_commands) {
        if (p->objectName() == name)
            return p;
    }
    return nullptr;
}

rt::Window *uo_easy_bar::hostWindow() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *window = qobject_cast<rt::Window *>(w))
            return window;
    }
    return nullptr;
}

void uo_easy_bar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel is not in the layout, so its size has to follow the bar's here.
    m_panel->setGeometry(rect());
    fitPictures(m_commands, room(*this, *m_row));
}
