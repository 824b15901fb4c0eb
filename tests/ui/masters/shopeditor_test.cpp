/*
 * Drives the shop editor dialog as a user would and checks both what it shows and what it leaves
 * in the caller's TShop. A test builds a shop with MakeSalon, then Run hands it to the shared
 * editor and executes the dialog with a callback that works the controls and closes it. Run's
 * result tells OK from cancel, and the shop or the stored settings are examined afterwards. The
 * visit kinds the dialog offers come from masters saved in SetUp, so they must exist before the
 * editor opens.
 */
#include "ui/masters/shopeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include "lib/encoding.h"
#include "lib/masterfactory.h"
#include "tests/support/editorfixture.h"
#include "tests/support/screenfixture.h"
#include "ui/common/shopdailydataeditor.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// FHair is the key of the first SERVICE master saved. The tests count on it being row 0 of the
// editor's visit kind list, and on NAIL being there as a second kind that MakeSalon leaves
// unticked.
class ShopEditorTest : public test::TEditorTest<TShopEditor> {
 protected:
  void SetUp() override {
    test::TEditorTest<TShopEditor>::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before the database is used.
    if (HasFatalFailure()) return;
    CreateSchemaTables("system_tables.sql");
    FHair = AddMaster("SERVICE", "HAIR");
    AddMaster("SERVICE", "NAIL");
  }
  QString AddMaster(const QString& AType, const QString& AName) {
    auto item = CreateMasterItem(AType);
    item->SetName(AName);
    FDb->SaveMaster(item.get());
    // The key is read after the save and handed back, so that shops can refer to the stored
    // master.
    return item->Key();
  }
  // The workstation's own shop (ID 3), an office or a salon.
  void SaveOwnShop(TShopKind AKind) {
    TShop shop;
    shop.SetID(3);
    shop.SetKey("12_3");
    shop.SetName("本部");
    shop.SetKind(AKind);
    FDb->SaveShop(&shop);
  }
  // Fills in what the editor demands of a salon: a name, at least one visit kind and a primary
  // kind. A test then spoils just the part it is about. The ID 1 keeps this shop apart from the
  // workstation's own shop, which has ID 3.
  static void MakeSalon(TShop& AShop, const QString& AService) {
    AShop.SetID(1);
    AShop.SetKey("12_1");
    AShop.SetName("A店");
    AShop.SetKind(skBeauty);
    AShop.ServiceKeys().Add(AService);
    AShop.SetPrimaryServiceKey(AService);
  }
  // Returns true when the dialog was left with OK and false when it was cancelled. The action
  // returns mrNone once it has clicked OK itself, and mrCancel to have the dialog dismissed.
  bool Run(TShop& AShop, std::function<int(TShopEditor&)> AAction, bool AReadOnly = false) {
    TShopEditor& editor = GetShopEditor();
    editor.SetShop(&AShop);
    return ExecuteEditor(editor, AReadOnly, std::move(AAction));
  }
  // The entry of AMenu captioned AText (ignoring the accelerators the dialog adds).
  static QAction* Entry(QMenu* AMenu, const QString& AText) {
    // Removes either a trailing accelerator in brackets or a lone ampersand: "編集(&E)" becomes "編集"
    // and "&Open" becomes "Open". The bracketed form stands first in the pattern, otherwise only
    // its ampersand would go and "(E)" would stay.
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)$|&"));
    for (QAction* action : AMenu->actions())
      if (action->text().remove(accelerator) == AText) return action;
    // The failure lists the captions as they really are, accelerators included, so that a renamed
    // entry can be spotted from the log.
    QStringList texts;
    for (QAction* action : AMenu->actions()) texts << action->text();
    ADD_FAILURE() << "no entry " << AText.toStdString() << " in " << texts.join('|').toStdString();
    return nullptr;
  }
  QString FHair;
};

