-- Miscellaneous payables: a payable owed to a payee of misc_payables_master, spread over the
-- chart of accounts and paid in cash or by check. Written only by the payables form's saves;
-- bank rows are kept outside the program and only read here.
-- version: 1

CREATE TABLE IF NOT EXISTS misc_payables_hdr (
    s_tran_no      TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "MPE"
    s_misc_ap_code TEXT COLLATE NOCASE,                      -- 10, misc_payables_master
    dt_date        TEXT,
    s_ref_form_no  TEXT COLLATE NOCASE,                      -- 20
    s_remarks      TEXT COLLATE NOCASE,                      -- 40
    s_terms        TEXT COLLATE NOCASE,                      -- 20
    dt_due_date    TEXT,
    d_total_amount NUMERIC DEFAULT 0,                        -- sum of the account lines
    s_prepared_by  TEXT COLLATE NOCASE,                      -- 10
    s_approved_by  TEXT COLLATE NOCASE,                      -- 10
    c_status       TEXT COLLATE NOCASE                       -- 2: OP open, CL posted
);

-- One line per account and document.
CREATE TABLE IF NOT EXISTS misc_payables_dtl (
    s_tran_no      TEXT COLLATE NOCASE NOT NULL, -- 10
    s_account_code TEXT COLLATE NOCASE NOT NULL, -- 10, accounts
    d_amount       NUMERIC DEFAULT 0,
    PRIMARY KEY (s_tran_no, s_account_code)
);

-- How the payable is paid: at most one cash ("1") and one check ("2") line per document.
CREATE TABLE IF NOT EXISTS misc_payables_pay_dtl (
    s_tran_no     TEXT COLLATE NOCASE NOT NULL, -- 10
    c_pay_type    TEXT COLLATE NOCASE NOT NULL, -- 3: 1 cash, 2 check
    s_bank_code   TEXT COLLATE NOCASE,          -- 10, bank
    s_check_no    TEXT COLLATE NOCASE,          -- 15
    dt_check_date TEXT,
    d_amount      NUMERIC DEFAULT 0,
    PRIMARY KEY (s_tran_no, c_pay_type)
);

CREATE TABLE IF NOT EXISTS bank (
    s_bank_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_bank_name TEXT COLLATE NOCASE                       -- 40
);
