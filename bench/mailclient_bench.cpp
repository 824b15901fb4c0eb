// The mail client on the private server (scripts/bench starts one), offscreen, over one mail
// account of shop 1_1 with 20,000 mails in its inbox over three years (2 to 50 KB each, the
// sources stored, one in forty unread) and 300 in its other folders (sent, trash and a user
// folder of its own):
//  - MailClient/FolderChange/Screen: the mail list screen changing from the user folder to the
//    inbox until the grid is painted (list statement, unread count, fill), beside
//  - MailClient/FolderChange/Bare: the same statements, captured once as sent, sent again
//    over plain Connector/C (a bound one prepared once and run with its values, as the
//    layer does), the list's rows put into a plain QTableView and painted (goal 1.5x and
//    400 ms).
//  - MailClient/AccountView/Screen and /Bare: the account view (its settings and the usage
//    query over the account) refreshed and painted, beside its statements sent bare and as
//    many cells put into a plain table.
//  - MailClient/ShowLargeMail: clicking the newest mail of the inbox, 2 MB with three
//    attachments, until the viewer is painted (goal 300 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <memory>

#include "bench/benchserver.h"
#include "bench/benchui.h"
#include "databases/pelokdatabase.h"
#include "lib/datetime.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/maillistform.h"
#include "ui/customers/mailviewer.h"

