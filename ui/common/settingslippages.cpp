// The settings pages of slip entry, whole-slip discounts and the menu selector.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/dialogsettings.h"
#include "databases/settings/slipeditorsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/masteritems.h"
#include "lib/slips.h"
#include "ui/common/settingbinding.h"
#include "ui/common/settingpages.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok {

namespace {

// The captions of an enumeration, in ordinal order.
template <typename E>
QStringList EnumCaptions(QString (*ACaption)(E), int ACount) {
  // Ordinals run from 0 to ACount - 1, so the enumeration must be contiguous from zero. Callers
  // pass the last enumerator plus one, as in rtUp10 + 1, so that the last caption is included.
  // Each caption's position in the list then equals its ordinal.
  QStringList result;
  for (int i = 0; i < ACount; ++i) result << ACaption(static_cast<E>(i));
  return result;
}

// ---------------------------------------------------------------------------------------
// 伝票入力: how slips are entered, and the calculation rules of new slips.

class TSlipEditorSettingPage : public TSettingPage {
 public:
  // Lays the controls out from top to bottom with a running row number, then registers the
  // bindings. BindControls has to come last because it passes the control pointers on, and those
  // members have no value until their control is created. Three combos start without captions
  // here: InitControls fills two of them and LoadReasons fills the third.
  explicit TSlipEditorSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssSlipEditor, QStringLiteral("SheetSlipEditor"),
                     QStringLiteral("伝票入力")),
        FReasons(true) {
    QWidget* sheet = Sheet();
    auto* layout = new QGridLayout(sheet);
    int row = 0;
    AddSettingLabel(layout, row, 0, QStringLiteral("標準の滞在時間"));
    FMinStay = NewEdit(sheet, QStringLiteral("EBoxMinStayMinutes"), 60);
    FMinStay->setAlignment(Qt::AlignRight);
    TSettingDialog::SetDigitsOnly(FMinStay);
    layout->addWidget(FMinStay, row, 1);
    // The row advances with the last cell placed in it; advancing earlier would put the unit on
    // the line below the edit.
    AddSettingLabel(layout, row++, 2, QStringLiteral("分"));
    FShowStaffList = NewCheck(sheet, QStringLiteral("CBoxShowStaffList"),
                              QStringLiteral("スタッフ一覧を常に表示する"));
    layout->addWidget(FShowStaffList, row++, 0, 1, 4);
    FUsePayDialog = NewCheck(sheet, QStringLiteral("CBoxUsePayDialog"),
                             QStringLiteral("清算ダイアログを表示する"));
    layout->addWidget(FUsePayDialog, row++, 0, 1, 4);
    FWorkStaffInputMode = AddCombo(layout, row++, QStringLiteral("ComboWorkStaffInputMode"),
                                   QStringLiteral("作業担当者の入力"), {});
    FNextReserveInterval = AddCombo(layout, row++, QStringLiteral("ComboNextReserveInterval"),
                                    QStringLiteral("次回予約時刻の指定単位"), {});
    FNextReason = AddCombo(layout, row++, QStringLiteral("ComboNextReason"),
                           QStringLiteral("次回予約の来店動機"), {});
    FApplyLastMenuType = AddCombo(layout, row++, QStringLiteral("ComboApplyLastMenuType"),
                                  QStringLiteral("前回のメニュー"),
                                  {QStringLiteral("読み込まない"), QStringLiteral("読み込む"),
                                   QStringLiteral("前回と同じ料金で読み込む")});
    FUseSpecialOff = NewCheck(sheet, QStringLiteral("CBoxUseSpecialOff"),
                              QStringLiteral("その他値引きを使用する"));
    FUseSpecialOff->setToolTip(QStringLiteral("その他値引きを使用するかどうか切り替えます"));
    layout->addWidget(FUseSpecialOff, row++, 0, 1, 4);

    auto* group = new QGroupBox(QStringLiteral("標準の計算設定"), sheet);
    group->setObjectName(QStringLiteral("GroupSlipCalc"));
    auto* calc = new QGridLayout(group);
    FRoundType = NewSettingCombo(group, QStringLiteral("ComboSlipRoundType"),
                                 EnumCaptions(RoundTypeToStr, rtUp10 + 1));
    FFractionType = NewSettingCombo(group, QStringLiteral("ComboSlipFractionType"),
                                    EnumCaptions(FractionTypeToStr, ftCeil + 1));
    FTaxCalcMethod = NewSettingCombo(group, QStringLiteral("ComboSlipTaxCalcMethod"),
                                     EnumCaptions(TaxCalcMethodToStr, tcmTotal + 1));
    AddSettingLabel(calc, 0, 0, QStringLiteral("金額の丸め"));
    calc->addWidget(FRoundType, 0, 1);
    AddSettingLabel(calc, 1, 0, QStringLiteral("小数点以下の処理"));
    calc->addWidget(FFractionType, 1, 1);
    AddSettingLabel(calc, 2, 0, QStringLiteral("消費税の計算方法"));
    calc->addWidget(FTaxCalcMethod, 2, 1);
    calc->setColumnStretch(2, 1);
    layout->addWidget(group, row++, 0, 1, 4);
    layout->setColumnStretch(3, 1);
    // After the last increment, row is the first unused one. Giving it the stretch sends spare
    // height below the controls instead of between them.
    layout->setRowStretch(row, 1);
    BindControls();
  }

