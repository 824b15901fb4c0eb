/*
 * Two list screens for time card data: one lists backups and can create, edit, delete or restore
 * them, the other lists past imports and can start a new one. Both build their grid through the
 * same helper, register their actions, and fill the rows from a query bounded by the form's term.
 * In the backup list the hidden text of column 0 is the backup's key, and the edit, delete and
 * restore handlers find their record through it. Handlers ask the user first, then call the
 * database; adding, editing, deleting and importing end by reloading the list.
 */
#include "ui/timecards/backuplistform.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/timecardcopystorage.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/periods.h"
#include "lib/stringlist.h"
#include "ui/common/commondialog.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// A backup list's grid: whole rows selected, one header row, no fixed column.
TExGrid* NewBackupListGrid(QWidget* AParent, TGridShape AShape) {
  // AShape is the caller's own copy, so the settings below override whatever the caller passed for
  // them, while name, columns, captions and cell callback go through untouched.
  auto* layout = new QVBoxLayout(AParent);
  layout->setContentsMargins(4, 4, 4, 4);
  AShape.RowSelect = true;
  AShape.ColSizing = true;
  AShape.Images = true;
  AShape.RowCount = 2;
  AShape.FixedRows = 1;
  AShape.FixedCols = 0;
  TExGrid* grid = NewShapedGrid(AParent, AShape);
  layout->addWidget(grid);
  return grid;
}

}  // namespace

// --- the backups ---------------------------------------------------------------------------

TBackupListForm::TBackupListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("BackupListForm"));
  // Rows are filled cell by cell: the first column draws an icon for a key.
  FGrid = NewBackupListGrid(
      ClientArea(),
      {.Name = QStringLiteral("TimeCardBackupGrid"),
       .ColCount = 5,
       .Widths = {28, 200, 200, 300, 300},
       .Captions = {QString(), QStringLiteral("バックアップ日時"), QStringLiteral("名称"),
                    QStringLiteral("データの概要"), QStringLiteral("メモ")},
       .CellParam = std::bind_front(&TBackupListForm::GridGetCellParam, this)});
  // Looked up once here because GridGetCellParam needs the index for each icon cell.
  if (ResourceModule()) FArchiveImage = ResourceModule()->ImageIndex(QStringLiteral("archive"), 18);
  SetPrintGrid(FGrid);
}

void TBackupListForm::AddActions() {
  AddActionTable(EditActionRows({&FActionAdd, [this] { ActionAddExecute(); }},
                                {&FActionEdit, [this] { ActionEditExecute(); }},
                                {&FActionDel, [this] { ActionDelExecute(); }},
                                QStringLiteral("新規バックアップ作成")),
                 {
                     {&FActionRestore, QStringLiteral("ActionRestore"), QStringLiteral("レストア"),
                      [this] { ActionRestoreExecute(); }},
                 });
  TCustomTotalizationForm::AddActions();
}

void TBackupListForm::InitControls() {
  // No all-shops start and no tax selector; the term starts at the current month.
  SetAllOnOffice(false);
  SetInitLastMonth(false);
  SetTaxSelectType(tstNone);
  TCustomTotalizationForm::InitControls();
  SetEnabledExport(false);
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstNone);
  SetTitle(QStringLiteral("バックアップ一覧"));
  SetImageName(QStringLiteral("archive"));
  // FActionRestore is registered in AddActions, which must have run by now or this would go
  // through an unset pointer.
  FActionRestore->setIcon(NamedIcon(QStringLiteral("reply")));
}

// An unchanged type costs no query. Without a context the value is only stored, and the next
// LoadList passes it to the query.
void TBackupListForm::SetDataType(TBackupDataType AValue) {
  if (AValue == FDataType) return;
  FDataType = AValue;
  if (HasContext()) LoadList(-1);
}

void TBackupListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  LoadList(-1);
}

