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

#include <QString>

#include "databases/slipdatabase.h"
#include "ui/common/custommenuform.h"

namespace pelok {

class TMenuButton;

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

  QString FProgramFile;
  QString FDumpTool = QStringLiteral("mariadb-dump");
};

}  // namespace pelok
