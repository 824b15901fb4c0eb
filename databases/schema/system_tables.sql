-- The system database shared by every company on the server: system masters (company 0,
-- among them the consumption-tax rates), calendars (the national holidays) and the
-- national postal-code list.

-- The national postal-code list of Japan Post, one row per line of its file.
-- The import empties the table and inserts rows WITHOUT a column list, so the number
-- and order of the columns are fixed: do not add, drop or move any.
-- The file has no unique field (a code spans several towns, a long town several lines),
-- so the table has no primary key.
CREATE TABLE IF NOT EXISTS postno (
  -- prefecture code: the first two digits of the local government code
  stateCode TINYINT,
  localGovernmentCode INTEGER,
  -- old 5-digit code, blanks trimmed
  oldPostNo VARCHAR(10),
  -- 7 digits, no hyphen
  postNo VARCHAR(10),
  stateNameKana VARCHAR(100),
  cityNameKana VARCHAR(255),
  townNameKana VARCHAR(255),
  stateName VARCHAR(100),
  cityName VARCHAR(255),
  -- the town up to a full-width opening parenthesis, and what stands inside it
  townName VARCHAR(255),
  townName2 VARCHAR(255),
  -- the file's six flags: a town with several codes, block numbers per koaza,
  -- a town with chome, a code for several towns, the update mark and its reason
  townHasMultiplePostNo TINYINT,
  numberedByKoaza TINYINT,
  hasChome TINYINT,
  postNoHasMultipleTowns TINYINT,
  updateStatus TINYINT,
  changeReason TINYINT,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  -- addresses are looked up by the whole code or its first digits
  KEY idx_postNo (postNo),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey)
) ENGINE=InnoDB;