  // Fills the two combos whose choices are fixed, giving each caption the number stored for it.
  // This has to happen before the matching values are loaded, since a value can be selected only
  // once its row exists.
  void InitControls() override {
    AddPickValue(FWorkStaffInputMode, QStringLiteral("スタッフリストから選択"), 0);
    AddPickValue(FWorkStaffInputMode, QStringLiteral("スタッフIDを入力"), 1);
    // Each caption is paired with its minutes, because position and value differ here: the 15
    // minute row is at index 3 but stands for 15.
    const std::pair<const char16_t*, int> intervals[] = {
        {u"1分単位(そのまま)", 1}, {u"5分単位", 5},   {u"10分単位", 10},
        {u"15分単位", 15},         {u"20分単位", 20}, {u"30分単位", 30}};
    for (const auto& [caption, minutes] : intervals)
      AddPickValue(FNextReserveInterval, QString::fromUtf16(caption), minutes);
  }

  void Load(TSettingLoadStep AStep) override {
    // The page loads in two parts. This step brings in the next reservation interval and the visit
    // reason, and with them the read of the REASON masters; any other step loads the remaining
    // controls. The page shows its stored values in full only after both parts have run. A new
    // setting must go to a binding that is loaded in the step where its control is ready.
    if (AStep == lsSlipNextReserve) {
      FNextReserve.Load(Local());
      FReason.Load(Shared());
      return;
    }
    FLocalSlip.Load(Local());
    FEditor.Load(Local());
    FEntry.Load(Shared());
    FCalc.Load(Shared());
  }

  // Saves the bindings of both load steps together. Each goes to the store it was loaded from,
  // local or shared, except the calculation, which is loaded from the values in force and saved to
  // the shared store.
  void Save() override {
    FLocalSlip.Save(Local());
    FEditor.Save(Local());
    FNextReserve.Save(Local());
    FCalc.Save(Shared());
    // Saving writes the store, while new slips take their calculation from the variables set here.
    // Nothing else on this page assigns those variables. The reader passed is
    // ReadSlipCalcSettings, not the SlipCalcInForce that FCalc loads with.
    PutSlipCalcInForce(FCalc.Applied(ReadSlipCalcSettings));
    FEntry.Save(Shared());
    FReason.Save(Shared());
  }

 private:
  // Puts a label in column 0 and a combo across columns 1 and 2, and returns the combo for the
  // caller to keep. An empty caption list is allowed for combos that get their rows later.
  QComboBox* AddCombo(QGridLayout* ALayout, int ARow, const QString& AName, const QString& ALabel,
                      const QStringList& ACaptions) {
    AddSettingLabel(ALayout, ARow, 0, ALabel);
    QComboBox* combo = NewSettingCombo(Sheet(), AName, ACaptions);
    ALayout->addWidget(combo, ARow, 1, 1, 2);
    return combo;
  }

