// The money side of the slip editor short of payment: whole-slip and item discounts,
// discount masters, the total payment, the calculation settings, the totals strip, the
// customer's points and the claims of a claim slip. The slip model does the arithmetic;
// the editor picks the operation, hands over its parameters and redraws.

#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipeditorsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/baselist.h"
#include "lib/formats.h"
#include "lib/masterkinds.h"
#include "lib/points.h"
#include "lib/slipcalc.h"
#include "lib/textutils.h"
#include "ui/common/commondialog.h"
#include "ui/common/masterselectdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/numpad.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: editing grids of discounts, payments and claims the user types into.
namespace pelok {

namespace {

// The order fixes the meaning of a box: index plus one is the tag PointBoxChanged switches on, and
// the value arrays there and in RefreshPoints list before, use, get and after in this same order.
const char* const PointBoxes[] = {"EBoxPointBefore", "EBoxPointUse", "EBoxPointGet",
                                  "EBoxPointAfter"};

// APercent % of ABase in whole yen, half away from zero, in integers.
qint64 PercentOf(qint64 ABase, qint64 APercent) {
  // C++ division cuts toward zero and the remainder takes the sign of the product, so both signs
  // need a test. 3 % of 1250 is 3750: 37 rest 50, giving 38. For -1250 it is -37 rest -50, giving
  // -38.
  const qint64 n = ABase * APercent;
  const qint64 whole = n / 100;
  const qint64 rest = n % 100;
  if (rest >= 50) return whole + 1;
  if (rest <= -50) return whole - 1;
  return whole;
}

// round(APoints × the rate) with halves to the even neighbour; the rate as millionths.
qint64 PointDiscount(qint64 APoints, double ARate) {
  // At a rate of 0.5, 5 points make 2500000: whole 2, an exact half, and 2 is even, so 2 stays. 7
  // points make 3500000: whole 3 is odd and becomes 4. A negative remainder is never rounded, so
  // the points must not be negative; PointBoxChanged turns such input away.
  const qint64 n = APoints * ToMillionths(ARate);
  qint64 whole = n / 1000000;
  const qint64 rest = n % 1000000;
  if (rest * 2 > 1000000 || (rest * 2 == 1000000 && whole % 2 != 0)) ++whole;
  return whole;
}

QString TotalsYen(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

}  // namespace

// Needs the discount button with its menu, the item tool menu, both grids and the four point boxes
// to exist already. The push buttons are looked up by object name and passed over when the form
// has none.
void TSlipEditor::CreateMoneyControls() {
  QMenu* popupOff = FButtonOff->menu();
  popupOff->setObjectName(QStringLiteral("PopupOff"));
  // The numbers are TMenuKind values: ButtonOffClick casts them back, and the menu compares them
  // with the DefaultTotalOffKind setting.
  const std::pair<const char*, int> kinds[] = {
      {"全ての技術から値引き", 0}, {"全ての商品から値引き", 1}, {"全てのメニューから値引き", 3}};
  for (const auto& [caption, kind] : kinds) {
    QAction* action = popupOff->addAction(QString::fromUtf8(caption));
    action->setCheckable(true);
    action->setData(kind);
    // A structured binding cannot be captured by a lambda before C++20, so the handler gets a
    // plain copy.
    const int tag = kind;
    connect(action, &QAction::triggered, this, Guarded([this, tag] { ButtonOffClick(tag); }));
  }
  popupOff->addAction(QStringLiteral("値引きをクリア"), this, Guarded([this] { ClearOffs(); }))
      ->setObjectName(QStringLiteral("popOffClear"));
  // The name is a marker: RebuildDiscountMenu removes what stands behind this separator. If the
  // two names differ, old discount masters stay and pile up in the menu.
  popupOff->addSeparator()->setObjectName(QStringLiteral("popOffSeparater"));
  // Clicking a checkable action toggles its tick. Setting the ticks anew at each opening keeps the
  // mark on the default kind from the settings, not on the kind clicked last.
  connect(popupOff, &QMenu::aboutToShow, this, Guarded([this, popupOff] {
            const int kind = ReadSlipEditorSettings(LocalSetting()).DefaultTotalOffKind;
            for (QAction* action : popupOff->actions())
              if (action->isCheckable()) action->setChecked(action->data().toInt() == kind);
          }));
  // A click on the button itself goes straight to the number pad with the default kind; the
  // setting is read at the click, so a change takes effect at once.
  connect(FButtonOff, &QToolButton::clicked, this, Guarded([this] {
            ButtonOffClick(ReadSlipEditorSettings(LocalSetting()).DefaultTotalOffKind);
          }));
  // The item tool's first entry: the discount of the row it was opened on.
  QAction* itemOff = FPopupItemTool->actions().value(0);
  // The lambda holds the editor and not the row, so FPopupRow and the menu position are read when
  // the entry is chosen. The final true makes a percentage count from the unit price instead of
  // the row total.
  connect(itemOff, &QAction::triggered, this,
          Guarded([this] { ItemOffInput(FPopupRow, FPopupItemTool->pos(), true); }));
  if (auto* button = findChild<QPushButton*>(QStringLiteral("ButtonInputPayment")))
    connect(button, &QPushButton::clicked, this, Guarded([this] { ButtonInputPaymentClick(); }));
  if (auto* button = findChild<QPushButton*>(QStringLiteral("ButtonCalcSetting")))
    connect(button, &QPushButton::clicked, this, Guarded([this] { ButtonCalcSettingClick(); }));
  for (int i = 0; i < 4; ++i) {
    auto* edit = findChild<QLineEdit*>(QString::fromLatin1(PointBoxes[i]));
    const int tag = i + 1;
    // textEdited fires for typing but not for setText. RefreshPoints and PointBoxChanged can
    // therefore fill the boxes without setting off this handler again; textChanged would loop
    // back.
    connect(edit, &QLineEdit::textEdited, this,
            Guarded([this, tag](const QString& AText) { PointBoxChanged(tag, AText); }));
  }

  // Editing is switched on for the whole grid here and narrowed cell by cell in OnGetCellParam.
  FTotalGrid->SetOptions(FTotalGrid->Options() | goEditing);
  FTotalGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    RunGuarded([&] { TotalGridSetEditText(ACol, ARow, AValue); });
  };
  FTotalGrid->OnGetCellParam = [](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    if (ARow < 1) {
      AParam.AllowEdit = false;
      return;
    }
    AParam.Alignment = taRightJustify;
    AParam.AllowKeyType = aktInteger;
    // Point discount and other discount. These must remain the columns TotalGridSetEditText
    // accepts and RefreshTotals fills.
    AParam.AllowEdit = ACol == 4 || ACol == 5;
  };

