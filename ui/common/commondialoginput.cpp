// The kinds of the common dialog that ask for a value, an option set or a confirmation:
// ranking range, slip calculation, customer deletion, saved search, sign-in, card
// confirmation, text, password, stock list, tax change, times, staff ranking options and
// the progress window.

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <cmath>

#include "databases/accounts.h"
#include "databases/localsettings.h"
#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/menutypes.h"
#include "lib/slips.h"
#include "lib/staffs.h"
#include "lib/timeranges.h"
#include "ui/common/commondialog.h"
#include "ui/common/commondialogparts.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

using namespace commondlg;

namespace {

const int DefaultRankingSelection = 100;

QLineEdit* NewNumberEdit(QWidget* AParent, const char* AName) {
  auto* edit = new QLineEdit(AParent);
  edit->setObjectName(QString::fromLatin1(AName));
  edit->setValidator(new QIntValidator(0, 99999999, edit));
  edit->setAlignment(Qt::AlignRight);
  edit->setFixedWidth(64);
  return edit;
}

QHBoxLayout* Row(QVBoxLayout* AParent) {
  auto* row = new QHBoxLayout();
  AParent->addLayout(row);
  return row;
}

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

QString Favorite(int AValue) {
  return THMTime(AValue).ToString(QStringLiteral("hh:nn"));
}

}  // namespace

