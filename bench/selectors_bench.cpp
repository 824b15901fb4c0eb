// The customer and contact selectors beside the same statements read bare, in the same run
// and against the same private server (scripts/bench starts one):
// - the customer search for "や" among 50,000 customers (2,000 found) into the selector's
//   filled and painted grid, beside the same statement sent bare with Connector/C and its
//   cells put into a QStandardItemModel under a plain QTableView, painted;
// - the 10,000 contacts of one kind (among 20,000) listed by the contact selector from
//   Execute until the list is whole, beside the same rows read bare on a second connection
//   into a plain QTreeWidget. The selector's run also reports when the first row showed
//   (first_row_ms) and the longest stretch the main thread was busy (busy_max_ms: the
//   longest single pass of the event loop, or the start of the run); the storage's share
//   alone (the pages read on the calling thread and dropped) stands beside them.
// The widgets live on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/connection.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/localsettings.h"
#include "databases/sqlmarkers.h"
#include "lib/logs.h"
#include "ui/common/contactselector.h"
#include "ui/common/customerselector.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {
namespace {

const int CustomerCount = 50000;
const int ContactCount = 10000;
const char* const Word = "や";

// One kana family name in 25 begins with "や".
const char* const KanaFamilies[] = {"あおき", "いのうえ", "うえだ", "えんどう", "おかだ",
                                    "かとう", "きむら",   "くどう", "けんもち", "こばやし",
                                    "さとう", "しみず",   "すずき", "せきね",   "そのだ",
                                    "たなか", "ちば",     "つじ",   "てらだ",   "ながい",
                                    "にしだ", "はやし",   "ふじた", "まつもと", "やまだ"};

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    ALayer.ExecSQL(QStringLiteral(
        "INSERT INTO shop(companyID,shopID,shopKey,name,visible,deleted) VALUES "
        "(1,1,'1_1','本店',1,0),(1,2,'1_2','駅前店',1,0);"
        "INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,visible,"
        "deleted) VALUES (1,1,'STAFF_1_1','1_1','佐藤','一',1,0)"));
    const int batch = 1000;
    for (int first = 0; first < CustomerCount; first += batch) {
      QStringList customers, shops, summaries;
      for (int i = first; i < first + batch; ++i) {
        const QString key = QStringLiteral("CUSTOMER_1_1_%1").arg(i + 1);
        customers << QStringLiteral(
                         "('%1',1,1,%2,'1_1','姓%2','名','%3','はなこ',%4,'19%5-0%6-1%7',0)")
                         .arg(key)
                         .arg(i + 1)
                         .arg(QString::fromUtf8(KanaFamilies[i % 25]))
                         .arg(i % 2)
                         .arg(50 + i % 50)
                         .arg(1 + i % 9)
                         .arg(i % 10);
        shops << QStringLiteral("('%1','1_%2',1,'%3',0)").arg(key).arg(1 + i % 2).arg(i + 1);
        if (i % 2)
          summaries << QStringLiteral("('%1',1,'2024-0%2-1%3','STAFF_1_1')")
                           .arg(key)
                           .arg(1 + i % 9)
                           .arg(i % 10);
      }
      ALayer.ExecSQL(
          QStringLiteral("INSERT INTO customer(customerKey,companyID,shopID,customerID,shopKey,"
                         "familyName,firstName,kanaFamilyName,kanaFirstName,sexuality,"
                         "birthday,deleted) VALUES ") +
          customers.join(QLatin1Char(',')) +
          QStringLiteral(";INSERT INTO customer_shop(customerKey,shopKey,companyID,code,"
                         "deleted) VALUES ") +
          shops.join(QLatin1Char(',')) +
          QStringLiteral(";INSERT INTO customer_summary(customerKey,companyID,lastDate,"
                         "lastStaffKey) VALUES ") +
          summaries.join(QLatin1Char(',')));
    }
    // Mail addresses of one kind and as many telephone numbers, of every owner type.
    const char* const types[] = {"CUSTOMER", "STAFF", "SHOP", "DEALER", "CONTACT"};
    for (int first = 0; first < 2 * ContactCount; first += batch) {
      QStringList rows;
      for (int i = first; i < first + batch; ++i) {
        const bool mail = i % 2 == 0;
        rows << QStringLiteral("('%1_%2',1,%3,'%1',1,'連絡先%2','%4')")
                    .arg(QString::fromLatin1(types[i % 5]))
                    .arg(i)
                    .arg(mail ? int(ckEmail) : int(ckTel))
                    .arg(mail ? QStringLiteral("p%1@example.jp").arg(i)
                              : QStringLiteral("03-%1").arg(i));
      }
      ALayer.ExecSQL(QStringLiteral("INSERT INTO contact(sourceKey,contactID,kind,sourceType,"
                                    "companyID,name,value) VALUES ") +
                     rows.join(QLatin1Char(',')));
    }
  });
  return server;
}

