// Fails (exit status 1) when an include runs against the libraries' declared dependencies.
// Usage: layering_check <description written by the build>
#include "layering.h"

#include <QTextStream>

int main(int argc, char **argv)
{
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: layering_check <layering description>\n";
        return 2;
    }
    QString error;
    const auto layering = layering::readLayering(QString::fromLocal8Bit(argv[1]), &error);
    if (!layering) {
        err << error << '\n';
        return 2;
    }
    const QStringList problems = layering::check(*layering);
    for (const QString &problem : problems)
        err << problem << '\n';
    if (!problems.isEmpty()) {
        err << problems.size() << " include(s) or declaration(s) run against the layering\n";
        return 1;
    }
    QTextStream(stdout) << "layering holds for " << layering->libraries.size() << " libraries\n";
    return 0;
}
