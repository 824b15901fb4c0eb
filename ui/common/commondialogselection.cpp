// The kinds of the common dialog that choose from a combo or a list: shop and staff
// selection, list selection and list editing.

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/common/commondialog.h"
#include "ui/common/commondialogpages.h"
#include "ui/common/commondialogparts.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

using namespace commondlg;

namespace {

// The number that both Check and the count label compare with. A MaxSelecttion above 0 in the
// record switches the counting on; this constant is the limit then applied.
const int MaxListSelection = 8;

// ---------------------------------------------------------------------------------------
// Shop selection: the prompt over the dialog's shop combo.

class TShopSelectPage : public TCommonDlgPage {
 public:
  TShopSelectPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetShopSelect") {
    FLayout = new QVBoxLayout(Sheet());
    FLayout->setContentsMargins(0, 8, 0, 0);
    FLabelPrompt = NewLabel(Sheet(), QString(), "LabelShopPrompt");
    FLabelPrompt->setWordWrap(true);
    FLayout->addWidget(FLabelPrompt);
    FLayout->addStretch(1);
    // The prompt is item 0 and the stretch item 1 at this point, so index 1 puts the combo between
    // them.
    PlaceComboShop(FLayout, 1);
  }

  // Takes the shop combo back (from the kinds that lend it).
  void TakeComboShop() { PlaceComboShop(FLayout, 1); }

  void Load(const TShopSelectParam& AParam) {
    TakeComboShop();
    QComboBox* combo = ComboShop();
    // Its lines point into the shop list: emptied before the list reloads, refilled after.
    combo->clear();
    Database().LoadShops(Shops(), false);
    TStringList lines;
    // A forced selection gets no empty line, so the combo then holds real shops or nothing at all.
    if (!AParam.ForceSelect) lines.AddObject(QStringLiteral("(未選択)"), nullptr);
    for (TShop* item : Shops()) lines.AddObject(item->DisplayName(), item);
    AssignPickList(combo, lines);

    // No match: the not-selected line, or with a forced selection the first shop.
    const int index = IndexOfKey(*combo->model(), AParam.ShopKey);
    // The last case, -1, is an empty combo: a forced selection with no shops registered.
    // ExecuteShopSelect catches it after OK by the empty key.
    combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
    FLabelPrompt->setText(AParam.Prompt.isEmpty() ? QStringLiteral("店舗を選択してください")
                                                  : AParam.Prompt);
    Dialog().SetActiveControl(combo);
  }

  // Name is the line as displayed, so leaving the first line of an unforced selection stores
  // "(未選択)" as the name.
  void Store(TShopSelectParam& AParam) const {
    AParam.ShopKey = GetComboKey(ComboShop());
    AParam.Name = ComboShop()->currentText();
  }

 private:
  QVBoxLayout* FLayout = nullptr;
  QLabel* FLabelPrompt = nullptr;
};

// ---------------------------------------------------------------------------------------
// Staff selection: the shop combo comes over above the staff combo when asked for.

class TStaffSelectPage : public TCommonDlgPage {
 public:
  TStaffSelectPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetStaffSelect"),
        FStaffs(std::make_unique<TObjectList<TStaff>>(true)) {
    QWidget* page = Sheet();
    FLayout = new QVBoxLayout(page);
    FLayout->setContentsMargins(0, 8, 0, 0);
    FLabelPrompt = NewLabel(page, QString(), "LabelStaffPrompt");
    FLabelPrompt->setWordWrap(true);
    FComboStaff = new QComboBox(page);
    FComboStaff->setObjectName(QStringLiteral("ComboStaff"));
    FComboStaff->setMaxVisibleItems(20);
    auto* option = new QGroupBox(QStringLiteral("オプション"), page);
    option->setObjectName(QStringLiteral("GroupStaffOption"));
    FGroupOption = option;
    auto* options = new QVBoxLayout(option);
    FCheckSuspended = NewCheck(option, "CheckSuspended", QStringLiteral("休職中も表示"));
    FCheckDeleted = NewCheck(option, "CheckDeleted", QStringLiteral("削除済みも表示"));
    options->addWidget(FCheckSuspended);
    options->addWidget(FCheckDeleted);
    FLayout->addWidget(FLabelPrompt);
    FLayout->addWidget(FComboStaff);
    FLayout->addWidget(option);
    FLayout->addStretch(1);
    for (QCheckBox* box : {FCheckSuspended, FCheckDeleted})
      QObject::connect(box, &QCheckBox::toggled, Context(), Guarded([this] {
                         // ShopChanged reads the shared shop combo, which another page may hold,
                         // so the boxes refilter the staff only while this kind is shown and the
                         // combo is on this sheet.
                         if (Dialog().DialogType() == dtStaffSelect && ShopShown()) ShopChanged();
                       }));
  }

