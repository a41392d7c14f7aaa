#pragma once
// Delegates of the drop-down edit styles: a list from the column's code table, and a list of
// the rows of the column's child DataStore (see drop_down_editor.h).
#include "ui/edit_style_delegate.h"
#include "ui/typed_prefix.h"

#include <QComboBox>

namespace rt {

// A combo box that says when its list opens. One that allows no editing takes typing as
// ui/typed_prefix.h has it: the entry picked is chosen as from the list (activated).
class DropDownListEditor : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void droppedDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TypedPrefix m_typed;
};

class DropDownListDelegate : public EditStyleDelegate
{
    Q_OBJECT

public:
    using EditStyleDelegate::EditStyleDelegate;
    QString editorText(const QWidget *editor) const override;
    void setEditorText(QWidget *editor, const QString &text) const override;
    void watch(QWidget *editor, QObject *context, const EditorHooks &hooks) const override;
    bool wantsKey(const QWidget *editor, const QKeyEvent &event) const override;

protected:
    QWidget *makeEditor(QWidget *parent) const override;
    void setReadOnly(QWidget *editor, bool readOnly) const override;
};

// A drop-down that takes no editing holds only the codes of its list: a text typed there that
// names no entry (ui/drop_down_editor.h) converts to no value, so the control refuses it where
// it was typed, as any text its column cannot hold.
class DropDownDataWindowDelegate : public EditStyleDelegate
{
    Q_OBJECT

public:
    using EditStyleDelegate::EditStyleDelegate;
    std::optional<Value> valueFromText(const QString &text) const override;
    QString editorText(const QWidget *editor) const override;
    QString typedText(const QWidget *editor) const override;
    void setEditorText(QWidget *editor, const QString &text) const override;
    void watch(QWidget *editor, QObject *context, const EditorHooks &hooks) const override;
    bool wantsKey(const QWidget *editor, const QKeyEvent &event) const override;
    bool listTakes(const QWidget *editor, const QKeyEvent &event) const override;

protected:
    QWidget *makeEditor(QWidget *parent) const override;
    void setReadOnly(QWidget *editor, bool readOnly) const override;
};

} // namespace rt
