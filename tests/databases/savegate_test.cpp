// The save gate at the database object's own statement path: every routine that sends a
// statement passes it when the statement writes a guarded table outside a transaction, a
// transaction passes it once before it opens, and the storage's writes of one statement are
// gated like its transactions.

#include "databases/savegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "databases/connection.h"
#include "databases/settingrows.h"
#include "lib/cashitems.h"
#include "lib/contacts.h"
#include "lib/deviceinfo.h"
#include "lib/errors.h"
#include "lib/identifiers.h"
#include "lib/scores.h"
#include "lib/slips.h"
#include "lib/timecards.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

// A gate over the tables it names ("*": every table) that records each call as "<name> <new>
// <open transactions>" and refuses while told to.
class TRecordingGate : public TSaveGate {
 public:
  TRecordingGate(QString AName, TCommonDatabase& ADatabase, QStringList& ACalls,
                 QStringList ATables)
      : FName(std::move(AName)),
        FDatabase(ADatabase),
        FCalls(ACalls),
        FTables(std::move(ATables)) {}
  bool Guards(const QString& ATable) const override {
    return FTables.contains(QStringLiteral("*")) || ATable == QLatin1String("*") ||
           FTables.contains(ATable);
  }
  void BeforeSave(bool ANew) override {
    FCalls << QStringLiteral("%1 %2 %3")
                  .arg(FName)
                  .arg(ANew)
                  .arg(FDatabase.Connection()->ScopeDepth());
    if (Refuse) throw EApplicationError(QStringLiteral("保存できません"));
  }
  bool Refuse = false;

 private:
  QString FName;
  TCommonDatabase& FDatabase;
  QStringList& FCalls;
  QStringList FTables;
};

class SaveGateTest : public test::TStorageTest {
 protected:
  // Every database object of the program gets a gate over ATables, named "main" for FDb and
  // "other" for any other; the one of FDb is returned.
  std::shared_ptr<TRecordingGate> Install(const QStringList& ATables) {
    auto main = std::make_shared<TRecordingGate>(QStringLiteral("main"), *FDb, FCalls, ATables);
    FInstall.emplace([this, main,
                      ATables](TCommonDatabase& ADatabase) -> std::shared_ptr<TSaveGate> {
      if (&ADatabase == FDb.get()) return main;
      return std::make_shared<TRecordingGate>(QStringLiteral("other"), ADatabase, FCalls, ATables);
    });
    return main;
  }
  std::unique_ptr<TCashItem> NewItem(int APrice) {
    auto item = std::make_unique<TCashItem>(ckElseIn);
    item->ApplyShopParam(3, "12_3");
    item->SetDate(EncodeDate(2024, 5, 10));
    item->SetPriceValue(APrice);
    return item;
  }
  QString Cash() { return Str("SELECT GROUP_CONCAT(cashID ORDER BY cashID) FROM cash"); }

  QStringList FCalls;
  std::optional<TSaveGateInstall> FInstall;
};

// Each routine of the database object that sends a statement, with one that writes the cash
// table: refused before anything is sent, whichever way it travels. Reads and writes of
// tables the gate does not guard pass without a call.
TEST_F(SaveGateTest, EveryStatementRoutinePassesTheGateWhenItWritesAGuardedTable) {
  FDatabase->ExecSQL("INSERT INTO cash(companyID,shopID,cashID) VALUES (12,3,1)");
  Install({"cash"})->Refuse = true;
  const QString insert =
      QStringLiteral("INSERT INTO cash(companyID,shopID,cashID) VALUES (12,3,2)");
  const TQueryResult row = FDatabase->Select(QStringLiteral("SELECT 12,3,2"));
  struct TCase {
    const char* Name;
    std::function<void()> Run;
    bool Gated;
  };
  const TCase cases[] = {
      {"a composed statement", [&] { FDb->ExecSQL(insert); }, true},
      {"a bound statement",
       [&] {
         FDb->ExecSQL("INSERT INTO cash(companyID,shopID,cashID) VALUES (:C,3,2)", {{"C", 12}});
       },
       true},
      {"a statement sent whole", [&] { FDb->ExecStatement(insert); }, true},
      {"a change sent as a query", [&] { FDb->Select(insert); }, true},
      {"a batch whose change follows a read", [&] { FDb->SelectAll("SELECT 1;\r\n" + insert); },
       true},
      {"a batch in a transaction", [&] { FDb->ExecTransaction(insert); }, true},
      {"a transaction", [&] { FDb->RunInTransaction([&] { FDb->ExecSQL(insert); }); }, true},
      {"values by position",
       [&] {
         FDb->ExecPositional("INSERT INTO cash(companyID,shopID,cashID) VALUES (?,?,?)", row, 0, 1);
       },
       true},
      {"a table emptied", [&] { FDb->ClearTable("cash"); }, true},
      {"a change of several tables",
       [&] { FDb->ExecSQL("UPDATE shop s JOIN cash c ON c.shopID=s.shopID SET c.price=9"); }, true},
      {"a read",
       [&] {
         FDb->Select("SELECT COUNT(*) FROM cash WHERE price=:P", {{"P", 0}});
       },
       false},
      {"a read in blocks", [&] { FDb->SelectInBlocks("SELECT * FROM cash", 10, [](auto&) {}); },
       false},
      {"a write of a table the gate does not guard",
       [&] {
         FDb->ExecSQL("CREATE TEMPORARY TABLE t_gate (n INT); INSERT INTO t_gate VALUES (1)");
       },
       false},
  };
  for (const TCase& c : cases) {
    FCalls.clear();
    if (c.Gated) {
      EXPECT_THROW(c.Run(), EApplicationError) << c.Name;
      EXPECT_EQ(FCalls, QStringList({"main 0 0"})) << c.Name;
    } else {
      EXPECT_NO_THROW(c.Run()) << c.Name;
      EXPECT_TRUE(FCalls.isEmpty()) << c.Name;
    }
    EXPECT_EQ(FDb->Connection()->ScopeDepth(), 0) << c.Name;
    EXPECT_EQ(Cash(), "1") << c.Name;
  }
}

