// The kinds of the common dialog that ask for a value or an option set: ranking range, slip
// calculation, customer deletion, stock list, tax change, staff ranking options and the
// progress window.

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/customersearchsettings.h"
#include "databases/settings/dialogsettings.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/totalscreensettings.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/menutypes.h"
#include "lib/slips.h"
#include "lib/staffs.h"
#include "ui/common/commondialog.h"
#include "ui/common/commondialogpages.h"
#include "ui/common/commondialogparts.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

using namespace commondlg;

namespace {

// The validator keeps out letters and signs but lets the box be empty, so whoever reads the text
// must cope with an empty one. Being a child of the edit, the validator is deleted with it.
QLineEdit* NewNumberEdit(QWidget* AParent, const char* AName) {
  auto* edit = new QLineEdit(AParent);
  edit->setObjectName(QString::fromLatin1(AName));
  edit->setValidator(new QIntValidator(0, 99999999, edit));
  edit->setAlignment(Qt::AlignRight);
  edit->setFixedWidth(64);
  return edit;
}

// Calls ACaption with 0 to ACount - 1, so entry i is the caption of enum value i. The parameter is
// a plain function pointer: a lambda passed here cannot capture anything.
QStringList Captions(QString (*ACaption)(int), int ACount) {
  QStringList result;
  for (int i = 0; i < ACount; ++i) result << ACaption(i);
  return result;
}

// Swallows the input events that reach the application while a caller's loop lets the
// windows repaint. The window system's own input stays queued by ExcludeUserInputEvents;
// this catches what is posted to widgets directly.
class TInputBlocker : public QObject {
 public:
  // Returning true ends the event's delivery. All other types, painting among them, pass through,
  // so the windows can still redraw.
  bool eventFilter(QObject*, QEvent* AEvent) override {
    switch (AEvent->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ContextMenu:
        return true;
      default:
        return false;
    }
  }
};

// ---------------------------------------------------------------------------------------
// Ranking range

class TRankingSelectPage : public TCommonDlgPage {
 public:
  // Builds one row for each selection type. The loop index serves as button id and as the type's
  // number, so Load and Store can convert between them directly.
  TRankingSelectPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetRankingSelect"),
        FRanks(std::make_unique<TObjectList<TMasterItem>>(true)) {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    // The order must follow TRankingSelectionType, since the position of a caption decides the
    // type it selects.
    const char* captions[] = {"全て選択", "上位から選択", "現在の位置まで選択", "任意の順位を選択"};
    auto* buttons = new QButtonGroup(page);
    for (int i = 0; i < 4; ++i) {
      QHBoxLayout* row = Row(layout);
      FButtons[i] = new QRadioButton(QString::fromUtf8(captions[i]), page);
      FButtons[i]->setObjectName(QStringLiteral("RadioRanking%1").arg(i));
      buttons->addButton(FButtons[i], i);
      row->addWidget(FButtons[i]);
      // The edits and their words stand on a panel that shows only with their button.
      if (i == rstTop || i == rstRange) {
        auto* panel = new QWidget(page);
        auto* edits = new QHBoxLayout(panel);
        edits->setContentsMargins(0, 0, 0, 0);
        if (i == rstTop) {
          FEditTop = NewNumberEdit(panel, "EditRankTop");
          edits->addWidget(FEditTop);
          edits->addWidget(NewLabel(panel, QStringLiteral(" 位まで")));
        } else {
          FEditStart = NewNumberEdit(panel, "EditRangeStart");
          FEditEnd = NewNumberEdit(panel, "EditRangeEnd");
          edits->addWidget(FEditStart);
          edits->addWidget(NewLabel(panel, QStringLiteral(" 位～")));
          edits->addWidget(FEditEnd);
          edits->addWidget(NewLabel(panel, QStringLiteral(" 位")));
        }
        row->addWidget(panel);
      }
      row->addStretch(1);
    }
    // The signal comes for the button going off and for the one going on. EditsVisible reads the
    // buttons' state itself, so running twice does no harm.
    QObject::connect(buttons, &QButtonGroup::idToggled, Context(),
                     Guarded([this] { EditsVisible(); }));
    FPanelSetRank = new QWidget(page);
    FPanelSetRank->setObjectName(QStringLiteral("PanelSetRank"));
    auto* setRank = new QHBoxLayout(FPanelSetRank);
    setRank->setContentsMargins(0, 0, 0, 0);
    FComboCustRank = new QComboBox(FPanelSetRank);
    FComboCustRank->setObjectName(QStringLiteral("ComboCustRank"));
    setRank->addWidget(NewLabel(FPanelSetRank, QStringLiteral("顧客ランクを")));
    setRank->addWidget(FComboCustRank, 1);
    setRank->addWidget(NewLabel(FPanelSetRank, QStringLiteral("にセット")));
    layout->addWidget(FPanelSetRank);
    layout->addStretch(1);
  }

  // RangeEnd goes into both the "top" edit and the end of the range, so switching between these
  // two types starts from the same number.
  void Load(const TRankingSelectionParam& AParam) {
    FEditTop->setText(QString::number(AParam.RangeEnd));
    FEditEnd->setText(QString::number(AParam.RangeEnd));
    FEditStart->setText(QString::number(AParam.RangeStart));
    // A type outside the known range falls back to rstAll; used as it is, it would index past the
    // four buttons.
    const int type = AParam.SelectionType >= rstAll && AParam.SelectionType <= rstRange
                         ? int(AParam.SelectionType)
                         : int(rstAll);
    FButtons[type]->setChecked(true);
    // Checking a button that is already checked emits no signal, so the panels are set explicitly.
    EditsVisible();
    FPanelSetRank->setVisible(AParam.Purpose == rspSetRank);
    if (AParam.Purpose == rspSetRank) {
      // The combo's entries refer to the rank items, so it is emptied before the list that holds
      // them.
      FComboCustRank->clear();
      FRanks->Clear();
      Database().LoadMasters(QStringLiteral("CUSTRANK"), *FRanks, nullptr);
      TStringList lines;
      // This first entry has no item behind it and lets the user leave the rank unselected.
      lines.AddObject(QStringLiteral("(未選択)"), nullptr);
      for (TMasterItem* item : *FRanks) lines.AddObject(item->DisplayName(), item);
      AssignPickList(FComboCustRank, lines);
      SetComboKey(FComboCustRank, AParam.PurposeData);
    }
  }