  // Ties each control to a field. The interval and the reason go to bindings of their own,
  // FNextReserve and FReason, although their records are the same types as those of FEditor and
  // FEntry. That separation is what lets Load handle them in a different step.
  void BindControls() {
    FLocalSlip.Bind(FMinStay, &TLocalSlipSettings::MinStayMinutes);
    // Checked: the staff list always shows (2); else they are picked from a pop-up (1).
    FEditor.Add(
        [this](const TSlipEditorSettings& A) {
          // Any stored mode other than 2 shows as unchecked, and an unchecked box yields 1.
          FShowStaffList->setChecked(A.StaffSelectMode == 2);
        },
        [this](TSlipEditorSettings& A) {
          A.StaffSelectMode = FShowStaffList->isChecked() ? 2 : 1;
        });
    FEditor.Bind(FUsePayDialog, &TSlipEditorSettings::UsePayDialog);
    // The values given to this combo in InitControls, 0 and 1, are also its row positions. The
    // interval below has values that differ from its positions and is bound by pick value.
    FEditor.Bind(FWorkStaffInputMode, &TSlipEditorSettings::WorkStaffInputMode);
    FNextReserve.BindPickValue(FNextReserveInterval, &TSlipEditorSettings::NextReserveInterval);
    // The visit reasons are read from the masters when the step loads; a reason no longer
    // listed shows none and stores none.
    FReason.Add([this](const TSlipSettings& A) { LoadReasons(A.NextReserveReasonKey); },
                [this](TSlipSettings& A) { A.NextReserveReasonKey = GetComboKey(FNextReason); });
    FEntry.Bind(FApplyLastMenuType, &TSlipSettings::ApplyLastMenus);
    FEntry.Bind(FUseSpecialOff, &TSlipSettings::UseSpecialOff);
    FCalc.Bind(FRoundType, &TSlipCalcSettings::DefaultRoundType);
    FCalc.Bind(FFractionType, &TSlipCalcSettings::DefaultFractionType);
    FCalc.Bind(FTaxCalcMethod, &TSlipCalcSettings::DefaultTaxCalcMethod);
  }

  // Rebuilds the reason combo from the masters and selects the reason with the given key. It runs
  // as the load half of the FReason binding, so each load of that step picks up the current
  // masters.
  void LoadReasons(const QString& AKey) {
    // The combo lets go of the objects before the list may free them.
    FNextReason->clear();
    Database().LoadMasters(QStringLiteral("REASON"), FReasons, 0);
    TStringList lines;
    lines.Add(QStringLiteral("(指定しない)"));
    for (TMasterItem* reason : FReasons) lines.AddObject(reason->Name(), reason);
    AssignPickList(FNextReason, lines);
    // Selecting comes after filling, because the key is matched against the rows just assigned.
    SetComboKey(FNextReason, AKey);
  }

  // The calculation new slips start with, as in force; OK stores what the user changed of
  // it and puts that in force for the slips made from then on.
  static TSlipCalcSettings SlipCalcInForce(const TCustomIniFile&) {
    // The ini file parameter is unnamed because the values come from the variables in force. It is
    // there so that the function fits the place of a reader in FCalc.
    return {DefaultRoundType, DefaultFractionType, DefaultTaxCalcMethod};
  }
  static void PutSlipCalcInForce(const TSlipCalcSettings& AValue) {
    // The record holds plain numbers and the casts do not check them, so each must already be an
    // ordinal of its enumeration. The captions built by EnumCaptions keep to that range.
    DefaultRoundType = static_cast<TRoundType>(AValue.DefaultRoundType);
    DefaultFractionType = static_cast<TFractionType>(AValue.DefaultFractionType);
    DefaultTaxCalcMethod = static_cast<TTaxCalcMethod>(AValue.DefaultTaxCalcMethod);
  }

  // Holds the masters behind the rows of the reason combo. They are needed after LoadReasons
  // returns, so the list is a member and not a local variable.
  TMasterList FReasons;
  QLineEdit* FMinStay;
  QCheckBox* FShowStaffList;
  QCheckBox* FUsePayDialog;
  QComboBox* FWorkStaffInputMode;
  QComboBox* FNextReserveInterval;
  QComboBox* FNextReason;
  QComboBox* FApplyLastMenuType;
  QCheckBox* FUseSpecialOff;
  QComboBox* FRoundType;
  QComboBox* FFractionType;
  QComboBox* FTaxCalcMethod;
  TSettingBinding<TLocalSlipSettings> FLocalSlip{ReadLocalSlipSettings, WriteLocalSlipSettings};
  TSettingBinding<TSlipEditorSettings> FEditor{ReadSlipEditorSettings,
                                               WriteSlipEditorEntrySettings};
  // Reads the same record as FEditor but writes through a function of its own, so the interval is
  // loaded and saved apart from the other entry settings.
  TSettingBinding<TSlipEditorSettings> FNextReserve{ReadSlipEditorSettings,
                                                    WriteSlipEditorNextReserveInterval};
  TSettingBinding<TSlipSettings> FReason{ReadSlipSettings, WriteSlipNextReserveReason};
  TSettingBinding<TSlipSettings> FEntry{ReadSlipSettings, WriteSlipEntrySettings};
  // Loading shows the calculation in force at that moment, which is taken from the variables and
  // not from the store.
  TSettingBinding<TSlipCalcSettings> FCalc{SlipCalcInForce, WriteSlipCalcSettings};
};

