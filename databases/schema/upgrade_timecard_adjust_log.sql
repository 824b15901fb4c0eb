-- The table as it was introduced: the upgrade makes it so on an older database that lacks
-- it, and its later steps (databases/upgradetables.cpp) add what came since.
CREATE TABLE timecard_adjust_log (
  companyID INTEGER,
  staffKey VARCHAR(50),
  adjustID INTEGER,
  shopKey VARCHAR(50),
  startDate DATE,
  endDate DATE,
  status TINYINT,
  settings TEXT,
  logs TEXT,
  memo TEXT,
  deleted TINYINT,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY(companyID,staffKey,adjustID)
);