  // RangeStart and RangeEnd are written only for the top and range types; for the other two the
  // caller's numbers remain as they were.
  void Store(TRankingSelectionParam& AParam) const {
    int type = rstAll;
    for (int i = 0; i < 4; ++i)
      if (FButtons[i]->isChecked()) type = i;
    AParam.SelectionType = TRankingSelectionType(type);
    // Stands in for an end rank that cannot be read as a number, such as an emptied box.
    const int byDefault = ReadDialogSettings(LocalSetting()).DefaultRankingSelection;
    // "Top 10" becomes the range 1 to 10, so a caller can treat both types alike.
    if (type == rstTop) {
      AParam.RangeStart = 1;
      AParam.RangeEnd = StrToIntDef(FEditTop->text(), byDefault);
    } else if (type == rstRange) {
      AParam.RangeStart = StrToIntDef(FEditStart->text(), 1);
      AParam.RangeEnd = StrToIntDef(FEditEnd->text(), byDefault);
    }
    if (AParam.Purpose == rspSetRank) {
      // The key is for processing, the text beside it for showing the same choice to the user.
      AParam.PurposeData = GetComboKey(FComboCustRank);
      AParam.PurposeInfo = FComboCustRank->currentText();
    }
  }

 private:
  // Shows or hides the whole panel around an edit, words included. The end edit shares its panel
  // with the start edit and needs no line of its own.
  void EditsVisible() {
    FEditTop->parentWidget()->setVisible(FButtons[rstTop]->isChecked());
    FEditStart->parentWidget()->setVisible(FButtons[rstRange]->isChecked());
  }

  std::unique_ptr<TObjectList<TMasterItem>> FRanks;
  QRadioButton* FButtons[4] = {};
  QLineEdit* FEditTop = nullptr;
  QLineEdit* FEditStart = nullptr;
  QLineEdit* FEditEnd = nullptr;
  QWidget* FPanelSetRank = nullptr;
  QComboBox* FComboCustRank = nullptr;
};

// ---------------------------------------------------------------------------------------
// Slip calculation: three groups side by side.

class TSlipCalcPage : public TCommonDlgPage {
 public:
  // In each group the position of a radio button equals the enum value, because Captions runs from
  // 0. The counts 7, 3 and 2 therefore have to match the values of the three enums.
  TSlipCalcPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetSlipCalcSetting") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    QHBoxLayout* groups = Row(layout);
    FGroupRound = NewRadioGroup(page, QStringLiteral("金額の丸め"),
                                Captions([](int i) { return RoundTypeToStr(TRoundType(i)); }, 7),
                                "GroupRound");
    FGroupFraction = NewRadioGroup(
        page, QStringLiteral("小数点以下"),
        Captions([](int i) { return FractionTypeToStr(TFractionType(i)); }, 3), "GroupFraction");
    FGroupTaxCalc = NewRadioGroup(
        page, QStringLiteral("消費税の計算"),
        Captions([](int i) { return TaxCalcMethodToStr(TTaxCalcMethod(i)); }, 2), "GroupTaxCalc");
    groups->addWidget(FGroupRound);
    auto* right = new QVBoxLayout();
    right->addWidget(FGroupFraction);
    right->addWidget(FGroupTaxCalc);
    right->addStretch(1);
    groups->addLayout(right);
    auto* defaults = new QPushButton(QStringLiteral("標準設定"), page);
    defaults->setObjectName(QStringLiteral("ButtonSlipCalcDefault"));
    // Only the buttons on the page change; the caller's parameter is untouched until Store runs.
    QObject::connect(defaults, &QPushButton::clicked, Context(), Guarded([this] {
                       SetRadioIndex(FGroupRound, DefaultRoundType);
                       SetRadioIndex(FGroupFraction, DefaultFractionType);
                       SetRadioIndex(FGroupTaxCalc, DefaultTaxCalcMethod);
                     }));
    Row(layout)->addWidget(defaults, 0, Qt::AlignLeft);
  }

  void Load(const TSlipCalcParam& AParam) {
    SetRadioIndex(FGroupRound, AParam.RoundType);
    SetRadioIndex(FGroupFraction, AParam.FractionType);
    SetRadioIndex(FGroupTaxCalc, AParam.TaxCalcMethod);
  }

  void Store(TSlipCalcParam& AParam) const {
    // A negative index, with no button checked, becomes 0 and so the first value of the enum. The
    // same holds for the two lines that follow.
    AParam.RoundType = TRoundType(std::max(0, RadioIndex(FGroupRound)));
    AParam.FractionType = TFractionType(std::max(0, RadioIndex(FGroupFraction)));
    AParam.TaxCalcMethod = TTaxCalcMethod(std::max(0, RadioIndex(FGroupTaxCalc)));
  }

 private:
  QWidget* FGroupRound = nullptr;
  QWidget* FGroupFraction = nullptr;
  QWidget* FGroupTaxCalc = nullptr;
};

// ---------------------------------------------------------------------------------------
// Customer deletion

