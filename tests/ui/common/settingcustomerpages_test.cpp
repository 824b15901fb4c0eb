// The settings pages of the customer information, the customer list, customer search and the
// sales mail.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <vector>

#include "databases/settings/applicationsettings.h"
#include "lib/mailaccounts.h"
#include "tests/ui/common/settingdialogfixture.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class SettingCustomerPagesTest : public test::TSettingDialogTest {
 protected:
  QRadioButton* Radio(const char* AGroup, int AIndex) {
    return Find<QGroupBox>(AGroup)->findChildren<QRadioButton*>().at(AIndex);
  }
  bool Run(TSettingSections ASections, const std::function<void()>& AEdit, bool AOk = true) {
    FModals.Expect([=, this](QDialog&) {
      if (AEdit) AEdit();
      (AOk ? Dialog().ButtonOK() : Dialog().ButtonCancel())->click();
      return int(mrNone);
    });
    return Dialog().Execute(ASections);
  }
  QString RangeList() {
    return FApplicationSetting->ReadString("CustomerList", "IDRangeList", "(none)");
  }
};

TEST_F(SettingCustomerPagesTest, IDRangesLoadAsRowsAndSaveBackUnchanged) {
  FApplicationSetting->WriteString("CustomerList", "IDRangeList", "1-999,1000-");
  ASSERT_TRUE(Run({ssCustomerList}, [this] {
    EXPECT_TRUE(Radio("RadioCustomerIDRange", 1)->isChecked());
    TExGrid* grid = Find<TExGrid>("GridIDRange");
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(1, 1) + "～" + grid->Cells(3, 1), "1～999");
    EXPECT_EQ(grid->Cells(1, 2) + "～" + grid->Cells(3, 2), "1000～");
    EXPECT_TRUE(Find<QWidget>("PanelCustomerIDRange")->isVisibleTo(&Dialog()));
    EXPECT_FALSE(Find<QWidget>("PanelCustomerIDRangeAuto")->isVisibleTo(&Dialog()));
    Dialog().PageMain()->setCurrentWidget(Dialog().Page(ssCustomerList)->Sheet());
    test::SaveScreenshot(Dialog(), "settings-customer-list.png");
  }));
  EXPECT_EQ(RangeList(), "1-999,1000-");

  // A row with only its last code is the range from 0; an entry without "-" is dropped.
  FApplicationSetting->WriteString("CustomerList", "IDRangeList", "abc");
  ASSERT_TRUE(Run({ssCustomerList}, [this] {
    TExGrid* grid = Find<TExGrid>("GridIDRange");
    EXPECT_EQ(grid->Cells(1, 1), "0");
    Find<QPushButton>("ButtonIDRangeAdd")->click();
    grid->SetCells(3, 2, "500");
  }));
  EXPECT_EQ(RangeList(), "0-500");

  // 自動設定 writes its two numbers and empties the list, so the next showing stays on it.
  ASSERT_TRUE(Run({ssCustomerList}, [this] {
    Radio("RadioCustomerIDRange", 0)->click();
    Find<QLineEdit>("EBoxCustomerIDRangeCount")->setText("5");
  }));
  EXPECT_EQ(RangeList(), "");
  EXPECT_EQ(FApplicationSetting->ReadInteger("CustomerList", "IDButtonCount", 0), 5);
  Run(
      {ssCustomerList}, [this] { EXPECT_TRUE(Radio("RadioCustomerIDRange", 0)->isChecked()); },
      false);
}

TEST_F(SettingCustomerPagesTest, RecipientsWithBlanksAndSemicolonsRoundTrip) {
  const QString stored = "\"山田 <a;b@example.jp>\";c@example.jp";
  FLocalSetting->WriteString("SummaryMail", "To", stored);
  FLocalSetting->WriteString("SummaryMail", "ScoreNamesDay", "");
  FLocalSetting->WriteString("SummaryMail", "MailAccountKey", "MAILACCOUNT_12_77");
  ASSERT_TRUE(Run({ssSummaryMail}, [this] {
    EXPECT_EQ(Find<QPlainTextEdit>("MBoxSummaryMailTo")->toPlainText(),
              "山田 <a;b@example.jp>\nc@example.jp");
    QListWidget* day = Find<QListWidget>("CLBoxSummaryMailScoreDay");
    QListWidget* month = Find<QListWidget>("CLBoxSummaryMailScoreMonth");
    EXPECT_EQ(day->count(), 18);
    int checkedDay = 0;
    int checkedMonth = 0;
    for (int i = 0; i < 18; ++i) {
      checkedDay += day->item(i)->checkState() == Qt::Checked;
      checkedMonth += month->item(i)->checkState() == Qt::Checked;
    }
    EXPECT_EQ(checkedDay, 0);
    EXPECT_EQ(checkedMonth, 18);
    day->item(2)->setCheckState(Qt::Checked);
    // An account of no shop of ours shows the not-selected line.
    EXPECT_EQ(Find<QComboBox>("ComboSummaryMailAccount")->currentText(), "(未選択)");
  }));
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "To", ""), stored);
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "ScoreNamesDay", "x"), "総売上");
  // The account the page could not show stays while the user chooses none.
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "MailAccountKey", "x"), "MAILACCOUNT_12_77");
}