// Reloads the list and settles the selection. An ASelectRow of 1 or more selects that grid row,
// cut to the last one; -1 keeps the previous row number, not the previous record.
void TBackupListForm::LoadList(int ASelectRow) {
  // Read before the row count changes, since resizing the grid may move the selection.
  const int current = FGrid->Row();
  const TQueryResult rows = LoadBackupRows(Database(), Account().CompanyID(), int(FDataType),
                                           Term().StartDate(), Term().EndDate());
  // One header row plus the records, but at least one body row: 3 records give 4 rows, 0 records
  // give 2. The blank row left by an empty result has an empty key, which the handlers treat as
  // nothing selected.
  FGrid->SetRowCount(std::max(rows.RecordCount() + 1, 2));
  FGrid->Clear(true);
  const int key = rows.FieldIndex(QStringLiteral("backupKey"));
  const int time = rows.FieldIndex(QStringLiteral("backupTime"));
  const int name = rows.FieldIndex(QStringLiteral("name"));
  const int information = rows.FieldIndex(QStringLiteral("information"));
  const int memo = rows.FieldIndex(QStringLiteral("memo"));
  for (int row = 0; row < rows.RecordCount(); ++row)
    FGrid->SetRows(row + 1,
                   {rows.Text(row, key),
                    FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), rows.DateTime(row, time)),
                    rows.Text(row, name), rows.Text(row, information), rows.Text(row, memo)});
  // If row 5 was selected and only 3 records come back, RowCount is 4, so with -1 neither branch
  // applies and the grid's own selection stands. An ASelectRow of 5 would be cut to row 3.
  if (ASelectRow > 1 || ASelectRow == 1)
    FGrid->SetRow(std::min(ASelectRow, FGrid->RowCount() - 1));
  else if (current > 0 && current < FGrid->RowCount())
    FGrid->SetRow(current);
  FGrid->viewport()->update();
}

// An empty result means no backup is selected: the header row, no row, or the blank row of an
// empty list.
QString TBackupListForm::CurrentKey() const {
  return FGrid->Row() > 0 ? FGrid->Cells(0, FGrid->Row()) : QString();
}

void TBackupListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow > 0 && ARow == FGrid->Row()) {
    AParam.BackColor = FGrid->SelectedColor();
    AParam.TextColor = FGrid->SelectedTextColor();
  }
  // Only the text to be drawn is cleared. The cell keeps its key, which CurrentKey reads later; a
  // blank row gets no icon.
  if (ACol == 0 && ARow > 0) {
    AParam.ImageIndex = AParam.Text.isEmpty() ? -1 : FArchiveImage;
    AParam.Text.clear();
  }
}

void TBackupListForm::ActionAddExecute() {
  TTimeCardBackup backup;
  const TDateTime today = Date();
  backup.SetName(FormatDateTime(QStringLiteral("yyyy年m月"), today) +
                 QStringLiteral("分のバックアップ"));
  // The month goes in as one number, year times 100 plus month: March 2024 becomes 202403.
  backup.Term().SetYM(YearOf(today) * 100 + MonthOf(today));
  if (!TCommonDlg::ExecuteBackupTimeCard(backup)) return;
  Database().BackupData(backup);
  // Selects the first body row instead of keeping the old row number.
  LoadList(1);
}

void TBackupListForm::ActionEditExecute() {
  const QString key = CurrentKey();
  if (key.isEmpty()) return;
  // loaded owns the object until the handler returns; backup only borrows it. The cast gives null
  // both for a failed load and for another kind of backup, so one test covers both.
  std::unique_ptr<TBackupData> loaded = Database().LoadBackupInfo(key);
  auto* backup = dynamic_cast<TTimeCardBackup*>(loaded.get());
  if (!backup || backup->Key() != key) return;
  if (!TCommonDlg::ExecuteBackupTimeCard(*backup)) return;
  Database().SaveBackupInfo(*backup);
  LoadList(-1);
}

