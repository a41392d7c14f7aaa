// A key that waited for the program's work and then opens a message box in its own handling (a
// check refusing what was typed, a sign-in refused), or a dialog of Qt's own that knows nothing
// of the program's modal level (Save as PDF's file dialog): the keys typed after it answer that
// box, and those after the answer go on to the field, in the order typed.
#include "core/events.h"
#include "core/post_queue.h"
#include "ui/window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A field whose check, run by F2, refuses with a message box opened in the key's handling.
class CheckedField : public QLineEdit
{
public:
    CheckedField(QWidget *parent, bool raisesModalLevel) : QLineEdit(parent), m_raisesModalLevel(raisesModalLevel) {}
    int answer = -1; // what the box was answered with; -1 while it never showed

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_F2) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        std::optional<rt::ModalScope> modal;
        if (m_raisesModalLevel)
            modal.emplace();
        QMessageBox box(QMessageBox::Warning, u"Sorry.."_s, u"Refused"_s, QMessageBox::Ok, this);
        // A box the keys never reach is closed after a while, so the test ends and tells.
        QTimer::singleShot(5000, &box, [&box] { box.done(0); });
        answer = box.exec();
    }

private:
    bool m_raisesModalLevel;
};

class HeldKeyOpensAMessageBox : public ::testing::TestWithParam<bool>
{
};

TEST_P(HeldKeyOpensAMessageBox, TheKeysAfterItAnswerTheBoxThenReachTheField)
{
    auto window = std::make_unique<rt::Window>();
    auto *field = new CheckedField(window.get(), GetParam());
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(field);
    window->show();
    QApplication::setActiveWindow(window.get());
    field->setFocus();
    QApplication::processEvents();

    // The keys come while a key's work is still queued, so they wait for it, then go on.
    rt::postCall(window.get(), [] {});
    const auto type = [&](int key, const QString &text) {
        qt_handleKeyEvent(window->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, text);
        qt_handleKeyEvent(window->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, text);
    };
    type(Qt::Key_F2, QString());
    type(Qt::Key_Return, QString());
    type(Qt::Key_A, u"a"_s);

    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && (field->answer == -1 || field->text().isEmpty()))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(field->answer, int(QMessageBox::Ok)) << "the Return typed after F2 answered the box";
    EXPECT_EQ(field->text(), u"a"_s);
}

INSTANTIATE_TEST_SUITE_P(ModalLevel, HeldKeyOpensAMessageBox, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &param) {
                             return param.param ? "RaisedByTheScript" : "UnknownToTheProgram";
                         });

} // namespace
