-- The table as it was introduced: the upgrade makes it so on an older database that lacks
-- it, and its later steps (databases/upgradetables.cpp) add what came since.
CREATE TABLE backup_control (
  companyID INTEGER,
  backupID INTEGER,
  backupKey VARCHAR(50),
  dataType TINYINT,
  sourceTable VARCHAR(200),
  backupTable VARCHAR(200),
  name VARCHAR(200),
  dataTerm VARCHAR(200),
  backupTime DATETIME,
  backupCount INTEGER,
  information TEXT,
  memo TEXT,
  tags TEXT,
  deleted TINYINT,
  updateKey VARCHAR(50),
  registerTime DATETIME,
  updateTime DATETIME,
  PRIMARY KEY(companyID,backupID),
  INDEX idx_dataType(dataType),
  INDEX idx_backupTime(backupTime),
  INDEX idx_updateTime(updateTime)
);
