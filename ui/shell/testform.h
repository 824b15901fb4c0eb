#pragma once
// The developer test bench ("TestForm"): a page of command buttons on which the developers
// try parts of the program by hand (dialogs, screens, small run-time checks, data
// generators), an icon browser, an arranged-panel demonstration and a calendar. No user
// reaches it: the navigation hides its button, and the start probe opens it by name.
//
// A command's results appear in plain message boxes. Errors are not caught here: they
// reach the exception router. A button whose screen or dialog nobody registered stays
// disabled.

#include <QList>
#include <QString>

#include "databases/masterdatabase.h"
#include "ui/toolkit/basechildform.h"

class QAction;
class QLabel;
class QPainter;
class QPushButton;
class QRect;
class QScrollArea;
class QTabWidget;

namespace pelok {

class TArrangedPanel;
class TExCalendar;
class TExGrid;
class TImageSelectionList;
class TMenuButton;
class TMenuButtonPanel;
class TMonthSelector;
class TNumWidget;

class TTestForm : public TBaseChildForm {
 public:
  explicit TTestForm(QWidget* AParent = nullptr);
  ~TTestForm() override;

  QTabWidget* PageControl1() const { return FPageControl; }
  TMenuButtonPanel* MenuPanel() const { return FMenuPanel; }
  TImageSelectionList* ImageSelection() const { return FImageSelection; }
  TArrangedPanel* ArrangedPanel() const { return FArrangedPanel; }
  TExCalendar* Calendar() const { return FCalendar; }
  QLabel* FlowPanel1() const { return FFlowPanel1; }
  QAction* ActionTestInfo() const { return FActionTestInfo; }
  // The month-selector demonstration on Button2, with two extra lines.
  TMonthSelector* MonthSelector() const { return FMonthSelector; }
  // 予約, 来店 and 施術: toolbar actions that do nothing.
  const QList<QAction*>& DemoActions() const { return FDemoActions; }
  // The grid "Gridの複数ページ" prints, kept off screen.
  TExGrid* PrintGrid() const { return FPrintGrid; }

  // The button of the command code; nullptr when the panel has none.
  TMenuButton* CommandButton(int ACode) const;
  // Runs the command of the code as its button does (a disabled one too).
  void RunTestCommand(int ACode, const QString& ACaption);

  // The folder the files written "beside the program" go into (the program's folder by
  // default).
  const QString& ProgramFolder() const { return FProgramFolder; }
  void SetProgramFolder(const QString& AValue) { FProgramFolder = AValue; }

  const TShopList& Shops() const { return FShops; }
  const TStaffList& Staffs() const { return FStaffs; }

 protected:
  void InitControls() override;
  void AddActions() override;
  // The title, then the print grid's page of the index below it; one empty page after the
  // grid's last ends the job.
  bool PrintPage(QPainter& APainter, int APageIndex) override;
  void EndPrint(const QSize& APageSize) override;

 private:
  void BuildCommands();
  bool CommandAvailable(int ACode) const;
  void CalendarMonthChanged();
  void MoveCalendar(int AMonths);
  void ShowDashboardData();
  void SelectTimeLine();
  void AddManyStaffs();
  void ShowProcessList();
  void KillProcess();
  void ShowFolders();
  void CheckPointList();
  // A frame round the area, the form's font centred in it and a filled square.
  void PaintPrintSample(QPainter& APainter, const QRect& AArea) const;
  void PrintDirect();
  void RecomputeSlip();
  void SaveImageLists();
  void SelectCustomerOperation();
  void PrintThroughPicture();
  void ShowTableUpdateTime(const QString& ATable, const QString& AWhere);
  void ShowAllTableUpdateTimes();
  void ShowClonedConnectionTables();
  void InsertDefaultMasters();
  void EditFirstCourseMenu();
  void ParseHotpepperMails();
  void SelectDefaultMenus();
  void ShowSlipJson();
  void EditTestTarget();
  void CheckMailUids();
  void EditNewOrder();
  void ShowVersionInfo();

  QTabWidget* FPageControl = nullptr;
  QScrollArea* FScrollBox1 = nullptr;
  TMenuButtonPanel* FMenuPanel = nullptr;
  TImageSelectionList* FImageSelection = nullptr;
  TNumWidget* FNumpad = nullptr;
  TArrangedPanel* FArrangedPanel = nullptr;
  QWidget* FSheetCalendars = nullptr;
  TExCalendar* FCalendar = nullptr;
  QLabel* FFlowPanel1 = nullptr;
  QAction* FActionTestInfo = nullptr;
  TMonthSelector* FMonthSelector = nullptr;
  QList<QAction*> FDemoActions;
  TExGrid* FPrintGrid = nullptr;
  int FPrintPageCount = 0;
  TShopList FShops;
  TStaffList FStaffs;
  QString FProgramFolder;
  bool FArranged = false;
};

}  // namespace pelok
