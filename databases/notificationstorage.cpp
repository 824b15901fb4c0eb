// Notifications, workstations, identifiers and the national-holiday lookup of the common
// database.

#include <QRegularExpression>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/databasecreation.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/clock.h"
#include "lib/deviceinfo.h"
#include "lib/identifiers.h"
#include "lib/slips.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// How long a writer waits for another one working on the same notice or codes.
const int StorageLockSeconds = 30;
const int RegisterCodeKind = ikRegisterCode;
const QString NationalHolidayCalendar = QStringLiteral("CALENDAR_0_0_10");

// Kinds of which one unread notice per target is kept.
bool IsSingleNotificationKind(TNotificationKind AKind) {
  return AKind == nkMail;
}

// The settings text with every value of a key ending in "Password" taken out: the row is
// readable by every workstation of the company.
QString WithoutPasswords(const QString& AText) {
  static const QRegularExpression passwordLine(
      QStringLiteral("^(\\s*[^=\\r\\n]*password\\s*=)[^\\r\\n]*"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
  return QString(AText).replace(passwordLine, QStringLiteral("\\1"));
}

void ReadIdentifierFields(const TRowReader& reader, TIdentifierData& AData) {
  AData.SetIdentifier(reader.Str(QStringLiteral("identifier")));
  AData.SetKind(static_cast<TIdentifierKind>(reader.Int(QStringLiteral("kind"))));
  AData.SetName(reader.Str(QStringLiteral("name")));
  AData.SetEnabled(reader.Bool(QStringLiteral("enabled")));
  AData.SetUsages(IntToIdentifierUsages(reader.Int(QStringLiteral("usages"))));
  AData.SetReferenceKey(reader.Str(QStringLiteral("referenceKey")));
  AData.SetExpire(reader.Time(QStringLiteral("expire")));
  AData.SetMemo(reader.Str(QStringLiteral("memo")));
  reader.ReadStamps(AData);
}

}  // namespace

int TCommonDatabase::FindSingleNotification(const TNotification& ANotification) {
  // A locking read: the check runs under the notice's lock inside a transaction and must
  // see what another connection committed just before.
  return static_cast<int>(
      Select(QStringLiteral("SELECT notificationID FROM notification\r\n"
                            "WHERE companyID=:COMPANYID AND shopID=:SHOPID AND kind=:KIND AND "
                            "targetKey=:TARGET AND status<2 AND notificationID>0\r\n"
                            "ORDER BY notificationID LIMIT 1 LOCK IN SHARE MODE"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("SHOPID"), FAccount->ShopID()},
              {QStringLiteral("KIND"), static_cast<int>(ANotification.Kind())},
              {QStringLiteral("TARGET"), ANotification.TargetKey()}})
          .Value(0, 0)
          .toLongLong());
}

bool TCommonDatabase::CheckSingleNotification(const TNotification& ANotification) {
  return FindSingleNotification(ANotification) > 0;
}

int TCommonDatabase::AddNotification(const TNotification& ANotification) {
  int id = 0;
  RunInTransaction([&] {
    if (IsSingleNotificationKind(ANotification.Kind())) {
      // The mail check and the main thread may add the same notice at once: the check and
      // the insert run under one lock per company, shop, kind and target.
      const QString lock = NumberLockName(QStringLiteral("notification"),
                                          QStringLiteral("%1.%2.%3.%4")
                                              .arg(FAccount->CompanyID())
                                              .arg(FAccount->ShopID())
                                              .arg(static_cast<int>(ANotification.Kind()))
                                              .arg(ANotification.TargetKey()));
      if (!GetLock(lock, StorageLockSeconds))
        throw EApplicationError(QStringLiteral("通知を保存できませんでした"));
      id = FindSingleNotification(ANotification);
      if (id > 0) return;
    }
    ExecSQL(QStringLiteral(
                "INSERT INTO notification(companyID,shopID,shopKey,targetKey,kind,code,status,"
                "message,command,importance,whenTime,sender,referenceKey,updateKey,registerTime,"
                "updateTime)\r\nVALUES(:COMPANYID,:SHOPID,:SHOPKEY,:TARGET,:KIND,:CODE,:STATUS,"
                ":MESSAGE,:COMMAND,:IMPORTANCE,COALESCE(:WHEN,NOW()),'PELOK',:REFERENCE,:UPDATEKEY,"
                "NOW(),NOW() )"),
            {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
             {QStringLiteral("SHOPID"), FAccount->ShopID()},
             {QStringLiteral("SHOPKEY"), FAccount->ShopKey()},
             {QStringLiteral("TARGET"), ANotification.TargetKey()},
             {QStringLiteral("KIND"), static_cast<int>(ANotification.Kind())},
             {QStringLiteral("CODE"), ANotification.Code()},
             {QStringLiteral("STATUS"), static_cast<int>(ANotification.Status())},
             {QStringLiteral("MESSAGE"), ANotification.Message()},
             {QStringLiteral("COMMAND"), ANotification.Command()},
             {QStringLiteral("IMPORTANCE"), ANotification.Importance()},
             {QStringLiteral("WHEN"),
              ANotification.When() > 0 ? QVariant(SqlDateTime(ANotification.When())) : QVariant()},
             {QStringLiteral("REFERENCE"), ANotification.ReferenceKey()},
             {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()}});
    id = static_cast<int>(GetIntValue(QStringLiteral("SELECT LAST_INSERT_ID()")));
  });
  return id;
}