class TDeleteCustomerPage : public TCommonDlgPage {
 public:
  // Builds the controls once. What is visible and enabled depends on the customer's slips and the
  // chosen conversion, which Load and TypeChanged settle.
  TDeleteCustomerPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetDeleteCustomer"),
        FStaffs(std::make_unique<TObjectList<TStaff>>(true)),
        FFreeMenu(std::make_unique<QMenu>()) {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    QHBoxLayout* info = Row(layout);
    FLabelInfo = NewLabel(page, QString(), "LabelDeleteInfo");
    FLabelInfo->setWordWrap(true);
    FButtonInfo = new QPushButton(QStringLiteral("確認"), page);
    FButtonInfo->setObjectName(QStringLiteral("ButtonDeleteInfo"));
    info->addWidget(FLabelInfo, 1);
    info->addWidget(FButtonInfo);
    // The text is put together at the click, so it shows the slips of the customer loaded last.
    QObject::connect(FButtonInfo, &QPushButton::clicked, Context(),
                     Guarded([this] { ShowMessage(FInfoList.Text()); }));
    FGroupType = NewRadioGroup(page, QStringLiteral("伝票データの処理方法"),
                               {QStringLiteral("何もしない"), QStringLiteral("フリー客に変更する"),
                                QStringLiteral("指定した顧客に変更する")},
                               "GroupDeleteType");
    layout->addWidget(FGroupType);
    // A change of selection toggles two buttons. Testing AChecked lets TypeChanged run once, for
    // the button that has been switched on.
    QObject::connect(FGroupType->findChild<QButtonGroup*>(), &QButtonGroup::idToggled, Context(),
                     Guarded([this](int, bool AChecked) {
                       if (AChecked) TypeChanged();
                     }));
    FPanelDestination = new QWidget(page);
    FPanelDestination->setObjectName(QStringLiteral("PanelDestination"));
    auto* dest = new QHBoxLayout(FPanelDestination);
    dest->setContentsMargins(0, 0, 0, 0);
    FButtonDestination = new QToolButton(FPanelDestination);
    FButtonDestination->setObjectName(QStringLiteral("ButtonDestination"));
    FButtonDestination->setMinimumWidth(160);
    dest->addWidget(FButtonDestination);
    dest->addWidget(NewLabel(FPanelDestination, QStringLiteral("の伝票に変更する")));
    dest->addStretch(1);
    layout->addWidget(FPanelDestination);
    layout->addStretch(1);
    QObject::connect(FButtonDestination, &QToolButton::clicked, Context(),
                     Guarded([this] { DestinationClick(); }));
  }

  // Its caption comes later: a customer's name.
  void InitControls() override { FButtonDestination->setFixedWidth(200); }

  // Validates first and then asks for confirmation, so the question is put only for a deletion
  // that can go ahead. Any answer but Yes gives false.
  bool Check() override {
    const int type = RadioIndex(FGroupType);
    // TypeChanged hides the destination panel when there are no slips to list, and then no
    // destination is required. isHidden reports the panel's own state, whereas isVisible would
    // also depend on its parents.
    const bool converting =
        (type == dctConvertToFree || type == dctConvertToOther) && !FPanelDestination->isHidden();
    if (converting && FDestKey.isEmpty())
      throw EValidationError(QStringLiteral("変更先の顧客を指定してください"));
    // Moving the slips to the very customer being deleted would leave them without an owner.
    if (converting && FDestKey == FSourceKey)
      throw EValidationError(QStringLiteral("削除する顧客とは別の顧客を指定してください"));
    QString text = FCustomerName + QStringLiteral(" を削除します。");
    if (converting)
      text += QStringLiteral("\r\n登録されている伝票は「") + FButtonDestination->text() +
              QStringLiteral("」の伝票に変更されます。");
    text += QStringLiteral("\r\nよろしいですか？");
    return MessageDlg(text, mtConfirmation, mbYes | mbCancel) == mrYes;
  }

