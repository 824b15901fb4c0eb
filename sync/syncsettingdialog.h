#pragma once
// The settings dialog of the synchronisation tool ("環境設定"): the upload and download
// switches and the minutes between passes, read from and written to the settings file. An
// interval the tool would not take (above its range) is refused on OK with a message, and the
// dialog stays open.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pelok {

class TSyncSettingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TSyncSettingDialog(QWidget* AParent = nullptr);

  // Loads AFileName and shows the dialog modally; on OK saves and tells what changed.
  // True when OK was pressed.
  bool Execute(const QString& AFileName);

  int Actions() const { return FActions; }
  int Interval() const { return FInterval; }
  bool ActionsModified() const { return FActionsModified; }
  bool IntervalModified() const { return FIntervalModified; }

  QCheckBox* CBoxEnabledUpload() const { return FCBoxEnabledUpload; }
  QCheckBox* CBoxEnabledDownload() const { return FCBoxEnabledDownload; }
  QLineEdit* EBoxInterval() const { return FEBoxInterval; }
  QPushButton* ButtonOK() const { return FButtonOK; }
  QPushButton* ButtonCancel() const { return FButtonCancel; }

 private:
  void LoadSettings();
  void SaveSettings();
  void UpdateModified();

  QString FFileName;
  int FStoredActions = 0;
  int FStoredInterval = 0;
  int FActions = 0;
  int FInterval = 0;
  bool FActionsModified = false;
  bool FIntervalModified = false;
  QCheckBox* FCBoxEnabledUpload = nullptr;
  QCheckBox* FCBoxEnabledDownload = nullptr;
  QLineEdit* FEBoxInterval = nullptr;
  QPushButton* FButtonOK = nullptr;
  QPushButton* FButtonCancel = nullptr;
};

}  // namespace pelok