  if (auto* button = findChild<QPushButton*>(QStringLiteral("ButtonAddClaim")))
    connect(button, &QPushButton::clicked, this, Guarded([this] { ButtonAddClaimClick(); }));
  if (auto* button = findChild<QPushButton*>(QStringLiteral("ButtonDelClaim")))
    connect(button, &QPushButton::clicked, this, Guarded([this] { ButtonDelClaimClick(); }));
  FClaimGrid->SetOptions(FClaimGrid->Options() | goEditing);
  FClaimGrid->SetColCount(4);
  // Picture, category and name are fixed, which leaves the memo in column 3 as the one column to
  // type into.
  FClaimGrid->SetFixedCols(3);
  const char* heads[] = {"", "カテゴリ", "内容", "備考"};
  const int widths[] = {28, 84, 84, 190};
  for (int col = 0; col < 4; ++col) {
    FClaimGrid->SetCells(col, 0, QString::fromUtf8(heads[col]));
    FClaimGrid->SetColWidths(col, widths[col]);
  }
  FClaimGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    ClaimGridGetCellParam(ACol, ARow, AParam);
  };
  FClaimGrid->OnSetEditText = [this](TExGrid*, int ACol, int ARow, const QString& AValue) {
    // The grid shows a blank row when there are no claims, so a row below the heading does not
    // prove that a claim exists. Row 1 belongs to claim 0.
    if (ACol != 3 || ARow < 1 || ARow > FDraft->Claims().Count()) return;
    FDraft->Claims()[ARow - 1]->SetMemo(AValue);
  };
}