// The refusals come in the order name, ticked kinds, primary kind. Each is put right before the
// next is provoked, since an earlier check would otherwise answer first.
TEST_F(ShopEditorTest, ChecksAndAnOfficeKeepsItsVisitKinds) {
  TShop shop;
  MakeSalon(shop, FHair);
  shop.SetName("");
  EXPECT_TRUE(Run(shop, [&](TShopEditor& AEditor) {
    ExpectRefused(AEditor, "店舗名を入力してください");
    Find<QLineEdit>(AEditor, "EBoxName")->setText("A店");
    auto* services = Find<QListWidget>(AEditor, "CLBoxService");
    // HAIR in row 0 is the only kind ticked, so unticking it leaves the salon with none.
    services->item(0)->setCheckState(Qt::Unchecked);
    ExpectRefused(AEditor, "来店種別を選択してください");
    services->item(0)->setCheckState(Qt::Checked);
    Find<QComboBox>(AEditor, "ComboPrimaryService")->setCurrentIndex(-1);
    ExpectRefused(AEditor, "標準の来店種別を選択してください");
    // An office passes without them and keeps what was ticked, so its slips still save.
    Choose(Find<QComboBox>(AEditor, "ComboKind"), skOffice);
    // isHidden asks whether the list itself was hidden. isVisible would also be false merely
    // because its tab is not the current one.
    EXPECT_TRUE(services->isHidden());
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(shop.Kind(), skOffice);
  EXPECT_EQ(shop.ServiceKeys().CommaText(), FHair);
  EXPECT_EQ(shop.PrimaryServiceKey(), FHair);
  EXPECT_TRUE(GetShopEditor().Modified());

  // An office whose visit kinds were emptied before serves every visit kind again.
  shop.ServiceKeys().Clear();
  shop.SetPrimaryServiceKey("");
  Run(shop, [&](TShopEditor& AEditor) {
    AEditor.ButtonOK()->click();
    return int(mrNone);
  });
  // The expected count is read from the master table, so it holds however many visit kinds are
  // stored. The primary kind then falls to the first key of the refilled list.
  EXPECT_EQ(shop.ServiceKeys().Count(),
            Int("SELECT COUNT(*) FROM master WHERE masterType='SERVICE' AND deleted=0"));
  EXPECT_GE(shop.ServiceKeys().IndexOf(FHair), 0);
  EXPECT_EQ(shop.PrimaryServiceKey(), shop.ServiceKeys().Strings(0));
}

// The rows an office hides leave the dialog as it is: its size and its OK button stay put,
// both ways.
TEST_F(ShopEditorTest, TheKindOfShopKeepsTheDialogsSize) {
  TShop shop;
  MakeSalon(shop, FHair);
  Run(shop, [&](TShopEditor& AEditor) {
    // Pending layout work is finished before measuring, here and after each change of kind.
    // Otherwise the comparison could use sizes that are about to change.
    QApplication::processEvents();
    const QSize size = AEditor.size();
    const QPoint ok = AEditor.ButtonOK()->mapTo(&AEditor, QPoint());
    // The shop starts as a salon, so the first pass hides the rows and the second brings them
    // back.
    for (int kind : {int(skOffice), int(skBeauty)}) {
      Choose(Find<QComboBox>(AEditor, "ComboKind"), kind);
      QApplication::processEvents();
      EXPECT_EQ(AEditor.size(), size) << kind;
      EXPECT_EQ(AEditor.ButtonOK()->mapTo(&AEditor, QPoint()), ok) << kind;
    }
    test::SaveScreenshot(AEditor, "shop-editor.png");
    return int(mrCancel);
  });
}

// The list goes through three rules: third Wednesday, 29 February, national holidays. Editing row
// 0 turns the first into every Monday and deleting row 2 drops the national holidays, which leaves
// two rules in their original order.
TEST_F(ShopEditorTest, HolidayMenuBuildsTheRules) {
  TShop shop;
  MakeSalon(shop, FHair);
  EXPECT_TRUE(Run(shop, [&](TShopEditor& AEditor) {
    QMenu* popup = AEditor.PopupHoliday();
    // The argument tells adding (false) from replacing the current row (true). Triggering an
    // action from code does not close its menu, hence the explicit hide afterwards.
    AEditor.ButtonAddHolidayClick(false);
    Entry(Entry(popup, "第3週")->menu(), "水")->trigger();
    popup->hide();
    AEditor.ButtonAddHolidayClick(false);
    Entry(Entry(Entry(popup, "毎年")->menu(), "2月")->menu(), "29日")->trigger();
    AEditor.ButtonAddHolidayClick(false);
    Entry(popup, "祝日")->trigger();
    popup->hide();
    // Editing the first rule marks 第3週 and 水, and the choice replaces it.
    AEditor.LBoxHoliday()->setCurrentRow(0);
    AEditor.ButtonAddHolidayClick(true);
    EXPECT_TRUE(Entry(popup, "第3週")->isChecked());
    EXPECT_FALSE(Entry(popup, "第2週")->isChecked());
    EXPECT_TRUE(Entry(Entry(popup, "第3週")->menu(), "水")->isChecked());
    Entry(Entry(popup, "毎週")->menu(), "月")->trigger();
    popup->hide();
    AEditor.LBoxHoliday()->setCurrentRow(2);
    AEditor.ButtonDelHolidayClick();
    EXPECT_EQ(AEditor.LBoxHoliday()->count(), 2);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  ASSERT_EQ(shop.HolidayDefs().size(), 2);
  // Weekdays count from Sunday as 1, so Monday is 2. A day of the year is month times 100 plus
  // day: 2 * 100 + 29 = 229.
  EXPECT_EQ(shop.HolidayDefs()[0], (THolidayDef{rkDayOfWeek, 2}));
  EXPECT_EQ(shop.HolidayDefs()[1], (THolidayDef{rkDayOfYear, 229}));
}

TEST_F(ShopEditorTest, WeekdayDefaults) {
  TShop shop;
  MakeSalon(shop, FHair);
  auto monday = std::make_unique<TShopDailyData>();
  // Times are given as hour times 100 plus minute, so 1000 is 10:00 and 1900 is 19:00.
  monday->SetOpenTime(THMTime(1000));
  monday->SetCloseTime(THMTime(1900));
  shop.SetDailyDefs(sdtMonday, std::move(monday));
  auto holiday = std::make_unique<TShopDailyData>();
  holiday->SetActive(false);
  shop.SetDailyDefs(sdtHoliday, std::move(holiday));
  EXPECT_TRUE(Run(shop, [&](TShopEditor& AEditor) {
    TExGrid* grid = AEditor.DailyGrid();
    // One header row and nine day types, which is why a type's row is its value plus 1. A closed
    // day shows "-" for its times, while a type without a default shows an empty cell.
    EXPECT_EQ(grid->RowCount(), 10);
    EXPECT_EQ(grid->Cells(TShopEditor::dcOpen, sdtMonday + 1), "10:00");
    EXPECT_EQ(grid->Cells(TShopEditor::dcOpen, sdtHoliday + 1), "-");
    EXPECT_EQ(grid->Cells(TShopEditor::dcActive, sdtTuesday + 1), "");
    // Tuesday takes Monday's default; its own entry and types without one are disabled.
    AEditor.DailyGridCellClick(TShopEditor::dcMore, sdtTuesday + 1);
    QMenu* popup = AEditor.PopupDailyDef();
    EXPECT_FALSE(Entry(popup, "クリア")->isEnabled());
    EXPECT_FALSE(Entry(popup, "標準 に合わせる")->isEnabled());
    EXPECT_FALSE(Entry(popup, "火曜 に合わせる")->isEnabled());
    Entry(popup, "月曜 に合わせる")->trigger();
    popup->hide();
    EXPECT_EQ(grid->Cells(TShopEditor::dcClose, sdtTuesday + 1), "19:00");
    // The editor's own day editor edits a new Wednesday default.
    AEditor.DailyGridCellClick(TShopEditor::dcMore, sdtWednesday + 1);
    // The answer must be queued before the entry is triggered, because the day editor runs modally
    // inside trigger.
    FModals.Expect([&](QDialog& ADialog) {
      EXPECT_EQ(&ADialog, &AEditor.DataEditor());
      EXPECT_TRUE(AEditor.DataEditor().DefineMode());
      EXPECT_TRUE(AEditor.DataEditor().CBoxApplyAllShops()->isHidden());
      AEditor.DataEditor().ButtonOK()->click();
      return int(mrNone);
    });
    Entry(popup, "編集")->trigger();
    popup->hide();
    // Nothing was typed in the day editor, so 09:00 is the opening time a new default starts with.
    EXPECT_EQ(grid->Cells(TShopEditor::dcOpen, sdtWednesday + 1), "09:00");
    Find<QCheckBox>(AEditor, "CBoxNationalHolidayAsWeek")->click();
    // Treating national holidays as ordinary weekdays takes their row away, so 10 rows become 9.
    // The default behind the hidden row must survive OK.
    EXPECT_EQ(grid->RowCount(), 9);
    AEditor.PageMain()->setCurrentIndex(TShopEditor::pgWeek);
    test::SaveScreenshot(AEditor, "shop-editor-week.png");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_TRUE(shop.NationalHolidayAsWeek());
  ASSERT_TRUE(shop.GetDailyDefs(sdtTuesday, false));
  EXPECT_EQ(shop.GetDailyDefs(sdtTuesday, false)->CloseTime().ToString("hh:nn"), "19:00");
  EXPECT_TRUE(shop.GetDailyDefs(sdtWednesday, false));
  EXPECT_TRUE(shop.GetDailyDefs(sdtHoliday, false));  // kept while hidden
}

// The imported file holds the code as 1000001, while the fields hold "100-" and "0001". The search
// succeeds only if the hyphen is dropped before the two parts are joined.
TEST_F(ShopEditorTest, PostCodeWithHyphensIsSearchedWithout) {
  QTemporaryDir dir;
  const QString name = dir.filePath("KEN_ALL.CSV");
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(EncodeCp932(
      "13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\","
      "\"千代田\",0,0,0,0,0,0\r\n"));
  // Closing flushes the written row to disk before the import opens the file by name.
  file.close();
  FDb->ImportPostNo(name);
  TShop shop;
  MakeSalon(shop, FHair);
  EXPECT_TRUE(Run(shop, [&](TShopEditor& AEditor) {
    AEditor.ContactPage().PostNo1->setText("100-");
    AEditor.ContactPage().PostNo2->setText("0001");
    AEditor.ContactPage().ButtonPostNoToAddress->click();
    EXPECT_EQ(AEditor.ContactPage().Address1->text(), "千代田区千代田");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(shop.Address().Address1(), "千代田区千代田");
}

// Opens the same shop twice, first with the workstation's own shop as a salon and then as an
// office. Only the office sees the detail page and writes the settings. They go under the edited
// shop's ID 1, never under the office's own ID 3.
TEST_F(ShopEditorTest, HeadOfficeWritesTheSlipLogSettingsOfTheShop) {
  SaveOwnShop(skBeauty);
  TShop shop;
  MakeSalon(shop, FHair);
  EXPECT_TRUE(Run(shop, [&](TShopEditor& AEditor) {
    EXPECT_FALSE(AEditor.PageMain()->isTabVisible(TShopEditor::pgDetail));
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  // "x" is passed as the default, so getting it back proves that nothing was stored.
  EXPECT_EQ(FDb->ReadSetting(1, "Slip", "EnabledLog", "x"), "x");

  SaveOwnShop(skOffice);
  EXPECT_TRUE(Run(shop, [&](TShopEditor& AEditor) {
    EXPECT_TRUE(AEditor.PageMain()->isTabVisible(TShopEditor::pgDetail));
    auto* save = Find<QCheckBox>(AEditor, "CBoxSaveSlipLog");
    EXPECT_TRUE(save->isChecked());  // on until set
    save->setChecked(false);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(FDb->ReadSetting(1, "Slip", "EnabledLog", "x"), "0");
  EXPECT_EQ(FDb->ReadSetting(1, "Slip", "ShowLogOnShop", "x"), "0");
  EXPECT_EQ(FDb->ReadSetting(3, "Slip", "EnabledLog", "x"), "x");
}

// Read-only still lets the user turn pages and look through the holiday list, but the input
// controls and OK are disabled. Cancel is the way out, so Run returns false.
TEST_F(ShopEditorTest, ReadOnlyBrowses) {
  TShop shop;
  MakeSalon(shop, FHair);
  shop.HolidayDefs().append({rkHoliday, 0});
  EXPECT_FALSE(Run(
      shop,
      [&](TShopEditor& AEditor) {
        EXPECT_TRUE(AEditor.PageMain()->tabBar()->isEnabled());
        AEditor.PageMain()->setCurrentIndex(TShopEditor::pgManagement);
        EXPECT_TRUE(AEditor.LBoxHoliday()->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(AEditor, "ButtonAddHoliday")->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(AEditor, "EBoxName")->isEnabled());
        EXPECT_FALSE(AEditor.ButtonOK()->isEnabled());
        return int(mrCancel);
      },
      true));
}

}  // namespace
}  // namespace pelok
