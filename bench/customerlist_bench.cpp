// The customer list on the private server (scripts/bench starts one): 50,000 customers of
// one shop (PELOK_BENCH_CUSTOMERS sets another number, e.g. 200000) and 20,000 of another,
// 100 a page. RefreshList for the kana は, for 他, for the last page of every code by age
// descending and by each other column, for the last page of a customer type and for the
// first of a tag held by every tenth customer (chosen from the shop's tag rows alone), until
// painted, beside the same statements read by a bare Connector/C connection into a plain
// table painted whole (PELOK_BENCH_STATEMENTS prints both sides' statements); the paging
// bar of 500 pages (a
// window of them); and the customers of two search results of 10,000 combined, read by the
// layer beside the same statements sent bare. RefreshBeside takes each order of every code
// by turns with its bare statements, each side's wait beside the server's own time on its
// connection (which a busy machine changes little). The widgets run on the offscreen
// platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "bench/benchui.h"
#include "databases/customerlistingstatements.h"
#include "lib/customers.h"
#include "lib/searchoptions.h"
#include "lib/stringlist.h"
#include "lib/textutils.h"
#include "ui/customers/customerlistform.h"

namespace pelok {
namespace {

// PELOK_BENCH_CUSTOMERS sets the customers of the own shop (a list at scale: 200000, 800000).
int OwnShopCount() {
  const int count = qEnvironmentVariableIntValue("PELOK_BENCH_CUSTOMERS");
  return count > 0 ? count : 50000;
}
const int OwnShop = OwnShopCount();
const int OtherShop = 20000;
const int ResultSize = 10000;
// The first kana of the family names, by customer number.
const char Kanas[] =
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよ"
    "らりるれろわがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ";

TBenchServer& Server() {
  static TBenchServer server(
      {QStringLiteral("all_master_calendar.sql"), QStringLiteral("company_common.sql"),
       QStringLiteral("company_masters.sql"), QStringLiteral("company_customers.sql"),
       QStringLiteral("company_upgraded.sql")},
      [](TMasterDatabase& ALayer) {
        const QString kanas = QString::fromUtf8(Kanas);
        // A letter or a digit for every 25th customer, a kana for the rest.
        ALayer.ExecSQL(
            QStringLiteral(
                "INSERT INTO customer(companyID,shopID,customerID,shopKey,customerKey,familyName,"
                "firstName,kanaFamilyName,kanaFirstName,customerType,sexuality,birthday,tags,"
                "deleted) SELECT 1,IF(seq<=%1,1,2),seq,IF(seq<=%1,'1_1','1_2'),"
                "CONCAT('CUSTOMER_1_1_',seq),CONCAT('顧客',seq),'花子',"
                "CONCAT(CASE WHEN seq MOD 25=0 THEN 'K' WHEN seq MOD 25=1 THEN '7' ELSE "
                "SUBSTRING('%2',1+seq MOD %3,1) END,'やし',seq),'はなこ',1+seq MOD 3,seq MOD 2,"
                "DATE_SUB('2024-04-01',INTERVAL seq MOD 20000 DAY),IF(seq MOD 10=0,'VIP;[END]',"
                "';[END]'),0 FROM seq_1_to_%4")
                .arg(OwnShop)
                .arg(kanas)
                .arg(kanas.size())
                .arg(OwnShop + OtherShop));
        ALayer.ExecSQL(
            QStringLiteral("INSERT INTO customer_shop(customerKey,shopKey,companyID,code,"
                           "birthday,customerDeleted,deleted) SELECT customerKey,shopKey,1,"
                           "customerID,birthday,deleted,0 FROM customer"));
        // Last visits over a year and ten staff.
        ALayer.ExecSQL(QStringLiteral(
            "INSERT INTO customer_summary(customerKey,companyID,lastDate,lastStaffKey,deleted) "
            "SELECT customerKey,1,DATE_SUB('2024-03-01',INTERVAL customerID MOD 365 DAY),"
            "CONCAT('STAFF_1_',customerID MOD 10),0 FROM customer"));
        ALayer.ExecSQL(CustomerShopCopiesSQL(QStringLiteral("1"), QString()));
        for (const QString& tags : CustomerShopTagsSQL({})) ALayer.ExecSQL(tags);
        ALayer.ExecSQL(QStringLiteral(
            "INSERT INTO contact(sourceKey,contactID,kind,sourceType,companyID,shopKey,name,value,"
            "deleted) SELECT customerKey,1,1,'CUSTOMER',1,shopKey,'電話',CONCAT('03-',customerID),"
            "0 FROM customer"));
      });
  return server;
}

struct TUI {
  TUI() : Bench(Server(), EncodeDateTime(2024, 4, 1, 10, 0, 0, 0)) {
    Form.SetContext(&Bench.Context);
    Form.Initialize();
    Form.resize(1200, 800);
    Form.show();
    QApplication::processEvents();
  }
  TBenchUI Bench;
  TCustomerListForm Form;
};

TUI& UI() {
  return ScreenSetUp<TUI>();
}

// The cases past the first three: every code by each other column, a customer type (by
// code) and a tag (by kana).
const int OrderColumns[] = {clcCode, clcName,     clcKana,     clcSexuality,
                            clcType, clcLastDate, clcLastStaff};
constexpr int FirstOrderCase = 3;
constexpr int TypeCase = FirstOrderCase + int(std::size(OrderColumns));
constexpr int TagCase = TypeCase + 1;
// The customers of type 1 of the own shop.
const int TypeCount = OwnShop / 3;

// What each listing sets before its refresh.
void Select(TCustomerListForm& AForm, int ACase) {
  TCustomerListingParams& params = AForm.Params();
  if (ACase == 0) {
    params.SetSort(clcKana, false);
    params.SetKana(QStringLiteral("は"));
  } else if (ACase == 1) {
    params.SetSort(clcKana, false);
    params.SetKana(QStringLiteral("他"));
  } else if (ACase == 2) {
    params.SetSort(clcAge, true);
    params.SetID(1, 2147483647);
    params.SetPageIndex((OwnShop - 1) / AForm.PageSize());
  } else if (ACase < TypeCase) {
    params.SetSort(OrderColumns[ACase - FirstOrderCase], false);
    params.SetID(1, 2147483647);
    params.SetPageIndex((OwnShop - 1) / AForm.PageSize());
  } else if (ACase == TypeCase) {
    params.SetSort(clcCode, false);
    params.SetType(ctNew);
    params.SetPageIndex((TypeCount - 1) / AForm.PageSize());
  } else {
    params.SetSort(clcKana, false);
    params.SetTag(QStringLiteral("VIP"));
  }
}

void BM_RefreshList(benchmark::State& state) {
  TUI& ui = UI();
  PrintSentStatements(ui.Bench.Database.Connection(), "RefreshList", [&] {
    Select(ui.Form, int(state.range(0)));
    ui.Form.Params().SetModified(true);
    ui.Form.RefreshList();
  });
  for (auto _ : state) {
    Select(ui.Form, int(state.range(0)));
    ui.Form.Params().SetModified(true);
    ui.Form.RefreshList();
    ui.Form.repaint();
  }
  state.counters["total"] = ui.Form.TotalCount();
}
BENCHMARK(BM_RefreshList)->DenseRange(0, TagCase)->Unit(benchmark::kMillisecond);

// The age of a birthday column today.
QByteArray BareAge(const char* ABirthday) {
  return QByteArray("((YEAR(CURDATE())-YEAR(") + ABirthday + ")) - (RIGHT(CURDATE(),5)<RIGHT(" +
         ABirthday + ",5)))";
}

// The last page of every code by age descending: the customers per age first, then the page
// from the ages it spans, each as the layer sends them. The page statement needs the
// counts; without them (AAges empty) the span is every age.
const QByteArray AgeEntries =
    "customer_shop p FORCE INDEX (idx_listing_age) WHERE p.shopKey='1_1' AND p.customerDeleted=0 "
    "AND p.code BETWEEN 1 AND 2147483647";

QByteArray BareAges() {
  return "SELECT " + BareAge("b.birthday") +
         " AS age,SUM(b.customers) AS customers FROM (SELECT p.birthday,COUNT(*) AS customers "
         "FROM " +
         AgeEntries + " GROUP BY p.birthday) b GROUP BY age ORDER BY age DESC";
}

QByteArray BareAgePage(const QList<QStringList>& AAges) {
  const qint64 offset = (OwnShop - 1) / 100 * 100;
  qint64 total = 0;
  qint64 before = -1;
  int first = 1;
  int last = 0;
  bool unknown = false;
  for (const QStringList& row : AAges) {
    const qint64 customers = row[1].toLongLong();
    if (total + customers > offset && total < offset + 100) {
      if (before < 0) before = total;
      if (row[0].isNull()) {
        unknown = true;
      } else {
        const int age = row[0].toInt();
        const bool none = first > last;
        first = none ? age : std::min(first, age);
        last = none ? age : std::max(last, age);
      }
    }
    total += customers;
  }
  const QByteArray order = " DESC,CAST(p.code AS SIGNED) DESC,";
  const QByteArray keys =
      "SELECT p.customerKey," + QByteArray::number(total) + " AS listingTotal FROM " + AgeEntries +
      " AND ((p.birthday>=IFNULL(DATE_SUB(CURDATE(),INTERVAL " + QByteArray::number(last + 1) +
      " YEAR)-INTERVAL 1 DAY,'0000-01-01') AND p.birthday<=IFNULL(DATE_SUB(CURDATE(),INTERVAL " +
      QByteArray::number(first) + " YEAR)+INTERVAL 1 DAY,'9999-12-31') AND " +
      BareAge("p.birthday") + " BETWEEN " + QByteArray::number(first) + " AND " +
      QByteArray::number(last) + ") OR (" + QByteArray(unknown ? "1" : "0") +
      "=1 AND p.birthday IS NULL)) ORDER BY " + BareAge("p.birthday") + order +
      "p.customerKey DESC LIMIT " + QByteArray::number(before < 0 ? 0 : offset - before) + ",100";
  return "SELECT c.*, p.code,s.lastDate,s.lastStaffKey,k.listingTotal FROM (" + keys +
         ") k JOIN customer c ON (c.customerKey=k.customerKey) JOIN customer_shop p ON "
         "(p.customerKey=c.customerKey AND p.shopKey='1_1') LEFT OUTER JOIN customer_summary s ON "
         "(c.customerKey=s.customerKey) ORDER BY " +
         BareAge("c.birthday") + order + "c.customerKey DESC";
}

// The statements of each case as text, the same rows and order the layer asks for: the
// page (the keys of its customers with the listing's total, then their rows), and the
// total apart, read only for a page past the end.
QList<QByteArray> BareListing(int ACase) {
  QByteArray condition;
  if (ACase == 0) {
    condition =
        " AND (p.kanaFamilyName LIKE 'は%' OR p.kanaFamilyName LIKE 'ば%' OR p.kanaFamilyName "
        "LIKE 'ぱ%')";
  } else if (ACase == 1) {
    condition =
        " AND (p.kanaFamilyName < _utf8mb4'A' COLLATE utf8mb4_general_ci OR (p.kanaFamilyName >= "
        "_utf8mb4'Z' COLLATE utf8mb4_general_ci AND p.kanaFamilyName < _utf8mb4'ぁ' COLLATE "
        "utf8mb4_general_ci) OR (p.kanaFamilyName >= _utf8mb4'ん' COLLATE utf8mb4_general_ci AND "
        "p.kanaFamilyName < _utf8mb4'ァ' COLLATE utf8mb4_general_ci) OR p.kanaFamilyName >= "
        "_utf8mb4'ン' COLLATE utf8mb4_general_ci)"
        " AND (NOT SUBSTR(p.kanaFamilyName,1,1) COLLATE utf8mb4_unicode_ci BETWEEN 'A' AND 'Z') "
        "AND (NOT SUBSTR(p.kanaFamilyName,1,1) COLLATE utf8mb4_unicode_ci BETWEEN 'あ' AND 'ん') "
        "AND (SUBSTR(p.kanaFamilyName,1,1) COLLATE utf8mb4_unicode_ci <> '#')";
  }
  const QByteArray entries =
      "customer_shop p FORCE INDEX (idx_listing_kana) WHERE p.shopKey='1_1' AND "
      "p.customerDeleted=0" +
      condition;
  return {
      "SELECT c.*, p.code,s.lastDate,s.lastStaffKey,k.listingTotal FROM (SELECT "
      "p.customerKey,COUNT(*) OVER () AS listingTotal FROM " +
          entries +
          " ORDER BY p.kanaFamilyName,p.kanaFirstName,p.customerKey LIMIT 0,100) k JOIN "
          "customer c ON (c.customerKey=k.customerKey) JOIN customer_shop p ON "
          "(p.customerKey=c.customerKey AND p.shopKey='1_1') LEFT OUTER JOIN "
          "customer_summary s ON (c.customerKey=s.customerKey) ORDER BY "
          "c.kanaFamilyName,c.kanaFirstName,c.customerKey",
      "SELECT COUNT(*) FROM " + entries};
}

// The statements of the tag's first page: the count of the shop's tag rows of the tag, then
// the page chosen from them alone, the count's total written where "<TOTAL>" stands.
QList<QByteArray> BareTagListing() {
  const QByteArray entries =
      "customer_shop_tag p WHERE p.shopKey='1_1' AND p.tag='VIP' AND p.customerDeleted=0";
  return {"SELECT COUNT(*) FROM " + entries,
          "SELECT c.*, p.code,s.lastDate,s.lastStaffKey,k.listingTotal FROM (SELECT "
          "p.customerKey,<TOTAL> AS listingTotal FROM " +
              entries +
              " ORDER BY p.kanaFamilyName,p.kanaFirstName,p.customerKey LIMIT 0,100) k JOIN "
              "customer c ON (c.customerKey=k.customerKey) JOIN customer_shop p ON "
              "(p.customerKey=c.customerKey AND p.shopKey='1_1') LEFT OUTER JOIN "
              "customer_summary s ON (c.customerKey=s.customerKey) ORDER BY "
              "c.kanaFamilyName,c.kanaFirstName,c.customerKey"};
}

// The statements of the cases read from the shop's entries alone: the count, then the last
// page from the key of the order walked from the end (the order reversed), the count's total
// written where "<TOTAL>" stands, the page's customers at "<COUNT>" and those after it at
// "<ENDOFFSET>".
QList<QByteArray> BareEntries(int ACase) {
  struct TOrder {
    const char* Index;
    const char* Copies;  // the order over the entry's copies
    const char* Rows;    // the same order over the customer's rows
  };
  static const TOrder orders[] = {
      {"idx_listing_code", "p.codeNumber", "CAST(p.code AS SIGNED)"},
      {"idx_listing_name", "p.FamilyName,p.FirstName", "c.FamilyName,c.FirstName"},
      {"idx_listing_kana", "p.kanaFamilyName,p.kanaFirstName", "c.kanaFamilyName,c.kanaFirstName"},
      {"idx_listing_sex", "p.sexuality,p.codeNumber", "c.sexuality,CAST(p.code AS SIGNED)"},
      {"idx_listing_type", "p.customerType,p.codeNumber", "c.customerType,CAST(p.code AS SIGNED)"},
      {"idx_listing_visit", "p.lastDate,p.codeNumber", "s.lastDate,CAST(p.code AS SIGNED)"},
      {"idx_listing_staff", "p.lastStaffKey,p.codeNumber", "s.lastStaffKey,CAST(p.code AS SIGNED)"},
  };
  const bool byType = ACase == TypeCase;
  const TOrder order = byType ? TOrder{"idx_listing_type", "p.codeNumber", "CAST(p.code AS SIGNED)"}
                              : orders[ACase - FirstOrderCase];
  const QByteArray condition =
      byType ? " AND p.customerType=1" : " AND p.codeNumber BETWEEN 1 AND 2147483647";
  const QByteArray shop = " WHERE p.shopKey='1_1' AND p.customerDeleted=0" + condition;
  QByteArray reversed;
  for (const QByteArray& part : QByteArray(order.Copies).split(',')) reversed += part + " DESC,";
  const QByteArray keys =
      "SELECT p.customerKey,<TOTAL> AS listingTotal FROM customer_shop p "
      "FORCE INDEX (" +
      QByteArray(order.Index) + ")" + shop + " ORDER BY " + reversed +
      "p.customerKey DESC LIMIT <ENDOFFSET>,<COUNT>";
  return {"SELECT COUNT(*) FROM customer_shop p FORCE INDEX (" +
              QByteArray(byType ? "idx_listing_type" : "idx_listing_code") + ")" + shop,
          "SELECT c.*, p.code,s.lastDate,s.lastStaffKey,k.listingTotal FROM (" + keys +
              ") k JOIN customer c ON (c.customerKey=k.customerKey) JOIN customer_shop p ON "
              "(p.customerKey=c.customerKey AND p.shopKey='1_1') LEFT OUTER JOIN "
              "customer_summary s ON (c.customerKey=s.customerKey) ORDER BY " +
              order.Rows + ",c.customerKey"};
}

// The last page of a listing of BareEntries, from its count.
QByteArray LastPage(const QList<QByteArray>& AStatements) {
  const qint64 total = Server().BareRows(AStatements[0]).value(0).value(0).toLongLong();
  const qint64 offset = (total - 1) / 100 * 100;
  const qint64 count = std::min<qint64>(100, total - offset);
  return QByteArray(AStatements[1])
      .replace("<TOTAL>", QByteArray::number(total))
      .replace("<ENDOFFSET>", QByteArray::number(total - offset - count))
      .replace("<COUNT>", QByteArray::number(count));
}

void BM_PlainListing(benchmark::State& state) {
  UI();
  const int listing = int(state.range(0));
  const bool byAge = listing == 2;
  const bool entries = listing >= FirstOrderCase && listing <= TypeCase;
  const bool tag = listing == TagCase;
  const QList<QByteArray> statements =
      byAge     ? QList<QByteArray>{BareAges(), BareAgePage(Server().BareRows(BareAges()))}
      : entries ? BareEntries(listing)
      : tag     ? BareTagListing()
                : BareListing(listing);
  PrintBareStatements("PlainListing", statements);
  TPlainTable table(1200, 800);
  const auto tagPage = [&] {
    const QByteArray total = Server().BareRows(statements[0]).value(0).value(0).toUtf8();
    return Server().BareRows(QByteArray(statements[1]).replace("<TOTAL>", total));
  };
  for (auto _ : state) {
    const QList<QStringList> rows =
        byAge     ? Server().BareRows(BareAgePage(Server().BareRows(statements[0])))
        : entries ? Server().BareRows(LastPage(statements))
        : tag     ? tagPage()
                  : Server().BareRows(statements[0]);
    // The total comes with the page's rows; a page past the end would count apart.
    if (rows.isEmpty() && !entries && !tag)
      benchmark::DoNotOptimize(Server().BareRows(statements[1]));
    table.Fill(int(rows.size()), 9, [&](int ARow, int ACol) { return rows[ARow][ACol]; });
    table.Paint();
  }
}
BENCHMARK(BM_PlainListing)->DenseRange(0, TagCase)->Unit(benchmark::kMillisecond);

// The server's time on the thread of the connection whose first statement this is, from the
// kernel's count for that thread (the server runs on this machine); -1 when it cannot be
// read. Unlike the time waited, it hardly changes with the machine's load.
class TServerThreadClock {
 public:
  explicit TServerThreadClock(const QString& ATid)
      : FFile(QStringLiteral("/proc/%1/schedstat").arg(ATid)) {}
  double Msecs() {
    if (!FFile.isOpen() && !FFile.open(QIODevice::ReadOnly)) return -1;
    FFile.seek(0);
    return FFile.readAll().split(' ').value(0).toDouble() / 1e6;
  }

