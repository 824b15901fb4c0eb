-- Tables every database of the system has, the company databases and the system
-- database alike: the same readers serve both (a system row is a row of company 0).
-- Runs before the other files of each database.

-- One row per master item of any kind, told apart by the upper-case type word.
-- param1..param4 hold texts (numbers, key texts, names, mail addresses) by kind.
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
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

-- Calendars, one row per entry; the calendar's ID, key and name repeat on each row. The
-- system database holds the national holidays, a company its own calendars.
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
) ENGINE=InnoDB;