void TCommonDlg::CreateInputPages() {
  // Ranking range.
  QWidget* page = NewPage(dtRankingSelect, "SheetRankingSelect");
  auto* layout = new QVBoxLayout(page);
  const char* rankCaptions[] = {"全て選択", "上位から選択", "現在の位置まで選択",
                                "任意の順位を選択"};
  auto* rankButtons = new QButtonGroup(page);
  for (int i = 0; i < 4; ++i) {
    QHBoxLayout* row = Row(layout);
    FRankingButtons[i] = new QRadioButton(QString::fromUtf8(rankCaptions[i]), page);
    FRankingButtons[i]->setObjectName(QStringLiteral("RadioRanking%1").arg(i));
    rankButtons->addButton(FRankingButtons[i], i);
    row->addWidget(FRankingButtons[i]);
    // The edits and their words stand on a panel that shows only with their button.
    if (i == rstTop || i == rstRange) {
      auto* panel = new QWidget(page);
      auto* edits = new QHBoxLayout(panel);
      edits->setContentsMargins(0, 0, 0, 0);
      if (i == rstTop) {
        FEditRankTop = NewNumberEdit(panel, "EditRankTop");
        edits->addWidget(FEditRankTop);
        edits->addWidget(NewLabel(panel, QStringLiteral(" 位まで")));
      } else {
        FEditRangeStart = NewNumberEdit(panel, "EditRangeStart");
        FEditRangeEnd = NewNumberEdit(panel, "EditRangeEnd");
        edits->addWidget(FEditRangeStart);
        edits->addWidget(NewLabel(panel, QStringLiteral(" 位～")));
        edits->addWidget(FEditRangeEnd);
        edits->addWidget(NewLabel(panel, QStringLiteral(" 位")));
      }
      row->addWidget(panel);
    }
    row->addStretch(1);
  }
  connect(rankButtons, &QButtonGroup::idToggled, this, Guarded([this] { RankingEditsVisible(); }));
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

  // Slip calculation: three groups side by side.
  page = NewPage(dtSlipCalcSetting, "SheetSlipCalcSetting");
  layout = new QVBoxLayout(page);
  QHBoxLayout* groups = Row(layout);
  FGroupRound =
      NewRadioGroup(page, QStringLiteral("金額の丸め"),
                    Captions([](int i) { return RoundTypeToStr(TRoundType(i)); }, 7), "GroupRound");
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
  connect(defaults, &QPushButton::clicked, this, Guarded([this] {
            SetRadioIndex(FGroupRound, DefaultRoundType);
            SetRadioIndex(FGroupFraction, DefaultFractionType);
            SetRadioIndex(FGroupTaxCalc, DefaultTaxCalcMethod);
          }));
  Row(layout)->addWidget(defaults, 0, Qt::AlignLeft);

  // Customer deletion.
  page = NewPage(dtDeleteCustomer, "SheetDeleteCustomer");
  layout = new QVBoxLayout(page);
  QHBoxLayout* info = Row(layout);
  FLabelDeleteInfo = NewLabel(page, QString(), "LabelDeleteInfo");
  FLabelDeleteInfo->setWordWrap(true);
  FButtonDeleteInfo = new QPushButton(QStringLiteral("確認"), page);
  FButtonDeleteInfo->setObjectName(QStringLiteral("ButtonDeleteInfo"));
  info->addWidget(FLabelDeleteInfo, 1);
  info->addWidget(FButtonDeleteInfo);
  connect(FButtonDeleteInfo, &QPushButton::clicked, this,
          Guarded([this] { ShowMessage(FInfoList.Text()); }));
  FGroupDeleteType =
      NewRadioGroup(page, QStringLiteral("伝票データの処理方法"),
                    {QStringLiteral("何もしない"), QStringLiteral("フリー客に変更する"),
                     QStringLiteral("指定した顧客に変更する")},
                    "GroupDeleteType");
  layout->addWidget(FGroupDeleteType);
  connect(FGroupDeleteType->findChild<QButtonGroup*>(), &QButtonGroup::idToggled, this,
          Guarded([this](int, bool AChecked) {
            if (AChecked) DeleteTypeChanged();
          }));
  FPanelDestination = new QWidget(page);
  FPanelDestination->setObjectName(QStringLiteral("PanelDestination"));
  auto* dest = new QHBoxLayout(FPanelDestination);
  dest->setContentsMargins(0, 0, 0, 0);
  FButtonDestination = new QToolButton(FPanelDestination);
  FButtonDestination->setObjectName(QStringLiteral("ButtonDestination"));
  FButtonDestination->setMinimumWidth(160);
  FFreeMenu = std::make_unique<QMenu>();
  dest->addWidget(FButtonDestination);
  dest->addWidget(NewLabel(FPanelDestination, QStringLiteral("の伝票に変更する")));
  dest->addStretch(1);
  layout->addWidget(FPanelDestination);
  layout->addStretch(1);
  connect(FButtonDestination, &QToolButton::clicked, this, Guarded([this] { DestinationClick(); }));

  // Saved search.
  page = NewPage(dtStoreSearchResult, "SheetSearchResult");
  layout = new QVBoxLayout(page);
  QHBoxLayout* name = Row(layout);
  FEditSearchName = new QLineEdit(page);
  FEditSearchName->setObjectName(QStringLiteral("EditSearchName"));
  name->addWidget(NewLabel(page, QStringLiteral("見出し ")));
  name->addWidget(FEditSearchName, 1);
  layout->addWidget(NewLabel(page, QStringLiteral("備考")));
  FMemoSearch = new QPlainTextEdit(page);
  FMemoSearch->setObjectName(QStringLiteral("MemoSearch"));
  layout->addWidget(FMemoSearch, 1);
  FCheckFixed = NewCheck(page, QStringLiteral("検索結果を固定する"), "CheckFixed");
  layout->addWidget(FCheckFixed);

  // Sign-in.
  page = NewPage(dtLogin, "SheetLogin");
  layout = new QVBoxLayout(page);
  FLabelLoginPrompt = NewLabel(page, QString(), "LabelLoginPrompt");
  FLabelLoginPrompt->setWordWrap(true);
  layout->addWidget(FLabelLoginPrompt);
  FEditLoginUser = new QLineEdit(page);
  FEditLoginUser->setObjectName(QStringLiteral("EditLoginUser"));
  FEditLoginPassword = new QLineEdit(page);
  FEditLoginPassword->setObjectName(QStringLiteral("EditLoginPassword"));
  QHBoxLayout* user = Row(layout);
  user->addWidget(NewLabel(page, QStringLiteral("ユーザ名 ")));
  user->addWidget(FEditLoginUser, 1);
  QHBoxLayout* password = Row(layout);
  password->addWidget(NewLabel(page, QStringLiteral("パスワード ")));
  password->addWidget(FEditLoginPassword, 1);
  FCheckHidePassword = NewCheck(page, QStringLiteral("パスワードを隠す"), "CheckHidePassword");
  layout->addWidget(FCheckHidePassword);
  layout->addStretch(1);
  connect(FCheckHidePassword, &QCheckBox::toggled, this, Guarded([this](bool AChecked) {
            FEditLoginPassword->setEchoMode(AChecked ? QLineEdit::Password : QLineEdit::Normal);
          }));

  // Card confirmation: the card drawn as a framed rectangle with its print.
  page = NewPage(dtConfirmCard, "SheetConfirmCard");
  layout = new QVBoxLayout(page);
  FLabelCardPrompt = NewLabel(page, QString(), "LabelCardPrompt");
  layout->addWidget(FLabelCardPrompt);
  FLabelCard = NewLabel(page, QString(), "LabelCard");
  FLabelCard->setAlignment(Qt::AlignCenter);
  FLabelCard->setWordWrap(true);
  FLabelCard->setFrameShape(QFrame::Box);
  FLabelCard->setAutoFillBackground(true);
  FLabelCard->setBackgroundRole(QPalette::Base);
  QFont cardFont = FLabelCard->font();
  cardFont.setPointSize(7);
  FLabelCard->setFont(cardFont);
  layout->addWidget(FLabelCard, 1, Qt::AlignCenter);
  FCheckHideNextTime =
      NewCheck(page, QStringLiteral("次回から確認画面を表示しない"), "CheckHideNextTime");
  layout->addWidget(FCheckHideNextTime);

  // Free text.
  page = NewPage(dtMultiLineInput, "SheetMultiLineInput");
  layout = new QVBoxLayout(page);
  FLabelMultiLinePrompt = NewLabel(page, QString(), "LabelMultiLinePrompt");
  FLabelMultiLinePrompt->setWordWrap(true);
  FMemoMultiLine = new QPlainTextEdit(page);
  FMemoMultiLine->setObjectName(QStringLiteral("MemoMultiLine"));
  layout->addWidget(FLabelMultiLinePrompt);
  layout->addWidget(FMemoMultiLine, 1);

  // Password setting: the stored password never shows in clear.
  page = NewPage(dtPasswordSetting, "SheetPasswordSetting");
  layout = new QVBoxLayout(page);
  FLabelPasswordPrompt = NewLabel(page, QString(), "LabelPasswordPrompt");
  FLabelPasswordPrompt->setWordWrap(true);
  layout->addWidget(FLabelPasswordPrompt);
  FEditPasswordUser = new QLineEdit(page);
  FEditPasswordUser->setObjectName(QStringLiteral("EditPasswordUser"));
  FEditPassword = new QLineEdit(page);
  FEditPassword->setObjectName(QStringLiteral("EditPassword"));
  FEditPassword->setEchoMode(QLineEdit::Password);
  QHBoxLayout* pwUser = Row(layout);
  pwUser->addWidget(NewLabel(page, QStringLiteral("ユーザ名 ")));
  pwUser->addWidget(FEditPasswordUser, 1);
  QHBoxLayout* pw = Row(layout);
  pw->addWidget(NewLabel(page, QStringLiteral("パスワード ")));
  pw->addWidget(FEditPassword, 1);
  layout->addStretch(1);
  connect(FEditPasswordUser, &QLineEdit::textChanged, this,
          Guarded([this](const QString& AText) { FEditPassword->setEnabled(!AText.isEmpty()); }));

  // Stock list.
  page = NewPage(dtStockList, "SheetStockList");
  layout = new QVBoxLayout(page);
  FLabelStockList = NewLabel(page, QString(), "LabelStockList");
  layout->addWidget(FLabelStockList);
  QHBoxLayout* stock = Row(layout);
  FCLBoxStock = NewCheckList(page, "CLBoxStock");
  stock->addWidget(FCLBoxStock, 1);
  auto* stockButtons = new QVBoxLayout();
  auto* stockAll = new QPushButton(QStringLiteral("全選択"), page);
  stockAll->setObjectName(QStringLiteral("ButtonStockAll"));
  auto* stockNone = new QPushButton(QStringLiteral("全解除"), page);
  stockNone->setObjectName(QStringLiteral("ButtonStockNone"));
  connect(stockAll, &QPushButton::clicked, this,
          Guarded([this] { SetAllChecked(FCLBoxStock, true); }));
  connect(stockNone, &QPushButton::clicked, this,
          Guarded([this] { SetAllChecked(FCLBoxStock, false); }));
  stockButtons->addWidget(stockAll);
  stockButtons->addWidget(stockNone);
  stockButtons->addStretch(1);
  stock->addLayout(stockButtons);
  FCheckExistsOnly = NewCheck(page, QString(), "CheckExistsOnly");
  FCheckShowTotal = NewCheck(page, QString(), "CheckShowTotal");
  FCheckCategoryTotal = NewCheck(page, QString(), "CheckCategoryTotal");
  layout->addWidget(FCheckExistsOnly);
  layout->addWidget(FCheckShowTotal);
  layout->addWidget(FCheckCategoryTotal);

  // Tax change.
  page = NewPage(dtTaxChange, "SheetTaxChange");
  layout = new QVBoxLayout(page);
  auto* taxButtons = new QButtonGroup(page);
  FRadioTaxType = new QRadioButton(QStringLiteral("メニューの税区分を一括変更"), page);
  FRadioTaxType->setObjectName(QStringLiteral("RadioTaxType"));
  FRadioTaxRate = new QRadioButton(QStringLiteral("メニューの税率を一括変更"), page);
  FRadioTaxRate->setObjectName(QStringLiteral("RadioTaxRate"));
  taxButtons->addButton(FRadioTaxType, tctTaxType);
  taxButtons->addButton(FRadioTaxRate, tctTaxRate);
  layout->addWidget(FRadioTaxType);
  QHBoxLayout* taxType = Row(layout);
  FComboTaxType = new QComboBox(page);
  FComboTaxType->setObjectName(QStringLiteral("ComboTaxType"));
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
  connect(taxButtons, &QButtonGroup::idClicked, this, Guarded([this] { TaxChangeStates(); }));

  // Time of day.
  page = NewPage(dtTimeInput, "SheetHM");
  layout = new QVBoxLayout(page);
  FLabelTimePrompt = NewLabel(page, QString(), "LabelTimePrompt");
  FLabelTimePrompt->setWordWrap(true);
  layout->addWidget(FLabelTimePrompt);
  QHBoxLayout* time = Row(layout);
  FSpinHour = NewWrapSpin(page, true, "SpinHour");
  FSpinMinute = NewWrapSpin(page, false, "SpinMinute");
  FButtonFavorites = new QToolButton(page);
  FButtonFavorites->setObjectName(QStringLiteral("ButtonFavorites"));
  FButtonFavorites->setPopupMode(QToolButton::InstantPopup);
  if (TResourceModule* resources = ResourceModule())
    resources->AttachButton(QStringLiteral("android-star"), 18, FButtonFavorites);
  FFavoritesMenu = std::make_unique<QMenu>();
  FButtonFavorites->setMenu(FFavoritesMenu.get());
  time->addWidget(FSpinHour);
  time->addWidget(NewLabel(page, QStringLiteral("時")));
  time->addWidget(FSpinMinute);
  time->addWidget(NewLabel(page, QStringLiteral("分")));
  time->addWidget(FButtonFavorites);
  time->addStretch(1);
  layout->addStretch(1);

  // Time range (two forms).
  page = NewPage(dtTimeRange, "SheetTimeRange");
  layout = new QVBoxLayout(page);
  FLabelRangePrompt = NewLabel(page, QString(), "LabelRangePrompt");
  layout->addWidget(FLabelRangePrompt);
  QHBoxLayout* range = Row(layout);
  FTimeStart = new QTimeEdit(page);
  FTimeStart->setObjectName(QStringLiteral("TimeStart"));
  FTimeEnd = new QTimeEdit(page);
  FTimeEnd->setObjectName(QStringLiteral("TimeEnd"));
  for (QTimeEdit* edit : {FTimeStart, FTimeEnd}) edit->setDisplayFormat(QStringLiteral(" HH:mm"));
  range->addWidget(FTimeStart);
  range->addWidget(NewLabel(page, QStringLiteral(" ～ ")));
  range->addWidget(FTimeEnd);
  range->addStretch(1);
  layout->addStretch(1);

  page = NewPage(dtTimeRangeInput, "SheetTimeRangeInput");
  layout = new QVBoxLayout(page);
  FLabelRangeInputPrompt = NewLabel(page, QString(), "LabelRangeInputPrompt");
  layout->addWidget(FLabelRangeInputPrompt);
  const char* spinNames[] = {"SpinStartHour", "SpinStartMinute", "SpinEndHour", "SpinEndMinute"};
  for (int i = 0; i < 4; ++i) {
    if (i == 2) layout->addWidget(NewLabel(page, QStringLiteral("↓")));
    QHBoxLayout* row =
        i % 2 == 0 ? Row(layout)
                   : static_cast<QHBoxLayout*>(layout->itemAt(layout->count() - 1)->layout());
    FSpinRange[i] = NewWrapSpin(page, i % 2 == 0, spinNames[i]);
    row->addWidget(FSpinRange[i]);
    row->addWidget(NewLabel(page, i % 2 == 0 ? QStringLiteral("時") : QStringLiteral("分")));
    if (i % 2 == 1) row->addStretch(1);
  }
  layout->addStretch(1);

  // Staff ranking options.
  page = NewPage(dtStaffRankingOption, "SheetStaffRankingRankKeys");
  layout = new QVBoxLayout(page);
  auto* rankMode = new QButtonGroup(page);
  FRadioAllRanks = new QRadioButton(QStringLiteral("すべてのランクを表示"), page);
  FRadioAllRanks->setObjectName(QStringLiteral("RadioAllRanks"));
  FRadioSomeRanks = new QRadioButton(QStringLiteral("以下のランクのみ表示"), page);
  FRadioSomeRanks->setObjectName(QStringLiteral("RadioSomeRanks"));
  rankMode->addButton(FRadioAllRanks, 0);
  rankMode->addButton(FRadioSomeRanks, 1);
  layout->addWidget(FRadioAllRanks);
  layout->addWidget(FRadioSomeRanks);
  QHBoxLayout* ranks = Row(layout);
  FCLBoxRanks = NewCheckList(page, "CLBoxRanks");
  FButtonRankMenu = new QToolButton(page);
  FButtonRankMenu->setObjectName(QStringLiteral("ButtonRankMenu"));
  FButtonRankMenu->setPopupMode(QToolButton::InstantPopup);
  FButtonRankMenu->setText(QStringLiteral("選択"));
  FRankMenu = std::make_unique<QMenu>();
  FButtonRankMenu->setMenu(FRankMenu.get());
  ranks->addSpacing(20);
  ranks->addWidget(FCLBoxRanks, 1);
  ranks->addWidget(FButtonRankMenu, 0, Qt::AlignTop);
  FCheckRankDeleted = NewCheck(page, QStringLiteral("削除済みスタッフでも成績があれば表示する"),
                               "CheckRankDeleted");
  layout->addWidget(FCheckRankDeleted);
  layout->addStretch(1);
  connect(rankMode, &QButtonGroup::idToggled, this, Guarded([this] { RankModeChanged(); }));

  // Progress.
  page = NewPage(dtProgress, "SheetProgress");
  layout = new QVBoxLayout(page);
  FLabelProgress = NewLabel(page, QString(), "LabelProgress");
  FLabelProgress->setWordWrap(true);
  FProgressBar = new QProgressBar(page);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  layout->addWidget(FLabelProgress);
  layout->addWidget(FProgressBar);
  layout->addStretch(1);
}

