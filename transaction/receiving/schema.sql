-- Receiving documents: goods received from a supplier on credit. A document is one header row
-- and one line per item; both are written only by the receiving form's linked save. Widths
-- are those the definitions declare; quantities, costs and amounts are exact decimals.
-- version: 1

CREATE TABLE IF NOT EXISTS receiving_hdr (
    s_tran_no       TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "REM"
    dt_date         TEXT,                                     -- document date and time
    s_supplier_code TEXT COLLATE NOCASE,                      -- 10, supplier
    s_location_code TEXT COLLATE NOCASE,                      -- 10, location
    c_status        TEXT COLLATE NOCASE,                      -- 2: OP open, CL posted
    s_ref_form_no   TEXT COLLATE NOCASE,                      -- 20, the supplier's form number
    s_terms         TEXT COLLATE NOCASE,                      -- 20
    dt_due_date     TEXT,
    s_remarks       TEXT COLLATE NOCASE,                      -- 40
    d_total_amount  NUMERIC DEFAULT 0,                        -- sum of the line amounts
    s_prepared_by   TEXT COLLATE NOCASE,                      -- 10
    s_approved_by   TEXT COLLATE NOCASE                       -- 10
);

-- An item occurs at most once per document.
CREATE TABLE IF NOT EXISTS receiving_dtl (
    s_tran_no       TEXT COLLATE NOCASE NOT NULL, -- 10, the header's number
    s_item_code     TEXT COLLATE NOCASE NOT NULL, -- 10, item_master
    d_qty           NUMERIC DEFAULT 0,
    d_unit_cost     NUMERIC DEFAULT 0,
    d_amount        NUMERIC DEFAULT 0,            -- d_qty times d_unit_cost
    dt_expired_date TEXT,
    PRIMARY KEY (s_tran_no, s_item_code)
);

-- The receiving reports select by date and supplier.
CREATE INDEX IF NOT EXISTS receiving_hdr_date ON receiving_hdr (dt_date);
CREATE INDEX IF NOT EXISTS receiving_hdr_supplier ON receiving_hdr (s_supplier_code, dt_date);