void TBackupListForm::ActionDelExecute() {
  const QString key = CurrentKey();
  if (key.isEmpty()) return;
  const int row = FGrid->Row();
  if (MessageDlg(FGrid->Cells(1, row) + QStringLiteral("に実行したバックアップ\r\n「") +
                     FGrid->Cells(2, row) + QStringLiteral("」を削除します。\r\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  Database().DeleteBackupInfo(key);
  // The row number is kept, so the record that moves up into the deleted one's place becomes
  // selected.
  LoadList(-1);
}

void TBackupListForm::ActionRestoreExecute() {
  const QString key = CurrentKey();
  if (key.isEmpty()) return;
  const int row = FGrid->Row();
  if (MessageDlg(QStringLiteral("現在のデータを\r\n") + FGrid->Cells(1, row) +
                     QStringLiteral("に実行したバックアップ\r\n「") + FGrid->Cells(2, row) +
                     QStringLiteral("」に復元します。\r\n\r\n"
                                    "現在のデータはバックアップの内容に置き換えられます。\r\n\r\n"
                                    "この操作はもとに戻せません。よろしいですか？"),
                 mtWarning, mbYes | mbCancel) != mrYes)
    return;
  // Loaded only after the user agrees. A missing record or one with a different key ends here,
  // before any current data is replaced.
  std::unique_ptr<TBackupData> backup = Database().LoadBackupInfo(key);
  if (!backup || backup->Key() != key) return;
  const qint64 count = Database().RestoreData(*backup);
  ShowMessage(QStringLiteral("データの復元が完了しました\r\n") +
              FormatFloat(QStringLiteral(",0"), double(count)) +
              QStringLiteral("件のデータを更新しました"));
}

// --- the imports ---------------------------------------------------------------------------

TCopyDataListForm::TCopyDataListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CopyDataListForm"));
  // Rows are filled cell by cell from the log lines.
  FGrid = NewBackupListGrid(
      ClientArea(),
      {.Name = QStringLiteral("CopyDataListForm_Grid"),
       .ColCount = 3,
       .Widths = {28, 200, 360 + 160},
       .Captions = {QString(), QStringLiteral("インポートした時刻"), QStringLiteral("概要")},
       .CellParam = [this](int ACol, int ARow, TCellParam& AParam) {
         // Column 0 holds a fixed word in filled rows, not a key; it only tells them from a blank
         // row, so that they get the icon.
         if (ACol != 0 || ARow == 0) return;
         AParam.ImageIndex = AParam.Text.isEmpty() ? -1 : FArchiveImage;
         AParam.Text.clear();
       }});
  if (ResourceModule()) FArchiveImage = ResourceModule()->ImageIndex(QStringLiteral("archive"), 18);
  SetPrintGrid(FGrid);
}

void TCopyDataListForm::AddActions() {
  AddActionTable({{&FActionImport, QStringLiteral("ActionImport"),
                   QStringLiteral("勤怠データ取り込み"), [this] { ActionImportExecute(); }}});
  TCustomTotalizationForm::AddActions();
}

void TCopyDataListForm::InitControls() {
  // No all-shops start and no tax selector; the term starts at the current month.
  SetAllOnOffice(false);
  SetInitLastMonth(false);
  SetTaxSelectType(tstNone);
  // The mode is set before the base class's set-up runs, and left alone if it already is a month
  // range.
  if (Term().Mode() != tmMonthRange) Term().SetMode(tmMonthRange);
  TCustomTotalizationForm::InitControls();
  SetEnabledExport(false);
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstNone);
  SetTitle(QStringLiteral("データ取り込み履歴"));
  SetImageName(QStringLiteral("archive"));
  FActionImport->setIcon(NamedIcon(QStringLiteral("archive")));
}

void TCopyDataListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  const TQueryResult rows =
      LoadTimeCardImportHistory(Database(), Term().StartDate(), Term().EndDate(), ShopKey());
  FGrid->SetRowCount(std::max(rows.RecordCount() + 1, 2));
  FGrid->Clear(true);
  const int time = rows.FieldIndex(QStringLiteral("time"));
  const int message = rows.FieldIndex(QStringLiteral("message"));
  const QFontMetrics metrics(FGrid->font());
  // The floor for the text column: with short messages it stays 360 + 160 = 520 wide, as in the
  // constructor, while a widest message of 500 makes it 660.
  int widest = 360;
  for (int row = 0; row < rows.RecordCount(); ++row) {
    const QString text = rows.Text(row, message);
    FGrid->SetRows(row + 1, {QStringLiteral("archive"),
                             FormatDateTime(QStringLiteral("yyyy年mm月dd日(ddd) hh:nn"),
                                            rows.DateTime(row, time)),
                             text});
    widest = std::max(widest, metrics.horizontalAdvance(text));
  }
  FGrid->SetColWidths(2, widest + 160);
  FGrid->viewport()->update();
}

void TCopyDataListForm::ActionImportExecute() {
  TTimecardDataImportParam param;
  const TDateTime thisMonth = EncodeDate(YearOf(Date()), MonthOf(Date()), 1);
  // The dialog starts with the whole previous month. On 15 March 2024 thisMonth is 1 March, so the
  // range runs from 1 to 29 February; in January it falls in December of the year before.
  param.StartDate = IncMonth(thisMonth, -1);
  param.EndDate = IncDay(thisMonth, -1);
  param.IncludeMaster = true;
  param.IncludeWorkShop = true;
  if (!TCommonDlg::ExecuteImportTimecard(param)) return;
  TTimeCardImport import;
  import.StartDate = param.StartDate;
  import.EndDate = param.EndDate;
  import.ByStaff = param.TargetType == 1;
  // The dialog returns its keys as comma text. Target type 1 takes the staff keys, any other value
  // the shop keys, matching ByStaff.
  TStringList keys;
  keys.SetCommaText(import.ByStaff ? param.StaffKeys : param.ShopKeys);
  import.Keys = keys.ToQStringList();
  import.IncludeMaster = param.IncludeMaster;
  import.IncludeWorkShop = param.IncludeWorkShop;
  {
    // The block ends the wait object's life right after the import, before the list is reloaded.
    THourGlass wait;
    ImportTimeCards(Database(), import);
  }
  RefreshData();
}

}  // namespace pelok