// ---------------------------------------------------------------------------------------
// Ranking range

void TCommonDlg::SetParam(const TRankingSelectionParam& AParam) {
  FEditRankTop->setText(QString::number(AParam.RangeEnd));
  FEditRangeEnd->setText(QString::number(AParam.RangeEnd));
  FEditRangeStart->setText(QString::number(AParam.RangeStart));
  const int type = AParam.SelectionType >= rstAll && AParam.SelectionType <= rstRange
                       ? int(AParam.SelectionType)
                       : int(rstAll);
  FRankingButtons[type]->setChecked(true);
  RankingEditsVisible();
  FPanelSetRank->setVisible(AParam.Purpose == rspSetRank);
  if (AParam.Purpose == rspSetRank) {
    FComboCustRank->clear();
    FMasterItems->Clear();
    Database().LoadMasters(QStringLiteral("CUSTRANK"), *FMasterItems, nullptr);
    TStringList lines;
    lines.AddObject(QStringLiteral("(未選択)"), nullptr);
    for (TMasterItem* item : *FMasterItems) lines.AddObject(item->DisplayName(), item);
    AssignPickList(FComboCustRank, lines);
    SetComboKey(FComboCustRank, AParam.PurposeData);
  }
}

void TCommonDlg::RankingEditsVisible() {
  FEditRankTop->parentWidget()->setVisible(FRankingButtons[rstTop]->isChecked());
  FEditRangeStart->parentWidget()->setVisible(FRankingButtons[rstRange]->isChecked());
}

