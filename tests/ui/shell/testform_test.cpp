#include "ui/shell/testform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "databases/accounts.h"
#include "lib/clock.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/scores.h"
#include "lib/slips.h"
#include "tests/support/shellfixture.h"
#include "tests/support/slipeditordouble.h"
#include "tests/support/uidoubles.h"
#include "tests/support/versionfile.h"
#include "ui/common/customeroperating.h"
#include "ui/common/menuselector.h"
#include "ui/common/namededitors.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/expanels.h"
#include "ui/controls/monthselector.h"
#include "ui/shell/shellregistration.h"
#include "ui/shell/systeminfoform.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {
namespace {

// The customer-operation dialog of the front desk as the bench sees it: it keeps the key
// it was handed and answers 来店.
class TTestFormOperationDlg : public TBaseDialog, public TCustomerOperating {
 public:
  using TBaseDialog::TBaseDialog;
  void SetCustomerKey(const QString& AValue) override { Key = AValue; }
  TCustomerSelectResult ExecuteOperation() override { return csrVisit; }
  static inline QString Key;
};

// The target editor of the masters as the bench sees it: it keeps what it was handed, sets
// the month's total sales and a memo, and closes with OK.
class TTestFormTargetEditor : public TBaseDialog, public TTargetEditorDialog {
 public:
  using TBaseDialog::TBaseDialog;
  void SetTarget(TTarget* ATarget) override { Target = ATarget; }
  bool Execute() override {
    Name = Target->Name();
    Target->FindItem("totalSales")->SetValue(156000);
    Target->SetMemo("メモ");
    return true;
  }
  TTarget* Target = nullptr;
  QString Name;
};

// The purchase order editor as the bench sees it: it notes the order's shop and whether
// the order is new, and is cancelled.
class TTestFormOrderEditor : public TBaseDialog, public TOrderEditorDialog {
 public:
  using TBaseDialog::TBaseDialog;
  void SetOrder(TOrder* AOrder) override {
    ShopKey = AOrder->ShopKey();
    New = AOrder->ID() == 0 && AOrder->Items().Count() == 0;
  }
  bool Execute() override { return false; }
  QString ShopKey;
  bool New = false;
};

class TestFormTest : public test::TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterShellScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  TTestForm* Open() {
    MainForm().resize(1200, 800);
    MainForm().show();
    TTestForm* form = OpenScreen<TTestForm>("TTestForm");
    if (form) form->SetProgramFolder(FFolder.path());
    return form;
  }
};

TEST_F(TestFormTest, OpensByNameWithItsPagesAndDisablesCommandsWithoutTheirScreen) {
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Title(), "TestForm");
  ASSERT_EQ(form->PageControl1()->count(), 4);
  EXPECT_EQ(form->PageControl1()->tabText(0), "テスト");
  EXPECT_EQ(form->PageControl1()->tabText(1), "イメージ一覧");
  EXPECT_EQ(form->MenuPanel()->Categories().size(), 5);
  // The calendar shows January of the current year.
  EXPECT_EQ(form->FlowPanel1()->text(), QStringLiteral("%1年1月").arg(YearOf(Now())));
  QApplication::processEvents();
  test::SaveScreenshot(MainForm(), "testform.png");

  // Two commands have buttons of their own size; no button lies over another.
  QList<TMenuButton*> buttons;
  for (TMenuButtonCategory* category : form->MenuPanel()->Categories())
    buttons << category->Buttons();
  auto sizeOf = [form](const char* AName) {
    auto* button = form->MenuPanel()->findChild<TMenuButton*>(AName);
    return button ? button->size() : QSize();
  };
  EXPECT_EQ(sizeOf("ButtonTest12"), QSize(160, 120));
  EXPECT_EQ(sizeOf("ButtonTest17"), QSize(200, 66));
  EXPECT_EQ(sizeOf("ButtonTest10"), QSize(180, 44));
  for (int i = 0; i < buttons.size(); ++i)
    for (int j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[j]->geometry()))
          << buttons[i]->objectName().toStdString() << " "
          << buttons[j]->objectName().toStdString();

  // Only the commands whose screen or dialog this fixture does not register wait: the HTML
  // totals, the workshops, and the editors of the other folders.
  QList<int> disabled;
  for (TMenuButtonCategory* category : form->MenuPanel()->Categories())
    for (TMenuButton* button : category->Buttons())
      if (!button->isEnabled()) disabled << button->objectName().mid(10).toInt();
  std::sort(disabled.begin(), disabled.end());
  EXPECT_EQ(disabled, QList<int>({18, 68, 69, 101, 102, 103, 105, 107, 109}));
}

