-- Service time tracking: one row per time entry of a service used for a length of time.
-- Times are ISO-8601 text; only their time of day is typed, and posting puts them on the
-- entry's day. The amount is an exact decimal (4 places).
-- version: 1

CREATE TABLE IF NOT EXISTS service_time_tracking_entry (
    s_tran_no      TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, -- 10, numbered "TTE"
    dt_date        TEXT,                                     -- when the entry was made: its day
    s_service_code TEXT COLLATE NOCASE,                      -- 10, services
    dt_time_in     TEXT,
    dt_time_out    TEXT,
    dt_total_time  TEXT,                                     -- elapsed, as a time of day
    d_amount       NUMERIC DEFAULT 0,
    c_status       TEXT COLLATE NOCASE                       -- 2: "OP" open, "SV" saved, "CL" sold
);

-- A sheet retrieves one day at a time.
CREATE INDEX IF NOT EXISTS service_time_tracking_entry_by_date
    ON service_time_tracking_entry (dt_date);
