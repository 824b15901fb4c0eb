/*
 * Compares the targets of a month with the results, as a small grid and as a radar chart of up to
 * eight spokes. RefreshData loads the target and the scores and fills one grid column per chosen
 * item; DrawChart then records the chart into a picture, taking the spoke lengths from the grid's
 * cells. The grid must therefore be complete before the chart is drawn. The image widget and
 * PrintPage replay the same recording and paint the labels separately, because their font size
 * depends on the scale. ApplyZoom changes how large the recording is shown, not its content.
 */
#include "ui/totals/targetchartform.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPolygon>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/settingrowviews.h"
#include "databases/settings/totalscreensettings.h"
#include "databases/targetscorestorage.h"
#include "lib/colors.h"
#include "lib/formats.h"
#include "ui/common/commondialog.h"
#include "ui/common/namededitors.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/tiles.h"
#include "ui/totals/targetinput.h"
#include "ui/totals/totalscreens.h"

// Filled cell by cell: a small matrix of the chart's items by target, result and rate.
namespace pelok {

namespace {

// This is the number of directions that GetSpokePoint and DrawSpokeLabel know. A larger value
// would need new cases in both: a ninth spoke would fall on the centre and get no label.
constexpr int TargetChartMaxItems = 8;

int TargetChartHalf(int AValue) {
  return AValue / 2;
}

// The horizontal and vertical share of a 45 degree line of this length, rounded to whole pixels:
// 100 gives 70.7 and so 71.
int TargetChartDiagonal(int ALength) {
  return int(std::lround(ALength / std::sqrt(2.0)));
}

// The picture drawn over the widget: fitted proportionally to the whole widget, or scaled
// to the widget less a margin of 4 pixels on each side.
// The spoke labels are drawn over it at the scale shown, so that they stay readable when
// the chart is made smaller.
class TTargetChartImage : public QWidget {
 public:
  TTargetChartImage(const TTargetChartForm& AForm, QWidget* AParent)
      : QWidget(AParent), FForm(AForm) {
    setObjectName(QStringLiteral("ImageChart"));
    setAutoFillBackground(true);
  }
  bool Fit = true;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = Fit ? rect() : rect().adjusted(4, 4, -4, -4);
    // The smaller of the two factors keeps the proportions and fits the whole chart into the area;
    // any space left over stays at the right or the bottom.
    const double scale = std::min(double(area.width()) / TTargetChartForm::ChartWidth,
                                  double(area.height()) / TTargetChartForm::ChartHeight);
    // The widget can be empty or smaller than its margins, for instance before it is first laid
    // out; there is nothing to draw then.
    if (scale <= 0) return;
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    painter.drawPicture(0, 0, FForm.Meta());
    FForm.PaintChartLabels(painter, scale);
  }

 private:
  const TTargetChartForm& FForm;
};

}  // namespace

TTargetChartForm::TTargetChartForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("TargetChartForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FLabelWarning = new QLabel(QStringLiteral("　目標が未入力です"), ClientArea());
  FLabelWarning->setObjectName(QStringLiteral("LabelWarning"));
  FLabelWarning->setStyleSheet(QStringLiteral("color: #ff0000;"));
  FLabelWarning->hide();
  layout->addWidget(FLabelWarning);
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = QStringLiteral("TargetChartForm_Grid"),
                         .DefaultColWidth = 88,
                         .ColCount = 2,
                         .RowCount = 4,
                         .FixedRows = 1,
                         .FixedCols = 1,
                         .Widths = {52},
                         .CellParam = std::bind_front(&TTargetChartForm::GridGetCellParam, this)});
  // The height is set once, for the four rows given above plus one spare row. RefreshData keeps
  // the count at four; more rows would not fit without adjusting this.
  FGrid->setFixedHeight(FGrid->TotalGridHeight() + FGrid->DefaultRowHeight());
  layout->addWidget(FGrid);
  FSCBoxChart = new QScrollArea(ClientArea());
  FSCBoxChart->setObjectName(QStringLiteral("SCBoxChart"));
  auto* image = new TTargetChartImage(*this, FSCBoxChart);
  image->setContextMenuPolicy(Qt::DefaultContextMenu);
  FImageChart = image;
  FSCBoxChart->setWidget(FImageChart);
  layout->addWidget(FSCBoxChart, 1);

  FPopupChart = new QMenu(this);
  FPopupChart->setObjectName(QStringLiteral("PopupChart"));
  auto* group = new QActionGroup(FPopupChart);
  // ATag is both the action's data, by which ApplyZoom finds the item to check, and the value
  // passed to ApplyZoom. For the numbered entries it is the percentage itself.
  auto addZoom = [this, group](const QString& AName, const QString& ACaption, int ATag) {
    QAction* item = FPopupChart->addAction(ACaption);
    item->setObjectName(AName);
    item->setCheckable(true);
    item->setData(ATag);
    group->addAction(item);
    connect(item, &QAction::triggered, this, Guarded([this, ATag] { ApplyZoom(ATag); }));
  };
  addZoom(QStringLiteral("popFit"), QStringLiteral("画面に合わせる"), ZoomFit);
  addZoom(QStringLiteral("popNormal"), QStringLiteral("原寸表示"), ZoomNormal);
  FPopupChart->addSeparator();
  // Gives thirteen entries from 20% to 140%, named popZoom20 to popZoom140.
  for (int percent = 20; percent <= 140; percent += 10)
    addZoom(QStringLiteral("popZoom%1").arg(percent), QString::number(percent) + QLatin1Char('%'),
            percent);
  // Qt emits customContextMenuRequested only under this policy, so it has to be in force for the
  // popup to open.
  FImageChart->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(
      FImageChart, &QWidget::customContextMenuRequested, this,
      Guarded([this](const QPoint& APos) { FPopupChart->popup(FImageChart->mapToGlobal(APos)); }));

  FCBoxFitMax = new QCheckBox(QStringLiteral("軸の最大値で止める"), GroupOption());
  FCBoxFitMax->setObjectName(QStringLiteral("CBoxFitMax"));
  FCBoxFitMax->adjustSize();
}

