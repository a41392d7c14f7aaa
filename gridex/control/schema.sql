-- Tables of the data window control's library: the texts of the coded messages and the
-- register of what happened to a document. Widths are those the definitions declare.

-- One row per message code ("SYS" and seven digits).
CREATE TABLE IF NOT EXISTS messages (
    s_message_code TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_message      TEXT COLLATE NOCASE,                      -- 80
    s_what_to_do   TEXT COLLATE NOCASE                       -- 80
);

-- One row per registered event of a document: PR prepared, ED edited, CL closed, RE reversed.
CREATE TABLE IF NOT EXISTS form_register (
    s_form_name          TEXT COLLATE NOCASE NOT NULL, -- 3, the form code
    s_registered_tran_no TEXT COLLATE NOCASE NOT NULL, -- 20, the document number
    c_register_type      TEXT COLLATE NOCASE NOT NULL, -- 3
    i_no                 INTEGER NOT NULL,             -- sequence within document and type
    dt_date              TEXT,                         -- ISO date and time text
    s_user_name          TEXT COLLATE NOCASE,          -- 10
    PRIMARY KEY (s_form_name, s_registered_tran_no, c_register_type, i_no)
);
