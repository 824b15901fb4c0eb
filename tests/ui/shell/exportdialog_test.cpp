/*
 * Drives the export dialog and the export commands against a seeded test database, with a fixed
 * clock and scripted answers for modal dialogs and message boxes. The tests set a data type on the
 * shared dialog, check the term, file name and shop choices it derives, and then read back the CSV
 * that the command wrote. The folder setting ties the cases together: the dialog reads it for its
 * default file name, and a finished export writes it. Scripted steps must be queued before the
 * call that opens the dialog or box they answer.
 */
#include "ui/shell/exportdialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/encoding.h"
#include "lib/fileutils.h"
#include "tests/support/screenfixture.h"
#include "ui/shell/screenregistry.h"
#include "ui/shell/shellregistration.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/widgets.h"

namespace pelok {
namespace {

class ExportDialogTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    // An ASSERT in the base SetUp only returns from that function, so this check keeps the lines
    // below from using a half-built fixture.
    if (HasFatalFailure()) return;
    // The 15th of January puts last month into another year, so the term menu has to cross the
    // year boundary.
    FClock.Set(EncodeDateTime(2025, 1, 15, 10, 0, 0, 0));
    TScreenRegistry screens;
    RegisterShellScreens(screens, GetWidgetManager(), FDialogs);
    // The third shop has its deleted flag set and must not turn up in the shop list.
    FDatabase->ExecSQL(
        "INSERT INTO shop(companyID,shopID,shopKey,name,visible,sortIndex,deleted) VALUES "
        "(12,1,'12_1','本店',1,1,0),(12,2,'12_2','支店',1,2,0),(12,4,'12_4','旧店',1,3,1)");
    // With the clock in January 2025, choosing 本店 and 先月 leaves just cashID 1: cashID 2 belongs to
    // 支店 and cashID 3 is dated in January.
    FDatabase->ExecSQL(
        "INSERT INTO cash(companyID,shopID,cashID,shopKey,direction,date,time,price,taxType,"
        "taxRate,memo,deleted) VALUES "
        "(12,1,1,'12_1',-1,'2024-12-10',1000,1100,2,0.1,'文具',0),"
        "(12,2,2,'12_2',-1,'2024-12-11',1000,500,1,0.08,'お茶',0),"
        "(12,1,3,'12_1',-1,'2025-01-03',1000,300,2,0.1,'今月',0)");
  }
  TExportDlg& Dialog() {
    return dynamic_cast<TExportDlg&>(FDialogs.Dialog(QStringLiteral("TExportDlg")));
  }
  // Searches one menu level by exact caption and gives null when nothing matches. Months inside a
  // year are found by passing that year's submenu.
  static QAction* TermItem(QMenu* AMenu, const QString& ACaption) {
    for (QAction* action : AMenu->actions())
      if (action->text() == ACaption) return action;
    return nullptr;
  }
  QTemporaryDir FOut;
};

TEST_F(ExportDialogTest, TermMenuAndDataTypesSetTheDialog) {
  TExportDlg& dialog = Dialog();
  // The dialog registry and GetExportDlg reach the same instance, so the tests may set it up
  // through either.
  EXPECT_EQ(&dialog, &GetExportDlg());
  dialog.SetDataType(edtCash);
  // The desktop folder where there is one, else the home folder.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  EXPECT_EQ(dialog.LabelFileName()->text(),
            (QFileInfo(desktop).isDir() ? desktop : QDir::homePath()) + "/現金データ.csv");
  EXPECT_FALSE(dialog.GroupTerm()->isHidden());
  // This month at first; "先月" in January is December of the year before.
  EXPECT_EQ(dialog.DBoxStartDate()->date(), QDate(2025, 1, 1));
  EXPECT_EQ(dialog.DBoxEndDate()->date(), QDate(2025, 1, 31));
  TermItem(dialog.PopupTerm(), "先月")->trigger();
  EXPECT_EQ(dialog.DBoxStartDate()->date(), QDate(2024, 12, 1));
  EXPECT_EQ(dialog.DBoxEndDate()->date(), QDate(2024, 12, 31));
  QMenu* year = TermItem(dialog.PopupTerm(), "2022年")->menu();
  ASSERT_NE(year, nullptr);
  TermItem(year, "2月")->trigger();
  EXPECT_EQ(dialog.DBoxStartDate()->date(), QDate(2022, 2, 1));
  // The end of the term follows the month's length: February 2022 ends on the 28th.
  EXPECT_EQ(dialog.DBoxEndDate()->date(), QDate(2022, 2, 28));
  QStringList captions;
  for (QAction* action : dialog.PopupTerm()->actions())
    if (!action->isSeparator()) captions << action->text();
  // In January the current year has 1月 alone to offer as a month of its own; the three earlier
  // years follow as submenus.
  EXPECT_EQ(captions, QStringList({"今月", "先月", "1月", "2024年", "2023年", "2022年"}));

  dialog.SetDataType(edtCustomer);
  EXPECT_TRUE(dialog.GroupTerm()->isHidden());
  EXPECT_FALSE(dialog.Filter().EnabledDate);
}

