/*
 * Lists for one day, shop by shop, how far the entry of time cards has come. RefreshData drives
 * it: ShopLines picks the shops and sets group headings between them, CountStaff fills in the
 * counts and the missing names, and SummaryColumns turns the lines into cell texts.
 * GridGetCellParam later styles the cells from those texts alone, so the wording of the columns
 * and the painting depend on each other. The shop selection and the part-time option are kept in
 * LocalSetting.
 */
#include "ui/timecards/timecardsummaryform.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/timecardscreensettings.h"
#include "databases/settings/totalsettings.h"
#include "databases/staffcountstorage.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "lib/timecards.h"
#include "ui/common/commondialog.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

const QColor SummaryDoneColor(78, 108, 254);
const QColor SummaryNoneColor(173, 173, 173);

}  // namespace

struct TTimecardSummaryForm::TSummaryLine {
  TShop* Shop = nullptr;  // none: a group's name
  QString Name;
  int Expected = 0;
  int Off = 0;
  int Entered = 0;
  QString Missing;  // the names of those still without a card

  // Off counts only people without a card, so someone who has a card despite a day off stays in
  // this number. With 10 expected, 6 entered and 2 of the other 4 off, 8 are working and 2 are
  // missing.
  int Working() const { return Expected - Off; }
};

namespace {

using TSummaryLine = TTimecardSummaryForm::TSummaryLine;

const TColumnTable<TSummaryLine>& SummaryColumns() {
  // Built on the first call and shared from then on, so the column functions must not hold
  // anything that belongs to one form.
  static const TColumnTable<TSummaryLine> table = [] {
    using TLine = TSummaryLine;
    const QString format = QStringLiteral(",0");
    // The counts of a shop's line; a group's line shows only its name.
    auto count = [format](int (*AValue)(const TLine&)) {
      // Wraps a plain function into one that gives the cell's text. The lambdas passed in capture
      // nothing, which is what lets them convert to a function pointer.
      return [format, AValue](const TLine& A) {
        return A.Shop ? FormatFloat(format, AValue(A)) : QString();
      };
    };
    TColumnTable<TLine> columns;
    // The shop's key: the shop's icon on screen.
    columns.AddText(QString(), 28,
                    [](const TLine& A) { return A.Shop ? A.Shop->Key() : QString(); });
    columns.AddText(QStringLiteral("店舗名"), 160, [](const TLine& A) { return A.Name; });
    columns.AddText(
        QStringLiteral("入力状況"), 80,
        [](const TLine& A) {
          if (!A.Shop) return QString();
          // Requires someone working, so a shop whose staff are all off shows a dash and not the
          // word for finished. The next test also keeps the division below from a divisor of zero.
          // With 6 of 8 entered the value is 75.
          if (A.Working() > 0 && A.Working() == A.Entered) return QStringLiteral("完了");
          if (A.Working() < 1) return QStringLiteral("-");
          return FormatFloat(QStringLiteral("0%"), 100.0 * A.Entered / A.Working());
        },
        taCenter);
    columns.AddText(QStringLiteral("スタッフ数"), 80,
                    count([](const TLine& A) { return A.Expected; }), taRightJustify);
    columns.AddText(QStringLiteral("休み"), 80, count([](const TLine& A) { return A.Off; }),
                    taRightJustify);
    columns.AddText(QStringLiteral("入力済み"), 80, count([](const TLine& A) { return A.Entered; }),
                    taRightJustify);
    columns.AddText(QStringLiteral("未入力"), 80,
                    count([](const TLine& A) { return A.Working() - A.Entered; }));
    columns.AddText(QStringLiteral("未入力スタッフ"), 300,
                    [](const TLine& A) { return A.Missing; });
    columns.SetObjects(0, [](const TLine& A) -> TObject* { return A.Shop; });
    return columns;
  }();
  return table;
}

}  // namespace

TTimecardSummaryForm::TTimecardSummaryForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TimecardSummaryForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(
      ClientArea(), {.Name = QStringLiteral("TimecardSummaryForm_Grid"),
                     .CellParam = std::bind_front(&TTimecardSummaryForm::GridGetCellParam, this)});
  layout->addWidget(FGrid);
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FShopImageIndex = resources->ImageIndex(QStringLiteral("home"), 18);
  }
  SummaryColumns().SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
  FCBoxShowPartStaff = new QCheckBox(QStringLiteral("パート従業員を含める"), GroupOption());
  FCBoxShowPartStaff->setObjectName(QStringLiteral("CBoxShowPartStaff"));
  // Adds to the abilities the base class has set instead of replacing them. With this one,
  // FormActivate starts the refresh timer.
  SetAbilities(Abilities() | faAutoRefresh);
}

