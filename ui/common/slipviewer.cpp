/*
 * Setting a new slip key makes LoadSlip read the slip's row and rebuild the title, the labels and
 * the grid from it. Date, times and customer come from the row's columns, while the serving staff
 * and the sold items come from named values inside its summary text. Each item becomes a
 * TItemLine, and the one table from ItemColumns sets up the grid, fills it and answers its cell
 * queries, so headings and contents stay in step. While painting, the grid calls back into
 * ItemCellParam, which turns the kind number into an icon.
 */
#include "ui/common/slipviewer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/pelokdatabase.h"
#include "databases/queryresult.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/money.h"
#include "lib/persons.h"
#include "lib/slipsummary.h"
#include "lib/stringlist.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// FormCreate picks the grid's image list by this size and ItemCellParam looks up icon indexes by
// it. The two must agree, or an index would point into a different list.
constexpr int kSlipSmallImage = 18;
constexpr int kMaxMenuItems = 999;

// One item of the slip as its summary stores it.
struct TItemLine {
  QString Kind;  // the menu kind's number; the screen draws its icon
  QString Name;
  QString Count;
  qint32 Price = 0;
  qint32 Discount = 0;
  qint32 Sales = 0;
  QString Staff;
};

// The icons of the menu kinds by ordinal.
const char* const kMenuKindIcons[] = {"scissors", "soup-can-outline", "merge", "cube"};

// Declared ahead because the column functions in ItemColumns call it.
QString Money(qint32 AValue);

// Built on the first call and shared from then on. The order of the AddText calls gives the column
// numbers, so a column inserted in front would break the test for column 0 in ItemCellParam.
const TColumnTable<TItemLine>& ItemColumns() {
  static const TColumnTable<TItemLine> table = [] {
    TColumnTable<TItemLine> columns;
    columns.AddText(QString(), 28, [](const TItemLine& A) { return A.Kind; });
    columns.AddText(QStringLiteral("名称"), 128, [](const TItemLine& A) { return A.Name; });
    columns.AddText(
        QStringLiteral("数"), 20, [](const TItemLine& A) { return A.Count; }, taRightJustify);
    columns.AddText(
        QStringLiteral("金額"), 56, [](const TItemLine& A) { return Money(A.Price); },
        taRightJustify);
    columns.AddText(
        QStringLiteral("値引"), 50, [](const TItemLine& A) { return Money(A.Discount); },
        taRightJustify);
    columns.AddText(
        QStringLiteral("小計"), 56, [](const TItemLine& A) { return Money(A.Sales); },
        taRightJustify);
    columns.AddText(
        QStringLiteral("担当"), 100, [](const TItemLine& A) { return A.Staff; }, taRightJustify);
    return columns;
  }();
  return table;
}

// Builds the name of an item's value in the summary: "Sales" with index 2 gives "Items[2].Sales".
// Indexes start at 0.
QString Indexed(const char* AName, int AIndex) {
  return QStringLiteral("Items[%1].%2").arg(AIndex).arg(QLatin1String(AName));
}

// Groups thousands and shows no decimals: 12500 gives "12,500", and zero shows as "0", not as a
// blank.
QString Money(qint32 AValue) {
  return FormatFloat(QStringLiteral(",0"), AValue);
}

// An hhmm time of the slip row as "hh:nn"; empty for 00:00 and before.
QString TimeText(int AHHmm) {
  // For example 930 gives "09:30". LoadSlip takes the empty result as "no time recorded".
  return AHHmm > 0 ? THMTime(AHHmm).ToString(QStringLiteral("hh:nn")) : QString();
}

}  // namespace

