/*
 * Gives the common dialog's pages their base: access to what the dialog owns, and the moving of
 * its two shared controls, the shop combo and the grid, from sheet to sheet. There is one of each,
 * so placing one on a sheet takes it from whichever sheet held it before. A page that uses one
 * therefore places it again when it loads, before filling it.
 */
#include "ui/common/commondialogpages.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/shops.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"

// Filled cell by cell: the page sets the shared grid's headings; the kinds fill it.
namespace pelok {

TCommonDlgPage::TCommonDlgPage(TCommonDlg& ADialog, QWidget* ASheet, const char* AName)
    : FDialog(ADialog), FSheet(ASheet) {
  FSheet->setObjectName(QString::fromLatin1(AName));
}

TCommonDlgPage::~TCommonDlgPage() = default;

void TCommonDlgPage::GridCellParam(TExGrid*, int, int, TCellParam&) {}

void TCommonDlgPage::GridCellClick(int, int) {}

void TCommonDlgPage::GridFixedClick(int, int) {}

TPelokDatabase& TCommonDlgPage::Database() const {
  return FDialog.Database();
}

TCustomIniFile& TCommonDlgPage::LocalSetting() const {
  return FDialog.LocalSetting();
}

TExGrid* TCommonDlgPage::Grid() const {
  return FDialog.FGrid;
}

TObjectList<TShop>& TCommonDlgPage::Shops() const {
  return *FDialog.FShops;
}

QComboBox* TCommonDlgPage::ComboShop() const {
  return FDialog.FComboShop;
}

TCommonDlgPage* TCommonDlgPage::PageOf(TDialogType AType) const {
  return FDialog.PageObject(AType);
}

void TCommonDlgPage::PlaceComboShop(QVBoxLayout* ALayout, int AIndex,
                                    std::function<void()> AOnChange) {
  QComboBox* combo = FDialog.FComboShop;
  // The combo may have been lent to another kind's page with a change handler.
  QObject::disconnect(FDialog.FComboShopHandler);
  // Taken out of the old layout first, so that AIndex counts the target's items without the combo
  // even when it returns to the layout it was already in.
  if (QWidget* parent = combo->parentWidget())
    if (parent->layout()) parent->layout()->removeWidget(combo);
  combo->setParent(ALayout->parentWidget());
  ALayout->insertWidget(AIndex, combo);
  // setParent hides a widget, so the combo has to be shown again.
  combo->show();
  if (AOnChange)
    FDialog.FComboShopHandler = QObject::connect(combo, &QComboBox::currentIndexChanged, Context(),
                                                 Guarded(std::move(AOnChange)));
}

void TCommonDlgPage::FillComboShopAll(const QString& AShopKey, bool AWithContact) {
  QComboBox* combo = FDialog.FComboShop;
  // Blocked so that refilling does not run the page's change handler; a page that needs its effect
  // calls it afterwards.
  combo->blockSignals(true);
  // The lines point into the shop list, so they go before LoadShops refills it.
  combo->clear();
  Database().LoadShops(Shops(), AWithContact);
  TStringList lines;
  lines.AddObject(QStringLiteral("全店舗"), nullptr);
  for (TShop* item : Shops()) lines.AddObject(item->DisplayName(), item);
  AssignPickList(combo, lines);
  SetComboKey(combo, AShopKey);
  combo->blockSignals(false);
}

void TCommonDlgPage::PlaceGrid(QVBoxLayout* ALayout, const QList<int>& AWidths,
                               const QStringList& AHeadings) {
  TExGrid* grid = FDialog.FGrid;
  if (grid->parentWidget() != FSheet) {
    if (QWidget* parent = grid->parentWidget())
      if (parent->layout()) parent->layout()->removeWidget(grid);
    grid->setParent(FSheet);
    ALayout->addWidget(grid, 1);
  }
  grid->show();
  grid->Clear(false);
  grid->SetColCount(int(AWidths.count()));
  grid->SetRowCount(2);
  grid->SetFixedRows(1);
  grid->SetFixedCols(0);
  for (int i = 0; i < AWidths.count(); ++i) grid->SetColWidths(i, AWidths[i]);
  // Column 0 gets no heading: four widths go with three headings, for columns 1 to 3.
  for (int i = 0; i < AHeadings.count(); ++i) grid->SetCells(i + 1, 0, AHeadings[i]);
  grid->SetRow(1);
}

}  // namespace pelok
