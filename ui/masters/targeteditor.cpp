/*
 * Shows the figures of one target in a grid, lets the user type over the permitted ones and works
 * out the figures that depend on them. SetTarget fills the draft, RefreshDialog reads the settings
 * and lists the draft's items, and each typed text reaches GridSetEditText, which writes the item
 * and then runs the Recalc methods. These change the draft first and then the shown cell, so an
 * item hidden by the settings is still kept up to date. ApplyDialog adds the memo and tax type,
 * and CommitTarget writes the result back.
 */
#include "ui/masters/targeteditor.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/inifiles.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/gridentry.h"
#include "ui/masters/gridsetup.h"
#include "ui/masters/stockgroups.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: an editing grid of the target's figures the user types into.
namespace pelok {

namespace {

// The tcKey cell holds the item's key as text although it is painted blank, and the tcValue cell
// carries the typing mark as its object. tcColumns is the number of columns and sizes the two
// tables below.
enum TTargetColumn : int { tcKey, tcName, tcValue, tcSuffix, tcDescription, tcColumns };

const char* const TargetHeaders[tcColumns] = {"", "項目", "目標", "", "説明"};
const int TargetWidths[tcColumns] = {28, 150, 72, 28, 180};
// This count is the base of every rate: typing it changes all derived rates or counts at once, and
// it also divides the technique sales.
const QString TechCount = QStringLiteral("techCount");

// A figure as the editor shows it: yen and counts with separators, rates with a decimal;
// an item's own format wins.
QString TargetValueText(const TScoreElement& AItem) {
  // Only the text is rounded here. The item keeps its full value: a rate of 33.333 stays that in
  // the draft while the cell shows one decimal.
  if (!AItem.Format().isEmpty()) return AItem.AsString();
  return FormatFloat(AItem.DataType() == sdtFloat ? QStringLiteral("0.0") : QStringLiteral(",0"),
                     AItem.Value());
}

// The typing flag of a row, kept as the object of its value cell.
TObject* TypingMark() {
  // One static object serves all rows, because only null or not null is ever tested. Being static,
  // it outlives each grid that points to it.
  static TObject mark;
  return &mark;
}

}  // namespace

// The draft exists from the start, so Item and the Recalc methods can use it without a null test.
TTargetEditor::TTargetEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TTarget>()) {
  setObjectName(QStringLiteral("TargetEditor"));
}

TTargetEditor::~TTargetEditor() = default;

void TTargetEditor::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 0);
  FLabelName = new QLabel(ClientArea());
  FLabelName->setObjectName(QStringLiteral("LabelName"));
  FLabelName->setAlignment(Qt::AlignCenter);
  layout->addWidget(FLabelName);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("TargetEditor_Grid"));
  layout->addWidget(FGrid, 1);
  auto* memo = new QHBoxLayout;
  memo->addWidget(new QLabel(QStringLiteral("メモ"), ClientArea()));
  FEBoxMemo = new QLineEdit(ClientArea());
  FEBoxMemo->setObjectName(QStringLiteral("EBoxMemo"));
  memo->addWidget(FEBoxMemo, 1);
  FComboTaxType = new QComboBox(ClientArea());
  FComboTaxType->setObjectName(QStringLiteral("ComboTaxType"));
  AddPickValue(FComboTaxType, QStringLiteral("金額は税抜"), ttExclude);
  AddPickValue(FComboTaxType, QStringLiteral("金額は税込"), ttInclude);
  memo->addWidget(FComboTaxType);
  layout->addLayout(memo);

  FButtonSetting = new QToolButton(PanelBottom());
  FButtonSetting->setObjectName(QStringLiteral("ButtonSetting"));
  FButtonSetting->setToolTip(QStringLiteral("伝票入力画面の表示設定"));
  FButtonSetting->setIcon(NamedIcon(QStringLiteral("gear-a"), 18));
  // The cast relies on the base dialog having laid out its bottom panel with a QHBoxLayout. The
  // spacing and the button go in at positions 0 and 1, ahead of whatever the base put there.
  auto* bottom = static_cast<QHBoxLayout*>(PanelBottom()->layout());
  bottom->insertSpacing(0, 8);
  bottom->insertWidget(1, FButtonSetting, 0, Qt::AlignVCenter);
  QObject::connect(FButtonSetting, &QToolButton::clicked, this,
                   Guarded([this] { ButtonSettingClick(); }));

  SetupGridColumns(*FGrid, 2, TargetHeaders, TargetWidths);
  // The description takes the room the other columns leave: no sideways scrolling.
  FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without this filter the grid's resize events would not reach eventFilter, and the description
  // column would keep its starting width.
  FGrid->installEventFilter(this);
  SetupEditGrid(
      *FGrid,
      [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
        GridGetCellParam(ACol, ARow, AParam);
      },
      [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
        GridSetEditText(ACol, ARow, AValue);
      });
  // The values are stored by position in the draft's item list, not by key, so they can be put
  // back only while that list has the same length; GridSetEditText checks this before using them.
  FGrid->OnGetEditText = [this](TExGrid*, int ACol, int ARow, QString& AValue) {
    if (ACol != tcValue) return;
    FEditStartValues.clear();
    for (const TScoreElement* item : FDraft->Items()) FEditStartValues.push_back(item->Value());
    FEditStartRow = ARow;
    FEditStartText = AValue;
  };
}