// --- discounts -----------------------------------------------------------------------

void TSlipEditor::ButtonOffClick(int AKind) {
  CancelWidgets();
  const QString services = ReadSlipEditorSettings(LocalSetting()).TotalOffServices;
  // The work happens in the callback, which owns copies of the kind and the service list, so it
  // does not rely on this call's locals when the pad answers.
  FNumpad->Execute(0, QStringLiteral("全値引き"), FButtonOff->mapToGlobal(QPoint(0, 0)),
                   [this, AKind, services](TNumWidgetResult AResult, int AValue) {
                     RunGuarded([&] {
                       // The visit kinds it applies to; empty: all of them.
                       TStringList list;
                       list.SetCommaText(services);
                       // An empty setting has to become a null pointer, not an empty list, to mean
                       // no restriction.
                       const TStringList* kinds = list.Count() > 0 ? &list : nullptr;
                       // Yen is applied as a fixed amount. A percentage goes either to the items
                       // one by one or to the total, as the slip settings say. Any other answer
                       // leaves before Calc, with the slip unchanged.
                       if (AResult == nwrYen) {
                         FDraft->ApplyTotalOff(AValue, TMenuKind(AKind), kinds);
                       } else if (AResult == nwrPercent) {
                         if (ReadSlipSettings(ApplicationSetting()).TotalPercentOffByItem)
                           FDraft->ApplyAllItemPercentOff(AValue, TMenuKind(AKind), kinds);
                         else
                           FDraft->ApplyTotalPercentOff(AValue, TMenuKind(AKind), kinds);
                       } else {
                         return;
                       }
                       // Calc comes first because the refreshes only display what the slip has
                       // worked out. RefreshPoints also redraws the totals strip, so no separate
                       // call for it is needed.
                       FDraft->Calc();
                       RefreshItems();
                       RefreshPoints();
                     });
                   });
}

void TSlipEditor::ClearOffs() {
  // Resets the discounts held by the items. The slip's own point discount and other discount are
  // not set here and stay in force.
  for (TSlipItem* item : FDraft->Items()) item->SetOff(TPrice());
  FDraft->Calc();
  RefreshItems();
  RefreshPoints();
}

void TSlipEditor::RebuildDiscountMenu() {
  QMenu* menu = FButtonOff->menu();
  bool after = false;
  // actions() returns a copy of the list, so entries can be taken out of the menu while looping
  // over it.
  for (QAction* action : menu->actions()) {
    if (after) {
      menu->removeAction(action);
      // removeAction only detaches the action. It is deleted later, from the event loop, so that
      // one whose signal is still being handled is not destroyed under its own feet.
      action->deleteLater();
    } else if (action->objectName() == QLatin1String("popOffSeparater")) {
      after = true;
    }
  }
  const QIcon minus = NamedIcon(QStringLiteral("minus"));
  for (const TMasterItem* item : FDiscounts) {
    QAction* action = menu->addAction(minus, item->Name());
    // The entry remembers the key instead of the master's address, and ApplyDiscountMaster looks
    // it up on each click. A list that has been read again therefore leaves no stale pointer in
    // the menu.
    const QString key = item->Key();
    action->setToolTip(key);
    connect(action, &QAction::triggered, this, Guarded([this, key] { ApplyDiscountMaster(key); }));
  }
}

