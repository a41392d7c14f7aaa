-- Every form code the system numbers, free and with no number given out yet; SYS numbers
-- the posted ledger and stock rows.
INSERT INTO transaction_parameter (s_form_name, s_last_tran_no, c_locked, s_user_name) VALUES
('SAL', NULL, 'N', ''),
('REM', NULL, 'N', ''),
('ISS', NULL, 'N', ''),
('PO',  NULL, 'N', ''),
('SDR', NULL, 'N', ''),
('MPE', NULL, 'N', ''),
('TTE', NULL, 'N', ''),
('CUS', NULL, 'N', ''),
('SUP', NULL, 'N', ''),
('ITM', NULL, 'N', ''),
('SYS', NULL, 'N', '');
