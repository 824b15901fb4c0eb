// The customer editor and the mail editor on the private server (scripts/bench starts one),
// offscreen. A customer with 12 contacts, 20 relations, 30 open payments and a 20 KB RTF
// memo in a company of 50 shops, 300 staff and 60 masters of each kind the editor lists:
// SetCustomer and Execute until the dialog has painted, beside the same statements
// (captured with the statement hook, their values composed in) sent bare over a plain
// Connector/C connection into plain widgets; OK without changes; the mail editor with 20
// accounts and 10 recipients. The statements of one opening are printed with their count.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cstdio>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/cashitems.h"
#include "lib/customers.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "lib/masterkinds.h"
#include "lib/persons.h"
#include "lib/shops.h"
#include "lib/stringlist.h"
#include "ui/controls/richtextdocument.h"
#include "ui/customers/customereditor.h"
#include "ui/customers/maileditor.h"
#include "ui/toolkit/widgets.h"

namespace pelok {
namespace {

// The benchmarks share one desk: a private server filled with a company, and one customer loaded
// from it. An opening copies that customer into the editor and runs the dialog through a modal
// runner swapped in for the call, with the previous one put back afterwards. The bare side opens
// the editor itself to capture its statements, rebuilds their values from the desk's customer and
// the editor's draft, and replays the text on its own connection into plain widgets. The capture
// therefore depends on the order in which the editor reads persons and settings.
const int ShopCount = 50;
const int StaffCount = 300;
const int MasterCount = 60;
const int ContactCount = 12;
const int RelationCount = 20;
const int PaymentCount = 30;
const int AccountCount = 20;
const int RecipientCount = 10;
const char* const MasterTypes[] = {"GENERATION", "AREA",     "ACCESS",     "JOB",  "REASON",
                                   "HOBBY",      "CUSTRANK", "MEMBERTYPE", "STATE"};

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    for (int id = 1; id <= ShopCount; ++id) {
      TShop shop;
      shop.SetID(id);
      shop.SetKey(QStringLiteral("1_%1").arg(id));
      shop.SetName(QStringLiteral("店舗%1").arg(id));
      ALayer.SaveShop(&shop);
    }
    QStringList staff;
    // Every tenth member goes to shop 1 and the rest to shop 1 + i % 50: 20 gives shop 1, 49 gives
    // shop 50, 51 gives shop 2. Shop 1 thus has 30 staff, shops 11, 21, 31 and 41 have none, and
    // the others have 6 each.
    for (int i = 1; i <= StaffCount; ++i)
      staff << QStringLiteral("(1,%1,'STAFF_1_%1','1_%2','姓%1','名%1',%1,'1_%2',0,0)")
                   .arg(i)
                   .arg(i % 10 == 0 ? 1 : 1 + i % ShopCount);
    ALayer.ExecSQL(QStringLiteral("INSERT INTO staff(companyID,staffID,staffKey,shopKey,"
                                  "familyName,firstName,sortIndex,displayShopKeys,suspended,"
                                  "deleted) VALUES ") +
                   staff.join(QLatin1Char(',')));
    // One transaction holds the 9 x 60 masters and the 20 accounts, which spares a commit for each
    // of the 560 saves.
    ALayer.RunInTransaction([&] {
      for (const char* type : MasterTypes)
        for (int i = 1; i <= MasterCount; ++i) {
          std::unique_ptr<TMasterItem> item;
          // Wrapped in QByteArray so that the text is compared; == on two char pointers would
          // compare addresses. A generation needs its own class for the ages, and each covers the
          // single year i, so no two overlap.
          if (QByteArray(type) == "GENERATION") {
            auto generation = std::make_unique<TGeneration>();
            generation->SetMinAge(i);
            generation->SetMaxAge(i);
            item = std::move(generation);
          } else {
            item = std::make_unique<TMasterItem>();
          }
          item->SetMasterType(QString::fromLatin1(type));
          item->SetName(QStringLiteral("%1 %2").arg(QString::fromLatin1(type)).arg(i));
          ALayer.SaveMaster(item.get());
        }
      for (int i = 1; i <= AccountCount; ++i) {
        TMailAccount account;
        account.SetParentKey(QStringLiteral("1_1"));
        account.SetName(QStringLiteral("アカウント%1").arg(i));
        account.SetMailAddress(QStringLiteral("shop%1@example.jp").arg(i));
        account.SetSignature(QStringLiteral("--\r\n店舗%1").arg(i));
        ALayer.SaveMaster(&account);
      }
    });
  });
  return server;
}

