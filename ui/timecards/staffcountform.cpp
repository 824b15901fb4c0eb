/*
 * Lists, for one month, the shops and staff members of each subsidiary with an amount of price
 * times staff, and closes with a total line. One static column table describes the grid and serves
 * its setup, its filling and its cell drawing. The price per head travels through the local
 * settings: LoadOptions shows it, SaveOptions stores it, and RefreshData reads it from there, so a
 * newly typed price counts once SaveOptions has run.
 */
#include "ui/timecards/staffcountform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <vector>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/attendancesettings.h"
#include "databases/staffcountstorage.h"
#include "lib/formats.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// A subsidiary's line, or the total (no key).
struct TStaffCountLine {
  // Empty on the total line, which is how GridGetCellParam knows to leave the icon out.
  QString SubsidiaryKey;  // the subsidiary's icon where there is one
  QString Name;
  qint64 ShopCount = 0;
  qint64 StaffCount = 0;
  qint64 Amount = 0;
};

// Built once on the first call and then shared. SetupGrid, Fill and GetCellParam must all use this
// same table, because the column order here is the column order of the grid.
const TColumnTable<TStaffCountLine>& StaffCountColumns() {
  static const TColumnTable<TStaffCountLine> table = [] {
    using TLine = TStaffCountLine;
    TColumnTable<TLine> columns;
    // The key is put in the cell as text; GridGetCellParam swaps it for the icon when the cell is
    // drawn.
    columns.AddText(QString(), 28, [](const TLine& A) { return A.SubsidiaryKey; });
    columns.AddText(QStringLiteral("所属名"), 200, [](const TLine& A) { return A.Name; });
    columns.AddNumber(QStringLiteral("店舗数"), 100, QStringLiteral(",0"),
                      [](const TLine& A) { return double(A.ShopCount); });
    columns.AddNumber(QStringLiteral("スタッフ数"), 100, QStringLiteral(",0"),
                      [](const TLine& A) { return double(A.StaffCount); });
    columns.AddNumber(QStringLiteral("金額"), 100, QStringLiteral(",0"),
                      [](const TLine& A) { return double(A.Amount); });
    return columns;
  }();
  return table;
}

}  // namespace

TStaffCountForm::TStaffCountForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("StaffCountForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("StaffCountForm_Grid"));
  layout->addWidget(FGrid);
  FGrid->SetRowSelect(true);
  FGrid->SetReadOnly(true);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FSubsidiaryImageIndex = resources->ImageIndex(QStringLiteral("ios-folder-outline"), 18);
  }
  auto* price = new QWidget(GroupOption());
  auto* row = new QHBoxLayout(price);
  row->setContentsMargins(0, 0, 0, 0);
  FEBoxPrice = new QLineEdit(price);
  FEBoxPrice->setObjectName(QStringLiteral("EBoxPrice"));
  FEBoxPrice->setFixedWidth(80);
  FEBoxPrice->setAlignment(Qt::AlignRight);
  FEBoxPrice->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FEBoxPrice));
  row->addWidget(FEBoxPrice);
  row->addWidget(new QLabel(QStringLiteral("円/人"), price));
}

TStaffCountForm::~TStaffCountForm() {
  // The callback captures this form, while the grid is a child widget that lives on until the base
  // destructor runs. Clearing it keeps the grid from calling into a form already half destroyed.
  FGrid->OnGetCellParam = nullptr;
}

void TStaffCountForm::InitControls() {
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  SetFutureYears(1);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("所属スタッフ数一覧"));
  SetImageName(QStringLiteral("ios-people"));
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstNone);
  SetEnabledCutOff(true);
  // The amount is the typed price per staff member, outside any tax type.
  SetInformationTypes({});
  // The list is made for whole months, and the cut-off from the settings decides which day
  // RefreshData gets as the term's end date.
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  Term().SetCutOff(ReadAttendanceSettings(LocalSetting()).CutOff);
  StaffCountColumns().SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
  SetPrintGrid(FGrid);
}

void TStaffCountForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FEBoxPrice->setText(QString::number(ReadAttendanceSettings(LocalSetting()).PricePerStaff));
}

void TStaffCountForm::SaveOptions() {
  // An empty box, or a number too large for an int, fails to convert and is stored as 0.
  bool ok = false;
  const int price = FEBoxPrice->text().trimmed().toInt(&ok);
  TAttendanceSettings options;
  options.PricePerStaff = ok ? price : 0;
  WriteAttendancePricePerStaff(LocalSetting(), options);
  TCustomTotalizationForm::SaveOptions();
}

void TStaffCountForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // Held as 64 bits so that the product with the staff count is too: 300 yen for 12 staff members
  // gives 3600.
  const qint64 price = ReadAttendanceSettings(LocalSetting()).PricePerStaff;
  std::vector<TStaffCountLine> lines;
  TStaffCountLine total;
  total.Name = QStringLiteral("合計");
  for (const TStaffCountRow& row : LoadStaffCounts(Database(), Term().EndDate())) {
    // The values follow the field order of TStaffCountLine, so a field added or moved there must
    // be matched here.
    lines.push_back(
        {row.SubsidiaryKey, row.Name, row.ShopCount, row.StaffCount, price * row.StaffCount});
    total.ShopCount += row.ShopCount;
    total.StaffCount += row.StaffCount;
    total.Amount += price * row.StaffCount;
  }
  lines.push_back(total);
  StaffCountColumns().Fill(*FGrid, lines);
}

void TStaffCountForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  StaffCountColumns().GetCellParam(ACol, ARow, AParam);
  // Column 0 holds the subsidiary key as text. Where it isn't empty, the text becomes the image
  // index and the margin centres the 18-pixel icon: at the initial width of 28 that is (28 - 18) /
  // 2 = 5.
  if (ACol == 0 && !AParam.Text.isEmpty()) {
    AParam.DrawStyle = cdsImage;
    AParam.Text = QString::number(FSubsidiaryImageIndex);
    AParam.ImageMargin = (FGrid->ColWidths(0) - 18) / 2;
  }
}

}  // namespace pelok
