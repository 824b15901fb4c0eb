// The settings pages of the customer information widget, the customer list's code ranges,
// the shop customer searches start with, and the daily sales mail.

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/customeridrangesettings.h"
#include "databases/settings/customersearchsettings.h"
#include "databases/settings/customerviewersettings.h"
#include "databases/settings/summarymailsettings.h"
#include "lib/baselist.h"
#include "lib/contacts.h"
#include "lib/mailaccounts.h"
#include "lib/money.h"
#include "ui/common/contactselector.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/settingbinding.h"
#include "ui/common/settingpages.h"
#include "ui/common/summarymailrecipients.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: an editing grid of code ranges the user types into.
namespace pelok {

namespace {

// Without a resource module the button keeps its caption and goes without an icon; the caller
// still gets a button.
QPushButton* IconButton(QWidget* AParent, const QString& AName, const QString& ACaption,
                        const QString& AIcon) {
  auto* button = new QPushButton(ACaption, AParent);
  button->setObjectName(AName);
  if (TResourceModule* resources = ResourceModule()) resources->AttachButton(AIcon, 18, button);
  return button;
}

// --- 顧客情報 ----------------------------------------------------------------------------

class TCustomerViewerSettingPage : public TSettingPage {
 public:
  // The fields are tied to one control each, apart from the two colours. A colour has no control
  // that holds it: FClaim and FReserve are its value, and the button shows it in its text.
  explicit TCustomerViewerSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssCustomerViewer, QStringLiteral("SheetCustomerViewer"),
                     QStringLiteral("顧客情報")) {
    QWidget* sheet = Sheet();
    auto* layout = new QGridLayout(sheet);
    FShowTel = NewCheck(sheet, QStringLiteral("CBoxCustomerViewerShowTel"),
                        QStringLiteral("電話番号を表示する"));
    FShowEmail = NewCheck(sheet, QStringLiteral("CBoxCustomerViewerShowEmail"),
                          QStringLiteral("メールアドレスを表示する"));
    layout->addWidget(FShowTel, 0, 0, 1, 3);
    layout->addWidget(FShowEmail, 1, 0, 1, 3);

    auto* history = new QGroupBox(QStringLiteral("履歴"), sheet);
    auto* grid = new QGridLayout(history);
    AddSettingLabel(grid, 0, 0, QStringLiteral("税種別"));
    FTaxType = NewSettingCombo(history, QStringLiteral("ComboCustomerViewerTaxType"),
                               {TaxTypeToStr(ttExclude), TaxTypeToStr(ttInclude)});
    grid->addWidget(FTaxType, 0, 1);
    FLoadCount = NewEdit(history, QStringLiteral("EBoxCustomerViewerHistoryLoadCount"), 48);
    TSettingDialog::SetDigitsOnly(FLoadCount);
    grid->addWidget(FLoadCount, 1, 0);
    AddSettingLabel(grid, 1, 1, QStringLiteral("一度に読み込む履歴の数"));
    FShowCycle = NewCheck(history, QStringLiteral("CBoxCustomerViewerShowCycle"),
                          QStringLiteral("日付に経過日数を表示する"));
    FShowSales = NewCheck(history, QStringLiteral("CBoxCustomerViewerShowSales"),
                          QStringLiteral("合計売上を表示する"));
    FShowPaymentType = NewCheck(history, QStringLiteral("CBoxCustomerViewerShowPaymentType"),
                                QStringLiteral("支払い方法を表示する"));
    grid->addWidget(FShowCycle, 2, 0, 1, 3);
    grid->addWidget(FShowSales, 3, 0, 1, 3);
    grid->addWidget(FShowPaymentType, 4, 0, 1, 3);
    AddSettingLabel(grid, 5, 0, QStringLiteral("メニュー金額"));
    // Bound without a base, so the line's index is the stored value: 0 hides the price, 1 shows
    // the list price, 2 the discounted one.
    FMenuPriceType = NewSettingCombo(
        history, QStringLiteral("ComboCustomerViewerMenuPriceType"),
        {QStringLiteral("表示しない"), QStringLiteral("定価"), QStringLiteral("値引き後")});
    grid->addWidget(FMenuPriceType, 5, 1);
    FShowReserve = NewCheck(history, QStringLiteral("CBoxCustomerViewerShowReserve"),
                            QStringLiteral("予約を表示する"));
    grid->addWidget(FShowReserve, 6, 0, 1, 2);
    FClaimColor = new QPushButton(QStringLiteral("クレームの文字色"), history);
    FClaimColor->setObjectName(QStringLiteral("ButtonClaimColor"));
    FReserveColor = new QPushButton(QStringLiteral("予約の文字色"), history);
    FReserveColor->setObjectName(QStringLiteral("ButtonReserveColor"));
    grid->addWidget(FClaimColor, 7, 0);
    grid->addWidget(FReserveColor, 6, 2);
    layout->addWidget(history, 2, 0, 1, 3);

    auto* dm = new QGroupBox(QStringLiteral("DM"), sheet);
    auto* dmGrid = new QGridLayout(dm);
    FDMYears = NewEdit(dm, QStringLiteral("EBoxCustomerViewerDMPastYear"), 48);
    TSettingDialog::SetDigitsOnly(FDMYears);
    dmGrid->addWidget(FDMYears, 0, 0);
    AddSettingLabel(dmGrid, 0, 1, QStringLiteral("年前まで表示する"));
    FRunningOnly = NewCheck(dm, QStringLiteral("CBoxCustomerViewerRunningDMOnly"),
                            QStringLiteral("実施されたもののみ表示する"));
    dmGrid->addWidget(FRunningOnly, 1, 0, 1, 2);
    layout->addWidget(dm, 3, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);

    QObject::connect(FShowReserve, &QCheckBox::toggled, FReserveColor, &QWidget::setVisible);
    for (QPushButton* button : {FClaimColor, FReserveColor})
      QObject::connect(button, &QPushButton::clicked, button,
                       Guarded([this, button] { ButtonClaimColorClick(button); }));

    FViewer.Bind(FShowTel, &TCustomerViewerSettings::ShowTel);
    FViewer.Bind(FShowEmail, &TCustomerViewerSettings::ShowEmail);
    // The list holds without tax, then with it.
    FViewer.Bind(FTaxType, &TCustomerViewerSettings::TaxType, 1);
    FViewer.Bind(FLoadCount, &TCustomerViewerSettings::HistoryLoadCount);
    FViewer.Bind(FShowCycle, &TCustomerViewerSettings::ShowCycle);
    FViewer.Bind(FShowSales, &TCustomerViewerSettings::ShowSales);
    FViewer.Bind(FShowPaymentType, &TCustomerViewerSettings::ShowPaymentType);
    FViewer.Bind(FMenuPriceType, &TCustomerViewerSettings::MenuPriceType);
    FViewer.Bind(FShowReserve, &TCustomerViewerSettings::ShowReserve);
    FViewer.Add(
        [this](const TCustomerViewerSettings& A) {
          SetButtonColor(FClaimColor, A.ClaimTextColor);
          SetButtonColor(FReserveColor, A.ReserveTextColor);
        },
        [this](TCustomerViewerSettings& A) {
          A.ClaimTextColor = FClaim;
          A.ReserveTextColor = FReserve;
        });
    FViewer.Bind(FDMYears, &TCustomerViewerSettings::DMYears);
    FViewer.Bind(FRunningOnly, &TCustomerViewerSettings::RunningDMOnly);
  }

