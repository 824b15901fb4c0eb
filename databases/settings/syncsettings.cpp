#include "databases/settings/syncsettings.h"

#include "databases/accounts.h"
#include "databases/settings/applicationstartsettings.h"
#include "databases/settings/settingkeys.h"
#include "databases/settings/shellsettings.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

const QString SyncSection = QStringLiteral("SyncDatabase");
static_assert(SyncIntervalMaxMinutes == SettingSpanNoMax);

// The settings dialog's keys, written alone, and the ones only read.
const TSettingKey<TSyncSettings> SyncChoiceKeys[] = {
    {"Actions", &TSyncSettings::Actions},
    {"SyncInterval",
     &TSyncSettings::IntervalMS,
     {60000, 0, SyncIntervalMaxMinutes, "分"},
     &TSyncSettings::Problems},
};
const TSettingKey<TSyncSettings> SyncEngineKeys[] = {
    {"CompareInterval",
     &TSyncSettings::CompareIntervalMS,
     {60000, 0, SyncCompareMaxMinutes, "分"},
     &TSyncSettings::Problems},
};
// The one the main program reads as well.
const TSettingKey<TSyncSettings> SyncRestoreKeys[] = {
    {"RestoreWait",
     &TSyncSettings::RestoreWaitMS,
     {60000, 0, SyncRestoreWaitMaxMinutes, "分"},
     &TSyncSettings::Problems},
};
const TSettingKey<TSyncSettings> SyncTableKeys[] = {
    {"SyncTables", &TSyncSettings::SyncTables},
};

// The central database's name and server as written: nothing is filled in for them.
struct TSyncCentralNameSettings {
  QString Server;
  QString Database;
};
const TSettingKey<TSyncCentralNameSettings> SyncCentralNameKeys[] = {
    {"Server", &TSyncCentralNameSettings::Server},
    {"Database", &TSyncCentralNameSettings::Database},
};

// Account/CompanyID and ShopID as written: each must name a company and a shop (1 and up),
// read as the account reads them. A missing company is the default one; a missing shop names
// none unless the update key is stored.
QStringList SyncAccountProblems(const TCustomIniFile& AIni) {
  const QString section = QStringLiteral("Account");
  const bool keyed = ReadAccountUpdateKeySettings(AIni).UpdateKey.has_value();
  QStringList result;
  for (const char* name : {"CompanyID", "ShopID"}) {
    const QString key = QLatin1String(name);
    const QString text = AIni.ReadString(section, key, QString()).trimmed();
    if (text.isEmpty() && (key == QLatin1String("CompanyID") || keyed)) continue;
    int value = 0;
    if (IsDecimalText(text) && TryStrToInt(text, value) && value >= 1) continue;
    result << SettingNumberProblem(section, key, text, QStringLiteral("1 以上"));
  }
  return result;
}

}  // namespace

QStringList DefaultSyncTables() {
  return QStringLiteral(
             "cash,contact,customer,customer_memo,customer_payment,customer_point,customer_shop,"
             "dealer,device,dm,dm_contact,identifier,master,menu,menu_sheet,order_item,order_main,"
             "relationship,schedule_legacy,setting,shop,shop_daily,slip,slip_ap,slip_claim,"
             "slip_item,slip_itemstaff,slip_log,slip_service,slip_work,staff,stock,target_legacy,"
             "timecard_legacy,workshop,workshop_detail")
      .split(QLatin1Char(','));
}

QStringList TSyncSettings::Tables() const {
  TStringList tables;
  tables.SetCommaText(SyncTables);
  QStringList result;
  for (int i = 0; i < tables.Count(); ++i) result.append(tables.Strings(i));
  return result;
}

TSyncSettings ReadSyncSettings(const TCustomIniFile& AIni) {
  TSyncSettings result;
  ReadSettingGroups(AIni, SyncSection, result, SyncChoiceKeys, SyncEngineKeys, SyncRestoreKeys,
                    SyncTableKeys);
  return result;
}

TSyncSettings ReadSyncRestoreSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, SyncSection, SyncRestoreKeys);
}

void WriteSyncChoiceSettings(TCustomIniFile& AIni, const TSyncSettings& AValue) {
  WriteSettingKeys(AIni, SyncSection, AValue, SyncChoiceKeys);
}

bool TSyncDatabaseSettings::CentralApart() const {
  // A port left out is the client library's default one.
  const auto port = [](unsigned APort) { return APort == 0 ? 3306u : APort; };
  return CentralNamed &&
         (Central.Server != Local.Server || port(Central.Port) != port(Local.Port) ||
          Central.Database != Local.Database);
}

TSyncDatabaseSettings ReadSyncDatabaseSettings(const TCustomIniFile& AIni) {
  TSyncDatabaseSettings result;
  // The section holds the tool's own keys beside the connection's; the connection reads only
  // the names it knows.
  TStringList central;
  AIni.ReadSectionValues(SyncSection, central);
  central.SetValues(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
  result.Central = TConnectionParams::FromList(central);
  const TSyncCentralNameSettings named = ReadSettingKeys(AIni, SyncSection, SyncCentralNameKeys);
  result.CentralNamed = !named.Server.isEmpty() && !named.Database.isEmpty();
  TAccount account;
  ReadAccountSettings(AIni, account);
  result.Local = account.ConnectionParams();
  result.UpdateKey = account.UpdateKey();
  result.AccountProblems = SyncAccountProblems(AIni);
  return result;
}

}  // namespace pelok