TNotificationStatus TCommonDatabase::UpdateNotificationStatus(int AID,
                                                              TNotificationStatus AStatus) {
  ExecSQL(QStringLiteral("UPDATE notification SET status=:STATUS, updateKey=:UPDATEKEY, "
                         "updateTime=NOW() WHERE notificationID=:ID"),
          {{QStringLiteral("STATUS"), static_cast<int>(AStatus)},
           {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
           {QStringLiteral("ID"), AID}});
  return AStatus;
}

int TCommonDatabase::ReadUnreadNotifications(TDateTime& ABound, TObjectList<TNotification>& AList) {
  const TDateTime serverNow = TRowReader(Select(QStringLiteral("SELECT NOW() AS serverNow")))
                                  .Time(QStringLiteral("serverNow"));
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM notification WHERE companyID=:COMPANYID AND "
                            "(shopKey=:SHOPKEY OR targetKey=:SHOPKEY) AND whenTime>=:SINCE AND "
                            "status<:READ ORDER BY notificationID"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("SHOPKEY"), FAccount->ShopKey()},
              {QStringLiteral("SINCE"), SqlDateTime(ABound)},
              {QStringLiteral("READ"), static_cast<int>(nsRead)}});
  TRowReader reader(rows);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    reader.SetRow(row);
    const int id = reader.Int(QStringLiteral("notificationID"));
    TNotification* notice = nullptr;
    for (int i = 0; i < AList.Count() && !notice; ++i)
      if (AList[i]->ID() == id) notice = AList[i];
    if (!notice) {
      auto fresh = std::make_unique<TNotification>();
      notice = fresh.get();
      notice->SetID(id);
      AList.Add(std::move(fresh));
    }
    notice->SetCode(reader.Int(QStringLiteral("code")));
    notice->SetStatus(static_cast<TNotificationStatus>(reader.Int(QStringLiteral("status"))));
    notice->SetKind(static_cast<TNotificationKind>(reader.Int(QStringLiteral("kind"))));
    notice->SetMessage(reader.Str(QStringLiteral("message")));
    notice->SetCommand(reader.Str(QStringLiteral("command")));
    notice->SetImportance(reader.Int(QStringLiteral("importance")));
    notice->SetWhen(reader.Time(QStringLiteral("whenTime")));
    notice->SetReferenceKey(reader.Str(QStringLiteral("referenceKey")));
    notice->SetTargetKey(reader.Str(QStringLiteral("targetKey")));
    notice->SetRegisterTime(reader.Time(QStringLiteral("registerTime")));
    notice->SetUpdateTime(reader.Time(QStringLiteral("updateTime")));
    notice->SetUpdateKey(reader.Str(QStringLiteral("updateKey")));
  }
  ABound = serverNow;
  return rows.RecordCount();
}

int TCommonDatabase::LoadDeviceInformation(TDeviceInfo& ADevice) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM device WHERE companyID=:COMPANYID AND deviceID=:ID"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("ID"), ADevice.DeviceID()}});
  if (rows.RecordCount() == 0) return 0;
  const TRowReader reader(rows);
  ADevice.SetName(reader.Str(QStringLiteral("name")));
  ADevice.SetRegisterTime(reader.Time(QStringLiteral("registerTime")));
  ADevice.SetDescription(reader.Str(QStringLiteral("description")));
  ADevice.SetMemo(reader.Str(QStringLiteral("memo")));
  return 1;
}