// Gives the last column the width the others leave. At scale 1, a 500 pixel grid with a frame of
// 1, a scroll bar of 17 and lines of 1 has 500 - 2 - 17 - 5 = 476 left; the columns of 28, 150, 72
// and 28 leave 198, so the description gets 197, and never less than 40. The event is then passed
// on to the base.
bool TTargetEditor::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FGrid && AEvent->type() == QEvent::Resize)
    RunGuarded([this] {
      // The upright scroll bar's room is kept whether it shows now or only with more rows.
      int room = FGrid->width() - 2 * FGrid->frameWidth() -
                 FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FGrid);
      // Lines are subtracted for all five columns, the description included, but widths only for
      // the four before it.
      for (int c = 0; c <= tcDescription; ++c) room -= FGrid->GridLineWidth();
      for (int c = 0; c < tcDescription; ++c) room -= FGrid->ColPixels(c);
      // In standard-size pixels, rounded down so that the scaled width stays in the room.
      FGrid->SetColWidths(tcDescription, std::max(40, TUIUtils::FontUnscaled(room) - 1));
    });
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

void TTargetEditor::InitControls() {
  SetImageName(QStringLiteral("flag"));
  TBaseDialog::InitControls();
  setWindowTitle(QStringLiteral("目標入力"));
  SetEnabledCancel(true);
  // The default constraint only sets a minimum size, so the size grip and the resize below can
  // take effect.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  setSizeGripEnabled(true);
  resize(520, 640);
}

// Null is refused before anything changes. The pointer is kept, not owned, so the target must live
// until CommitTarget has run; the controls show the new draft only after RefreshDialog.
void TTargetEditor::SetTarget(TTarget* ATarget) {
  if (!ATarget) throw EApplicationError(QStringLiteral("目標が指定されていません"));
  FTarget = ATarget;
  FDraft->Assign(ATarget);
  SetModified(false);
}

void TTargetEditor::CommitTarget() {
  if (FTarget) FTarget->Assign(FDraft.get());
}

// A figure the editor derives must not be typed. The two key lookups read crosswise:
// GetScoreCountKey gives a result for a rate key, so with counts as the input it is the rates that
// are locked, and the other way round.
bool TTargetEditor::CanType(const TScoreElement& AItem) const {
  const QString& key = AItem.Key();
  // The match is on any part of the key and ignores case, so totalAvg, techAvg and itemAvg are all
  // caught.
  if (FSettings.AvgIsAuto && key.contains(QStringLiteral("AVG"), Qt::CaseInsensitive)) return false;
  if (FSettings.TotalIsAuto && key.compare(QStringLiteral("TOTALSALES"), Qt::CaseInsensitive) == 0)
    return false;
  if (FSettings.TechRateInputType == itCount && !GetScoreCountKey(key).isEmpty()) return false;
  if (FSettings.TechRateInputType == itRate && !GetScoreRateKey(key).isEmpty()) return false;
  return true;
}