QString MemoRtf() {
  QString rtf = QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 "
      "Meiryo;}}{\\colortbl ;\\red255\\green0\\blue0;}\\f0 ");
  int line = 0;
  while (rtf.size() < 20 * 1024) {
    rtf += QStringLiteral(
               "\\b\\cf1 %1\\b0\\cf0 \\u12459?\\u12521?\\u12540?\\u12399?"
               "\\u27425?\\u22238?\\u12418?\\u21516?\\u12376?\\par ")
               .arg(++line);
  }
  return rtf + QStringLiteral("}");
}

// UI is declared first because the constructor body already queries through its database. Key is
// looked up by family name, and the customer is then loaded from the database even when Fill has
// just made it, so both paths give the same kind of object.
struct TDesk {
  TDesk() : UI(Server(), EncodeDateTime(2024, 6, 3, 12, 0, 0, 0)) {
    TPelokDatabase& db = UI.Database;
    Key = db.GetStringValue(QStringLiteral(
        "SELECT customerKey FROM customer WHERE familyName='主役' AND deleted=0 LIMIT 1"));
    // An empty key means the customer is not there yet; a database that already holds it is not
    // filled a second time.
    if (Key.isEmpty()) Fill();
    Customer = db.LoadCustomer(Key);
    // As a caller that shows the relations hands it over.
    db.LoadRelationShips(*Customer);
  }
  void Fill() {
    TPelokDatabase& db = UI.Database;
    TCustomer main;
    main.SetShopID(1);
    main.SetShopKey(QStringLiteral("1_1"));
    main.SetFamilyName(QStringLiteral("主役"));
    main.SetKanaFamilyName(QStringLiteral("しゅやく"));
    main.SetCustomerType(ctFixed);
    main.Shops().Add(new TCustomerShopParam(QStringLiteral("1_1"), QStringLiteral("1")));
    // Numbers 0, 3, 6 and 9 become mail addresses, the other eight telephone numbers.
    for (int i = 0; i < ContactCount; ++i)
      main.AddContact(i % 3 == 0 ? ckEmail : ckTel,
                      i % 3 == 0 ? QStringLiteral("guest%1@example.jp").arg(i)
                                 : QStringLiteral("090-0000-%1").arg(1000 + i));
    db.SaveCustomer(main);
    // Read after the save, since the relations, payments and memo below are stored against the
    // saved customer.
    Key = main.Key();
    for (int i = 1; i <= RelationCount; ++i) {
      TCustomer other;
      other.SetShopID(1);
      other.SetShopKey(QStringLiteral("1_1"));
      other.SetFamilyName(QStringLiteral("家族%1").arg(i));
      db.SaveCustomer(other);
      // The relation value runs from 1 to 12: i = 1 gives 2, i = 11 gives 12, i = 12 gives 1. With
      // 20 relations the values 2 to 9 occur twice.
      db.SaveRelationShipPair(THumanRelationShip(main, other, THumanRelation(1 + i % 12)), false);
    }
    for (int i = 0; i < PaymentCount; ++i) {
      TPayment payment(i % 2 == 0 ? ptAfter : ptBefore);
      payment.SetShopKey(QStringLiteral("1_1"));
      payment.SetPrice(1000 + i);
      // Month and day move together, and for 30 payments each date exists: i = 26 gives 27
      // February, i = 28 gives 29 April, i = 29 gives 30 May. A larger PaymentCount needs another
      // formula, as i = 31 would ask for 32 February.
      payment.SetDate(EncodeDate(2024, 1 + i % 5, 1 + i));
      db.SaveCustomerPayment(Key, payment);
    }
    TStringList memo;
    memo.SetText(MemoRtf());
    db.SaveCustomerMemo(main, memo, QString(), QString());
    // The row keeps the memo's plain text and the contacts their owner's name, as the
    // editor's OK left them.
    QTextDocument document;
    SetDocumentRtf(document, MemoRtf());
    main.SetMemo(document.toPlainText());
    main.UpdateContactName();
    db.SaveCustomer(main);
  }
  TBenchUI UI;
  QString Key;
  // The master copy. Openings work on an Assign of it, so one round's editing does not reach the
  // next.
  std::unique_ptr<TCustomer> Customer;
  TShowOnce Runner;
};

TDesk& Desk() {
  return ScreenSetUp<TDesk>();
}