void TCommonDlg::GetParam(TRankingSelectionParam& AParam) const {
  int type = rstAll;
  for (int i = 0; i < 4; ++i)
    if (FRankingButtons[i]->isChecked()) type = i;
  AParam.SelectionType = TRankingSelectionType(type);
  const int byDefault = LocalSetting().ReadInteger(
      QStringLiteral("Dialog"), QStringLiteral("DefaultRankingSelection"), DefaultRankingSelection);
  if (type == rstTop) {
    AParam.RangeStart = 1;
    AParam.RangeEnd = StrToIntDef(FEditRankTop->text(), byDefault);
  } else if (type == rstRange) {
    AParam.RangeStart = StrToIntDef(FEditRangeStart->text(), 1);
    AParam.RangeEnd = StrToIntDef(FEditRangeEnd->text(), byDefault);
  }
  if (AParam.Purpose == rspSetRank) {
    AParam.PurposeData = GetComboKey(FComboCustRank);
    AParam.PurposeInfo = FComboCustRank->currentText();
  }
}

bool TCommonDlg::ExecuteRankingSelection(TRankingSelectionParam& AParam) {
  return GetCommonDlg().RunKind(dtRankingSelect, AParam);
}

// ---------------------------------------------------------------------------------------
// Slip calculation

void TCommonDlg::SetParam(const TSlipCalcParam& AParam) {
  SetRadioIndex(FGroupRound, AParam.RoundType);
  SetRadioIndex(FGroupFraction, AParam.FractionType);
  SetRadioIndex(FGroupTaxCalc, AParam.TaxCalcMethod);
}

void TCommonDlg::GetParam(TSlipCalcParam& AParam) const {
  AParam.RoundType = TRoundType(std::max(0, RadioIndex(FGroupRound)));
  AParam.FractionType = TFractionType(std::max(0, RadioIndex(FGroupFraction)));
  AParam.TaxCalcMethod = TTaxCalcMethod(std::max(0, RadioIndex(FGroupTaxCalc)));
}

bool TCommonDlg::ExecuteSlipCalcSetting(TSlipCalcParam& AParam) {
  return GetCommonDlg().RunKind(dtSlipCalcSetting, AParam);
}

// ---------------------------------------------------------------------------------------
// Customer deletion

