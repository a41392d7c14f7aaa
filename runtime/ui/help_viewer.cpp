#include "ui/help_viewer.h"

#include "core/program_folder.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace rt {

namespace {

QString pageIfExists(const QString &name)
{
    const QString path = ProgramFolder::resolve(u"manual/"_s + name + u".html"_s);
    return QFileInfo(path).isFile() ? path : QString();
}

QTextBrowser *helpWindow()
{
    static QPointer<QTextBrowser> browser;
    if (!browser) {
        browser = new QTextBrowser;
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setOpenExternalLinks(true);
        browser->resize(720, 560);
    }
    return browser;
}

} // namespace

QString helpTopicName(const QString &keyword)
{
    QString name;
    bool pendingDash = false;
    for (const QChar c : keyword.toLower()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_') {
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
    if (path.isEmpty())
        return -1;
    QTextBrowser *browser = helpWindow();
    browser->setSearchPaths({QFileInfo(path).absolutePath()});
    browser->setSource(QUrl::fromLocalFile(path));
    browser->setWindowTitle(browser->documentTitle().isEmpty() ? QFileInfo(path).completeBaseName()
                                                               : browser->documentTitle());
    browser->show();
    browser->raise();
    return 1;
}

} // namespace rt
