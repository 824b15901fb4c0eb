// Direct mail and customer search on the private server (scripts/bench starts one), offscreen:
// - the customer list page of a campaign of 5,000 customers with two contacts each, from
//   handing the campaign to the editor until the page is painted, beside the three
//   statements (customers, contacts, shop entries) read bare into a plain table;
// - 1,000 address labels into a PDF beside a bare QPainter loop drawing the same texts on
//   the same printer;
// - a search finding 20,000 of 50,000 customers (the return-rate table's list of a month's
//   new customers) until the list is painted, beside its statement read bare into a plain
//   table (a plain model, one string a cell), and a header click sorting them again.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "bench/benchprint.h"
#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/returnratestorage.h"
#include "lib/contacts.h"
#include "lib/directmails.h"
#include "lib/heaptuning.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customersearchresultform.h"
#include "ui/customers/dmeditor.h"
#include "ui/customers/dmlabels.h"
#include "ui/toolkit/printers.h"

namespace pelok {
namespace {

const int CustomerCount = 50000;
const int CampaignCount = 5000;
const int FoundCount = 20000;

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    // Customers of shop 1_1; every fifth of the first 50,000 is a new customer (type 1),
    // the rest are returning ones (2): 20,000 are found by type.
    ALayer.ExecSQL(
        QStringLiteral("INSERT INTO customer(companyID,shopID,customerID,shopKey,customerKey,"
                       "familyName,firstName,kanaFamilyName,kanaFirstName,customerType,"
                       "sexuality,birthday,postNo1,postNo2,address1,address2,addressStatus,"
                       "addressPermission,deleted) SELECT 1,1,seq,'1_1',CONCAT('CUSTOMER_1_1_',"
                       "seq),CONCAT('顧客',seq),'花子',CONCAT('こきゃく',seq),'はなこ',IF(seq "
                       "MOD 5 < 2,1,2),1,'1980-05-01','100','0001',CONCAT('東京都 千代田区',"
                       "seq),'1-1 ABC',0,0,0 FROM seq_1_to_%1")
            .arg(CustomerCount));
    ALayer.ExecSQL(QStringLiteral("INSERT INTO customer_shop(customerKey,shopKey,companyID,code,"
                                  "deleted) SELECT CONCAT('CUSTOMER_1_1_',seq),'1_1',1,seq,0 "
                                  "FROM seq_1_to_%1")
                       .arg(CustomerCount));
    // Each new customer's one technique visit in January 2024: the return-rate table's
    // list of that month's new customers finds them.
    ALayer.ExecSQL(
        QStringLiteral("INSERT INTO slip(slipKey,shopKey,customerKey,date,ym,customerType,"
                       "isValid,isPaid,isTech,isFree,deleted) SELECT CONCAT('1_1_',seq),'1_1',"
                       "CONCAT('CUSTOMER_1_1_',seq),'2024-01-05',202401,1,1,1,1,0,0 "
                       "FROM seq_1_to_%1 WHERE seq MOD 5 < 2")
            .arg(CustomerCount));
    for (int kind : {int(ckTel), int(ckEmail)})
      ALayer.ExecSQL(QStringLiteral("INSERT INTO contact(sourceKey,contactID,kind,sourceType,"
                                    "companyID,value,status,permission,deleted) SELECT "
                                    "CONCAT('CUSTOMER_1_1_',seq),%1,%2,'CUSTOMER',1,"
                                    "CONCAT('c',seq,'@example.jp'),0,0,0 FROM seq_1_to_%3")
                         .arg(kind)
                         .arg(kind)
                         .arg(CampaignCount));
  });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2024, 4, 1, 10, 0, 0, 0));
}

// Runs the dialog shown, with its customer page opened and painted, then closes it.
class TCustomerPageRun : public TModalRunner {
 public:
  int RunModal(QDialog& ADialog) override {
    auto& editor = static_cast<TDMEditor&>(ADialog);
    ADialog.show();
    editor.Pages()->setCurrentWidget(editor.PageCustomers());
    editor.CustomerGrid()->repaint();
    ADialog.hide();
    return mrCancel;
  }
};

