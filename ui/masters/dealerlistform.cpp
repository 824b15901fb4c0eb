/*
 * Lists the dealers of one kind in a grid and lets the user add, edit, delete and restore them.
 * SetDealerKind chooses the kind, RefreshForm loads FDealers and fills the grid, and each filled
 * row keeps a pointer to its dealer in the icon column. Selection, drawing and the actions all
 * find their dealer through that pointer, so grid and list must be renewed together. FAllowEdit,
 * read in ApplyAccessControl, decides whether the actions may change data.
 */
#include "ui/masters/dealerlistform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "databases/settings/accesssettings.h"
#include "databases/settings/applicationsettings.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/dealereditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

// The columns in the order the table declares them.
enum TDealerColumn : int {
  dcIcon,
  dcName,
  dcShortName,
  dcVisible,
  dcContactName,
  dcContact,
  dcMemo
};

}  // namespace

// The AddText calls must keep the order of TDealerColumn, whose values are used as column indexes
// elsewhere in the form.
TDealerListForm::TDealerListForm(QWidget* AParent) : TGridListForm(AParent) {
  setObjectName(QStringLiteral("DealerListForm"));
  // This column has no text; its picture is set in GridDealerGetCellParam.
  FColumns.AddText(QString(), 28, nullptr);
  FColumns.AddText(QStringLiteral("会社名"), 160, [](const TDealer& A) { return A.FullName(); });
  FColumns.AddText(QStringLiteral("略称"), 120, [](const TDealer& A) { return A.ShortName(); });
  // The circle needs both conditions: a dealer marked visible but deleted still shows the cross.
  FColumns.AddText(
      QStringLiteral("表示"), 64,
      [](const TDealer& A) {
        return A.Visible() && !A.Deleted() ? QStringLiteral("○") : QStringLiteral("×");
      },
      taCenter);
  FColumns.AddText(QStringLiteral("担当者"), 100, [](const TDealer& A) { return A.ContactName(); });
  FColumns.AddText(QStringLiteral("連絡先"), 100,
                   [](const TDealer& A) { return A.GetPrimaryContactValue(true); });
  FColumns.AddText(QStringLiteral("備考"), 200, [](const TDealer& A) { return A.Memo(); });
  // Stores the dealer itself with the row. The grid takes a non-const TObject pointer, hence the
  // cast; readers get the dealer back with dynamic_cast.
  FColumns.SetObjects(
      dcIcon, [](const TDealer& A) { return static_cast<TObject*>(const_cast<TDealer*>(&A)); });
}

// The grid is a child widget and outlives this destructor, as Qt deletes children in the QWidget
// base. Its callbacks capture this form and must be gone before the form's members are.
TDealerListForm::~TDealerListForm() {
  if (FGridDealer) {
    FGridDealer->OnGetCellParam = nullptr;
    FGridDealer->OnSelectCell = nullptr;
    FGridDealer->OnDblClick = nullptr;
  }
}

void TDealerListForm::AddActions() {
  AddActionTable(EditActionRows({&FActionAdd, [this] { ActionAddExecute(); }},
                                {&FActionEdit, [this] { ActionEditExecute(); }},
                                {&FActionDel, [this] { ActionDelExecute(); }}));
}