TTargetChartForm::~TTargetChartForm() = default;

void TTargetChartForm::AddActions() {
  AddActionTable({
      {&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("項目選択"),
       [this] { ActionEditExecute(); }},
      {&FActionTargetInput, QStringLiteral("ActionTargetInput"), QStringLiteral("目標入力"),
       [this] { ActionTargetInputExecute(); }, QStringLiteral("現在の設定での目標を入力します")},
      {&FActionChart, QStringLiteral("ActionChart"), QStringLiteral("チャート表示"),
       [this] { ActionChartExecute(); }, QStringLiteral("チャート図の表示サイズを切り替えます")},
  });
  TCustomTotalizationForm::AddActions();
}

void TTargetChartForm::InitControls() {
  // Targets belong to a month, as Term().YM() in ActionEditExecute shows. The term therefore works
  // in months, and free entry of dates is switched off below.
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("目標と実績 チャート図"));
  SetImageName(QStringLiteral("flag"));
  SetEnabledManualTerm(false);
  SetShopSelectType(tstOption);
  SetStaffSelectType(tstAlways);
  SetUnSelectedShopText(QString());
  // The user cannot choose the tax mode here; RefreshData takes it from the target, so that target
  // and result are compared on the same basis.
  SetTaxSelectType(tstNone);
  if (ResourceModule()) FGrid->SetImages(ResourceModule()->ImageLists(18));
  FActionTargetInput->setIcon(NamedIcon(QStringLiteral("checkmark"), 24));
  FActionChart->setIcon(NamedIcon(QStringLiteral("search"), 24));
  FFitMax = ReadTargetChartSettings(LocalSetting()).FitMax;
}

void TTargetChartForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FCBoxFitMax->setChecked(ReadTargetChartSettings(LocalSetting()).FitMax);
}

void TTargetChartForm::SaveOptions() {
  // SpokeLength reads FFitMax while the chart is being recorded, so a new value shows once
  // DrawChart has run again.
  FFitMax = FCBoxFitMax->isChecked();
  WriteTargetChartSettings(LocalSetting(), {FFitMax});
  TCustomTotalizationForm::SaveOptions();
}

void TTargetChartForm::RefreshForm() {
  // The target is entered in the masters' editor once this program has it.
  FActionTargetInput->setEnabled(TargetEditorAvailable());
  TCustomTotalizationForm::RefreshForm();
}

