-- The table as it was introduced: the upgrade makes it so on an older database that lacks
-- it, and its later steps (databases/upgradetables.cpp) add what came since.
CREATE TABLE relationship (
  sourceKey VARCHAR(50),
  destinationKey VARCHAR(50),
  relation TINYINT,
  name VARCHAR(50),
  introducedType TINYINT,
  introducedMemo VARCHAR(50),
  memo VARCHAR(200),
  companyID INTEGER,
  shopKey VARCHAR(50),
  deleted TINYINT,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY(sourceKey,destinationKey),
  INDEX idx_relation(relation),
  INDEX idx_updateTime(updateTime)
);