// The month selector's demonstration on Button2 and the three do-nothing actions.
TEST_F(TestFormTest, TheMonthSelectorDemonstrationAndTheDemoActions) {
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  TMonthSelector* selector = form->MonthSelector();
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->Button()->objectName(), "Button2");
  EXPECT_EQ(selector->PastYears(), 3);
  EXPECT_EQ(selector->Year(), YearOf(Now()));
  EXPECT_EQ(selector->Month(), MonthOf(Now()));
  selector->Update();
  QStringList captions;
  for (QAction* action : selector->Popup()->actions()) captions << action->text();
  EXPECT_TRUE(captions.contains("期間を指定する"));
  EXPECT_TRUE(captions.contains("名前を間違える"));
  EXPECT_TRUE(selector->Button()->toolTip().contains("普通のボタン"));
  EXPECT_TRUE(selector->Button()->toolTip().contains("ボタンのヒントなのでした"));
  QStringList demos;
  for (QAction* action : form->DemoActions()) demos << action->text();
  EXPECT_EQ(demos, QStringList({"予約", "来店", "施術"}));
}

TEST_F(TestFormTest, ATotalsButtonOpensItsScreenOnceRegistered) {
  FScreens.Register<TBaseChildForm>("THtmlShopDayTotalForm");
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->CommandButton(101)->isEnabled());
  form->CommandButton(101)->click();
  EXPECT_EQ(MainForm().ActiveChildForm(), MainForm().ChildForm("THtmlShopDayTotalForm"));
  EXPECT_NE(MainForm().ActiveChildForm(), form);
}

TEST_F(TestFormTest, RestartSetsTheRequestAndClosesTheWindow) {
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(MainForm().RestartApplication());
  form->CommandButton(110)->click();
  EXPECT_TRUE(MainForm().RestartApplication());
}

TEST_F(TestFormTest, DashboardShowsTheOwnShopAsJsonThenItsDashboardData) {
  const QString key = Context().Account()->ShopKey();
  FDatabase->ExecSQL("INSERT INTO shop(companyID,shopID,shopKey,name,kind) VALUES (" +
                     QString::number(Context().Account()->CompanyID()) + "," +
                     QString::number(Context().Account()->ShopID()) + ",'" + key + "','本店',1)");
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  FBoxes.Expect(mrOk);
  FBoxes.Expect(mrOk);
  form->RunTestCommand(104, "ダッシュボード");
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.contains(key)) << FBoxes.Boxes()[0].Text.toStdString();
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.contains(QLatin1Char('{')));
  EXPECT_TRUE(FBoxes.Boxes()[1].Text.contains("\"key\":\"" + key + "\""))
      << FBoxes.Boxes()[1].Text.toStdString();
}

TEST_F(TestFormTest, ManyStaffGoToTheAccountsCompany) {
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  FBoxes.Expect(mrOk);
  form->RunTestCommand(120, "多数のスタッフ追加");
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "881人のスタッフを追加しました");
  const QString company = QString::number(Context().Account()->CompanyID());
  EXPECT_EQ(Int("SELECT COUNT(*) FROM staff WHERE familyName='スタッフ' AND shopKey LIKE '" +
                company + "\\_%'"),
            881);
  EXPECT_EQ(
      Int("SELECT COUNT(*) FROM staff WHERE firstName='890' AND shopKey='" + company + "_90'"), 1);
}

