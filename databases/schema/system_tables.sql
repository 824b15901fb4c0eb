-- The system database shared by every company on the server: system masters (company 0,
-- among them the consumption-tax rates), calendars (the national holidays) and the
-- national postal-code list.

-- System masters. Same layout as the company master table (the same reader serves
-- both), so keep the two in step.
CREATE TABLE IF NOT EXISTS master (
  companyID INTEGER NOT NULL DEFAULT 0,
  masterType VARCHAR(50) NOT NULL DEFAULT '',
  masterID INTEGER NOT NULL DEFAULT 0,
  masterKey VARCHAR(50) NOT NULL DEFAULT '',
  inputKey VARCHAR(50),
  name VARCHAR(200),
  shortName VARCHAR(100),
  parentKey VARCHAR(50),
  visible TINYINT,
  sortIndex INTEGER,
  param1 VARCHAR(255),
  param2 VARCHAR(255),
  param3 VARCHAR(255),
  param4 VARCHAR(255),
  exparam TEXT,
  color INTEGER,
  barcode VARCHAR(50),
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (masterKey),
  -- the key is built from these three, and new IDs are the largest per company and type
  UNIQUE KEY idx_companyTypeID (companyID, masterType, masterID),
  -- lists of one type and their freshness check (latest updateTime of the type)
  KEY idx_typeUpdateTime (masterType, updateTime),
  -- mail accounts and templates are read per shop
  KEY idx_typeParentKey (masterType, parentKey),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Calendars, one row per entry, the calendar's ID, key and name repeat on each row.
-- The national holidays are the calendar CALENDAR_0_0_10, one row per holiday with
-- the holiday's name. Writing the same calendar key and item ID again replaces the entry.
CREATE TABLE IF NOT EXISTS calendar (
  calendarID INTEGER,
  calendarKey VARCHAR(50) NOT NULL DEFAULT '',
  calendarName VARCHAR(200),
  itemID INTEGER NOT NULL DEFAULT 0,
  itemKey VARCHAR(50),
  name VARCHAR(200),
  date DATE,
  kind TINYINT,
  endDate DATE,
  importance INTEGER,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (calendarKey, itemID),
  -- holidays are read per calendar on one day or between two days
  KEY idx_calendarDate (calendarKey, date),
  KEY idx_itemKey (itemKey),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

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
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