TEST_F(SettingCustomerPagesTest, AnUntouchedMailPageShowsItsDefaultsAndWritesNothing) {
  ASSERT_TRUE(Run({ssSummaryMail}, [this] {
    // The page offers the subject with brackets; a mail sent with nothing stored goes out
    // without them.
    EXPECT_EQ(Find<QLineEdit>("EBoxSummaryMailSubject")->text(), "#店舗表示名#(#日付#)");
    EXPECT_NE(Find<QComboBox>("ComboSummaryMailAccount")->currentIndex(), 0);
  }));
  for (const char* key : {"Subject", "MailAccountKey", "To", "ScoreNamesDay", "ScoreNamesMonth"})
    EXPECT_FALSE(FLocalSetting->ValueExists("SummaryMail", key)) << key;
}

TEST_F(SettingCustomerPagesTest, CustomerViewerAndSearchPagesKeepTheirKeys) {
  ASSERT_TRUE(Run({ssCustomerViewer, ssSearchCustomer}, [this] {
    EXPECT_TRUE(Find<QCheckBox>("CBoxCustomerViewerShowTel")->isChecked());
    EXPECT_EQ(Find<QComboBox>("ComboCustomerViewerTaxType")->currentText(), "税別");
    EXPECT_EQ(Find<QLineEdit>("EBoxCustomerViewerHistoryLoadCount")->text(), "6");
    Find<QLineEdit>("EBoxCustomerViewerHistoryLoadCount")->setText("");
    Find<QCheckBox>("CBoxCustomerViewerShowReserve")->setChecked(false);
    EXPECT_FALSE(Find<QPushButton>("ButtonReserveColor")->isVisibleTo(&Dialog()));
    Radio("RadioSearchCustomerShopType", 2)->click();
  }));
  // The emptied count stores its default 6, which it showed: as the other values left as they
  // were, it is not written.
  for (const char* key : {"HistoryLoadCount", "TaxType", "RunnigDMOnly"})
    EXPECT_FALSE(FLocalSetting->ValueExists("CustomerViewer", key)) << key;
  EXPECT_FALSE(FLocalSetting->ReadBool("CustomerViewer", "ShowReserve", true));
  EXPECT_EQ(FLocalSetting->ReadInteger("CustomerSearch", "ShopType", 0), 2);
}

// What the customer search page stores for each button of its group: the settings file's text
// after OK, starting from the keys a case stores first. The page writes its shop type alone;
// the last shop and the tax type the screens store stay as they were. A stored number no
// button carries checks none and stays while the user checks none.
TEST_F(SettingCustomerPagesTest, SearchPageStoresItsShopType) {
  struct TCase {
    const char* Name;
    QStringList Before;  // keys of [CustomerSearch] stored before the dialog opens
    std::vector<int> Clicks;
    QString After;  // the settings file after OK, "\n" for CR LF
  };
  const TCase cases[] = {
      {"a number no button carries", {"ShopType=7"}, {}, "[CustomerSearch]\nShopType=7\n"},
      {"untouched", {}, {}, ""},
      {"all shops", {}, {1}, "[CustomerSearch]\nShopType=1\n"},
      {"the last shop searched, after another", {}, {1, 2}, "[CustomerSearch]\nShopType=2\n"},
      {"the own shop again, the screens' keys kept",
       {"ShopType=2", "LastShopKey=12_4", "TaxType=0"},
       {0},
       "[CustomerSearch]\nShopType=0\nLastShopKey=12_4\nTaxType=0\n"},
      {"the screens' keys alone, a button clicked twice",
       {"LastShopKey=", "TaxType=0"},
       {1, 1},
       "[CustomerSearch]\nLastShopKey=\nTaxType=0\nShopType=1\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(FLocalSetting->FileName());
    for (const QString& line : c.Before)
      FLocalSetting->WriteString("CustomerSearch", line.section('=', 0, 0), line.section('=', 1));
    ASSERT_TRUE(Run({ssSearchCustomer}, [&] {
      for (int button : c.Clicks) Radio("RadioSearchCustomerShopType", button)->click();
      if (c.Before.isEmpty() && c.Clicks.empty())
        test::SaveScreenshot(Dialog(), "settings-search-customer.png");
    }));
    QString after = c.After;
    after.replace("\n", "\r\n");
    QFile file(FLocalSetting->FileName());
    EXPECT_EQ(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString(),
              after);
  }
}

}  // namespace
}  // namespace pelok
