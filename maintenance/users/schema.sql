-- version: 2
-- User accounts, the access codes they hold, the list of access codes, and the outbox of text
-- messages composed on the text-message sheet.

-- s_password holds an Argon2id hash string (about 100 characters), not a 40-character
-- cipher: passwords are checked by verifying against it, never by comparing text, so it is
-- declared without NOCASE.
CREATE TABLE IF NOT EXISTS user_master (
    s_company_code TEXT COLLATE NOCASE NOT NULL, -- 10
    s_user_name    TEXT COLLATE NOCASE NOT NULL, -- 10, matched without regard to case
    s_password     TEXT NOT NULL,
    c_activated    TEXT COLLATE NOCASE,          -- 1, 'Y' or 'N'; 'N' cannot sign in
    PRIMARY KEY (s_company_code, s_user_name)
);

CREATE TABLE IF NOT EXISTS user_detail (
    s_user_name    TEXT COLLATE NOCASE NOT NULL, -- 10
    s_company_code TEXT COLLATE NOCASE NOT NULL, -- 10
    s_access_code  TEXT COLLATE NOCASE NOT NULL, -- 10
    PRIMARY KEY (s_user_name, s_company_code, s_access_code)
);

CREATE TABLE IF NOT EXISTS user_access (
    s_access_code       TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10
    s_short_description TEXT COLLATE NOCASE,                      -- 40
    s_menu_code         TEXT COLLATE NOCASE                       -- 40, a menu entry's tag
);

-- The menu access filter reads a user's codes from user_details; the user sheet keeps them
-- in user_detail. One store under both names, so the two can never disagree.
DROP VIEW IF EXISTS user_details;
CREATE VIEW user_details AS
    SELECT s_user_name, s_access_code, s_company_code FROM user_detail;

-- The program sends no text message itself: the text-message sheet leaves each one here, and
-- whatever does the sending reads the rows with c_status 'Q' (queued), sends them and marks
-- them 'S' (sent) or 'F' (failed) with dt_sent and s_error.
CREATE TABLE IF NOT EXISTS sms_outbox (
    i_id          INTEGER PRIMARY KEY,                 -- given by the database
    dt_queued     TEXT NOT NULL,                       -- when it was handed over
    s_user_name   TEXT COLLATE NOCASE NOT NULL,        -- who composed it
    s_recipient   TEXT NOT NULL,                       -- the number as typed
    s_message     TEXT NOT NULL,                       -- at most 150 characters
    c_status      TEXT COLLATE NOCASE NOT NULL DEFAULT 'Q',
    dt_sent       TEXT,
    s_error       TEXT
);
