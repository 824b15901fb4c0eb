#include "ui/shell/testform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QPrinter>
#include <QTabWidget>

#include "databases/accounts.h"
#include "lib/clock.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/scores.h"
#include "tests/support/shellfixture.h"
#include "tests/support/uidoubles.h"
#include "ui/common/customeroperating.h"
#include "ui/controls/expanels.h"
#include "ui/shell/shellregistration.h"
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

  // The HTML totals screens are not registered in this fixture: their buttons wait.
  ASSERT_NE(form->CommandButton(101), nullptr);
  EXPECT_FALSE(form->CommandButton(101)->isEnabled());
  EXPECT_TRUE(form->CommandButton(110)->isEnabled());
  // Nor is the course menu editor's dialog; a command the platform does not run stays off.
  EXPECT_FALSE(form->CommandButton(105)->isEnabled());
  EXPECT_FALSE(form->CommandButton(1200)->isEnabled());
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
