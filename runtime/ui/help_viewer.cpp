/*
 * Turns a help keyword into the path of an HTML page under manual/ and shows that page in a single
 * browser window. The keyword is first reduced to a plain file name, then its page is looked up,
 * with the index page as the fallback. The window is made on the first request that has a page and
 * again after it was closed, and its title is set whenever its source changes.
 */
#include "ui/help_viewer.h"

#include "core/program_folder.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace rt {

namespace {

// A directory with the page's name does not count; an empty result means there is no such page.
QString pageIfExists(const QString &name)
{
    const QString path = ProgramFolder::resolve(u"manual/"_s + name + u".html"_s);
    return QFileInfo(path).isFile() ? path : QString();
}

// The help window: its title is the title of the page it shows, a page reached by a link
// included, and Esc closes it as it closes the program's other windows.
class HelpBrowser : public QTextBrowser
{
public:
    HelpBrowser()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setOpenExternalLinks(true);
        resize(720, 560);
        connect(this, &QTextBrowser::sourceChanged, this, [this](const QUrl &source) {
            // A page without a title is named by its file: untitled.html gives "untitled".
            setWindowTitle(documentTitle().isEmpty() ? QFileInfo(source.path()).completeBaseName() : documentTitle());
        });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QTextBrowser::keyPressEvent(event);
    }
};

QTextBrowser *helpWindow()
{
    // Closing deletes the window, which resets this pointer to null, so the next request makes a
    // new one instead of using a dangling pointer.
    static QPointer<QTextBrowser> browser;
    if (!browser)
        browser = new HelpBrowser;
    return browser;
}

} // namespace

QString helpTopicName(const QString &keyword)
{
    QString name;
    bool pendingDash = false;
    for (const QChar c : keyword.toLower()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_') {
            // The dash is written only once a further kept character arrives, so none leads or
            // trails: "  Stock   Setup / Items " gives stock-setup-items.
            if (pendingDash && !name.isEmpty())
                name += u'-';
            pendingDash = false;
            name += c;
        } else {
            pendingDash = true;
        }
    }
    return name;
}

QString helpTopicPath(const QString &keyword)
{
    const QString topic = helpTopicName(keyword);
    if (!topic.isEmpty()) {
        const QString page = pageIfExists(topic);
        if (!page.isEmpty())
            return page;
    }
    return pageIfExists(u"index"_s);
}

long ShowHelp(const QString &file, HelpCommand command, const QString &keyword)
{
    Q_UNUSED(file);
    const QString path = helpTopicPath(command == HelpCommand::Index ? QString() : keyword);
    // Checked before helpWindow(), so a request without a page opens no empty window.
    if (path.isEmpty())
        return -1;
    QTextBrowser *browser = helpWindow();
    browser->setSearchPaths({QFileInfo(path).absolutePath()});
    browser->setSource(QUrl::fromLocalFile(path));
    browser->show();
    // The window may already be open behind others.
    browser->raise();
    return 1;
}

} // namespace rt
