/*
 * Shows the registered identifiers in a grid and edits them, either from the selected row or from
 * a card held to the reader. RefreshForm loads the staff and then the identifiers, and the column
 * table turns each identifier into a row whose icon cell carries a pointer to the object in
 * FIdentifiers. Double click, the edit action and CardRead all find their object through that
 * pointer and pass it to EditIdentifier, which runs the shared editor and saves. An edit rewrites
 * its one row; a new card is added to the list and the grid is filled again.
 */
#include "ui/masters/identifierlistform.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "devices/icreader.h"
#include "lib/staffs.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/identifiereditor.h"
#include "ui/shell/screencardreader.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// The columns in the order the table declares them.
enum TIdentifierColumn : int { icIcon, icIdentifier, icEnabled, icStaff, icName, icMemo };

}  // namespace

TIdentifierListForm::TIdentifierListForm(QWidget* AParent) : TGridListForm(AParent) {
  setObjectName(QStringLiteral("IdentifierListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 8);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("IdentifierList_Main"));
  layout->addWidget(FGrid, 1);
  FLabelInformation = new QLabel(ClientArea());
  FLabelInformation->setObjectName(QStringLiteral("LabelInformation"));
  FLabelInformation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FLabelInformation->setWordWrap(true);
  layout->addWidget(FLabelInformation);
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  // A double click does not come through the action, so it is put under the exception router here.
  FGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ActionEditExecute(); }); };
  SetListGrid(FGrid);
  // The icon column's text is the image index the cell draws.
  FColumns.AddText(QString(), 28, [this](const TIdentifierData&) {
    return QString::number(FIdentifierImageIndex);
  });
  FColumns.AddText(QStringLiteral("識別ID"), 180,
                   [](const TIdentifierData& A) { return A.Identifier(); });
  FColumns.AddText(
      QStringLiteral("有効"), 48,
      [](const TIdentifierData& A) {
        return A.Enabled() ? QStringLiteral("○") : QStringLiteral("×");
      },
      taCenter);
  FColumns.AddText(QStringLiteral("割当"), 180,
                   [this](const TIdentifierData& A) { return StaffName(A.ReferenceKey()); });
  FColumns.AddText(QStringLiteral("名称"), 180, [](const TIdentifierData& A) { return A.Name(); });
  FColumns.AddText(QStringLiteral("備考"), 180, [](const TIdentifierData& A) { return A.Memo(); });
  // The grid only borrows these pointers from FIdentifiers and must be filled again whenever that
  // list is reloaded. The cast drops const because the grid stores plain object pointers.
  FColumns.SetObjects(icIcon, [](const TIdentifierData& A) {
    return static_cast<TObject*>(const_cast<TIdentifierData*>(&A));
  });
  // Created after the label, because the state callback writes to it.
  FCardReader = std::make_unique<TScreenCardReader>(
      *this, [this](const QString& AIDm) { CardRead(AIDm); }, [this] { ICReaderStateChange(); });
}

// The reader goes first because its callbacks use the grid and the label. The grid is a child
// widget that Qt deletes only after this class's members are gone, so its handlers, which capture
// this form, are cleared here.
TIdentifierListForm::~TIdentifierListForm() {
  FCardReader.reset();
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnDblClick = nullptr;
}

void TIdentifierListForm::AddActions() {
  AddActionTable({{&FActionEdit, QStringLiteral("ActionEdit"), QStringLiteral("編集"),
                   [this] { ActionEditExecute(); }}});
}

void TIdentifierListForm::InitControls() {
  TGridListForm::InitControls();
  SetTitle(QStringLiteral("登録済み識別ID一覧"));
  SetImageName(QStringLiteral("card"));
  // Without the resource module the grid gets no images and the index stays at -1.
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FIdentifierImageIndex = resources->ImageIndex(QStringLiteral("card"), 18);
  }
  FGrid->SetDefaultColWidth(180);
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(2);
  // Shows the reader's present state at once, without waiting for its first change.
  ICReaderStateChange();
}

void TIdentifierListForm::Activated() {
  FCardReader->Activate();
}