void TSlipEditor::ApplyDiscountMaster(const QString& AKey) {
  // An unknown key and a master that is no TDiscountItem both end as null, and then nothing
  // happens.
  auto* discount = dynamic_cast<TDiscountItem*>(TBaseList<TMasterItem>::Find(FDiscounts, AKey));
  if (!discount) return;
  // Shared by the direct way and the number pad. It captures the bare pointer, so the master has
  // to stay alive until the pad has answered.
  const auto apply = [this, discount] {
    FDraft->ApplyDiscount(*discount);
    FDraft->Calc();
    RefreshItems();
    RefreshPoints();
  };
  // A master with a value of its own is applied at once; only the input type asks for an amount
  // first.
  if (discount->ValueType() != dvtInput) {
    apply();
    return;
  }
  FNumpad->Execute(0, QStringLiteral("値引き"), FButtonOff->mapToGlobal(QPoint(0, 0)),
                   [discount, apply](TNumWidgetResult AResult, int AValue) {
                     // Cancel must leave here, because below every answer other than yen is taken
                     // as a percentage.
                     if (AResult == nwrCanceled) return;
                     // The typed amount stays with this copy of the master until the
                     // masters are read again with the next slip.
                     discount->SetDiscountKind(AResult == nwrYen ? dkDirect : dkPercent);
                     discount->SetValue(QString::number(AValue));
                     RunGuarded(apply);
                   });
}

void TSlipEditor::ItemOffInput(int ARow, const QPoint& APos, bool AOfUnitPrice) {
  const TSlipItem* item = RowItem(FItemGrid, ARow);
  if (!item) return;
  // The pad opens with the present discount, read in the row's own tax type, the same type the
  // percentage is later taken from.
  FNumpad->Execute(item->Off().GetValue(item->TaxType()), QStringLiteral("値引き入力"), APos,
                   [this, ARow, AOfUnitPrice](TNumWidgetResult AResult, int AValue) {
                     RunGuarded([&] {
                       // The row is looked up afresh, since the grid may have changed while the
                       // pad was open. If the row no longer has an item, the input is dropped.
                       const TSlipItem* row = RowItem(FItemGrid, ARow);
                       if (!row || AResult == nwrCanceled) return;
                       const TTaxType tax = row->TaxType();
                       // Yen is used as typed. For a percentage the base matters: with a unit
                       // price of 3000 and a row total of 6000, 15 % gives 450 or 900.
                       qint64 amount = AValue;
                       if (AResult == nwrPercent)
                         amount = PercentOf(AOfUnitPrice ? row->Price().GetValue(tax)
                                                         : row->TotalPrice().GetValue(tax),
                                            AValue);
                       const QString text = QString::number(amount);
                       FItemGrid->SetCells(sicOff, ARow, text);
                       // The edit handler is called by hand after the cell is filled, so an amount
                       // from the pad takes the same way into the slip as one typed into the grid.
                       ItemGridSetEditText(sicOff, ARow, text);
                     });
                   });
}

void TSlipEditor::ButtonInputPaymentClick() {
  CancelWidgets();
  QInputDialog dialog(this);
  dialog.setObjectName(QStringLiteral("InputPaymentDialog"));
  dialog.setWindowTitle(QStringLiteral("支払金額を入力"));
  dialog.setLabelText(QStringLiteral("支払い金額を入力してください(税込み)"));
  // Plain digits without thousands separators, because StrToInt reads this text back even when the
  // user confirms it unchanged.
  dialog.setTextValue(QString::number(FDraft->Payment()));
  if (RunModal(dialog) != mrOk) return;
  // A text that is no whole number raises the conversion error; the slip stays as it was.
  const int payment = StrToInt(dialog.textValue().trimmed());
  FDraft->ApplyTotalPayment(payment);
  FDraft->Calc();
  RefreshItems();
  RefreshPoints();
}

void TSlipEditor::ButtonCalcSettingClick() {
  CancelWidgets();
  // The dialog works on a copy of the three settings, so cancelling leaves the slip alone.
  TSlipCalcParam param;
  param.RoundType = FDraft->RoundType();
  param.FractionType = FDraft->FractionType();
  param.TaxCalcMethod = FDraft->TaxCalcMethod();
  if (!TCommonDlg::ExecuteSlipCalcSetting(param)) return;
  // All three settings are in place before the single Calc, so the slip is never worked out with a
  // mix of old and new rules.
  FDraft->SetRoundType(param.RoundType);
  FDraft->SetFractionType(param.FractionType);
  FDraft->SetTaxCalcMethod(param.TaxCalcMethod);
  FDraft->Calc();
  RefreshItems();
}

// --- the totals strip ----------------------------------------------------------------

