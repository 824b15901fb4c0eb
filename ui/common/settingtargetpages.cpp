// The settings page of the monthly targets (目標入力): how the target editor derives its
// values and which items shop and staff targets offer.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QListWidget>
#include <QResizeEvent>
#include <QTabWidget>

#include "databases/inifiles.h"
#include "databases/settings/targeteditorsettings.h"
#include "lib/scores.h"
#include "ui/common/commondialogparts.h"
#include "ui/common/settingbinding.h"
#include "ui/common/settingpages.h"
#include "ui/toolkit/controlbuilders.h"

namespace pelok {

namespace {

// Edits one locally stored record that tells how target values are entered or calculated and which
// items are offered. InitControls fills two check lists with the item names of a default shop
// target and a default staff target, and loading then checks the rows whose names are stored, so
// the lists must be filled first. The dialog's parameters decide which of the two lists is shown.
// Load uses that answer to hide tabs, and the save steps use it to leave the text of a hidden list
// as it was.
constexpr int TargetPageUsageColumns = 3;

// A check list showing its items in three columns, filled top to bottom.
class TTargetUsageList : public QListWidget {
 public:
  // Wrapping is what makes columns: the rows run down to the bottom edge and go on at the top of
  // the next column. Adjust repeats this layout whenever the list changes size.
  TTargetUsageList(QWidget* AParent, const QString& AName) : QListWidget(AParent) {
    setObjectName(AName);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
  }

