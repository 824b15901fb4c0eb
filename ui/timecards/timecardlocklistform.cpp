/*
 * Shows, for the staff of one shop, how far each pay month's time cards are protected, and locks
 * or releases one staff member's month at a time. RefreshData builds the months from the term,
 * picks the staff, fetches the lock counts and fills the grid. It leaves behind FMonths,
 * FRowStaffs and FUnlocked, which must match the grid's columns and rows because painting and the
 * lock actions index into them. ActionLockExecute maps the current cell back to a staff member and
 * month, writes the change and refreshes.
 */
#include "ui/timecards/timecardlocklistform.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/attendancesettings.h"
#include "databases/timecardscreenstorage.h"
#include "lib/formats.h"
#include "lib/staffs.h"
#include "ui/common/attendancerights.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/timecards/timecardtexts.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Columns 0 and 1 hold the staff key (drawn as an icon) and the name; month i of FMonths sits in
// column i + 2.
constexpr int FirstMonthCol = 2;
const QColor UnprotectedColor(0x00, 0x80, 0x80);

}  // namespace

TTimeCardLockListForm::TTimeCardLockListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TimeCardLockListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(
      ClientArea(), {.Name = QStringLiteral("TimeCardLockListForm_Grid"),
                     .ColSizing = true,
                     .StoreColWidths = true,
                     .CellParam = std::bind_front(&TTimeCardLockListForm::GridGetCellParam, this),
                     // The icon column exports as the staff member's ID.
                     .SaveToCSV = [this](int ACol, int ARow, QString& S) {
                       if (ACol != 0) return;
                       // Cell 0 keeps the staff key as its text. The totals row has none, so it
                       // exports an empty ID.
                       const QString key = FGrid->Cells(0, ARow);
                       S = ARow == 0 ? QStringLiteral("ID")
                           : key.isEmpty()
                               ? QString()
                               : FormatFloat(StaffIDFormat(),
                                             GetIDFromKey(key, QStringLiteral("STAFF")));
                     }});
  layout->addWidget(FGrid);
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FPersonImage = resources->ImageIndex(QStringLiteral("ios-person"), 18);
  }
  // A range of months, also before the first showing sets the screen up.
  TTermData term;
  term.SetMode(tmMonthRange);
  // Assign tells nobody: the bar is built at the first showing.
  Term().Assign(&term);
}

TTimeCardLockListForm::~TTimeCardLockListForm() {
  // Both handlers use this object, so they are detached before its members go and the grid cannot
  // call back into a half-destroyed form.
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnSaveToCSV = nullptr;
}

void TTimeCardLockListForm::AddActions() {
  AddActionTable({
      {&FActionLock, QStringLiteral("ActionLock"), QStringLiteral("保護する"),
       [this] { ActionLockExecute(true); }, QString(), QStringLiteral("android-lock")},
      {&FActionUnlock, QStringLiteral("ActionUnlock"), QStringLiteral("保護解除"),
       [this] { ActionLockExecute(false); }, QString(), QStringLiteral("android-unlock")},
  });
  TCustomTotalizationForm::AddActions();
}

void TTimeCardLockListForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  SetEnabledManualTerm(false);
  // The list starts on the workstation's shop: no all-shops line.
  SetUnSelectedShopText(QString());
  if (Term().Mode() != tmMonthRange) Term().SetMode(tmMonthRange);
  TCustomTotalizationForm::InitControls();
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("データ保護状況"));
  SetImageName(QStringLiteral("android-lock"));
  SetStaffSelectType(tstNone);
}

// AYM is year * 100 + month, so 202403 splits into 2024 and 3. The result depends on the term's
// cut-off, which RefreshData sets from the attendance settings first.
void TTimeCardLockListForm::MonthPeriod(int AYM, TDateTime& AStart, TDateTime& AEnd) const {
  TCommonDlg::CutOffTerm(AYM / 100, AYM % 100, Term().CutOff(), AStart, AEnd);
}

int TTimeCardLockListForm::MonthOfCol(int ACol) const {
  // Column 2 gives index 0, the first month. The key and name columns give a negative index and so
  // 0, which ActionLockExecute takes as no month.
  const int index = ACol - FirstMonthCol;
  return index >= 0 && index < static_cast<int>(FMonths.size()) ? FMonths[index] : 0;
}