// The staff list lands beside the program; a folder that cannot take it raises to the
// router instead of passing in silence.
TEST_F(TestFormTest, StaffJsonIsWrittenBesideTheProgramAndAWriteFailureRaises) {
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->RunTestCommand(1026, "エクスポート");
  form->RunTestCommand(97, "JSON");
  QFile file(QDir(FFolder.path()).filePath("StaffList.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith('['));

  // The image lists go into "Resources" beside the program, one strip per size.
  form->RunTestCommand(95, "リソース保存");
  QImage strip(QDir(FFolder.path()).filePath("Resources/img_24.bmp"));
  ASSERT_FALSE(strip.isNull());
  EXPECT_EQ(strip.height(), 24);
  EXPECT_EQ(strip.width() % 24, 0);

  form->SetProgramFolder(QDir(FFolder.path()).filePath("missing/folder"));
  EXPECT_THROW(form->RunTestCommand(97, "JSON"), EInOutError);
}

// The database commands read what the database holds: the newest update time of the
// table (of the rows the condition keeps), the tables of a second connection, and the
// default masters written anew.
TEST_F(TestFormTest, DatabaseCommandsReportWhatTheDatabaseHolds) {
  const QString company = QString::number(Context().Account()->CompanyID());
  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,updateTime) "
      "VALUES (" +
      company + ",'REASON',1,'" + company + "_R1','紹介','2024-05-06 07:08:09'),(" + company +
      ",'JOB',1,'" + company + "_J1','会社員','2025-01-02 03:04:05')");
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  struct Case {
    int Code;
    const char* Expected;
  } cases[] = {
      {90, "2024/05/06 7:08:09"},  // the REASON rows only, not the newer JOB row
      {92, "customer"},
      {123, " tables"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    const size_t before = FBoxes.Boxes().size();
    FBoxes.Expect(mrOk);
    form->RunTestCommand(c.Code, QString());
    ASSERT_EQ(FBoxes.Boxes().size(), before + 1);
    EXPECT_TRUE(FBoxes.Boxes().back().Text.contains(QString::fromUtf8(c.Expected)))
        << FBoxes.Boxes().back().Text.toStdString();
  }

  FBoxes.Expect(mrOk);
  form->RunTestCommand(99, "標準マスタの追加");
  ASSERT_EQ(FBoxes.Boxes().size(), std::size(cases) + 1);
  EXPECT_EQ(FBoxes.Boxes().back().Text, "完了");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM master WHERE masterKey='" + company + "_R1' AND name='紹介'"),
            0);
  EXPECT_GT(Int("SELECT COUNT(*) FROM master WHERE masterType='REASON' AND deleted=0"), 1);
}

