-- The table as it was introduced: the upgrade makes it so on an older database that lacks
-- it, and its later steps (databases/upgradetables.cpp) add what came since.
CREATE TABLE slip_deleted_row (
  slipKey VARCHAR(50) NOT NULL,
  tableName VARCHAR(30) NOT NULL,
  rowKey VARCHAR(100) NOT NULL,
  PRIMARY KEY (slipKey, tableName, rowKey)
) ENGINE=InnoDB;
