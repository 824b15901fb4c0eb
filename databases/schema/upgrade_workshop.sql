-- The table as it was introduced: the upgrade makes it so on an older database that lacks
-- it, and its later steps (databases/upgradetables.cpp) add what came since.
CREATE TABLE workshop (
  companyID INTEGER,
  workShopID INTEGER,
  workShopKey VARCHAR(50),
  name VARCHAR(200),
  year SMALLINT,
  startDate DATE,
  endDate DATE,
  kind TINYINT,
  place VARCHAR(200),
  requestStatus TINYINT,
  requestStart DATE,
  requestEnd DATE,
  scheduleCount SMALLINT,
  studentCount SMALLINT,
  tutorCount SMALLINT,
  lockStatus TINYINT,
  memo TEXT,
  tags TEXT,
  deleted TINYINT,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY(companyID,workShopID),
  INDEX idx_year(year),
  INDEX idx_updateTime(updateTime)
);