  void Load(TSettingLoadStep) override {
    FViewer.Load(Local());
    // Set by hand because the box sends toggled only when its state changes; a load that leaves it
    // as it was would otherwise leave the button's visibility unmatched.
    FReserveColor->setVisible(FShowReserve->isChecked());
  }

  void Save() override { FViewer.Save(Local()); }

 private:
  // The one place that changes a colour: it sets the member the save reads and the text colour the
  // user sees. A button other than FClaimColor is taken as the reserve button.
  void SetButtonColor(QPushButton* AButton, TColor AColor) {
    (AButton == FClaimColor ? FClaim : FReserve) = AColor;
    QPalette palette = AButton->palette();
    palette.setColor(QPalette::ButtonText, masteritem::ToQColor(AColor));
    AButton->setPalette(palette);
  }
  void ButtonClaimColorClick(QPushButton* AButton) {
    // Starts from the colour now held, unsaved choices included; without OK nothing changes. The
    // choice reaches the store only with Save.
    QColorDialog dialog(masteritem::ToQColor(AButton == FClaimColor ? FClaim : FReserve), AButton);
    if (RunModal(dialog) == mrOk)
      SetButtonColor(AButton, masteritem::ToTColor(dialog.selectedColor()));
  }

  QCheckBox* FShowTel;
  QCheckBox* FShowEmail;
  QComboBox* FTaxType;
  QLineEdit* FLoadCount;
  QCheckBox* FShowCycle;
  QCheckBox* FShowSales;
  QCheckBox* FShowPaymentType;
  QComboBox* FMenuPriceType;
  QCheckBox* FShowReserve;
  QPushButton* FClaimColor;
  QPushButton* FReserveColor;
  QLineEdit* FDMYears;
  QCheckBox* FRunningOnly;
  // Both start as the struct's defaults, so the members hold a defined colour even before the
  // first load.
  TColor FClaim = TCustomerViewerSettings().ClaimTextColor;
  TColor FReserve = TCustomerViewerSettings().ReserveTextColor;
  TSettingBinding<TCustomerViewerSettings> FViewer{ReadCustomerViewerSettings,
                                                   WriteCustomerViewerSettings};
};

// --- 顧客一覧 ----------------------------------------------------------------------------

class TCustomerListSettingPage : public TSettingPage {
 public:
  // The page offers two ways to get the ranges: made by unit and count, or typed into the grid. No
  // field stores which is in use: an IDRangeList with entries means the user's own ranges, an
  // empty one the made ones.
  explicit TCustomerListSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssCustomerList, QStringLiteral("SheetCustomerList"),
                     QStringLiteral("顧客一覧")) {
    QWidget* sheet = Sheet();
    auto* layout = new QVBoxLayout(sheet);
    auto* radioPanel = new QGroupBox(QStringLiteral("ID表示の範囲"), sheet);
    radioPanel->setObjectName(QStringLiteral("RadioCustomerIDRange"));
    auto* radios = new QHBoxLayout(radioPanel);
    FRadio = new QButtonGroup(radioPanel);
    // The id is the number of buttons already in the group, so the captions get 0 for automatic
    // and 1 for own ranges; RadioClick and the binding test these ids.
    for (const QString& caption : {QStringLiteral("自動設定"), QStringLiteral("任意に設定する")}) {
      auto* radio = new QRadioButton(caption, radioPanel);
      FRadio->addButton(radio, FRadio->buttons().size());
      radios->addWidget(radio);
    }
    radios->addStretch();
    layout->addWidget(radioPanel);

    FPanelAuto = new QWidget(sheet);
    FPanelAuto->setObjectName(QStringLiteral("PanelCustomerIDRangeAuto"));
    auto* autoLayout = new QHBoxLayout(FPanelAuto);
    FUnit = NewEdit(FPanelAuto, QStringLiteral("EBoxCustomerIDRangeUnit"), 64);
    FCount = NewEdit(FPanelAuto, QStringLiteral("EBoxCustomerIDRangeCount"), 48);
    TSettingDialog::SetDigitsOnly(FUnit);
    TSettingDialog::SetDigitsOnly(FCount);
    autoLayout->addWidget(FUnit);
    autoLayout->addWidget(new QLabel(QStringLiteral("番毎に"), FPanelAuto));
    autoLayout->addWidget(FCount);
    autoLayout->addWidget(new QLabel(QStringLiteral("個の範囲に分ける"), FPanelAuto));
    autoLayout->addStretch();
    layout->addWidget(FPanelAuto);

    FPanelRange = new QWidget(sheet);
    FPanelRange->setObjectName(QStringLiteral("PanelCustomerIDRange"));
    auto* rangeLayout = new QVBoxLayout(FPanelRange);
    rangeLayout->addWidget(new QLabel(QStringLiteral("   ID表示の範囲"), FPanelRange));
    auto* gridRow = new QHBoxLayout;
    FGrid = new TExGrid(FPanelRange);
    FGrid->setObjectName(QStringLiteral("GridIDRange"));
    FGrid->setFixedWidth(std::max(260, ADialog.width() / 2));
    gridRow->addWidget(FGrid);
    auto* buttons = new QVBoxLayout;
    FAdd = IconButton(FPanelRange, QStringLiteral("ButtonIDRangeAdd"), QStringLiteral("追加"),
                      QStringLiteral("plus"));
    FDel = IconButton(FPanelRange, QStringLiteral("ButtonIDRangeDel"), QStringLiteral("削除"),
                      QStringLiteral("close"));
    FClear = IconButton(FPanelRange, QStringLiteral("ButtonIDRangeClear"), QStringLiteral("クリア"),
                        QStringLiteral("close"));
    buttons->addWidget(FAdd);
    buttons->addWidget(FDel);
    buttons->addWidget(FClear);
    buttons->addStretch();
    gridRow->addLayout(buttons);
    gridRow->addStretch();
    rangeLayout->addLayout(gridRow, 1);
    layout->addWidget(FPanelRange, 1);

    if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
    FGrid->SetColCount(4);
    FGrid->SetFixedCols(0);
    // Row 0 holds the headings, so the range with index i stands in row i + 1 all through this
    // class.
    FGrid->SetFixedRows(1);
    const int widths[] = {28, 80, 28, 80};
    for (int col = 0; col < 4; ++col) FGrid->SetColWidths(col, widths[col]);
    // Columns 1 and 3, the first and the last ID, take typed whole numbers; the heading row is
    // left alone. The tilde is supplied here, so a row added by the button shows it without having
    // it stored in its cell.
    FGrid->OnGetCellParam = [](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
      if (ARow < 1) return;
      if (ACol == 1 || ACol == 3) {
        AParam.AllowEdit = true;
        AParam.AllowKeyType = aktInteger;
      }
      if (ACol == 2) {
        AParam.Text = QStringLiteral("～");
        AParam.Alignment = taCenter;
      } else {
        AParam.Alignment = taRightJustify;
      }
    };
    QObject::connect(FRadio, &QButtonGroup::idClicked, sheet,
                     Guarded([this](int) { RadioClick(); }));
    // The new row goes to the end and stays blank; BuildIDRangeList leaves blank rows out, so
    // unused ones never reach the store.
    QObject::connect(FAdd, &QPushButton::clicked, sheet,
                     Guarded([this] { FGrid->SetRowCount(FGrid->RowCount() + 1); }));
    QObject::connect(FDel, &QPushButton::clicked, sheet, Guarded([this] { DeleteRow(); }));
    QObject::connect(FClear, &QPushButton::clicked, sheet, Guarded([this] { ClearRows(); }));

    // The user's own ranges, or the made ones: saving the one clears the other.
    FList.Add(
        [this](const TCustomerIDRangeSettings& A) {
          FCount->setText(QString::number(A.IDButtonCount));
          FUnit->setText(QString::number(A.IDRangeUnit));
          // LoadIDRanges fills the grid as well as counting, so it has to run for an empty list
          // too: it clears the rows of an earlier load.
          FRadio->button(LoadIDRanges(A.IDRangeList) > 0 ? 1 : 0)->setChecked(true);
        },
        [this](TCustomerIDRangeSettings& A) {
          // With own ranges the unit and count stay as loaded; whatever was typed in their hidden
          // edits is dropped. If no row holds a number above 0, the list comes out empty and the
          // next load shows automatic.
          if (FRadio->checkedId() == 1) {
            A.IDRangeList = BuildIDRangeList();
            return;
          }
          A.IDButtonCount =
              SettingTextToInt(FCount->text(), TCustomerIDRangeSettings().IDButtonCount);
          A.IDRangeUnit = SettingTextToInt(FUnit->text(), TCustomerIDRangeSettings().IDRangeUnit);
          A.IDRangeList.clear();
        });
  }
  // Writes to the grid, so the grid must still exist when the page goes; afterwards the grid has
  // no callback to ask.
  ~TCustomerListSettingPage() override { FGrid->OnGetCellParam = nullptr; }

