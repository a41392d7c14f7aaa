#pragma once
// A Qt table model over a DataStore's primary buffer, for the grid and the drop-downs. Model
// rows are the store's rows (row r is store row r + 1); model columns are the definition's
// columns in their order (so column n is "#n + 1"), then the detail band's computed fields,
// then its pictures.
//
// Roles: DisplayRole is the text shown (display format, code table, drop-down display value,
// check box caption, asterisks for a password); EditRole the text an editor starts with (the
// raw value, see item_text.h); ValueRole the rt::Value itself; BackgroundRole and
// ForegroundRole the per-row colour properties; CheckStateRole for check boxes;
// DecorationRole a picture. Flags follow the per-row protect, visible, tab order and
// display-only settings. A change of one item repaints that cell and the cells that read it
// (computed fields, property expressions), not the whole grid.
#include "dw/data_store.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <vector>

namespace rt {

// How an object's text lines up: "left", "right" or "center"; without one, numbers to the
// right and the rest to the left. Always centred vertically.
Qt::Alignment textAlignment(const QString &alignment, ValueType type);

class DataStoreModel : public QAbstractTableModel, private DataStoreObserver
{
    Q_OBJECT

public:
    enum Role { ValueRole = Qt::UserRole + 1, ObjectNameRole };
    enum class ObjectKind { Column, Compute, Picture };
    struct Object
    {
        ObjectKind kind = ObjectKind::Column;
        int index = 0; // into the definition's columns, computes or pictures
        QString name;
    };

    explicit DataStoreModel(DataStore *store, QObject *parent = nullptr);
    ~DataStoreModel() override;

    DataStore *store() const { return m_store; }
    // Shows another store (or none).
    void setStore(DataStore *store);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // EditRole: the text converted to the column's type and stored with SetItem (no events).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // What model column `column` shows; nullptr out of range.
    const Object *object(int column) const;
    // The model column of a column, computed field or detail picture (without case); -1.
    int columnOf(const QString &objectName) const;
    // The heading's object name: the header text "<column>_t" when there is one.
    QString headingName(int column) const;

    // Per row (1-based), as the definition's property expressions say for that row.
    bool isVisible(int row, int column) const;
    bool isProtected(int row, int column) const;
    // A column with a tab order that is visible and not protected on that row.
    bool canFocus(int row, int column) const;
    bool isDisplayOnly(int column) const;
    QString displayText(int row, int column) const;
    // Whether every row shows the column's stored text as it is: a visible text column with
    // no format, mask, code table or password, so that its display text need not be built to
    // be compared.
    bool showsStoredText(int column) const;
    QString editText(int row, int column) const;

    // The picture shown beside the current row in the vertical header (none when null).
    void setRowIndicator(const QPixmap &picture);
    bool hasRowIndicator() const { return !m_indicator.isNull(); }
    // Repaints the indicator after the store's current row changed.
    void currentRowChanged(int oldRow, int newRow);

private:
    void rowsAboutToBeInserted(int first, int last) override;
    void rowsInserted(int first, int last) override;
    void rowsAboutToBeRemoved(int first, int last) override;
    void rowsRemoved(int first, int last) override;
    void itemChanged(int row, int column) override;
    void aboutToReset() override;
    void resetDone() override;
    void definitionChanged() override;
    void storeDestroyed(DataStore *store) override;

    bool isCell(const QModelIndex &index) const;
    void rebuildObjects();
    void rebuildDependents();
    bool flag(int row, const QString &object, const QString &property, bool fallback) const;
    QVariant colourRole(int row, const QString &object, const QString &property) const;
    QPixmap picture(const QString &file) const;

    struct Dependents
    {
        std::vector<int> sameRow; // model columns to repaint on the changed row
        std::vector<int> allRows; // aggregates: repaint on every row
    };

    DataStore *m_store = nullptr;
    std::vector<Object> m_objects;
    std::vector<Dependents> m_dependents; // by definition column
    QPixmap m_indicator;
    mutable QHash<QString, QPixmap> m_pictures;
};

} // namespace rt