// A stored folder that is gone gives way to the home folder; one that exists stays.
TEST_F(ExportDialogTest, AMissingFolderGivesWayToTheHomeFolder) {
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists);
    // Drops the dialog held from the previous pass, so the one fetched below meets the ExportDir
    // value written for this pass.
    DialogHolder().Clear();
    const QString folder = exists ? FOut.path() : FOut.filePath("gone/Desktop");
    FLocalSetting->WriteString("Export", "ExportDir", folder);
    TExportDlg& dialog = Dialog();
    // The step is only queued here and runs inside Execute, by which time SetDataType has already
    // put the customer file name on the label.
    FModals.Expect([&](QDialog&) {
      EXPECT_EQ(dialog.LabelFileName()->text(),
                (exists ? folder : QDir::homePath()) + "/顧客データ.csv");
      // The shop row has its room below 出力先.
      auto* option = dialog.findChild<QWidget*>("PanelGeneralOption");
      // A height below the size hint would mean that the layout squeezed the row; the parent is
      // checked too because it could clip a row of full height.
      EXPECT_GE(option->height(), option->sizeHint().height());
      EXPECT_GE(option->parentWidget()->height(), option->sizeHint().height());
      if (!exists) test::SaveScreenshot(dialog, "export-customers.png");
      return int(mrCancel);
    });
    dialog.SetDataType(edtCustomer);
    dialog.Execute();
  }
}

TEST_F(ExportDialogTest, CashExportOfTheChosenMonthAndShopWithTheClosingMessage) {
  FModals.Expect([this](QDialog&) {
    TExportDlg& dialog = Dialog();
    // The deleted shop is not offered.
    EXPECT_EQ(dialog.ComboShop()->count(), 3);
    // The three entries are 全店舗, which stands for no single shop, and the two live shops.
    EXPECT_EQ(dialog.ComboShop()->itemText(0), "全店舗");
    dialog.ComboShop()->setCurrentIndex(dialog.ComboShop()->findText("本店"));
    TermItem(dialog.PopupTerm(), "先月")->trigger();
    dialog.SetFileName(FOut.filePath("cash.csv"));
    dialog.ButtonOK()->click();
    // The click on OK has already answered the dialog, so the step brings no result of its own.
    return mrNone;
  });
  FBoxes.Expect(mrOk);
  ASSERT_TRUE(ExecuteDataExport(edtCash, Context()));
  QFile file(FOut.filePath("cash.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is CP932, so it is decoded before comparing. The stored date 2024-12-10 comes out
  // with slashes and taxType 2 as 税込, while time and price stay plain numbers.
  EXPECT_EQ(SplitLines(DecodeCp932(file.readAll())),
            QStringList({"部門名,連番,日付,時刻,金額,分類,税種別,税率,摘要",
                         "本店,1,2024/12/10,1000,1100,,税込,0.1,文具"}));
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  // The count leaves out the heading: the file has two lines, the message speaks of one record.
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "出力が完了しました\r\n1 件のデータ\r\n" + FOut.filePath("cash.csv"));
  // The folder is kept; the next command starts with its own default name there.
  EXPECT_EQ(FLocalSetting->ReadString("Export", "ExportDir", ""), FOut.path());
  GetExportDlg().SetDataType(edtSlip);
  EXPECT_EQ(GetExportDlg().FileName(), FOut.path() + "/伝票データ.csv");

  // A statement set empty by the company turns the export off silently.
  FApplicationSetting->WriteString("SQL", "Export_cash", "");
  GetExportDlg().SetDataType(edtCash);
  GetExportDlg().SetFileName(FOut.filePath("none.csv"));
  // Called directly, without the dialog. The box count stays at the one from the first export,
  // which shows that no closing message appeared.
  RunDataExport(GetExportDlg(), Context());
  EXPECT_FALSE(QFile::exists(FOut.filePath("none.csv")));
  EXPECT_EQ(FBoxes.Boxes().size(), 1u);
}

}  // namespace
}  // namespace pelok