// A shop and a staff member have separate item lists in the company settings, chosen by whether a
// staff key is set. An empty setting gives an empty list, and the chart then has no items.
QStringList TTargetChartForm::ChosenItems() const {
  const TTargetChartItems chosen = ReadTargetChartItems(TCompanySettingsView(ApplicationSetting()));
  return (StaffKey().isEmpty() ? chosen.ShopUsage : chosen.StaffUsage)
      .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void TTargetChartForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  FFitMax = ReadTargetChartSettings(LocalSetting()).FitMax;
  bool stored = false;
  const std::unique_ptr<TTarget> target = LoadTermTarget(*this, Database(), stored);
  // Anything but ttInclude is treated as ttExclude, so the screen ends up in one of these two
  // modes.
  SetTaxType(target->TaxType() == ttInclude ? ttInclude : ttExclude);
  const TQueryResult actual =
      LoadTargetScores(Database(), Database().BuildScoreWithTarget(ShopKey(), StaffKey(), *target));
  const QStringList chosen = ChosenItems();

  FGrid->Clear(false);
  // Room for the most items is made first and the surplus is cut off after the loop, when the
  // number of columns is known.
  FGrid->SetColCount(TargetChartMaxItems + 1);
  FGrid->SetRowCount(4);
  const char* const captions[] = {"項目名", "目標", "実績", "達成率"};
  for (int row = 0; row < 4; ++row) FGrid->SetCells(0, row, QString::fromUtf8(captions[row]));
  // Indexed by grid column, with index 0 unused. A 0 also stands for an item without a rate.
  FRates = QList<int>(TargetChartMaxItems + 1, 0);
  int col = 0;
  for (int i = 0; i < target->Items().Count() && col < TargetChartMaxItems; ++i) {
    const TScoreElement& item = *target->Items()[i];
    // Items are matched by name and placed in the target's order, not in the order of the setting.
    // With the items A, B, C and the setting "C,A", A gets column 1 and C column 2.
    if (!chosen.contains(item.Name())) continue;
    ++col;
    const QString pattern =
        item.DataType() == sdtFloat ? QStringLiteral("0.0") : QStringLiteral(",0");
    const double v = item.Value();
    FGrid->SetCells(col, 0, item.Name());
    FGrid->SetCells(col, 1, FormatFloat(pattern, v));
    const int column = actual.RecordCount() > 0 ? actual.FieldIndex(item.Key()) : -1;
    // Without a score record, or without a field for this item, the target stays visible while
    // result and rate remain empty.
    if (column < 0) continue;
    const double a = actual.Double(0, column);
    FGrid->SetCells(col, 2, FormatFloat(pattern, a));
    // A target of zero or less has no rate, which also avoids dividing by zero. A result of 45
    // against a target of 60 gives "75.0%" and an FRates entry of 75.
    if (v > 0) {
      const double rate = a / v * 100;
      FGrid->SetCells(col, 3, FormatFloat(QStringLiteral("0.0%"), rate));
      FRates[col] = int(std::lround(rate));
    }
  }
  // At least one item column remains beside the captions: three items give four columns, none
  // gives two.
  FGrid->SetColCount(std::max(col, 1) + 1);
  FLabelWarning->setVisible(!stored);
  UpdateInformation();
  // Must follow the column cut above, because SpokeLength and the labels use the grid's cells and
  // column count.
  DrawChart();
}

// Spokes run counterclockwise from the top: 1 up, 3 left, 5 down, 7 right, with the diagonals
// between them. Since y grows downwards, spoke 2 at length 100 lies 71 pixels left of and 71 above
// the centre. Other indexes give the centre.
QPoint TTargetChartForm::GetSpokePoint(int AIndex, int ALength) {
  const int x = ChartCenterX;
  const int y = ChartCenterY;
  const int l = ALength;
  const int d = TargetChartDiagonal(ALength);
  switch (AIndex) {
    case 1:
      return {x, y - l};
    case 2:
      return {x - d, y - d};
    case 3:
      return {x - l, y};
    case 4:
      return {x - d, y + d};
    case 5:
      return {x, y + l};
    case 6:
      return {x + d, y + d};
    case 7:
      return {x + l, y};
    case 8:
      return {x + d, y - d};
    default:
      return {x, y};
  }
}

// A met target reaches exactly ChartRadius. With a target of 80, a result of 60 gives three
// quarters of it; a result of 120 gives one and a half times the radius, or just the radius when
// FFitMax is set. Columns that do not exist and targets of zero or less give 0.
int TTargetChartForm::SpokeLength(int AIndex) const {
  if (AIndex < 1 || AIndex >= FGrid->ColCount()) return 0;
  const double target = FGrid->CellToFloat(AIndex, 1, 0);
  if (target <= 0) return 0;
  const int length = int(std::lround(FGrid->CellToFloat(AIndex, 2, 0) / target * ChartRadius));
  return FFitMax ? std::min(length, ChartRadius) : length;
}

