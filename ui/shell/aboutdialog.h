#pragma once
// The about dialog: facts about the workstation, the database connection and the vendor,
// and the way to the version history. The list is built once, when the dialog is made.

#include <QString>

#include "ui/toolkit/basedialog.h"

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;

namespace pelok {

// What the application object knows of itself, handed to the main window at start-up.
struct TAboutFacts {
  QString Title = QStringLiteral("PELOK");
  QString Version;
  QString IconFileName;
  QString Vendor;
  QString SupportTel;
  QString SupportUrl;
  // The system's name as the device information holds it.
  QString OSName;
  // The local settings file.
  QString SettingsFileName;
};

// The facts the dialog shows; the start-up sets them before the dialog is first made.
void SetAboutFacts(const TAboutFacts& AValue);
const TAboutFacts& AboutFacts();

class TAboutDialog : public TBaseDialog {
 public:
  explicit TAboutDialog(QWidget* AParent = nullptr);

  QTreeWidget* ListVInfo() const { return FListVInfo; }
  QLabel* LabelApplicationTitle() const { return FLabelApplicationTitle; }
  QLabel* LabelVersion() const { return FLabelVersion; }
  QPushButton* ButtonVersion() const { return FButtonVersion; }
  QAction* PopCopyValue() const { return FPopCopyValue; }
  QAction* PopOpen() const { return FPopOpen; }
  // The dialog was closed through "バージョン更新履歴".
  bool ShowVersion() const { return FShowVersion; }

  // The value of the row named AName; empty when there is none.
  QString ValueOf(const QString& AName) const;
  void PopupInfoPopup();
  void PopCopyValueClick();
  void PopOpenClick();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void AfterOK() override;

 private:
  void AddInfo(const QString& AName, const QString& AValue, const QString& AIcon, int AGroup);

  QLabel* FImageIcon = nullptr;
  QLabel* FLabelApplicationTitle = nullptr;
  QLabel* FLabelVersion = nullptr;
  QTreeWidget* FListVInfo = nullptr;
  QPushButton* FButtonVersion = nullptr;
  QMenu* FPopupInfo = nullptr;
  QAction* FPopCopyValue = nullptr;
  QAction* FPopOpen = nullptr;
  bool FShowVersion = false;
};

// The one about dialog of the program.
TAboutDialog& GetAboutDialog();

}  // namespace pelok