std::unique_ptr<TDirectMail> Campaign(int ACount, TContactKind AKind) {
  auto mail = std::make_unique<TDirectMail>();
  mail->SetShopID(1);
  mail->SetShopKey(QStringLiteral("1_1"));
  mail->SetName(QStringLiteral("ベンチマーク"));
  mail->SetContactKind(AKind);
  TStringList keys;
  for (int i = 1; i <= ACount; ++i) keys.Add(QStringLiteral("CUSTOMER_1_1_%1").arg(i));
  mail->ApplyCustomerKeys(keys);
  return mail;
}

void BM_DMCustomerPage(benchmark::State& state) {
  UI();
  TCustomerPageRun runner;
  TModalRunner* previous = SetModalRunner(&runner);
  std::unique_ptr<TDirectMail> mail = Campaign(CampaignCount, ckEmail);
  TDMEditor& editor = GetDMEditor();
  for (auto _ : state) {
    editor.SetDirectMail(mail.get());
    editor.Execute();
  }
  state.counters["rows"] = editor.CustomerGrid()->RowCount() - 1;
  SetModalRunner(previous);
}
BENCHMARK(BM_DMCustomerPage)->Unit(benchmark::kMillisecond);

void BM_BareCustomerPage(benchmark::State& state) {
  UI();
  QByteArray keys;
  for (int i = 1; i <= CampaignCount; ++i) keys += "'CUSTOMER_1_1_" + QByteArray::number(i) + "',";
  keys += "'END'";
  QTableWidget table(0, 8);
  table.resize(800, 500);
  ShowExposed(table);
  for (auto _ : state) {
    const QList<QStringList> customers =
        Server().BareRows("SELECT * FROM customer WHERE customerKey IN (" + keys + ")");
    const QList<QStringList> contacts =
        Server().BareRows("SELECT * FROM contact WHERE sourceKey IN (" + keys + ") AND deleted=0");
    const QList<QStringList> shops = Server().BareRows(
        "SELECT * FROM customer_shop WHERE customerKey IN (" + keys + ") AND deleted=0");
    table.setRowCount(int(customers.size()));
    for (int r = 0; r < customers.size(); ++r)
      for (int c = 0; c < 8; ++c) table.setItem(r, c, new QTableWidgetItem(customers[r][c + 6]));
    LayOutAndPaint(table, table);
    benchmark::DoNotOptimize(contacts);
    benchmark::DoNotOptimize(shops);
  }
}
BENCHMARK(BM_BareCustomerPage)->Unit(benchmark::kMillisecond);

void BM_DMLabels(benchmark::State& state) {
  UI();
  QTemporaryDir folder;
  auto printer = PdfPrinter(folder.filePath(QStringLiteral("labels.pdf")));
  TPdfPrinters printers(*printer);
  TPrinters* previousPrinters = SetPrinters(&printers);
  int printed = 0;
  // The editor opened on a postcard campaign of 1,000, its customers loaded.
  class TLabelRun : public TModalRunner {
   public:
    explicit TLabelRun(benchmark::State& AState, int& APrinted)
        : FState(AState), FPrinted(APrinted) {}
    int RunModal(QDialog& ADialog) override {
      auto& editor = static_cast<TDMEditor&>(ADialog);
      ADialog.show();
      editor.Pages()->setCurrentWidget(editor.PageCustomers());
      for (auto _ : FState) {
        editor.SelectCustomers(dstReselectSent);
        FPrinted = editor.PrintLabels();
      }
      ADialog.hide();
      return mrCancel;
    }

   private:
    benchmark::State& FState;
    int& FPrinted;
  } runner(state, printed);
  TModalRunner* previous = SetModalRunner(&runner);
  std::unique_ptr<TDirectMail> mail = Campaign(1000, ckAddress);
  TDMEditor& editor = GetDMEditor();
  editor.SetDirectMail(mail.get());
  editor.Execute();
  state.counters["labels"] = printed;
  SetModalRunner(previous);
  SetPrinters(previousPrinters);
}
BENCHMARK(BM_DMLabels)->Unit(benchmark::kMillisecond);