// The controls start without a parent. Adding them to the layouts and the tab widget gives them
// one, and Qt then deletes them with it.
TSlipViewerWidget::TSlipViewerWidget(QWidget* AParent)
    : TCustomWidget(AParent),
      FImageIcon(new QLabel),
      FLabelDate(new QLabel),
      FLabelCustomer(new QLabel),
      FGroupStaff(new QGroupBox(QStringLiteral("担当者"))),
      FLabelService(new QLabel),
      FPageMain(new QTabWidget),
      FItemGrid(new TExGrid) {
  setObjectName(QStringLiteral("SlipViewerWidget"));
  // A window of its own, also while the widget manager owns it.
  setWindowFlags(Qt::Tool);

  auto* row = new QHBoxLayout(ClientArea());
  row->setContentsMargins(4, 4, 4, 4);
  auto* panelLeft = new QWidget;
  panelLeft->setObjectName(QStringLiteral("PanelLeft"));
  auto* left = new QVBoxLayout(panelLeft);
  left->setContentsMargins(4, 4, 4, 4);
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(64, 64);
  left->addWidget(FImageIcon);
  left->addStretch(1);
  row->addWidget(panelLeft);

  auto* panelMain = new QWidget;
  panelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* main = new QVBoxLayout(panelMain);
  main->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  auto* topMain = new QVBoxLayout;
  // Names from the database may contain characters such as "<". With QLabel's default automatic
  // format such a text could be taken for markup.
  for (QLabel* label : {FLabelDate, FLabelCustomer, FLabelService})
    label->setTextFormat(Qt::PlainText);
  FLabelDate->setObjectName(QStringLiteral("LabelDate"));
  FLabelCustomer->setObjectName(QStringLiteral("LabelCustomer"));
  FLabelService->setObjectName(QStringLiteral("LabelService"));
  topMain->addWidget(FLabelDate);
  topMain->addWidget(FLabelCustomer);
  topMain->addStretch(1);
  top->addLayout(topMain, 1);
  FGroupStaff->setObjectName(QStringLiteral("GroupStaff"));
  auto* staff = new QVBoxLayout(FGroupStaff);
  staff->addWidget(FLabelService);
  FGroupStaff->setMinimumWidth(180);
  top->addWidget(FGroupStaff);
  main->addLayout(top);

  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FItemGrid->setObjectName(QStringLiteral("SlipViewerWidget_ItemGrid"));
  ItemColumns().SetupGrid(*FItemGrid);
  FItemGrid->SetFixedCols(0);
  FItemGrid->SetRowSelect(true);
  FItemGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    ItemCellParam(ACol, ARow, AParam);
  };
  FPageMain->addTab(FItemGrid, QStringLiteral("売上"));
  main->addWidget(FPageMain, 1);
  row->addWidget(panelMain, 1);
  resize(560, 320);
}

// As a child widget the grid is deleted by the QWidget base destructor, after this class's own
// part has gone.
TSlipViewerWidget::~TSlipViewerWidget() {
  // The grid's handler reads this widget: it goes before the members it reads.
  FItemGrid->OnGetCellParam = nullptr;
}

void TSlipViewerWidget::FormCreate() {
  TCustomWidget::FormCreate();
  SetShowTitle(false);
  AttachDialogPicture(FImageIcon, QStringLiteral("document"));
  // Without a resource module the grid gets no image list, and ItemCellParam then leaves the icon
  // cells empty.
  if (TResourceModule* resources = ResourceModule())
    FItemGrid->SetImages(resources->ImageLists(kSlipSmallImage));
}

void TSlipViewerWidget::SetSlipKey(const QString& AValue) {
  // The same key returns without touching the database, so the display is not refreshed by setting
  // it again. The key starts empty, so setting an empty one first loads nothing.
  if (AValue == FSlipKey) return;
  FSlipKey = AValue;
  LoadSlip();
}