 protected:
  void resizeEvent(QResizeEvent* AEvent) override {
    QListWidget::resizeEvent(AEvent);
    const int height = fontMetrics().height() + 6;
    // A viewport 301 wide gives cells of 100, so three fit. At 90 the third would be 30 and is
    // raised to 40, so two columns fit instead. Rounding down matters, because cells a little too
    // wide would push the third column out.
    setGridSize(QSize(std::max(40, viewport()->width() / TargetPageUsageColumns), height));
  }
};

// The item names of the default target of a shop (AStaff false) or of a staff member.
QStringList TargetPageItemNames(bool AStaff) {
  // One of the first two arguments is filled and the other left empty, which separates the shop
  // target from the staff target. The object is temporary and serves just to list its items.
  const TTarget target(AStaff ? QString() : QStringLiteral("SHOP"),
                       AStaff ? QStringLiteral("STAFF") : QString(), 200001);
  QStringList names;
  // The names are copied because the target, and the items reached through it, are not kept after
  // the return.
  for (const TScoreElement* item : target.Items()) names << item->Name();
  return names;
}

class TTargetInputSettingPage : public TSettingPage {
 public:
  explicit TTargetInputSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssTargetInput, QStringLiteral("SheetTargetOption"),
                     QStringLiteral("目標入力")) {
    QWidget* sheet = Sheet();
    auto* layout = new QGridLayout(sheet);
    AddSettingLabel(layout, 0, 0, QStringLiteral("技術比率などの入力方法"));
    FTechRateInputType =
        NewSettingCombo(sheet, QStringLiteral("ComboTargetTechRateInputType"),
                        {QStringLiteral("客数で入力する"), QStringLiteral("比率で入力する"),
                         QStringLiteral("両方個別で入力する")});
    layout->addWidget(FTechRateInputType, 0, 1);
    FAvgIsAuto = NewCheck(sheet, QStringLiteral("CBoxTargetAvgIsAuto"),
                          QStringLiteral("単価を自動計算する"));
    layout->addWidget(FAvgIsAuto, 1, 0, 1, 3);
    FTotalIsAuto = NewCheck(sheet, QStringLiteral("CBoxTargetTotalIsAuto"),
                            QStringLiteral("総売上を自動計算する"));
    layout->addWidget(FTotalIsAuto, 2, 0, 1, 3);
    FUsageTabs = new QTabWidget(sheet);
    FUsageTabs->setObjectName(QStringLiteral("PageTargetUsage"));
    // The two sheets are created without a parent; addTab below hands them to the tab widget,
    // which then owns them.
    FShopSheet = new QWidget;
    FShopSheet->setObjectName(QStringLiteral("SheetTargetShopUsage"));
    FShopUsage = AddUsageList(FShopSheet, QStringLiteral("CLBoxTargetShopUsage"));
    FStaffSheet = new QWidget;
    FStaffSheet->setObjectName(QStringLiteral("SheetTargetStaffUsage"));
    FStaffUsage = AddUsageList(FStaffSheet, QStringLiteral("CLBoxTargetStaffUsage"));
    FUsageTabs->addTab(FShopSheet, QStringLiteral("店舗目標で使用する項目"));
    FUsageTabs->addTab(FStaffSheet, QStringLiteral("スタッフ目標で使用する項目"));
    layout->addWidget(FUsageTabs, 3, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(3, 1);

    FEditor.Add(
        [this](const TTargetEditorSettings& A) {
          FTechRateInputType->setCurrentIndex(A.TechRateInputType);
        },
        [this](TTargetEditorSettings& A) {
          // With no row selected the index is -1, which is no input type, so the value already in
          // the record is kept.
          if (FTechRateInputType->currentIndex() >= 0)
            A.TechRateInputType = TTechRateInputType(FTechRateInputType->currentIndex());
        });
    FEditor.Bind(FAvgIsAuto, &TTargetEditorSettings::AvgIsAuto);
    FEditor.Bind(FTotalIsAuto, &TTargetEditorSettings::TotalIsAuto);
    // A list the page does not show keeps what was stored.
    FEditor.Add([this](const TTargetEditorSettings& A) { LoadUsage(FShopUsage, A.ShopUsage); },
                [this](TTargetEditorSettings& A) {
                  if (ShowsShop()) A.ShopUsage = CheckedUsage(FShopUsage);
                });
    FEditor.Add([this](const TTargetEditorSettings& A) { LoadUsage(FStaffUsage, A.StaffUsage); },
                [this](TTargetEditorSettings& A) {
                  if (ShowsStaff()) A.StaffUsage = CheckedUsage(FStaffUsage);
                });
  }

  // Creates the rows that LoadUsage later checks. LoadUsage adds none itself, so a load before
  // this would leave both lists empty.
  void InitControls() override {
    FillUsage(FShopUsage, TargetPageItemNames(false));
    FillUsage(FStaffUsage, TargetPageItemNames(true));
  }

  void Load(TSettingLoadStep) override {
    FEditor.Load(Local());
    // The tab is looked up by its sheet, so this does not depend on the order in which the tabs
    // were added.
    FUsageTabs->setTabVisible(FUsageTabs->indexOf(FShopSheet), ShowsShop());
    FUsageTabs->setTabVisible(FUsageTabs->indexOf(FStaffSheet), ShowsStaff());
    // Selects the first visible tab. When the caller names just STAFF, the shop tab at index 0 is
    // hidden and the loop stops at index 1.
    for (int i = 0; i < FUsageTabs->count(); ++i) {
      if (FUsageTabs->isTabVisible(i)) {
        FUsageTabs->setCurrentIndex(i);
        break;
      }
    }
  }

  void Save() override { FEditor.Save(Local()); }

 private:
  static QListWidget* AddUsageList(QWidget* ASheet, const QString& AName) {
    auto* layout = new QGridLayout(ASheet);
    auto* list = new TTargetUsageList(ASheet, AName);
    layout->addWidget(list, 0, 0);
    return list;
  }

  static void FillUsage(QListWidget* AList, const QStringList& ANames) {
    AList->clear();
    for (const QString& name : ANames) {
      // Passing the list to the constructor appends the item and makes the list its owner, so no
      // separate add call follows.
      auto* item = new QListWidgetItem(name, AList);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }

  // An empty text offers every item.
  static void LoadUsage(QListWidget* AList, const QString& AValue) {
    // Skipping empty parts is what makes an empty text an empty list. Without it the split would
    // give one empty name, the test below would fail and no row would be checked.
    const QStringList names = AValue.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < AList->count(); ++i) {
      QListWidgetItem* item = AList->item(i);
      // Names are compared as whole texts, without trimming. A stored name that no row has is
      // ignored.
      const bool checked = names.isEmpty() || names.contains(item->text());
      item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
  }

  // Joins the texts of the checked rows in the form LoadUsage splits, so an item name must not
  // contain a comma. Unlike the discount page, a fully checked list is written out name by name.
  // With nothing checked the text is empty, which LoadUsage reads as every item.
  static QString CheckedUsage(const QListWidget* AList) {
    return commondlg::CheckedTexts(AList).join(QLatin1Char(','));
  }

  // The caller names the kind of target it edits; no name shows both lists.
  bool ShowsParam(const QString& AWord) const {
    const TStringList& params = Dialog().Params();
    // With STAFF as the single parameter, asking for STAFF gives true and asking for SHOP gives
    // false.
    return params.Count() == 0 || params.IndexOf(AWord) >= 0;
  }
  bool ShowsShop() const { return ShowsParam(QStringLiteral("SHOP")); }
  bool ShowsStaff() const { return ShowsParam(QStringLiteral("STAFF")); }

  QComboBox* FTechRateInputType = nullptr;
  QCheckBox* FAvgIsAuto = nullptr;
  QCheckBox* FTotalIsAuto = nullptr;
  QTabWidget* FUsageTabs = nullptr;
  QWidget* FShopSheet = nullptr;
  QWidget* FStaffSheet = nullptr;
  QListWidget* FShopUsage = nullptr;
  QListWidget* FStaffUsage = nullptr;
  // Both lists share this one record, so saving writes the two texts together. The text of a
  // hidden list is the one read from the store, not one rebuilt from its rows.
  TSettingBinding<TTargetEditorSettings> FEditor{ReadTargetEditorSettings,
                                                 WriteTargetEditorSettings};
};

}  // namespace

std::unique_ptr<TSettingPage> NewTargetInputSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TTargetInputSettingPage>(ADialog);
}

}  // namespace pelok