  // Takes the parameter by non-const reference because SlipCount and SlipKeys are results already
  // known here; Store writes only what the user has chosen.
  void Load(TDeleteCustomerParam& AParam) {
    FInfoList.Clear();
    FCustomerName.clear();
    FSourceKey = AParam.SourceKey;
    FLabelInfo->clear();
    // Drops the destination of the previous run, so that Check cannot accept a customer left over
    // from it.
    SetDestination(QString(), QString());
    QWidget* group = FGroupType;
    if (!AParam.SourceKey.isEmpty()) {
      FCustomerName = Database().GetCustomerName(AParam.SourceKey, false);
      QString text = QStringLiteral("  ") + FCustomerName;
      TStringList slips;
      Database().GetCustomerSlipKeyList(AParam.SourceKey, slips, false);
      // Without slips there is nothing to convert, so the choice is fixed to dctNoConvert and
      // locked.
      if (slips.IsEmpty()) {
        text += QStringLiteral("は削除することができます");
        SetRadioIndex(group, dctNoConvert);
        group->setEnabled(false);
      } else {
        text += QStringLiteral("は ") + FormatFloat(QStringLiteral(",0"), slips.Count()) +
                QStringLiteral(" 件の伝票が登録されています");
        group->setEnabled(true);
        // Any type carried in by the caller is offered again only when slips exist to apply it to.
        SetRadioIndex(group, AParam.DeleteType);
        Database().LoadStaffs(QString(), *FStaffs, false);
        for (int i = 0; i < slips.Count(); ++i) {
          // "date,staffKey,status"
          const QStringList parts = slips.ValueFromIndex(i).split(QLatin1Char(','));
          TDateTime date = 0;
          // An entry with fewer than three parts or an unreadable date is left out of the
          // displayed list. It still counts in SlipCount and SlipKeys, which are built from all
          // slips.
          if (parts.count() < 3 || !TryStrToDate(parts[0], date)) continue;
          QString staff = TBaseList<TStaff>::FindName(*FStaffs, parts[1], true);
          FInfoList.Add(FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), date) +
                        QLatin1Char(' ') + staff + QStringLiteral(" [") +
                        GetSlipStateCaption(TSlipState(parts[2].toInt())) + QLatin1Char(']'));
        }
      }
      FLabelInfo->setText(text);
      QStringList keys;
      // The name part of each entry is the slip's key, its value part the details shown above.
      for (int i = 0; i < slips.Count(); ++i) keys << slips.Names(i);
      AParam.SlipCount = slips.Count();
      AParam.SlipKeys = ToCommaText(keys);
    } else {
      // Without a customer key there is no name or slip to load. FInfoList stays empty, which
      // hides the group and the info button just below.
      SetRadioIndex(group, dctNoConvert);
      group->setEnabled(false);
    }
    // Depends on the displayed lines, not on the slip count; TypeChanged uses the same test for
    // the destination panel.
    const bool lines = !FInfoList.IsEmpty();
    group->setVisible(lines);
    FButtonInfo->setVisible(lines);

    // The walk-in customers of the own shop, the first preset as destination.
    TUIUtils::ClearMenu(FFreeMenu.get());
    TStringList free;
    Database().GetFreeCustomerList(Dialog().Account().ShopKey(), free);
    const QIcon person = NamedIcon(QStringLiteral("ios-person-outline"));
    for (int i = 0; i < free.Count(); ++i) {
      const QString key = free.Names(i);
      const QString name = free.ValueFromIndex(i);
      // The key and name are captured by value: the loop variables and the list are gone by the
      // time an entry is picked.
      QObject::connect(FFreeMenu->addAction(person, name), &QAction::triggered, Context(),
                       Guarded([this, key, name] { SetDestination(key, name); }));
    }
    // With no walk-in customer the destination stays empty, and Check then asks for one if a
    // conversion is chosen.
    if (free.Count() > 0) SetDestination(free.Names(0), free.ValueFromIndex(0));
    // Has to come after the menu is filled, because the button is enabled according to the number
    // of its entries.
    TypeChanged();
  }

  // The destination is stored for every type. With dctNoConvert it may still hold the preset
  // walk-in customer, so the caller has to look at DeleteType before using it.
  void Store(TDeleteCustomerParam& AParam) const {
    AParam.DeleteType = TDeleteCustomerType(std::max(0, RadioIndex(FGroupType)));
    AParam.DestKey = FDestKey;
    AParam.DestName = FButtonDestination->text();
  }

 private:
  // Key and caption change together: the confirmation in Check and DestName in Store both take the
  // name from the button.
  void SetDestination(const QString& AKey, const QString& AName) {
    FDestKey = AKey;
    FButtonDestination->setText(AName);
  }

  // Adapts the one destination button to the chosen type: with a menu of walk-in customers for
  // dctConvertToFree, as a plain button that opens the customer picker for dctConvertToOther.
  void TypeChanged() {
    const int type = RadioIndex(FGroupType);
    const bool free = type == dctConvertToFree;
    FPanelDestination->setVisible(!FInfoList.IsEmpty() &&
                                  (type == dctConvertToFree || type == dctConvertToOther));
    if (free) {
      FButtonDestination->setMenu(FFreeMenu.get());
      FButtonDestination->setPopupMode(QToolButton::MenuButtonPopup);
      // An empty menu offers nothing to choose, so the button is disabled then.
      FButtonDestination->setEnabled(!FFreeMenu->actions().isEmpty());
    } else {
      FButtonDestination->setMenu(nullptr);
      FButtonDestination->setPopupMode(QToolButton::DelayedPopup);
      // Converting to another customer needs a picker to be registered with TCommonDlg; without
      // one the button cannot be pressed.
      FButtonDestination->setEnabled(type != dctConvertToOther ||
                                     TCommonDlg::CustomerPicker() != nullptr);
    }
  }

  // With MenuButtonPopup only the arrow opens the menu by itself, so a click on the button's main
  // part has to open it here.
  void DestinationClick() {
    const int type = RadioIndex(FGroupType);
    if (type == dctConvertToFree) {
      FButtonDestination->showMenu();
      return;
    }
    TCustomerPicker* picker = TCommonDlg::CustomerPicker();
    if (type != dctConvertToOther || !picker) return;
    const QString ownShop = Dialog().Account().ShopKey();
    QString shop = ownShop;
    // The settings are read at each click, so a changed shop preference takes effect without
    // reloading the page.
    const TCustomerSearchSettings search = ReadCustomerSearchSettings(LocalSetting());
    // Chooses the shop the picker is given: an empty key for all shops, the last used shop, or the
    // own shop. If no last shop is stored, the own shop is used.
    switch (search.ShopType) {
      case cssAllShops:
        shop.clear();
        break;
      case cssLastShop:
        shop = search.LastShopKey.value_or(ownShop);
        break;
      default:
        break;
    }
    // Keeps a second click from starting another pick while this one is running.
    FButtonDestination->setEnabled(false);
    QString key;
    bool chosen = false;
    // An exception from the picker must not leave the button disabled, so it is enabled before the
    // exception travels on.
    try {
      chosen = picker->PickCustomer(shop, key);
    } catch (...) {
      FButtonDestination->setEnabled(true);
      throw;
    }
    FButtonDestination->setEnabled(true);
    // A cancelled pick or an empty key keeps the destination chosen before.
    if (chosen && !key.isEmpty()) SetDestination(key, Database().GetCustomerName(key, true, shop));
  }

  std::unique_ptr<TObjectList<TStaff>> FStaffs;
  std::unique_ptr<QMenu> FFreeMenu;
  TStringList FInfoList;
  QString FCustomerName;
  // The customer being deleted: never the destination of its own slips.
  QString FSourceKey;
  QString FDestKey;
  QLabel* FLabelInfo = nullptr;
  QPushButton* FButtonInfo = nullptr;
  QWidget* FGroupType = nullptr;
  QWidget* FPanelDestination = nullptr;
  QToolButton* FButtonDestination = nullptr;
};

// ---------------------------------------------------------------------------------------
// Stock list

