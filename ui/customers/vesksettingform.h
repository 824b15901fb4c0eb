#pragma once
// The workstation's shop as the web reservation service shows it: the service account
// with its public address and the address's QR code, the menu sheet "VESK用メニュー" of the
// menus offered for web booking, the staff with their reservation capacities, and the
// capacity schedule screens. The service reads the shared database; this screen writes
// masters only, the account and its domain are company settings it reads.

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "lib/masteritems.h"
#include "lib/menus.h"
#include "ui/toolkit/basechildform.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pelok {

class TExGrid;
class TWebView;
struct TCellParam;

class TVeskSettingForm : public TBaseChildForm {
 public:
  explicit TVeskSettingForm(QWidget* AParent = nullptr);
  ~TVeskSettingForm() override;

  // The web menu sheet's ID, and its key for the workstation's shop.
  static constexpr int MenuSheetID = 1001;
  QString MenuSheetKey() const;

  void LabelVeskURLLinkClick();
  void ButtonQRcodeSaveToFileClick();
  void ButtonShopScheduleClick();
  void ButtonAddMenuClick();
  void ButtonEditMenuClick();
  void ButtonDeleteMenuClick();
  void ButtonSortMenuClick();
  void ButtonEditStaffClick();
  void ButtonSortStaffClick();
  // ATag 0: the staff screen with the current row's staff member; 1: the date screen.
  void ButtonScheduleClick(int ATag);

  const QString& VeskAccountName() const { return FVeskAccountName; }
  const QString& VeskURL() const { return FVeskURL; }
  const QImage& QRBitmap() const { return FQRBitmap; }
  TMenuSheet* MenuSheet() const { return FMenuSheet.get(); }
  const TMasterList& Services() const { return FServices; }

  QTabWidget* PageControl() const { return FPageControl; }
  QLineEdit* EditAccount() const { return FEditAccount; }
  QLabel* LabelVeskURL() const { return FLabelVeskURL; }
  QWidget* PBoxQR() const { return FPBoxQR; }
  QPushButton* ButtonQRcodeSaveToFile() const { return FButtonQRcodeSaveToFile; }
  QPushButton* ButtonShopSchedule() const { return FButtonShopSchedule; }
  // nullptr until the first click on the address.
  TWebView* WebBrowser() const { return FWebBrowser; }
  TExGrid* MenuGrid() const { return FMenuGrid; }
  TExGrid* StaffGrid() const { return FStaffGrid; }
  QPushButton* ButtonAddMenu() const { return FButtonAddMenu; }
  QPushButton* ButtonEditMenu() const { return FButtonEditMenu; }
  QPushButton* ButtonSortMenu() const { return FButtonSortMenu; }
  QPushButton* ButtonDeleteMenu() const { return FButtonDeleteMenu; }
  QPushButton* ButtonEditStaff() const { return FButtonEditStaff; }
  QPushButton* ButtonSortStaff() const { return FButtonSortStaff; }
  QPushButton* ButtonScheduleA() const { return FButtonScheduleA; }
  QPushButton* ButtonScheduleB() const { return FButtonScheduleB; }

 protected:
  void InitControls() override;
  void RefreshForm() override;

 private:
  // A button of a page's bar: where it is kept, its object name, caption, icon and click.
  struct TPageButton {
    QPushButton** Field;
    const char* Name;
    QString Caption;
    const char* Image;
    std::function<void()> Click;
  };
  void CreateShopPage(QWidget* APage);
  // A page of the tab control: the buttons in a bar above a read-only grid of whole rows
  // with the columns' captions and widths; the grid.
  TExGrid* AddGridPage(const QString& AName, const QString& ACaption,
                       const std::vector<TPageButton>& AButtons, const QString& AGridName,
                       const QList<std::pair<QString, int>>& AColumns);
  QPushButton* NewButton(QWidget* AParent, const QString& AName, const QString& ACaption,
                         const QString& AImage);
  void LoadMenuSheet();
  void ShowAccount();
  void RefreshStaffGrid();
  void RefreshMenuGrid();
  void UpdateButtons();
  void SaveMenuSheet();
  TSaleMenu* CurrentMenu() const;
  void MenuGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void StaffGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void OpenScheduleScreen(const QString& AClassName, const QString& AStaffKey);

  QString FVeskAccountName;
  QString FVeskURL;
  QImage FQRBitmap;
  std::unique_ptr<TMenuSheet> FMenuSheet;
  TMasterList FServices;

  QTabWidget* FPageControl = nullptr;
  QLineEdit* FEditAccount = nullptr;
  QLabel* FLabelVeskURL = nullptr;
  QWidget* FPBoxQR = nullptr;
  QPushButton* FButtonQRcodeSaveToFile = nullptr;
  QPushButton* FButtonShopSchedule = nullptr;
  QWidget* FBrowserPlace = nullptr;
  TWebView* FWebBrowser = nullptr;
  TExGrid* FMenuGrid = nullptr;
  TExGrid* FStaffGrid = nullptr;
  QPushButton* FButtonAddMenu = nullptr;
  QPushButton* FButtonEditMenu = nullptr;
  QPushButton* FButtonSortMenu = nullptr;
  QPushButton* FButtonDeleteMenu = nullptr;
  QPushButton* FButtonEditStaff = nullptr;
  QPushButton* FButtonSortStaff = nullptr;
  QPushButton* FButtonScheduleA = nullptr;
  QPushButton* FButtonScheduleB = nullptr;
};

}  // namespace pelok