void TSlipEditor::RefreshTotals() {
  // Columns 0 to 3 depend on the slip's tax types; 4 is the point discount, 5 the other discount
  // and 6 the payment. The edit handlers and RefreshPayment rely on these last three positions.
  TExGrid& grid = *FTotalGrid;
  const TSlip& slip = *FDraft;
  grid.SetColCount(7);
  grid.SetRowCount(2);
  grid.SetFixedRows(1);
  grid.SetFixedCols(0);
  // Widths are reset on each pass, because a column hidden for one tax type may be needed again
  // after the slip changes.
  for (int col = 0; col < 7; ++col) grid.SetColWidths(col, 88);
  grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both rows whole, with their lines and the frame.
  grid.setFixedHeight(grid.RowHeights(0) + grid.RowHeights(1) + 2 * grid.frameWidth() + 5);
  QString heads[4];
  QString values[4];
  // Mixed tax types fill four columns, tax on top fills three, and tax included fills two. In the
  // last case the tax stands in brackets, as the total already contains it.
  if (slip.IsMultiTaxType()) {
    heads[0] = QStringLiteral("内税小計");
    values[0] = TotalsYen(slip.MenuTotalOfTaxType(ttInclude));
    heads[1] = QStringLiteral("外税対象額");
    values[1] = TotalsYen(slip.MenuTotalOfTaxType(ttExclude));
    heads[2] = QStringLiteral("外税額");
    values[2] = TotalsYen(slip.MenuTaxOfTaxType(ttExclude));
    heads[3] = QStringLiteral("合計");
    values[3] = TotalsYen(slip.SubTotalSales().WithTax);
  } else if (slip.MainTaxType() == ttExclude) {
    heads[0] = QStringLiteral("小計");
    values[0] = TotalsYen(slip.SubTotalSales().WithoutTax);
    heads[1] = QStringLiteral("消費税");
    values[1] = TotalsYen(slip.SubTotalSales().Tax);
    heads[2] = QStringLiteral("合計");
    values[2] = TotalsYen(slip.SubTotalSales().WithTax);
  } else {
    heads[0] = QStringLiteral("合計");
    values[0] = TotalsYen(slip.SubTotalSales().WithTax);
    heads[1] = QStringLiteral("(消費税)");
    values[1] = FormatFloat(QStringLiteral("(,0)"), slip.SubTotalSales().Tax);
  }
  for (int col = 0; col < 4; ++col) {
    grid.SetCells(col, 0, heads[col]);
    grid.SetCells(col, 1, values[col]);
    // A column without a heading is unused for this tax type; width -1 hides it.
    if (heads[col].isEmpty()) grid.SetColWidths(col, -1);
  }
  grid.SetCells(4, 0, QStringLiteral("ポイント値引"));
  grid.SetCells(4, 1, QString::number(slip.PointOff()));
  grid.SetCells(5, 0, QStringLiteral("その他値引"));
  grid.SetCells(5, 1, QString::number(slip.SpecialOff()));
  // Hidden unless used; the value counts either way.
  if (!ReadSlipSettings(ApplicationSetting()).UseSpecialOff) grid.SetColWidths(5, -1);
  grid.SetCells(6, 0, QStringLiteral("総支払額"));
  RefreshPayment();
}

void TSlipEditor::RefreshPayment() {
  // Writes just the payment cell, so it can run while the user is typing in another cell of the
  // strip.
  FTotalGrid->SetCells(6, 1, TotalsYen(FDraft->Payment()));
  FTotalGrid->viewport()->update();
}

void TSlipEditor::TotalGridSetEditText(int ACol, int ARow, const QString& AValue) {
  // Only the two discount cells of the value row lead back to the slip.
  if (ARow != 1 || (ACol != 4 && ACol != 5)) return;
  const int amount = MoneyStrToInt(AValue);
  if (ACol == 4)
    FDraft->SetPointOff(amount);
  else
    FDraft->SetSpecialOff(amount);
  FDraft->Calc();
  // RefreshTotals would rewrite the very cell being typed into, so only the payment is redrawn.
  RefreshPayment();
}

// --- points --------------------------------------------------------------------------

