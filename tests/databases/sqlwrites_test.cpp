#include "databases/sqlwrites.h"

#include <gtest/gtest.h>

namespace pelok {
namespace {

// The tables a statement writes, as a gate over a database's writes must see them: every
// write that changes a table's rows, however it is spelled, and nothing for the statements
// that change none; "*" where the text does not say.
TEST(SqlWritesTest, TheTablesAStatementWrites) {
  struct TCase {
    const char* Sql;
    QStringList Tables;
  };
  const TCase cases[] = {
      // Reads, the session, transactions and the schema write no rows.
      {"SELECT * FROM cash WHERE memo='DELETE FROM slip'", {}},
      {"  /* DELETE FROM cash */ (SELECT 1) UNION (SELECT 2)", {}},
      {"select GET_LOCK('x',1)", {}},
      {"SET SESSION innodb_lock_wait_timeout = 1", {}},
      {"START TRANSACTION", {}},
      {"WITH t AS (SELECT 1) SELECT * FROM t", {}},
      {"CREATE TEMPORARY TABLE tmp_x SELECT * FROM slip", {}},
      {"ALTER TABLE cash ADD COLUMN x INT", {}},
      {"DROP TEMPORARY TABLE IF EXISTS tmp_x", {}},
      // One target.
      {"INSERT INTO cash(cashID) VALUES (1)", {"cash"}},
      {"insert low_priority ignore into `Cash` values (1)", {"cash"}},
      {"INSERT pelok_12.cash SET cashID=1", {"cash"}},
      {"INSERT INTO tmp_x SELECT * FROM slip", {"tmp_x"}},
      {"REPLACE INTO setting(companyID) VALUES (0)", {"setting"}},
      {"-- a note\nREPLACE setting VALUES (0)", {"setting"}},
      {"/*!40000 INSERT INTO cash VALUES (1) */", {"cash"}},
      {"UPDATE slip SET status=3 WHERE slipKey='a;b'", {"slip"}},
      {"UPDATE LOW_PRIORITY IGNORE slip AS s SET s.status=3", {"slip"}},
      {"DELETE FROM cash WHERE cashKey=:KEY", {"cash"}},
      {"DELETE QUICK FROM `cash` c WHERE c.cashID=1", {"cash"}},
      {"TRUNCATE TABLE cash", {"cash"}},
      {"TRUNCATE cash", {"cash"}},
      {"LOAD DATA LOCAL INFILE 'a.csv' REPLACE INTO TABLE postno", {"postno"}},
      // Several tables: the ones the SET or the target list name.
      {"UPDATE slip_item JOIN slip ON slip_item.slipKey=slip.slipKey SET slip_item.staffKey=''",
       {"slip_item"}},
      {"UPDATE customer_shop_tag t JOIN customer_shop p ON (p.customerKey=t.customerKey) "
       "SET t.tags=p.tags, t.x=1 WHERE t.a=1",
       {"customer_shop_tag"}},
      {"UPDATE tmp_a,(SELECT ym FROM slip_itemstaff) A SET staffTechSales=A.x WHERE tmp_a.ym=A.ym",
       {"tmp_a"}},
      {"UPDATE menu_sheet s, menu SET s.name=menu.name, menu.x=1", {"menu_sheet", "menu"}},
      {"UPDATE slip LEFT OUTER JOIN customer_shop p ON p.shopKey=slip.shopKey SET "
       "slip.code=p.code",
       {"slip"}},
      {"UPDATE a JOIN b ON a.id=b.id SET x=1", {"a", "b"}},
      {"DELETE t FROM customer_shop_tag t LEFT OUTER JOIN customer_shop p ON (p.a=t.a) WHERE 1",
       {"customer_shop_tag"}},
      {"DELETE a.*, b FROM cash a JOIN slip b ON a.k=b.k", {"cash", "slip"}},
      {"DELETE FROM x1 USING cash AS x1 JOIN slip ON x1.k=slip.k", {"cash"}},
      // A batch: every statement's tables, once each.
      {"SELECT 1; DELETE FROM cash; UPDATE cash SET price=1;\r\nINSERT INTO slip VALUES (1)",
       {"cash", "slip"}},
      // What the text does not say.
      {"CALL renumber()", {"*"}},
      {"EXECUTE stmt", {"*"}},
      {"UPDATE (a JOIN b ON a.id=b.id) SET a.x=1", {"*"}},
      {"UPDATE a, b SET c.x=1", {"*"}},
      {"DELETE x FROM cash", {"*"}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SqlWrittenTables(QString::fromUtf8(c.Sql)), c.Tables) << c.Sql;
}

}  // namespace
}  // namespace pelok
