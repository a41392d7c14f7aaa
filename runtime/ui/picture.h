#pragma once
// A picture from a file of the program folder or a resource (":/..."), stretched to the
// control's size unless OriginalSize is set. Raises clicked and doubleclicked.
#include "ui/control.h"

#include <QLabel>

namespace rt {

class Picture : public QLabel, public Control<Picture>
{
    Q_OBJECT

public:
    explicit Picture(const QString &name, QWidget *parent = nullptr);

    QString PictureName() const { return m_pictureName; }
    // False, and an empty picture, when the file cannot be read; the name is kept.
    bool setPictureName(const QString &name);
    bool OriginalSize() const { return m_originalSize; }
    void setOriginalSize(bool original);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_pictureName;
    bool m_originalSize = false;
};

} // namespace rt