// The runner must be in place before Execute, which shows the dialog through it. The customer
// handed over is a local that ends with this call, so callers look at the editor's Draft()
// afterwards.
void OpenEditor() {
  TDesk& desk = Desk();
  TModalRunner* previous = SetModalRunner(&desk.Runner);
  TCustomer customer;
  customer.Assign(desk.Customer.get());
  TCustomerEditor& editor = GetCustomerEditor();
  editor.SetCustomer(&customer);
  editor.Execute();
  SetModalRunner(previous);
}

void BM_CustomerEditor_Open(benchmark::State& AState) {
  // One opening before the loop keeps first-time costs out of the measured rounds.
  OpenEditor();
  for (auto _ : AState) OpenEditor();
  AState.counters["relations"] = GetCustomerEditor().Draft()->RelationShips().Count();
}
// Real time, because waiting for the server uses no CPU time in this process.
BENCHMARK(BM_CustomerEditor_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

// The statements of one opening, their values composed in.
QList<QByteArray> Statements() {
  // Opened once without the hook, so that statements sent on a first opening alone are not
  // captured.
  OpenEditor();
  QStringList texts;
  TConnection* link = Desk().UI.Database.Connection();
  // The hook keeps the text with its placeholders; the values are worked out again below.
  link->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) texts << AEvent.Statement;
  });
  OpenEditor();
  // The hook refers to the local texts, so it must be gone before this function returns.
  link->SetStatementHook(nullptr);
  // The persons of the relations are read in the order of their keys, the customer first.
  const TCustomer& customer = *Desk().Customer;
  QStringList persons = {customer.Key()};
  QStringList destinations;
  for (const THumanRelationShip* relation : GetCustomerEditor().Draft()->RelationShips())
    destinations << relation->Destination().Key();
  // Sorted as text, not by number: a key ending in _10 comes before one ending in _2.
  destinations.sort();
  persons << destinations;
  // Each customer SELECT moves on to the next person before its values are composed, so the first
  // one takes index 0, the customer, and the statements after it keep that KEY until the next such
  // SELECT. Statements before the first also use index 0.
  int person = -1;
  int setting = 0;
  const QStringList settingNames = {QStringLiteral("AllowBefore"), QStringLiteral("AllowAfter")};
  QList<QByteArray> statements;
  for (const QString& text : texts) {
    if (text.startsWith(QStringLiteral("SELECT customer.* FROM customer"))) ++person;
    TSqlParams values = {{QStringLiteral("KEY"), persons.value(std::max(person, 0))},
                         {QStringLiteral("SOURCEKEY"), customer.Key()},
                         {QStringLiteral("MEMOID"), customer.DefaultMemoID()}};
    // The names are dealt out in order of appearance: the first statement with :SECTION gets
    // AllowBefore, the second AllowAfter. If the editor reads its settings in another order or
    // reads more of them, settingNames must follow.
    if (text.contains(QStringLiteral(":SECTION"))) {
      values.append({QStringLiteral("SECTION"), QStringLiteral("Slip")});
      values.append({QStringLiteral("NAME"), settingNames.value(setting++)});
      // The shop's, the company's and the system's rows.
      const int levels[3][2] = {{1, 1}, {1, 0}, {0, 0}};
      for (int i = 0; i < 3; ++i) {
        values.append({QStringLiteral("COMPANYID%1").arg(i), levels[i][0]});
        values.append({QStringLiteral("SHOPID%1").arg(i), levels[i][1]});
      }
    }
    // With this variable set the texts are printed and not composed, so the returned list is empty
    // and the bare benchmark sends nothing.
    if (qEnvironmentVariableIsSet("PELOK_BENCH_RAW")) {
      std::printf("RAW %s\n", qPrintable(text));
      continue;
    }
    statements << ComposeSql(text, values).toUtf8();
  }
  return statements;
}