void TSlipViewerWidget::LoadSlip() {
  TPelokDatabase& db = Database();
  // Services deleted since the slip was stored are filtered out, so their staff line is not shown
  // even if the summary still has it.
  db.LoadMasters(QStringLiteral("SERVICE"), FServices,
                 [](TMasterItem* AItem) { return !AItem->Deleted(); });
  const TQueryResult rows = db.SelectSlipRow(FSlipKey);
  // A slip that does not exist reads as empty texts and zeros.
  auto text = [&rows](const char* AName) {
    return rows.Text(0, rows.FieldIndex(QLatin1String(AName)));
  };
  auto number = [&rows](const char* AName) {
    return rows.Int(0, rows.FieldIndex(QLatin1String(AName)));
  };

  SetTitle(QStringLiteral("伝票番号:") + QString::number(number("slipID")));

  QString date;
  // Without this test a slip that does not exist would show a formatted default date instead of an
  // empty label.
  if (!rows.IsEmpty()) {
    date = FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"),
                          rows.DateTime(0, rows.FieldIndex(QStringLiteral("date"))));
    // The leaving time appears only after a visit time: 930 and 1100 add "09:30 ～ 11:00", while a
    // leaving time alone adds nothing.
    const QString visit = TimeText(number("visitTime"));
    if (!visit.isEmpty()) {
      date += QStringLiteral("   ") + visit;
      const QString leave = TimeText(number("leaveTime"));
      if (!leave.isEmpty()) date += QStringLiteral(" ～ ") + leave;
    }
  }
  FLabelDate->setText(date);

  QString customer;
  if (!text("customerCode").isEmpty())
    customer = QLatin1Char('[') + text("customerCode") + QStringLiteral("] ");
  customer += text("customerName");
  if (!rows.IsEmpty()) {
    const int age = number("age");
    // An age below 1 counts as not recorded, and the name of the generation stands in when the row
    // has one. An age of 34 gives "34才".
    if (age < 1) {
      const QString generation = text("generationKey");
      if (!generation.isEmpty())
        customer += QStringLiteral("  ") + db.GetMasterName(generation, QString());
    } else {
      customer += QStringLiteral("  ") + QString::number(age) + QStringLiteral("才");
    }
    customer += GetSexualityCaption(qint8(number("sexuality")));
  }
  FLabelCustomer->setText(customer);

  TStringList summary;
  summary.SetText(text("summary"));
  QHash<QString, QString> staffNames;
  // Remembers names for the length of one load, so a person who served several items costs one
  // database lookup. The next load asks again and picks up changed names.
  auto staffName = [&](const QString& AKey) {
    auto found = staffNames.constFind(AKey);
    if (found != staffNames.cend()) return *found;
    return *staffNames.insert(AKey, db.GetStaffName(AKey, true));
  };

  QStringList services;
  for (const TMasterItem* service : FServices) {
    // The service's key is the prefix of its values: a key K reads "K.StaffKey" and "K.IsNamed". A
    // service without a staff key took no part in the visit and gets no line.
    const QString staffKey =
        ReadSummaryValue(summary, service->Key() + QStringLiteral(".StaffKey"));
    if (staffKey.isEmpty()) continue;
    QString line = service->Name() + QStringLiteral(": ") + staffName(staffKey);
    if (ReadSummaryInteger(summary, service->Key() + QStringLiteral(".IsNamed")) > 0)
      line += QStringLiteral(" (指名)");
    services << line;
  }
  FLabelService->setText(services.join(QStringLiteral("\r\n")));

  // A stored count may be corrupt: no slip holds more items than its summary has lines,
  // nor more than a slip can take.
  const int count = std::clamp(ReadSummaryInteger(summary, QStringLiteral("MenuCount")), 0,
                               std::min(kMaxMenuItems, summary.Count()));
  std::vector<TItemLine> lines(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    TItemLine& line = lines[std::size_t(i)];
    // A missing or non-numeric tax type reads as ttExclude. The same type is applied to all three
    // amounts of the item, so they are comparable within the row.
    const TTaxType taxType =
        TTaxType(StrToIntDef(ReadSummaryValue(summary, Indexed("TaxType", i)), ttExclude));
    TPrice price;
    price.FromString(ReadSummaryValue(summary, Indexed("TotalPrice", i)));
    TPrice sales;
    sales.FromString(ReadSummaryValue(summary, Indexed("Sales", i)));
    QString staffKeys = ReadSummaryValue(summary, Indexed("StaffKeys", i));
    // Stored summaries of older versions spell the name this way.
    if (staffKeys.isEmpty()) staffKeys = ReadSummaryValue(summary, Indexed("StaffKyes", i));
    TStringList staffs;
    staffs.SetCommaText(staffKeys);
    QString staff;
    // Only the first entry is resolved, by the part before its "="; further staff are merely
    // hinted at. "A=1,B=2" shows the name of A followed by "他".
    if (staffs.Count() > 0) {
      staff = staffName(staffs.Names(0));
      if (staffs.Count() > 1) staff += QStringLiteral("他");
    }
    line.Kind = ReadSummaryValue(summary, Indexed("Kind", i));
    line.Name = ReadSummaryValue(summary, Indexed("Name", i));
    line.Count = ReadSummaryValue(summary, Indexed("Count", i));
    line.Price = price.GetValue(taxType);
    // The discount is derived, not read: the two prices are subtracted first and then reduced to
    // one amount for the tax type. Amounts of 1000 and 800 give 200.
    line.Discount = (price - sales).GetValue(taxType);
    line.Sales = sales.GetValue(taxType);
    line.Staff = staff;
  }
  ItemColumns().Fill(*FItemGrid, lines);
}

void TSlipViewerWidget::ItemCellParam(int ACol, int ARow, TCellParam& AParam) const {
  // Row 0 holds the headings and keeps the grid's own look.
  if (ARow < 1) return;
  ItemColumns().GetCellParam(ACol, ARow, AParam);
  if (ACol == 0) {
    // The menu kind's icon; none when the text is not a kind's number.
    AParam.DrawStyle = cdsImage;
    // Stays -1, and so out of range, unless the text parses. The range is tested before the array
    // is indexed: "0" leads to the "scissors" icon, while "4" leaves the cell empty. The cell's
    // text is replaced by the icon's index in the image list.
    int kind = -1;
    QString image;
    if (TryStrToInt(AParam.Text, kind) && kind >= 0 && kind < int(std::size(kMenuKindIcons)) &&
        ResourceModule())
      image = QString::number(
          ResourceModule()->ImageIndex(QString::fromUtf8(kMenuKindIcons[kind]), kSlipSmallImage));
    AParam.Text = image;
  }
}

TSlipViewerWidget& GetSlipViewerWidget() {
  // The widget manager owns the instance, so callers must not delete it.
  return GetWidgetManager().Instance<TSlipViewerWidget>();
}

}  // namespace pelok