class TStockListPage : public TCommonDlgPage {
 public:
  // One check list serves two subjects, item categories or suppliers; CategoryType decides in Load
  // which of them fills it and how the labels are worded.
  TStockListPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetStockList"),
        FMasterItems(std::make_unique<TObjectList<TMasterItem>>(true)),
        FDealers(std::make_unique<TObjectList<TDealer>>(true)) {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FLabel = NewLabel(page, QString(), "LabelStockList");
    layout->addWidget(FLabel);
    QHBoxLayout* stock = Row(layout);
    FCLBox = NewCheckList(page, "CLBoxStock");
    stock->addWidget(FCLBox, 1);
    auto* buttons = new QVBoxLayout();
    auto* all = new QPushButton(QStringLiteral("全選択"), page);
    all->setObjectName(QStringLiteral("ButtonStockAll"));
    auto* none = new QPushButton(QStringLiteral("全解除"), page);
    none->setObjectName(QStringLiteral("ButtonStockNone"));
    QObject::connect(all, &QPushButton::clicked, Context(),
                     Guarded([this] { SetAllChecked(FCLBox, true); }));
    QObject::connect(none, &QPushButton::clicked, Context(),
                     Guarded([this] { SetAllChecked(FCLBox, false); }));
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    stock->addLayout(buttons);
    FCheckExistsOnly = NewCheck(page, "CheckExistsOnly", QString());
    FCheckShowTotal = NewCheck(page, "CheckShowTotal", QString());
    FCheckCategoryTotal = NewCheck(page, "CheckCategoryTotal", QString());
    layout->addWidget(FCheckExistsOnly);
    layout->addWidget(FCheckShowTotal);
    layout->addWidget(FCheckCategoryTotal);
  }

  // Store writes an empty text when all entries are checked, and Load reads an empty text as all
  // checked. An empty selection has to be refused, or it would turn into its opposite.
  bool Check() override {
    if (CheckedData(FCLBox).isEmpty())
      throw EValidationError(QStringLiteral("分類が選択されていません"));
    return true;
  }

  // OutputType is a word set into the title and the labels, so the same page can serve different
  // kinds of output.
  void Load(const TStockListParam& AParam) {
    Dialog().setWindowTitle(QStringLiteral("在庫一覧の") + AParam.OutputType);
    // Any CategoryType other than 0 means suppliers; the loading of the entries below makes the
    // same distinction.
    const QString word =
        AParam.CategoryType != 0 ? QStringLiteral("仕入先") : QStringLiteral("カテゴリ");
    FLabel->setText(AParam.OutputType + QStringLiteral("する") + word);
    FCheckExistsOnly->setText(QStringLiteral("在庫がある商品のみ") + AParam.OutputType +
                              QStringLiteral("する"));
    FCheckShowTotal->setText(QStringLiteral("在庫金額の合計を") + AParam.OutputType +
                             QStringLiteral("する"));
    FCheckCategoryTotal->setText(word + QStringLiteral("ごとに在庫金額小計を") + AParam.OutputType +
                                 QStringLiteral("する"));
    FCheckExistsOnly->setChecked(AParam.ExistsOnly);
    FCheckShowTotal->setChecked(AParam.ShowTotal);
    FCheckCategoryTotal->setChecked(AParam.ShowCategoryTotal);

    const QStringList checked = FromCommaText(AParam.Categories);
    // Both sources are reduced to pairs of key and name, so one loop can build the list for
    // either.
    QList<QPair<QString, QString>> entries;
    // Deleted suppliers and categories are not listed. If Categories still names the key of one,
    // that key has no entry to be checked and drops out when the result is stored.
    if (AParam.CategoryType != 0) {
      FDealers->Clear();
      Database().LoadDealers(TDealerKinds{dkSupplier}, *FDealers, 0);
      for (const TDealer* dealer : *FDealers)
        if (!dealer->Deleted()) entries.append({dealer->Key(), dealer->Name()});
    } else {
      FMasterItems->Clear();
      Database().LoadCategories(mkItem, *FMasterItems);
      for (const TMasterItem* item : *FMasterItems)
        if (!item->Deleted()) entries.append({item->Key(), item->Name()});
    }
    FCLBox->clear();
    for (const auto& [key, name] : entries) {
      // Constructing the item with the list as parent also adds it there, so no addItem call
      // follows.
      auto* item = new QListWidgetItem(name, FCLBox);
      // The key travels with the item, so names that occur twice still lead to the right entry.
      item->setData(Qt::UserRole, key);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      // An empty Categories checks everything. With "C1,C3" only the entries with those two keys
      // are checked.
      item->setCheckState(checked.isEmpty() || checked.contains(key) ? Qt::Checked : Qt::Unchecked);
    }
  }

  void Store(TStockListParam& AParam) const {
    AParam.ExistsOnly = FCheckExistsOnly->isChecked();
    AParam.ShowTotal = FCheckShowTotal->isChecked();
    AParam.ShowCategoryTotal = FCheckCategoryTotal->isChecked();
    // Stores all as an empty text, so a category added later is included the next time. With 2 of
    // 5 checked, their two keys are stored.
    AParam.Categories = AllChecked(FCLBox) ? QString() : ToCommaText(CheckedData(FCLBox));
  }

 private:
  std::unique_ptr<TObjectList<TMasterItem>> FMasterItems;
  std::unique_ptr<TObjectList<TDealer>> FDealers;
  QLabel* FLabel = nullptr;
  QListWidget* FCLBox = nullptr;
  QCheckBox* FCheckExistsOnly = nullptr;
  QCheckBox* FCheckShowTotal = nullptr;
  QCheckBox* FCheckCategoryTotal = nullptr;
};

// ---------------------------------------------------------------------------------------
// Tax change