 private:
  QFile FFile;
};

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

// A listing by an order of the shop's entries, the layer's refresh and the bare statements
// of BM_PlainListing (into a plain table) in turns, the order of the two swapped each round,
// so that a change of the machine's load meets both alike: the medians of the time waited
// and of the server's time on each side's connection.
void BM_RefreshBeside(benchmark::State& state) {
  TUI& ui = UI();
  const int listing = int(state.range(0));
  const QList<QByteArray> statements = BareEntries(listing);
  const QString tid =
      QStringLiteral("SELECT TID FROM information_schema.PROCESSLIST WHERE ID=CONNECTION_ID()");
  TServerThreadClock layerServer(ui.Bench.Database.Select(tid).Value(0, 0).toString());
  TServerThreadClock bareServer(Server().BareRows(tid.toUtf8()).value(0).value(0));
  TPlainTable table(1200, 800);
  std::vector<double> layerWaits, bareWaits, layerServerTimes, bareServerTimes;
  const auto timed = [](TServerThreadClock& AServer, std::vector<double>& AWaits,
                        std::vector<double>& AServerTimes, const std::function<void()>& ARun) {
    const double server = AServer.Msecs();
    QElapsedTimer timer;
    timer.start();
    ARun();
    AWaits.push_back(double(timer.nsecsElapsed()) / 1e6);
    AServerTimes.push_back(AServer.Msecs() - server);
  };
  const auto layer = [&] {
    timed(layerServer, layerWaits, layerServerTimes, [&] {
      Select(ui.Form, listing);
      ui.Form.Params().SetModified(true);
      ui.Form.RefreshList();
      ui.Form.repaint();
    });
  };
  const auto bare = [&] {
    timed(bareServer, bareWaits, bareServerTimes, [&] {
      const QList<QStringList> rows = Server().BareRows(LastPage(statements));
      table.Fill(int(rows.size()), 9, [&](int ARow, int ACol) { return rows[ARow][ACol]; });
      table.Paint();
    });
  };
  bool layerFirst = true;
  for (auto _ : state) {
    if (layerFirst) {
      layer();
      bare();
    } else {
      bare();
      layer();
    }
    layerFirst = !layerFirst;
  }
  state.counters["layer"] = Median(layerWaits);
  state.counters["bare"] = Median(bareWaits);
  state.counters["ratio"] = Median(layerWaits) / Median(bareWaits);
  if (layerServer.Msecs() >= 0 && bareServer.Msecs() >= 0) {
    state.counters["layerServer"] = Median(layerServerTimes);
    state.counters["bareServer"] = Median(bareServerTimes);
  }
}
BENCHMARK(BM_RefreshBeside)
    ->DenseRange(FirstOrderCase, TypeCase - 1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The paging bar of every code of the shop: 500 pages of 100.
void BM_PagingBar500(benchmark::State& state) {
  TUI& ui = UI();
  ui.Form.Params().SetSort(clcCode, false);
  ui.Form.Params().SetID(1, 2147483647);
  ui.Form.RefreshList();
  for (auto _ : state) {
    ui.Form.RebuildPagingBar();
    QApplication::processEvents();
    ui.Form.repaint();
  }
  state.counters["buttons"] = ui.Form.PagingButtons().size();
}
BENCHMARK(BM_PagingBar500)->Unit(benchmark::kMillisecond);

// Two results of 10,000 customers overlapping by half, combined to either (15,000 keys).
void CombinedKeys(TStringList& AKeys) {
  TStringList a;
  TStringList b;
  for (int i = 1; i <= ResultSize; ++i) a.Add(QStringLiteral("CUSTOMER_1_1_%1").arg(i));
  for (int i = 1; i <= ResultSize; ++i)
    b.Add(QStringLiteral("CUSTOMER_1_1_%1").arg(i + ResultSize / 2));
  CombineStringLists(loEither, a, b, AKeys);
}

void BM_CombineKeys(benchmark::State& state) {
  for (auto _ : state) {
    TStringList keys;
    CombinedKeys(keys);
    state.counters["keys"] = keys.Count();
  }
}
BENCHMARK(BM_CombineKeys)->Unit(benchmark::kMillisecond);

// The customers of the combined keys as the combination reads them.
void BM_CombinedCustomers(benchmark::State& state) {
  TUI& ui = UI();
  TCustomerSearchResult result;
  CombinedKeys(result.FoundKeys());
  const QString sql = result.GetFoundSQL();
  for (auto _ : state) {
    ui.Bench.Database.GetCustomerList(sql, result.Founds());
    state.counters["customers"] = result.Founds().Count();
  }
}
BENCHMARK(BM_CombinedCustomers)->Unit(benchmark::kMillisecond);

// The same statements sent bare: the customers, then their contacts and shop entries 500
// keys a statement.
void BM_PlainCombinedCustomers(benchmark::State& state) {
  UI();
  TCustomerSearchResult result;
  CombinedKeys(result.FoundKeys());
  const QByteArray sql = result.GetFoundSQL().toUtf8();
  QList<QByteArray> slices;
  for (int from = 0; from < result.FoundKeys().Count(); from += 500) {
    QByteArray keys;
    for (int i = from; i < std::min(from + 500, result.FoundKeys().Count()); ++i)
      keys += (keys.isEmpty() ? "'" : ",'") + result.FoundKeys().Strings(i).toUtf8() + "'";
    slices << keys;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(Server().BareRows(sql));
    for (const QByteArray& keys : slices) {
      benchmark::DoNotOptimize(
          Server().BareRows("SELECT * FROM contact WHERE contact.sourceKey IN (" + keys +
                            ") AND contact.deleted=0 ORDER BY sourceKey,contactID"));
      benchmark::DoNotOptimize(
          Server().BareRows("SELECT * FROM customer_shop WHERE customerKey IN (" + keys +
                            ") AND deleted=0 ORDER BY customerKey,shopKey"));
    }
  }
}
BENCHMARK(BM_PlainCombinedCustomers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