void TCommonDlg::SetParam(TDeleteCustomerParam& AParam) {
  FInfoList.Clear();
  FCustomerName.clear();
  FSourceKey = AParam.SourceKey;
  FLabelDeleteInfo->clear();
  SetDestination(QString(), QString());
  QWidget* group = FGroupDeleteType;
  if (!AParam.SourceKey.isEmpty()) {
    FCustomerName = Database().GetCustomerName(AParam.SourceKey, false);
    QString text = QStringLiteral("  ") + FCustomerName;
    TStringList slips;
    Database().GetCustomerSlipKeyList(AParam.SourceKey, slips, false);
    if (slips.IsEmpty()) {
      text += QStringLiteral("は削除することができます");
      SetRadioIndex(group, dctNoConvert);
      group->setEnabled(false);
    } else {
      text += QStringLiteral("は ") + FormatFloat(QStringLiteral(",0"), slips.Count()) +
              QStringLiteral(" 件の伝票が登録されています");
      group->setEnabled(true);
      SetRadioIndex(group, AParam.DeleteType);
      Database().LoadStaffs(QString(), *FStaffs, false);
      for (int i = 0; i < slips.Count(); ++i) {
        // "date,staffKey,status"
        const QStringList parts = slips.ValueFromIndex(i).split(QLatin1Char(','));
        TDateTime date = 0;
        if (parts.count() < 3 || !TryStrToDate(parts[0], date)) continue;
        QString staff = TBaseList<TStaff>::FindName(*FStaffs, parts[1], true);
        FInfoList.Add(FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), date) + QLatin1Char(' ') +
                      staff + QStringLiteral(" [") +
                      GetSlipStateCaption(TSlipState(parts[2].toInt())) + QLatin1Char(']'));
      }
    }
    FLabelDeleteInfo->setText(text);
    QStringList keys;
    for (int i = 0; i < slips.Count(); ++i) keys << slips.Names(i);
    AParam.SlipCount = slips.Count();
    AParam.SlipKeys = ToCommaText(keys);
  } else {
    SetRadioIndex(group, dctNoConvert);
    group->setEnabled(false);
  }
  const bool lines = !FInfoList.IsEmpty();
  group->setVisible(lines);
  FButtonDeleteInfo->setVisible(lines);

  // The walk-in customers of the own shop, the first preset as destination.
  TUIUtils::ClearMenu(FFreeMenu.get());
  TStringList free;
  Database().GetFreeCustomerList(Account().ShopKey(), free);
  QIcon person;
  if (TResourceModule* resources = ResourceModule())
    resources->AttachIcon(QStringLiteral("ios-person-outline"), 18, person);
  for (int i = 0; i < free.Count(); ++i) {
    const QString key = free.Names(i);
    const QString name = free.ValueFromIndex(i);
    connect(FFreeMenu->addAction(person, name), &QAction::triggered, this,
            Guarded([this, key, name] { SetDestination(key, name); }));
  }
  if (free.Count() > 0) SetDestination(free.Names(0), free.ValueFromIndex(0));
  DeleteTypeChanged();
}

void TCommonDlg::SetDestination(const QString& AKey, const QString& AName) {
  FDestKey = AKey;
  FButtonDestination->setText(AName);
}

void TCommonDlg::DeleteTypeChanged() {
  const int type = RadioIndex(FGroupDeleteType);
  const bool free = type == dctConvertToFree;
  FPanelDestination->setVisible(!FInfoList.IsEmpty() &&
                                (type == dctConvertToFree || type == dctConvertToOther));
  if (free) {
    FButtonDestination->setMenu(FFreeMenu.get());
    FButtonDestination->setPopupMode(QToolButton::MenuButtonPopup);
    FButtonDestination->setEnabled(!FFreeMenu->actions().isEmpty());
  } else {
    FButtonDestination->setMenu(nullptr);
    FButtonDestination->setPopupMode(QToolButton::DelayedPopup);
    FButtonDestination->setEnabled(type != dctConvertToOther || CustomerPicker() != nullptr);
  }
}

void TCommonDlg::DestinationClick() {
  const int type = RadioIndex(FGroupDeleteType);
  if (type == dctConvertToFree) {
    FButtonDestination->showMenu();
    return;
  }
  if (type != dctConvertToOther || !CustomerPicker()) return;
  QString shop = Account().ShopKey();
  switch (
      LocalSetting().ReadInteger(QStringLiteral("CustomerSearch"), QStringLiteral("ShopType"), 0)) {
    case 1:
      shop.clear();
      break;
    case 2:
      shop = LocalSetting().ReadString(QStringLiteral("CustomerSearch"),
                                       QStringLiteral("LastShopKey"), Account().ShopKey());
      break;
    default:
      break;
  }
  FButtonDestination->setEnabled(false);
  QString key;
  bool chosen = false;
  try {
    chosen = CustomerPicker()->PickCustomer(shop, key);
  } catch (...) {
    FButtonDestination->setEnabled(true);
    throw;
  }
  FButtonDestination->setEnabled(true);
  if (chosen && !key.isEmpty()) SetDestination(key, Database().GetCustomerName(key, true, shop));
}

void TCommonDlg::GetParam(TDeleteCustomerParam& AParam) const {
  AParam.DeleteType = TDeleteCustomerType(std::max(0, RadioIndex(FGroupDeleteType)));
  AParam.DestKey = FDestKey;
  AParam.DestName = FButtonDestination->text();
}

bool TCommonDlg::ExecuteDeleteCustomer(TDeleteCustomerParam& AParam) {
  return GetCommonDlg().RunKind(dtDeleteCustomer, AParam);
}

// ---------------------------------------------------------------------------------------
// Saved search, sign-in, card confirmation, text and password

bool TCommonDlg::ExecuteStoreSeachResult(TStoreSearchResultParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtStoreSearchResult);
  dialog.FEditSearchName->setText(AParam.Name);
  dialog.FMemoSearch->setPlainText(AParam.Memo);
  dialog.FCheckFixed->setChecked(AParam.Fixed);
  dialog.SetActiveControl(dialog.FEditSearchName);
  if (!dialog.Execute()) return false;
  AParam.Name = dialog.FEditSearchName->text();
  AParam.Memo = dialog.FMemoSearch->toPlainText();
  AParam.Fixed = dialog.FCheckFixed->isChecked();
  return true;
}

