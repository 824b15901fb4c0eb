#pragma once
// The option menu ("オプションメニュー"): the settings pages, the maintenance screens, the
// data exports, the database backup, the program update and the repair runs, each a
// button with a command word. Rows shown only under a condition (the IC reader enabled,
// the head office signed in, a system administrator's workstation) are decided once, when
// the menu is built; a row whose screen or dialog nobody registered stays disabled.
//
// Every command runs on the main thread and returns when its dialog or run has ended; the
// repair runs show a progress window meanwhile and offer no cancelling part-way (the
// rows written stay written).

#include <QList>
#include <QString>

#include "databases/slipdatabase.h"
#include "ui/common/custommenuform.h"

namespace pelok {

class TMenuButton;
struct TPostNoSkippedLine;

// What the postal-code import tells the user: the rows stored and, when lines could not be
// read, how many with the first ten of them (number and reason).
QString PostNoImportMessage(int ACount, const QList<TPostNoSkippedLine>& ASkipped);

class TOptionMenuForm : public TCustomMenuForm {
 public:
  explicit TOptionMenuForm(QWidget* AParent = nullptr);

  void MenuButtonClickProc(QObject* ASender) override;
  // Runs the command ACommand as its button does; an unknown word shows
  // "コマンドが割り当てられていません".
  void RunCommand(const QString& ACommand);
  // The button of ACommand; nullptr when the menu does not show it.
  TMenuButton* CommandButton(const QString& ACommand) const;

  // The program file the backup script is written beside (the running program by
  // default).
  const QString& ProgramFile() const { return FProgramFile; }
  void SetProgramFile(const QString& AValue) { FProgramFile = AValue; }
  // The dump tool the backup runs.
  void SetDumpTool(const QString& AValue) { FDumpTool = AValue; }

 protected:
  void InitControls() override;

 private:
  void BuildMenu();
  bool CommandAvailable(const QString& ACommand) const;
  void SetDMPassword();
  void UpdatePostNo();
  void BackupDatabase();
  using TMaintenanceRun = int (TSlipDatabase::*)(const TDataProgressProc&);
  void RunMarqueeMaintenance(const QString& AQuestion, const QString& ACaption,
                             TMaintenanceRun ARun);
  void ResetServiceMenuCountProc();
  void ResetAggregatesProc();
  void BuildSlipChain();
  void BuildCustomerSummary();
  void BuildSlipChainAndSummary(bool AUpdateCustomerType);
  void UpdateContacts();
  // The program update (programupdate.cpp): from the vendor's endpoint after a question,
  // or with Update/IsLocal from the one fixed archive without one. The archive's files go
  // over the program folder, except the running program file, which goes into the main
  // window's update folder for closing to put in place, and control.ini; then the window
  // closes with a restart.
  void VersionUpCheck();
  void UpdateFromServer();
  void UpdateFromLocalUrl();
  struct TUpdateFolders {
    QString Temp;      // where archives are unpacked
    QString Download;  // where they are saved
  };
  TUpdateFolders UpdateFolders() const;
  // Unpacks AArchive into the folder of its name in ATempFolder, copies it and closes the
  // window with a restart; ALocal the local way (the hourglass meanwhile, then a message).
  // A failure is logged and raised as "更新ファイルの展開に失敗しました", without a restart.
  void InstallUpdate(const QString& AArchive, const QString& ATempFolder, bool ALocal);

  QString FProgramFile;
  QString FDumpTool = QStringLiteral("mariadb-dump");
};

}  // namespace pelok