void BM_CustomerEditor_Bare(benchmark::State& AState) {
  const QList<QByteArray> statements = Statements();
  MYSQL* bare = Server().Bare;
  QTabWidget window;
  QStandardItemModel model;
  auto* table = new QTableView;
  table->setModel(&model);
  auto* combo = new QComboBox;
  auto* memo = new QTextEdit;
  // addTab makes the window the parent of each widget, which is why none is deleted here.
  window.addTab(table, QStringLiteral("一覧"));
  window.addTab(combo, QStringLiteral("選択"));
  window.addTab(memo, QStringLiteral("備考"));
  window.resize(780, 520);
  for (auto _ : AState) {
    model.clear();
    combo->clear();
    for (const QByteArray& sql : statements) {
      if (mysql_real_query(bare, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
        AState.SkipWithError(mysql_error(bare));
        return;
      }
      // Fetches the whole result, as the connection requires before its next statement. Null is
      // what a statement without a result set gives.
      MYSQL_RES* result = mysql_store_result(bare);
      if (!result) continue;
      const unsigned columns = mysql_num_fields(result);
      while (MYSQL_ROW row = mysql_fetch_row(result)) {
        // The lengths belong to the current row and are fetched anew for each. An SQL NULL arrives
        // as a null pointer of length 0 and becomes an empty text.
        const unsigned long* lengths = mysql_fetch_lengths(result);
        QList<QStandardItem*> items;
        for (unsigned c = 0; c < columns; ++c)
          items << new QStandardItem(
              QString::fromUtf8(row[c] ? row[c] : "", static_cast<qsizetype>(lengths[c])));
        combo->addItem(items.value(0) ? items[0]->text() : QString());
        // The model takes over the items and frees them at the next clear().
        model.appendRow(items);
      }
      mysql_free_result(result);
    }
    memo->setPlainText(MemoRtf());
    window.show();
    QApplication::processEvents();
    // Forces the painting to happen inside the timed round; hiding the window afterwards makes the
    // next show() start afresh.
    window.repaint();
    window.hide();
  }
  AState.counters["statements"] = statements.size();
}
BENCHMARK(BM_CustomerEditor_Bare)->Unit(benchmark::kMillisecond)->UseRealTime();

// Clicks OK once the dialog is shown and times the click alone.
class TTimedOK : public TModalRunner {
 public:
  int RunModal(QDialog& ADialog) override {
    ADialog.show();
    QApplication::processEvents();
    // Holds for dialogs derived from TBaseDialog, so this runner must not be installed for other
    // ones.
    auto& editor = static_cast<TBaseDialog&>(ADialog);
    QElapsedTimer clock;
    clock.start();
    // click() runs the connected handlers before it returns, so the clock covers the work of OK
    // but not the showing above.
    editor.ButtonOK()->click();
    Seconds = clock.nsecsElapsed() / 1e9;
    ADialog.hide();
    return ADialog.result();
  }
  double Seconds = 0;
};

void BM_CustomerEditor_OKWithoutChanges(benchmark::State& AState) {
  TDesk& desk = Desk();
  TTimedOK runner;
  TModalRunner* previous = SetModalRunner(&runner);
  bool modified = false;
  for (auto _ : AState) {
    TCustomer customer;
    customer.Assign(desk.Customer.get());
    TCustomerEditor& editor = GetCustomerEditor();
    editor.SetCustomer(&customer);
    editor.Execute();
    // Stays true once a round reports a change, so the counter is 0 only if no round did.
    modified = modified || editor.Modified();
    // Hands over the seconds of the click; copying the customer, SetCustomer and showing the
    // dialog stay out of the result.
    AState.SetIterationTime(runner.Seconds);
  }
  // The runner is a local, so the previous one must be back before it goes.
  SetModalRunner(previous);
  AState.counters["modified"] = modified;
}
BENCHMARK(BM_CustomerEditor_OKWithoutChanges)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_MailEditor_Open(benchmark::State& AState) {
  TDesk& desk = Desk();
  TModalRunner* previous = SetModalRunner(&desk.Runner);
  TMail mail;
  for (int i = 0; i < RecipientCount; ++i)
    mail.ToList().Add(QStringLiteral("guest%1@example.jp").arg(i));
  mail.SetBody(QStringLiteral("本文"));
  TMailEditor& editor = GetMailEditor();
  // The same mail is set each round, and no opening precedes the loop, so a first opening falls
  // within the measurement.
  for (auto _ : AState) {
    editor.SetMail(&mail);
    editor.Execute();
  }
  AState.counters["accounts"] = editor.Accounts().Count();
  SetModalRunner(previous);
}
BENCHMARK(BM_MailEditor_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintStatements() {
  const QList<QByteArray> statements = Statements();
  std::printf("Statements of one opening of the customer editor: %lld\n",
              static_cast<long long>(statements.size()));
  // Each statement is cut to its first 160 bytes to keep the list readable.
  for (const QByteArray& statement : statements)
    std::printf("  %s\n", statement.left(160).constData());
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunScreenBenchmarks(argc, argv, pelok::PrintStatements);
}