  void Load(const TStaffSelectParam& AParam) {
    // Emptied before LoadStaffs because its lines point to the staff objects of the previous run.
    FComboStaff->clear();
    Database().LoadStaffs(QString(), *FStaffs, false);
    TStringList lines;
    lines.AddObject(QStringLiteral("(未選択)"), nullptr);
    for (TStaff* item : *FStaffs) lines.AddObject(item->DisplayName(), item);
    AssignPickList(FComboStaff, lines);
    SetComboKey(FComboStaff, AParam.StaffKey);

    // Comes before the call of ShopChanged below, which takes the group's hidden state as the sign
    // of whether the check boxes count.
    FGroupOption->setVisible(AParam.EnabledOption);
    // Setting the boxes from the record must not run their toggled handler: the shop combo may
    // still be on this sheet from the previous run, with that run's choice.
    FCheckSuspended->blockSignals(true);
    FCheckDeleted->blockSignals(true);
    FCheckSuspended->setChecked(AParam.ShowSuspended);
    FCheckDeleted->setChecked(AParam.ShowDeleted);
    FCheckSuspended->blockSignals(false);
    FCheckDeleted->blockSignals(false);

    if (AParam.EnabledShop) {
      // Index 1 lies between the prompt and the staff combo.
      PlaceComboShop(FLayout, 1, [this] { ShopChanged(); });
      FillComboShopAll(AParam.ShopKey, true);
      // Called by hand because FillComboShopAll sets the shop with signals blocked; this narrows
      // the staff to the chosen shop.
      ShopChanged();
    } else {
      // Hands the combo back in case an earlier run left it here, which makes ShopShown false for
      // this run. The static_cast is unchecked: it relies on the page of dtShopSelect being a
      // TShopSelectPage.
      static_cast<TShopSelectPage*>(PageOf(dtShopSelect))->TakeComboShop();
    }
    FLabelPrompt->setText(AParam.Prompt.isEmpty() ? QStringLiteral("スタッフを選択してください")
                                                  : AParam.Prompt);
    Dialog().SetActiveControl(FComboStaff);
  }

  void Store(TStaffSelectParam& AParam) const {
    AParam.StaffKey = GetComboKey(FComboStaff);
    AParam.Name = FComboStaff->currentText();
    // Without the shop combo on this sheet its key would belong to another page, so the record
    // gets an empty one.
    AParam.ShopKey = ShopShown() ? GetComboKey(ComboShop()) : QString();
  }

 private:
  // The combo's parent is the one record of who holds it; PlaceComboShop sets it to the sheet of
  // the layout it is given.
  bool ShopShown() const { return ComboShop()->parentWidget() == Sheet(); }

  // Rebuilds the staff combo from the staff already loaded, without asking the database again. An
  // empty shop key means all shops.
  void ShopChanged() {
    const QString shopKey = GetComboKey(ComboShop());
    const bool allShops = shopKey.isEmpty();
    // isHidden tells what Load set. isVisible would be false here during Load, because the dialog
    // is not yet on screen then.
    const bool options = !FGroupOption->isHidden();
    TStringList lines;
    lines.AddObject(QStringLiteral("(未選択)"), nullptr);
    for (TStaff* item : *FStaffs) {
      if (!allShops && item->ShopKey() != shopKey) continue;
      // With the options shown, each flag needs its own box: somebody both suspended and deleted
      // appears when both boxes are checked. With them hidden, the deleted are left out and the
      // suspended stay in.
      if (options) {
        if (item->Suspended() && !FCheckSuspended->isChecked()) continue;
        if (item->Deleted() && !FCheckDeleted->isChecked()) continue;
      } else if (item->Deleted()) {
        continue;
      }
      lines.AddObject(item->DisplayName(), item);
    }
    FComboStaff->clear();
    AssignPickList(FComboStaff, lines);
    // The line chosen before may be filtered out, so each refill starts at the not-selected line.
    FComboStaff->setCurrentIndex(0);
  }