void TTargetChartForm::PaintChart(QPainter& APainter) const {
  APainter.fillRect(QRect(0, 0, ChartWidth, ChartHeight), Qt::white);
  QPolygon spokes;
  // The polygon has eight points whatever the number of items; spokes without an item lie on the
  // centre and draw the shape in there.
  for (int k = 1; k <= TargetChartMaxItems; ++k) spokes << GetSpokePoint(k, SpokeLength(k));
  APainter.save();
  APainter.setBrush(ColorFromTColor(0xFFC78E));
  APainter.drawPolygon(spokes);
  APainter.restore();
  // Axes and rings come after the filled shape, which would otherwise cover them.
  DrawChartAxes(APainter);
  for (int i = 1; i <= 4; ++i) DrawChartRing(APainter, 100 * i);
}

void TTargetChartForm::PaintChartLabels(QPainter& APainter, double AScale) const {
  // 12 points at the picture's own size; below it the labels keep that size on the screen.
  const int pixels = qRound(12 * 96.0 / 72.0);
  QFont font = this->font();
  font.setPixelSize(AScale > 0 && AScale < 1 ? qRound(pixels / AScale) : pixels);
  APainter.save();
  APainter.setFont(font);
  for (int k = 1; k < FGrid->ColCount() && k <= TargetChartMaxItems; ++k)
    DrawSpokeLabel(APainter, k, FGrid->Cells(k, 0));
  APainter.restore();
}

void TTargetChartForm::DrawChartAxes(QPainter& APainter) const {
  const int x = ChartCenterX;
  const int y = ChartCenterY;
  const int r = ChartRadius;
  // Uses the same rounding as GetSpokePoint, so the diagonal axes end exactly where a spoke of
  // full length ends.
  const int d = TargetChartDiagonal(r);
  APainter.setPen(QPen(Qt::black, 1));
  APainter.drawLine(x - r, y, x + r, y);
  APainter.drawLine(x, y - r, x, y + r);
  APainter.drawLine(x + d, y - d, x - d, y + d);
  APainter.drawLine(x - d, y - d, x + d, y + d);
}

// The ring is an octagon through the eight spoke directions, drawn without a brush so that the
// shape beneath stays visible.
void TTargetChartForm::DrawChartRing(QPainter& APainter, int ARadius) const {
  QPolygon ring;
  for (int k = 1; k <= TargetChartMaxItems; ++k) ring << GetSpokePoint(k, ARadius);
  APainter.setPen(QPen(ColorFromTColor(clGray), 1));
  APainter.setBrush(Qt::NoBrush);
  APainter.drawPolygon(ring);
}

// The text is measured with the painter's current font, so the caller must set the font first.
// Each box lies outside the end of its axis, and the text is centred in it. The extra 12 pixels
// keep a gap: where they widen the box, as for spoke 3, about 6 remain on each side; where they
// shift it, as for spoke 7, the full 12 do.
void TTargetChartForm::DrawSpokeLabel(QPainter& APainter, int AIndex, const QString& AText) const {
  if (AText.isEmpty()) return;
  const QFontMetrics metrics = APainter.fontMetrics();
  const int w = metrics.horizontalAdvance(AText);
  const int h = metrics.height();
  const int x = ChartCenterX;
  const int y = ChartCenterY;
  const int r = ChartRadius;
  const int d = TargetChartDiagonal(r);
  QRect area;
  switch (AIndex) {
    case 1:
      area.setCoords(x - TargetChartHalf(w), y - r - h - 12, x + TargetChartHalf(w), y - r);
      break;
    case 2:
      area.setCoords(x - d - w - 12, y - d - h - 12, x - d, y - d);
      break;
    case 3:
      area.setCoords(x - r - w - 12, y - TargetChartHalf(h), x - r, y + TargetChartHalf(h));
      break;
    case 4:
      area.setCoords(x - d - w - 12, y + d, x - d, y + d + h);
      break;
    case 5:
      area.setCoords(x - TargetChartHalf(w), y + r + 12, x + TargetChartHalf(w), y + r + h + 12);
      break;
    case 6:
      area.setCoords(x + d, y + d, x + d + w + 12, y + d + h);
      break;
    case 7:
      area.setCoords(x + r + 12, y - TargetChartHalf(h), x + r + w + 12, y + TargetChartHalf(h));
      break;
    case 8:
      area.setCoords(x + d, y - d - h - 12, x + d + w + 12, y - d);
      break;
    default:
      return;
  }
  APainter.setPen(Qt::black);
  APainter.setBrush(Qt::NoBrush);
  APainter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, AText);
}

void TTargetChartForm::DrawChart() {
  // A new recording each time; the widget keeps showing the picture, also when drawing fails.
  FMeta = QPicture();
  {
    // The painter must be finished before the picture is used, hence the inner block.
    QPainter painter(&FMeta);
    PaintChart(painter);
  }
  // Set after recording, so that the bounds are the whole chart area and not what the painter
  // happened to touch.
  FMeta.setBoundingRect(QRect(0, 0, ChartWidth, ChartHeight));
  // Each redraw returns to the fitted view, whatever zoom was chosen before.
  ApplyZoom(ZoomFit);
}

