-- The ledgers every posting writes: stock movements (whose incoming rows are the cost layers),
-- supplier payables and customer receivables. Rows are written only by the posting forms'
-- saves, each under a system number drawn in the same transaction.
-- version: 3

CREATE TABLE IF NOT EXISTS inventory (
    s_system_tran_no TEXT COLLATE NOCASE NOT NULL, -- 10, "SYS" and seven digits
    i_no             INTEGER NOT NULL,
    s_item_code      TEXT COLLATE NOCASE NOT NULL, -- 10
    s_location_code  TEXT COLLATE NOCASE,          -- 10
    dt_date          TEXT,                         -- the order of the cost layers
    dt_expired_date  TEXT,
    s_ref_tran_no    TEXT COLLATE NOCASE,          -- 10, the document posted
    c_type           TEXT COLLATE NOCASE,          -- 3: RCV, SDR, B in; SAL, ISS out
    c_in_out         TEXT COLLATE NOCASE,          -- 1: I or O
    d_qty            NUMERIC,
    -- What is left of an incoming layer; a posting never takes a layer below nothing.
    d_remaining_qty  NUMERIC CHECK (d_remaining_qty IS NULL OR d_remaining_qty >= 0),
    d_unit_cost      NUMERIC,
    d_amount         NUMERIC,
    s_ref_rcv_no     TEXT COLLATE NOCASE,          -- 10; on O rows the layer taken from
    PRIMARY KEY (s_system_tran_no, i_no, s_item_code)
);

-- The open layers of an item in the order they are consumed, so an allocation reads only the
-- layers it may take, whatever the size of the table.
CREATE INDEX IF NOT EXISTS inventory_open_layers
    ON inventory (s_item_code, dt_date, s_system_tran_no, i_no)
    WHERE c_in_out = 'I' AND d_remaining_qty > 0;
CREATE INDEX IF NOT EXISTS inventory_ref_tran_no ON inventory (s_ref_tran_no);
-- The ledger report and the books check look up the rows taken from one layer.
CREATE INDEX IF NOT EXISTS inventory_ref_rcv_no ON inventory (s_ref_rcv_no, s_item_code);
-- The sales report reads the stock rows in the order it prints them (date, document, item):
-- from here, in order from the first row on, instead of sorting every row first.
CREATE INDEX IF NOT EXISTS inventory_by_date ON inventory (dt_date, s_ref_tran_no, s_item_code, s_system_tran_no, i_no);
-- The stock ledger of an item reads its movements by day and, within a day, in the order they
-- were posted, whatever time of day a typed date carries: from here, in that order, instead of
-- sorting them.
CREATE INDEX IF NOT EXISTS inventory_item_day
    ON inventory (s_item_code, (substr(dt_date, 1, 10)), s_system_tran_no, i_no);

CREATE TABLE IF NOT EXISTS accounts_payable (
    s_system_tran_no    TEXT COLLATE NOCASE NOT NULL, -- 10
    i_no                INTEGER NOT NULL,
    s_ref_tran_no       TEXT COLLATE NOCASE,          -- 10
    s_supplier_code     TEXT COLLATE NOCASE,          -- 10
    dt_date             TEXT,
    c_in_out            TEXT COLLATE NOCASE,          -- 1
    c_type              TEXT COLLATE NOCASE,          -- 3: RCV, PO, SDR, MPE
    s_check_no          TEXT COLLATE NOCASE,          -- 15
    d_amount            NUMERIC,
    d_remaining_balance NUMERIC,
    s_account_code      TEXT COLLATE NOCASE,          -- 10
    s_ref_rcv_no        TEXT COLLATE NOCASE,          -- 10
    PRIMARY KEY (s_system_tran_no, i_no)
);
CREATE INDEX IF NOT EXISTS accounts_payable_ref_tran_no ON accounts_payable (s_ref_tran_no);
CREATE INDEX IF NOT EXISTS accounts_payable_supplier_date ON accounts_payable (s_supplier_code, dt_date);

CREATE TABLE IF NOT EXISTS accounts_receivables (
    s_system_tran_no    TEXT COLLATE NOCASE NOT NULL, -- 10
    i_no                INTEGER NOT NULL,
    s_ref_tran_no       TEXT COLLATE NOCASE,          -- 10
    s_customer_code     TEXT COLLATE NOCASE,          -- 10
    dt_date             TEXT,
    c_in_out            TEXT COLLATE NOCASE,          -- 1
    c_type              TEXT COLLATE NOCASE,          -- 3: AR1, CA1, TTE
    s_check_no          TEXT COLLATE NOCASE,          -- 15
    d_amount            NUMERIC,
    d_remaining_balance NUMERIC,
    s_account_code      TEXT COLLATE NOCASE,          -- 10
    s_ref_sales_no      TEXT COLLATE NOCASE,          -- 10
    PRIMARY KEY (s_system_tran_no, i_no)
);
CREATE INDEX IF NOT EXISTS accounts_receivables_ref_tran_no ON accounts_receivables (s_ref_tran_no);
CREATE INDEX IF NOT EXISTS accounts_receivables_customer_date
    ON accounts_receivables (s_customer_code, dt_date);
