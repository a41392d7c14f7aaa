#include "ui/refusal_correction.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace rt {

namespace {

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_unknown: return true;
    default: return false;
    }
}

// Selects the whole text of `field` when it is a `T`.
template <typename T>
bool selectAllOf(QWidget *field)
{
    auto *typed = qobject_cast<T *>(field);
    if (typed)
        typed->selectAll();
    return typed != nullptr;
}

// Watches the application from a refusal answered to the first key or click after it.
class Correction : public QObject
{
public:
    static Correction &instance()
    {
        static auto *correction = new Correction(qApp);
        return *correction;
    }

    void arm(QWidget *window)
    {
        m_window = window;
        if (!m_armed)
            qApp->installEventFilter(this);
        m_armed = true;
        selectWholeText(QApplication::focusWidget());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            // The key goes to the focus widget first: its field, if it is one, is corrected.
            if (!isModifier(static_cast<QKeyEvent *>(event)->key())) {
                QWidget *focus = QApplication::focusWidget();
                if (focus && focus->window() == m_window)
                    selectWholeText(focus);
                disarm();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: disarm(); break;
        case QEvent::FocusIn:
            // Selected once the field has taken the focus and shown its text (an editor being
            // opened sets its text after): when the key after the refusal has not come yet.
            if (widget->window() == m_window) {
                QMetaObject::invokeMethod(
                    this,
                    [this, field = QPointer<QWidget>(widget)] {
                        if (m_armed && field && field->hasFocus())
                            selectWholeText(field);
                    },
                    Qt::QueuedConnection);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    using QObject::QObject;

    void disarm()
    {
        m_armed = false;
        qApp->removeEventFilter(this);
    }

    bool m_armed = false;
    QPointer<QWidget> m_window;
};

} // namespace

bool selectWholeText(QWidget *field)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->lineEdit() && selectAllOf<QLineEdit>(combo->lineEdit());
    return selectAllOf<QLineEdit>(field) || selectAllOf<QAbstractSpinBox>(field);
}

void readyForCorrection(QWidget *window)
{
    if (qApp && window)
        Correction::instance().arm(window->window());
}

} // namespace rt