  // The lines of FComboStaff point into this list, so it may be reloaded only after the combo is
  // cleared.
  std::unique_ptr<TObjectList<TStaff>> FStaffs;
  QVBoxLayout* FLayout = nullptr;
  QLabel* FLabelPrompt = nullptr;
  QComboBox* FComboStaff = nullptr;
  QWidget* FGroupOption = nullptr;
  QCheckBox* FCheckSuspended = nullptr;
  QCheckBox* FCheckDeleted = nullptr;
};

// ---------------------------------------------------------------------------------------
// List selection: the check list flows top to bottom through its columns.

class TListSelectPage : public TCommonDlgPage {
 public:
  TListSelectPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetListSelect") {
    QWidget* page = Sheet();
    auto* list = new QVBoxLayout(page);
    list->setContentsMargins(0, 0, 0, 0);
    FLabelCaption = NewLabel(page, QString(), "LabelListCaption");
    FLabelCaption->setWordWrap(true);
    FCLBoxSelection = NewCheckList(page, "CLBoxSelection");
    FCLBoxSelection->setFlow(QListView::TopToBottom);
    FCLBoxSelection->setResizeMode(QListView::Adjust);
    FLabelCount = NewLabel(page, QString(), "LabelSelectionCount");
    list->addWidget(FLabelCaption);
    list->addWidget(FCLBoxSelection, 1);
    list->addWidget(FLabelCount);
    // itemChanged also reports changes made by code, hence the blocked signals in Rebuild.
    QObject::connect(FCLBoxSelection, &QListWidget::itemChanged, Context(),
                     Guarded([this] { SelectionChecked(); }));
  }

  bool Check() override {
    // Eight checked items pass and nine raise, which keeps the dialog open. Checked items the user
    // cannot change count too.
    if (FMaxSelection > 0 && CheckedCount() > MaxListSelection)
      throw EValidationError(QStringLiteral("選択できるのは8個までです"));
    return true;
  }

  void Load(const TListSelectParam& AParam) {
    FLabelCaption->setText(AParam.Caption);
    Rebuild(FromCommaText(AParam.DisplayNames), FromCommaText(AParam.SelectedNames),
            FromCommaText(AParam.DisableNames));
    // Several columns: the items run down the first column and on into the next.
    const int columns = AParam.ColumnCount >= 1 && AParam.ColumnCount <= 5 ? AParam.ColumnCount : 1;
    // A ColumnCount outside 1 to 5 is treated as one column.
    FCLBoxSelection->setWrapping(columns > 1);
    if (columns > 1) {
      // The columns share the page width less 8 pixels: a page 560 wide with 3 columns gives (560
      // - 8) / 3 = 184 each.
      const int width = (Dialog().PageMain()->width() - 8) / columns;
      FCLBoxSelection->setGridSize(QSize(width, FCLBoxSelection->fontMetrics().height() + 6));
    } else {
      // The page is reused, so the cell size of an earlier run with several columns has to be
      // dropped; an invalid size returns the items to their own.
      FCLBoxSelection->setGridSize(QSize());
    }
    FMaxSelection = AParam.MaxSelecttion;
    FLabelCount->setVisible(FMaxSelection > 0);
    FLabelCount->clear();
    // Rebuild raised no signals, so the label needs this first count.
    if (FMaxSelection > 0) SelectionChecked();
    Dialog().SetActiveControl(FCLBoxSelection);
  }

  void Store(TListSelectParam& AParam) const {
    AParam.SelectedNames = ToCommaText(CheckedTexts(FCLBoxSelection));
  }

 private:
  int CheckedCount() const { return int(CheckedTexts(FCLBoxSelection).count()); }

  // Items are matched by their text, so two entries with the same name are checked or disabled
  // together. A name in both AChecked and ADisabled shows as checked and stays so.
  void Rebuild(const QStringList& ANames, const QStringList& AChecked,
               const QStringList& ADisabled) {
    // setFlags and setCheckState each raise itemChanged, which would count a half-built list
    // against the limit of the previous run.
    FCLBoxSelection->blockSignals(true);
    FCLBoxSelection->clear();
    for (const QString& name : ANames) {
      auto* item = new QListWidgetItem(name, FCLBoxSelection);
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      // A disabled name keeps its box, since it has a check state, but cannot be toggled by the
      // user. It stays enabled as an item, so it can still be selected.
      if (!ADisabled.contains(name)) flags |= Qt::ItemIsUserCheckable;
      item->setFlags(flags);
      item->setCheckState(AChecked.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
    FCLBoxSelection->blockSignals(false);
  }

  void SelectionChecked() {
    if (FMaxSelection <= 0) return;
    const int count = CheckedCount();
    QPalette palette = FLabelCount->palette();
    QFont font = FLabelCount->font();
    if (count <= MaxListSelection) {
      FLabelCount->setText(QStringLiteral("%1 個の項目を選択中です").arg(count));
      // Starts from the label's own palette, which may still be red from an earlier count, so the
      // normal colour is taken from the application. Eight items show the count, nine the red bold
      // message.
      palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
      font.setBold(false);
    } else {
      FLabelCount->setText(QStringLiteral("選択できるのは8個までです"));
      palette.setColor(QPalette::WindowText, Qt::red);
      font.setBold(true);
    }
    FLabelCount->setPalette(palette);
    FLabelCount->setFont(font);
  }

  QLabel* FLabelCaption = nullptr;
  QListWidget* FCLBoxSelection = nullptr;
  QLabel* FLabelCount = nullptr;
  int FMaxSelection = 0;
};

// ---------------------------------------------------------------------------------------
// List editing

class TListEditPage : public TCommonDlgPage {
 public:
  TListEditPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetListEdit") {
    QWidget* page = Sheet();
    auto* edit = new QVBoxLayout(page);
    edit->setContentsMargins(0, 0, 0, 0);
    FLabelPrompt = NewLabel(page, QString(), "LabelListEditPrompt");
    FLabelPrompt->setWordWrap(true);
    auto* editRow = new QHBoxLayout();
    FListEdit = new QListWidget(page);
    FListEdit->setObjectName(QStringLiteral("ListBoxEdit"));
    auto* buttons = new QVBoxLayout();
    // The three arrays run in step, and their index is also the position in FButtons and the
    // number Click switches on. A new button needs an entry in each, a case in Click and a larger
    // count in the loop and in FButtons.
    const char* captions[] = {"追加", "削除", "編集", "上に移動", "下に移動"};
    const char* names[] = {"ButtonListAdd", "ButtonListDelete", "ButtonListEdit", "ButtonListUp",
                           "ButtonListDown"};
    const char* images[] = {"plus", "close", "checkmark", "arrow-up-a", "arrow-down-a"};
    for (int i = 0; i < 5; ++i) {
      auto* button = new QPushButton(QString::fromUtf8(captions[i]), page);
      button->setObjectName(QString::fromLatin1(names[i]));
      // Without a resource module the buttons simply have no picture.
      if (TResourceModule* resources = ResourceModule())
        resources->AttachButton(QString::fromLatin1(images[i]), 18, button);
      FButtons[i] = button;
      buttons->addWidget(button);
      QObject::connect(button, &QPushButton::clicked, Context(), Guarded([this, i] { Click(i); }));
    }
    buttons->addStretch(1);
    editRow->addWidget(FListEdit, 1);
    editRow->addLayout(buttons);
    edit->addWidget(FLabelPrompt);
    edit->addLayout(editRow, 1);
    QObject::connect(FListEdit, &QListWidget::currentRowChanged, Context(),
                     Guarded([this] { SelectionChanged(); }));
  }

  void Load(const TListEditParam& AParam) {
    FLabelPrompt->setText(AParam.Prompt);
    FListEdit->clear();
    FListEdit->addItems(FromCommaText(AParam.Lists));
    FButtons[0]->setVisible(AParam.Kinds.Contains(lekAdd));
    FButtons[1]->setVisible(AParam.Kinds.Contains(lekDelete));
    FButtons[2]->setVisible(AParam.Kinds.Contains(lekEdit));
    // One permission covers both directions of moving.
    FButtons[3]->setVisible(AParam.Kinds.Contains(lekOrder));
    FButtons[4]->setVisible(AParam.Kinds.Contains(lekOrder));
    // Called directly because refilling does not have to change the current row, and the buttons
    // may still be enabled for the previous run's list.
    SelectionChanged();
    Dialog().SetActiveControl(FListEdit);
  }

  // Takes the rows in their present order, so moves are stored as well as changed texts.
  void Store(TListEditParam& AParam) const {
    QStringList entries;
    for (int i = 0; i < FListEdit->count(); ++i) entries << FListEdit->item(i)->text();
    AParam.Lists = ToCommaText(entries);
  }

 private:
  // Of three rows, row 0 can only move down, row 2 only up and row 1 both ways. With no current
  // row (-1), all but the add button are disabled.
  void SelectionChanged() {
    const int row = FListEdit->currentRow();
    const bool selected = row >= 0 && row < FListEdit->count();
    FButtons[1]->setEnabled(selected);
    FButtons[2]->setEnabled(selected);
    FButtons[3]->setEnabled(selected && row > 0);
    FButtons[4]->setEnabled(selected && row < FListEdit->count() - 1);
  }

  // Changes the list widget alone; the caller's record follows in Store after OK. Cancelling a
  // prompt, or having no row where one is needed, returns with the list untouched.
  void Click(int AKind) {
    const int row = FListEdit->currentRow();
    switch (AKind) {
      case 0: {
        QString text;
        if (!InputQuery(QStringLiteral("リストへの追加"),
                        QStringLiteral("追加する文字列を入力してください"), text))
          return;
        FListEdit->addItem(text);
        FListEdit->setCurrentRow(FListEdit->count() - 1);
        break;
      }
      case 1:
        if (row < 0) return;
        if (MessageDlg(QStringLiteral("リストから「%1」を削除します。\r\nよろしいですか？")
                           .arg(FListEdit->item(row)->text()),
                       mtConfirmation, mbYes | mbCancel) != mrYes)
          return;
        // takeItem gives the item up to the caller, so it must be deleted here.
        delete FListEdit->takeItem(row);
        break;
      case 2: {
        if (row < 0) return;
        QString text = FListEdit->item(row)->text();
        if (!InputQuery(QStringLiteral("リスト項目の編集"),
                        QStringLiteral("変更内容を入力してください"), text))
          return;
        FListEdit->item(row)->setText(text);
        break;
      }
      case 3:
      case 4: {
        // The target is the final row and needs no correction after the removal: in A B C D,
        // moving row 1 down takes B out, leaving A C D, and inserting at 2 gives A C B D.
        const int target = AKind == 3 ? row - 1 : row + 1;
        // Tested before the item is taken out, as from then on the list no longer owns it.
        if (row < 0 || target < 0 || target >= FListEdit->count()) return;
        QListWidgetItem* item = FListEdit->takeItem(row);
        FListEdit->insertItem(target, item);
        FListEdit->setCurrentRow(target);
        break;
      }
      default:
        return;
    }
    // The buttons depend on the number of rows as well as on the current one: deleting the first
    // of two rows can leave row 0 current, yet it can no longer move down.
    SelectionChanged();
    // The click moved the focus to the button; returning it lets the user go on in the list with
    // the keys.
    FListEdit->setFocus();
  }

  QLabel* FLabelPrompt = nullptr;
  QListWidget* FListEdit = nullptr;
  QPushButton* FButtons[5] = {};
};

}  // namespace

