-- The master files every document and ledger row refers to. Each table is keyed by its first
-- column, a code of at most 10 characters. Widths are those the definitions declare; amounts,
-- prices, costs, balances and quantities are exact decimals (4 places).
-- version: 2

CREATE TABLE IF NOT EXISTS item_master (
    s_item_code             TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "ITM"
    s_item_name             TEXT COLLATE NOCASE,                      -- 80
    s_type_code             TEXT COLLATE NOCASE,                      -- 10, item_type
    s_class_code            TEXT COLLATE NOCASE,                      -- 10, class
    s_unit                  TEXT COLLATE NOCASE,                      -- 5
    d_current_unit_cost     NUMERIC DEFAULT 0,
    d_stock_on_hand         NUMERIC DEFAULT 0,
    d_current_selling_price NUMERIC DEFAULT 0
);

-- The sales lines' item list in name order, read from the index alone: no sort of the whole
-- file each time a sheet opens (a list not covered by it would read the table row by row).
CREATE INDEX IF NOT EXISTS item_master_list_by_name
    ON item_master (s_item_name, s_item_code, s_type_code, s_class_code, s_unit, d_current_unit_cost, d_stock_on_hand);

CREATE TABLE IF NOT EXISTS item_type (
    s_type_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_type_name TEXT COLLATE NOCASE                       -- 20
);

CREATE TABLE IF NOT EXISTS class (
    s_class_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_class_name TEXT COLLATE NOCASE                       -- 20
);

CREATE TABLE IF NOT EXISTS location (
    s_location_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_location_name TEXT COLLATE NOCASE                       -- 20
);

CREATE TABLE IF NOT EXISTS customer (
    s_customer_code      TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "CUS"
    s_customer_name      TEXT COLLATE NOCASE,                      -- 80
    s_customer_type_code TEXT COLLATE NOCASE,                      -- 10, customer_type
    s_address_1          TEXT COLLATE NOCASE,                      -- 40
    s_address_2          TEXT COLLATE NOCASE,                      -- 40
    s_tel_no             TEXT COLLATE NOCASE,                      -- 40
    d_balance            NUMERIC,
    d_adv_pay            NUMERIC
);

CREATE TABLE IF NOT EXISTS customer_type (
    s_customer_type_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_customer_type_name TEXT COLLATE NOCASE                       -- 20
);

CREATE TABLE IF NOT EXISTS supplier (
    s_supplier_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "SUP"
    s_supplier_name TEXT COLLATE NOCASE,                      -- 40
    s_address_1     TEXT COLLATE NOCASE,                      -- 40
    s_address_2     TEXT COLLATE NOCASE,                      -- 40
    s_tel_no        TEXT COLLATE NOCASE,                      -- 40
    d_balance       NUMERIC,
    d_adv_pay       NUMERIC,
    d_qty           NUMERIC
);

CREATE TABLE IF NOT EXISTS services (
    s_service_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_description  TEXT COLLATE NOCASE,                      -- 80
    d_amount       NUMERIC DEFAULT 0
);

-- The sales lines' service list in description order, likewise.
CREATE INDEX IF NOT EXISTS services_list_by_description ON services (s_description, s_service_code, d_amount);

CREATE TABLE IF NOT EXISTS accounts (
    s_account_code  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_account_title TEXT COLLATE NOCASE                       -- 80
);

CREATE TABLE IF NOT EXISTS misc_payables_master (
    s_misc_ap_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_description  TEXT COLLATE NOCASE                       -- 80
);
