#include "roads/desk_probe.h"

#include "core/events.h"
#include "ui/data_window.h"
#include "ui/mdi_frame.h"
#include "ui/window.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace roads {

namespace {

template <typename T>
T *enclosing(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

rt::MdiFrame *visibleFrame()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<rt::MdiFrame *>(w); frame && frame->isVisible())
            return frame;
    return nullptr;
}

QString field(const char *key, const QString &value)
{
    QString clean = value;
    clean.replace(u'\t', u' ').replace(u'\n', u' ');
    return QString::fromLatin1(key) + u'=' + clean;
}

} // namespace

DeskProbe::DeskProbe(const QString &path, const QString &openSheet, QObject *parent)
    : QObject(parent), m_path(path), m_openSheet(openSheet), m_timer(new QTimer(this))
{
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, &DeskProbe::tick);
    m_timer->start();
}

QString DeskProbe::describe()
{
    QStringList fields;
    QWidget *active = QApplication::activeWindow();
    fields << field("active", active ? active->windowTitle() : QString());
    QWidget *modal = QApplication::activeModalWidget();
    fields << field("modal", modal ? modal->windowTitle() : QString());
    // Each modal window shown gets a number of its own, so a road tells two boxes of the same
    // title apart.
    static QPointer<QWidget> lastModal;
    static int modalNumber = 0;
    if (modal && modal != lastModal) {
        lastModal = modal;
        ++modalNumber;
    }
    fields << field("modalid", modal ? QString::number(modalNumber) : QString());
    rt::MdiFrame *frame = visibleFrame();
    rt::Window *sheet = frame ? frame->GetActiveSheet() : nullptr;
    fields << field("sheet", sheet ? sheet->className() : QString());
    QWidget *focus = QApplication::focusWidget();
    fields << field("focus", focus ? QString::fromLatin1(focus->metaObject()->className()) + u':'
                                         + focus->objectName()
                                   : QString());
    rt::Window *window = enclosing<rt::Window>(focus);
    fields << field("window", window ? window->className() : QString());
    rt::DataWindow *dw = enclosing<rt::DataWindow>(focus);
    fields << field("dw", dw ? dw->objectName() : QString());
    fields << field("row", dw ? QString::number(dw->GetRow()) : QString());
    fields << field("column", dw ? dw->GetColumnName() : QString());
    fields << field("text", dw ? dw->GetText() : QString());
    return fields.join(u'\t');
}

QString DeskProbe::whereIs(const QString &dw, const QString &column, int row)
{
    rt::MdiFrame *frame = visibleFrame();
    rt::Window *sheet = frame ? frame->GetActiveSheet() : nullptr;
    auto *control = sheet ? sheet->findChild<rt::DataWindow *>(dw) : nullptr;
    const QRect item = control && control->isVisible() ? control->objectRect(column, row) : QRect();
    if (item.isEmpty())
        return QStringLiteral("none");
    const QPoint middle = control->mapToGlobal(item.center());
    return QStringLiteral("%1 %2").arg(middle.x()).arg(middle.y());
}

void DeskProbe::answerQuestion()
{
    QFile ask(m_path + u".ask"_s);
    if (!ask.exists() || !ask.open(QIODevice::ReadOnly))
        return;
    const QStringList words = QString::fromUtf8(ask.readAll()).simplified().split(u' ');
    ask.close();
    ask.remove();
    const QString where = words.size() == 3 ? whereIs(words[0], words[1], words[2].toInt()) : u"none"_s;
    QSaveFile file(m_path + u".where"_s);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(where.toUtf8() + '\n');
        file.commit();
    }
}

void DeskProbe::tick()
{
    answerQuestion();
    if (!m_openSheet.isEmpty()) {
        if (rt::MdiFrame *frame = visibleFrame()) {
            const QString name = std::exchange(m_openSheet, QString());
            rt::triggerEvent(frame, "uf_open_window", name);
        }
    }
    const QString now = describe();
    if (now == m_last)
        return;
    m_last = now;
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(now.toUtf8() + '\n');
        file.commit();
    }
}

} // namespace roads