void TTargetEditor::RefreshDialog() {
  FSettings = ReadTargetEditorSettings(LocalSetting());
  QFont font = FLabelName->font();
  font.setPointSize(FSettings.NameFontSize);
  FLabelName->setFont(font);
  FLabelName->setText(FDraft->Name());
  SetComboValue(FComboTaxType, FDraft->TaxType());
  FEBoxMemo->setText(FDraft->Memo());
  // An empty staff key means a shop's target. The setting is a comma-separated list of item names,
  // not keys, and an empty list shows every item.
  const QStringList usage =
      (FDraft->StaffKey().isEmpty() ? FSettings.ShopUsage : FSettings.StaffUsage)
          .split(QLatin1Char(','), Qt::SkipEmptyParts);
  FGrid->Clear(true);
  // Marks of an earlier fill are removed first, since a mark left behind would make a row look
  // typeable.
  for (int row = 1; row < FGrid->RowCount(); ++row) FGrid->SetObjects(tcValue, row, nullptr);
  int row = 1;
  for (const TScoreElement* item : FDraft->Items()) {
    if (!usage.isEmpty() && !usage.contains(item->Name())) continue;
    // Rows are added in blocks and cut to size after the loop. With 20 shown items row ends at 21,
    // which is also the row count; with none, the header and one blank row remain.
    if (row >= FGrid->RowCount()) FGrid->SetRowCount(row + 16);
    FGrid->SetRows(row, {item->Key(), item->Name(), TargetValueText(*item), item->Suffix(),
                         item->Description()});
    FGrid->SetObjects(tcValue, row, CanType(*item) ? TypingMark() : nullptr);
    ++row;
  }
  FGrid->SetRowCount(std::max(2, row));
  TBaseDialog::RefreshDialog();
  StartGridEntry(*this, *FGrid);
}

int TTargetEditor::RowOf(const QString& AKey) const {
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (FGrid->Cells(tcKey, row) == AKey) return row;
  return -1;
}

// Blanks the key for painting only; the cell keeps it, because RowOf and GridSetEditText find
// items by it. The grey needs a key as well, so the blank row of an empty list is not taken for a
// derived figure.
void TTargetEditor::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  const bool typing = FGrid->Objects(tcValue, ARow) != nullptr;
  if (ACol == tcKey) AParam.Text.clear();
  AParam.AllowEdit = ACol == tcValue && typing;
  if (ACol == tcValue) {
    AParam.Alignment = taRightJustify;
    AParam.AllowKeyType = aktNumber;
    AParam.EnterDirection = doeDown;
    // A figure the editor works out stands on grey; its text stays dark, also while the
    // cell is the current one (the highlight's light text would vanish on the grey).
    if (!typing && !FGrid->Cells(tcKey, ARow).isEmpty()) {
      AParam.BackColor = FGrid->palette().color(QPalette::Midlight);
      AParam.TextColor = FGrid->palette().color(QPalette::Text);
    }
  }
  if (ACol == tcSuffix) AParam.Alignment = taCenter;
}

void TTargetEditor::ShowValue(const QString& AKey) {
  const TScoreElement* item = Item(AKey);
  const int row = RowOf(AKey);
  if (item && row > 0) FGrid->SetCells(tcValue, row, TargetValueText(*item));
}

// Takes the text of the value cell into the draft and updates what depends on it. Text that is
// empty, not a number or negative is ignored, and the item keeps the last figure accepted.
void TTargetEditor::GridSetEditText(int ACol, int ARow, const QString& AValue) {
  if (ACol != tcValue) return;
  TScoreElement* item = Item(FGrid->Cells(tcKey, ARow));
  if (!item) return;
  // Back at the starting text, the stored values are restored instead of being parsed again: the
  // cell may show a rounded figure, and reading it would lose the decimals.
  if (ARow == FEditStartRow && AValue == FEditStartText &&
      FEditStartValues.size() == size_t(FDraft->Items().Count())) {
    for (int i = 0; i < FDraft->Items().Count(); ++i) {
      FDraft->Items()[i]->SetValue(FEditStartValues[size_t(i)]);
      ShowValue(FDraft->Items()[i]->Key());
    }
    return;
  }
  bool ok = false;
  // The cell shows separators; a figure edited in place keeps them.
  const double value = QString(AValue).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
  if (!ok || value < 0) return;
  item->SetValue(value);
  // The cell under the editor shows the figure as the worked-out ones are shown.
  FGrid->SetCells(tcValue, ARow, TargetValueText(*item));
  const QString key = item->Key();
  if (FSettings.AvgIsAuto) RecalcAverage(key);
  if (FSettings.TotalIsAuto) RecalcTotal(key);
  // Each pair has the count key as its name and the rate key as its value. A changed techCount
  // touches every pair, while another key touches only its own partner.
  const TStringList& pairs = ScoreRatePairs();
  if (FSettings.TechRateInputType == itCount) {
    if (key == TechCount) {
      for (int i = 0; i < pairs.Count(); ++i) RecalcRateFromCount(pairs.Names(i));
    } else {
      RecalcRateFromCount(key);
    }
  } else if (FSettings.TechRateInputType == itRate) {
    if (key == TechCount) {
      for (int i = 0; i < pairs.Count(); ++i) RecalcCountFromRate(pairs.Values(pairs.Names(i)));
    } else {
      RecalcCountFromRate(key);
    }
  }
}