TTimecardSummaryForm::~TTimecardSummaryForm() {
  // The handler is bound to this, while the grid is a child widget that is deleted only after this
  // class's part has gone.
  FGrid->OnGetCellParam = nullptr;
}

void TTimecardSummaryForm::AddActions() {
  AddActionTable({
      {&FActionShopSelect, QStringLiteral("ActionShopSelect"), QStringLiteral("店舗選択"),
       [this] { ActionShopSelectExecute(); }, QStringLiteral("表示する店舗を選択します"),
       QStringLiteral("checkmark")},
  });
  TCustomTotalizationForm::AddActions();
}

void TTimecardSummaryForm::InitControls() {
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("勤怠入力状況一覧"));
  SetImageName(QStringLiteral("checkmark"));
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstNone);
  // Counts of staff members only: no amounts whose tax a note would tell.
  SetInformationTypes({});
  // The counts look at the start date alone, so any longer period would be misleading.
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  // An empty list means that no shop is filtered out. Skipping empty parts matters for that:
  // splitting an empty text would otherwise give one empty key, which makes the list look like a
  // selection.
  FSelectedShops =
      ReadTimecardSummarySettings(LocalSetting()).Shops.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void TTimecardSummaryForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FCBoxShowPartStaff->setChecked(ReadTimecardSummarySettings(LocalSetting()).ShowPartStaff);
}

void TTimecardSummaryForm::SaveOptions() {
  // Only the part-time option is filled in here. The shops keep their default in this object and
  // are saved by their own function in ActionShopSelectExecute.
  TTimecardSummarySettings settings;
  settings.ShowPartStaff = FCBoxShowPartStaff->isChecked();
  WriteTimecardSummaryOptions(LocalSetting(), settings);
  TCustomTotalizationForm::SaveOptions();
}

void TTimecardSummaryForm::ActionShopSelectExecute() {
  TShopMultiSelectParam param;
  param.SelectedShops = FSelectedShops.join(QLatin1Char(','));
  // Cancelling leaves both the selection and the saved setting as they were.
  if (!TCommonDlg::ExecuteShopMultiSelect(param)) return;
  FSelectedShops = param.SelectedShops.split(QLatin1Char(','), Qt::SkipEmptyParts);
  TTimecardSummarySettings settings;
  settings.Shops = param.SelectedShops;
  WriteTimecardSummaryShops(LocalSetting(), settings);
  RefreshData();
}

void TTimecardSummaryForm::RefreshData() {
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  std::vector<TSummaryLine> lines = ShopLines();
  // Must run before Fill, which reads the counts and names from the lines.
  CountStaff(lines);
  SummaryColumns().Fill(*FGrid, lines);
  // The missing staff's column as wide as its longest names.
  int widest = FGrid->ColWidths(7);
  const QFontMetrics metrics(FGrid->font());
  // Starts from the column's present width, so this step can widen the column but not narrow it.
  // Names 340 pixels wide ask for 356, with 16 for padding.
  for (const TSummaryLine& line : lines)
    if (line.Shop) widest = std::max(widest, metrics.horizontalAdvance(line.Missing) + 16);
  FGrid->SetColWidths(7, widest);
}

std::vector<TTimecardSummaryForm::TSummaryLine> TTimecardSummaryForm::ShopLines() const {
  std::vector<TShop*> shown;
  for (TShop* shop : Shops())
    if (FSelectedShops.isEmpty() || FSelectedShops.contains(shop->Key())) shown.push_back(shop);
  std::vector<TSummaryLine> lines;
  auto addShop = [&lines](TShop* AShop) {
    TSummaryLine line;
    line.Shop = AShop;
    line.Name = AShop->Name();
    lines.push_back(line);
  };
  auto addGroup = [&lines](const QString& AName) {
    TSummaryLine line;
    line.Name = AName;
    lines.push_back(line);
  };
  if (!ReadTotalSettings(LocalSetting()).EnabledSubsidiary) {
    for (TShop* shop : shown) addShop(shop);
  } else {
    // Starts with every shown shop and loses each one that is placed under a subsidiary; what
    // remains is listed at the end.
    std::vector<TShop*> unassigned = shown;
    for (const TMasterItem* subsidiary : Subsidiaries()) {
      // Shops of a deleted subsidiary are not lost: they stay among the unassigned.
      if (subsidiary->Deleted()) continue;
      std::vector<TShop*> members;
      for (TShop* shop : shown)
        if (shop->SubsidiaryKey() == subsidiary->Key()) members.push_back(shop);
      // A subsidiary without a shown shop gets no heading.
      if (members.empty()) continue;
      addGroup(subsidiary->Name());
      for (TShop* shop : members) {
        addShop(shop);
        std::erase(unassigned, shop);
      }
    }
    if (!unassigned.empty()) {
      // The heading is left out when no group came before it, so shops without any matching
      // subsidiary appear as a plain list.
      if (!lines.empty()) addGroup(QStringLiteral("未所属"));
      for (TShop* shop : unassigned) addShop(shop);
    }
  }
  return lines;
}