bool TCommonDlg::ExecuteLoginDialog(TLoginDlgParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtLogin);
  dialog.FLabelLoginPrompt->setText(AParam.Prompt);
  dialog.FEditLoginUser->setText(AParam.UserName);
  dialog.FEditLoginPassword->setText(AParam.Password);
  dialog.FCheckHidePassword->setChecked(AParam.HidePassword);
  dialog.FEditLoginPassword->setEchoMode(AParam.HidePassword ? QLineEdit::Password
                                                             : QLineEdit::Normal);
  dialog.SetActiveControl(dialog.FEditLoginUser);
  if (!dialog.Execute()) return false;
  AParam.UserName = dialog.FEditLoginUser->text();
  AParam.Password = dialog.FEditLoginPassword->text();
  AParam.HidePassword = dialog.FCheckHidePassword->isChecked();
  return true;
}

bool TCommonDlg::ExecuteConfirmCard(TConfirmCardParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtConfirmCard);
  dialog.setWindowTitle(AParam.CardName);
  dialog.FLabelCardPrompt->setText(AParam.PreviewOnly
                                       ? QStringLiteral("印字プレビュー")
                                       : QStringLiteral("書き込みを行います。よろしいですか？"));
  dialog.FLabelCard->setFixedSize(AParam.IsVertical ? QSize(114, 180) : QSize(180, 114));
  dialog.FLabelCard->setText(AParam.PrintString);
  dialog.FCheckHideNextTime->setChecked(AParam.HideNextTime);
  dialog.FCheckHideNextTime->setVisible(!AParam.PreviewOnly);
  dialog.SetEnabledCancel(!AParam.PreviewOnly);
  bool result = false;
  try {
    result = dialog.Execute();
  } catch (...) {
    dialog.SetEnabledCancel(true);
    throw;
  }
  dialog.SetEnabledCancel(true);
  if (!result) return false;
  if (!AParam.PreviewOnly) {
    AParam.HideNextTime = dialog.FCheckHideNextTime->isChecked();
    dialog.LocalSetting().WriteBool(QStringLiteral("CardReader"), QStringLiteral("HideConfirm"),
                                    AParam.HideNextTime);
  }
  return true;
}

bool TCommonDlg::ExecuteMultiLineInput(TMultiLineInputParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtMultiLineInput);
  dialog.FLabelMultiLinePrompt->setText(AParam.Prompt);
  dialog.FMemoMultiLine->setPlainText(AParam.InputString);
  dialog.SetActiveControl(dialog.FMemoMultiLine);
  if (!dialog.Execute()) return false;
  AParam.InputString = dialog.FMemoMultiLine->toPlainText();
  return true;
}

bool TCommonDlg::ExecutePasswordSetting(TPasswordSettingParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtPasswordSetting);
  dialog.FLabelPasswordPrompt->setText(AParam.Prompt);
  dialog.FEditPasswordUser->setText(AParam.UserName);
  dialog.FEditPassword->setText(AParam.Password);
  dialog.FEditPassword->setEnabled(!AParam.UserName.isEmpty());
  dialog.SetActiveControl(dialog.FEditPasswordUser);
  if (!dialog.Execute()) return false;
  AParam.UserName = dialog.FEditPasswordUser->text();
  AParam.Password = AParam.UserName.isEmpty() ? QString() : dialog.FEditPassword->text();
  return true;
}

// ---------------------------------------------------------------------------------------
// Stock list

void TCommonDlg::SetParam(const TStockListParam& AParam) {
  setWindowTitle(QStringLiteral("在庫一覧の") + AParam.OutputType);
  const QString word =
      AParam.CategoryType != 0 ? QStringLiteral("仕入先") : QStringLiteral("カテゴリ");
  FLabelStockList->setText(AParam.OutputType + QStringLiteral("する") + word);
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
  QList<QPair<QString, QString>> entries;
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
  FCLBoxStock->clear();
  for (const auto& [key, name] : entries) {
    auto* item = new QListWidgetItem(name, FCLBoxStock);
    item->setData(Qt::UserRole, key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked.isEmpty() || checked.contains(key) ? Qt::Checked : Qt::Unchecked);
  }
}

void TCommonDlg::GetParam(TStockListParam& AParam) const {
  AParam.ExistsOnly = FCheckExistsOnly->isChecked();
  AParam.ShowTotal = FCheckShowTotal->isChecked();
  AParam.ShowCategoryTotal = FCheckCategoryTotal->isChecked();
  AParam.Categories = AllChecked(FCLBoxStock) ? QString() : ToCommaText(CheckedData(FCLBoxStock));
}

bool TCommonDlg::ExecuteStockList(TStockListParam& AParam) {
  return GetCommonDlg().RunKind(dtStockList, AParam);
}

// ---------------------------------------------------------------------------------------
// Tax change

void TCommonDlg::SetParam(const TTaxChangeParam& AParam) {
  (AParam.ChangeType == tctTaxRate ? FRadioTaxRate : FRadioTaxType)->setChecked(true);
  FComboTaxType->setCurrentIndex(AParam.DestinationTaxType);
  FEditSourceRate->setText(QString::number(std::lround(AParam.SourceRate * 100)));
  FEditDestRate->setText(QString::number(std::lround(AParam.DestinationRate * 100)));
  TaxChangeStates();
}

void TCommonDlg::TaxChangeStates() {
  const bool type = FRadioTaxType->isChecked();
  FComboTaxType->setEnabled(type);
  FLabelTaxType->setEnabled(type);
  FPanelTaxRate->setEnabled(!type);
}

void TCommonDlg::GetParam(TTaxChangeParam& AParam) const {
  AParam.ChangeType = FRadioTaxRate->isChecked() ? tctTaxRate : tctTaxType;
  AParam.DestinationTaxType = TTaxType(std::max(0, FComboTaxType->currentIndex()));
  AParam.SourceRate = StrToIntDef(FEditSourceRate->text(), 0) / 100.0;
  AParam.DestinationRate = StrToIntDef(FEditDestRate->text(), 0) / 100.0;
}

