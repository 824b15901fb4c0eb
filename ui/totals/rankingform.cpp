/*
 * Shows the score table of the term as a ranked grid, with the fields, the query and the row icons
 * supplied by the derived ranking. BuildRankingFields prepares the captions, flags, columns and
 * stored sort, and LoadRanking then reads the rows, so the fields must exist before the first
 * load. The grid columns keep pointers to FRanking and FFieldIndexes, which each load refills in
 * place. A header click changes the sort and queries again, while choosing columns only changes
 * widths.
 */
#include "ui/totals/rankingform.h"

#include <QAction>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "lib/menumasters.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/rankinglayout.h"

namespace pelok {

TRankingForm::TRankingForm(QWidget* AParent, TRankingShape AShape)
    : TCustomTotalizationForm(AParent), FShape(std::move(AShape)) {
  TTotalInformationTypes information = InformationTypes();
  information.Include(titReturnRate);
  SetInformationTypes(information);
  FGrid = NewReportGrid(ClientArea(),
                        {.Name = FShape.GridName,
                         .ColSizing = true,
                         .StoreColWidths = true,
                         .CellParam = std::bind_front(&TRankingForm::GridGetCellParam, this),
                         .SaveToCSV = std::bind_front(&TRankingForm::GridSaveToCSV, this),
                         .FixedClick = std::bind_front(&TRankingForm::GridFixedClick, this)});
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FGrid);
}

TRankingForm::~TRankingForm() = default;

TBaseChildForm::TActionRow TRankingForm::SelectFieldsRow() {
  return {&FActionSelectFields, QStringLiteral("ActionSelectFields"), QStringLiteral("項目の選択"),
          [this] { ActionSelectFieldsExecute(); },
          QStringLiteral("表示する集計項目を選択できます")};
}

void TRankingForm::AddActions() {
  AddActionTable({SelectFieldsRow()});
  TCustomTotalizationForm::AddActions();
}

void TRankingForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  if (ResourceModule()) FGrid->SetImages(ResourceModule()->ImageLists(18));
  FActionSelectFields->setIcon(NamedIcon(QStringLiteral("checkmark"), 18));
}

// Has to run before BuildRankingFields, which adds one share field per loaded item.
void TRankingForm::LoadAggregates() {
  Database().LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, 0);
}

QList<TAggregateCategory*> TRankingForm::AggregateCategories() const {
  QList<TAggregateCategory*> categories;
  for (int i = 0; i < FAggregates.Count(); ++i)
    if (auto* category = dynamic_cast<TAggregateCategory*>(FAggregates.Items(i)))
      categories << category;
  return categories;
}

// A category with key 7 becomes the field RATE_7, and that prefix is what makes SetupRankingGrid
// format it as a percentage.
void TRankingForm::BuildRankingFields() {
  FRankingFields = OwnFields();
  for (int i = 0; i < FAggregates.Count(); ++i)
    FRankingFields.append({FAggregates.Items(i)->Name() + QStringLiteral("比率"),
                           QStringLiteral("RATE_") + FAggregates.Items(i)->Key()});
  FDisplayFields = ReadRankingDisplay(FShape.Store.DisplayCols(LocalSetting()), FRankingFields);
  FColumns =
      SetupRankingGrid(*FGrid, FRankingFields, FShape.TextColumns, &FRanking, &FFieldIndexes);
  // The sort is stored by caption, so it survives a change in column order; an unknown caption
  // falls back to column 0.
  const QString lastSort = FShape.Store.LastSort(LocalSetting());
  FSortCol = 0;
  for (int col = 0; col < FRankingFields.size(); ++col)
    if (FRankingFields[col].first == lastSort) FSortCol = col;
  FSortDesc = true;
}

void TRankingForm::LoadRanking() {
  FRanking = QueryRanking(FSortCol, FSortDesc);
  // Positions are looked up again by field name because they belong to the result just read.
  FFieldIndexes.clear();
  for (const auto& field : FRankingFields) FFieldIndexes << FRanking.FieldIndex(field.second);
  RankingRead();
  FColumns.FillIndexes(*FGrid, FRanking.RecordCount());
  // Comes after the rows are filled, since the widths are fitted to the cell texts.
  ApplyRankingDisplay(*FGrid, FDisplayFields);
  FShape.Store.WriteLastSort(LocalSetting(), FRankingFields[FSortCol].first);
}

void TRankingForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    RankingSortHeader(ACol, FSortCol, FSortDesc, palette(), AParam);
    return;
  }
  // A row without a key has no record behind it, so RowIcon is not asked for a row that doesn't
  // exist.
  if (FGrid->Cells(0, ARow).isEmpty()) return;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    // Grid row 1 is data row 0, below the header.
    if (ResourceModule()) AParam.ImageIndex = ResourceModule()->ImageIndex(RowIcon(ARow - 1), 18);
  } else {
    FColumns.GetCellParam(ACol, ARow, AParam);
  }
}

void TRankingForm::GridFixedClick(int ACol, int ARow) {
  if (RankingHeaderClick(ACol, ARow, FRankingFields.size(), FSortCol, FSortDesc)) LoadRanking();
}

// Column 0 is drawn as an icon but its text is the row's key, which the export turns into the ID.
void TRankingForm::GridSaveToCSV(int ACol, int ARow, QString& AText) {
  if (ACol != 0) return;
  if (ARow == 0) {
    AText = QStringLiteral("ID");
    return;
  }
  if (AText.isEmpty()) return;
  AText = FShape.CsvID(AText);
}

void TRankingForm::ActionSelectFieldsExecute() {
  QString displayCols;
  if (!SelectRankingFields(FRankingFields, FShape.FixedCaptions, FDisplayFields, displayCols))
    return;
  FShape.Store.WriteDisplayCols(LocalSetting(), displayCols);
  // No new query is needed: hidden fields are already in the grid.
  ApplyRankingDisplay(*FGrid, FDisplayFields);
}

}  // namespace pelok
