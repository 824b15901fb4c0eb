#pragma once
// The options the customer screens keep in both settings stores, each key and its default
// written once: the customer list's page size, the direct mail's login and account, and the
// mail editor's window. The customer list's code buttons are customeridrangesettings.h.

#include <QString>

namespace pelok {

class TCustomIniFile;

// --- the workstation's settings file

// CustomerList/…: how many customers one page of the customer list shows (below 1: 50).
struct TCustomerListSettings {
  int CountPerPage = 100;
};
TCustomerListSettings ReadCustomerListSettings(const TCustomIniFile& AIni);
void WriteCustomerListSettings(TCustomIniFile& AIni, const TCustomerListSettings& AValue);

// MailEditor/…: the mail editor's window as the user left it; the caller's values stand for
// keys the file does not hold (Left and Top -1 centre the window).
struct TMailEditorSettings {
  int LastLeft = -1;
  int LastTop = -1;
  int LastWidth = 0;
  int LastHeight = 0;
};
TMailEditorSettings ReadMailEditorSettings(const TCustomIniFile& AIni,
                                           const TMailEditorSettings& ADefaults);
void WriteMailEditorSettings(TCustomIniFile& AIni, const TMailEditorSettings& AValue);

// --- the company's shared settings

// DirectMail/…: the last user name the direct-mail lock was opened with and whether the
// password was hidden (the screen writes both), and the mail account a direct mail starts
// with (only read).
struct TDirectMailSettings {
  QString LastUserName;
  bool HidePassword = false;
  QString DefaultAccount;
};
TDirectMailSettings ReadDirectMailSettings(const TCustomIniFile& AIni);
void WriteDirectMailSettings(TCustomIniFile& AIni, const TDirectMailSettings& AValue);

// DirectMail/UserName and Password of the company row alone (read and written over
// TCompanySettingsView): the lock of the direct mail editor, the same for every shop. No
// user name: no lock. The password is kept as the caller gives it (HashPassword's text).
struct TDirectMailLock {
  QString UserName;
  QString Password;
};
TDirectMailLock ReadDirectMailLock(const TCustomIniFile& ACompany);
void WriteDirectMailLockUser(TCustomIniFile& ACompany, const TDirectMailLock& AValue);
void WriteDirectMailLockPassword(TCustomIniFile& ACompany, const TDirectMailLock& AValue);

}  // namespace pelok
