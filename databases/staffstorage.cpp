// Staff: the staff rows with their contacts, numbers, the cached list, names and the
// lookup of a staff member by a written name.

#include "databases/accounts.h"
#include "databases/masterdatabase.h"
#include "databases/storagerows.h"
#include "lib/birthdays.h"
#include "lib/sqltext.h"
#include "lib/staffs.h"

namespace pelok {

namespace {

// Fills AStaff from the row ARow stands on; LoadStaff and LoadStaffs share it, so both need every
// column named here in their SELECT. Contacts are not part of the row and are loaded by the
// callers. StaffRow is the counterpart: a field written there but not read here would be saved
// back with the object's own value instead of the stored one.
void ReadStaffRow(const TRowReader& ARow, TStaff& AStaff) {
  AStaff.SetID(ARow.Int(QStringLiteral("staffID")));
  AStaff.SetKey(ARow.Str(QStringLiteral("staffKey")));
  AStaff.SetShopKey(ARow.Str(QStringLiteral("shopKey")));
  AStaff.SetFamilyName(ARow.Str(QStringLiteral("familyName")));
  AStaff.SetFirstName(ARow.Str(QStringLiteral("firstName")));
  AStaff.SetKanaFamilyName(ARow.Str(QStringLiteral("kanaFamilyName")));
  AStaff.SetKanaFirstName(ARow.Str(QStringLiteral("kanaFirstName")));
  AStaff.SetShortName(ARow.Str(QStringLiteral("shortName")));
  AStaff.SetVisible(ARow.Bool(QStringLiteral("visible")));
  AStaff.SetSortIndex(ARow.Int(QStringLiteral("sortIndex")));
  AStaff.SetSexuality(static_cast<qint8>(ARow.Int(QStringLiteral("sexuality"))));
  // The enums are stored as their integer values and cast back without a range check, so
  // renumbering an enumerator would change what existing rows mean.
  AStaff.SetBloodType(static_cast<TBloodType>(ARow.Int(QStringLiteral("bloodType"))));
  AStaff.SetMarriageState(static_cast<TMarriageState>(ARow.Int(QStringLiteral("marriageState"))));
  AStaff.Birthday().SetDate(ARow.Time(QStringLiteral("birthday")));
  AStaff.SetPost(ARow.Str(QStringLiteral("post")));
  ARow.ReadAddress(AStaff.Address());
  AStaff.SetEmploymentKind(
      static_cast<TEmploymentKind>(ARow.Int(QStringLiteral("employmentKind"))));
  AStaff.SetStaffKind(static_cast<TStaffKind>(ARow.Int(QStringLiteral("staffKind"))));
  AStaff.SetIsFree(ARow.Bool(QStringLiteral("isFree")));
  AStaff.SetIsStylist(ARow.Bool(QStringLiteral("isStylist")));
  AStaff.SetEnterYear(ARow.Int(QStringLiteral("enterYear")));
  AStaff.SetEntranceDate(ARow.Time(QStringLiteral("entranceDate")));
  AStaff.SetLeaveDate(ARow.Time(QStringLiteral("leaveDate")));
  // Status after the leave date (a leaver without a date leaves today), then the
  // suspended flag of its own column.
  AStaff.SetStatus(static_cast<TEmploymentStatus>(ARow.Int(QStringLiteral("status"))));
  AStaff.SetSuspended(ARow.Bool(QStringLiteral("suspended")));
  AStaff.SetAttendanceCheckMode(
      static_cast<TAttendanceCheckMode>(ARow.Int(QStringLiteral("attendanceCheckMode"))));
  AStaff.SetRankKey(ARow.Str(QStringLiteral("rankKey")));
  AStaff.SetHomeStateKey(ARow.Str(QStringLiteral("homeStateKey")));
  // Key lists share one text column each, as comma text; StaffRow writes them back with
  // KeysToCommaText.
  CommaTextToKeys(ARow.Str(QStringLiteral("hobbyKeys")), AStaff.HobbyKeys());
  CommaTextToKeys(ARow.Str(QStringLiteral("serviceKeys")), AStaff.ServiceKeys());
  AStaff.SetPrimaryServiceKey(ARow.Str(QStringLiteral("primaryServiceKey")));
  CommaTextToKeys(ARow.Str(QStringLiteral("displayShopKeys")), AStaff.DisplayShopKeys());
  AStaff.SetSubsidiaryKey(ARow.Str(QStringLiteral("subsidiaryKey")));
  AStaff.SetMyNumber(ARow.Str(QStringLiteral("myNumber")));
  AStaff.SetEmploymentInsuranceCode(ARow.Str(QStringLiteral("employmentInsuranceCode")));
  // A NULL rate is not the same as a rate of 0: the setter is skipped and the staff member keeps
  // the rate it was constructed with.
  if (!ARow.IsNull(QStringLiteral("employmentInsuranceRate")))
    AStaff.SetEmploymentInsuranceRate(ARow.Float(QStringLiteral("employmentInsuranceRate")));
  AStaff.SetBarcode(ARow.Str(QStringLiteral("barcode")));
  AStaff.SetDefaultCapacity(ARow.Int(QStringLiteral("defaultCapacity")));
  AStaff.SetComment(ARow.Str(QStringLiteral("comment")));
  AStaff.SetDefaultImageKey(ARow.Str(QStringLiteral("defaultImageKey")));
  AStaff.SetLicenseDate(ARow.Time(QStringLiteral("licenseDate")));
  AStaff.SetManagementDate(ARow.Time(QStringLiteral("managementDate")));
  AStaff.SetMemo(ARow.Str(QStringLiteral("memo")));
  AStaff.Tags().SetAsString(ARow.Str(QStringLiteral("tags")));
  ARow.ReadStamps(AStaff);
}

// Builds the full column set for a save, the counterpart of ReadStaffRow. A new staff field has to
// be added in both, or it is lost between a save and the next load. The company and the update key
// come from the caller, as the staff object does not supply them.
TRowValues StaffRow(const TStaff& AStaff, int ACompanyID, const QString& AUpdateKey) {
  TRowValues row;
  row.Add(QStringLiteral("companyID"), ACompanyID);
  row.Add(QStringLiteral("staffID"), AStaff.ID());
  row.Add(QStringLiteral("staffKey"), AStaff.Key());
  row.Add(QStringLiteral("shopKey"), AStaff.ShopKey());
  row.Add(QStringLiteral("familyName"), AStaff.FamilyName());
  row.Add(QStringLiteral("firstName"), AStaff.FirstName());
  row.Add(QStringLiteral("kanaFamilyName"), AStaff.KanaFamilyName());
  row.Add(QStringLiteral("kanaFirstName"), AStaff.KanaFirstName());
  row.Add(QStringLiteral("shortName"), AStaff.ShortName());
  row.Add(QStringLiteral("visible"), AStaff.Visible());
  row.Add(QStringLiteral("sortIndex"), AStaff.SortIndex());
  row.Add(QStringLiteral("sexuality"), static_cast<int>(AStaff.Sexuality()));
  row.Add(QStringLiteral("bloodType"), static_cast<int>(AStaff.BloodType()));
  row.Add(QStringLiteral("marriageState"), static_cast<int>(AStaff.MarriageState()));
  row.Add(QStringLiteral("birthday"), SqlDate(AStaff.Birthday().Date()));
  row.Add(QStringLiteral("post"), AStaff.Post());
  row.AddAddress(AStaff.Address());
  row.Add(QStringLiteral("employmentKind"), static_cast<int>(AStaff.EmploymentKind()));
  row.Add(QStringLiteral("staffKind"), static_cast<int>(AStaff.StaffKind()));
  row.Add(QStringLiteral("isFree"), AStaff.IsFree());
  row.Add(QStringLiteral("isStylist"), AStaff.IsStylist());
  row.Add(QStringLiteral("enterYear"), AStaff.EnterYear());
  row.Add(QStringLiteral("entranceDate"), SqlDate(AStaff.EntranceDate()));
  row.Add(QStringLiteral("leaveDate"), SqlDate(AStaff.LeaveDate()));
  row.Add(QStringLiteral("status"), static_cast<int>(AStaff.Status()));
  // Written for queries on the table only: ReadStaffRow does not read this column back, but sets
  // the status, the leave date and the suspended flag.
  row.Add(QStringLiteral("enrolled"), AStaff.Enrolled());
  row.Add(QStringLiteral("suspended"), AStaff.Suspended());
  row.Add(QStringLiteral("attendanceCheckMode"), static_cast<int>(AStaff.AttendanceCheckMode()));
  row.Add(QStringLiteral("rankKey"), AStaff.RankKey());
  row.Add(QStringLiteral("homeStateKey"), AStaff.HomeStateKey());
  row.Add(QStringLiteral("hobbyKeys"), KeysToCommaText(AStaff.HobbyKeys()));
  row.Add(QStringLiteral("serviceKeys"), KeysToCommaText(AStaff.ServiceKeys()));
  row.Add(QStringLiteral("primaryServiceKey"), AStaff.PrimaryServiceKey());
  row.Add(QStringLiteral("displayShopKeys"), KeysToCommaText(AStaff.DisplayShopKeys()));
  row.Add(QStringLiteral("subsidiaryKey"), AStaff.SubsidiaryKey());
  row.Add(QStringLiteral("myNumber"), AStaff.MyNumber());
  row.Add(QStringLiteral("employmentInsuranceCode"), AStaff.EmploymentInsuranceCode());
  row.Add(QStringLiteral("employmentInsuranceRate"), AStaff.EmploymentInsuranceRate());
  row.Add(QStringLiteral("barcode"), AStaff.Barcode());
  row.Add(QStringLiteral("defaultCapacity"), AStaff.DefaultCapacity());
  row.Add(QStringLiteral("comment"), AStaff.Comment());
  row.Add(QStringLiteral("defaultImageKey"), AStaff.DefaultImageKey());
  row.Add(QStringLiteral("licenseDate"), SqlDate(AStaff.LicenseDate()));
  row.Add(QStringLiteral("managementDate"), SqlDate(AStaff.ManagementDate()));
  row.Add(QStringLiteral("memo"), AStaff.Memo());
  row.Add(QStringLiteral("tags"), AStaff.Tags().AsString());
  row.Add(QStringLiteral("deleted"), AStaff.Deleted());
  row.Add(QStringLiteral("updateKey"), AUpdateKey);
  row.Add(QStringLiteral("registerTime"), SqlDateTime(AStaff.RegisterTime()));
  return row;
}

}  // namespace

// Describes how staff numbers are drawn, from the staffID column of the staff table. GetNewStaffID
// and SaveStaff both go through it, so they draw from the same sequence.
TNumberDraw TMasterDatabase::StaffNumberDraw() const {
  return CompanyNumberDraw(QStringLiteral("staff"), QStringLiteral("staffID"));
}

int TMasterDatabase::GetNewStaffID() {
  return DrawNumber(StaffNumberDraw());
}

// Gives nullptr for an unknown key. The query does not test the deleted flag, so a deleted staff
// member is loaded like any other.
std::unique_ptr<TStaff> TMasterDatabase::LoadStaff(const QString& AKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM staff WHERE staffKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return nullptr;
  auto staff = std::make_unique<TStaff>();
  ReadStaffRow(TRowReader(rows), *staff);
  LoadContacts(staff.get());
  return staff;
}

// Brings AStaffList up to date for one shop, or for the whole company when AShopKey is empty. It
// returns 0 without reading rows when the list is filled, was filled for the same shop and is no
// older than the table; otherwise it returns what RefreshList reports. Deleted staff are read too,
// as the query does not filter them out.
int TMasterDatabase::LoadStaffs(const QString& AShopKey, TStaffList& AStaffList,
                                bool AWithContact) {
  // A list filled for one shop must not answer for another (or for all shops).
  const bool filterChanged = FilterChanged(&AStaffList, AShopKey);
  // An empty list is always read: with no row stamped, both update times are 0.
  if (!filterChanged && !AStaffList.IsEmpty() &&
      GetTableUpdateTime(QStringLiteral("staff")) <= TBaseList<TStaff>::GetUpdateTime(AStaffList))
    return 0;
  // The company condition applies in both cases; the shop condition and its parameter are added
  // together, so that the marker and its value cannot get out of step.
  TSqlParams params{{QStringLiteral("COMPANYID"), Account()->CompanyID()}};
  QString filter;
  if (!AShopKey.isEmpty()) {
    filter = QStringLiteral(" AND ( staff.shopKey=:SHOPKEY)");
    params << qMakePair(QStringLiteral("SHOPKEY"), QVariant(AShopKey));
  }
  const TQueryResult rows = Select(
      QStringLiteral(
          "SELECT * FROM staff WHERE ( staff.companyID=:COMPANYID ) %1 ORDER BY sortIndex,staffID")
          .arg(filter),
      params);
  // Rows are matched to the list by staffKey. The first lambda makes an empty staff object and the
  // second fills one from its row. The changed filter is passed on because entries left from
  // another shop have to be told apart from a plain update.
  return RefreshList<TStaff>(
      rows, QStringLiteral("staffKey"), AStaffList,
      [](const TRowReader&) { return std::make_unique<TStaff>(); },
      [&](const TRowReader& ARow, TStaff& AStaff) {
        ReadStaffRow(ARow, AStaff);
        // Contacts are loaded separately for each staff member filled, so asking for them on a
        // long list costs far more than the one SELECT above.
        if (AWithContact) LoadContacts(&AStaff);
      },
      filterChanged);
}

// An ID below 1 marks a staff member who has no number yet; SaveNumbered is told so and hands the
// number to AssignMasterNumber. The statement comes from a lambda so that it reads the ID and key
// when SaveNumbered calls it, not before. The object itself is changed by the save.
int TMasterDatabase::SaveStaff(TStaff* AStaff) {
  SaveNumbered(
      StaffNumberDraw(), AStaff->ID() < 1, [&](int AID) { AssignMasterNumber(AStaff, AID); },
      // The statement is built here, whatever string concatenation this file is compiled
      // with: a builder returned from the lambda would point at temporaries already gone.
      [&]() -> QString {
        // Has to run before the text is composed, because the contacts are written from the object
        // just below.
        AStaff->UpdateContactName();
        // The staff row and the contacts go out as one batch, joined by ";", which is why the row
        // is composed with its values in the text rather than bound.
        return StaffRow(*AStaff, Account()->CompanyID(), Account()->UpdateKey())
                   .ComposedReplace(QStringLiteral("staff")) +
               QStringLiteral(";\r\n") + GetSaveContactsSQL(AStaff->Key(), AStaff->Contacts());
      });
  // For a new staff member this is the number assigned during the save.
  return AStaff->ID();
}

// Only sets the deleted flag, so the row stays and RestoreStaff can clear the flag again. Queries
// that want live staff have to test the flag themselves.
int TMasterDatabase::DeleteStaff(const QString& AKey) {
  return SetDeleted(QStringLiteral("staff"), QStringLiteral("staffKey"), AKey, true);
}

int TMasterDatabase::RestoreStaff(const QString& AKey) {
  return SetDeleted(QStringLiteral("staff"), QStringLiteral("staffKey"), AKey, false);
}

// RowName receives both the full name, joined with a blank, and the short name, and
// AShortNameFirst tells it which to prefer. CONCAT gives NULL when either part is NULL.
QString TMasterDatabase::GetStaffName(const QString& AKey, bool AShortNameFirst) {
  return RowName(QStringLiteral("SELECT CONCAT(familyName,' ',firstName) AS name, shortName FROM "
                                "staff WHERE staffKey=:KEY"),
                 AKey, AShortNameFirst);
}

// Finds the staff member whose full name contains AName. The query joins family and first name
// without a gap, so half-width and full-width (U+3000) blanks are taken out first: "AB CD" becomes
// "ABCD" and matches family name "AB" with first name "CD". Gives an empty string when nobody
// matches.
QString TMasterDatabase::FindStaffKey(const QString& AName) {
  QString name = AName;
  name.remove(QLatin1Char(' ')).remove(QChar(0x3000));
  name = name.trimmed();
  // An empty pattern would match everyone.
  if (name.isEmpty()) return QString();
  // The name stands inside the LIKE pattern, so it goes through EscapeSqlLikeText, which keeps a
  // "%" in it from acting as a wildcard. Sorting by deleted first lets a live match win over a
  // deleted one; the sort index and then the ID decide between several.
  const TQueryResult rows = Select(
      QStringLiteral("SELECT staffKey FROM staff WHERE CONCAT(familyName,firstName) LIKE '%") +
          EscapeSqlLikeText(name) +
          QStringLiteral(
              "%' AND companyID=:COMPANYID ORDER BY deleted, sortIndex, staffID LIMIT 1"),
      {{QStringLiteral("COMPANYID"), Account()->CompanyID()}});
  return rows.IsEmpty() ? QString() : rows.Value(0, 0).toString();
}

// Tells whether a staff member is shown in a shop: either the shop is in displayShopKeys or it is
// the staff member's own. An unknown staff key gives false.
bool TMasterDatabase::StaffIsDisplay(const QString& AStaffKey, const QString& AShopKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT shopKey,displayShopKeys FROM staff WHERE staffKey=:KEY"),
             {{QStringLiteral("KEY"), AStaffKey}});
  if (rows.IsEmpty()) return false;
  TStringList shops;
  shops.SetCommaText(rows.Value(0, 1).toString());
  // The own shop counts even when displayShopKeys does not list it. With own shop S1 and display
  // shops "S2,S3", the list searched is S2, S3, S1.
  shops.Add(rows.Value(0, 0).toString());
  return shops.IndexOf(AShopKey) >= 0;
}

// Looks up the shop key first and leaves the rest to LoadShop. An unknown staff member gives
// nullptr without a second query.
std::unique_ptr<TShop> TMasterDatabase::LoadStaffShop(const QString& AStaffKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT shopKey FROM staff WHERE staffKey=:KEY"),
                                   {{QStringLiteral("KEY"), AStaffKey}});
  return rows.IsEmpty() ? nullptr : LoadShop(rows.Value(0, 0).toString());
}

}  // namespace pelok