// The program's pieces the dialogs work with: the company database object, the settings
// file, logs, the icons and the dialog holder's context.
struct TDesk : TBenchUI {
  TDesk() : TBenchUI(Server()) {
    Context.SetLocalLog(&Log);
    Context.SetApplicationLog(&Log);
  }
  // The dialogs go before the log they write to.
  ~TDesk() { DialogHolder().Clear(); }
  TLog Log{QStringLiteral("bench")};
};

TDesk& Desk() {
  return ScreenSetUp<TDesk>();
}

// --- The customer search into the grid ---

void BM_CustomerSearch_Selector(benchmark::State& AState) {
  Desk();
  TCustomerSelector& selector = GetCustomerSelector();
  selector.SetShopKey(QString());
  selector.EBoxSearch()->setText(QString::fromUtf8(Word));
  ShowExposed(selector);
  for (auto _ : AState) {
    selector.Search(false);
    selector.Grid()->viewport()->repaint();
  }
  AState.counters["found"] = selector.Found();
  selector.hide();
}
BENCHMARK(BM_CustomerSearch_Selector)->Unit(benchmark::kMillisecond)->UseRealTime();

// The statement the selector's search sends, with its values.
QByteArray SearchStatement() {
  TPelokDatabase& database = Desk().Database;
  QString sql;
  database.Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) sql = AEvent.Statement;
  });
  database.SimpleSearch(QString::fromUtf8(Word), QString(), QString());
  database.Connection()->SetStatementHook(nullptr);
  return ComposeSql(sql, {{QStringLiteral("OWNSHOP"), Server().Account.ShopKey()}}).toUtf8();
}

void BM_CustomerSearch_Bare(benchmark::State& AState) {
  const QByteArray sql = SearchStatement();
  MYSQL* bare = Server().Bare;
  TBareTable table(680, 400);
  int found = 0;
  for (auto _ : AState) {
    table.Model.clear();
    if (mysql_real_query(bare, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
      AState.SkipWithError(mysql_error(bare));
      break;
    }
    MYSQL_RES* result = mysql_store_result(bare);
    const unsigned columns = mysql_num_fields(result);
    found = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      const unsigned long* lengths = mysql_fetch_lengths(result);
      QList<QStandardItem*> items;
      for (unsigned c = 0; c < columns; ++c)
        items << new QStandardItem(
            QString::fromUtf8(row[c] ? row[c] : "", static_cast<qsizetype>(lengths[c])));
      table.Model.appendRow(items);
      ++found;
    }
    mysql_free_result(result);
    LayOutAndPaint(table.View, *table.View.viewport());
  }
  AState.counters["found"] = found;
}
BENCHMARK(BM_CustomerSearch_Bare)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The contacts of one kind into the list ---

// Plays the selector's modal run: the event loop turns until the list is whole.
class TLoadWatch : public TModalRunner {
 public:
  explicit TLoadWatch(TContactSelector& ASelector)
      : FSelector(ASelector), FPrevious(SetModalRunner(this)) {}
  ~TLoadWatch() override { SetModalRunner(FPrevious); }

  int RunModal(QDialog& ADialog) override {
    // Time from Execute: RefreshDialog (the load's start) has run already.
    BusyMax = std::max(BusyMax, Clock.elapsed());
    ADialog.show();
    QElapsedTimer pass;
    for (;;) {
      const bool loading = FSelector.Loading();
      pass.start();
      QApplication::processEvents(QEventLoop::AllEvents);
      BusyMax = std::max(BusyMax, pass.elapsed());
      if (FirstRow < 0 && FSelector.ListViewContact()->topLevelItemCount() > 0) {
        for (int i = 0; i < FSelector.ListViewContact()->topLevelItemCount(); ++i)
          if (FSelector.ListViewContact()->topLevelItem(i)->childCount() > 0)
            FirstRow = Clock.elapsed();
      }
      if (!loading) break;
      // The program's loop sleeps between events; this one only looks now and then.
      QThread::usleep(100);
    }
    ADialog.hide();
    return mrCancel;
  }