// Both print commands end their job on the program's printer: a page drawn and handed back.
TEST_F(TestFormTest, PrintCommandsDrawAPageOnTheProgramsPrinter) {
  test::TFakePrinters printers;
  printers.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printers.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  struct Case {
    int Code;
    size_t Boxes;
  } cases[] = {{10, 0}, {13, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    const QString file = QDir(FFolder.path()).filePath(QStringLiteral("print%1.pdf").arg(c.Code));
    printers.PdfPrinter->setOutputFileName(file);
    const size_t before = FBoxes.Boxes().size();
    const int jobs = printers.Jobs;
    for (size_t i = 0; i < c.Boxes; ++i) FBoxes.Expect(mrOk);
    form->RunTestCommand(c.Code, QString());
    EXPECT_EQ(printers.Jobs, jobs + 1);
    EXPECT_GT(QFileInfo(file).size(), 0);
    ASSERT_EQ(FBoxes.Boxes().size(), before + c.Boxes);
  }
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.startsWith("Meta W=")) << FBoxes.Boxes()[0].Text.toStdString();
  EXPECT_TRUE(FBoxes.Boxes()[1].Text.startsWith("Meta Canvas Rect=(0, 0, "))
      << FBoxes.Boxes()[1].Text.toStdString();

  // The grid's pages through the print dialog, each under the title, then one empty page.
  const QString file = QDir(FFolder.path()).filePath("grid.pdf");
  printers.PdfPrinter->setOutputFileName(file);
  FModals.Expect([](QDialog& ADialog) {
    QTest::mouseClick(static_cast<TBaseDialog&>(ADialog).ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  FBoxes.Expect(mrOk);
  const int jobs = printers.Jobs;
  form->RunTestCommand(11, "Gridの複数ページ");
  EXPECT_EQ(printers.Jobs, jobs + 1);
  ASSERT_EQ(FBoxes.Boxes().size(), 3u);
  const QStringList counts = FBoxes.Boxes()[2].Text.split("\r\n");
  ASSERT_EQ(counts.size(), 2);
  const int pages = counts[0].section(':', 1).toInt();
  const int rows = counts[1].section(':', 1).toInt();
  // 50 rows do not fit one page; every page repeats the fixed row.
  EXPECT_GE(pages, 2) << counts[0].toStdString();
  EXPECT_GE((rows - 1) * pages, 49) << counts[1].toStdString();
  EXPECT_EQ(test::PdfPageCount(file), pages + 1);
  EXPECT_EQ(form->PrintGrid()->PrintPageCount(), 0);
}

// The slip commands: an unknown slip key is named, nothing is written; the technique
// types are listed with their ordinals.
TEST_F(TestFormTest, SlipCommandsNameAMissingSlipAndListTheTechniqueTypes) {
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  FModals.Expect([](QDialog& ADialog) {
    auto& input = dynamic_cast<QInputDialog&>(ADialog);
    input.setTextValue(QStringLiteral("1_NOSLIP"));
    return int(mrOk);
  });
  FBoxes.Expect(mrOk);
  form->RunTestCommand(66, "伝票テスト");
  FBoxes.Expect(mrOk);
  form->RunTestCommand(67, "集計カテゴリ値確認");
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "not loaded 1_NOSLIP");
  EXPECT_FALSE(QFileInfo::exists(QDir(FFolder.path()).filePath("sp1.txt")));
  const QStringList lines = FBoxes.Boxes()[1].Text.split("\r\n");
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].contains("(12) = ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[4].contains("(16) = ")) << lines[4].toStdString();

  // Four score figures, each with its name, value and description.
  FBoxes.Expect(mrOk);
  form->RunTestCommand(17, "スコアテスト");
  ASSERT_EQ(FBoxes.Boxes().size(), 3u);
  const QStringList scores = FBoxes.Boxes()[2].Text.split("\r\n");
  ASSERT_EQ(scores.size(), 4);
  EXPECT_TRUE(scores[0].startsWith(ScoreItemDefs[0].Name.toString() + "="))
      << scores[0].toStdString();
  EXPECT_TRUE(scores[0].endsWith(")"));
}

// The target and purchase order commands run the editors of the masters by name: the own
// shop's target for 2018-11 is listed after OK, item by item; the order is a new one.
TEST_F(TestFormTest, TargetAndOrderCommandsRunTheRegisteredEditors) {
  DialogRegistry().Register<TTestFormTargetEditor>(TargetEditorClassName());
  DialogRegistry().Register<TTestFormOrderEditor>(OrderEditorClassName());
  const auto unregister = qScopeGuard([] {
    DialogRegistry().Unregister(TargetEditorClassName());
    DialogRegistry().Unregister(OrderEditorClassName());
  });
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->CommandButton(68)->isEnabled());
  ASSERT_TRUE(form->CommandButton(18)->isEnabled());
  const QString shop = Context().Account()->ShopKey();

  FBoxes.Expect(mrOk);
  form->RunTestCommand(68, "目標テスト");
  auto& target =
      static_cast<TTestFormTargetEditor&>(DialogRegistry().Dialog(TargetEditorClassName()));
  EXPECT_EQ(target.Name, "テストな店舗の11月の目標です");
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  const QStringList lines = FBoxes.Boxes()[0].Text.split("\r\n");
  ASSERT_EQ(lines.size(), TTarget(shop, QString(), 2018, 11).Items().Count() + 2);
  EXPECT_EQ(lines.front(), shop + " Y=2018 M=11");
  EXPECT_EQ(lines.back(), "メモ");
  EXPECT_EQ(lines.filter("(totalSales) : ").size(), 1) << FBoxes.Boxes()[0].Text.toStdString();
  EXPECT_TRUE(lines.filter("(totalSales) : ").value(0).contains("156"));

  form->RunTestCommand(18, "注文書");
  auto& order = static_cast<TTestFormOrderEditor&>(DialogRegistry().Dialog(OrderEditorClassName()));
  EXPECT_EQ(order.ShopKey, shop);
  EXPECT_TRUE(order.New);
  EXPECT_EQ(FBoxes.Boxes().size(), 1u);
}

// A slip's JSON as the program writes it opens read-only in the slip editor, which is
// editable again afterwards; a file that holds no slip raises.
TEST_F(TestFormTest, SlipJsonOpensReadOnlyInTheSlipEditor) {
  DialogRegistry().Register<test::TSlipEditorDouble>(SlipEditorClassName());
  const auto unregister = qScopeGuard([] { DialogRegistry().Unregister(SlipEditorClassName()); });
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->CommandButton(69)->isEnabled());
  TSlip written;
  written.SetKey("12_1_77");
  written.SetShopKey("12_1");
  written.Customer().SetFamilyName("山田");
  const QString file = QDir(FFolder.path()).filePath("slip.json");
  SaveTextToFile(written.ToJsonString(), file);
  const auto choose = [this](const QString& AFile) {
    FModals.Expect([AFile](QDialog& ADialog) {
      auto* edit = dynamic_cast<QFileDialog&>(ADialog).findChild<QLineEdit*>("fileNameEdit");
      if (!edit) return int(mrCancel);
      edit->setText(AFile);
      return int(mrOk);
    });
  };
  auto& editor =
      static_cast<test::TSlipEditorDouble&>(DialogRegistry().Dialog(SlipEditorClassName()));
  choose(file);
  bool readOnly = false;
  QString key, customer;
  FModals.Expect([&](QDialog&) {
    readOnly = editor.ReadOnly();
    key = editor.Slip->Key();
    customer = editor.Slip->Customer().FamilyName();
    return int(mrCancel);
  });
  form->RunTestCommand(69, "JSON読み込み");
  ASSERT_EQ(FModals.Runs(), 2);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(key, "12_1_77");
  EXPECT_EQ(customer, "山田");
  EXPECT_FALSE(editor.ReadOnly());

  SaveTextToFile("no slip", file);
  choose(file);
  EXPECT_THROW(form->RunTestCommand(69, "JSON読み込み"), EConvertError);
}