// What must come before a save runs before its transaction opens, once however many writers
// and statements the save joins, never inside it, and for every database object of the
// program, one made before the maker too. A save tells it "new" only through RunSave; a
// statement alone writes a record that exists.
TEST_F(SaveGateTest, TheGateRunsOnceBeforeTheOutermostTransactionOfEveryObject) {
  auto other = NewDatabase();
  Install({"cash", "customer_payment"});
  std::unique_ptr<TCashItem> item = NewItem(500);
  FDb->SaveCashItem(*item);
  FDb->SaveCashItem(*item);
  TPayment payment;
  FDb->SaveDeposit(QStringLiteral("CUSTOMER_12_3_1"), *NewItem(300), payment);
  other->SaveCashItem(*NewItem(700));
  FDb->DeleteCashItem(item->Key());
  EXPECT_EQ(FCalls, QStringList({"main 1 0", "main 0 0", "main 1 0", "other 1 0", "main 0 0"}));

  // Without the maker no object is asked.
  FCalls.clear();
  FInstall.reset();
  other->SaveCashItem(*NewItem(800));
  FDb->DeleteCashItem(item->Key());
  EXPECT_TRUE(FCalls.isEmpty());
}

// The storage's writes of one statement (every settings page, a cash deletion, a slip's
// state, a month's target, a schedule, a contact, a workstation, an identifier) are refused
// as the numbered saves are, before they send anything.
TEST_F(SaveGateTest, TheStoragesWritesOfOneStatementAreGated) {
  Install({"*"})->Refuse = true;
  TSettingRows settings(*FDb, 12, 3);
  TTarget target("12_3", "", 2024, 5);
  TLegacySchedule plan;
  plan.SetSourceKey("STAFF_12_1");
  plan.SetDate(EncodeDate(2024, 5, 10));
  TContact contact(ckTel, "090-1234-5678");
  TDeviceInfo device;
  device.SetDeviceID(QStringLiteral("PC-1"));
  TIdentifierData card;
  card.SetIdentifier("482913");
  card.SetKind(ikCard);
  card.SetReferenceKey("STAFF_12_7");
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"WriteSetting", [&] { FDb->WriteSetting("Slip", "Memo", "1"); }},
      {"EraseSection", [&] { settings.EraseSection("Slip", "12_3"); }},
      {"DeleteKey", [&] { settings.DeleteKey("Slip", "Memo", "12_3"); }},
      {"DeleteCashItem", [&] { FDb->DeleteCashItem("CASH_12_3_1"); }},
      {"UpdateSlipState", [&] { FDb->UpdateSlipState("SLIP_12_3_1", ssWorking); }},
      {"SaveTarget", [&] { FDb->SaveTarget(target); }},
      {"SaveSchedule", [&] { FDb->SaveSchedule(plan); }},
      {"SaveAnyContact", [&] { FDb->SaveAnyContact(&contact); }},
      {"DeleteContact", [&] { FDb->DeleteContact("CUSTOMER_12_3_45"); }},
      {"SaveDeviceInformation", [&] { FDb->SaveDeviceInformation(device); }},
      {"SaveIdentifier", [&] { FDb->SaveIdentifier(card); }},
  };
  for (const auto& [name, write] : writes) {
    FCalls.clear();
    EXPECT_THROW(write(), EApplicationError) << name;
    EXPECT_EQ(FCalls, QStringList({"main 0 0"})) << name;
  }
}

}  // namespace
}  // namespace pelok