  void Load(TSettingLoadStep) override {
    FList.Load(Shared());
    // Checking a radio button from code sends no idClicked, so the panels are matched to the
    // loaded choice here.
    RadioClick();
  }

  void Save() override { FList.Save(Shared()); }

 private:
  void WriteHeader() {
    FGrid->SetCells(1, 0, QStringLiteral("開始ID"));
    FGrid->SetCells(3, 0, QStringLiteral("終了ID"));
  }
  // Turns the stored text into rows and returns the number of entries, which decides the radio
  // button. For 1-1000,1001- it makes three rows, heading included: 1 to 1000, then 1001 with a
  // blank end.
  int LoadIDRanges(const QString& AText) {
    TStringList entries;
    entries.SetCommaText(AText);
    // Shrinking to the heading and clearing first keeps text of an earlier, longer list from
    // turning up again in the rows made below. The headings are written anew after it.
    FGrid->SetRowCount(1);
    FGrid->Clear(false);
    WriteHeader();
    // At least one row stays under the heading, so that an empty list still offers a line to type
    // in and SetRow(1) has a row to go to.
    FGrid->SetRowCount(std::max(2, entries.Count() + 1));
    for (int i = 0; i < entries.Count(); ++i) {
      const QString entry = entries.Strings(i);
      int first = 0;
      int last = 0;
      // An entry splits at its first dash. Without one both numbers stay 0, and BuildIDRangeList
      // leaves such a row out.
      const int dash = entry.indexOf(QLatin1Char('-'));
      if (dash >= 0) {
        first = SettingTextToInt(entry.left(dash), 0);
        last = SettingTextToInt(entry.mid(dash + 1), 0);
      }
      FGrid->SetCells(1, i + 1, QString::number(first));
      FGrid->SetCells(2, i + 1, QStringLiteral("～"));
      FGrid->SetCells(3, i + 1, last == 0 ? QString() : QString::number(last));
    }
    FGrid->SetRow(1);
    return entries.Count();
  }
  // The reverse of LoadIDRanges. A row with both ends blank or 0 is skipped, a row with one end is
  // kept: 1001 and a blank give 1001-, a blank and 500 give 0-500.
  QString BuildIDRangeList() const {
    TStringList entries;
    for (int row = 1; row < FGrid->RowCount(); ++row) {
      const int first = SettingTextToInt(FGrid->Cells(1, row), 0);
      const int last = SettingTextToInt(FGrid->Cells(3, row), 0);
      if (first > 0 || last > 0)
        entries.Add(QString::number(first) + QLatin1Char('-') +
                    (last == 0 ? QString() : QString::number(last)));
    }
    return entries.CommaText();
  }
  // Shows the panel of the checked choice; the hidden panel keeps its contents, so switching back
  // and forth loses nothing until the save.
  void RadioClick() {
    FPanelAuto->setVisible(FRadio->checkedId() == 0);
    FPanelRange->setVisible(FRadio->checkedId() == 1);
  }
  void DeleteRow() {
    const int row = FGrid->Row();
    if (row < 1) return;
    // Row 1 is only blanked, even with more rows below it, so the grid keeps a range row to type
    // in; the blank is left out on saving.
    if (row == 1) {
      FGrid->SetCells(1, 1, QString());
      FGrid->SetCells(3, 1, QString());
    } else if (row < FGrid->RowCount()) {
      // Moves the rows below up by one, then drops the last. With ranges in rows 1 to 4 and row 2
      // deleted, 3 goes into 2, 4 into 3, and the row count falls from 5 to 4.
      for (int r = row; r < FGrid->RowCount() - 1; ++r)
        for (int col = 0; col < 4; ++col) FGrid->SetCells(col, r, FGrid->Cells(col, r + 1));
      FGrid->SetRowCount(FGrid->RowCount() - 1);
    }
  }
  // Leaves one blank row and does not touch the radio button. A save right after stores an empty
  // list, which the next load takes for automatic.
  void ClearRows() {
    FGrid->SetRowCount(1);
    FGrid->Clear(false);
    WriteHeader();
    FGrid->SetRowCount(2);
    FGrid->SetRow(1);
  }