void TTargetChartForm::ApplyZoom(int ATag) {
  FZoom = ATag;
  for (QAction* item : FPopupChart->actions())
    if (item->isCheckable()) item->setChecked(item->data().toInt() == ATag);
  // The constructor creates FImageChart as this type, on which the cast relies.
  auto* image = static_cast<TTargetChartImage*>(FImageChart);
  image->Fit = ATag == ZoomFit;
  if (image->Fit) {
    FSCBoxChart->setWidgetResizable(true);
  } else {
    const int percent = ATag == ZoomNormal ? 100 : ATag;
    // While the scroll area is resizable it sets the widget's size itself and would undo the
    // resize below. The 8 added pixels make up for the 4 pixel margins in paintEvent, so that 50%
    // really draws at half size.
    FSCBoxChart->setWidgetResizable(false);
    image->resize(int(std::lround(percent * ChartWidth / 100.0)) + 8,
                  int(std::lround(percent * ChartHeight / 100.0)) + 8);
  }
  // A new recording may leave the widget's size unchanged, in which case resizing alone would not
  // repaint it.
  image->update();
}

bool TTargetChartForm::PrintPage(QPainter& APainter, int APageIndex) {
  const bool last = TCustomTotalizationForm::PrintPage(APainter, APageIndex);
  // The chart goes below the grid on the last page; earlier pages, or a printout without a page
  // grid, keep what the base class printed.
  if (!last || !PageGrid()) return last;
  // As wide as the page allows, in the picture's proportions.
  const int top = AreaBelowPrintedGrid(*PageGrid(), PrintRect()).top();
  const int width = PrintRect().width();
  const int height = int(std::lround(width * double(ChartHeight) / ChartWidth));
  APainter.save();
  APainter.translate(0, top);
  APainter.scale(double(width) / ChartWidth, double(height) / ChartHeight);
  APainter.drawPicture(0, 0, FMeta);
  // Scale 1 keeps the labels at the picture's own font size, so on paper they grow or shrink
  // together with the chart.
  PaintChartLabels(APainter, 1);
  APainter.restore();
  return last;
}

void TTargetChartForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  AParam.Alignment = taRightJustify;
  // Rounded rates from 1 to 99 are shown in red: 99.4 counts as 99 and is red, 99.6 counts as 100
  // and is not. A 0 keeps the normal colour, since it also means that no rate was set. The size
  // check covers drawing before the first refresh.
  if (ARow == 3 && ACol > 0 && ACol < FRates.size() && FRates[ACol] >= 1 && FRates[ACol] <= 99)
    AParam.TextColor = ColorFromTColor(clRed);
}

void TTargetChartForm::ActionEditExecute() {
  // This target is created just for its list of item names, from which the user chooses.
  TTarget all(ShopKey(), StaffKey(), Term().YM());
  QStringList names;
  for (int i = 0; i < all.Items().Count(); ++i) names << all.Items()[i]->Name();
  TListSelectParam param;
  param.Caption = QStringLiteral("チャートに表示する項目を選択してください");
  param.ColumnCount = 3;
  param.DisplayNames = names.join(QLatin1Char(','));
  param.SelectedNames = ChosenItems().join(QLatin1Char(','));
  param.MaxSelecttion = TargetChartMaxItems;
  if (!TCommonDlg::ExecuteListSelection(param)) return;
  TCompanySettingsView company(ApplicationSetting());
  TTargetChartItems chosen;
  // The same test as in ChosenItems, so the choice is written to the list that the next refresh
  // reads.
  if (StaffKey().isEmpty()) {
    chosen.ShopUsage = param.SelectedNames;
    WriteTargetChartShopItems(company, chosen);
  } else {
    chosen.StaffUsage = param.SelectedNames;
    WriteTargetChartStaffItems(company, chosen);
  }
  DoRefreshData();
}

void TTargetChartForm::ActionTargetInputExecute() {
  if (EditTermTarget(*this, Database())) DoRefreshData();
}

void TTargetChartForm::ActionChartExecute() {
  // The menu opens below the chart action's own tool button. If the tool bar holds no button for
  // the action, nothing opens.
  for (auto* button : ToolBar()->findChildren<QToolButton*>())
    if (button->defaultAction() == FActionChart) {
      FPopupChart->popup(button->mapToGlobal(QPoint(0, button->height())));
      return;
    }
}

}  // namespace pelok
