/*
 * Runs the master database class on a fresh schema: settings, shops, staff and dealers are saved
 * through it and read back through it or by SQL on a separate connection. Loading into a list
 * depends on update stamps. An unchanged list returns 0 without being read again, so tests first
 * age the stamps and then change a row from a second connection, which must refresh the objects
 * already held. Numbers for new rows are drawn one after another, even when two connections save
 * at once. Statement hooks count queries and time that race.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>

#include "databases/accounts.h"
#include "databases/connection.h"
#include "databases/databasecreation.h"
#include "databases/masterdatabase.h"
#include "lib/cashitems.h"
#include "lib/errors.h"
#include "lib/mailaccounts.h"
#include "lib/masterfactory.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "tests/support/databasefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Gives each test the tables, an account for company 1060, a pinned clock and one open connection,
// FDb. FDatabase of the base class is used beside it to prepare and inspect rows by SQL.
class MasterStorageTest : public test::TDatabaseTest {
 protected:
  void SetUp() override {
    test::TDatabaseTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // code would go on with no database to create tables in.
    if (HasFatalFailure()) return;
    CreateSchemaTables("all_master_calendar.sql");
    CreateSchemaTables("company_masters.sql");
    CreateSchemaTables("company_customers.sql");
    // The account must be complete before NewDatabase, which connects with the parameters held in
    // it.
    FAccount.SetCompanyID(1060);
    FAccount.SetShopID(1);
    FAccount.SetUpdateKey("UK1");
    ServerParams(FAccount.DBParams(), FDatabaseName);
    FDb = NewDatabase();
    ASSERT_TRUE(FDb->Connected());
  }
  // Opens another connection that shares FAccount by pointer, so it can play a second workstation
  // of the same company. Changing FAccount later also affects databases already open, which the
  // staff tests use to switch the company.
  std::unique_ptr<TMasterDatabase> NewDatabase() {
    return std::make_unique<TMasterDatabase>(&FAccount, false);
  }
  QString Text(const QString& ASQL) { return FDatabase->GetStringValue(ASQL); }
  // Rows stamped before now, so that a save of this second counts as newer.
  void AgeStamps(const QString& ATable) {
    FDatabase->ExecSQL("UPDATE " + ATable + " SET updateTime='2000-01-01'");
  }

  // Register times and "today" are compared with this moment, so they do not depend on the day the
  // tests run.
  test::TPinnedClock FClock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};
  TAccount FAccount;
  // Declared after FAccount because it keeps a pointer to it: members are destroyed in reverse
  // order, so the database goes first.
  std::unique_ptr<TMasterDatabase> FDb;
};

// --- master items ---------------------------------------------------------------------

struct TKindCase {
  // The masterType, which is also what the factory takes and what the key begins with.
  const char* Word;
  // Gets the base pointer and casts it without a check, so the class named in the cast must be the
  // one the factory builds for Word.
  std::function<void(TMasterItem*)> Set;
  const char* Params;  // param1|param2|param3|param4|exparam as stored; nullptr: not compared
};

// Compares the stored text of the parameters as well as the reloaded object. Rows already in use
// have this format, so a change that saves and loads consistently but writes other text must still
// fail.
TEST_F(MasterStorageTest, EveryKindWritesItsColumnsAndReadsBackEqual) {
  const std::vector<TKindCase> cases = {
      {"REASON",
       [](TMasterItem* i) {
         static_cast<TReason*>(i)->SetKind(rkAction);
         // The timings are a bit mask: bits 0 and 2 give 1 + 4 = 5.
         static_cast<TReason*>(i)->SetTimings({rtNew, rtReturn});
       },
       "2|5|||"},
      {"GENERATION",
       [](TMasterItem* i) {
         static_cast<TGeneration*>(i)->SetMinAge(20);
         static_cast<TGeneration*>(i)->SetMaxAge(29);
       },
       "20|29|||"},
      {"CYCLE", [](TMasterItem* i) { static_cast<TCycle*>(i)->SetMaxDays(59); }, "0|59|||"},
      {"SERVICE",
       [](TMasterItem* i) {
         // Menu kinds are stored as a comma list of their numbers, "0,2", not as a mask, which
         // would give 5.
         static_cast<TService*>(i)->SetMenuKinds({mkTech, mkCourse});
       },
       "0,2||||"},
      {"CATEGORY",
       [](TMasterItem* i) {
         auto* c = static_cast<TMenuCategory*>(i);
         c->SetServiceKey("SERVICE_1060_1");
         c->SetMenuKind(mkItem);
         c->SetAggregates(6);
         // Inherited properties are a mask again, bits 0 and 5, so 1 + 32 = 33. The key list in
         // exparam is closed by the entry [END].
         c->SetInherits({mpKind, mpPrice});
         c->WorkKeys().Add("WORK_1060_1");
       },
       "SERVICE_1060_1|1|6|33|WORK_1060_1,[END]"},
      {"WORK",
       [](TMasterItem* i) {
         auto* w = static_cast<TWork*>(i);
         w->SetMinutes(30);
         // Stored with one decimal, 1.25 becomes 1.3; the comparison after loading has to allow
         // for that.
         w->SetPoint(1.25);
         // Only 1000 and 1100 are stored. The tax of 100 is not, and has to come back as their
         // difference.
         w->SetPrice(TPrice(1000, 100, 1100));
       },
       "30|1.3|1000|1100|"},
      {"JOB", [](TMasterItem* i) { static_cast<TJob*>(i)->SetUnFixed(true); }, "1||||"},
      {"CLAIM",
       [](TMasterItem* i) {
         static_cast<TClaim*>(i)->SetServiceKey("S");
         static_cast<TClaim*>(i)->SetCategoryKey("C");
       },
       "S|C|||"},
      {"AGGREGATE", [](TMasterItem* i) { i->SetValue("64"); }, "64|0|||"},
      {"STAFFRANK", [](TMasterItem* i) { static_cast<TStaffRank*>(i)->SetStaffKind(skClerical); },
       "2||||"},
      {"CASHCATEGORY", [](TMasterItem* i) { static_cast<TCashCategory*>(i)->SetDirection(1); },
       "1||||"},
      {"SHIFT",
       [](TMasterItem* i) {
         auto* s = static_cast<TShiftDetail*>(i);
         s->SetShift(tcsHoliday);
         // The rate is written with two decimals, hence 0.50.
         s->SetDayRate(0.5);
       },
       "1||0.50||"},
      {"ATTENDANCE",
       [](TMasterItem* i) {
         // Bits 2 and 3, so 4 + 8 = 12.
         static_cast<TAttendanceDetail*>(i)->SetAttendances({akLate, akEarly});
       },
       "12||||"},
      {"SHIFTGROUP",
       [](TMasterItem* i) { static_cast<TShiftDetailGroup*>(i)->ShiftKeys().Add("SHIFT_1060_1"); },
       "||||SHIFT_1060_1,[END]"},
      {"CREDIT", [](TMasterItem* i) { static_cast<TCreditCard*>(i)->SetRate(0.05); }, "0.05||||"},
      {"DISCOUNT",
       [](TMasterItem* i) {
         auto* d = static_cast<TDiscountItem*>(i);
         // A list of numbers as for the service: mkItem is written as 1, where a mask would hold
         // 2.
         d->SetKinds({mkItem});
         d->SetDiscountKind(dkDirect);
         d->SetValue("500");
         d->SetValueType(dvtInput);
       },
       "1|1|500|1|"},
      {"TAG", [](TMasterItem* i) { static_cast<TTagItem*>(i)->SetCategories({tcSlip}); }, "2||||"},
      {"TEMPLATE",
       [](TMasterItem* i) {
         static_cast<TTemplateText*>(i)->SetKind(tkCard);
         static_cast<TTemplateText*>(i)->SetCategory("礼状");
         static_cast<TTemplateText*>(i)->SetBody("本文 'quoted'");
       },
       "2|礼状|||本文 'quoted'"},
      {"TIMEPERIOD",
       [](TMasterItem* i) {
         // Times are stored as zero-padded hh:mm, so 9:05 reads 09:05.
         static_cast<TTimePeriod*>(i)->SetStartTime(THMTime(9, 5));
         static_cast<TTimePeriod*>(i)->SetEndTime(THMTime(18, 0));
         static_cast<TTimePeriod*>(i)->SetUsages({tpuShift});
       },
       "09:05|18:00|1||"},
      {"MENUSHEET",
       [](TMasterItem* i) {
         static_cast<TMenuSheet*>(i)->SetIsAuto(true);
         // Bits 2 and 8, so 4 + 256 = 260.
         static_cast<TMenuSheet*>(i)->SetManages({mpUsage, mpStock});
       },
       "|1|260||"},
      {"TIMESHIFT", [](TMasterItem*) {}, "09:00|18:00|||"},
      {"MAILFOLDER",
       [](TMasterItem* i) {
         auto* f = static_cast<TMailFolder*>(i);
         f->SetShopKey("1060_1");
         f->SetMailAccountKey("MAILACCOUNT_1060_1");
         f->SetImageName("inbox");
       },
       "1060_1|MAILACCOUNT_1060_1|0|inbox|"},
      {"MAILFILTER",
       [](TMasterItem* i) {
         // The parameter text is not compared for this kind; the reloaded filter must still equal
         // the saved one.
         auto* f = static_cast<TMailFilter*>(i);
         f->SetShopKey("1060_1");
         f->SetEnabled(false);
         f->SetDestinationKey("MAILFOLDER_1060_1");
       },
       nullptr},
      {"MENURANK", [](TMasterItem*) {}, "||||"},
  };
  for (const TKindCase& c : cases) {
    // Names the kind in the output when a check inside the loop fails.
    SCOPED_TRACE(c.Word);
    std::unique_ptr<TMasterItem> item = CreateMasterItem(c.Word);
    item->SetName(QStringLiteral("名前 '%1'").arg(c.Word));
    item->SetParentKey("1060_1");
    item->SetSortIndex(4);
    c.Set(item.get());
    EXPECT_EQ(FDb->SaveMaster(item.get()), 1);
    // Numbers are counted for each kind separately, so each one starts at 1 here.
    EXPECT_EQ(item->Key(), QStringLiteral("%1_1060_1").arg(c.Word));
    if (c.Params) {
      // CONCAT_WS leaves out NULL arguments together with their separator. An expected text such
      // as "2|5|||" with its four separators therefore also demands that unused columns hold empty
      // strings and not NULL.
      EXPECT_EQ(Text("SELECT CONCAT_WS('|',param1,param2,param3,param4,exparam) FROM master WHERE "
                     "masterKey='" +
                     item->Key() + "'"),
                QString::fromUtf8(c.Params));
    }
    std::unique_ptr<TMasterItem> loaded = FDb->LoadMaster(item->Key());
    ASSERT_TRUE(loaded);
    // Shows that the key led the factory to the right derived class, on which the cast below
    // relies.
    EXPECT_EQ(loaded->ClassName(), item->ClassName());
    // The stamp and update key come from saving and may differ from those in the item, so they are
    // copied over to let Equals judge the rest.
    item->SetUpdateTime(loaded->UpdateTime());
    item->SetUpdateKey(loaded->UpdateKey());
    if (QString(c.Word) == "WORK") {
      EXPECT_EQ(static_cast<TWork*>(loaded.get())->Price().Tax, 100);
      // Brings the item to the rounded value that was stored, otherwise 1.25 would be compared
      // with 1.3.
      static_cast<TWork*>(item.get())->SetPoint(1.3);
    }
    EXPECT_TRUE(loaded->Equals(item.get())) << loaded->ToJsonString().toStdString() << "\n"
                                            << item->ToJsonString().toStdString();
  }
}

TEST_F(MasterStorageTest, TextsThatAreNoNumbersReadAsTheDefaults) {
  // The rows are written by SQL because the classes would not save such texts themselves.
  for (const char* word : {"REASON", "CREDIT", "SHIFT", "CASHCATEGORY", "MAILFILTER"})
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO master(companyID,masterType,masterID,masterKey,"
                                      "param1,param2,param3) VALUES(1060,'%1',1,'%1_1060_1','x',"
                                      "'x','x')")
                           .arg(word));
  auto reason = FDb->LoadMaster("REASON_1060_1");
  // An unreadable mask means all three timings, not none, so such a reason stays usable
  // everywhere.
  EXPECT_EQ(static_cast<TReason*>(reason.get())->Timings(),
            TReasonTimings({rtNew, rtContinue, rtReturn}));
  // The loaded object is a temporary that lives to the end of the whole expression, so using its
  // pointer inside this one check is fine.
  EXPECT_DOUBLE_EQ(static_cast<TCreditCard*>(FDb->LoadMaster("CREDIT_1060_1").get())->Rate(), 0.03);
  EXPECT_DOUBLE_EQ(static_cast<TShiftDetail*>(FDb->LoadMaster("SHIFT_1060_1").get())->DayRate(), 1);
  EXPECT_EQ(static_cast<TCashCategory*>(FDb->LoadMaster("CASHCATEGORY_1060_1").get())->Direction(),
            -1);
  EXPECT_TRUE(static_cast<TMailFilter*>(FDb->LoadMaster("MAILFILTER_1060_1").get())->Enabled());
  // A key without a row gives null.
  EXPECT_FALSE(FDb->LoadMaster("REASON_1060_9"));
}

TEST_F(MasterStorageTest, NumbersAggregateBitsAndTheCategoryCascade) {
  TReason first, second;
  FDb->SaveMaster(&first);
  FDb->SaveMaster(&second);
  EXPECT_EQ(first.Key(), "REASON_1060_1");
  EXPECT_EQ(second.Key(), "REASON_1060_2");
  EXPECT_EQ(first.RegisterTime(), EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  // The next number is one above the highest of that type: reasons 1 and 2 exist, so 3; there is
  // no generation yet, so 1.
  EXPECT_EQ(FDb->GetNewMasterID("REASON"), 3);
  EXPECT_EQ(FDb->GetNewMasterID("GENERATION"), 1);

  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey) VALUES "
      "(1060,'AGGREGATE',2,'AGGREGATE_1060_2')");
  // No value is set, so saving derives the bit from the number: ID 3 gives 1 << 3 = 8. In the
  // kinds test above, a value that was set is kept.
  TAggregateCategory aggregate;
  FDb->SaveMaster(&aggregate);
  EXPECT_EQ(aggregate.ID(), 3);
  EXPECT_EQ(Text("SELECT param1 FROM master WHERE masterKey='AGGREGATE_1060_3'"), "8");
  // No INTEGER mask holds bit 31: refused, and the number is given back.
  FDatabase->ExecSQL("UPDATE master SET masterID=30 WHERE masterKey='AGGREGATE_1060_3'");
  TAggregateCategory tooMany;
  // With 30 as the highest number the next would be 31. The two rows counted below are numbers 2
  // and 30, so nothing was written.
  EXPECT_THROW(FDb->SaveMaster(&tooMany), EValidationError);
  EXPECT_EQ(tooMany.ID(), 0);
  EXPECT_EQ(FDatabase->GetIntValue("SELECT COUNT(*) FROM master WHERE masterType='AGGREGATE'"), 2);

  // Two menus of one service in different categories; only the first belongs to the category saved
  // next, which gets number 1.
  FDatabase->ExecSQL(
      "INSERT INTO menu(companyID,menuID,menuKey,name,categoryKey,serviceKey) VALUES "
      "(1060,1,'MENU_1060_1','カット','CATEGORY_1060_1','SERVICE_1060_1'),"
      "(1060,2,'MENU_1060_2','カラー','CATEGORY_1060_2','SERVICE_1060_1')");
  TMenuCategory category;
  category.SetServiceKey("SERVICE_1060_1");
  FDb->SaveMaster(&category);
  category.SetServiceKey("SERVICE_1060_2");
  // The flag makes the save carry the new service over to the menus of the category. The menu of
  // the other category keeps its service.
  category.SetServiceChanged(true);
  FDb->SaveMaster(&category);
  EXPECT_EQ(Text("SELECT GROUP_CONCAT(serviceKey ORDER BY menuID) FROM menu"),
            "SERVICE_1060_2,SERVICE_1060_1");
  // The lookup picks the table by the key, so menus are found as well; the second argument is
  // returned when there is no row.
  EXPECT_EQ(FDb->GetMasterName("MENU_1060_2", "?"), "カラー");
  EXPECT_EQ(FDb->GetMasterName("MENU_1060_9", "?"), "?");
}

TEST_F(MasterStorageTest, CachedListsReloadIntoTheSameObjects) {
  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,sortIndex,"
      "deleted,updateTime) VALUES (0,'REASON',1,'REASON_0_1','system',2,0,NOW())");
  for (int i = 1; i <= 3; ++i) {
    TReason reason;
    // Sort indexes 3, 3 and 1 with the system row at 2 put number 3 first, the system row second
    // and number 1 last. Number 2 is deleted and missing from a list of live rows.
    reason.SetSortIndex(i == 3 ? 1 : 3);
    reason.SetDeleted(i == 2);
    FDb->SaveMaster(&reason);
  }
  AgeStamps("master");
  TMasterList list;
  // The last argument 0 asks for live rows only, -1 for deleted ones too. The result is the number
  // of rows read, or 0 when the list is still current.
  EXPECT_EQ(FDb->LoadMasters("REASON", list, 0), 3);
  EXPECT_EQ(list[0]->Key(), "REASON_1060_3");
  EXPECT_EQ(list[1]->Key(), "REASON_0_1");
  EXPECT_EQ(FDb->LoadMasters("REASON", list, 0), 0);
  TMasterItem* first = list[0];

  // Saves over its own connection, so FDb can learn of the change only from the newer stamp in the
  // table.
  auto other = NewDatabase();
  auto changed = other->LoadMaster("REASON_1060_3");
  changed->SetName("changed");
  other->SaveMaster(changed.get());
  // One changed row makes the whole list be read again, but into the objects it already holds, so
  // pointers kept by callers stay valid.
  EXPECT_EQ(FDb->LoadMasters("REASON", list, 0), 3);
  EXPECT_EQ(list[0], first);
  EXPECT_EQ(first->Name(), "changed");
  // Another filter is another list: the deleted reason joins, nothing is stale.
  EXPECT_EQ(FDb->LoadMasters("REASON", list, -1), 4);
  EXPECT_EQ(FDb->LoadMasters("REASON", list, 0), 3);
  EXPECT_EQ(list.Count(), 3);

  EXPECT_EQ(FDb->LoadMasters("REASON", list, TMasterItemCheckFunc()), 3);
  // A function given by the caller decides about deleted rows as well, so accepting everything
  // gives 4. The empty function above lists live rows only.
  EXPECT_EQ(FDb->LoadMasters("REASON", list, [](TMasterItem*) { return true; }), 4);

  // The system database's rows, wherever that database lives.
  SetSystemDatabaseName(FDatabaseName);
  TMasterList system;
  // The same database now serves as the system one, so all four reasons are found there. This list
  // is cached like the others, and the second call gives 0.
  EXPECT_EQ(FDb->LoadSysMasters("REASON", system, -1), 4);
  EXPECT_EQ(FDb->LoadSysMasters("REASON", system, -1), 0);
}

TEST_F(MasterStorageTest, OrdersDeletionAndNames) {
  TMasterList empty;
  EXPECT_EQ(FDb->SaveMasterOrders(empty), 0);
  TMasterList list;
  for (int i = 0; i < 2; ++i) {
    auto* job = new TJob();
    job->SetName(QStringLiteral("job%1").arg(i));
    FDb->SaveMaster(job);
    // Set after the save, so only SaveMasterOrders can bring 10 and 9 into the table.
    job->SetSortIndex(10 - i);
    list.Add(job);
  }
  EXPECT_EQ(FDb->SaveMasterOrders(list), 2);
  EXPECT_EQ(Text("SELECT GROUP_CONCAT(sortIndex ORDER BY masterID) FROM master"), "10,9");
  AgeStamps("master");
  FDb->DeleteMaster("JOB_1060_1");
  FDb->DeleteMaster("JOB_1060_1");
  // The two digits are the deleted mark and whether the stamp is recent: 11 after deleting, 10
  // when the row is deleted but its stamp was left old.
  EXPECT_EQ(Text("SELECT CONCAT(deleted,updateTime>'2001-01-01') FROM master WHERE masterID=1"),
            "11");
  AgeStamps("master");
  FDb->DeleteMaster("JOB_1060_1");  // already deleted: not stamped again
  EXPECT_EQ(Text("SELECT CONCAT(deleted,updateTime>'2001-01-01') FROM master WHERE masterID=1"),
            "10");
  FDb->RestoreMaster("JOB_1060_1");
  EXPECT_EQ(Text("SELECT deleted FROM master WHERE masterID=1"), "0");
  EXPECT_EQ(FDb->GetMasterName("JOB_1060_2", "?"), "job1");
  EXPECT_EQ(FDb->GetMasterName("JOB_1060_7", "?"), "?");
  // The key is taken as one literal text. Were its quote to end the string, the condition would
  // match a row and return a name.
  EXPECT_EQ(FDb->GetMasterName("JOB_1060_1' OR '1'='1", "?"), "?");

  for (int i = 0; i < 3; ++i) {
    TTemplateText text;
    text.SetShopKey("1060_1");
    text.SetKind(tkMail);
    // Templates 0 and 2 go to A and 1 to B, so each category must be listed once, and A holds t0
    // and t2.
    text.SetCategory(i == 1 ? "B" : "A");
    text.SetName(QStringLiteral("t%1").arg(i));
    text.SetSortIndex(i);
    FDb->SaveMaster(&text);
  }
  TStringList categories;
  EXPECT_EQ(FDb->LoadTemplateCategories("1060_1", tkMail, categories), 2);
  EXPECT_EQ(categories.CommaText(), "A,B");
  TTemplateList templates;
  EXPECT_EQ(FDb->LoadTemplates("1060_1", tkMail, "A", templates), 2);
  EXPECT_EQ(templates[1]->Name(), "t2");
  EXPECT_EQ(FDb->LoadTemplates("1060_1", tkCard, "", templates), 0);
}

TEST_F(MasterStorageTest, MasterColorsAreThoseOfLiveRowsEachOnce) {
  EXPECT_TRUE(FDb->GetMasterColors().isEmpty());
  // Only two colours remain: the first pair counts once, the third row is deleted, and the fifth
  // loses its colour to NULL below.
  const std::pair<TColor, bool> rows[] = {
      {0x0000FF, false}, {0x0000FF, false}, {0x00FF00, true}, {0xFF0000, false}, {0x123456, false}};
  for (const auto& [color, deleted] : rows) {
    TJob job;
    job.SetColor(color);
    job.SetDeleted(deleted);
    FDb->SaveMaster(&job);
  }
  FDatabase->ExecSQL("UPDATE master SET color=NULL WHERE masterID=5");
  QList<int> colors = FDb->GetMasterColors();
  // The order of the result is not promised, so it is sorted before comparing.
  std::sort(colors.begin(), colors.end());
  EXPECT_EQ(colors, QList<int>({0x0000FF, 0xFF0000}));
}

TEST_F(MasterStorageTest, MailAccountPasswordsStayOutOfTraceAndErrors) {
  QTemporaryDir dir;
  const QString traceFile = dir.filePath("trace.log");
  // Tracing is part of the connection parameters, so it must be set before the database is
  // created.
  FAccount.DBParams().SetValues("MonitorBy", "FLATFILE");
  FAccount.DBParams().SetValues("MonitorFileName", traceFile);
  auto db = NewDatabase();
  db->SetEnabledTrace(true);
  // Makes the server reject a text that is too long instead of cutting it with a warning; the
  // failing save below needs that error.
  db->ExecSQL("SET SESSION sql_mode='STRICT_ALL_TABLES'");

  // Both contain S3cret, so one search covers them. The quote in the second one also puts the
  // escaping to the test, as an escaped password must be hidden too.
  const QString smtpPassword = "smtp-S3cret!", receivePassword = "pop-S3cret'";
  auto account = [&](const QString& AServer, int AInterval) {
    auto a = std::make_unique<TMailAccount>();
    a->SetParentKey("1060_1");
    a->SetReceiveServer(AServer);
    a->SetReceiveInterval(AInterval);
    a->SetSMTPPassword(smtpPassword);
    a->SetReceivePassword(receivePassword);
    a->SetOptions({moUseHotpepper});
    return a;
  };
  // Three accounts are stored: one with server and interval, one without a server, one with
  // interval 0. Only the first can receive, which explains the single receiver counted below.
  auto receiving = account("pop.example.jp", 5);
  db->SaveMaster(receiving.get());
  db->SaveMaster(account("", 5).get());
  db->SaveMaster(account("pop.example.jp", 0).get());

  auto failing = account("pop.example.jp", 5);
  failing->SetName(QString(300, QLatin1Char('x')));
  try {
    db->SaveMaster(failing.get());
    FAIL();
  } catch (const EDatabaseError& E) {
    // The error carries the statement that failed, which is a second way for a password to get
    // into a log.
    EXPECT_FALSE(E.Statement().contains("S3cret"));
    EXPECT_FALSE(E.Message().contains("S3cret"));
  }
  // Closes the connection so that the trace is written out before it is read.
  db.reset();
  QFile trace(traceFile);
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  const QString traced = QString::fromUtf8(trace.readAll());
  // Without this check an empty trace would pass the next one as well.
  EXPECT_TRUE(traced.contains("REPLACE INTO master"));
  EXPECT_FALSE(traced.contains("S3cret"));

  auto loaded = FDb->LoadMaster(receiving->Key());
  auto* mail = static_cast<TMailAccount*>(loaded.get());
  // The passwords are left out of the trace only; the table gives them back unchanged.
  EXPECT_EQ(mail->SMTPPassword(), smtpPassword);
  EXPECT_EQ(mail->ReceivePassword(), receivePassword);
  EXPECT_EQ(FDb->GetMailAccountCount("1060_1", false), 3);
  EXPECT_EQ(FDb->GetMailAccountCount("1060_1", true), 2);
  EXPECT_EQ(FDb->GetMailReceiverCount("1060_1"), 1);
  EXPECT_TRUE(FDb->EnabledHotpepper("1060_1"));
  EXPECT_FALSE(FDb->EnabledHotpepper("1060_2"));
}

// --- shops ------------------------------------------------------------------------------

std::unique_ptr<TShop> NewShop(int AID) {
  auto shop = std::make_unique<TShop>();
  shop->SetID(AID);
  shop->SetKey(QStringLiteral("1060_%1").arg(AID));
  shop->SetName(QStringLiteral("店舗%1").arg(AID));
  shop->SetSortIndex(10 - AID);
  return shop;
}

TEST_F(MasterStorageTest, ShopsRoundTripAndStayCached) {
  auto shop = NewShop(1);
  shop->SetKind(skBarber);
  // Stored with five decimals, as the text 35.68123 below shows.
  shop->SetLatitude(35.6812345);
  shop->ServiceKeys().Add("SERVICE_1060_1");
  shop->ServiceKeys().Add("SERVICE_1060_2");
  shop->AddContact(ckTel, "03-1234-5678");
  shop->Address().SetAddress1("東京都'千代田区");
  EXPECT_EQ(FDb->SaveShop(shop.get()), 1);
  EXPECT_EQ(Text("SELECT CONCAT(serviceKeys,'|',latitude) FROM shop"),
            "SERVICE_1060_1,SERVICE_1060_2,[END]|35.68123");
  // A contact row carries the name of its owner.
  EXPECT_EQ(Text("SELECT name FROM contact WHERE sourceKey='1060_1'"), "店舗1");
  auto loaded = FDb->LoadShop("1060_1");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ServiceKeys().Count(), 2);
  EXPECT_EQ(loaded->Contacts().Count(), 1);
  EXPECT_EQ(loaded->Address().Address1(), "東京都'千代田区");
  EXPECT_EQ(FDb->GetShopKind("1060_1"), skBarber);
  // A shop key without its row is the head office's.
  EXPECT_EQ(FDb->GetShopKind("1060_9"), skOffice);
  EXPECT_EQ(FDb->GetShopName("1060_1", true), "店舗1");
  EXPECT_EQ(FDb->GetShopName("1060_9", true), "");
  EXPECT_FALSE(FDb->LoadShop("1060_9"));

  FDb->SaveShop(NewShop(2).get());
  AgeStamps("shop");
  TShopList shops;
  EXPECT_EQ(FDb->LoadShops(shops, true), 2);
  EXPECT_EQ(shops[0]->Key(), "1060_2");
  EXPECT_EQ(FDb->LoadShops(shops, true), 0);
  // Shop 1 comes second because its sort index is higher. The pointer must still be in the list
  // after the reload.
  TShop* held = shops[1];
  shop->SetShortName("本");
  NewDatabase()->SaveShop(shop.get());
  EXPECT_EQ(FDb->LoadShops(shops, true), 2);
  EXPECT_EQ(shops[1], held);
  EXPECT_EQ(held->ShortName(), "本");
  // The short name is preferred once there is one.
  EXPECT_EQ(FDb->GetMasterName("1060_1", "?"), "本");

  shop->SetSortIndex(0);
  // The list must not own the shop, which already belongs to the unique_ptr.
  TShopList orders(false);
  orders.Add(shop.get());
  EXPECT_EQ(FDb->SaveShopOrders(orders), 1);
  EXPECT_EQ(Text("SELECT sortIndex FROM shop WHERE shopKey='1060_1'"), "0");
}

TEST_F(MasterStorageTest, AShopWhoseContactsFailKeepsRowAndContactsWhole) {
  auto shop = NewShop(1);
  shop->AddContact(ckTel, "03-1234-5678");
  FDb->SaveShop(shop.get());
  // In strict mode the 300-character contact value raises an error, and only after other parts of
  // the shop may have been written.
  FDb->ExecSQL("SET SESSION sql_mode='STRICT_ALL_TABLES'");
  shop->SetName("renamed");
  shop->Contacts()[0]->SetValue("03-9999-9999");
  shop->AddContact(ckEmail, QString(300, QLatin1Char('a')));
  EXPECT_THROW(FDb->SaveShop(shop.get()), EDatabaseError);
  // The shop row and its contacts are saved together or not at all: the new name, the changed
  // number and the added contact are all absent, and the old contact is not marked deleted.
  EXPECT_EQ(Text("SELECT name FROM shop"), "店舗1");
  EXPECT_EQ(Text("SELECT GROUP_CONCAT(CONCAT(value,':',deleted)) FROM contact"), "03-1234-5678:0");
}

// --- staff ------------------------------------------------------------------------------

TEST_F(MasterStorageTest, StaffNumbersRoundTripAndTheReadRule) {
  // FDb is already open, yet the new keys begin with STAFF_12, so the company is read from the
  // account at each save.
  FAccount.SetCompanyID(12);
  TStaff first;
  first.SetFamilyName("山田");
  first.SetFirstName("花子");
  first.SetSexuality(-1);
  first.SetLeaveDate(EncodeDate(2024, 3, 31));
  first.AddContact(ckTel, "090-0000-0001");
  EXPECT_EQ(FDb->SaveStaff(&first), 1);
  EXPECT_EQ(first.Key(), "STAFF_12_1");
  // Reads as status 2, enrolled 0 and sexuality -1. The status was not set by the test; it follows
  // from the leave date, which lies before the pinned day.
  EXPECT_EQ(Text("SELECT CONCAT(status,enrolled,sexuality) FROM staff"), "20-1");
  EXPECT_EQ(Text("SELECT name FROM contact"), first.DisplayName());
  // A missing rate must load as the default 0.003 and not as 0.
  FDatabase->ExecSQL("UPDATE staff SET employmentInsuranceRate=NULL");
  auto loaded = FDb->LoadStaff("STAFF_12_1");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->LeaveDate(), EncodeDate(2024, 3, 31));
  EXPECT_EQ(loaded->Status(), esLeaved);
  EXPECT_EQ(loaded->Sexuality(), -1);
  EXPECT_DOUBLE_EQ(loaded->EmploymentInsuranceRate(), 0.003);
  EXPECT_EQ(loaded->Contacts().Count(), 1);
  EXPECT_EQ(FDb->GetStaffName("STAFF_12_1", false), "山田 花子");
  // A leaver stored without a leave date leaves today.
  FDatabase->ExecSQL("UPDATE staff SET leaveDate=NULL");
  // Today is the day of the pinned clock.
  EXPECT_EQ(FDb->LoadStaff("STAFF_12_1")->LeaveDate(), EncodeDate(2024, 5, 6));

  for (int i = 2; i <= 5; ++i) {
    TStaff staff;
    FDb->SaveStaff(&staff);
  }
  FDb->DeleteStaff("STAFF_12_5");
  TStaff sixth;
  FDb->SaveStaff(&sixth);
  // Number 5 is deleted but still taken, so the next one is 6. A reused number would tie old
  // records to a new person.
  EXPECT_EQ(sixth.Key(), "STAFF_12_6");
}

TEST_F(MasterStorageTest, TwoWorkstationsSavingNewStaffAtOnceGetOneAndTwo) {
  FAccount.SetCompanyID(12);
  // Each thread needs its own connection, and the two must be distinct sessions on the server for
  // one to wait for the other.
  auto a = NewDatabase(), b = NewDatabase();
  TStaff staffA, staffB;
  std::atomic<bool> go{false};
  std::string failure;
  std::thread second([&] {
    while (!go) QThread::msleep(2);
    // An exception leaving a std::thread ends the whole program, so it is kept as text and checked
    // after the join.
    try {
      b->SaveStaff(&staffB);
    } catch (const Exception& E) {
      failure = E.Message().toStdString();
    }
  });
  // The hook runs inside A's save. It lets B start and returns only once FDatabase, a third
  // connection, sees B's session waiting in GET_LOCK, so the overlap is certain and not a matter
  // of timing.
  a->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spAfterDraw) return;
    // A holds its number, not yet saved: B's save starts now and has to wait for A.
    go = true;
    EXPECT_TRUE(test::WaitUntilRunning(*FDatabase, b->Connection()->ThreadID(), "GET_LOCK"));
  });
  a->SaveStaff(&staffA);
  // failure and staffB are written by the other thread and may be read only after this.
  second.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(staffA.Key(), "STAFF_12_1");
  EXPECT_EQ(staffB.Key(), "STAFF_12_2");
  EXPECT_EQ(Text("SELECT GROUP_CONCAT(staffKey ORDER BY staffID) FROM staff"),
            "STAFF_12_1,STAFF_12_2");
}

TEST_F(MasterStorageTest, StaffListsFollowTheirShopFilter) {
  // Staff 1 and 3 belong to the first shop and 2 to the second; all three are also shown in a
  // third shop.
  for (const char* shop : {"1060_1", "1060_2", "1060_1"}) {
    TStaff staff;
    staff.SetShopKey(shop);
    staff.DisplayShopKeys().Add("1060_3");
    FDb->SaveStaff(&staff);
  }
  AgeStamps("staff");
  TStaffList list;
  EXPECT_EQ(FDb->LoadStaffs("1060_1", list, false), 2);
  // A list still current costs its freshness check alone.
  int statements = 0;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  EXPECT_EQ(FDb->LoadStaffs("1060_1", list, false), 0);
  EXPECT_EQ(statements, 1);
  TShopList shops;
  FDb->LoadShops(shops, false);
  // The first LoadShops above filled the list and ran statements of its own, which must not be
  // counted.
  statements = 0;
  EXPECT_EQ(FDb->LoadShops(shops, false), 0);
  // FDb outlives this function while the hook refers to a local counter, so the hook has to be
  // removed.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 1);
  TStaff* held = list[0];
  // An empty shop key means the staff of all shops. Staff already in the list keep their objects
  // although the filter has changed.
  EXPECT_EQ(FDb->LoadStaffs("", list, true), 3);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], held);
  EXPECT_EQ(FDb->LoadStaffs("1060_2", list, false), 1);
  EXPECT_EQ(list.Count(), 1);
  // A list emptied by its owner is read again, also when no row carries an update time.
  FDb->ExecSQL("UPDATE staff SET updateTime=NULL");
  list.Clear();
  EXPECT_EQ(FDb->LoadStaffs("1060_2", list, false), 1);

  // A staff member is shown in the own shop and in those listed as display shops, but not
  // elsewhere.
  EXPECT_TRUE(FDb->StaffIsDisplay("STAFF_1060_2", "1060_2"));
  EXPECT_TRUE(FDb->StaffIsDisplay("STAFF_1060_2", "1060_3"));
  EXPECT_FALSE(FDb->StaffIsDisplay("STAFF_1060_2", "1060_1"));
  FDb->SaveShop(NewShop(2).get());
  FDb->ExecSQL("UPDATE shop SET updateTime=NULL");
  TShopList unstamped;
  // A list that was not loaded before is filled even when no shop has a stamp to compare.
  EXPECT_EQ(FDb->LoadShops(unstamped, false), 1);
  ASSERT_TRUE(FDb->LoadStaffShop("STAFF_1060_2"));
  EXPECT_EQ(FDb->LoadStaffShop("STAFF_1060_2")->Key(), "1060_2");
  // The staff row exists, but its shop 1060_1 has no row, so the result is null.
  EXPECT_FALSE(FDb->LoadStaffShop("STAFF_1060_1"));
}

TEST_F(MasterStorageTest, FindStaffKeyTakesTheNameLiterally) {
  struct TPerson {
    const char* Family;
    const char* First;
    bool Deleted;
    int SortIndex;
  };
  // Keys follow this order, from STAFF_1060_1 to STAFF_1060_6. The deleted namesake and axb have
  // sort index 0, so they would be found first if deleted rows counted or if _ matched any
  // character.
  const TPerson people[] = {{"佐藤", "一郎", true, 0}, {"佐藤", "一郎", false, 5},
                            {"O'", "Brien", false, 1}, {"百%", "花子", false, 1},
                            {"a_b", "c", false, 1},    {"axb", "c", false, 0}};
  for (const TPerson& p : people) {
    TStaff staff;
    staff.SetFamilyName(p.Family);
    staff.SetFirstName(p.First);
    staff.SetDeleted(p.Deleted);
    staff.SetSortIndex(p.SortIndex);
    FDb->SaveStaff(&staff);
  }
  // Spaces, the full-width one included, do not matter, and a name consisting only of them finds
  // nobody. As a pattern "x_" would match the xb in axb, but taken literally it matches nothing.
  const struct {
    const char* Name;
    const char* Key;
  } cases[] = {
      {"佐藤　一郎", "STAFF_1060_2"},  // the live namesake wins
      {" O' Brien ", "STAFF_1060_3"},
      {"百%", "STAFF_1060_4"},
      {"%", "STAFF_1060_4"},
      {"a_b", "STAFF_1060_5"},
      {"_", "STAFF_1060_5"},
      {"x_", ""},
      {"　 ", ""},
      {"", ""},
      {"\\", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FDb->FindStaffKey(QString::fromUtf8(c.Name)), c.Key) << c.Name;
}

// --- dealers ----------------------------------------------------------------------------

TEST_F(MasterStorageTest, DealersShareOneSequenceAndKeepTheirInstances) {
  // The three kinds draw from one sequence, so the maker gets 2 and the vendor 3 although each is
  // the first of its kind.
  auto supplier = CreateDealer(dkSupplier);
  supplier->SetName("問屋");
  supplier->AddContact(ckTel, "03-0000-0000");
  FDb->SaveDealer(supplier.get());
  auto maker = CreateDealer(dkMaker);
  maker->SetName("メーカー");
  maker->SetShortName("M");
  FDb->SaveDealer(maker.get());
  auto vendor = CreateDealer(dkVendor);
  FDb->SaveDealer(vendor.get());
  EXPECT_EQ(supplier->Key(), "SUPPLIER_1060_1");
  EXPECT_EQ(maker->Key(), "MAKER_1060_2");
  EXPECT_EQ(vendor->ID(), 3);
  EXPECT_EQ(Text("SELECT name FROM contact"), "問屋");

  auto loaded = FDb->LoadDealer("MAKER_1060_2");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ClassName(), "TMaker");
  EXPECT_FALSE(FDb->LoadDealer("MAKER_1060_9"));
  EXPECT_EQ(FDb->GetMasterName("MAKER_1060_2", "?"), "M");
  EXPECT_EQ(FDb->GetMasterName("SUPPLIER_1060_1", "?"), "問屋");
  // For a dealer key without a row the name is empty; the fallback is not used, unlike for master
  // items.
  EXPECT_EQ(FDb->GetMasterName("SUPPLIER_1060_9", "?"), "");

  TDealerList list;
  EXPECT_EQ(FDb->LoadDealers({dkSupplier, dkMaker}, list, 0), 2);
  TDealer* held = list[0];
  FDb->DeleteDealer("SUPPLIER_1060_1");
  // The result counts the rows that match the filter, here the maker alone, while the list keeps
  // the object of the deleted supplier. Anyone walking the list has to filter it.
  EXPECT_EQ(FDb->LoadDealers({dkSupplier, dkMaker}, list, 0), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(FDb->LoadDealers({dkSupplier}, list, -1), 1);
  EXPECT_EQ(list.Count(), 2);
  // Reading with -1 updates the object held since the first load, so its deleted mark is now set
  // on the same instance.
  EXPECT_TRUE(list.Contains(held));
  EXPECT_TRUE(held->Deleted());
  // An empty set means all kinds: the maker and the vendor are live, and the vendor joins the two
  // dealers already in the list.
  EXPECT_EQ(FDb->LoadDealers({}, list, 0), 2);
  EXPECT_EQ(list.Count(), 3);
}

}  // namespace
}  // namespace pelok