void TDealerListForm::InitForm() {
  TGridListForm::InitForm();
  FCBoxShowDeleted = new QCheckBox(QStringLiteral("削除済みも表示する"), GroupOption());
  FCBoxShowDeleted->setObjectName(QStringLiteral("CBoxShowDeleted"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGridDealer = new TExGrid(ClientArea());
  FGridDealer->setObjectName(QStringLiteral("DealerListForm_Main"));
  layout->addWidget(FGridDealer);
  SetListGrid(FGridDealer);
  // Applies the current kind again, since an earlier SetDealerKind skips the tooltips while the
  // actions do not exist yet.
  SetDealerKind(FDealerKind);
}

void TDealerListForm::InitControls() {
  // Grid options and callbacks are set once; the column setup and the image lookup below run on
  // every call.
  if (!FControlsReady) {
    FControlsReady = true;
    SetImageName(QStringLiteral("android-cart"));
    FGridDealer->SetRowSelect(true);
    FGridDealer->SetReadOnly(true);
    FGridDealer->SetColSizing(true);
    FGridDealer->SetStoreColWidths(true);
    if (TResourceModule* resources = ResourceModule())
      FGridDealer->SetImages(resources->ImageLists(18));
    FGridDealer->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
      GridDealerGetCellParam(ACol, ARow, AParam);
    };
    FGridDealer->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) {
      GridDealerSelectCell(ARow);
    };
    FGridDealer->OnDblClick = [this](TExGrid*) {
      if (FActionEdit->isEnabled()) RunGuarded([this] { ActionEditExecute(); });
    };
  }
  TGridListForm::InitControls();
  SetupDealerGrid();
  // Repeated on each call because the image name can be changed from outside, as the master menu
  // does when it opens the form.
  if (TResourceModule* resources = ResourceModule())
    FImageIndex = resources->ImageIndex(ImageName(), 18);
}

// Changes title and tooltips but does not reload; the rows of the new kind appear with the next
// RefreshForm.
void TDealerListForm::SetDealerKind(TDealerKind AValue) {
  FDealerKind = AValue;
  const QString caption = GetDealerKindCaption(AValue);
  SetTitle(caption);
  UpdateCaption();
  // The test of one action stands for all three, which are registered together in AddActions.
  if (FActionAdd) {
    FActionAdd->setToolTip(QStringLiteral("新しい") + caption + QStringLiteral("を追加します"));
    FActionEdit->setToolTip(QStringLiteral("選択している") + caption +
                            QStringLiteral("を編集します"));
    FActionDel->setToolTip(QStringLiteral("選択している") + caption +
                           QStringLiteral("を削除します"));
  }
}

void TDealerListForm::SetupDealerGrid() {
  FGridDealer->Clear(false);
  FColumns.SetupGrid(*FGridDealer);
  FGridDealer->SetFixedCols(0);
  // Stored display settings are loaded last so that they apply to the columns just set up.
  FGridDealer->LoadDisplaySettings();
}

void TDealerListForm::RefreshForm() {
  TGridListForm::RefreshForm();
  // The grid is emptied before FDealers so that no row keeps a pointer to a dealer that is gone.
  FGridDealer->Clear(true);
  // Two rows are the header and one blank row, which remains when nothing is found.
  FGridDealer->SetRowCount(2);
  FDealers.Clear();
  // -1 brings in deleted dealers as well, 0 leaves them out.
  Database().LoadDealers(TDealerKinds{FDealerKind}, FDealers,
                         FCBoxShowDeleted->isChecked() ? -1 : 0);
  FColumns.Fill(*FGridDealer, FDealers);
  // Brings the actions in line with the new content even if the selected row number has not
  // changed.
  GridDealerSelectCell(FGridDealer->Row());
  FGridDealer->viewport()->update();
}

void TDealerListForm::RefreshDealerRow(int ARow, TDealer* ADealer) {
  FColumns.WriteRow(*FGridDealer, ARow, *ADealer);
}

TDealer* TDealerListForm::SelectedDealer() const {
  const int row = FGridDealer->Row();
  // Row 0 is the header. With a row count of 2, row 1 is the one valid choice, and if it is blank
  // the cast gives null.
  if (row < 1 || row >= FGridDealer->RowCount()) return nullptr;
  return dynamic_cast<TDealer*>(FGridDealer->Objects(dcIcon, row));
}

void TDealerListForm::GridDealerGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  auto* dealer = dynamic_cast<TDealer*>(FGridDealer->Objects(dcIcon, ARow));
  if (!dealer) return;
  if (ACol == dcIcon) AParam.ImageIndex = dealer->Deleted() ? -1 : FImageIndex;
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == dcMemo) AParam.VerticalAlignment = taAlignTop;
  // Set after the column table has filled the parameters, so the grey of a deleted dealer wins
  // over a colour from there.
  if (dealer->Deleted()) AParam.TextColor = palette().color(QPalette::Disabled, QPalette::Text);
}

