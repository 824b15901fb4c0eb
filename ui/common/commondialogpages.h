#pragma once
// The pages of the common dialog (ui/common/commondialog.h). A page object holds the
// controls and rules of one kind (or of the kinds that share its sheet); the dialog makes
// them from its table of kinds and hands each the sheet of its ordinal. A kind's Execute
// operation loads the record into its page, runs the dialog and reads the answers back
// from the page on OK.
//
// The pages by topic: commondialogselection.cpp (shop, staff, lists), commondialoggrid.cpp
// (the kinds over the shared grid; the staff list of those in commondialogstaffgrid.h),
// commondialoginput.cpp (values and options), commondialogtexts.cpp (texts and
// confirmations), commondialogtimes.cpp (times of day and time ranges),
// commondialogtimecard.cpp (time cards and shop days).

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "lib/errors.h"
#include "ui/common/commondialog.h"

class QVBoxLayout;

namespace pelok {

struct TCellParam;

class TCommonDlgPage {
 public:
  // Names ASheet AName; the controls go on it.
  TCommonDlgPage(TCommonDlg& ADialog, QWidget* ASheet, const char* AName);
  virtual ~TCommonDlgPage();
  TCommonDlgPage(const TCommonDlgPage&) = delete;
  TCommonDlgPage& operator=(const TCommonDlgPage&) = delete;

  QWidget* Sheet() const { return FSheet; }
  // Once, after the base sized every tool button by its caption.
  virtual void InitControls() {}
  // On every showing of the page's kind, after the base refreshed.
  virtual void Refresh() {}
  // On OK: raises EValidationError with its message, or returns false, to keep the dialog
  // open.
  virtual bool Check() { return true; }
  // Whether the shared grid highlights its current row while the page shows: pages that
  // mark their selected rows themselves say no.
  virtual bool GridShowsSelected() const { return true; }
  // The shared grid's events while the page's kind is shown; clicks reach data rows only.
  virtual void GridCellParam(TExGrid* AGrid, int ACol, int ARow, TCellParam& AParam);
  virtual void GridCellClick(int ACol, int ARow);
  virtual void GridFixedClick(int ACol, int ARow);

 protected:
  TCommonDlg& Dialog() const { return FDialog; }
  // The receiver of the page's own connections: they end with the page.
  QObject* Context() { return &FContext; }
  TPelokDatabase& Database() const;
  TCustomIniFile& LocalSetting() const;
  TExGrid* Grid() const;
  // The company's shops as the shop combo and the grids list them.
  TObjectList<TShop>& Shops() const;
  QComboBox* ComboShop() const;
  // The page object of another kind.
  TCommonDlgPage* PageOf(TDialogType AType) const;

  // Lends the dialog's shop combo to ALayout at AIndex; AOnChange (if any) becomes its one
  // change handler.
  void PlaceComboShop(QVBoxLayout* ALayout, int AIndex, std::function<void()> AOnChange = {});
  // "全店舗" followed by the shops (refreshed), set to AShopKey.
  void FillComboShopAll(const QString& AShopKey, bool AWithContact);
  // Lends the shared grid to ALayout of this page and clears it to one heading row over
  // one empty row, with the column widths AWidths and the headings of columns 1 onwards.
  void PlaceGrid(QVBoxLayout* ALayout, const QList<int>& AWidths, const QStringList& AHeadings);

 private:
  TCommonDlg& FDialog;
  QWidget* FSheet;
  QObject FContext;
};

using TCommonDlgPageFactory = std::unique_ptr<TCommonDlgPage> (*)(TCommonDlg&, QWidget*);

// Shop and staff selection, list selection and list editing.
std::unique_ptr<TCommonDlgPage> NewShopSelectPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewStaffSelectPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewListSelectPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewListEditPage(TCommonDlg& ADialog, QWidget* ASheet);
// Over the shared grid; the staff multi-selection's page serves the staff search too.
std::unique_ptr<TCommonDlgPage> NewStaffMultiSelectPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewShopMultiSelectPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewDealerSelectPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewHistorySelectPage(TCommonDlg& ADialog, QWidget* ASheet);
// Values and options.
std::unique_ptr<TCommonDlgPage> NewRankingSelectPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewSlipCalcPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewDeleteCustomerPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewStockListPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewTaxChangePage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewStaffRankingOptionPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewProgressPage(TCommonDlg& ADialog, QWidget* ASheet);
// Texts and confirmations.
std::unique_ptr<TCommonDlgPage> NewStoreSearchResultPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewLoginPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewConfirmCardPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewMultiLineInputPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewPasswordSettingPage(TCommonDlg& ADialog, QWidget* ASheet);
// Times of day and time ranges.
std::unique_ptr<TCommonDlgPage> NewTimeInputPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewTimeRangePage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewTimeRangeInputPage(TCommonDlg& ADialog, QWidget* ASheet);
// Time cards and shop days.
std::unique_ptr<TCommonDlgPage> NewTimeCardShiftPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewBackupTimeCardPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewShopDailySetDefaultPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewImportTimecardPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewMultiPrintPage(TCommonDlg& ADialog, QWidget* ASheet);
std::unique_ptr<TCommonDlgPage> NewLockTimeCardPage(TCommonDlg& ADialog, QWidget* ASheet);

template <class TPage>
TPage& TCommonDlg::KindPage(TDialogType AType) const {
  // A row of the table that names another kind's page fails here, not in the page.
  auto* page = dynamic_cast<TPage*>(PageObject(AType));
  if (!page)
    throw EInvalidCast(QStringLiteral("共通ダイアログの種類 %1 のページがありません").arg(AType));
  return *page;
}

template <class TPage, class P>
bool TCommonDlg::RunKind(TDialogType AType, P& AParam) {
  SetDialogType(AType);
  TPage& page = KindPage<TPage>(AType);
  page.Load(AParam);
  if (!Execute()) return false;
  page.Store(AParam);
  return true;
}

}  // namespace pelok