class TTaxChangePage : public TCommonDlgPage {
 public:
  // The two radio buttons sit in one button group, so exactly one way of changing can be active;
  // States enables the controls that belong to it.
  TTaxChangePage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetTaxChange") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QButtonGroup(page);
    FRadioTaxType = new QRadioButton(QStringLiteral("メニューの税区分を一括変更"), page);
    FRadioTaxType->setObjectName(QStringLiteral("RadioTaxType"));
    FRadioTaxRate = new QRadioButton(QStringLiteral("メニューの税率を一括変更"), page);
    FRadioTaxRate->setObjectName(QStringLiteral("RadioTaxRate"));
    buttons->addButton(FRadioTaxType, tctTaxType);
    buttons->addButton(FRadioTaxRate, tctTaxRate);
    layout->addWidget(FRadioTaxType);
    QHBoxLayout* taxType = Row(layout);
    FComboTaxType = new QComboBox(page);
    FComboTaxType->setObjectName(QStringLiteral("ComboTaxType"));
    // The position of each entry is its TTaxType number: Load sets the index from the enum and
    // Store casts it back, so the order must not change.
    FComboTaxType->addItems(
        {QStringLiteral("税なし"), QStringLiteral("税別"), QStringLiteral("税込み")});
    FLabelTaxType = NewLabel(page, QStringLiteral("に変更する"));
    taxType->addSpacing(20);
    taxType->addWidget(FComboTaxType);
    taxType->addWidget(FLabelTaxType);
    taxType->addStretch(1);
    layout->addWidget(FRadioTaxRate);
    FPanelTaxRate = new QWidget(page);
    auto* ratePanel = new QVBoxLayout(FPanelTaxRate);
    ratePanel->setContentsMargins(20, 0, 0, 0);
    ratePanel->addWidget(NewLabel(FPanelTaxRate, QStringLiteral("税込みメニューの税率を")));
    auto* rate = new QHBoxLayout();
    FEditSourceRate = NewNumberEdit(FPanelTaxRate, "EditSourceRate");
    FEditDestRate = NewNumberEdit(FPanelTaxRate, "EditDestRate");
    rate->addWidget(FEditSourceRate);
    rate->addWidget(NewLabel(FPanelTaxRate, QStringLiteral("% から")));
    rate->addWidget(FEditDestRate);
    rate->addWidget(NewLabel(FPanelTaxRate, QStringLiteral("% に変更する")));
    rate->addStretch(1);
    ratePanel->addLayout(rate);
    layout->addWidget(FPanelTaxRate);
    layout->addStretch(1);
    // idClicked reports clicks by the user and not setChecked calls, which is why Load calls
    // States itself.
    QObject::connect(buttons, &QButtonGroup::idClicked, Context(), Guarded([this] { States(); }));
  }

  void Refresh() override { States(); }

  bool Check() override {
    // Both rates are tested whichever radio button is on, since Store writes both. A rate of 0
    // passes; an empty box or other text that is not a whole number is refused.
    for (const QLineEdit* edit : {FEditSourceRate, FEditDestRate}) {
      int rate = -1;
      if (!TryStrToInt(edit->text(), rate) || rate < 0)
        throw EValidationError(QStringLiteral("不正な税率です"));
    }
    return true;
  }

  void Load(const TTaxChangeParam& AParam) {
    (AParam.ChangeType == tctTaxRate ? FRadioTaxRate : FRadioTaxType)->setChecked(true);
    FComboTaxType->setCurrentIndex(AParam.DestinationTaxType);
    // The parameter holds a fraction, the edit a whole percentage: 0.08 is shown as 8. Rounding is
    // needed because binary fractions are inexact: 0.29 * 100 comes out slightly below 29, and
    // cutting it off would show 28.
    FEditSourceRate->setText(QString::number(std::lround(AParam.SourceRate * 100)));
    FEditDestRate->setText(QString::number(std::lround(AParam.DestinationRate * 100)));
    States();
  }

  // Turns the percentages back into fractions, so "8" is stored as 0.08. Dividing by 100.0
  // matters: an integer division would give 0 for every rate under 100.
  void Store(TTaxChangeParam& AParam) const {
    AParam.ChangeType = FRadioTaxRate->isChecked() ? tctTaxRate : tctTaxType;
    // A combo without a current entry reports -1, which becomes 0 here, the first tax type.
    AParam.DestinationTaxType = TTaxType(std::max(0, FComboTaxType->currentIndex()));
    AParam.SourceRate = StrToIntDef(FEditSourceRate->text(), 0) / 100.0;
    AParam.DestinationRate = StrToIntDef(FEditDestRate->text(), 0) / 100.0;
  }

 private:
  // The controls of the option not chosen are disabled but keep their contents, so switching back
  // loses nothing.
  void States() {
    const bool type = FRadioTaxType->isChecked();
    FComboTaxType->setEnabled(type);
    FLabelTaxType->setEnabled(type);
    FPanelTaxRate->setEnabled(!type);
  }

  QRadioButton* FRadioTaxType = nullptr;
  QRadioButton* FRadioTaxRate = nullptr;
  QComboBox* FComboTaxType = nullptr;
  QLabel* FLabelTaxType = nullptr;
  QWidget* FPanelTaxRate = nullptr;
  QLineEdit* FEditSourceRate = nullptr;
  QLineEdit* FEditDestRate = nullptr;
};

// ---------------------------------------------------------------------------------------
// Staff ranking options