void BM_BareLabels(benchmark::State& state) {
  QTemporaryDir folder;
  auto printer = PdfPrinter(folder.filePath(QStringLiteral("bare.pdf")));
  TLabelLayout layout;
  for (auto _ : state) {
    QPainter painter(printer.get());
    const int width = printer->width() / layout.Cols;
    const int height = printer->height() / layout.Rows;
    QFont font = painter.font();
    for (int i = 0; i < 1000; ++i) {
      const int place = i % (layout.Cols * layout.Rows);
      if (i > 0 && place == 0) printer->newPage();
      const int x = width * (place % layout.Cols);
      const int y = height * (place / layout.Cols);
      font.setPointSize(layout.AddressFontSize);
      painter.setFont(font);
      painter.drawText(QRect(x + 236, y + 236, width - 236, height - 236), Qt::TextWordWrap,
                       QStringLiteral("〒100-0001\n東京都\n千代田区%1\n1-1 ABC").arg(i + 1));
      font.setPointSize(layout.NameFontSize);
      painter.setFont(font);
      painter.drawText(x + 236, y + 236 + 900, QStringLiteral("顧客%1 花子 様").arg(i + 1));
    }
  }
}
BENCHMARK(BM_BareLabels)->Unit(benchmark::kMillisecond);

// The search the return-rate table hands over for January's new customers, and its statement.
const TStringList& FoundParams() {
  static TStringList params;
  if (params.Count() == 0) {
    TReturnRateFilter filter;
    filter.ShopKey = QStringLiteral("1_1");
    ReturnCustomerParams(filter, 202401, 1, 0, rclVisitors, params);
  }
  return params;
}

struct TSearchUI {
  TSearchUI() {
    Form.SetContext(&UI().Context);
    Form.Initialize();
    Form.resize(1200, 700);
    Form.show();
    QApplication::processEvents();
  }
  TCustomerSearchResultForm Form;
};

TSearchUI& SearchUI() {
  return ScreenSetUp<TSearchUI>();
}

void BM_SearchShown(benchmark::State& state) {
  TSearchUI& ui = SearchUI();
  PrintSentStatements(UI().Database.Connection(), "SearchShown", [&] {
    ui.Form.DirectSearch(FoundParams(), QStringLiteral("新規"));
    ui.Form.CloseResultClick();
  });
  for (auto _ : state) {
    ui.Form.DirectSearch(FoundParams(), QStringLiteral("新規"));
    ui.Form.Grid()->repaint();
    state.PauseTiming();
    ui.Form.CloseResultClick();
    state.ResumeTiming();
  }
  state.counters["found"] = FoundCount;
}
BENCHMARK(BM_SearchShown)->Unit(benchmark::kMillisecond);

void BM_BareSearchTable(benchmark::State& state) {
  UI();
  TPlainTable table(1200, 700);
  PrintBareStatements("BareSearchTable", {ReturnCustomerSql(FoundParams()).toUtf8()});
  for (auto _ : state) {
    const QList<QStringList> rows = Server().BareRows(ReturnCustomerSql(FoundParams()).toUtf8());
    table.Fill(int(rows.size()), 9, [&](int ARow, int ACol) { return rows[ARow][ACol]; });
    table.Paint();
  }
}
BENCHMARK(BM_BareSearchTable)->Unit(benchmark::kMillisecond);

void BM_SearchHeaderClick(benchmark::State& state) {
  TSearchUI& ui = SearchUI();
  if (ui.Form.ResultCount() == 0) ui.Form.DirectSearch(FoundParams(), QStringLiteral("新規"));
  for (auto _ : state) {
    ui.Form.GridFixedClick(2, 0);
    ui.Form.Grid()->repaint();
  }
}
BENCHMARK(BM_SearchHeaderClick)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  // The heap kept as the program keeps it, so that the screen's large blocks are not faulted
  // in afresh at every run as they are not in the program.
  pelok::TuneProcessHeap();
  return pelok::RunScreenBenchmarks(argc, argv);
}
