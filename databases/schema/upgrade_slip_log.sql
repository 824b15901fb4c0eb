-- The table as it was introduced: the upgrade makes it so on an older database that lacks
-- it, and its later steps (databases/upgradetables.cpp) add what came since.
CREATE TABLE slip_log (
  id BIGINT UNSIGNED AUTO_INCREMENT PRIMARY KEY,
  companyID INTEGER,
  shopID INTEGER,
  slipID INTEGER,
  revision INTEGER,
  shopKey VARCHAR(50),
  slipKey VARCHAR(50),
  sourceKey VARCHAR(50),
  action TINYINT,
  status TINYINT,
  data MEDIUMTEXT,
  tags TEXT,
  updateKey VARCHAR(50),
  updateTime DATETIME,
  INDEX idx_slipKey(slipKey),
  INDEX idx_updateTime(updateTime)
);