class TStaffRankingOptionPage : public TCommonDlgPage {
 public:
  // The check list and its menu matter only with the second radio button on. FRankMenu is attached
  // once here and later emptied and refilled in place by RebuildMenu.
  TStaffRankingOptionPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetStaffRankingRankKeys"),
        FRanks(std::make_unique<TObjectList<TMasterItem>>(true)),
        FRankMenu(std::make_unique<QMenu>()) {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    auto* mode = new QButtonGroup(page);
    FRadioAll = new QRadioButton(QStringLiteral("すべてのランクを表示"), page);
    FRadioAll->setObjectName(QStringLiteral("RadioAllRanks"));
    FRadioSome = new QRadioButton(QStringLiteral("以下のランクのみ表示"), page);
    FRadioSome->setObjectName(QStringLiteral("RadioSomeRanks"));
    mode->addButton(FRadioAll, 0);
    mode->addButton(FRadioSome, 1);
    layout->addWidget(FRadioAll);
    layout->addWidget(FRadioSome);
    QHBoxLayout* ranks = Row(layout);
    FCLBoxRanks = NewCheckList(page, "CLBoxRanks");
    FButtonMenu = new QToolButton(page);
    FButtonMenu->setObjectName(QStringLiteral("ButtonRankMenu"));
    FButtonMenu->setPopupMode(QToolButton::InstantPopup);
    FButtonMenu->setText(QStringLiteral("選択"));
    FButtonMenu->setMenu(FRankMenu.get());
    ranks->addSpacing(20);
    ranks->addWidget(FCLBoxRanks, 1);
    ranks->addWidget(FButtonMenu, 0, Qt::AlignTop);
    FCheckDeleted = NewCheck(page, "CheckRankDeleted",
                             QStringLiteral("削除済みスタッフでも成績があれば表示する"));
    layout->addWidget(FCheckDeleted);
    layout->addStretch(1);
    QObject::connect(mode, &QButtonGroup::idToggled, Context(), Guarded([this] { ModeChanged(); }));
  }

  // Reloads the ranks and rebuilds the list, so that added or renamed ranks appear at the next
  // opening.
  void Load(const TStaffRankingOptionParam& AParam) {
    FRanks->Clear();
    Database().LoadMasters(QStringLiteral("STAFFRANK"), *FRanks, nullptr);
    const QStringList keys = FromCommaText(AParam.RankKeys);
    FCLBoxRanks->clear();
    for (const TMasterItem* rank : *FRanks) {
      auto* item = new QListWidgetItem(rank->Name(), FCLBoxRanks);
      item->setData(Qt::UserRole, rank->Key());
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      // No stored keys means that every rank is checked, which also gives a sensible start when
      // the user switches to the restricted mode.
      item->setCheckState(keys.isEmpty() || keys.contains(rank->Key()) ? Qt::Checked
                                                                       : Qt::Unchecked);
    }
    (keys.isEmpty() || AllChecked(FCLBoxRanks) ? FRadioAll : FRadioSome)->setChecked(true);
    // The radio button may have been in this state already, and then no signal came to set the
    // visibility.
    ModeChanged();
    FCheckDeleted->setChecked(AParam.ShowDeleted);
    // Reads the saved selections anew with each load.
    RebuildMenu();
  }

  void Store(TStaffRankingOptionParam& AParam) const {
    AParam.ShowDeleted = FCheckDeleted->isChecked();
    // An empty text stands for all ranks, whatever the state of the hidden list.
    AParam.RankKeys = FRadioSome->isChecked() ? CheckedKeys() : QString();
  }

 private:
  void ModeChanged() {
    const bool some = FRadioSome->isChecked();
    FCLBoxRanks->setVisible(some);
    FButtonMenu->setVisible(some);
  }

  // No rank and every rank both give an empty text. With four ranks, checking the first and third
  // gives their two keys; checking four or none gives "". Store and SaveSelection both build on
  // this.
  QString CheckedKeys() const {
    const QStringList keys = CheckedData(FCLBoxRanks);
    if (keys.isEmpty() || AllChecked(FCLBoxRanks)) return QString();
    return ToCommaText(keys);
  }

