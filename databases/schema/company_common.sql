-- Common company tables: the cash book, the shared settings, the event log, time cards,
-- per-day shop data, staff plans and stock movements.
-- Column order follows each table's writer; columns that the in-place upgrade adds with
-- ADD ... AFTER sit exactly where that ALTER puts them, so an upgraded database and a
-- fresh one have the same layout. This file must run before company_upgraded.sql: the
-- time-card backup table there repeats the layout of timecard_legacy.

CREATE TABLE IF NOT EXISTS cash (
  companyID INTEGER NOT NULL DEFAULT 0,
  shopID INTEGER NOT NULL DEFAULT 0,
  cashID INTEGER NOT NULL DEFAULT 0,
  shopKey VARCHAR(50),
  cashKey VARCHAR(50),
  direction TINYINT,
  cashKind TINYINT,
  date DATE,
  time SMALLINT,
  price INTEGER,
  priceWithoutTax INTEGER,
  priceTax INTEGER,
  priceWithTax INTEGER,
  taxType TINYINT,
  taxRate DOUBLE,
  staffKey VARCHAR(50),
  categoryKey VARCHAR(50),
  dealerKey VARCHAR(50),
  relativeKey VARCHAR(50),
  memo TEXT,
  y SMALLINT,
  m TINYINT,
  ym INTEGER,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (companyID, shopID, cashID),
  -- single entries are loaded and deleted by their key
  KEY idx_cashKey (cashKey),
  -- opening cash and the cash lists sum a shop's rows by day
  KEY idx_shopKey_date (shopKey, date),
  -- the carried opening cash finds the shop's last morning change at once
  KEY idx_shopKey_kind_date (shopKey, cashKind, deleted, date),
  -- a slip or a customer payment retracts the entries it made
  KEY idx_relativeKey (relativeKey),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

-- Three levels share the table: system (0, 0), company (company, 0) and shop rows.
-- value must stay TEXT: the upgrade compares the column type with exactly that.
CREATE TABLE IF NOT EXISTS setting (
  companyID INTEGER NOT NULL DEFAULT 0,
  shopID INTEGER NOT NULL DEFAULT 0,
  section VARCHAR(100) NOT NULL DEFAULT '',
  name VARCHAR(100) NOT NULL DEFAULT '',
  value TEXT,
  shopKey VARCHAR(50),
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  updateTime DATETIME,
  PRIMARY KEY (companyID, shopID, section, name),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

-- Rows are only ever inserted, through an explicit column list; the surrogate id comes
-- last so that list stays valid.
CREATE TABLE IF NOT EXISTS log (
  companyID INTEGER,
  shopID INTEGER,
  time DATETIME,
  shopKey VARCHAR(50),
  level TINYINT,
  message TEXT,
  status INTEGER,
  source VARCHAR(255),
  updateKey VARCHAR(50),
  updateTime DATETIME,
  id BIGINT UNSIGNED AUTO_INCREMENT PRIMARY KEY,
  -- the log of a company is read back by time
  KEY idx_company_time (companyID, time),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey)
) ENGINE=InnoDB;

-- One card per staff member, shop and day. The column types are those of the history
-- table timecard_legacy_log, which repeats these columns row for row. The backup table
-- (timecard_legacy_backup) is this layout behind a backupID column and is filled with
-- "SELECT <id>, timecard_legacy.*", so every change here must be repeated there.
CREATE TABLE IF NOT EXISTS timecard_legacy (
  companyID INTEGER NOT NULL DEFAULT 0,
  shopID INTEGER NOT NULL DEFAULT 0,
  staffKey VARCHAR(50) NOT NULL DEFAULT '',
  -- the program's date zero, never written by a card
  date DATE NOT NULL DEFAULT '1899-12-30',
  shopKey VARCHAR(50),
  timecardKey VARCHAR(50),
  shift TINYINT,
  status TINYINT,
  attendance TINYINT,
  y SMALLINT,
  m TINYINT,
  ym INTEGER,
  dayOfWeek TINYINT DEFAULT NULL,
  limitTime SMALLINT,
  untilTime SMALLINT,
  inTime SMALLINT,
  outTime SMALLINT,
  stayMinutes INTEGER,
  workMinutes INTEGER,
  breakMinutes INTEGER,
  lockStatus TINYINT,
  timeDetail VARCHAR(200),
  shiftDetailKey VARCHAR(50),
  attendanceDetailKey VARCHAR(50),
  inputStaffKey VARCHAR(50),
  inShopKey VARCHAR(50),
  outShopKey VARCHAR(50),
  shopDetails VARCHAR(200),
  checkMode TINYINT,
  isHalf TINYINT,
  tags TEXT,
  adjustedCount INTEGER,
  memo VARCHAR(200),
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (companyID, shopID, staffKey, date),
  -- single cards are loaded by their key
  KEY idx_timecardKey (timecardKey),
  -- a staff member's cards of a day or a period, in every shop
  KEY idx_staffKey_date (staffKey, date),
  -- who is clocked in at a shop on a day
  KEY idx_shopKey_date (shopKey, date),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

-- One row per shop, day and kind of value (dataSubType: the staff key of staff counts,
-- empty otherwise).
CREATE TABLE IF NOT EXISTS shop_daily (
  companyID INTEGER NOT NULL DEFAULT 0,
  shopID INTEGER NOT NULL DEFAULT 0,
  date DATE NOT NULL DEFAULT '1899-12-30',
  dataType VARCHAR(50) NOT NULL DEFAULT '',
  dataSubType VARCHAR(50) NOT NULL DEFAULT '',
  value TEXT,
  shopKey VARCHAR(50),
  param1 VARCHAR(50),
  param2 VARCHAR(50),
  param3 VARCHAR(50),
  param4 VARCHAR(50),
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (companyID, shopID, date, dataType, dataSubType),
  -- every reader picks a shop's days by shop key and date
  KEY idx_shopKey_date (shopKey, date),
  -- the list of all shops reads a date range
  KEY idx_date (date),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

-- A staff member's plan of a day (dataType 1 for staff sources, else 0).
CREATE TABLE IF NOT EXISTS schedule_legacy (
  companyID INTEGER NOT NULL DEFAULT 0,
  sourceKey VARCHAR(50) NOT NULL DEFAULT '',
  date DATE NOT NULL DEFAULT '1899-12-30',
  dataType TINYINT,
  isHalf TINYINT,
  shift TINYINT,
  shiftDetailKey VARCHAR(50),
  subShift TINYINT,
  subShiftDetailKey VARCHAR(50),
  limitTime SMALLINT,
  untilTime SMALLINT,
  name VARCHAR(100),
  memo TEXT,
  y SMALLINT,
  m TINYINT,
  ym INTEGER,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (companyID, sourceKey, date),
  -- plans are loaded and deleted by source and day without the company
  KEY idx_sourceKey_date (sourceKey, date),
  -- the schedule list reads a date range of all sources
  KEY idx_date (date),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

-- One row per line (menu) of a stock movement; all lines share stockID and stockKey.
-- A row is in force while enabled=1 and deleted=0; a stocktake switches older rows off
-- and marks them with its key in affectedKey.
CREATE TABLE IF NOT EXISTS stock (
  companyID INTEGER NOT NULL DEFAULT 0,
  shopID INTEGER NOT NULL DEFAULT 0,
  stockID INTEGER NOT NULL DEFAULT 0,
  menuKey VARCHAR(50) NOT NULL DEFAULT '',
  shopKey VARCHAR(50),
  stockKey VARCHAR(50),
  -- the movement key, "_" and a menu key: longer than a single key
  stockItemKey VARCHAR(100),
  kind TINYINT,
  enabled TINYINT NOT NULL DEFAULT 1,
  reason TINYINT,
  count SMALLINT,
  priceWithoutTax INTEGER,
  priceTax INTEGER,
  priceWithTax INTEGER,
  relativeKind TINYINT,
  relativeKey VARCHAR(50),
  sourceKey VARCHAR(50),
  extraKey VARCHAR(50),
  affectedKey VARCHAR(50),
  staffKey VARCHAR(50),
  caption VARCHAR(100),
  memo TEXT,
  categoryKey VARCHAR(50),
  serviceKey VARCHAR(50),
  menuName VARCHAR(100),
  menuSheetKey VARCHAR(50),
  date DATE,
  y SMALLINT,
  m TINYINT,
  ym INTEGER,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (companyID, shopID, stockID, menuKey),
  -- movements are loaded and deleted by their key
  KEY idx_stockKey (stockKey),
  -- a slip or an order rewrites the rows it made
  KEY idx_relativeKey (relativeKey),
  -- cancelling a stocktake switches its rows back on
  KEY idx_affectedKey (affectedKey),
  -- current stock of a shop, grouped by menu
  KEY idx_shopKey_menuKey (shopKey, menuKey),
  -- stock totals read a month, of every shop or of one
  KEY idx_ym_shopKey (ym, shopKey, deleted),
  -- a shop's stock of a day, counted per menu from this key alone (no movement row read)
  KEY idx_stock_counts (shopKey, enabled, deleted, menuKey, date, kind, count),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;
