-- The table as it was introduced: the upgrade makes it so on an older database that lacks
-- it, and its later steps (databases/upgradetables.cpp) add what came since.
CREATE TABLE customer_shop_tag (
  shopKey VARCHAR(50) NOT NULL,
  tag VARCHAR(255) NOT NULL,
  customerKey VARCHAR(50) NOT NULL,
  PRIMARY KEY (shopKey, tag, customerKey)
) ENGINE=InnoDB;