bool TSlipEditor::HoldsStoredPoints() const {
  // The slip's point record was written for the customer the slip was stored with.
  return FSlip && !FSlip->Key().isEmpty() && FSlip->Customer().Key() == FDraft->Customer().Key();
}

void TSlipEditor::LoadPoints() {
  TPointHistory& point = FDraft->Point();
  const TCustomer& customer = FDraft->Customer();
  // A customer of the free type has no balance to load, so the record is emptied and the database
  // is not asked.
  if (customer.CustomerType() == ctFree) {
    point.Clear();
    return;
  }
  if (!HoldsStoredPoints() || !Database().LoadCustomerPoint(*FDraft))
    point.SetBeforePoint(
        Database().GetCustomerPoint(customer.Key(), FIsLatest ? TDateTime(0) : FDraft->Date()));
  // The fallback above sets only the opening balance and keeps the used points already in the
  // record. Someone changing the customer must clear those first, as FollowCustomerPoints does.
  point.Calc();
}

void TSlipEditor::FollowCustomerPoints() {
  // Points and their discount belong to one customer: another customer starts from their
  // own balance with nothing used, and gets a point record of their own when stored.
  TPointHistory& point = FDraft->Point();
  if (HoldsStoredPoints()) {
    // Back to the customer the slip was stored with: the points as stored.
    point.Assign(&FSlip->Point());
    FDraft->SetPointOff(FSlip->PointOff());
  } else {
    // Used points, their discount and the record's identity are cleared together. A leftover ID or
    // key would tie the new customer's points to the old record.
    point.SetUsePoint(0);
    point.SetUsedOff(0);
    point.SetID(0);
    point.SetKey(QString());
    FDraft->SetPointOff(0);
  }
  // Runs after the reset, because it calculates the record from the used points found there. The
  // slip is calculated next and the display comes last.
  LoadPoints();
  FDraft->Calc();
  RefreshPoints();
}

void TSlipEditor::RefreshPoints() {
  // Stands before the check so that the totals strip is redrawn even with the point system
  // switched off; callers count on that.
  RefreshTotals();
  if (!PointSystem.Enabled()) return;
  const TPointHistory& point = FDraft->Point();
  const int values[] = {point.BeforePoint(), point.UsePoint(), point.GetPoint(),
                        point.AfterPoint()};
  for (int i = 0; i < 4; ++i) {
    auto* edit = findChild<QLineEdit*>(QString::fromLatin1(PointBoxes[i]));
    edit->setText(QString::number(values[i]));
    QPalette palette = edit->palette();
    // A negative value turns the box red. Otherwise the colour comes from the style's standard
    // palette, not from the box, which could still be red from an earlier value.
    palette.setColor(QPalette::Base, values[i] < 0
                                         ? QColor(Qt::red)
                                         : edit->style()->standardPalette().color(QPalette::Base));
    edit->setPalette(palette);
  }
}

void TSlipEditor::PointBoxChanged(int ATag, const QString& AText) {
  int value = 0;
  // An empty or half-typed text, or a negative number, changes nothing; the last valid value stays
  // until the text can be read again.
  if (!TryStrToInt(AText.trimmed(), value) || value < 0) return;
  TPointHistory& point = FDraft->Point();
  switch (ATag) {
    case 1:
      point.SetBeforePoint(value);
      break;
    case 2: {
      point.SetUsePoint(value);
      // The used points become yen at the reduction rate: 7 points at 0.5 are 3.5 and give a
      // discount of 4. The same amount goes to the slip as its point discount and to the point
      // record as its used discount.
      const int off = int(PointDiscount(value, PointSystem.ReductionRate()));
      FDraft->SetPointOff(off);
      FDraft->Calc();
      RefreshTotals();
      point.SetUsedOff(off);
      break;
    }
    case 3:
      point.SetGetPoint(value);
      break;
    case 4:
      point.SetAfterPoint(value);
      break;
    default:
      return;
  }
  // Brings the other figures of the record in line with the one just set, before they are read
  // back for the boxes.
  point.Calc();
  // The typed box keeps its text and cursor; the others follow.
  const int values[] = {point.BeforePoint(), point.UsePoint(), point.GetPoint(),
                        point.AfterPoint()};
  for (int i = 0; i < 4; ++i) {
    if (i + 1 == ATag) continue;
    findChild<QLineEdit*>(QString::fromLatin1(PointBoxes[i]))->setText(QString::number(values[i]));
  }
}

