-- The time-card backup begins as a copy of the time-card table as it is when the upgrade
-- makes it; the same step then puts the backup number in front of the copied key.
CREATE TABLE timecard_legacy_backup LIKE timecard_legacy;