// Finds the average that the typed key feeds and divides sales by count: 1,000,000 over 200
// customers gives 5,000. With a count of zero, or an item missing, the old average stays.
void TTargetEditor::RecalcAverage(const QString& AKey) {
  QString average;
  QString sales;
  QString count;
  if (AKey == QLatin1String("customerCount") || AKey == QLatin1String("totalSales")) {
    average = QStringLiteral("totalAvg");
    sales = QStringLiteral("totalSales");
    count = QStringLiteral("customerCount");
  } else if (AKey == TechCount || AKey == QLatin1String("techSales")) {
    average = QStringLiteral("techAvg");
    sales = QStringLiteral("techSales");
    count = TechCount;
  } else if (AKey == QLatin1String("itemCount") || AKey == QLatin1String("itemSales")) {
    average = QStringLiteral("itemAvg");
    sales = QStringLiteral("itemSales");
    count = QStringLiteral("itemCount");
  } else {
    return;
  }
  TScoreElement* target = Item(average);
  const TScoreElement* salesItem = Item(sales);
  const TScoreElement* countItem = Item(count);
  if (!target || !salesItem || !countItem || countItem->Value() <= 0) return;
  target->SetValue(salesItem->Value() / countItem->Value());
  ShowValue(average);
}

// A target may lack one of the two sales items, which then counts as 0; 800,000 and 200,000 give
// 1,000,000.
void TTargetEditor::RecalcTotal(const QString& AKey) {
  if (AKey != QLatin1String("techSales") && AKey != QLatin1String("itemSales")) return;
  TScoreElement* total = Item(QStringLiteral("totalSales"));
  const TScoreElement* tech = Item(QStringLiteral("techSales"));
  const TScoreElement* goods = Item(QStringLiteral("itemSales"));
  if (!total || (!tech && !goods)) return;
  total->SetValue((tech ? tech->Value() : 0) + (goods ? goods->Value() : 0));
  ShowValue(total->Key());
  RecalcAverage(total->Key());
}

// A count of 30 with a techCount of 120 gives 30 / 120 * 100 = 25. While techCount is not above
// zero the rate is left alone.
void TTargetEditor::RecalcRateFromCount(const QString& ACountKey) {
  const QString rateKey = GetScoreRateKey(ACountKey);
  TScoreElement* rate = Item(rateKey);
  const TScoreElement* count = Item(ACountKey);
  const double tech = FDraft->GetItemValue(TechCount);
  if (!rate || !count || tech <= 0) return;
  rate->SetValue(count->Value() / tech * 100);
  ShowValue(rateKey);
}

// The reverse step: 25 / 100 * 120 = 30. The count is not rounded in the draft, and a techCount of
// 0 makes it 0.
void TTargetEditor::RecalcCountFromRate(const QString& ARateKey) {
  const QString countKey = GetScoreCountKey(ARateKey);
  TScoreElement* count = Item(countKey);
  const TScoreElement* rate = Item(ARateKey);
  if (!count || !rate) return;
  count->SetValue(rate->Value() / 100 * FDraft->GetItemValue(TechCount));
  ShowValue(countKey);
}

// The figures are already in the draft, put there as they were typed, so only the memo and the tax
// type are fetched before the comparison with the target.
void TTargetEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  FDraft->SetMemo(FEBoxMemo->text());
  FDraft->SetTaxType(TTaxType(GetComboValue(FComboTaxType)));
  SetModified(!FTarget || !FDraft->Equals(FTarget));
}

void TTargetEditor::ButtonSettingClick() {
  TSettingDialog& dialog = GetSettingDialog();
  if (!dialog.Execute(TSettingSections{ssTargetInput}, FDraft->StaffKey().isEmpty()
                                                           ? QStringLiteral("SHOP")
                                                           : QStringLiteral("STAFF")))
    return;
  RefreshDialog();
}

TTargetEditor& GetTargetEditor() {
  return DialogHolder().Get<TTargetEditor>();
}

}  // namespace pelok