bool TCommonDlg::ExecuteTaxChange(TTaxChangeParam& AParam) {
  return GetCommonDlg().RunKind(dtTaxChange, AParam);
}

// ---------------------------------------------------------------------------------------
// Time of day with favourites, time ranges

void TCommonDlg::SetParam(const TTimeInputParam& AParam) {
  FLabelTimePrompt->setText(AParam.Prompt);
  FSpinHour->setValue(AParam.Time.Hour);
  FSpinMinute->setValue(AParam.Time.Minutes);
  FMinTime = AParam.MinTime;
  FMaxTime = AParam.MaxTime;
  RebuildFavorites();
  SetActiveControl(FSpinHour);
}

void TCommonDlg::GetParam(TTimeInputParam& AParam) const {
  AParam.Time = THMTime(quint16(FSpinHour->value()), quint16(FSpinMinute->value()));
}

void TCommonDlg::RebuildFavorites() {
  QMenu* menu = FFavoritesMenu.get();
  TUIUtils::ClearMenu(menu);
  const QString list = LocalSetting().ReadString(QStringLiteral("TimeInputDialog"),
                                                 QStringLiteral("Favorites"), QString());
  QIcon clock, plus, list29;
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachIcon(QStringLiteral("clock"), 18, clock);
    resources->AttachIcon(QStringLiteral("plus"), 18, plus);
    resources->AttachIcon(QStringLiteral("list29"), 18, list29);
  }
  for (const QString& item : FromCommaText(list)) {
    int value = 0;
    if (!TryStrToInt(QString(item).remove(QLatin1Char(':')), value) || value < 0) continue;
    const int hour = value / 100;
    const int minute = value % 100;
    if (hour > 23 || minute > 59) continue;
    connect(menu->addAction(clock, Favorite(value)), &QAction::triggered, this,
            Guarded([this, hour, minute] {
              FSpinHour->setValue(hour);
              FSpinMinute->setValue(minute);
            }));
  }
  menu->addSeparator();
  connect(menu->addAction(plus, QStringLiteral("リストに保存")), &QAction::triggered, this,
          Guarded([this] { AddFavorite(); }));
  connect(menu->addAction(list29, QStringLiteral("リストを整理")), &QAction::triggered, this,
          Guarded([this] { EditFavorites(); }));
}

void TCommonDlg::AddFavorite() {
  const THMTime time(quint16(std::max(0, FSpinHour->value())),
                     quint16(std::max(0, FSpinMinute->value())));
  QStringList list = FromCommaText(LocalSetting().ReadString(
      QStringLiteral("TimeInputDialog"), QStringLiteral("Favorites"), QString()));
  list << QString::number(int(time));
  LocalSetting().WriteString(QStringLiteral("TimeInputDialog"), QStringLiteral("Favorites"),
                             ToCommaText(list));
  RebuildFavorites();
}

void TCommonDlg::EditFavorites() {
  QStringList shown;
  for (const QString& item : FromCommaText(LocalSetting().ReadString(
           QStringLiteral("TimeInputDialog"), QStringLiteral("Favorites"), QString()))) {
    int value = 0;
    if (TryStrToInt(QString(item).remove(QLatin1Char(':')), value) && value >= 0)
      shown << Favorite(value);
  }
  TListEditParam param;
  param.Prompt = QStringLiteral("登録している時刻を編集します");
  param.Kinds = TListEditKinds{lekDelete, lekOrder};
  param.Lists = ToCommaText(shown);
  if (!GetNestedCommonDlg().ExecuteListEdit(param)) return;
  QStringList stored;
  for (const QString& item : FromCommaText(param.Lists))
    stored << QString(item).remove(QLatin1Char(':'));
  LocalSetting().WriteString(QStringLiteral("TimeInputDialog"), QStringLiteral("Favorites"),
                             ToCommaText(stored));
  RebuildFavorites();
}

bool TCommonDlg::ExecuteTimeInput(TTimeInputParam& AParam) {
  return GetCommonDlg().RunKind(dtTimeInput, AParam);
}

bool TCommonDlg::ExecuteTimeRange(TDateTimeRange& ARange, const QString& APrompt) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtTimeRange);
  dialog.FLabelRangePrompt->setText(APrompt.isEmpty() ? QStringLiteral("期間を指定してください")
                                                      : APrompt);
  dialog.FTimeStart->setTime(ToQTime(ARange.StartTime()));
  dialog.FTimeEnd->setTime(ToQTime(ARange.EndTime()));
  dialog.SetActiveControl(dialog.FTimeStart);
  if (!dialog.Execute()) return false;
  auto timeOf = [](const QTimeEdit* AEdit) {
    const QTime time = AEdit->time();
    return EncodeTime(time.hour(), time.minute(), 0, 0);
  };
  ARange.SetStartTime(ReplaceTime(ARange.StartTime(), timeOf(dialog.FTimeStart)));
  ARange.SetEndTime(ReplaceTime(ARange.EndTime(), timeOf(dialog.FTimeEnd)));
  return true;
}

bool TCommonDlg::ExecuteTimeRangeInput(TTimeRangeInputParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtTimeRangeInput);
  dialog.FLabelRangeInputPrompt->setText(AParam.prompt);
  dialog.FSpinRange[0]->setValue(AParam.StartTime.Hour);
  dialog.FSpinRange[1]->setValue(AParam.StartTime.Minutes);
  dialog.FSpinRange[2]->setValue(AParam.EndTime.Hour);
  dialog.FSpinRange[3]->setValue(AParam.EndTime.Minutes);
  dialog.SetActiveControl(dialog.FSpinRange[0]);
  if (!dialog.Execute()) return false;
  AParam.StartTime.Hour = quint16(dialog.FSpinRange[0]->value());
  AParam.StartTime.Minutes = quint16(dialog.FSpinRange[1]->value());
  AParam.EndTime.Hour = quint16(dialog.FSpinRange[2]->value());
  AParam.EndTime.Minutes = quint16(dialog.FSpinRange[3]->value());
  return true;
}

