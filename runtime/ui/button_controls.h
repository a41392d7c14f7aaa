#pragma once
// Command button, picture button and radio button; each raises clicked when it is clicked
// (by the user or by click()); setChecked from code raises nothing.
#include "ui/control.h"

#include <QPushButton>
#include <QRadioButton>

namespace rt {

class CommandButton : public QPushButton, public Control<CommandButton>
{
    Q_OBJECT

public:
    explicit CommandButton(const QString &name, QWidget *parent = nullptr);
    QString Text() const { return text(); }
};

class PictureButton : public QPushButton, public Control<PictureButton>
{
    Q_OBJECT

public:
    explicit PictureButton(const QString &name, QWidget *parent = nullptr);
    QString Text() const { return text(); }
    // Picture files of the program folder or resources; false when the file cannot be read.
    QString PictureName() const { return m_pictureName; }
    bool setPictureName(const QString &name);

private:
    void updateIcon();

    QString m_pictureName;
    QPixmap m_picture;
};

class RadioButton : public QRadioButton, public Control<RadioButton>
{
    Q_OBJECT

public:
    explicit RadioButton(const QString &name, QWidget *parent = nullptr);
    QString Text() const { return text(); }
    bool Checked() const { return isChecked(); }
};

} // namespace rt