  QButtonGroup* FRadio;
  QWidget* FPanelAuto;
  QWidget* FPanelRange;
  QLineEdit* FCount;
  QLineEdit* FUnit;
  TExGrid* FGrid;
  QPushButton* FAdd;
  QPushButton* FDel;
  QPushButton* FClear;
  TSettingBinding<TCustomerIDRangeSettings> FList{ReadCustomerIDRangeSettings,
                                                  WriteCustomerIDRangeSettings};
};

// --- 顧客検索 ----------------------------------------------------------------------------

class TSearchCustomerSettingPage : public TSettingPage {
 public:
  explicit TSearchCustomerSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssSearchCustomer, QStringLiteral("SheetSearchCustomer"),
                     QStringLiteral("顧客検索")) {
    QWidget* sheet = Sheet();
    auto* layout = new QVBoxLayout(sheet);
    auto* group = new QGroupBox(QStringLiteral("顧客検索時の標準店舗"), sheet);
    group->setObjectName(QStringLiteral("RadioSearchCustomerShopType"));
    auto* radios = new QVBoxLayout(group);
    FRadio = new QButtonGroup(group);
    for (const QString& caption :
         {QStringLiteral("自店舗"), QStringLiteral("全店舗"), QStringLiteral("前回検索した店舗")}) {
      auto* radio = new QRadioButton(caption, group);
      // The ids 0, 1 and 2 follow the order of the captions and are the stored values themselves,
      // so a further choice has to go at the end.
      FRadio->addButton(radio, FRadio->buttons().size());
      radios->addWidget(radio);
    }
    layout->addWidget(group);
    layout->addStretch();
    FSearch.Bind(FRadio, &TCustomerSearchSettings::ShopType);
  }

  void Load(TSettingLoadStep) override { FSearch.Load(Local()); }
  void Save() override { FSearch.Save(Local()); }

 private:
  QButtonGroup* FRadio;
  // Save can write no key but those WriteCustomerSearchShopType puts out, because the binding
  // compares what its writer gives.
  TSettingBinding<TCustomerSearchSettings> FSearch{ReadCustomerSearchSettings,
                                                   WriteCustomerSearchShopType};
};

