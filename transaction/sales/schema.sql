-- Counter sales: one header row per sale and its item and service lines. Amounts, prices and
-- quantities are exact decimals (4 places); dates are ISO-8601 text.
-- version: 2

CREATE TABLE IF NOT EXISTS sales_entry_hdr (
    s_tran_no       TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "SAL"
    dt_date         TEXT,
    s_customer_code TEXT COLLATE NOCASE,                      -- 10, customer
    s_location_code TEXT COLLATE NOCASE,                      -- 10, location
    d_markup        NUMERIC DEFAULT 0,
    s_terms         TEXT COLLATE NOCASE,                      -- 20
    dt_due_date     TEXT,
    d_cash_payment  NUMERIC DEFAULT 0,
    d_discount      NUMERIC DEFAULT 0,
    d_total_amount  NUMERIC DEFAULT 0,
    s_prepared_by   TEXT COLLATE NOCASE,                      -- 10
    s_approved_by   TEXT COLLATE NOCASE,                      -- 10
    c_status        TEXT COLLATE NOCASE                       -- 2: "OP" open, "CL" posted
);

-- One line per sale type and code: an item ("1") or a service ("2") appears once in a sale.
CREATE TABLE IF NOT EXISTS sales_entry_dtl (
    s_tran_no       TEXT COLLATE NOCASE NOT NULL,             -- 10
    c_sale_type     TEXT COLLATE NOCASE NOT NULL,             -- 3
    s_product_code  TEXT COLLATE NOCASE NOT NULL,             -- 10, item or service code
    s_description   TEXT COLLATE NOCASE,                      -- 80
    s_unit          TEXT COLLATE NOCASE,                      -- 5
    d_unit_cost     NUMERIC DEFAULT 0,
    d_selling_price NUMERIC DEFAULT 0,
    d_amount        NUMERIC DEFAULT 0,
    d_qty           NUMERIC DEFAULT 0,
    -- 10, on a service line made from a time entry: the entry ("TTE") the line sells, which
    -- the sale's posting closes
    s_time_entry_no TEXT COLLATE NOCASE,
    PRIMARY KEY (s_tran_no, c_sale_type, s_product_code)
);
-- Lines stored before a line could name its time entry.
ALTER TABLE sales_entry_dtl ADD COLUMN s_time_entry_no TEXT COLLATE NOCASE;