// ---------------------------------------------------------------------------------------
// 値引き: what a discount on the whole slip applies to.

class TDiscountSettingPage : public TSettingPage {
 public:
  // Builds the two combos and the service list, and registers them on two bindings: the kind and
  // the services are kept locally, the percent rule is shared. The combos stay empty until
  // InitControls runs, and the service list until its load step runs.
  explicit TDiscountSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssDiscount, QStringLiteral("SheetSlipDiscount"),
                     QStringLiteral("値引き")),
        FServices(true) {
    QWidget* sheet = Sheet();
    auto* layout = new QGridLayout(sheet);
    AddSettingLabel(layout, 0, 0, QStringLiteral("全値引きの対象"));
    FTotalOffKind = new QComboBox(sheet);
    FTotalOffKind->setObjectName(QStringLiteral("ComboTotalOffKind"));
    layout->addWidget(FTotalOffKind, 0, 1);
    AddSettingLabel(layout, 1, 0, QStringLiteral("％で全値引の時"));
    FTotalPercentOff = new QComboBox(sheet);
    FTotalPercentOff->setObjectName(QStringLiteral("ComboTotalPercentOff"));
    layout->addWidget(FTotalPercentOff, 1, 1);
    // The list's row takes the spare height, so a centred label would drift away from the first
    // service as the dialog grows.
    AddSettingLabel(layout, 2, 0, QStringLiteral("対象の来店種別"))->setAlignment(Qt::AlignTop);
    FServiceList = new QListWidget(sheet);
    FServiceList->setObjectName(QStringLiteral("CLBoxDiscountServices"));
    layout->addWidget(FServiceList, 2, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 1);

    // Bound by value, since the rows carry the mk numbers given in InitControls and those need not
    // match the row positions.
    FDiscount.BindPickValue(FTotalOffKind, &TSlipEditorSettings::DefaultTotalOffKind);
    // The services are read from the masters only while the page is requested. Every
    // service is written as the empty list, which stands for all.
    FDiscount.Add(
        [this](const TSlipEditorSettings& A) {
          if (Requested(ssDiscount)) LoadServices(A.TotalOffServices);
        },
        [this](TSlipEditorSettings& A) {
          // With three services all checked, the empty text is stored; with one unchecked, the
          // keys of the other two. The difference matters later: after an empty text, a service
          // added to the masters appears checked, while after a list of keys it appears unchecked.
          bool all = true;
          for (int i = 0; i < FServiceList->count(); ++i)
            all = all && FServiceList->item(i)->checkState() == Qt::Checked;
          A.TotalOffServices = all ? QString() : GetCheckedKeys(FServiceList);
        });
    FPercentOff.Add(
        [this](const TSlipSettings& A) {
          FTotalPercentOff->setCurrentIndex(A.TotalPercentOffByItem ? 1 : 0);
        },
        [this](TSlipSettings& A) {
          A.TotalPercentOffByItem = FTotalPercentOff->currentIndex() == 1;
        });
  }

  void InitControls() override {
    // The same numbers as the slip editor's own discount choices; 3 is every kind.
    AddPickValue(FTotalOffKind, QStringLiteral("技術"), mkTech);
    AddPickValue(FTotalOffKind, QStringLiteral("店販"), mkItem);
    AddPickValue(FTotalOffKind, QStringLiteral("全て"), mkElse);
    // The order is part of the setting: row 0 is stored as false and row 1 as true, so swapping
    // the captions would reverse their meaning.
    FTotalPercentOff->addItems(
        {QStringLiteral("合計値引き額に合わせる"), QStringLiteral("個別に値引きして合計する")});
  }

  // Both records are loaded at any step. Whether the services are read as well is decided inside
  // the binding, by asking if the page was requested.
  void Load(TSettingLoadStep) override {
    FDiscount.Load(Local());
    FPercentOff.Load(Shared());
  }

  void Save() override {
    FDiscount.Save(Local());
    FPercentOff.Save(Shared());
  }

 private:
  // Rebuilds the service list from the masters and checks the services named in the stored text.
  // It is the reverse of the save step, so the two must agree on what an empty text means.
  void LoadServices(const QString& AStored) {
    // As with the reason combo, the rows are dropped before the masters behind them are loaded
    // again.
    FServiceList->clear();
    Database().LoadMasters(QStringLiteral("SERVICE"), FServices, 0);
    TStringList lines;
    for (TMasterItem* service : FServices) lines.AddObject(service->Name(), service);
    AssignPickList(FServiceList, lines);
    TStringList stored;
    // The stored text is a comma separated list of keys. A key whose service is no longer among
    // the masters matches no row and has no effect.
    stored.SetCommaText(AStored);
    for (int i = 0; i < FServiceList->count(); ++i) {
      QListWidgetItem* item = FServiceList->item(i);
      // The flag lets the user toggle the row, but Qt draws the box only once a check state has
      // been set, so both calls are needed.
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // No stored keys means every service is checked. If A and C are stored and the masters hold
      // A, B and C, then B alone is unchecked.
      const bool checked =
          stored.Count() == 0 || stored.IndexOf(item->data(kPickKeyRole).toString()) >= 0;
      item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
  }

  // Keeps the loaded services for as long as the list shows them; LoadServices refills it.
  TMasterList FServices;
  QComboBox* FTotalOffKind;
  QComboBox* FTotalPercentOff;
  QListWidget* FServiceList;
  TSettingBinding<TSlipEditorSettings> FDiscount{ReadSlipEditorSettings,
                                                 WriteSlipEditorDiscountSettings};
  TSettingBinding<TSlipSettings> FPercentOff{ReadSlipSettings, WriteSlipTotalPercentOffByItem};
};

