// Shops: the shop rows with their contacts, the cached shop list and the display order.

#include "databases/accounts.h"
#include "databases/masterdatabase.h"
#include "databases/storagerows.h"
#include "lib/baselist.h"
#include "lib/calendars.h"
#include "lib/formats.h"
#include "lib/shops.h"

namespace pelok {

namespace {

// Shared by ReadShopRow and SaveShop; holiday definitions saved with one separator could not be
// split with another.
const QString HolidaySeparator = QStringLiteral(";");

// The counterpart of SaveShop: a column added to one must be added to the other, or a shop that is
// loaded and saved again loses its value.
void ReadShopRow(const TRowReader& ARow, TShop& AShop) {
  AShop.SetID(ARow.Int(QStringLiteral("shopID")));
  AShop.SetKey(ARow.Str(QStringLiteral("shopKey")));
  AShop.SetName(ARow.Str(QStringLiteral("name")));
  AShop.SetShortName(ARow.Str(QStringLiteral("shortName")));
  AShop.SetParentKey(ARow.Str(QStringLiteral("parentKey")));
  AShop.SetVisible(ARow.Bool(QStringLiteral("visible")));
  AShop.SetSortIndex(ARow.Int(QStringLiteral("sortIndex")));
  // Kind and status are stored as the numbers of their enumerators, so renumbering TShopKind or
  // TShopStatus would change the meaning of saved shops.
  AShop.SetKind(static_cast<TShopKind>(ARow.Int(QStringLiteral("kind"))));
  AShop.SetOpened(ARow.Time(QStringLiteral("opened")));
  AShop.SetClosed(ARow.Time(QStringLiteral("closed")));
  AShop.SetStatus(static_cast<TShopStatus>(ARow.Int(QStringLiteral("status"))));
  AShop.SetManagerKey(ARow.Str(QStringLiteral("managerKey")));
  ARow.ReadAddress(AShop.Address());
  CommaTextToKeys(ARow.Str(QStringLiteral("serviceKeys")), AShop.ServiceKeys());
  AShop.SetPrimaryServiceKey(ARow.Str(QStringLiteral("primaryServiceKey")));
  StringToHolidayDefs(ARow.Str(QStringLiteral("holidayDefs")), AShop.HolidayDefs(),
                      HolidaySeparator);
  AShop.StringToDailyDefs(ARow.Str(QStringLiteral("dailyDefs")));
  AShop.SetNationalHolidayAsWeek(ARow.Bool(QStringLiteral("nationalHolidayAsWeek")));
  AShop.SetSubsidiaryKey(ARow.Str(QStringLiteral("subsidiaryKey")));
  AShop.SetBarcode(ARow.Str(QStringLiteral("barcode")));
  AShop.SetDefaultCapacity(ARow.Int(QStringLiteral("defaultCapacity")));
  AShop.SetInvoiceNo(ARow.Str(QStringLiteral("invoiceNo")));
  AShop.SetLatitude(ARow.Float(QStringLiteral("latitude")));
  AShop.SetLongitude(ARow.Float(QStringLiteral("longitude")));
  AShop.SetMemo(ARow.Str(QStringLiteral("memo")));
  AShop.Tags().SetAsString(ARow.Str(QStringLiteral("tags")));
  ARow.ReadStamps(AShop);
}

}  // namespace

// Returns null for an unknown key. A shop marked deleted is still returned, as the statement does
// not test that column.
std::unique_ptr<TShop> TMasterDatabase::LoadShop(const QString& AKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM shop WHERE shopKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return nullptr;
  auto shop = std::make_unique<TShop>();
  ReadShopRow(TRowReader(rows), *shop);
  // Has to follow ReadShopRow, because the contacts are looked up from the shop object alone and
  // its key must be set by then.
  LoadContacts(shop.get());
  return shop;
}

// Refreshes a list the caller keeps. When the table's update time is not later than the newest in
// the list, it returns 0 without reading the shops. The list's contents must therefore come from
// earlier loads of the same company.
int TMasterDatabase::LoadShops(TShopList& AShopList, bool AWithContact) {
  // An empty list is always read: with no row stamped, both update times are 0.
  if (!AShopList.IsEmpty() &&
      GetTableUpdateTime(QStringLiteral("shop")) <= TBaseList<TShop>::GetUpdateTime(AShopList))
    return 0;
  const TQueryResult rows = Select(
      QStringLiteral(
          "SELECT * FROM shop WHERE ( shop.companyID=:COMPANYID ) ORDER BY sortIndex,shopID"),
      {{QStringLiteral("COMPANYID"), Account()->CompanyID()}});
  // RefreshList gets the key column to match rows with shops, one function that makes a new shop
  // and one that fills a shop from its row.
  return RefreshList<TShop>(
      rows, QStringLiteral("shopKey"), AShopList,
      [](const TRowReader&) { return std::make_unique<TShop>(); },
      [&](const TRowReader& ARow, TShop& AShop) {
        ReadShopRow(ARow, AShop);
        // Loads contacts shop by shop, so a caller that does not need them saves those reads by
        // passing false.
        if (AWithContact) LoadContacts(&AShop);
      },
      false);
}

// Composes the complete row for a REPLACE, which resets each column missing from this list to its
// default. It is therefore not suited to a shop object that is only partly filled.
int TMasterDatabase::SaveShop(TShop* AShop) {
  TRowValues row;
  row.Add(QStringLiteral("companyID"), Account()->CompanyID());
  row.Add(QStringLiteral("shopID"), AShop->ID());
  row.Add(QStringLiteral("shopKey"), AShop->Key());
  row.Add(QStringLiteral("name"), AShop->Name());
  row.Add(QStringLiteral("shortName"), AShop->ShortName());
  row.Add(QStringLiteral("parentKey"), AShop->ParentKey());
  row.Add(QStringLiteral("visible"), AShop->Visible());
  row.Add(QStringLiteral("sortIndex"), AShop->SortIndex());
  row.Add(QStringLiteral("kind"), static_cast<int>(AShop->Kind()));
  // Opening and closing dates are stored without a time of day.
  row.Add(QStringLiteral("opened"), SqlDate(AShop->Opened()));
  row.Add(QStringLiteral("closed"), SqlDate(AShop->Closed()));
  row.Add(QStringLiteral("status"), static_cast<int>(AShop->Status()));
  row.Add(QStringLiteral("managerKey"), AShop->ManagerKey());
  row.AddAddress(AShop->Address());
  row.Add(QStringLiteral("serviceKeys"), KeysToCommaText(AShop->ServiceKeys()));
  row.Add(QStringLiteral("primaryServiceKey"), AShop->PrimaryServiceKey());
  row.Add(QStringLiteral("holidayDefs"),
          HolidayDefsToString(AShop->HolidayDefs(), HolidaySeparator));
  row.Add(QStringLiteral("dailyDefs"), AShop->DailyDefsToString());
  row.Add(QStringLiteral("nationalHolidayAsWeek"), AShop->NationalHolidayAsWeek());
  row.Add(QStringLiteral("subsidiaryKey"), AShop->SubsidiaryKey());
  row.Add(QStringLiteral("barcode"), AShop->Barcode());
  row.Add(QStringLiteral("invoiceNo"), AShop->InvoiceNo());
  row.Add(QStringLiteral("defaultCapacity"), AShop->DefaultCapacity());
  row.Add(QStringLiteral("latitude"), AShop->Latitude());
  row.Add(QStringLiteral("longitude"), AShop->Longitude());
  row.Add(QStringLiteral("memo"), AShop->Memo());
  row.Add(QStringLiteral("tags"), AShop->Tags().AsString());
  row.Add(QStringLiteral("deleted"), AShop->Deleted());
  row.Add(QStringLiteral("updateKey"), Account()->UpdateKey());
  // Carried over from the object, since the replaced row would otherwise lose its first
  // registration time.
  row.Add(QStringLiteral("registerTime"), SqlDateTime(AShop->RegisterTime()));
  // Must run before GetSaveContactsSQL, which takes the contacts as they stand at that moment.
  AShop->UpdateContactName();
  // Shop and contacts go out in one transaction, so a failure cannot leave the new shop row beside
  // the old contacts.
  ExecTransaction(row.ComposedReplace(QStringLiteral("shop")) + QStringLiteral(";\r\n") +
                  GetSaveContactsSQL(AShop->Key(), AShop->Contacts()));
  return AShop->ID();
}

// An unknown key counts as skOffice, so callers cannot tell it from a real office by the result.
TShopKind TMasterDatabase::GetShopKind(const QString& AKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT kind FROM shop WHERE shopKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  return rows.IsEmpty() ? skOffice : static_cast<TShopKind>(rows.Value(0, 0).toInt());
}

QString TMasterDatabase::GetShopName(const QString& AKey, bool AShortNameFirst) {
  return RowName(QStringLiteral("SELECT name, shortName FROM shop WHERE shopKey=:KEY"), AKey,
                 AShortNameFirst);
}

}  // namespace pelok
