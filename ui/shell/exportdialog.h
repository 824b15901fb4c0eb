#pragma once
// The export dialog of the data exports (customers, paid slips, petty-cash outflows): the
// file, the term (a month from the term menu or two dates) and the shop, and whether the
// file starts with the column names. The folder and the switch are kept in the local
// settings (Export/ExportDir, Export/ExportFieldName) when OK is pressed; each command
// sets the data type again, which puts the type's default file name in the last folder.

#include <QString>
#include <memory>

#include "databases/dataexports.h"
#include "databases/masterdatabase.h"
#include "lib/datetime.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace pelok {

class TUIContext;

class TExportDlg : public TBaseDialog {
 public:
  explicit TExportDlg(QWidget* AParent = nullptr);
  ~TExportDlg() override;

  TExportDataType DataType() const { return FDataType; }
  void SetDataType(TExportDataType AValue);
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& AValue);
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue);
  TDateTime StartDate() const;
  void SetStartDate(TDateTime AValue);
  TDateTime EndDate() const;
  void SetEndDate(TDateTime AValue);
  bool ExportFieldName() const;
  void SetExportFieldName(bool AValue);
  bool EnabledDate() const { return FEnabledDate; }
  void SetEnabledDate(bool AValue);
  // The filter of the export as the dialog stands.
  TExportFilter Filter() const;

  // The term of a term menu tag: a month as year × 100 + month, or (1 and below) today's
  // month shifted by the tag ("今月" 0, "先月" -1).
  void SetTermFromTag(int ATag);
  void ButtonBrowseClick();
  void ButtonTermToolClick();

  QLabel* LabelFileName() const { return FLabelFileName; }
  QPushButton* ButtonBrowse() const { return FButtonBrowse; }
  QGroupBox* GroupTerm() const { return FGroupTerm; }
  QDateEdit* DBoxStartDate() const { return FDBoxStartDate; }
  QDateEdit* DBoxEndDate() const { return FDBoxEndDate; }
  QToolButton* ButtonTermTool() const { return FButtonTermTool; }
  QComboBox* ComboShop() const { return FComboShop; }
  QCheckBox* CBoxExportFieldName() const { return FCBoxExportFieldName; }
  QMenu* PopupTerm() const { return FPopupTerm; }
  QLabel* ImageIcon() const { return FImageIcon; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  void ApplyDialog() override;

 private:
  void BuildTermMenu();

  TExportDataType FDataType = edtCustomer;
  QString FFileName;
  QString FShopKey;
  bool FEnabledDate = false;
  QString FExportDir;
  std::unique_ptr<TShopList> FShops;

  QLabel* FImageIcon = nullptr;
  QGroupBox* FGroupFile = nullptr;
  QLabel* FLabelFileName = nullptr;
  QPushButton* FButtonBrowse = nullptr;
  QGroupBox* FGroupTerm = nullptr;
  QDateEdit* FDBoxStartDate = nullptr;
  QDateEdit* FDBoxEndDate = nullptr;
  QToolButton* FButtonTermTool = nullptr;
  QStackedWidget* FPageMain = nullptr;
  QWidget* FPanelGeneralOption = nullptr;
  QComboBox* FComboShop = nullptr;
  QCheckBox* FCBoxExportFieldName = nullptr;
  QMenu* FPopupTerm = nullptr;
};

// The program's one export dialog.
TExportDlg& GetExportDlg();

// An export command: the dialog set to the type and run; on OK the export of the type
// (RunDataExport). False when the dialog was cancelled.
bool ExecuteDataExport(TExportDataType AType, const TUIContext& AContext);
// The export as the dialog stands: the statement of the shared settings (section "SQL",
// "Export_" + alias; the built-in one when missing, nothing at all when set empty), its
// conditions, the file, and the closing message with the number of rows.
void RunDataExport(const TExportDlg& ADialog, const TUIContext& AContext);

}  // namespace pelok
