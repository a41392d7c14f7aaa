-- Tables of the application shell: the company and the numbering of each form code.

-- The system works with one company row; the sign-in creates "LUDMOX" on a first run.
CREATE TABLE IF NOT EXISTS company (
    s_company_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_company_name TEXT COLLATE NOCASE,                      -- 40
    s_address1     TEXT COLLATE NOCASE,                      -- 40
    s_address2     TEXT COLLATE NOCASE                       -- 40
);

-- One row per form code: the last number given out and the form's number lock.
-- s_last_tran_no is a whole number as handed out, the form code followed by a seven-digit
-- counter ("REM0000012"), or null before the first. c_locked is 'N' when the lock is free,
-- 'Y' while s_user_name holds it.
CREATE TABLE IF NOT EXISTS transaction_parameter (
    s_form_name    TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 3
    s_last_tran_no TEXT COLLATE NOCASE,                      -- 20
    c_locked       TEXT COLLATE NOCASE NOT NULL DEFAULT 'N', -- 1
    s_user_name    TEXT COLLATE NOCASE NOT NULL DEFAULT ''   -- 10
);
