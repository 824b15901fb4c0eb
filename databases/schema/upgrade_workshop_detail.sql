-- The table as it was introduced: the upgrade makes it so on an older database that lacks
-- it, and its later steps (databases/upgradetables.cpp) add what came since.
CREATE TABLE workshop_detail (
  companyID INTEGER,
  workShopID INTEGER,
  detailKind TINYINT,
  detailID INTEGER,
  workShopKey VARCHAR(50),
  detailKey VARCHAR(50),
  sourceKey VARCHAR(50),
  year SMALLINT,
  name VARCHAR(200),
  date DATE,
  param1 VARCHAR(50),
  param2 VARCHAR(50),
  param3 VARCHAR(50),
  param4 VARCHAR(50),
  lockStatus TINYINT,
  memo TEXT,
  deleted TINYINT,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY(companyID,workShopID,detailKind,detailID),
  INDEX idx_workShopKey(workShopKey),
  INDEX idx_year(year),
  INDEX idx_updateTime(updateTime)
);
