-- Issuance documents: goods handed out of stock to a customer at an issued cost per item.
-- A document is posted once ("OP" to "CL"); its posting writes the outgoing stock rows.
-- version: 1

CREATE TABLE IF NOT EXISTS issuance_hdr (
    s_tran_no       TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "ISS"
    dt_date         TEXT,
    s_customer_code TEXT COLLATE NOCASE,                      -- 10
    s_location_code TEXT COLLATE NOCASE,                      -- 10
    s_ref_form_no   TEXT COLLATE NOCASE,                      -- 20
    s_remarks       TEXT COLLATE NOCASE,                      -- 40
    s_terms         TEXT COLLATE NOCASE,                      -- 20
    dt_due_date     TEXT,
    d_total_amount  NUMERIC DEFAULT 0,
    s_prepared_by   TEXT COLLATE NOCASE,                      -- 10
    s_approved_by   TEXT COLLATE NOCASE,                      -- 10
    c_status        TEXT COLLATE NOCASE                       -- 2: OP open, CL posted
);
-- The inventory ledger names the customer of each outgoing row through its document.
CREATE INDEX IF NOT EXISTS issuance_hdr_customer ON issuance_hdr (s_customer_code);

CREATE TABLE IF NOT EXISTS issuance_dtl (
    s_tran_no     TEXT COLLATE NOCASE NOT NULL, -- 10
    s_item_code   TEXT COLLATE NOCASE NOT NULL, -- 10; one line per item of a document
    d_qty         NUMERIC,
    d_unit_cost   NUMERIC,                      -- the item's cost when it was chosen
    d_issued_cost NUMERIC,                      -- charged to the customer per unit
    d_amount      NUMERIC DEFAULT 0,            -- d_qty times d_issued_cost
    PRIMARY KEY (s_tran_no, s_item_code)
);