// Filled cell by cell: a matrix of staff members by months, with a totals row.
void TTimeCardLockListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  const TAttendanceSettings attendance = ReadAttendanceSettings(LocalSetting());
  // Must come before the month loop, since MonthPeriod reads this cut-off for the date range of
  // each month.
  Term().SetCutOff(attendance.CutOff);
  FShowRankColor = attendance.ShowRankColor;
  FGrid->SetRowCount(2);
  FGrid->Clear(false);
  FMonths.clear();
  std::vector<TTimeCardTerm> terms;
  // Steps through year * 100 + month values: after 202312 comes (2023 + 1) * 100 + 1 = 202401, not
  // 202313.
  for (int ym = Term().StartYM(); ym <= Term().EndYM();
       ym = ym % 100 == 12 ? (ym / 100 + 1) * 100 + 1 : ym + 1) {
    TDateTime start = 0, end = 0;
    MonthPeriod(ym, start, end);
    terms.push_back({ym, start, end});
    FMonths.push_back(ym);
  }
  FGrid->SetColCount(FirstMonthCol + static_cast<int>(FMonths.size()));
  FGrid->SetFixedCols(FirstMonthCol);
  FGrid->SetFixedRows(1);
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 100);
  for (size_t i = 0; i < FMonths.size(); ++i) {
    const int ym = FMonths[i];
    // The year is written on the first column and where it changes: 202311 to 202402 reads
    // 2023年11月, 12月, 2024年1月, 2月.
    const bool withYear = i == 0 || FMonths[i - 1] / 100 != ym / 100;
    FGrid->SetCells(FirstMonthCol + static_cast<int>(i), 0,
                    withYear ? QStringLiteral("%1年%2月").arg(ym / 100).arg(ym % 100)
                             : QStringLiteral("%1月").arg(ym % 100));
    FGrid->SetColWidths(FirstMonthCol + static_cast<int>(i), 88);
  }

  const QString shopKey = ShopKey();
  FRowStaffs.clear();
  QStringList keys;
  const TObjectList<TStaff>& staffs = Staffs();
  for (int i = 0; i < staffs.Count(); ++i) {
    const TStaff* staff = staffs[i];
    if (staff->Deleted() || !staff->CheckEnrolled(Term().StartDate())) continue;
    // A staff member is listed when the shop is their own or among their display shops; an empty
    // shop key lets all shops through.
    if (!shopKey.isEmpty() && staff->ShopKey() != shopKey &&
        staff->DisplayShopKeys().IndexOf(shopKey) < 0)
      continue;
    FRowStaffs.push_back(staff);
    keys << staff->Key();
  }
  // Counted by the listed staff, whichever shop is their own.
  QHash<QString, TTimeCardLockCount> counts;
  // Indexed by staff key and month joined with a slash; the lookup while filling the cells must
  // build the same string.
  for (const TTimeCardLockCount& count : LoadTimeCardLockCounts(Database(), keys, terms))
    counts.insert(count.StaffKey + QLatin1Char('/') + QString::number(count.YM), count);
  Database().LoadMasters(QStringLiteral("STAFFRANK"), FStaffRanks, 0);

  const int rows = static_cast<int>(FRowStaffs.size());
  // One header row and one totals row are added: three staff members give five rows, with staff in
  // rows 1 to 3 and totals in row 4.
  FGrid->SetRowCount(rows + 2);
  // Sized like the grid, header and totals included, so it is indexed by grid row directly, while
  // FRowStaffs needs row - 1.
  FUnlocked.assign(rows + 2, std::vector<int>(FMonths.size(), 0));
  std::vector<int> protectedStaffs(FMonths.size(), 0);
  for (int r = 0; r < rows; ++r) {
    const TStaff* staff = FRowStaffs[r];
    FGrid->SetCells(0, r + 1, staff->Key());
    FGrid->SetCells(1, r + 1, staff->DisplayName());
    for (size_t m = 0; m < FMonths.size(); ++m) {
      const auto found =
          counts.constFind(staff->Key() + QLatin1Char('/') + QString::number(FMonths[m]));
      QString text;
      // A month without a count entry, or with cards but none locked, stays blank; zero cards show
      // a dash. With 20 cards, 20 locked shows as fully protected, and 15 locked shows 5
      // unprotected and stores 5 for the text colour.
      if (found != counts.constEnd()) {
        if (found->Count <= 0) {
          text = QStringLiteral("-");
        } else if (found->LockCount >= found->Count) {
          text = QStringLiteral("すべて保護");
          // Adds one per staff member whose month is fully locked, so the totals row counts staff
          // members, not cards.
          ++protectedStaffs[m];
        } else if (found->LockCount > 0) {
          FUnlocked[r + 1][m] = found->Count - found->LockCount;
          text = QStringLiteral("%1件が未保護").arg(FUnlocked[r + 1][m]);
        }
      }
      FGrid->SetCells(FirstMonthCol + static_cast<int>(m), r + 1, text);
    }
  }
  const int totalRow = rows + 1;
  FGrid->SetCells(1, totalRow, QStringLiteral("保護件数"));
  for (size_t m = 0; m < FMonths.size(); ++m)
    FGrid->SetCells(FirstMonthCol + static_cast<int>(m), totalRow,
                    FormatFloat(QStringLiteral(",0"), protectedStaffs[m]));
}