  QElapsedTimer Clock;
  qint64 FirstRow = -1;
  qint64 BusyMax = 0;

 private:
  TContactSelector& FSelector;
  TModalRunner* FPrevious;
};

int ListedContacts(const TContactSelector& ASelector) {
  int count = 0;
  for (int i = 0; i < ASelector.ListViewContact()->topLevelItemCount(); ++i)
    count += ASelector.ListViewContact()->topLevelItem(i)->childCount();
  return count;
}

void BM_ContactList_Selector(benchmark::State& AState) {
  Desk();
  TContactSelector& selector = GetContactSelector();
  qint64 firstRow = 0, busyMax = 0;
  int listed = 0;
  for (auto _ : AState) {
    TLoadWatch watch(selector);
    watch.Clock.start();
    selector.Execute(ckEmail, QStringLiteral("CUSTOMER;STAFF;SHOP;DEALER"));
    firstRow = std::max(firstRow, watch.FirstRow);
    busyMax = std::max(busyMax, watch.BusyMax);
    listed = ListedContacts(selector);
  }
  AState.counters["listed"] = listed;
  AState.counters["first_row_ms"] = double(firstRow);
  AState.counters["busy_max_ms"] = double(busyMax);
}
BENCHMARK(BM_ContactList_Selector)->Unit(benchmark::kMillisecond)->UseRealTime();

// The selector's pages read on the calling thread and dropped: the storage's share.
void BM_ContactList_Storage(benchmark::State& AState) {
  TPelokDatabase& database = Desk().Database;
  int listed = 0;
  for (auto _ : AState) {
    listed = database.LoadContactsOfKind(
        ckEmail, {"CUSTOMER", "STAFF", "SHOP", "DEALER", "CONTACT"}, TContactLoad::PageRows,
        [](TContactList&, const QStringList&) { return true; });
  }
  AState.counters["listed"] = listed;
}
BENCHMARK(BM_ContactList_Storage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContactList_Bare(benchmark::State& AState) {
  // A second connection, as the selector's worker has one.
  MYSQL* bare = mysql_init(nullptr);
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(bare, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_options(bare, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (!mysql_real_connect(bare, qgetenv("PELOK_TEST_DB_HOST").constData(),
                          qgetenv("PELOK_TEST_DB_USER").constData(),
                          qgetenv("PELOK_TEST_DB_PASSWORD").constData(),
                          Server().Database.toUtf8().constData(),
                          qgetenv("PELOK_TEST_DB_PORT").toUInt(), nullptr, 0)) {
    AState.SkipWithError(mysql_error(bare));
    mysql_close(bare);
    return;
  }
  const QByteArray sql = QStringLiteral(
                             "SELECT contact.*,contact.name AS displayName\r\nFROM contact\r\n"
                             "WHERE contact.kind=%1 AND contact.deleted=0 AND "
                             "contact.companyID=1 AND (contact.sourceType IN "
                             "('CUSTOMER','STAFF','SHOP','DEALER','CONTACT'))")
                             .arg(int(ckEmail))
                             .toUtf8();
  QTreeWidget list;
  list.setColumnCount(2);
  list.resize(480, 360);
  list.show();
  int listed = 0;
  for (auto _ : AState) {
    list.clear();
    if (mysql_real_query(bare, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
      AState.SkipWithError(mysql_error(bare));
      break;
    }
    MYSQL_RES* result = mysql_store_result(bare);
    const unsigned columns = mysql_num_fields(result);
    unsigned name = 0, value = 0;
    for (unsigned c = 0; c < columns; ++c) {
      const QByteArray field = mysql_fetch_field_direct(result, c)->name;
      if (field == "displayName") name = c;
      if (field == "value") value = c;
    }
    QList<QTreeWidgetItem*> items;
    while (MYSQL_ROW row = mysql_fetch_row(result))
      items << new QTreeWidgetItem({QString::fromUtf8(row[name]), QString::fromUtf8(row[value])});
    mysql_free_result(result);
    list.addTopLevelItems(items);
    listed = items.size();
    QApplication::processEvents();
  }
  AState.counters["listed"] = listed;
  mysql_close(bare);
}
BENCHMARK(BM_ContactList_Bare)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv);
}