void TDealerListForm::GridDealerSelectCell(int ARow) {
  TDealer* dealer = ARow >= 1 && ARow < FGridDealer->RowCount()
                        ? dynamic_cast<TDealer*>(FGridDealer->Objects(dcIcon, ARow))
                        : nullptr;
  // Editing stays enabled without edit permission because the editor then opens read-only;
  // deleting needs the permission too.
  FActionEdit->setEnabled(dealer != nullptr);
  FActionDel->setEnabled(dealer != nullptr && FAllowEdit);
  FActionDel->setText(dealer && dealer->Deleted() ? QStringLiteral("復元")
                                                  : QStringLiteral("削除"));
}

void TDealerListForm::ApplyAccessControl() {
  TGridListForm::ApplyAccessControl();
  FAllowEdit = ReadAccessControlSettings(ApplicationSetting()).AllowMasterEdit;
  FActionAdd->setEnabled(FAllowEdit);
  FActionDel->setEnabled(FAllowEdit && SelectedDealer());
  if (!FAllowEdit) WarningMessage(QStringLiteral("マスターデータの編集は禁止されています"));
}

void TDealerListForm::SaveOptions() {
  TGridListForm::SaveOptions();
  // The option for deleted dealers changes what is loaded, so a repaint would not be enough.
  RefreshForm();
}

void TDealerListForm::ActionAddExecute() {
  if (!FAllowEdit) return;
  std::unique_ptr<TDealer> dealer = CreateDealer(FDealerKind);
  // The editor creates its draft and chooses its pages from the dealer's kind, so the kind must be
  // set before SetDealer.
  dealer->SetDealerKind(FDealerKind);
  TDealerEditor& editor = GetDealerEditor();
  editor.SetDealer(dealer.get());
  editor.SetReadOnly(false);
  // The callback saves the dealer, not the draft, and so relies on CommitTarget having copied the
  // input. On cancel the new dealer is dropped here.
  if (!editor.ExecuteSaving([&] { Database().SaveDealer(dealer.get()); })) return;
  RefreshForm();
}

void TDealerListForm::ActionEditExecute() {
  TDealer* dealer = SelectedDealer();
  if (!dealer) return;
  TDealerEditor& editor = GetDealerEditor();
  editor.SetDealer(dealer);
  editor.SetReadOnly(!FAllowEdit);
  // Leaves when the dialog was cancelled or nothing changed; an unchanged dealer is not saved
  // either. After a real change just the one row is rewritten, which keeps the selection.
  if (!editor.ExecuteSaving([&] {
        if (editor.Modified()) Database().SaveDealer(dealer);
      }) ||
      !editor.Modified())
    return;
  RefreshDealerRow(FGridDealer->Row(), dealer);
  FGridDealer->viewport()->update();
}

void TDealerListForm::ActionDelExecute() {
  TDealer* dealer = SelectedDealer();
  if (!dealer || !FAllowEdit) return;
  // One action serves both directions: a deleted dealer is restored, any other is deleted,
  // matching the button text set on selection.
  const bool restore = dealer->Deleted();
  if (MessageBoxes().MessageDlg(dealer->Name() + QStringLiteral(" を") +
                                    (restore ? QStringLiteral("復元") : QStringLiteral("削除")) +
                                    QStringLiteral("します。\r\nよろしいですか？"),
                                mtInformation, mbYes | mbCancel) != mrYes)
    return;
  const QString key = dealer->Key();
  if (restore)
    Database().RestoreDealer(key);
  else
    Database().DeleteDealer(key);
  // The reload drops a deleted dealer from the list, or shows it greyed if deleted ones are
  // included.
  RefreshForm();
}

}  // namespace pelok
