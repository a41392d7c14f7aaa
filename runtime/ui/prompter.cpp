#include "ui/prompter.h"

#include "ui/key_owner.h"
#include "ui/modal_driver.h"
#include "ui/refusal_correction.h"

#include "core/events.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace rt {

namespace {

std::vector<QMessageBox::StandardButton> standardButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OK: return {QMessageBox::Ok};
    case MessageButtons::OKCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MessageButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MessageButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MessageButtons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::StopSign: return QMessageBox::Critical;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// A box is as wide as its text and buttons, and a short text left its title cut in the title
// bar, which holds the window's icon and buttons as well: a text narrower than that takes the
// room. A wider text is left alone: a minimum width of the label's own would become the box's
// width, and the rest of the text would be cut.
void makeRoomForTitle(QMessageBox &box, const QString &title)
{
    QFont font = box.font();
    font.setBold(true);
    auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *icon = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    if (!text)
        return;
    const int beside = icon ? icon->sizeHint().width() : 0;
    const int needed = titleBarWidth(title, QFontMetrics(font)) - beside;
    const bool wraps = text->wordWrap();
    text->setWordWrap(false);
    const int natural = text->sizeHint().width();
    text->setWordWrap(wraps);
    if (natural < needed)
        text->setMinimumWidth(needed);
}

std::unique_ptr<Prompter> &installed()
{
    static std::unique_ptr<Prompter> p = std::make_unique<DialogPrompter>();
    return p;
}

} // namespace

int titleBarWidth(const QString &title, const QFontMetrics &metrics)
{
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
}

bool refuses(const Question &question)
{
    return question.icon == MessageIcon::StopSign || question.icon == MessageIcon::Exclamation;
}

int buttonCount(MessageButtons buttons)
{
    return int(standardButtons(buttons).size());
}

Prompter::~Prompter() = default;

int DialogPrompter::ask(const Question &question)
{
    // A box without a title of its own is still named, for the user and for window tools.
    const QString title = question.title.isEmpty() ? QGuiApplication::applicationDisplayName() : question.title;
    const QPointer<QWidget> over = QApplication::activeWindow();
    QMessageBox box(boxIcon(question.icon), title, question.text, QMessageBox::NoButton, over);
    makeRoomForTitle(box, title);
    const auto kinds = standardButtons(question.buttons);
    std::vector<QAbstractButton *> buttons;
    for (QMessageBox::StandardButton kind : kinds)
        buttons.push_back(box.addButton(kind));
    const int count = int(buttons.size());
    const int defaultIndex = question.defaultButton >= 1 && question.defaultButton <= count ? question.defaultButton - 1
                                                                                            : 0;
    box.setDefaultButton(static_cast<QPushButton *>(buttons[size_t(defaultIndex)]));
    box.setEscapeButton(buttons.back());
    // The key owner answers it at once by a button's letter.
    KeyOwner::ensureInstalled();
    // A question asked during a step that shows the hourglass waits for the user with the
    // ordinary pointer.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    {
        const FocusReturn focusReturn;
        ModalScope modal;
        if (KeyOwner *owner = KeyOwner::current()) {
            const bool refusal = refuses(question);
            owner->takeInputOnItsWay(refusal ? nullptr : &box);
            if (refusal)
                owner->refused(&box);
        }
        box.exec();
    }
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    if (refuses(question))
        readyForCorrection(over);
    const auto it = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return it == buttons.end() ? count : int(it - buttons.begin()) + 1;
}

void ScriptedPrompter::answer(int button)
{
    m_answers << [button](const Question &) { return button; };
}

void ScriptedPrompter::answer(Answer answer)
{
    m_answers << std::move(answer);
}

int ScriptedPrompter::ask(const Question &question)
{
    m_asked << question;
    const QPointer<QWidget> over = QApplication::activeWindow();
    int button = 1;
    {
        ModalScope modal;
        QCoreApplication::processEvents();
        if (!m_answers.isEmpty())
            button = m_answers.takeFirst()(question);
        else
            button = 0;
    }
    if (refuses(question))
        readyForCorrection(over);
    if (button < 1 || button > buttonCount(question.buttons)) {
        m_unanswered << question;
        return 1;
    }
    return button;
}

std::unique_ptr<Prompter> setPrompter(std::unique_ptr<Prompter> p)
{
    if (!p)
        p = std::make_unique<DialogPrompter>();
    std::swap(p, installed());
    return p;
}

Prompter &prompter()
{
    return *installed();
}

int MessageBox(const QString &title, const QString &text, MessageIcon icon, MessageButtons buttons, int defaultButton)
{
    Question q;
    q.title = title;
    q.text = text;
    q.icon = icon;
    q.buttons = buttons;
    q.defaultButton = defaultButton;
    return prompter().ask(q);
}

void RefusalBox(const QString &title, const QString &text)
{
    MessageBox(title, text, MessageIcon::Exclamation);
}

QStringList ScriptedPrompter::askedCodes() const
{
    QStringList codes;
    for (const Question &q : m_asked)
        codes << q.code;
    return codes;
}

} // namespace rt
