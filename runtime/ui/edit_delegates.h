#pragma once
// Delegates of the edit styles that need no list: edit (limit, password, display only, code
// table), edit mask and check box.
#include "ui/edit_style_delegate.h"

namespace rt {

class EditDelegate : public EditStyleDelegate
{
    Q_OBJECT

public:
    using EditStyleDelegate::EditStyleDelegate;
    QString editorText(const QWidget *editor) const override;
    void setEditorText(QWidget *editor, const QString &text) const override;
    void watch(QWidget *editor, QObject *context, const EditorHooks &hooks) const override;
    void focused(QWidget *editor, Qt::FocusReason reason) const override;
    bool selectsOnClick() const override { return isNumber(); }
    bool fullWherePlaced(const QModelIndex &index) const override;

protected:
    QWidget *makeEditor(QWidget *parent) const override;
    void setReadOnly(QWidget *editor, bool readOnly) const override;
    // A number column: its value is typed over whole, never added to.
    bool isNumber() const;
    // The text is selected whenever the program puts it into the editor or moves the caret back.
    bool selectsWhole() const;
};

class EditMaskDelegate : public EditDelegate
{
    Q_OBJECT

public:
    using EditDelegate::EditDelegate;
    QString editorText(const QWidget *editor) const override;
    void setEditorText(QWidget *editor, const QString &text) const override;
    // Typed over from its start, or selected whole.
    bool fullWherePlaced(const QModelIndex &) const override { return false; }

protected:
    QWidget *makeEditor(QWidget *parent) const override;
};

// Holds the column's on or off value.
class CheckBoxDelegate : public EditStyleDelegate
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

} // namespace rt
