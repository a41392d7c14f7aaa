#pragma once
// The four date-range report sheets: a range on the current month and one selection, checked
// on Preview (the dates only) and handed to the preview with the selection as the report's
// first argument. Each carries the print button bar uo_1, whose Print previews the report as
// the menu's Preview does.
#include "report/sheets/report_sheet.h"

class uo_easy_bar_print;

class date_range_sheet : public report_sheet
{
    Q_OBJECT

public:
    date_range_sheet(const QString &form, const QString &title, const QString &report);

    uo_easy_bar_print *uo_1;

    long ue_print_preview() override;
    long ue_print() override;

protected:
    // Appends the row with the defaults and the current month.
    void uf_insert_defaults();
    // Sets the selection's defaults on the new row.
    virtual void uf_set_selection(int row) = 0;
    // The report's first argument from the row.
    virtual QString uf_selection(int row) const = 0;

private:
    QString m_report;
};

// Sales transactions by sale type.
class w_sales_tran_report : public date_range_sheet
{
    Q_OBJECT
public:
    w_sales_tran_report();
    long ue_open() override;

protected:
    void uf_set_selection(int row) override;
    QString uf_selection(int row) const override;
};

// Supplier deliveries received, for all classes ("1") or one.
class w_receiving_summary : public date_range_sheet
{
    Q_OBJECT
public:
    w_receiving_summary();
    long ue_open() override;

protected:
    void uf_set_selection(int row) override;
    QString uf_selection(int row) const override;
};

// Products and services sold, one line each; w_monthly_summary shows the same day by day.
class w_product_service_summary : public date_range_sheet
{
    Q_OBJECT
public:
    w_product_service_summary();
    long ue_open() override;

protected:
    w_product_service_summary(const QString &title, const QString &report);
    void uf_set_selection(int row) override;
    QString uf_selection(int row) const override;
};

class w_monthly_summary : public w_product_service_summary
{
    Q_OBJECT
public:
    w_monthly_summary();
};