int TCommonDatabase::SaveDeviceInformation(const TDeviceInfo& ADevice) {
  return static_cast<int>(ExecSQL(
      QStringLiteral(
          "REPLACE INTO device(companyID,deviceID,deviceName,name,description,status,kind,"
          "isDBHost,osName,osType,osArchitecture,cpu,memory,macAddress,localIP,globalIP,"
          "globalName,screenWidth,screenHeight,screenDpi,pelokVersionID,localSetting,memo,"
          "deleted,updateKey,registerTime,updateTime)\r\nVALUES(:COMPANYID,:ID,:DEVICENAME,"
          ":NAME,:DESCRIPTION,0,:KIND,:DBHOST,:OSNAME,:OSTYPE,:ARCH,:CPU,:MEMORY,:MAC,:LOCALIP,"
          ":GLOBALIP,:GLOBALNAME,:WIDTH,:HEIGHT,:DPI,:VERSION,:SETTING,:MEMO,:DELETED,"
          ":UPDATEKEY,:REGISTERED,NOW() )"),
      {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
       {QStringLiteral("ID"), ADevice.DeviceID()},
       {QStringLiteral("DEVICENAME"), ADevice.DeviceName()},
       {QStringLiteral("NAME"), ADevice.Name()},
       {QStringLiteral("DESCRIPTION"), ADevice.Description()},
       {QStringLiteral("KIND"), static_cast<int>(ADevice.Kind())},
       {QStringLiteral("DBHOST"), ADevice.IsDBHost() ? 1 : 0},
       {QStringLiteral("OSNAME"), ADevice.OSName()},
       {QStringLiteral("OSTYPE"), static_cast<int>(ADevice.OSType())},
       {QStringLiteral("ARCH"), ADevice.Is64bit() ? QStringLiteral("x64") : QStringLiteral("i386")},
       {QStringLiteral("CPU"), ADevice.CPU()},
       {QStringLiteral("MEMORY"), ADevice.Memory()},
       {QStringLiteral("MAC"), ADevice.MacAddress()},
       {QStringLiteral("LOCALIP"), ADevice.LocalIP()},
       {QStringLiteral("GLOBALIP"), ADevice.GlobalIP()},
       {QStringLiteral("GLOBALNAME"), ADevice.GlobalName()},
       {QStringLiteral("WIDTH"), ADevice.ScreenWidth()},
       {QStringLiteral("HEIGHT"), ADevice.ScreenHeight()},
       {QStringLiteral("DPI"), ADevice.ScreenDPI()},
       {QStringLiteral("VERSION"), ADevice.PelokVersionID()},
       {QStringLiteral("SETTING"), WithoutPasswords(ADevice.LocalSettingText())},
       {QStringLiteral("MEMO"), ADevice.Memo()},
       {QStringLiteral("DELETED"), ADevice.Deleted() ? 1 : 0},
       {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
       {QStringLiteral("REGISTERED"), SqlDateTime(ADevice.RegisterTime())}}));
}

std::unique_ptr<TIdentifierData> TCommonDatabase::LoadIdentifier(const QString& AIdentifier) {
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM identifier WHERE identifier=:ID"),
                                   {{QStringLiteral("ID"), AIdentifier}});
  if (rows.RecordCount() == 0) return nullptr;
  auto data = std::make_unique<TIdentifierData>();
  ReadIdentifierFields(TRowReader(rows), *data);
  return data;
}

int TCommonDatabase::LoadIdentifierList(TObjectList<TIdentifierData>& AList) {
  AList.Clear();
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM identifier WHERE deleted=0"));
  TRowReader reader(rows);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    reader.SetRow(row);
    auto data = std::make_unique<TIdentifierData>();
    ReadIdentifierFields(reader, *data);
    AList.Add(data.release());
  }
  return AList.Count();
}