// ---------------------------------------------------------------------------------------
// Staff ranking options

void TCommonDlg::SetParam(const TStaffRankingOptionParam& AParam) {
  FMasterItems->Clear();
  Database().LoadMasters(QStringLiteral("STAFFRANK"), *FMasterItems, nullptr);
  const QStringList keys = FromCommaText(AParam.RankKeys);
  FCLBoxRanks->clear();
  for (const TMasterItem* rank : *FMasterItems) {
    auto* item = new QListWidgetItem(rank->Name(), FCLBoxRanks);
    item->setData(Qt::UserRole, rank->Key());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(keys.isEmpty() || keys.contains(rank->Key()) ? Qt::Checked : Qt::Unchecked);
  }
  (keys.isEmpty() || AllChecked(FCLBoxRanks) ? FRadioAllRanks : FRadioSomeRanks)->setChecked(true);
  RankModeChanged();
  FCheckRankDeleted->setChecked(AParam.ShowDeleted);
  RebuildRankMenu();
}

void TCommonDlg::RankModeChanged() {
  const bool some = FRadioSomeRanks->isChecked();
  FCLBoxRanks->setVisible(some);
  FButtonRankMenu->setVisible(some);
}

QString TCommonDlg::CheckedRankKeys() const {
  const QStringList keys = CheckedData(FCLBoxRanks);
  if (keys.isEmpty() || AllChecked(FCLBoxRanks)) return QString();
  return ToCommaText(keys);
}

void TCommonDlg::RebuildRankMenu() {
  QMenu* menu = FRankMenu.get();
  TUIUtils::ClearMenu(menu);
  connect(menu->addAction(QStringLiteral("すべて選択する")), &QAction::triggered, this,
          Guarded([this] { SetAllChecked(FCLBoxRanks, true); }));
  connect(menu->addAction(QStringLiteral("すべて選択しない")), &QAction::triggered, this,
          Guarded([this] { SetAllChecked(FCLBoxRanks, false); }));
  menu->addSeparator();
  QMenu* load = menu->addMenu(QStringLiteral("保存した選択状態を読み込む"));
  TStringList stored;
  LocalSetting().ReadSectionValues(QStringLiteral("StaffRanking.RankSelection"), stored);
  for (int i = 0; i < stored.Count(); ++i) {
    const QStringList keys = FromCommaText(stored.ValueFromIndex(i));
    connect(load->addAction(stored.Names(i)), &QAction::triggered, this, Guarded([this, keys] {
              for (int row = 0; row < FCLBoxRanks->count(); ++row) {
                QListWidgetItem* item = FCLBoxRanks->item(row);
                item->setCheckState(keys.contains(item->data(Qt::UserRole).toString())
                                        ? Qt::Checked
                                        : Qt::Unchecked);
              }
            }));
  }
  load->setEnabled(stored.Count() > 0);
  connect(menu->addAction(QStringLiteral("現在の選択状態を保存する")), &QAction::triggered, this,
          Guarded([this] { SaveRankSelection(); }));
}

void TCommonDlg::SaveRankSelection() {
  const QString selection = CheckedRankKeys();
  QString name;
  if (!InputQuery(QStringLiteral("選択状態を保存"), QStringLiteral("名称を入力してください"), name))
    return;
  const QString section = QStringLiteral("StaffRanking.RankSelection");
  const bool exists = LocalSetting().ValueExists(section, name);
  if (selection.isEmpty()) {
    if (!exists) throw EValidationError(QStringLiteral("ランクが選択されていません"));
    if (MessageDlg(
            QStringLiteral("「") + name + QStringLiteral("」を削除します。\r\nよろしいですか？"),
            mtConfirmation, mbYes | mbCancel) != mrYes)
      return;
    LocalSetting().DeleteKey(section, name);
  } else {
    if (exists && MessageDlg(QStringLiteral("「") + name +
                                 QStringLiteral("」は既に存在します。\r\n上書きしますか？"),
                             mtConfirmation, mbYes | mbCancel) != mrYes)
      return;
    LocalSetting().WriteString(section, name, selection);
  }
  RebuildRankMenu();
}

void TCommonDlg::GetParam(TStaffRankingOptionParam& AParam) const {
  AParam.ShowDeleted = FCheckRankDeleted->isChecked();
  AParam.RankKeys = FRadioSomeRanks->isChecked() ? CheckedRankKeys() : QString();
}

bool TCommonDlg::ExecuteStaffRankingOption(TStaffRankingOptionParam& AParam) {
  return GetCommonDlg().RunKind(dtStaffRankingOption, AParam);
}

// ---------------------------------------------------------------------------------------
// Progress window

void TCommonDlg::InitProgress(const TProgressParam& AParam) {
  if (isHidden()) show();
  FLabelProgress->setText(AParam.Prompt);
  setWindowTitle(AParam.Title);
  FProgressBar->setMaximum(AParam.MaxValue);
  FProgressBar->setValue(AParam.Value);
  repaint();
}

void TCommonDlg::UpdateProgress(int AValue) {
  FProgressBar->setValue(AValue);
  repaint();
  // Repaints only: a click must not restart the caller's operation or close its screen
  // under the loop that is still running.
  TInputBlocker blocker;
  QCoreApplication::instance()->installEventFilter(&blocker);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QCoreApplication::instance()->removeEventFilter(&blocker);
}

bool TCommonDlg::ExecuteProgress(const TProgressParam& AParam) {
  TCommonDlg& dialog = GetCommonProgressDlg();
  // Changing the flags hides a shown window: set them once.
  if (!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  dialog.SetEnabledCancel(false);
  dialog.ButtonOK()->hide();
  if (AParam.Value >= AParam.MaxValue) {
    dialog.hide();
    return true;
  }
  dialog.InitProgress(AParam);
  return false;
}

}  // namespace pelok