// --- 売上メール --------------------------------------------------------------------------

class TSummaryMailSettingPage : public TSettingPage {
 public:
  // Recipients and scores are each stored as one text and shown as lines or check marks, converted
  // by the paired functions bound below. The account list has to wait for Load, which reads it
  // from the database.
  explicit TSummaryMailSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssSummaryMail, QStringLiteral("SheetSummaryMail"),
                     QStringLiteral("売上メール")) {
    QWidget* sheet = Sheet();
    auto* layout = new QGridLayout(sheet);
    AddSettingLabel(layout, 0, 0, QStringLiteral("送信アカウント"));
    FAccount = NewSettingCombo(sheet, QStringLiteral("ComboSummaryMailAccount"), {});
    layout->addWidget(FAccount, 0, 1);
    AddSettingLabel(layout, 1, 0, QStringLiteral("送信先"));
    FTo = new QPlainTextEdit(sheet);
    FTo->setObjectName(QStringLiteral("MBoxSummaryMailTo"));
    FTo->setFixedHeight(72);
    layout->addWidget(FTo, 1, 1);
    FToAdd = new QToolButton(sheet);
    FToAdd->setObjectName(QStringLiteral("ButtonSummaryMailToAdd"));
    if (TResourceModule* resources = ResourceModule())
      resources->AttachButton(QStringLiteral("plus"), 18, FToAdd);
    layout->addWidget(FToAdd, 1, 2, Qt::AlignTop);
    AddSettingLabel(layout, 2, 0, QStringLiteral("タイトル "));
    FSubject = NewEdit(sheet, QStringLiteral("EBoxSummaryMailSubject"), 0);
    layout->addWidget(FSubject, 2, 1);
    AddSettingLabel(layout, 3, 0, QStringLiteral("当日分の成績項目"));
    FScoreDay = ScoreList(sheet, QStringLiteral("CLBoxSummaryMailScoreDay"));
    layout->addWidget(FScoreDay, 3, 1, 1, 2);
    AddSettingLabel(layout, 4, 0, QStringLiteral("当月分の累計項目"));
    FScoreMonth = ScoreList(sheet, QStringLiteral("CLBoxSummaryMailScoreMonth"));
    layout->addWidget(FScoreMonth, 4, 1, 1, 2);
    layout->setColumnStretch(1, 1);
    QObject::connect(FToAdd, &QToolButton::clicked, sheet,
                     Guarded([this] { ButtonSummaryMailToAddClick(); }));

    FMail.Add(
        [this](const TSummaryMailSettings& A) {
          // A key that leaves nothing selected falls back to the first line. As the binding takes
          // its comparison after this, the fallback alone writes nothing.
          SetComboKey(FAccount, A.MailAccountKey);
          if (FAccount->currentIndex() < 0) FAccount->setCurrentIndex(0);
        },
        [this](TSummaryMailSettings& A) { A.MailAccountKey = GetComboKey(FAccount); });
    FMail.Add(
        [this](const TSummaryMailSettings& A) {
          TStringList recipients;
          // The list is set up before the text is split, and in the same way before it is joined
          // below, so that both directions follow the same rules.
          PrepareSummaryMailRecipients(recipients);
          recipients.SetDelimitedText(A.To);
          QStringList lines;
          for (int i = 0; i < recipients.Count(); ++i) lines << recipients.Strings(i);
          FTo->setPlainText(lines.join(QLatin1Char('\n')));
        },
        [this](TSummaryMailSettings& A) {
          TStringList recipients;
          PrepareSummaryMailRecipients(recipients);
          // One recipient to a line; lines of nothing but spaces are dropped, other lines are
          // added as typed.
          for (const QString& line : FTo->toPlainText().split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) recipients.Add(line);
          A.To = recipients.DelimitedText();
        });
    // An emptied subject is stored empty: the mail then goes without one.
    FMail.Add([this](const TSummaryMailSettings& A) { FSubject->setText(A.Subject); },
              [this](TSummaryMailSettings& A) { A.Subject = FSubject->text(); });
    FMail.Add(
        [this](const TSummaryMailSettings& A) {
          LoadScores(FScoreDay, A.ScoreNamesDay);
          LoadScores(FScoreMonth, A.ScoreNamesMonth);
        },
        [this](TSummaryMailSettings& A) {
          A.ScoreNamesDay = CheckedScores(FScoreDay);
          A.ScoreNamesMonth = CheckedScores(FScoreMonth);
        });
  }

  // The steps depend on one another: the accounts must be read before the combo is filled, and
  // both the combo and FDefaultAccount must stand before FMail.Load, whose reader uses the default
  // and whose binding selects a line.
  void Load(TSettingLoadStep) override {
    FAccounts.Clear();
    const QString shopKey = Dialog().Account().ShopKey();
    Database().LoadMasters(QStringLiteral("MAILACCOUNT"), FAccounts,
                           [&shopKey](const TMasterItem* AItem) {
                             return !AItem->Deleted() && AItem->ParentKey() == shopKey;
                           });
    // Added after the shop's own accounts, so it comes first, and thereby becomes the default,
    // only for a shop that has none. The release hands it over to FAccounts.
    FAccounts.Add(CreateDefaultSenderAccount().release());
    TStringList lines;
    TBaseList<TMasterItem>::Attach(FAccounts, lines, QStringLiteral("(未選択)"));
    AssignPickList(FAccount, lines);
    // An account never chosen is the shop's first.
    FDefaultAccount = FAccounts.Count() > 0 ? FAccounts[0]->Key() : QString();
    FMail.Load(Local());
  }

  void Save() override { FMail.Save(Local()); }

 private:
  // Makes a list of the fixed score names, all unchecked; the binding sets the marks at load. The
  // item's text is also the stored name, so a renamed score would no longer match settings stored
  // before.
  static QListWidget* ScoreList(QWidget* AParent, const QString& AName) {
    auto* list = new QListWidget(AParent);
    list->setObjectName(AName);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setFixedHeight(130);
    TStringList names;
    names.SetCommaText(SummaryMailScoreNames());
    for (int i = 0; i < names.Count(); ++i) {
      auto* item = new QListWidgetItem(names.Strings(i), list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    return list;
  }
  // Sets each line, checked or not, so no mark of an earlier load remains. A stored name without a
  // line is passed over.
  static void LoadScores(QListWidget* AList, const QString& AStored) {
    TStringList stored;
    stored.SetCommaText(AStored);
    for (int i = 0; i < AList->count(); ++i)
      AList->item(i)->setCheckState(stored.IndexOf(AList->item(i)->text()) >= 0 ? Qt::Checked
                                                                                : Qt::Unchecked);
  }
  // Gives the names in the list's order, whatever order was stored. The binding records this same
  // form after the load, so a different order alone does not count as a change.
  static QString CheckedScores(const QListWidget* AList) {
    TStringList names;
    for (int i = 0; i < AList->count(); ++i)
      if (AList->item(i)->checkState() == Qt::Checked) names.Add(AList->item(i)->text());
    return names.CommaText();
  }
  // Leaving the selector without a choice keeps the recipients as they are. A chosen address
  // becomes a line of its own, the form the binding expects, and is stored with the next Save.
  void ButtonSummaryMailToAddClick() {
    TContactSelector& selector = GetContactSelector();
    if (!selector.Execute(ckEmail, QStringLiteral("SHOP;STAFF"))) return;
    const TContact* contact = selector.Selected();
    if (!contact) return;
    FTo->appendPlainText(contact->GetMailAddress());
  }

  TObjectList<TMasterItem> FAccounts{true};
  QString FDefaultAccount;
  QComboBox* FAccount;
  QPlainTextEdit* FTo;
  QToolButton* FToAdd;
  QLineEdit* FSubject;
  QListWidget* FScoreDay;
  QListWidget* FScoreMonth;
  // A lambda and not the plain reader, because the default account is known only after the
  // database was read. It looks at FDefaultAccount when it runs, so each load gets the current
  // one.
  TSettingBinding<TSummaryMailSettings> FMail{[this](const TCustomIniFile& AIni) {
                                                TSummaryMailSettings defaults;
                                                defaults.MailAccountKey = FDefaultAccount;
                                                return ReadSummaryMailSettings(AIni, defaults);
                                              },
                                              WriteSummaryMailSettings};
};

}  // namespace

// The page classes are out of reach in the unnamed namespace, so these four functions are the way
// to make them; the caller owns the result.
std::unique_ptr<TSettingPage> NewCustomerViewerSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TCustomerViewerSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewCustomerListSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TCustomerListSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewSearchCustomerSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TSearchCustomerSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewSummaryMailSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TSummaryMailSettingPage>(ADialog);
}

}  // namespace pelok
