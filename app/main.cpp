// Ludmox entry point: picks the program folder, makes sure its database exists with every
// installed table, and shows the main window.
#include "core/process_environment.h"
#include "core/program_folder.h"
#include "db/schema_installer.h"
#include "db/transaction.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>

namespace {

// The database is created explicitly on first start; an existing file is only upgraded.
bool prepareDatabase(QString *error)
{
    const QString path = rt::ProgramFolder::resolve(QStringLiteral("ludmox.mdb"));
    if (!QFileInfo::exists(path) && !rt::Transaction::createDatabase(path, error))
        return false;
    rt::Transaction tx;
    tx.Database = path;
    if (tx.connect() != 0) {
        *error = tx.SQLErrText();
        return false;
    }
    rt::SchemaInstaller installer(tx);
    if (QDir(QStringLiteral(":/schema")).exists() && !installer.installFrom()) {
        *error = installer.errorText();
        return false;
    }
    tx.disconnect();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    rt::prepareProcessEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ludmox"));
    rt::ProgramFolder::initFromEnvironmentOr();

    QString error;
    if (!prepareDatabase(&error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Ludmox"),
                              QStringLiteral("The database could not be prepared:\n%1").arg(error));
        return 1;
    }
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Ludmox"));
    frame.resize(1024, 700);
    frame.show();
    return QApplication::exec();
}