namespace pelok {
namespace {

const int InboxMails = 20000;  // the large mail among them
const int DaysOfMail = 1095;   // 2022-01-01 on
const QString InboxKey = QStringLiteral("MAILFOLDER_RECEIVE");
const QString LargeMailID = QStringLiteral("large.20241231@bench.example.jp");

// Inserts ACount mails numbered AFirst on into AFolderKey of AAccountKey, one every ASeconds
// from 2022-01-01 09:00: an ASCII header and a body of 2 to 50 KB of repeated Japanese lines
// as the source, its first lines as the body text, one in ten with an attachment mark. They
// have the status AStatus, but received ones are opened except one in forty.
void InsertMails(TMasterDatabase& ALayer, const QString& AAccountKey, const QString& AFolderKey,
                 int AFirst, int ACount, int ASeconds, int AStatus) {
  const int chunk = 2000;
  for (int from = AFirst; from < AFirst + ACount; from += chunk) {
    const int to = std::min(AFirst + ACount, from + chunk) - 1;
    ALayer.ExecSQL(
        QStringLiteral(
            "INSERT INTO mailbox(accountKey,messageID,uid,companyID,shopID,shopKey,fromName,"
            "fromAddress,toName,toAddress,toList,subject,body,status,size,priority,importance,"
            "lockStatus,parentMessageID,folderKey,destinationType,destinationKey,referenceType,"
            "referenceKey,flags,sendTime,receiveTime,source,fileName,hasAttached,tags,deleted,"
            "updateKey,registerTime,updateTime) SELECT m.account,CONCAT('m',m.seq,'@bench."
            "example.jp'),CONCAT('UID',m.seq),1,1,'1_1',m.name,m.address,'サロン',"
            "'salon@example.jp','salon@example.jp',m.subject,LEFT(m.text,400),m.status,"
            "LENGTH(m.source),3,0,0,'',m.folder,IF(m.seq MOD 3=0,1,0),'',0,'',0,m.sent,m.sent,"
            "m.source,'',IF(m.seq MOD 10=0,1,0),'',0,'1_1',m.sent,m.sent FROM (SELECT x.*,"
            "CONCAT('From: ',x.address,'\\r\\nTo: salon@example.jp\\r\\nSubject: Reservation ',"
            "x.seq,'\\r\\nMessage-ID: <m',x.seq,'@bench.example.jp>\\r\\nDate: ',"
            "DATE_FORMAT(x.sent,'%a, %d %b %Y %H:%i:%s +0900'),'\\r\\nMIME-Version: 1.0\\r\\n"
            "Content-Type: text/plain; charset=UTF-8\\r\\nContent-Transfer-Encoding: 8bit\\r\\n"
            "\\r\\n',x.text) AS source FROM (SELECT s.seq,%1 AS account,%2 AS folder,IF(s.seq "
            "MOD 40=0,%3,%4) AS status,CONCAT('お客様',s.seq MOD 500) AS name,CONCAT('guest',"
            "s.seq MOD 500,'@example.jp') AS address,CONCAT(ELT(1+s.seq MOD 5,'ご予約の確認',"
            "'ご予約の変更について','お問い合わせ','キャンセルのご連絡','次回のご来店について'),"
            "' ',s.seq) AS subject,'2022-01-01 09:00:00'+INTERVAL (s.seq-%6)*%5 SECOND AS sent,"
            "REPEAT('いつもご利用いただきありがとうございます。次回のご予約を承りました。\\r\\n',"
            "(2048+(s.seq*7919) MOD 49152) DIV 107) AS text FROM seq_%7_to_%8 s) x) m")
            .arg(SqlLiteral(AAccountKey), SqlLiteral(AFolderKey))
            .arg(AStatus)
            .arg(AStatus == msReceived ? int(msOpened) : AStatus)
            .arg(ASeconds)
            .arg(AFirst)
            .arg(from)
            .arg(to));
  }
}

// A 2 MB message: a text part and three attachments (a photo, a PDF and a sheet) of
// pseudo-random bytes, base64 in lines of 76.
QByteArray LargeMailSource() {
  QByteArray source = "From: =?UTF-8?B?" + QStringLiteral("山田 花子").toUtf8().toBase64() +
                      "?= <hanako@example.jp>\r\nTo: salon@example.jp\r\nSubject: =?UTF-8?B?" +
                      QStringLiteral("カタログと写真をお送りします").toUtf8().toBase64() +
                      "?=\r\nMessage-ID: <" + LargeMailID.toLatin1() +
                      ">\r\nDate: Tue, 31 Dec 2024 18:00:00 +0900\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=\"bench-boundary\"\r\n\r\n"
                      "--bench-boundary\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                      "Content-Transfer-Encoding: 8bit\r\n\r\n";
  for (int line = 0; line < 200; ++line)
    source += QStringLiteral("いつもお世話になっております。資料を添付いたします。%1\r\n")
                  .arg(line)
                  .toUtf8();
  quint32 seed = 12345;
  const struct {
    const char* Name;
    const char* Type;
    int Bytes;
  } attachments[] = {{"photo.jpg", "image/jpeg", 700000},
                     {"catalog.pdf", "application/pdf", 500000},
                     {"price.xlsx", "application/vnd.ms-excel", 280000}};
  for (const auto& attachment : attachments) {
    QByteArray bytes(attachment.Bytes, Qt::Uninitialized);
    for (char& byte : bytes) {
      seed = seed * 1103515245u + 12345u;
      byte = char(seed >> 16);
    }
    source += QByteArray("--bench-boundary\r\nContent-Type: ") + attachment.Type + "; name=\"" +
              attachment.Name +
              "\"\r\nContent-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment; filename=\"" +
              attachment.Name + "\"\r\n\r\n";
    const QByteArray encoded = bytes.toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += 76) source += encoded.mid(at, 76) + "\r\n";
  }
  return source + "--bench-boundary--\r\n";
}

TBenchServer& Server() {
  static TBenchServer server(CompanySchemaFiles(), [](TMasterDatabase& ALayer) {
    SaveOpenShops(ALayer, 1);
    TMailAccount account;
    account.SetParentKey(QStringLiteral("1_1"));
    account.SetName(QStringLiteral("サロン受付"));
    account.SetSenderName(QStringLiteral("サロン"));
    account.SetMailAddress(QStringLiteral("salon@example.jp"));
    account.SetSMTPServer(QStringLiteral("smtp.example.jp"));
    account.SetSMTPPort(587);
    account.SetReceiveServer(QStringLiteral("pop.example.jp"));
    account.SetReceivePort(995);
    ALayer.SaveMaster(&account);
    TMailFolder folder;
    folder.SetName(QStringLiteral("お得意様"));
    folder.SetMailAccountKey(account.Key());
    folder.SetShopKey(QStringLiteral("1_1"));
    ALayer.SaveMaster(&folder);
    const int seconds = DaysOfMail * 86400 / InboxMails;
    InsertMails(ALayer, account.Key(), InboxKey, 1, InboxMails - 1, seconds, msReceived);
    InsertMails(ALayer, account.Key(), QStringLiteral("MAILFOLDER_SENT"), InboxMails, 100,
                seconds * 200, msSent);
    InsertMails(ALayer, account.Key(), QStringLiteral("MAILFOLDER_TRASH"), InboxMails + 100, 50,
                seconds * 400, msReceived);
    InsertMails(ALayer, account.Key(), folder.Key(), InboxMails + 150, 150, seconds * 130,
                msReceived);
    // The newest mail of the inbox, stored as a received one is.
    TMail mail;
    mail.SetAccountKey(account.Key());
    mail.SetMessageId(LargeMailID);
    mail.SetUID(QStringLiteral("UIDLARGE"));
    mail.SetShopID(1);
    mail.SetShopKey(QStringLiteral("1_1"));
    mail.SetFromName(QStringLiteral("山田 花子"));
    mail.SetFromAddress(QStringLiteral("hanako@example.jp"));
    mail.SetSubject(QStringLiteral("カタログと写真をお送りします"));
    mail.SetBody(QStringLiteral("いつもお世話になっております。資料を添付いたします。"));
    mail.SetStatus(msReceived);
    mail.SetFolderKey(InboxKey);
    mail.SetSource(LargeMailSource());
    mail.SetSize(qint32(mail.Source().size()));
    mail.SetHasAttached(true);
    mail.SetSendTime(EncodeDateTime(2024, 12, 31, 18, 0, 0, 0));
    mail.SetReceivedTime(EncodeDateTime(2024, 12, 31, 18, 1, 0, 0));
    mail.SetRegisterTime(mail.ReceivedTime());
    ALayer.SaveMail(mail);
    ALayer.ExecSQL(QStringLiteral("ANALYZE TABLE mailbox, master"));
  });
  return server;
}

TBenchUI& UI() {
  return ScreenSetUp<TBenchUI>(Server(), EncodeDateTime(2025, 1, 6, 10, 0, 0, 0));
}

// The screen, made once, opened as the shell opens it (on the inbox).
TMailListForm& Form() {
  struct THeld {
    THeld() {
      Form = std::make_unique<TMailListForm>();
      Form->SetContext(&UI().Context);
      Form->Initialize();
      Form->resize(1200, 800);
      ShowExposed(*Form);
      Form->RefreshDisplay();
      QApplication::processEvents();
    }
    std::unique_ptr<TMailListForm> Form;
  };
  return *ScreenSetUp<THeld>().Form;
}

QTreeWidgetItem* AccountNode() {
  return Form().TreeViewFolder()->topLevelItem(0);
}

QTreeWidgetItem* FolderNode(const QString& AKey) {
  TMailListForm& form = Form();
  return form.FindFolderNode(form.MailAccounts()[0]->Key(), AKey);
}

// The account's own folder (お得意様), the one the inbox is changed from.
QTreeWidgetItem* UserFolderNode() {
  QTreeWidgetItem* account = AccountNode();
  for (int i = 0; i < account->childCount(); ++i)
    if (QTreeWidgetItem* node = account->child(i); node->text(0) == QStringLiteral("お得意様"))
      return node;
  return nullptr;
}

// What a bare side sends and fills: the statements as sent and the screen's table size.
struct TMailCaptured {
  std::vector<TCapturedStatement> Statements;
  int Rows = 0;
  int Cols = 0;
};

// The inbox change of the screen, captured once (whichever side runs first).
const TMailCaptured& FolderCaptured() {
  static TMailCaptured captured;
  if (!captured.Statements.empty()) return captured;
  TMailListForm& form = Form();
  QTreeWidget* tree = form.TreeViewFolder();
  tree->setCurrentItem(UserFolderNode());
  captured.Statements = CaptureStatements(UI().Database.Connection(), "FolderChange",
                                          [&] { tree->setCurrentItem(FolderNode(InboxKey)); });
  captured.Rows = form.Grid()->RowCount() - 1;
  captured.Cols = form.Grid()->ColCount();
  return captured;
}

// The account view's refresh, captured once.
const TMailCaptured& AccountCaptured() {
  static TMailCaptured captured;
  if (!captured.Statements.empty()) return captured;
  TMailListForm& form = Form();
  form.TreeViewFolder()->setCurrentItem(AccountNode());
  QTreeWidget* view = form.ListViewAccount();
  captured.Statements = CaptureStatements(UI().Database.Connection(), "AccountView",
                                          [&] { form.RefreshAccountInfo(); });
  for (QTreeWidgetItemIterator item(view); *item; ++item) ++captured.Rows;
  captured.Cols = view->columnCount();
  return captured;
}

void FolderChangeScreen(benchmark::State& AState) {
  TMailListForm& form = Form();
  QTreeWidget* tree = form.TreeViewFolder();
  QTreeWidgetItem* inbox = FolderNode(InboxKey);
  QTreeWidgetItem* other = UserFolderNode();
  if (!inbox || !other) {
    AState.SkipWithError("no folders");
    return;
  }
  const TMailCaptured& captured = FolderCaptured();
  for (auto _ : AState) {
    AState.PauseTiming();
    tree->setCurrentItem(other);
    AState.ResumeTiming();
    tree->setCurrentItem(inbox);
    form.Grid()->viewport()->repaint();
  }
  AState.counters["rows"] = form.Grid()->RowCount() - 1;
  AState.counters["statements"] = double(captured.Statements.size());
}

void FolderChangeBare(benchmark::State& AState) {
  TBenchServer& server = Server();
  const TMailCaptured& captured = FolderCaptured();
  TBareStatements statements(server, captured.Statements);
  const int listStatement = statements.IndexOf(u"SELECT accountKey,messageID");
  if (listStatement < 0) {
    AState.SkipWithError("the screen's run sent no list");
    return;
  }
  QList<QStringList> list;
  // The first run prepares the bound statements, outside the timing.
  statements.Run(listStatement, &list);
  TPlainTable table(1200, 800);
  int rows = 0;
  for (auto _ : AState) {
    statements.Run(listStatement, &list);
    rows = int(list.size());
    table.Fill(rows, captured.Cols, [&list](int ARow, int ACol) {
      const QStringList& row = list[ARow];
      return ACol < row.size() ? row[ACol] : QString();
    });
    table.Paint();
  }
  AState.counters["rows"] = rows;
}

void AccountViewScreen(benchmark::State& AState) {
  TMailListForm& form = Form();
  const TMailCaptured& captured = AccountCaptured();
  form.TreeViewFolder()->setCurrentItem(AccountNode());
  QTreeWidget* view = form.ListViewAccount();
  for (auto _ : AState) {
    form.RefreshAccountInfo();
    view->viewport()->repaint();
  }
  AState.counters["items"] = captured.Rows;
  AState.counters["statements"] = double(captured.Statements.size());
}

void AccountViewBare(benchmark::State& AState) {
  TBenchServer& server = Server();
  const TMailCaptured& captured = AccountCaptured();
  TBareStatements statements(server, captured.Statements);
  // The first run prepares the bound statements, outside the timing.
  statements.Run();
  TPlainTable table(800, 600);
  for (auto _ : AState) {
    statements.Run();
    table.Fill(captured.Rows, captured.Cols, NumberCell);
    table.Paint();
  }
}

void ShowLargeMail(benchmark::State& AState) {
  TMailListForm& form = Form();
  form.TreeViewFolder()->setCurrentItem(FolderNode(InboxKey));
  TExGrid* grid = form.Grid();
  if (grid->RowCount() < 3 || grid->Cells(1, 1) != LargeMailID) {
    AState.SkipWithError("the large mail is not the first row");
    return;
  }
  TMailViewerWidget* viewer = form.Viewer();
  for (auto _ : AState) {
    // Another mail first: the screen shows a mail again only when it changes.
    AState.PauseTiming();
    form.ClickRow(2, Qt::NoModifier);
    AState.ResumeTiming();
    form.ClickRow(1, Qt::NoModifier);
    viewer->repaint();
  }
  AState.counters["bytes"] = double(viewer->Source().size());
  AState.counters["attachments"] = viewer->Attachments().Count();
}

void RegisterAll() {
  benchmark::RegisterBenchmark("MailClient/FolderChange/Screen", FolderChangeScreen)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MailClient/FolderChange/Bare", FolderChangeBare)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MailClient/AccountView/Screen", AccountViewScreen)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MailClient/AccountView/Bare", AccountViewBare)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MailClient/ShowLargeMail", ShowLargeMail)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  pelok::RegisterAll();
  return pelok::RunScreenBenchmarks(argc, argv);
}
