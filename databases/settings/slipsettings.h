#pragma once
// The "Slip" section of both settings stores, each key and its default written once, so the
// settings pages and the screens read the same value when nothing is stored.

#include <QString>

namespace pelok {

class TCommonDatabase;
class TCustomIniFile;

// Slip/… of the workstation's settings file.
struct TLocalSlipSettings {
  // The planned stay of a new reservation or claim visit, in minutes. One hour when nothing
  // is stored: the value the settings page shows is the one every screen plans with (the
  // slip list's claim visit once planned half an hour instead).
  int MinStayMinutes = 60;
};

TLocalSlipSettings ReadLocalSlipSettings(const TCustomIniFile& AIni);
void WriteLocalSlipSettings(TCustomIniFile& AIni, const TLocalSlipSettings& AValue);

// Slip/… of the company's shared settings, as the screens read them. The calculation
// defaults (DefaultRoundType and its kin) are program-wide defaults read at start-up and are
// not repeated here.
struct TSlipSettings {
  // Whether customers may pay in advance (前払い) or later (後払い).
  bool AllowBefore = false;
  bool AllowAfter = false;
  // Whether the slip editor shows the other discount (その他値引き).
  bool UseSpecialOff = false;
  // What a new slip takes from the customer's last visit: 0 nothing, 1 the menus, 2 the
  // menus at their last prices.
  int ApplyLastMenus = 1;
  // The visit reason of a next reservation.
  QString NextReserveReasonKey;
  // Whether a whole-slip percent discount is spread over the items.
  bool TotalPercentOffByItem = false;
  // The menu sheet the slip editor opens with; empty for the first one.
  QString MenuSheet;
  // How many staff one slip item may name at most.
  int MaxItemStaffCount = 1;
};

// What the slip entry page of the settings writes (UseSpecialOff, ApplyLastMenus; and
// NextReserveReasonKey, loaded in a step of its own), and the discount page's
// TotalPercentOffByItem.
void WriteSlipEntrySettings(TCustomIniFile& AIni, const TSlipSettings& AValue);
void WriteSlipNextReserveReason(TCustomIniFile& AIni, const TSlipSettings& AValue);
void WriteSlipTotalPercentOffByItem(TCustomIniFile& AIni, const TSlipSettings& AValue);

// Slip/… of the company's shared settings: the calculation every new slip starts with, read
// into the program-wide defaults at start (the slip entry page writes them). The ordinals of
// TRoundType, TFractionType and TTaxCalcMethod.
struct TSlipCalcSettings {
  int DefaultRoundType = 0;
  int DefaultFractionType = 0;
  int DefaultTaxCalcMethod = 1;
};
TSlipCalcSettings ReadSlipCalcSettings(const TCustomIniFile& AIni);
void WriteSlipCalcSettings(TCustomIniFile& AIni, const TSlipCalcSettings& AValue);

TSlipSettings ReadSlipSettings(const TCustomIniFile& AIni);
// The menu sheet the slip editor opens with, as the menu sheet list sets it.
void WriteSlipMenuSheet(TCustomIniFile& AIni, const TSlipSettings& AValue);

// Slip/EnabledLog and ShowLogOnShop of one shop's own row (AShopID) of the shared settings,
// which the head office sets in the shop editor: whether the shop's slip changes are logged
// (a number of at least 1, or no number) and whether the shop's own workstations see the
// log (a number above 0). Through the database: the slip storage reads the first at every
// logged change.
bool ReadSlipLogEnabled(TCommonDatabase& ADb, int AShopID);
bool ReadSlipLogShownOnShop(TCommonDatabase& ADb, int AShopID);
void WriteSlipLogSettings(TCommonDatabase& ADb, int AShopID, bool AEnabled, bool AShownOnShop);

}  // namespace pelok