// The menu table offers every menu of the company on the sheet "全てのメニュー" and lists
// the menus picked.
TEST_F(TestFormTest, DefaultMenuTableListsThePickedMenus) {
  TService service;
  service.SetName("美容");
  FDb->SaveMaster(&service);
  TMenuCategory category;
  category.SetName("カット");
  category.SetServiceKey(service.Key());
  category.SetMenuKind(mkTech);
  FDb->SaveMaster(&category);
  for (const char* name : {"カットA", "カットB"}) {
    TSaleMenu menu(mkTech);
    menu.SetName(name);
    menu.SetCategoryKey(category.Key());
    menu.SetUsages({muSale});
    FDb->SaveSaleMenu(&menu);
  }
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  FModals.Expect([](QDialog& ADialog) {
    auto& selector = dynamic_cast<TMenuSelector&>(ADialog);
    QApplication::processEvents();
    EXPECT_EQ(selector.MenuSheet()->Name(), "全てのメニュー");
    EXPECT_EQ(selector.MenuSheet()->Menus().Count(), 2);
    TExGrid& grid = *selector.GridMenu();
    for (int row = 1; row < grid.RowCount(); ++row)
      if (selector.RowMenu(row)) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, row).center());
      }
    selector.ButtonOK()->click();
    return int(mrNone);
  });
  FBoxes.Expect(mrOk);
  form->RunTestCommand(16, "デフォルトメニュー表");
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "カットA\r\nカットB");
}

