/*
 * Turns a typed count, date, reason and memo into one stock movement with a single line for the
 * chosen item. RefreshDialog resets the inputs for the current shop, kind and item, CheckInput
 * rejects bad input by throwing, and ApplyDialog fills FStock. FKind acts as a sign throughout:
 * negative takes stock out, positive brings it in, and zero records a counted number. It selects
 * the captions, the preset reason, the lowest accepted count and the stock arithmetic, so it must
 * be set before the dialog is refreshed.
 */
#include "ui/masters/simplestockeditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "databases/settings/stocksettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/masters/stockgroups.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

TSimpleStockEditor::TSimpleStockEditor(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("SimpleStockEditor"));
}

TSimpleStockEditor::~TSimpleStockEditor() = default;

void TSimpleStockEditor::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(12, 8, 12, 0);
  auto* top = new QWidget(ClientArea());
  top->setObjectName(QStringLiteral("PanelStockTop"));
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  FFields = std::make_unique<TStockMovementFields>(top);
  topLayout->addWidget(FFields->ImageIcon());
  topLayout->addWidget(FFields->LabelTitle(), 1);
  layout->addWidget(top);

  auto* detail = new QWidget(ClientArea());
  detail->setObjectName(QStringLiteral("PanelStockDetail"));
  auto* grid = new QGridLayout(detail);
  grid->setContentsMargins(0, 8, 0, 8);
  FLabelCount = new QLabel(detail);
  FLabelCount->setObjectName(QStringLiteral("LabelCount"));
  FEBoxCount = new QLineEdit(detail);
  FEBoxCount->setObjectName(QStringLiteral("EBoxCount"));
  FEBoxCount->setAlignment(Qt::AlignRight);
  // Keeps out letters and negative numbers while typing, but an empty box is still possible, so
  // CheckInput tests the count again.
  FEBoxCount->setValidator(new QIntValidator(0, 99999, FEBoxCount));
  FEBoxCount->setMaximumWidth(100);
  // The shared fields were created with the top panel as parent. Those that belong in the detail
  // grid move to its panel before they are laid out; the icon and title stay above.
  for (QWidget* control : std::initializer_list<QWidget*>{
           FFields->DBoxDate(), FFields->ComboReason(), FFields->ComboShop(),
           FFields->LabelShopSub(), FFields->ComboStaff(), FFields->LabelStaffSub()})
    control->setParent(detail);
  FEBoxMemo = new QLineEdit(detail);
  FEBoxMemo->setObjectName(QStringLiteral("EBoxMemo"));
  grid->addWidget(FLabelCount, 0, 0);
  grid->addWidget(FEBoxCount, 0, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(QStringLiteral("日付"), detail), 1, 0);
  grid->addWidget(FFields->DBoxDate(), 1, 1, Qt::AlignLeft);
  grid->addWidget(FFields->ComboReason(), 2, 1, Qt::AlignLeft);
  auto* relative = new QHBoxLayout;
  relative->addWidget(FFields->ComboShop());
  relative->addWidget(FFields->LabelShopSub());
  relative->addWidget(FFields->ComboStaff());
  relative->addWidget(FFields->LabelStaffSub());
  relative->addStretch(1);
  grid->addLayout(relative, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("備考"), detail), 4, 0);
  grid->addWidget(FEBoxMemo, 4, 1);
  grid->setColumnStretch(1, 1);
  layout->addWidget(detail);
  layout->addStretch(1);
  SetActiveControl(FEBoxCount);
}

void TSimpleStockEditor::InitControls() {
  SetImageName(QStringLiteral("filing"));
  TBaseDialog::InitControls();
  setWindowTitle(QStringLiteral("商品在庫調整"));
  SetEnabledCancel(true);
  // Works on a copy of the label's own font, so the point size changes and the family and style
  // remain.
  QFont font = FFields->LabelTitle()->font();
  font.setPointSize(ReadStockEditorSettings(LocalSetting()).TitleFontSize);
  FFields->LabelTitle()->setFont(font);
}

void TSimpleStockEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  FFields->LoadShopsAndStaff(Database(), FShopKey);
  // No shop is preselected, so a move to another shop needs a deliberate choice; CheckInput
  // refuses an empty one.
  FFields->ComboShop()->setCurrentIndex(-1);
  FEBoxCount->setText(QStringLiteral("0"));
  FEBoxMemo->clear();
  FFields->DBoxDate()->setDate(ToQDate(Date()));
  // Filling and presetting the reason must not fire its change signal halfway through. The blocker
  // lasts to the end of the method, and the explicit ReasonChanged call there brings the dependent
  // fields up to date once.
  const QSignalBlocker blocker(FFields->ComboReason());
  if (FSaleMenu) {
    FFields->ShowKind(FKind);
    FFields->LabelTitle()->setText(StockDirectionToStr(FKind) + QStringLiteral(" : ") +
                                   FSaleMenu->Name());
    FLabelCount->setText(StockDirectionToStr(FKind) + QStringLiteral("数"));
    // Only the in and out kinds get a preset reason; a stocktake, kind 0, gets none here.
    if (FKind < 0) SetComboValue(FFields->ComboReason(), srUse);
    if (FKind > 0) SetComboValue(FFields->ComboReason(), srPurchase);
    FFields->ShowStaffOf(FShopKey);
    FFields->ComboStaff()->setCurrentIndex(-1);
  } else {
    FFields->ShowKind(FKind);
    FFields->LabelTitle()->setText(QStringLiteral(" (商品が指定されていません) "));
    FLabelCount->clear();
    FFields->ComboReason()->clear();
    FFields->ComboReason()->hide();
  }
  for (QWidget* control :
       std::initializer_list<QWidget*>{FEBoxCount, FEBoxMemo, FFields->DBoxDate()})
    control->setEnabled(FSaleMenu != nullptr);
  FFields->ReasonChanged();
}

// The caller picks the default so that unreadable text lands on a value it rejects or can use.
// Surrounding blanks are ignored: " 12 " gives 12, an empty box gives ADefault.
int TSimpleStockEditor::TypedCount(int ADefault) const {
  bool ok = false;
  const int value = FEBoxCount->text().trimmed().toInt(&ok);
  return ok ? value : ADefault;
}

bool TSimpleStockEditor::CheckInput() {
  // Without an item there is nothing to move or count.
  if (!FSaleMenu) throw EValidationError(QStringLiteral("商品が指定されていません"));
  // A movement needs at least 1, so both an empty box and a typed 0 are refused.
  if (FKind != 0 && TypedCount(0) <= 0)
    throw EValidationError(FLabelCount->text() + QStringLiteral("を入力してください"));
  // A counted stock of 0 is valid. The default of -1 tells an empty box, which is refused, from a
  // typed 0.
  if (FKind == 0 && TypedCount(-1) < 0)
    throw EValidationError(QStringLiteral("個数を入力してください"));
  FFields->CheckMove();
  if (FFields->SelectedReason() == srMove && GetComboKey(FFields->ComboShop()).isEmpty())
    throw EValidationError(QStringLiteral("移動先の店舗を指定してください"));
  // The staff member is required only while the combo is in use. isHidden reports the combo's own
  // hidden flag, whereas isVisible would also be false when a parent is not shown.
  if (!FFields->ComboStaff()->isHidden() && FFields->ComboStaff()->currentText().isEmpty())
    throw EValidationError(QStringLiteral("購入したスタッフを選択してください"));
  return true;
}

void TSimpleStockEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  FStock.ApplyShopKey(FShopKey);
  // FStock is reused by each OK, so the ID and key are reset to keep the identity of an earlier
  // movement out of the new one.
  FStock.SetID(0);
  FStock.SetKey(QString());
  FStock.SetKind(FKind);
  FStock.SetDate(FromQDate(FFields->DBoxDate()->date()));
  FStock.SetName(TBaseList<TShop>::FindName(FFields->Shops(), FShopKey, true));
  FFields->Apply(FStock);
  FStock.SetMemo(FEBoxMemo->text());
  FStock.Items().Clear();
  auto line = std::make_unique<TStockItem>();
  // Assign comes first because it fills the line from the item; the count and resulting stock are
  // then set over it.
  line->Assign(FSaleMenu);
  const int count = TypedCount(0);
  line->SetCount(count);
  // A stocktake replaces the stock, other kinds add the signed count. With 10 in stock and 3
  // typed, kind -1 gives 7, kind 1 gives 13 and kind 0 gives 3.
  line->SetStockCount(FKind == 0 ? count : FSaleMenu->StockCount() + count * FKind);
  FStock.Items().Add(std::move(line));
}

// RefreshDialog resets the inputs but not the shop key, kind or item, so callers set all three
// before each use.
TSimpleStockEditor& GetSimpleStockEditor() {
  return DialogHolder().Get<TSimpleStockEditor>();
}

}  // namespace pelok