// --- claims --------------------------------------------------------------------------

void TSlipEditor::ButtonAddClaimClick() {
  CancelWidgets();
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType(QStringLiteral("CLAIM"));
  dialog.SetMultiSelect(true);
  // The dialog is obtained by reference and may hold an earlier selection, so its type, mode and
  // keys are all set before it is shown.
  dialog.SelectedKeys().Clear();
  if (!dialog.Execute()) return;
  QStringList keys;
  for (int i = 0; i < dialog.SelectedKeys().Count(); ++i) keys << dialog.SelectedKeys().Strings(i);
  // The works remain in FWorks, so this list holds borrowed pointers. Entries that are no TWork
  // are left out.
  TWorkList works(false);
  for (TMasterItem* work : FWorks)
    if (auto* own = dynamic_cast<TWork*>(work)) works.Add(own);
  for (const QString& key : keys) {
    const std::unique_ptr<TMasterItem> master = Database().LoadMaster(key);
    // A master that cannot be loaded is skipped and the remaining selections are still added.
    if (!master) continue;
    std::unique_ptr<TSlipClaim> claim = TSlipClaim::CreateFrom(master.get());
    // If the slip has the claim's service and a staff member is set there, the claim takes over
    // that person. Otherwise it keeps what CreateFrom gave it.
    if (const TSlipService* service = FDraft->FindService(claim->ServiceKey()))
      if (!service->StaffKey().isEmpty()) claim->SetStaffKey(service->StaffKey());
    claim->RebuildWorks(works);
    // release() gives up the pointer, so from here the claim belongs to the slip's list.
    FDraft->Claims().Add(claim.release());
  }
  RefreshClaims();
  RefreshWorks();
}

void TSlipEditor::ButtonDelClaimClick() {
  CancelWidgets();
  const int row = FClaimGrid->Row();
  // Covers the heading and the blank row that stands there when the slip has no claims.
  if (row < 1 || row > FDraft->Claims().Count()) return;
  FDraft->Claims().Delete(row - 1);
  RefreshClaims();
  RefreshWorks();
}

void TSlipEditor::RefreshClaims() {
  const TSlipClaimList& claims = FDraft->Claims();
  // One row for the heading and at least one below it: no claims and one claim both give 2 rows,
  // three claims give 4.
  FClaimGrid->SetRowCount(std::max(1, claims.Count()) + 1);
  // Cells are emptied first, otherwise the blank row would go on showing a claim that was just
  // deleted.
  for (int row = 1; row < FClaimGrid->RowCount(); ++row)
    for (int col = 0; col < 4; ++col) FClaimGrid->SetCells(col, row, QString());
  for (int i = 0; i < claims.Count(); ++i) {
    const TSlipClaim* claim = claims[i];
    FClaimGrid->SetCells(0, i + 1, QString::number(int(claim->MenuKind())));
    FClaimGrid->SetCells(1, i + 1, Database().GetMasterName(claim->CategoryKey(), QString()));
    FClaimGrid->SetCells(2, i + 1, claim->Name());
    FClaimGrid->SetCells(3, i + 1, claim->Memo());
  }
  FClaimGrid->viewport()->update();
}

void TSlipEditor::ClaimGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    // The cell holds the menu kind as a number; its text is cleared for drawing so that only the
    // picture appears. The blank row gets no picture index.
    AParam.Text.clear();
    if (ARow <= FDraft->Claims().Count())
      AParam.ImageIndex = MenuKindImage(FDraft->Claims()[ARow - 1]->MenuKind());
  }
  // The same limits as in OnSetEditText: the memo of an existing claim can be edited, the blank
  // row cannot.
  AParam.AllowEdit = ACol == 3 && ARow <= FDraft->Claims().Count();
  if (ACol == 3) AParam.ImeMode = imHira;
}

}  // namespace pelok