// The UID check reads the list beside the program (sorted, without duplicates), adds 500
// probes and writes each lookup in the list and in the first account's stored UIDs.
TEST_F(TestFormTest, MailUidCheckWritesTheLookupsOfTheListAndOfTheStoredUids) {
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  // Without the list the command stops before it shows anything.
  EXPECT_THROW(form->RunTestCommand(15, "メールUID検索テスト"), EInOutError);
  EXPECT_TRUE(FBoxes.Boxes().empty());

  TMailAccount account;
  account.SetName("受付");
  FDb->SaveMaster(&account);
  TMail mail;
  mail.SetAccountKey(account.Key());
  mail.SetMessageId("m1@example.jp");
  mail.SetUID("UID_A");
  mail.SetStatus(msReceived);
  FDb->SaveMail(mail);
  const QDir folder(FFolder.path());
  SaveTextToFile("UID_B\r\nUID_A\r\nUID_B", folder.filePath("received_mail.list"));
  FBoxes.Expect(mrOk);
  FBoxes.Expect(mrOk);
  form->RunTestCommand(15, "メールUID検索テスト");
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "list file loaded:2 件のデータ");
  EXPECT_TRUE(FBoxes.Boxes()[1].Text.startsWith("Check End\r\nList : "))
      << FBoxes.Boxes()[1].Text.toStdString();
  EXPECT_TRUE(FBoxes.Boxes()[1].Text.contains("[ms]\r\nDB : "));

  const QStringList list =
      LoadTextFromFile(folder.filePath("result_list.txt")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(list.size(), 502);
  EXPECT_EQ(list[0], "UID_A : found");
  EXPECT_EQ(list[2], "CHECK_0001 : not found");
  EXPECT_EQ(list[501], "CHECK_0500 : not found");
  const QStringList db =
      LoadTextFromFile(folder.filePath("result_db.txt")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(db.size(), 502);
  EXPECT_EQ(db[0], "UID_A : found");
  EXPECT_EQ(db[1], "UID_B : not found");
}

// The twelve version items of the program file, one a line; those the block lacks empty.
TEST_F(TestFormTest, ResourceInfoListsTheTwelveVersionItems) {
  const TProgramInfo saved = ProgramInfo();
  const auto restore = qScopeGuard([&] { ProgramInfo() = saved; });
  ProgramInfo().ProgramPath = QDir(FFolder.path()).filePath("pelok");
  test::WriteVersionedProgram(ProgramInfo().ProgramPath,
                              {{"CompanyName", "サロンシステム"}, {"ProductVersion", "2.1.50"}});
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  FBoxes.Expect(mrOk);
  form->RunTestCommand(1200, "リソース情報");
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text.split("\r\n"),
            QStringList({"CompanyName : サロンシステム", "FileDescription : ", "FileVersion : ",
                         "InternalName : ", "LegalCopyright : ", "LegalTrademarks : ",
                         "OriginalFilename : ", "ProductName : ", "ProductVersion : 2.1.50",
                         "Comments : ", "PrivateBuild : ", "SpecialBuild : "}));
}

TEST_F(TestFormTest, CustomerOperationRunsTheRegisteredDialogOnTheOwnShopsFirstCustomer) {
  DialogRegistry().Register<TTestFormOperationDlg>(CustomerOperationDlgClassName());
  struct TUnregister {
    ~TUnregister() { DialogRegistry().Unregister(CustomerOperationDlgClassName()); }
  } unregister;
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->CommandButton(107)->isEnabled());
  FBoxes.Expect(mrOk);
  form->RunTestCommand(107, "顧客操作選択");
  EXPECT_EQ(TTestFormOperationDlg::Key, QStringLiteral("CUSTOMER_%1_%2_1")
                                            .arg(Context().Account()->CompanyID())
                                            .arg(Context().Account()->ShopID()));
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, GetCustomerSelectResultCaption(csrVisit));
}

// Too few stored notices for the sample mail raise to the router after the count.
TEST_F(TestFormTest, HotpepperCountsTheNoticesAndRaisesWithoutATwentyFirst) {
  TTestForm* form = Open();
  ASSERT_NE(form, nullptr);
  FBoxes.Expect(mrOk);
  EXPECT_THROW(form->RunTestCommand(29, "Hotpepper"), EListError);
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_TRUE(FBoxes.Boxes()[0].Text.startsWith("0 mails")) << FBoxes.Boxes()[0].Text.toStdString();
}

}  // namespace
}  // namespace pelok
