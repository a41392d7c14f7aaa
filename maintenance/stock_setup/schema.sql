-- Opening stock: one line per item, all under the fixed number "BEGINV". Posting turns each
-- open line into a cost layer ("B"/"I" in inventory) and closes it.
-- version: 1

CREATE TABLE IF NOT EXISTS beginning_inventory (
    s_tran_no   TEXT COLLATE NOCASE NOT NULL, -- 10, always "BEGINV"
    i_no        INTEGER NOT NULL,             -- the line's position, 1..n
    s_item_code TEXT COLLATE NOCASE NOT NULL, -- 10, item_master
    dt_date     TEXT,                         -- the layer's date
    d_qty       NUMERIC DEFAULT 0,
    d_unit_cost NUMERIC DEFAULT 0,
    d_amount    NUMERIC DEFAULT 0,            -- d_unit_cost * d_qty
    c_status    TEXT COLLATE NOCASE,          -- 2: "OP" open, "CL" posted
    PRIMARY KEY (s_tran_no, i_no, s_item_code)
);