  // Called by Load and again after a selection was saved or deleted, because the submenu lists the
  // stored names.
  void RebuildMenu() {
    QMenu* menu = FRankMenu.get();
    TUIUtils::ClearMenu(menu);
    QObject::connect(menu->addAction(QStringLiteral("すべて選択する")), &QAction::triggered,
                     Context(), Guarded([this] { SetAllChecked(FCLBoxRanks, true); }));
    QObject::connect(menu->addAction(QStringLiteral("すべて選択しない")), &QAction::triggered,
                     Context(), Guarded([this] { SetAllChecked(FCLBoxRanks, false); }));
    menu->addSeparator();
    QMenu* load = menu->addMenu(QStringLiteral("保存した選択状態を読み込む"));
    TStringList stored;
    ReadRankSelections(LocalSetting(), stored);
    for (int i = 0; i < stored.Count(); ++i) {
      // The keys are read now and copied into the action's handler, so the entry does not depend
      // on the local list after this method returns.
      const QStringList keys = FromCommaText(stored.ValueFromIndex(i));
      QObject::connect(
          load->addAction(stored.Names(i)), &QAction::triggered, Context(), Guarded([this, keys] {
            // Replaces the current state as a whole: a rank not in the saved selection is
            // unchecked, and a saved key whose rank no longer exists has no effect.
            for (int row = 0; row < FCLBoxRanks->count(); ++row) {
              QListWidgetItem* item = FCLBoxRanks->item(row);
              item->setCheckState(
                  keys.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
            }
          }));
    }
    // With nothing stored the submenu would open empty, so it is disabled.
    load->setEnabled(stored.Count() > 0);
    QObject::connect(menu->addAction(QStringLiteral("現在の選択状態を保存する")),
                     &QAction::triggered, Context(), Guarded([this] { SaveSelection(); }));
  }

  // One entry both saves and deletes. With ranks checked it writes them under the name given; with
  // an empty selection it deletes the selection of that name.
  void SaveSelection() {
    const QString selection = CheckedKeys();
    QString name;
    if (!InputQuery(QStringLiteral("選択状態を保存"), QStringLiteral("名称を入力してください"),
                    name))
      return;
    // Known before either branch, as it decides three things: whether an empty selection is an
    // error, whether there is something to delete, and whether to ask about overwriting.
    const bool exists = RankSelectionExists(LocalSetting(), name);
    if (selection.isEmpty()) {
      // Nothing to save and no stored selection to delete: the name can serve no purpose.
      if (!exists) throw EValidationError(QStringLiteral("ランクが選択されていません"));
      if (MessageDlg(
              QStringLiteral("「") + name + QStringLiteral("」を削除します。\r\nよろしいですか？"),
              mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
      DeleteRankSelection(LocalSetting(), name);
    } else {
      // The question comes only for a name already in use; a new name is written straight away.
      if (exists && MessageDlg(QStringLiteral("「") + name +
                                   QStringLiteral("」は既に存在します。\r\n上書きしますか？"),
                               mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
      WriteRankSelection(LocalSetting(), name, selection);
    }
    // Reached only after a write or a deletion; a cancelled question returns earlier and leaves
    // the menu as it is.
    RebuildMenu();
  }

  std::unique_ptr<TObjectList<TMasterItem>> FRanks;
  std::unique_ptr<QMenu> FRankMenu;
  QRadioButton* FRadioAll = nullptr;
  QRadioButton* FRadioSome = nullptr;
  QListWidget* FCLBoxRanks = nullptr;
  QToolButton* FButtonMenu = nullptr;
  QCheckBox* FCheckDeleted = nullptr;
};

// ---------------------------------------------------------------------------------------
// Progress

class TProgressPage : public TCommonDlgPage {
 public:
  // Holds only a text and a bar. Nothing here waits for input: the values come from InitProgress
  // and UpdateProgress.
  TProgressPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetProgress") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FLabel = NewLabel(page, QString(), "LabelProgress");
    FLabel->setWordWrap(true);
    FBar = new QProgressBar(page);
    FBar->setObjectName(QStringLiteral("ProgressBar"));
    layout->addWidget(FLabel);
    layout->addWidget(FBar);
    layout->addStretch(1);
  }

  void Load(const TProgressParam& AParam) {
    FLabel->setText(AParam.Prompt);
    // The maximum has to be set before the value, since QProgressBar ignores a value outside its
    // range. After a run up to 10, a start at 50 of 100 would otherwise be lost.
    FBar->setMaximum(AParam.MaxValue);
    FBar->setValue(AParam.Value);
  }

  // A value beyond the maximum set by Load is ignored by the bar, which then stays where it was.
  void SetValue(int AValue) { FBar->setValue(AValue); }

 private:
  QLabel* FLabel = nullptr;
  QProgressBar* FBar = nullptr;
};

}  // namespace

// These functions are the way in from other units, as the page classes themselves are local to
// this one.
std::unique_ptr<TCommonDlgPage> NewRankingSelectPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TRankingSelectPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewSlipCalcPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TSlipCalcPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewDeleteCustomerPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TDeleteCustomerPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewStockListPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TStockListPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewTaxChangePage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TTaxChangePage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewStaffRankingOptionPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TStaffRankingOptionPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewProgressPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TProgressPage>(ADialog, ASheet);
}

bool TCommonDlg::ExecuteRankingSelection(TRankingSelectionParam& AParam) {
  return GetCommonDlg().RunKind<TRankingSelectPage>(dtRankingSelect, AParam);
}

bool TCommonDlg::ExecuteSlipCalcSetting(TSlipCalcParam& AParam) {
  return GetCommonDlg().RunKind<TSlipCalcPage>(dtSlipCalcSetting, AParam);
}

bool TCommonDlg::ExecuteDeleteCustomer(TDeleteCustomerParam& AParam) {
  return GetCommonDlg().RunKind<TDeleteCustomerPage>(dtDeleteCustomer, AParam);
}

bool TCommonDlg::ExecuteStockList(TStockListParam& AParam) {
  return GetCommonDlg().RunKind<TStockListPage>(dtStockList, AParam);
}

bool TCommonDlg::ExecuteTaxChange(TTaxChangeParam& AParam) {
  return GetCommonDlg().RunKind<TTaxChangePage>(dtTaxChange, AParam);
}

bool TCommonDlg::ExecuteStaffRankingOption(TStaffRankingOptionParam& AParam) {
  return GetCommonDlg().RunKind<TStaffRankingOptionPage>(dtStaffRankingOption, AParam);
}

// Shows the dialog if needed, switches to the progress page and paints at once. repaint is used
// because the caller goes on working without returning to the event loop, where an update request
// would have to wait.
void TCommonDlg::InitProgress(const TProgressParam& AParam) {
  if (isHidden()) show();
  auto& page = KindPage<TProgressPage>(dtProgress);
  setWindowTitle(AParam.Title);
  page.Load(AParam);
  repaint();
}

// Moves only the bar; the text and maximum are those of the last InitProgress, which therefore has
// to come first. The caller invokes it from inside its own loop.
void TCommonDlg::UpdateProgress(int AValue) {
  KindPage<TProgressPage>(dtProgress).SetValue(AValue);
  repaint();
  // Repaints only: a click must not restart the caller's operation or close its screen
  // under the loop that is still running.
  TInputBlocker blocker;
  // A filter on the application object sees the events of every widget in its thread, so the
  // caller's own screen is covered along with this dialog.
  QCoreApplication::instance()->installEventFilter(&blocker);
  // Gives the other windows a chance to redraw during long work.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Removed right away, so input works normally again between updates and after the caller's loop
  // ends.
  QCoreApplication::instance()->removeEventFilter(&blocker);
}

// Does not wait: it returns false with the window on show while work remains, and true once there
// is nothing left to do. With MaxValue 10, Value 0 shows the window and Value 10 hides it; with
// both at 0 it is finished immediately.
bool TCommonDlg::ExecuteProgress(const TProgressParam& AParam) {
  TCommonDlg& dialog = GetCommonProgressDlg();
  // Changing the flags hides a shown window: set them once.
  if (!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The caller's work decides when the window goes away, so the user gets no button to end it
  // with.
  dialog.SetEnabledCancel(false);
  dialog.ButtonOK()->hide();
  if (AParam.Value >= AParam.MaxValue) {
    dialog.hide();
    return true;
  }
  // Called for each value below the maximum, so a later call also brings in a new title, text and
  // maximum.
  dialog.InitProgress(AParam);
  return false;
}

}  // namespace pelok
