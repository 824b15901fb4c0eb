#include "ui/timecards/staffcountform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "databases/attendancesettings.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/staffcountstorage.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: the company rows close with a totals row that is no stored record.
namespace pelok {

namespace {

const QString StaffCountSection = QStringLiteral("Attendance");
const QString StaffCountPriceKey = QStringLiteral("PricePerStaff");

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
  if (Term().Mode() != tmMonth) Term().SetMode(tmMonth);
  Term().SetCutOff(ReadAttendanceSettings(LocalSetting()).CutOff);
  FGrid->SetColCount(5);
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  const char* const headers[] = {"", "所属名", "店舗数", "スタッフ数", "金額"};
  const int widths[] = {28, 200, 100, 100, 100};
  for (int col = 0; col < 5; ++col) {
    FGrid->SetCells(col, 0, QString::fromUtf8(headers[col]));
    FGrid->SetColWidths(col, widths[col]);
  }
  SetPrintGrid(FGrid);
}

void TStaffCountForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FEBoxPrice->setText(
      QString::number(LocalSetting().ReadInteger(StaffCountSection, StaffCountPriceKey, 300)));
}

void TStaffCountForm::SaveOptions() {
  bool ok = false;
  const int price = FEBoxPrice->text().trimmed().toInt(&ok);
  LocalSetting().WriteInteger(StaffCountSection, StaffCountPriceKey, ok ? price : 0);
  TCustomTotalizationForm::SaveOptions();
}

void TStaffCountForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  const qint64 price = LocalSetting().ReadInteger(StaffCountSection, StaffCountPriceKey, 300);
  FGrid->Clear(true);
  const std::vector<TStaffCountRow> rows = LoadStaffCounts(Database(), Term().EndDate());
  FGrid->SetRowCount(int(rows.size()) + 2);
  const QString format = QStringLiteral(",0");
  qint64 shops = 0, staffs = 0, amount = 0;
  int r = 1;
  for (const TStaffCountRow& row : rows) {
    FGrid->SetCells(0, r, row.SubsidiaryKey);
    FGrid->SetCells(1, r, row.Name);
    FGrid->SetCells(2, r, FormatFloat(format, row.ShopCount));
    FGrid->SetCells(3, r, FormatFloat(format, row.StaffCount));
    FGrid->SetCells(4, r, FormatFloat(format, double(price * row.StaffCount)));
    shops += row.ShopCount;
    staffs += row.StaffCount;
    amount += price * row.StaffCount;
    ++r;
  }
  FGrid->SetCells(1, r, QStringLiteral("合計"));
  FGrid->SetCells(2, r, FormatFloat(format, double(shops)));
  FGrid->SetCells(3, r, FormatFloat(format, double(staffs)));
  FGrid->SetCells(4, r, FormatFloat(format, double(amount)));
}

void TStaffCountForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  if (ACol == 0 && !AParam.Text.isEmpty()) {
    AParam.DrawStyle = cdsImage;
    AParam.Text = QString::number(FSubsidiaryImageIndex);
    AParam.ImageMargin = (FGrid->ColWidths(0) - 18) / 2;
  } else if (ACol >= 2) {
    AParam.Alignment = taRightJustify;
  }
}

}  // namespace pelok