// ---------------------------------------------------------------------------------------
// メニュー選択: how the menu selector shows its menus.

class TMenuSelectorSettingPage : public TSettingPage {
 public:
  // Builds three check boxes and a combo and ties them to one record, which Load and Save move to
  // and from the local store. It needs no InitControls, because all its choices are fixed and
  // given here.
  explicit TMenuSelectorSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssMenuSelector, QStringLiteral("SheetMenuSelector"),
                     QStringLiteral("メニュー選択")) {
    QWidget* sheet = Sheet();
    auto* layout = new QGridLayout(sheet);
    FShowEmpty = NewCheck(sheet, QStringLiteral("CBoxMenuSelectorShowEmptyCategory"),
                          QStringLiteral("空のカテゴリも表示する"));
    FShowCount = NewCheck(sheet, QStringLiteral("CBoxMenuSelectorShowMenuCount"),
                          QStringLiteral("カテゴリに含まれるメニューの数を表示する"));
    FStoreDisplay = NewCheck(sheet, QStringLiteral("CBoxMenuSelectorStoreDisplay"),
                             QStringLiteral("画面の位置・サイズを保存する"));
    layout->addWidget(FShowEmpty, 0, 0, 1, 3);
    layout->addWidget(FShowCount, 1, 0, 1, 3);
    layout->addWidget(FStoreDisplay, 2, 0, 1, 3);
    AddSettingLabel(layout, 3, 0, QStringLiteral("選択中のメニュー"));
    // The row position is the stored number: 0 hides the selected menus, 1 shows them below and 2
    // to the right. A new choice belongs at the end, or settings already stored would change
    // meaning.
    FPosition = NewSettingCombo(sheet, QStringLiteral("ComboSelectedMenuPosition"),
                                {QStringLiteral("表示しない"), QStringLiteral("下に表示する"),
                                 QStringLiteral("右に表示する")});
    layout->addWidget(FPosition, 3, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);
    FSettings.Bind(FShowEmpty, &TMenuSelectorSettings::ShowEmptyCategory);
    FSettings.Bind(FShowCount, &TMenuSelectorSettings::ShowMenuCount);
    FSettings.Bind(FStoreDisplay, &TMenuSelectorSettings::StoreDisplay);
    FSettings.Add(
        [this](const TMenuSelectorSettings& A) {
          FPosition->setCurrentIndex(A.SelectedMenuPosition);
        },
        [this](TMenuSelectorSettings& A) { A.SelectedMenuPosition = FPosition->currentIndex(); });
  }

  // One record holds the whole page, so the step makes no difference.
  void Load(TSettingLoadStep) override { FSettings.Load(Local()); }

  void Save() override { FSettings.Save(Local()); }

 private:
  TSettingBinding<TMenuSelectorSettings> FSettings{ReadMenuSelectorSettings,
                                                   WriteMenuSelectorSettings};
  QCheckBox* FShowEmpty;
  QCheckBox* FShowCount;
  QCheckBox* FStoreDisplay;
  QComboBox* FPosition;
};

}  // namespace

// The page classes are local to this file, so these three functions are how the rest of the
// program creates them. The caller owns the page returned.
std::unique_ptr<TSettingPage> NewSlipEditorSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TSlipEditorSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewDiscountSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TDiscountSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewMenuSelectorSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TMenuSelectorSettingPage>(ADialog);
}

}  // namespace pelok
