#pragma once
// The system information screen: what the program knows about itself, its database and the
// workstation, the size of every table of the company database and the company's
// workstations, for support calls. Lines are copied, exported as text or CSV, a table or
// every table is exported as CSV files, and the program's folder or the support site is
// opened.

#include <QString>
#include <QStringList>

#include "lib/deviceinfo.h"
#include "ui/toolkit/basechildform.h"

class QAction;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace pelok {

// What the program tells about itself; the start-up fills it once.
struct TProgramInfo {
  QString Title;
  QString Version;
  QString BuildNo;
  QString Vendor;
  QString SupportTel;
  QString SupportUrl;
  QString SettingFileName;
  // The program file's path.
  QString ProgramPath;
  // The workstation's description, borrowed from the application object; nullptr shows
  // empty values.
  const TDeviceInfo* Device = nullptr;
};
TProgramInfo& ProgramInfo();

class TSystemInfoForm : public TBaseChildForm {
 public:
  explicit TSystemInfoForm(QWidget* AParent = nullptr);

  QTabWidget* PageMain() const { return FPageMain; }
  QTreeWidget* ListVInfo() const { return FListVInfo; }
  QTreeWidget* ListVDB() const { return FListVDB; }
  QTreeWidget* ListVDevice() const { return FListVDevice; }
  QMenu* PopupInfo() const { return FPopupInfo; }
  QAction* PopOpen() const { return FPopOpen; }
  QAction* PopExportTable() const { return FPopExportTable; }
  QAction* ActionRefresh() const { return FActionRefresh; }
  QAction* ActionExport() const { return FActionExport; }

  void ActionRefreshExecute();
  void ActionExportExecute();
  void PopupInfoPopup();
  void popOpenClick();
  void popCopyNameAndValueClick();
  void popCopyValueClick();
  void popCopyAllClick();
  void popExportTableClick();

  // The lines of the three lists, each group behind its header block.
  QStringList BuildAllText() const;
  // The first two lists as TAB lines, or quoted CSV lines for a ".csv" name, in CP932 with
  // CR LF; the line count.
  int ExportInfo(const QString& AFileName) const;
  // Every table of the company database into AFolder as "<table>.csv"; the table count.
  int ExportAllTables(const QString& AFolder);
  // The rows of ATableName with their field names; the row count.
  int ExportTable(const QString& ATableName, const QString& AFileName);

 protected:
  void InitControls() override;
  void AddActions() override;
  void RefreshForm() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;

 private:
  void FillBasicInfo();
  void FillDatabaseInfo();
  void FillDeviceList();
  QTreeWidget* ActiveList() const;
  QTreeWidgetItem* SelectedLine() const;
  // The value of a line: its second column, or the comma text of a device's columns.
  QString LineValue(const QTreeWidgetItem* AItem) const;
  // A save dialog on AFileName with the filter AFilter (0 text, 1 CSV) first; false on
  // Cancel.
  bool RunSaveDialog(QString& AFileName, int AFilter);

  QTabWidget* FPageMain = nullptr;
  QTreeWidget* FListVInfo = nullptr;
  QTreeWidget* FListVDB = nullptr;
  QTreeWidget* FListVDevice = nullptr;
  QMenu* FPopupInfo = nullptr;
  QAction* FPopOpen = nullptr;
  QAction* FPopCopyNameAndValue = nullptr;
  QAction* FPopCopyValue = nullptr;
  QAction* FPopCopyAll = nullptr;
  QAction* FPopExportTable = nullptr;
  QAction* FActionRefresh = nullptr;
  QAction* FActionExport = nullptr;
};

}  // namespace pelok
