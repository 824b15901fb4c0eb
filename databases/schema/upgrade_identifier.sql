-- The table as it was introduced: the upgrade makes it so on an older database that lacks
-- it, and its later steps (databases/upgradetables.cpp) add what came since.
CREATE TABLE identifier (
  companyID INTEGER,
  identifier VARCHAR(100),
  name VARCHAR(50),
  enabled TINYINT,
  kind TINYINT,
  usages INTEGER,
  referenceKey VARCHAR(50),
  expire DATETIME,
  memo VARCHAR(100),
  deleted TINYINT,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY(companyID,identifier)
);