// Works in two passes with one read of the plans between them. The first collects each shop's
// expected staff and removes those with a card; the second removes those who are off. Whoever is
// then left in a shop's list is missing.
void TTimecardSummaryForm::CountStaff(std::vector<TSummaryLine>& ALines) const {
  const TDate day = Term().StartDate();
  // Read from the saved setting and not from the check box, so a new tick counts only once
  // SaveOptions has written it.
  const bool withPart = ReadTimecardSummarySettings(LocalSetting()).ShowPartStaff;
  // Per shop: its staff expected on the day and those who entered a card.
  std::vector<std::vector<const TStaff*>> missing(ALines.size());
  QStringList missingKeys;
  for (std::size_t i = 0; i < ALines.size(); ++i) {
    const TShop* shop = ALines[i].Shop;
    if (!shop) continue;
    std::vector<const TStaff*>& shopMissing = missing[i];
    for (const TStaff* staff : Staffs()) {
      // Staff count for the shop they belong to, and only if they are enrolled on the day shown.
      if (staff->Deleted() || !staff->CheckEnrolled(day) || staff->ShopKey() != shop->Key())
        continue;
      const TEmploymentKind kind = staff->EmploymentKind();
      if (kind == ekRegular || (withPart && kind == ekPart)) shopMissing.push_back(staff);
    }
    ALines[i].Expected = int(shopMissing.size());
    // Gets the same part-time choice as the expected staff, so that both numbers cover the same
    // kinds of employment.
    const QStringList entered =
        LoadTimeCardEnteredStaffKeys(Database(), shop->Key(), day, withPart);
    ALines[i].Entered = int(entered.size());
    // Done before the plans are read: those with a card need no plan, and they must not be counted
    // as off.
    std::erase_if(shopMissing,
                  [&entered](const TStaff* AStaff) { return entered.contains(AStaff->Key()); });
    for (const TStaff* staff : shopMissing) missingKeys << staff->Key();
  }
  // Those off by their plan are not missing: every plan of the day in one read.
  TObjectList<TLegacySchedule> plans;
  Database().LoadSchedules(missingKeys, day, day, plans);
  QSet<QString> offKeys;
  // Any planned shift other than the normal one counts as off. A person without a plan stays
  // missing.
  for (const TLegacySchedule* plan : plans)
    if (plan->Shift() != tcsNormal) offKeys.insert(plan->SourceKey());
  for (std::size_t i = 0; i < ALines.size(); ++i) {
    if (!ALines[i].Shop) continue;
    // The number of removed entries is the count of those off, and the same call leaves only the
    // missing staff for the names below.
    ALines[i].Off = int(std::erase_if(
        missing[i], [&offKeys](const TStaff* AStaff) { return offKeys.contains(AStaff->Key()); }));
    QStringList names;
    for (const TStaff* staff : missing[i]) names << staff->DisplayName();
    ALines[i].Missing = names.join(QLatin1Char('/'));
  }
}

void TTimecardSummaryForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  // A heading has a name but no shop key. Testing both cells keeps a wholly blank row from being
  // painted as a heading.
  const bool group = FGrid->Cells(0, ARow).isEmpty() && !FGrid->Cells(1, ARow).isEmpty();
  if (group) {
    AParam.BackColor = FGrid->FixedColColor();
    if (ACol >= 1) AParam.ExpandRect({edLeft});
    return;
  }
  SummaryColumns().GetCellParam(ACol, ARow, AParam);
  // The cell holds the shop's key; only the painted text is swapped for the image number, so the
  // grid keeps the key.
  if (ACol == 0 && !AParam.Text.isEmpty()) {
    AParam.DrawStyle = cdsImage;
    AParam.Text = QString::number(FShopImageIndex);
    AParam.ImageMargin = (FGrid->ColWidths(0) - 18) / 2;
  } else if (ACol == 2) {
    const QString text = FGrid->Cells(2, ARow);
    // Compares with the exact texts that SummaryColumns writes, so a changed wording there must be
    // changed here as well.
    if (text == QLatin1String("完了")) AParam.TextColor = SummaryDoneColor;
    if (text == QLatin1String("-")) AParam.TextColor = SummaryNoneColor;
  }
}

}  // namespace pelok