TICReader* TIdentifierListForm::ICReader() const {
  return &FCardReader->Reader();
}

void TIdentifierListForm::RefreshForm() {
  TGridListForm::RefreshForm();
  // The staff must be loaded before the grid is filled, since the assignment column asks StaffName
  // for each row.
  Database().LoadStaffs(QString(), FStaffs, false);
  Database().LoadIdentifierList(FIdentifiers);
  RebuildGrid();
}

void TIdentifierListForm::RebuildGrid() {
  FColumns.Fill(*FGrid, FIdentifiers);
}

void TIdentifierListForm::WriteRow(int ARow, const TIdentifierData& AData) {
  FColumns.WriteRow(*FGrid, ARow, AData);
}

// Gives an empty text for an unassigned identifier and for a key no loaded member has. Deleted
// members are not filtered out, so an old assignment still shows its name if the member was
// loaded.
QString TIdentifierListForm::StaffName(const QString& AKey) const {
  QString name;
  if (!AKey.isEmpty())
    for (int i = 0; i < FStaffs.Count(); ++i)
      if (FStaffs[i]->Key() == AKey) name = FStaffs[i]->DisplayName();
  return name;
}

bool TIdentifierListForm::EditIdentifier(TIdentifierData& AData, const QString& ACaption) {
  TIdentifierEditor& editor = GetIdentifierEditor();
  editor.SetData(&AData);
  editor.setWindowTitle(ACaption);
  // OK always saves: the editor's Modified is not asked.
  return editor.ExecuteSaving([&] { Database().SaveIdentifier(AData); });
}

void TIdentifierListForm::ActionEditExecute() {
  const int row = FGrid->Row();
  // Row 0 is the header. The data row of an empty list has no object and is caught by the cast
  // below.
  if (row < 1 || row >= FGrid->RowCount()) return;
  auto* data = dynamic_cast<TIdentifierData*>(FGrid->Objects(icIcon, row));
  if (!data) return;
  if (EditIdentifier(*data, QStringLiteral("編集"))) WriteRow(row, *data);
}

void TIdentifierListForm::ICReaderCardChange(const QString& AIDm) {
  FCardReader->CardChange(AIDm);
}

// The search compares the code alone, not the kind or the enabled state, so a card switched off is
// opened for editing and not registered twice.
void TIdentifierListForm::CardRead(const QString& AIDm) {
  for (int row = 1; row < FGrid->RowCount(); ++row) {
    auto* data = dynamic_cast<TIdentifierData*>(FGrid->Objects(icIcon, row));
    if (!data || data->Identifier() != AIDm) continue;
    // The row is selected before the dialog opens, so the user sees which entry the card belongs
    // to.
    FGrid->SetRow(row);
    if (EditIdentifier(*data, QStringLiteral("編集"))) WriteRow(row, *data);
    return;
  }
  // The new identifier is held here until it is saved; on cancel it is simply destroyed and the
  // list stays as it was.
  auto data = std::make_unique<TIdentifierData>();
  data->SetIdentifier(AIDm);
  data->SetKind(ikFelica);
  data->SetUsages(TIdentifierUsages{iuAttendance});
  data->SetEnabled(true);
  if (!EditIdentifier(*data, QStringLiteral("新規追加"))) return;
  FIdentifiers.Add(std::move(data));
  RebuildGrid();
  // The new entry is the last one and the header takes row 0, so its row equals the count: the
  // fourth identifier stands in row 4.
  FGrid->SetRow(FIdentifiers.Count());
}

void TIdentifierListForm::ICReaderStateChange() {
  FLabelInformation->setText(QStringLiteral("IC読取機器:") +
                             GetICReaderStateText(ICReader()->State()));
}

void TIdentifierListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == icIcon) {
    // The cell's text is the image index.
    AParam.DrawStyle = cdsImage;
    // Centres the 18 pixel image: at the initial width of 28 the margin is (28 - 18) / 2 = 5. It
    // is worked out per call because the user can resize the column.
    AParam.ImageMargin = (FGrid->ColWidths(icIcon) - 18) / 2;
  }
}

}  // namespace pelok
