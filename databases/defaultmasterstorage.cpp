// Default masters: the first master rows, menus and menu sheet of a new company, and the
// service lookup with its fall-back to the company's first service.

#include <functional>

#include "databases/accounts.h"
#include "databases/masterdatabase.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "lib/formats.h"
#include "lib/masterkinds.h"

namespace pelok {

namespace {

// Sets the fields of the row i (counted from 1) of a seeded type.
using TSeedRow = std::function<void(int, TMasterItem&)>;

}  // namespace

// Writes ACount rows of the type in one transaction. AClear removes the company's rows
// of the type first (never another company's, nor the system rows every company sees),
// and row i then gets number i; otherwise numbers are drawn after the existing ones.
static int SeedMasters(TMasterDatabase& ADb, const QString& AMasterType, int ACount, bool AClear,
                       const std::function<std::unique_ptr<TMasterItem>()>& ACreate,
                       const TSeedRow& ASet, const std::function<int(int)>& AFixedID = nullptr,
                       const TSeedRow& ASaved = nullptr) {
  int count = 0;
  ADb.RunInTransaction([&] {
    // The body can run again from the start when a transaction is ended by a deadlock. Without
    // this reset, a run stopped after 3 of 5 rows and then repeated would report 8.
    count = 0;
    // The removal shares the transaction with the new rows, so a failure further on leaves the old
    // rows in place.
    if (AClear)
      ADb.ExecSQL(
          QStringLiteral("DELETE FROM master WHERE masterType=:TYPE AND companyID=:COMPANYID"),
          {{QStringLiteral("TYPE"), AMasterType},
           {QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()}});
    for (int i = 1; i <= ACount; ++i) {
      std::unique_ptr<TMasterItem> item = ACreate();
      item->SetMasterType(AMasterType);
      const int fixed = AFixedID ? AFixedID(i) : 0;
      // A fixed number goes before the row's position. With AClear, row 3 gets number 3 and its
      // key here; without either, the item reaches SaveMaster unnumbered and gets its number
      // there.
      if (fixed > 0 || AClear) {
        item->SetID(fixed > 0 ? fixed : i);
        ADb.BuildMasterKey(item.get());
      }
      // The fields are set before the save so that they are stored with it. A number or key first
      // given by SaveMaster is not known yet at this point; a caller that needs it uses ASaved
      // below.
      ASet(i, *item);
      ADb.SaveMaster(item.get());
      if (ASaved) ASaved(i, *item);
      ++count;
    }
  });
  return count;
}

namespace {

// Gives SeedMasters a way to create the derived class while it handles plain TMasterItem pointers.
// The callbacks cast the item back with static_cast, unchecked, so T must be the class they cast
// to.
template <class T>
std::function<std::unique_ptr<TMasterItem>()> Make() {
  return [] { return std::make_unique<T>(); };
}

}  // namespace

int TMasterDatabase::InsertDefaultAccess(bool AClear) {
  // The count passed to SeedMasters must match the number of entries here and in the tables below,
  // since names[i - 1] is read without a check. Being static, the table can be used by a lambda
  // that captures nothing.
  static const char* const names[] = {"徒歩", "自転車", "電車/バス", "車/バイク", "その他"};
  return SeedMasters(
      *this, QStringLiteral("ACCESS"), 5, AClear, Make<TMasterItem>(),
      [](int i, TMasterItem& AItem) { AItem.SetName(QString::fromUtf8(names[i - 1])); });
}

int TMasterDatabase::InsertDefaultReason(bool AClear) {
  static const struct {
    const char* Name;
    TReasonKind Kind;
  } rows[] = {{"紹介", rkIntroduce},
              {"通りがかり", rkNormal},
              {"チラシ/広告", rkAction},
              {"ホームページ", rkAction}};
  return SeedMasters(*this, QStringLiteral("REASON"), 4, AClear, Make<TReason>(),
                     [](int i, TMasterItem& AItem) {
                       AItem.SetName(QString::fromUtf8(rows[i - 1].Name));
                       static_cast<TReason&>(AItem).SetKind(rows[i - 1].Kind);
                     });
}

int TMasterDatabase::InsertDefaultJob(bool AClear) {
  // The order matters: the first five entries are marked UnFixed by their position, so a name
  // inserted among them moves that boundary.
  static const char* const names[] = {"小学生以下", "中学生",     "高校生", "大学生",
                                      "専門学校",   "会社員",     "OL",     "自営業",
                                      "主婦",       "フリーター", "無職",   "その他"};
  return SeedMasters(*this, QStringLiteral("JOB"), 12, AClear, Make<TJob>(),
                     [](int i, TMasterItem& AItem) {
                       AItem.SetName(QString::fromUtf8(names[i - 1]));
                       // Schoolchildren and students have no fixed job yet.
                       static_cast<TJob&>(AItem).SetUnFixed(i <= 5);
                     });
}

int TMasterDatabase::InsertDefaultCycle(bool AClear) {
  // Each MinDays is one more than the MaxDays before it. With both ends counted in, a whole number
  // of days from 0 to 360 therefore fits exactly one row: 30 the first, 31 the second.
  static const struct {
    const char* Name;
    int MinDays, MaxDays;
  } rows[] = {{"30日以内", 0, 30},    {"60日以内", 31, 60},    {"90日以内", 61, 90},
              {"120日以内", 91, 120}, {"180日以内", 121, 180}, {"360日以内", 181, 360}};
  return SeedMasters(*this, QStringLiteral("CYCLE"), 6, AClear, Make<TCycle>(),
                     [](int i, TMasterItem& AItem) {
                       auto& cycle = static_cast<TCycle&>(AItem);
                       cycle.SetName(QString::fromUtf8(rows[i - 1].Name));
                       cycle.SetMinDays(rows[i - 1].MinDays);
                       cycle.SetMaxDays(rows[i - 1].MaxDays);
                     });
}

int TMasterDatabase::InsertDefaultGeneration(bool AClear) {
  // The ranges follow on without gap or overlap, as for the cycles; 999 serves as the upper end of
  // the open last group.
  static const struct {
    const char* Name;
    int MinAge, MaxAge;
  } rows[] = {{"10歳未満", 0, 9}, {"10代", 10, 19}, {"20代", 20, 29}, {"30代", 30, 39},
              {"40代", 40, 49},   {"50代", 50, 59}, {"60代", 60, 69}, {"70代以上", 70, 999}};
  return SeedMasters(*this, QStringLiteral("GENERATION"), 8, AClear, Make<TGeneration>(),
                     [](int i, TMasterItem& AItem) {
                       auto& generation = static_cast<TGeneration&>(AItem);
                       generation.SetName(QString::fromUtf8(rows[i - 1].Name));
                       generation.SetMinAge(rows[i - 1].MinAge);
                       generation.SetMaxAge(rows[i - 1].MaxAge);
                     });
}

int TMasterDatabase::InsertDefaultService(bool AClear) {
  // Always service 1: seeding again rewrites it rather than adding another.
  SeedMasters(
      *this, QStringLiteral("SERVICE"), 1, AClear, Make<TService>(),
      [](int, TMasterItem& AItem) {
        AItem.SetName(QStringLiteral("ヘア"));
        // Both kinds are set because the default categories, which are placed under a service,
        // include mkTech as well as mkItem rows.
        static_cast<TService&>(AItem).SetMenuKinds({mkTech, mkItem});
      },
      [](int) { return 1; });
  return 1;
}

int TMasterDatabase::InsertDefaultAggregate(bool AClear) {
  static const char* const names[] = {"カット", "カラー", "パーマ", "トリートメント"};
  // A new aggregate row takes bit 2^ID as its Value when it is saved (SaveMaster).
  return SeedMasters(*this, QStringLiteral("AGGREGATE"), 4, AClear, Make<TAggregateCategory>(),
                     [](int i, TMasterItem& AItem) {
                       AItem.SetName(QString::fromUtf8(names[i - 1]));
                       AItem.SetValue(QString());
                       static_cast<TAggregateCategory&>(AItem).SetMenuKind(mkTech);
                     });
}

int TMasterDatabase::InsertDefaultCategory(bool AClear, const QString& AServiceKey) {
  // Aggregates is a sum of the bits of aggregate rows, 2^ID each. With the default aggregates
  // numbered 1 to 4, as seeding them with AClear does, カット is 2, カラー 4, パーマ 8 and トリートメント 16;
  // ストレート counts under パーマ, and 0 belongs to none.
  static const struct {
    const char* Name;
    TMenuKind Kind;
    int Aggregates;
  } rows[] = {
      {"カット", mkTech, 2},     {"カラー", mkTech, 4},          {"パーマ", mkTech, 8},
      {"ストレート", mkTech, 8}, {"トリートメント", mkTech, 16}, {"その他", mkTech, 0},
      {"シャンプー", mkItem, 0}, {"スタイリング剤", mkItem, 0},  {"トリートメント", mkItem, 0},
      {"その他", mkItem, 0},     {"在庫商品", mkItem, 0}};
  // Looked up once before the transaction, so that all rows of the run share one service.
  const QString serviceKey = AServiceKey.isEmpty() ? GetDefaultServiceKey() : AServiceKey;
  // Carries the key of row 3 from the callback after its save to the one that fills row 4, so パーマ
  // must stay directly ahead of ストレート unless both indexes change too. A rerun saves row 3 again
  // first and so replaces the old key.
  QString permKey;
  return SeedMasters(
      *this, QStringLiteral("CATEGORY"), 11, AClear, Make<TMenuCategory>(),
      [&](int i, TMasterItem& AItem) {
        auto& category = static_cast<TMenuCategory&>(AItem);
        category.SetName(QString::fromUtf8(rows[i - 1].Name));
        category.SetMenuKind(rows[i - 1].Kind);
        category.SetAggregates(rows[i - 1].Aggregates);
        category.SetServiceKey(serviceKey);
        // ストレート is a kind of パーマ: the key row 3 got in this run.
        if (i == 4) category.SetParentKey(permKey);
      },
      nullptr,
      [&](int i, TMasterItem& AItem) {
        // Taken after the save, because without AClear the item gets its key only there.
        if (i == 3) permKey = AItem.Key();
      });
}

// Makes one menu per category row and puts them all on one new sheet, so the categories have to be
// seeded first. Without categories the sheet is saved empty. The result is what SaveMenuSheet
// returns, not the number of menus.
int TMasterDatabase::InsertDefaultMenu(bool AClear, const QString& AServiceKey) {
  int count = 0;
  RunInTransaction([&] {
    count = 0;
    const TSqlParams company{{QStringLiteral("COMPANYID"), Account()->CompanyID()}};
    // This removes all menus and sheets of the company, also when AServiceKey narrows the
    // categories read below. It shares the transaction with the new rows, so a failure brings the
    // old ones back.
    if (AClear) {
      ExecSQL(QStringLiteral("DELETE FROM menu WHERE companyID=:COMPANYID"), company);
      ExecSQL(QStringLiteral("DELETE FROM menu_sheet WHERE companyID=:COMPANYID"), company);
    }
    TSqlParams params = company;
    QString sql = QStringLiteral(
        "SELECT * FROM master WHERE masterType='CATEGORY' AND deleted=0 AND "
        "companyID=:COMPANYID");
    sql +=
        KeyCondition(QStringLiteral("param1"), QStringLiteral("SERVICEKEY"), AServiceKey, params);
    // A fixed order, so that seeding again gives every menu the same number.
    const TQueryResult rows = Select(sql + QStringLiteral(" ORDER BY sortIndex,masterID"), params);
    // Created inside the transaction body, so a rerun starts with an empty sheet instead of adding
    // the menus twice.
    TMenuSheet sheet;
    sheet.SetName(QStringLiteral("標準のメニュー"));
    sheet.SetShopID(Account()->ShopID());
    sheet.SetShopKey(Account()->ShopKey());
    TRowReader row(rows);
    for (int i = 0; i < rows.RecordCount(); ++i) {
      row.SetRow(i);
      auto menu = std::make_unique<TSaleMenu>();
      menu->SetCategoryKey(row.Str(QStringLiteral("masterKey")));
      // In a category row param1 holds the service key, param2 the menu kind and param3 the
      // aggregate bits, the last two as text; text that is no number is read as 0.
      menu->SetServiceKey(row.Str(QStringLiteral("param1")));
      menu->SetName(row.Str(QStringLiteral("name")));
      menu->SetKind(static_cast<TMenuKind>(StrToIntDef(row.Str(QStringLiteral("param2")), 0)));
      menu->SetForSale(true);
      // Goods are marked for inner use as well as for sale, techniques for sale only.
      menu->SetForInner(menu->Kind() == mkItem);
      menu->SetAggregates(StrToIntDef(row.Str(QStringLiteral("param3")), 0));
      menu->SetMemo(QStringLiteral("標準データ"));
      // The save has to come before the move into the sheet: after it menu is null.
      SaveSaleMenu(menu.get());
      sheet.Menus().Add(std::move(menu));
    }
    count = SaveMenuSheet(&sheet);
  });
  return count;
}

// Without ADef a key that leads to no service gives nullptr. With it, the company's first
// undeleted service by sortIndex and number is used instead, and nullptr is left for a company
// that has none.
std::unique_ptr<TService> TMasterDatabase::GetService(const QString& AServiceKey, bool ADef) {
  auto asService = [](std::unique_ptr<TMasterItem> AItem) -> std::unique_ptr<TService> {
    // A key may belong to a master of another type, which the cast turns into null, as it does a
    // null item. AItem gives up the object only after the cast succeeded, so it has one owner
    // throughout, and an item of another type is freed on return.
    if (auto* service = dynamic_cast<TService*>(AItem.get())) {
      AItem.release();
      return std::unique_ptr<TService>(service);
    }
    return nullptr;
  };
  std::unique_ptr<TService> service = asService(LoadMaster(AServiceKey));
  if (service || !ADef) return service;
  const TQueryResult rows = Select(
      QStringLiteral("SELECT masterKey FROM master WHERE masterType='SERVICE' AND "
                     "companyID=:COMPANYID AND deleted=0 ORDER BY sortIndex,masterID LIMIT 1"),
      {{QStringLiteral("COMPANYID"), Account()->CompanyID()}});
  if (rows.IsEmpty()) return nullptr;
  return asService(LoadMaster(rows.Value(0, 0).toString()));
}

}  // namespace pelok