void TTimeCardLockListForm::ActionLockExecute(bool ALock) {
  const int row = FGrid->Row();
  // Staff rows only: the totals row names no staff member.
  if (row < 1 || row > static_cast<int>(FRowStaffs.size())) return;
  const TStaff* staff = FRowStaffs[row - 1];
  const QString name = FGrid->Cells(1, row);
  const int ym = MonthOfCol(FGrid->Col());
  // A cell in the key or name column has no month, so the action ends here without asking.
  if (name.isEmpty() || ym <= 0) return;
  const QString question =
      QStringLiteral("%1の%2年%3月度の勤怠データ%4\r\nよろしいですか？")
          .arg(name)
          .arg(ym / 100)
          .arg(ym % 100)
          .arg(ALock ? QStringLiteral("を保護します") : QStringLiteral("の保護を解除します"));
  if (MessageDlg(question, mtInformation, mbYes | mbCancel) != mrYes) return;
  TDateTime start = 0, end = 0;
  MonthPeriod(ym, start, end);
  LockTimeCards(Database(), staff->Key(), start, end, ALock);
  // Reloads the counts so that the cell texts, colours and totals follow the new lock state.
  RefreshData();
}

// Returns the colour of the first rank whose key matches. An invalid colour means rank colours are
// off or no rank matched, and the caller then keeps the cell's own background.
QColor TTimeCardLockListForm::GetStaffRankColor(const TStaff* AStaff) const {
  if (FShowRankColor && AStaff)
    for (int i = 0; i < FStaffRanks.Count(); ++i)
      if (FStaffRanks[i]->Key() == AStaff->RankKey()) return CellColorOf(FStaffRanks[i]->Color());
  return QColor();
}

void TTimeCardLockListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  const int staffRows = static_cast<int>(FRowStaffs.size());
  // The totals row has no entry in FRowStaffs, so it must leave before the lookup by ARow - 1
  // below.
  if (ARow > staffRows) {
    AParam.Alignment = taRightJustify;
    return;
  }
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    // Replaces only the drawn text with the image index; the cell itself still holds the staff key
    // that the CSV export reads.
    AParam.Text = QString::number(FPersonImage);
    // Centres the 18-pixel icon: at the initial width of 28 the margin is (28 - 18) / 2 = 5. The
    // width is read at each paint because columns can be resized.
    AParam.ImageMargin = (FGrid->ColWidths(0) - 18) / 2;
    const QColor color = GetStaffRankColor(FRowStaffs[ARow - 1]);
    if (color.isValid()) AParam.BackColor = color;
  } else if (ACol == 1) {
    AParam.Alignment = taLeftJustify;
  } else {
    AParam.Alignment = taCenter;
    const int month = ACol - FirstMonthCol;
    // Only partly protected months have a count above 0, so fully locked, blank and dash cells
    // keep the normal text colour.
    if (month >= 0 && month < static_cast<int>(FMonths.size()) && FUnlocked[ARow][month] > 0)
      AParam.TextColor = UnprotectedColor;
  }
}

}  // namespace pelok