// The page classes are local to this unit, so these functions are the way for the dialog to create
// them.
std::unique_ptr<TCommonDlgPage> NewShopSelectPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TShopSelectPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewStaffSelectPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TStaffSelectPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewListSelectPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TListSelectPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewListEditPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TListEditPage>(ADialog, ASheet);
}

// Follows the steps of RunKind by hand, because the forced selection needs a test between OK and
// Store. AParam is unchanged whenever this returns false.
bool TCommonDlg::ExecuteShopSelect(TShopSelectParam& AParam) {
  // Without a database there is nothing to choose: the dialog is not even built.
  const TUIContext* context = DialogHolder().Context();
  if (!context || !context->Database() || !context->Database()->Connected()) return false;
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtShopSelect);
  auto& page = dialog.KindPage<TShopSelectPage>(dtShopSelect);
  page.Load(AParam);
  if (!dialog.Execute()) return false;
  if (AParam.ForceSelect && GetComboKey(dialog.FComboShop).isEmpty()) {
    // Nothing to choose from: a shop of 0 would be stored and asked for again forever.
    ShowMessage(QStringLiteral("店舗が登録されていません"));
    return false;
  }
  page.Store(AParam);
  return true;
}

// RunKind loads the page, runs the dialog and stores after OK; on cancel it returns false and
// AParam keeps its values.
bool TCommonDlg::ExecuteStaffSelect(TStaffSelectParam& AParam) {
  return GetCommonDlg().RunKind<TStaffSelectPage>(dtStaffSelect, AParam);
}

bool TCommonDlg::ExecuteListSelection(TListSelectParam& AParam) {
  return GetCommonDlg().RunKind<TListSelectPage>(dtListSelect, AParam);
}

bool TCommonDlg::ExecuteListEdit(TListEditParam& AParam) {
  // Runs on the dialog it is called on, where the three operations above get theirs from
  // GetCommonDlg.
  return RunKind<TListEditPage>(dtListEdit, AParam);
}

}  // namespace pelok
