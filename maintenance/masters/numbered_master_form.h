#pragma once
// The free-form sheets whose record code is drawn from the numbering service under a form code
// of their own: customers ("CUS"), suppliers ("SUP") and items ("ITM"). A descendant gives its
// settings; the pattern is the same for all three.
//
//  - A new record (opening, New Form, F3, after a delete) gets a proposed code and its zero
//    amounts; it counts as changed from the start.
//  - Save (F2) checks the required fields of the current row in order ("SYS0000003" with the
//    field's label, the cursor on it). A record not yet stored then draws its code again and
//    stores it as the form code's last number in the same transaction as the record, so the
//    code that is stored is never one another user has already saved. The write lock is taken
//    before the counter is read, so no other program can save a code in between.
//  - A save refused because another user changed or deleted the record since it was read
//    shows the record as it is stored now (a new record when it is gone).
//  - Delete Form asks "SYS0000008"; a delete that fails is rolled back and the stored record is
//    shown again.
//  - Browse (F1) shows the form's pick list and reads the chosen record by its code.
//  - Closing with unsaved changes asks "SYS0000002": yes saves through Save's checks and
//    numbering, and a save that does not succeed keeps the sheet open. Where the form has a
//    close question of its own a new record counts as changed from the start; elsewhere only
//    what the user typed counts, and typed input is never dropped without the question.
//  - The proposed code takes the form code's lock, which the sheet's close frees (a_w, with
//    every numbered sheet).
#include "core/value.h"
#include "window/free_form/a_w_free_form.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class uo_easy_bar;

namespace masters {

struct NumberedMaster
{
    QString title;
    QString formCode;   // "CUS"
    QString dataObject; // the record definition, read by its code (a_s_value)
    QString keyColumn;  // the drawn code
    // Tested at save, in this order: column and the label the message names.
    QList<std::pair<QString, QString>> required;
    QStringList zeroOnNew;
    QString browseList;
    bool browseStepFirst = true; // the window kind's browse step runs before the pick
    QString deleteText;          // extra text of "SYS0000008"
    bool asksOnClose = false;    // a new record untouched by the user asks too
    QString barName;             // the button bar's control name
};

class NumberedMasterForm : public a_w_free_form
{
    Q_OBJECT

public:
    explicit NumberedMasterForm(NumberedMaster settings);

    uo_easy_bar *bar() const { return m_bar; }
    const NumberedMaster &settings() const { return m_settings; }

    long closequery() override;
    long ue_open() override;
    // A new record with a proposed code; replaces the free-form ancestor's.
    long ue_insert() override;
    // Save with the checks and the final code (uf_update_all).
    long ue_update() override;
    long ue_delete_row() override;
    long ue_browse() override;

    // Save with the checks and the final code: 1 saved, 0 refused by the checks, -1 failed.
    int uf_save();
    // dw_1's ue_validate: 0 lets the save go on, 1 stops it.
    virtual long uf_check_record();
    // The code of the record shown ("" when there is none).
    QString uf_shown_code() const;

private:
    // The record holds something the user typed or changed since it was read or proposed.
    bool uf_has_user_changes() const;
    void showStoredAgain(const QString &code);

    NumberedMaster m_settings;
    // The new record as the form proposed it (its code and zero amounts).
    std::vector<rt::Value> m_proposed;
    uo_easy_bar *m_bar;
};

} // namespace masters
