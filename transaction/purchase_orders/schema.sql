-- Supplier purchase orders: one header row per order and one line per ordered item, written
-- only by the purchase order form's linked save. Widths are those the definitions declare;
-- costs, quantities and amounts are exact decimals.
-- version: 1

CREATE TABLE IF NOT EXISTS supplier_po_entry_hdr (
    s_tran_no       TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "PO"
    dt_date         TEXT,                                     -- order date and time
    s_supplier_code TEXT COLLATE NOCASE,                      -- 10, supplier
    s_ref_form_no   TEXT COLLATE NOCASE,                      -- 20
    s_terms         TEXT COLLATE NOCASE,                      -- 20
    dt_due_date     TEXT,
    d_total_amount  NUMERIC DEFAULT 0,                        -- sum of the line amounts
    s_remarks       TEXT COLLATE NOCASE,                      -- 40
    s_prepared_by   TEXT COLLATE NOCASE,                      -- 10
    s_approved_by   TEXT COLLATE NOCASE,                      -- 10
    c_status        TEXT COLLATE NOCASE                       -- 2: OP open, CL posted
);

-- An item occurs at most once per order.
CREATE TABLE IF NOT EXISTS supplier_po_entry_dtl (
    s_tran_no   TEXT COLLATE NOCASE NOT NULL, -- 10, the header's number
    s_item_code TEXT COLLATE NOCASE NOT NULL, -- 10, item_master
    d_unit_cost NUMERIC DEFAULT 0,
    d_qty       NUMERIC DEFAULT 0,
    d_amount    NUMERIC DEFAULT 0,            -- d_unit_cost times d_qty
    PRIMARY KEY (s_tran_no, s_item_code)
);

-- The delivery form lists the orders of a supplier.
CREATE INDEX IF NOT EXISTS supplier_po_entry_hdr_supplier ON supplier_po_entry_hdr (s_supplier_code, dt_date);
