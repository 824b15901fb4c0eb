-- Customers and what hangs on them: per-shop data, memos, open money, direct-mail
-- campaigns, the contact rows of every owner, the call log and the notification panel.

CREATE TABLE IF NOT EXISTS customer (
  companyID INTEGER,
  shopID INTEGER,
  customerID INTEGER,
  shopKey VARCHAR(50),
  customerKey VARCHAR(50) NOT NULL DEFAULT '',
  parentKey VARCHAR(50),
  managedShopKey VARCHAR(50),
  familyName VARCHAR(100),
  firstName VARCHAR(100),
  kanaFamilyName VARCHAR(100),
  kanaFirstName VARCHAR(100),
  familyKey VARCHAR(50),
  customerType TINYINT,
  sexuality TINYINT,
  bloodType TINYINT,
  marriageState TINYINT,
  birthday DATE,
  stateKey VARCHAR(50),
  postNo1 VARCHAR(50),
  postNo2 VARCHAR(50),
  address1 VARCHAR(200),
  address2 VARCHAR(200),
  addressBarcode VARCHAR(100),
  addressStatus TINYINT,
  addressPermission TINYINT,
  introducedKind TINYINT,
  introducedCustomerKey VARCHAR(50),
  introducedStaffKey VARCHAR(50),
  introducedShopKey VARCHAR(50),
  introducedRelation TINYINT,
  mainStaffKey VARCHAR(50),
  rankKey VARCHAR(50),
  jobKey VARCHAR(50),
  reasonKey VARCHAR(50),
  generationKey VARCHAR(50),
  accessKey VARCHAR(50),
  areaKey VARCHAR(50),
  memberTypeKey VARCHAR(50),
  homeStateKey VARCHAR(50),
  hobbyKeys TEXT,
  memo TEXT,
  tags TEXT,
  barcode VARCHAR(50),
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (customerKey),
  -- new numbers are the largest per company and home shop; not unique, the key is
  KEY idx_companyShopCustomer (companyID, shopID, customerID),
  -- customers listed by their home shop and by the shop that manages them
  KEY idx_shopKey (shopKey),
  KEY idx_managedShopKey (managedShopKey),
  -- walk-in (free) customers are picked out by their type
  KEY idx_customerType (customerType),
  -- quick search by family name, then first name, in kanji or in kana
  KEY idx_name (familyName, firstName),
  KEY idx_kana (kanaFamilyName, kanaFirstName),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  -- the customer list's pages: every column its choices and orders read, by kana and by key
  KEY idx_listing (kanaFamilyName, kanaFirstName, deleted, familyName, firstName, sexuality,
                   customerType, birthday),
  KEY idx_listing_key (customerKey, deleted, kanaFamilyName, kanaFirstName, familyName,
                       firstName, sexuality, customerType, birthday),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS customer_shop (
  customerKey VARCHAR(50) NOT NULL DEFAULT '',
  shopKey VARCHAR(50) NOT NULL DEFAULT '',
  companyID INTEGER,
  prefix VARCHAR(50),
  code VARCHAR(50),
  displayName VARCHAR(255),
  customerType TINYINT,
  mainStaffKey VARCHAR(50),
  -- copies of the customer's columns the list orders by (its summary's last visit
  -- among them) and of the code as a number, written with every save and deletion of the
  -- customer and every change of its summary, so that a shop's customers are listed in
  -- any order from one key of this table
  birthday DATE,
  customerDeleted TINYINT NOT NULL DEFAULT 0,
  codeNumber BIGINT,
  familyName VARCHAR(100),
  firstName VARCHAR(100),
  kanaFamilyName VARCHAR(100),
  kanaFirstName VARCHAR(100),
  sexuality TINYINT,
  lastDate DATE,
  lastStaffKey VARCHAR(50),
  -- a copy of the customer's tags: a tag's listing scans these narrow rows, not the
  -- customers' whole rows
  tags TEXT,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (customerKey, shopKey),
  -- a customer is found by its code at a shop, and free codes are listed per shop
  KEY idx_shopKeyCode (shopKey, code),
  -- the customer list's pages: by age, and in each other order with the code and type
  -- that choose them
  KEY idx_listing_age (shopKey, customerDeleted, birthday, code),
  KEY idx_listing_code (shopKey, customerDeleted, codeNumber, customerKey, customerType),
  KEY idx_listing_name (shopKey, customerDeleted, familyName, firstName, customerKey,
                        codeNumber, customerType),
  KEY idx_listing_kana (shopKey, customerDeleted, kanaFamilyName, kanaFirstName, customerKey,
                        codeNumber, customerType),
  KEY idx_listing_sex (shopKey, customerDeleted, sexuality, codeNumber, customerKey,
                       customerType),
  KEY idx_listing_type (shopKey, customerDeleted, customerType, codeNumber, customerKey,
                        birthday),
  KEY idx_listing_visit (shopKey, customerDeleted, lastDate, codeNumber, customerKey,
                         customerType),
  KEY idx_listing_staff (shopKey, customerDeleted, lastStaffKey, codeNumber, customerKey,
                         customerType),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS customer_memo (
  customerKey VARCHAR(50) NOT NULL DEFAULT '',
  memoID INTEGER NOT NULL DEFAULT 0,
  kind VARCHAR(50),
  format VARCHAR(50),
  -- rich text with embedded pictures easily outgrows TEXT
  data MEDIUMTEXT,
  size INTEGER,
  sourceType VARCHAR(50),
  sourceKey VARCHAR(50),
  companyID INTEGER,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (customerKey, memoID),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

-- Keyed by the payment key: a slip's balance record keeps its key and number when the
-- slip moves to another customer, so (customerKey, paymentID) is not unique.
CREATE TABLE IF NOT EXISTS customer_payment (
  customerKey VARCHAR(50),
  paymentID INTEGER,
  shopKey VARCHAR(50),
  paymentKey VARCHAR(50) NOT NULL DEFAULT '',
  paymentType TINYINT,
  status TINYINT,
  completed TINYINT NOT NULL DEFAULT 0,
  price INTEGER,
  balance INTEGER,
  date DATE,
  paidDate DATE,
  categoryKey VARCHAR(50),
  referenceType VARCHAR(50),
  referenceKey VARCHAR(50),
  memo TEXT,
  companyID INTEGER,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (paymentKey),
  -- a customer's open amounts and the next payment number of a customer
  KEY idx_customerKey (customerKey, paymentID),
  -- the balance record of a slip
  KEY idx_referenceKey (referenceKey),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS dm (
  companyID INTEGER NOT NULL DEFAULT 0,
  shopID INTEGER NOT NULL DEFAULT 0,
  dmID INTEGER NOT NULL DEFAULT 0,
  shopKey VARCHAR(50),
  dmKey VARCHAR(50),
  parentKey VARCHAR(50),
  status TINYINT,
  name VARCHAR(100),
  kind TINYINT,
  date DATE,
  taxType TINYINT,
  costWithoutTax INTEGER,
  costWithTax INTEGER,
  purpose TEXT,
  score INTEGER,
  contactKind TINYINT,
  categoryKey VARCHAR(50),
  staffKey VARCHAR(50),
  selectedDate DATE,
  expire DATE,
  sendTime DATETIME,
  lockStatus TINYINT,
  password VARCHAR(100),
  -- one line per addressed customer: large campaigns outgrow TEXT
  customers MEDIUMTEXT,
  subject TEXT,
  contents MEDIUMTEXT,
  memo TEXT,
  totalCount INTEGER,
  selectedCount INTEGER,
  sendCount INTEGER,
  errorCount INTEGER,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (companyID, shopID, dmID),
  -- campaigns are opened by their key
  KEY idx_dmKey (dmKey),
  -- a customer's card lists the campaigns of the last years only
  KEY idx_date (date),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS dm_contact (
  companyID INTEGER NOT NULL DEFAULT 0,
  shopID INTEGER NOT NULL DEFAULT 0,
  dmID INTEGER NOT NULL DEFAULT 0,
  customerKey VARCHAR(50) NOT NULL DEFAULT '',
  shopKey VARCHAR(50),
  dmKey VARCHAR(50),
  kind TINYINT,
  status TINYINT,
  categoryKey VARCHAR(50),
  name VARCHAR(100),
  value VARCHAR(255),
  customerName VARCHAR(255),
  date DATE,
  expire DATE,
  responseStatus TINYINT,
  responseDate DATE,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (companyID, shopID, dmID, customerKey),
  -- a campaign's rows are retired together by its key
  KEY idx_dmKey (dmKey),
  -- the campaigns a customer was addressed in
  KEY idx_customerKey (customerKey),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

-- Telephone numbers, mail and web addresses of customers, shops, staff and dealers, one
-- per row and position of their owner; stand-alone contacts have the owner "CONTACT_" + code.
CREATE TABLE IF NOT EXISTS contact (
  sourceKey VARCHAR(50) NOT NULL DEFAULT '',
  contactID INTEGER NOT NULL DEFAULT 0,
  kind TINYINT,
  sourceType VARCHAR(50),
  companyID INTEGER,
  shopKey VARCHAR(50),
  name VARCHAR(255),
  value VARCHAR(255),
  contactCode VARCHAR(50),
  status TINYINT,
  permission TINYINT,
  deviceType TINYINT,
  optionValue TEXT,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (sourceKey, contactID),
  -- an incoming call is identified by the digits of its number
  KEY idx_contactCode (contactCode, kind),
  -- a received mail is matched by its sender address
  KEY idx_value (value),
  -- the stand-alone contacts are listed by their owner type
  KEY idx_sourceType (sourceType),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey),
  KEY idx_sync (updateKey, updateTime)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS call_log (
  companyID INTEGER NOT NULL DEFAULT 0,
  shopID INTEGER NOT NULL DEFAULT 0,
  logID INTEGER NOT NULL DEFAULT 0,
  shopKey VARCHAR(50),
  logKey VARCHAR(50),
  time DATETIME,
  sourceKey VARCHAR(50),
  sourceType VARCHAR(50),
  name VARCHAR(255),
  telNo VARCHAR(50),
  direction TINYINT,
  response TINYINT,
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (companyID, shopID, logID),
  -- a call is opened by its key
  KEY idx_logKey (logKey),
  -- the last call of each caller
  KEY idx_sourceKeyTime (sourceKey, time),
  KEY idx_time (time),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey)
) ENGINE=InnoDB;

-- The rows of the main window's notification panel; the number is given by the server.
CREATE TABLE IF NOT EXISTS notification (
  notificationID INTEGER NOT NULL AUTO_INCREMENT,
  companyID INTEGER,
  shopID INTEGER,
  shopKey VARCHAR(50),
  targetKey VARCHAR(100),
  kind TINYINT,
  code INTEGER,
  status TINYINT,
  message TEXT,
  command VARCHAR(255),
  importance TINYINT,
  whenTime DATETIME,
  sender VARCHAR(50),
  referenceKey VARCHAR(50),
  deleted TINYINT NOT NULL DEFAULT 0,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY (notificationID),
  -- at most one unread notification of some kinds per shop and target
  KEY idx_target (companyID, shopID, kind, targetKey, status),
  KEY idx_whenTime (whenTime),
  KEY idx_updateTime (updateTime),
  KEY idx_updateKey (updateKey)
) ENGINE=InnoDB;