int TCommonDatabase::SaveIdentifier(const TIdentifierData& AData) {
  return static_cast<int>(ExecSQL(
      QStringLiteral("REPLACE INTO identifier(companyID,identifier,name,enabled,kind,usages,"
                     "referenceKey,expire,memo,deleted,updateKey,registerTime,updateTime)\r\n"
                     "VALUES(:COMPANYID,:ID,:NAME,:ENABLED,:KIND,:USAGES,:REFERENCE,:EXPIRE,:MEMO,"
                     ":DELETED,:UPDATEKEY,:REGISTERED,NOW())"),
      {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
       {QStringLiteral("ID"), AData.Identifier()},
       {QStringLiteral("NAME"), AData.Name()},
       {QStringLiteral("ENABLED"), AData.Enabled() ? 1 : 0},
       {QStringLiteral("KIND"), static_cast<int>(AData.Kind())},
       {QStringLiteral("USAGES"), IdentifierUsagesToInt(AData.Usages())},
       {QStringLiteral("REFERENCE"), AData.ReferenceKey()},
       {QStringLiteral("EXPIRE"), SqlDateTime(AData.Expire())},
       {QStringLiteral("MEMO"), AData.Memo()},
       {QStringLiteral("DELETED"), AData.Deleted() ? 1 : 0},
       {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
       {QStringLiteral("REGISTERED"), SqlDateTime(AData.RegisterTime())}}));
}

QString TCommonDatabase::CreateVeskRegisterCode(const QString& ACustomerKey, TDateTime AExpire) {
  TIdentifierData data;
  RunInTransaction([&] {
    // Codes are unique per company: two customers drawing at once must not both see a
    // code as free.
    if (!GetLock(
            NumberLockName(QStringLiteral("identifier"), QString::number(FAccount->CompanyID())),
            StorageLockSeconds))
      throw EApplicationError(QStringLiteral("登録コードを発行できませんでした"));
    QString code;
    do {
      code = NewRegisterCode();
      // Saving a code another identifier has would replace that identifier's row.
    } while (
        Select(QStringLiteral("SELECT COUNT(*) FROM identifier WHERE companyID=:COMPANYID "
                              "AND identifier=:ID LOCK IN SHARE MODE"),
               {{QStringLiteral("COMPANYID"), FAccount->CompanyID()}, {QStringLiteral("ID"), code}})
            .Value(0, 0)
            .toLongLong() > 0);
    ExecSQL(QStringLiteral("UPDATE identifier SET deleted=1, updateKey=:UPDATEKEY, "
                           "updateTime=NOW() WHERE companyID=:COMPANYID AND kind=:KIND AND "
                           "referenceKey=:REFERENCE AND deleted=0"),
            {{QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
             {QStringLiteral("COMPANYID"), FAccount->CompanyID()},
             {QStringLiteral("KIND"), RegisterCodeKind},
             {QStringLiteral("REFERENCE"), ACustomerKey}});
    data.SetIdentifier(code);
    data.SetKind(ikRegisterCode);
    TIdentifierUsages usages;
    usages.Include(iuVesk);
    data.SetUsages(usages);
    data.SetEnabled(true);
    data.SetReferenceKey(ACustomerKey);
    data.SetExpire(AExpire);
    data.SetName(QStringLiteral("VESK登録コード"));
    data.SetRegisterTime(Now());
    SaveIdentifier(data);
  });
  return data.Identifier();
}

bool TCommonDatabase::GetVeskRegisterCode(const QString& ACustomerKey, QString& ACode,
                                          TDateTime& AExpire) {
  ACode.clear();
  AExpire = 0;
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM identifier WHERE companyID=:COMPANYID AND kind=:KIND "
                            "AND referenceKey=:REFERENCE AND deleted=0"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("KIND"), RegisterCodeKind},
              {QStringLiteral("REFERENCE"), ACustomerKey}});
  if (rows.RecordCount() == 0) return false;
  const TRowReader reader(rows);
  ACode = reader.Str(QStringLiteral("identifier"));
  AExpire = reader.Time(QStringLiteral("expire"));
  return true;
}

bool TCommonDatabase::IsNationalHoliday(TDate ADate, QString& ADateName) {
  const QString system = SystemDatabaseName();
  CheckSqlIdentifier(system, QStringLiteral("データベース名"));
  ADateName = Select(QStringLiteral("SELECT name FROM %1.calendar WHERE calendarKey=:KEY AND "
                                    "date=:DATE AND deleted=0")
                         .arg(system),
                     {{QStringLiteral("KEY"), NationalHolidayCalendar},
                      {QStringLiteral("DATE"), SqlDate(ADate)}})
                  .Value(0, 0)
                  .toString();
  return !ADateName.isEmpty();
}

void TCommonDatabase::StampSlip(TSlip& ASlip) const {
  ASlip.SetUpdateTime(Now());
  ASlip.SetUpdateKey(FAccount->UpdateKey());
}

}  // namespace pelok
