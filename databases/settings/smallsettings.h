#pragma once
// The sections of a few keys of both settings stores, each key and its default written once.
// Most are set in the store by hand, or by the screen whose option they hold; the general
// settings page writes Date, Tax and Application.

#include <QString>

namespace pelok {

class TCommonDatabase;
class TCustomIniFile;

// --- the workstation's settings file

// Summary/…: how many of a customer's latest visits the customer summary averages over.
struct TSummarySettings {
  int LatestCount = 5;
};
TSummarySettings ReadSummarySettings(const TCustomIniFile& AIni);

// Address/…: how many characters the first line of a valid address has at least.
struct TAddressSettings {
  int MinLength = 5;
};
TAddressSettings ReadAddressSettings(const TCustomIniFile& AIni);

// MonthSelector/…: how many years back the totals screens' month selectors reach.
struct TMonthSelectorSettings {
  int PastYears = 3;
};
TMonthSelectorSettings ReadMonthSelectorSettings(const TCustomIniFile& AIni);

// Schedule/…: the width of a day column of the attendance overview.
struct TScheduleSettings {
  int DayColumnWidth = 40;
};
TScheduleSettings ReadScheduleSettings(const TCustomIniFile& AIni);
// WorkShopSchedule/…: the width of a day column of the course schedule tables.
TScheduleSettings ReadWorkShopScheduleSettings(const TCustomIniFile& AIni);

// Date/…: the era a new birthday is entered in, by its letter, and (only read) whether
// birthdays are entered in Japanese eras at all.
struct TDateSettings {
  QString DefaultBirthdayYearType = QStringLiteral("S");
  bool UseJpYearForBirthday = true;
};
TDateSettings ReadDateSettings(const TCustomIniFile& AIni);
void WriteDateSettings(TCustomIniFile& AIni, const TDateSettings& AValue);

// Application/…: whether the program asks for the shop at every start.
struct TStartSettings {
  bool SelectShopOnStart = false;
};
TStartSettings ReadStartSettings(const TCustomIniFile& AIni);
void WriteStartSettings(TCustomIniFile& AIni, const TStartSettings& AValue);

// PaymentTotal/…: the order of the payment totals' usage list (0 per customer, 1 per date,
// 2 per kind).
struct TPaymentTotalSettings {
  int CustomerListType = 0;
};
TPaymentTotalSettings ReadPaymentTotalSettings(const TCustomIniFile& AIni);
void WritePaymentTotalSettings(TCustomIniFile& AIni, const TPaymentTotalSettings& AValue);

// Account/IsSystemAdmin: whether this workstation's user maintains the system data (the
// postal codes).
struct TSystemAdminSettings {
  bool IsSystemAdmin = false;
};
TSystemAdminSettings ReadSystemAdminSettings(const TCustomIniFile& AIni);

// Backup/…: the folder the database dumps go to (relative to the program folder).
struct TBackupSettings {
  QString Folder = QStringLiteral(".\\backup");
};
TBackupSettings ReadBackupSettings(const TCustomIniFile& AIni);

// Logs/LogDir: the folder of the logs (relative to the user's data folder).
struct TLogFolderSettings {
  QString LogDir = QStringLiteral("logs/");
};
TLogFolderSettings ReadLogFolderSettings(const TCustomIniFile& AIni);

// Database/…: the second database time-card data is taken from; empty when none.
struct TSourceDatabaseSettings {
  QString SourceDatabase;
};
TSourceDatabaseSettings ReadSourceDatabaseSettings(const TCustomIniFile& AIni);

// MailList/…: the mail screen's grid height (0 until the screen first closes: then it takes a
// third of the main window) and its sort order (an index of its orders). The screen writes
// both.
struct TMailListSettings {
  int ListHeight = 0;
  int SortField = 0;
};
TMailListSettings ReadMailListSettings(const TCustomIniFile& AIni);
void WriteMailListSettings(TCustomIniFile& AIni, const TMailListSettings& AValue);

// TemplateBrowser/…: how many columns the template browser shows its templates in (the
// dialog writes it on OK; the caller keeps it within what the dialog offers).
struct TTemplateBrowserSettings {
  int Columns = 3;
};
TTemplateBrowserSettings ReadTemplateBrowserSettings(const TCustomIniFile& AIni);
void WriteTemplateBrowserSettings(TCustomIniFile& AIni, const TTemplateBrowserSettings& AValue);

// --- the company's shared settings

// Target/…: the tax type a new target of the target list takes (a TTaxType: 1 ttExclude),
// the one last used there.
struct TTargetSettings {
  int TaxType = 1;
};
TTargetSettings ReadTargetSettings(const TCustomIniFile& AIni);
void WriteTargetSettings(TCustomIniFile& AIni, const TTargetSettings& AValue);

// WorkShop/…: whether this shop runs the training courses.
struct TWorkShopSettings {
  bool IsAdmin = false;
};
TWorkShopSettings ReadWorkShopSettings(const TCustomIniFile& AIni);

// Tax/…: the program-wide tax type a new sale menu takes (a TTaxType: 1 ttExclude).
struct TTaxSettings {
  int DefaultTaxType = 1;
};
TTaxSettings ReadTaxSettings(const TCustomIniFile& AIni);
void WriteTaxSettings(TCustomIniFile& AIni, const TTaxSettings& AValue);

// Customer/…: new customers.
struct TCustomerSettings {
  // The sex a new customer starts with (1 female).
  int DefaultSexuality = 1;
  // The customer code the search for unused codes starts from, and how many it offers.
  int MinCode = 0;
  int BlankCodePickCount = 30;
};
TCustomerSettings ReadCustomerSettings(const TCustomIniFile& AIni);

// VESK/…: the customers' web registration.
struct TVeskSettings {
  bool Enabled = false;
  // How many days an issued registration code stays valid.
  int ExpireDays = 7;
};
TVeskSettings ReadVeskSettings(const TCustomIniFile& AIni);

// Cash/…: whether the till's change is counted each morning (else carried over).
struct TCashSettings {
  bool ManagedByDay = true;
};
TCashSettings ReadCashSettings(const TCustomIniFile& AIni);

// LastMailChecked/<AAccountKey>: when the mail receiver last checked an account (a time
// text, "yyyy/MM/dd HH:nn:ss"; the mail list shows it), in the shop's row (read falling back to the
// company's and the system's). Through the receiver's own database, not a settings store: a check
// is no change of the settings the screens read again.
QString ReadLastMailChecked(TCommonDatabase& ADb, const QString& AAccountKey);
void WriteLastMailChecked(TCommonDatabase& ADb, const QString& AAccountKey, const QString& AText);

}  // namespace pelok
