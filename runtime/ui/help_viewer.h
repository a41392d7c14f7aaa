#pragma once
// Help topics: HTML pages in the program folder's manual/, one per keyword, shown in one help
// window that every request reuses. Its title is the title of the page shown, one reached by a
// link too; Esc closes it.
#include <QString>

namespace rt {

enum class HelpCommand { Keyword, Index };

// "Sales Entry" -> "sales-entry": lower case, every run of characters other than letters,
// digits, '-' and '_' becomes one '-', none at either end. So a keyword never reaches outside
// manual/.
QString helpTopicName(const QString &keyword);

// The page for the keyword: manual/<topic>.html when it exists, otherwise manual/index.html;
// empty when neither exists.
QString helpTopicPath(const QString &keyword);

// Shows the keyword's page (Index: the index page). `file` names the original help file and
// is not used: the topics always come from manual/. 1 when a page is shown, -1 when there is
// none to show.
long ShowHelp(const QString &file, HelpCommand command, const QString &keyword = {});

} // namespace rt
