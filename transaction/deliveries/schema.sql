-- Supplier deliveries: goods received against a supplier purchase order. A delivery is one
-- header row and one line per item of the order; both are written only by the delivery
-- forms' linked save. Widths are those the definitions declare; quantities, costs and
-- amounts are exact decimals.
-- version: 1

CREATE TABLE IF NOT EXISTS supplier_delivery_hdr (
    s_tran_no       TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "SDR"
    dt_date         TEXT,                                     -- delivery date and time
    s_ref_po_no     TEXT COLLATE NOCASE,                      -- 10, the purchase order received against
    s_supplier_code TEXT COLLATE NOCASE,                      -- 10, supplier
    s_location_code TEXT COLLATE NOCASE,                      -- 10, receiving location
    s_ref_form_no   TEXT COLLATE NOCASE,                      -- 20, the supplier's form number
    d_total_amount  NUMERIC DEFAULT 0,                        -- sum of the delivered line amounts
    s_remarks       TEXT COLLATE NOCASE,                      -- 40
    s_prepared_by   TEXT COLLATE NOCASE,                      -- 10
    s_approved_by   TEXT COLLATE NOCASE,                      -- 10
    c_status        TEXT COLLATE NOCASE                       -- 2: OP open, CL posted
);

-- An item occurs at most once per delivery, as on its order.
CREATE TABLE IF NOT EXISTS supplier_delivery_dtl (
    s_tran_no   TEXT COLLATE NOCASE NOT NULL, -- 10, the header's number
    s_item_code TEXT COLLATE NOCASE NOT NULL, -- 10, item_master
    d_qty       NUMERIC DEFAULT 0,            -- ordered on the purchase order line
    d_unit_cost NUMERIC DEFAULT 0,
    d_amount    NUMERIC DEFAULT 0,            -- d_dr_qty times d_unit_cost
    d_dr_qty    NUMERIC DEFAULT 0,            -- delivered
    PRIMARY KEY (s_tran_no, s_item_code)
);

-- The earlier-deliveries check sums the deliveries of one order.
CREATE INDEX IF NOT EXISTS supplier_delivery_hdr_po ON supplier_delivery_hdr (s_ref_po_no);
CREATE INDEX IF NOT EXISTS supplier_delivery_hdr_supplier ON supplier_delivery_hdr (s_supplier_code, dt_date);
