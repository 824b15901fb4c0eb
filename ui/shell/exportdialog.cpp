/*
 * Collects the file, term, shop and heading switch of a data export, then writes the file and
 * reports the number of rows. ExecuteDataExport sets the type on the shared dialog before running
 * it, and after OK RunDataExport reads the choices back through Filter and the getters. The type
 * decides the icon, the default file name, whether the term shows and which page holds the option
 * panel. FShopKey follows the combo only in ApplyDialog, so the user's shop reaches Filter only
 * once that has run.
 */
#include "ui/shell/exportdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/exportsettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

QString ExportIconName(TExportDataType AType) {
  switch (AType) {
    case edtCustomer:
      return QStringLiteral("person");
    case edtSlip:
      return QStringLiteral("document");
    case edtCash:
      return QStringLiteral("money10");
  }
  // Reached only by a value outside the cases above; the icon name is then empty.
  return QString();
}

// The locale is fixed so that the weekday appears in Japanese whatever the system's language, as
// in 2024年5月3日(金).
QDateEdit* NewExportDateBox(QWidget* AParent, const QString& AName) {
  auto* box = new QDateEdit(AParent);
  box->setObjectName(AName);
  box->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
  box->setDisplayFormat(QStringLiteral("yyyy年M月d日(ddd)"));
  box->setCalendarPopup(true);
  box->setMinimumWidth(170);
  return box;
}

}  // namespace

TExportDlg::TExportDlg(QWidget* AParent)
    : TBaseDialog(AParent), FShops(std::make_unique<TShopList>(true)) {
  setObjectName(QStringLiteral("ExportDlg"));
  setWindowTitle(QStringLiteral("エクスポート"));
  SetEnabledCancel(true);
}

TExportDlg::~TExportDlg() = default;

// The accessors of the two dates and of the heading switch use these controls unchecked, so they
// may be called only after this has run. SetFileName, SetShopKey, SetEnabledDate and SetDataType
// test for a missing control first.
void TExportDlg::CreateControls() {
  auto* layout = new QHBoxLayout(ClientArea());
  FImageIcon = new QLabel(ClientArea());
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(72, 72);
  FImageIcon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  layout->addWidget(FImageIcon, 0, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);

  FGroupFile = new QGroupBox(QStringLiteral("出力先"), ClientArea());
  auto* file = new QHBoxLayout(FGroupFile);
  FLabelFileName = new QLabel(FGroupFile);
  FLabelFileName->setObjectName(QStringLiteral("LabelFileName"));
  FLabelFileName->setMinimumWidth(320);
  FLabelFileName->setWordWrap(true);
  file->addWidget(FLabelFileName, 1);
  FButtonBrowse = new QPushButton(QStringLiteral("参照..."), FGroupFile);
  FButtonBrowse->setObjectName(QStringLiteral("ButtonBrowse"));
  file->addWidget(FButtonBrowse);
  right->addWidget(FGroupFile);

  FGroupTerm = new QGroupBox(QStringLiteral("期間"), ClientArea());
  auto* term = new QHBoxLayout(FGroupTerm);
  FDBoxStartDate = NewExportDateBox(FGroupTerm, QStringLiteral("DBoxStartDate"));
  FDBoxEndDate = NewExportDateBox(FGroupTerm, QStringLiteral("DBoxEndDate"));
  term->addWidget(FDBoxStartDate);
  term->addWidget(new QLabel(QStringLiteral("～"), FGroupTerm));
  term->addWidget(FDBoxEndDate);
  term->addSpacing(8);
  FButtonTermTool = new QToolButton(FGroupTerm);
  FButtonTermTool->setObjectName(QStringLiteral("ButtonTermTool"));
  FButtonTermTool->setText(QStringLiteral("▼"));
  term->addWidget(FButtonTermTool);
  term->addStretch(1);
  right->addWidget(FGroupTerm);

  FPageMain = new QStackedWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  // One page for each type in enum order, because SetDataType uses the type's value as the page
  // index. Each page needs a layout of its own, since the option panel is added to page->layout()
  // when it moves there.
  for (int i = edtCustomer; i <= edtCash; ++i) {
    auto* page = new QWidget(FPageMain);
    new QVBoxLayout(page);
    FPageMain->addWidget(page);
  }
  FPanelGeneralOption = new QWidget(FPageMain->widget(0));
  FPanelGeneralOption->setObjectName(QStringLiteral("PanelGeneralOption"));
  auto* option = new QHBoxLayout(FPanelGeneralOption);
  option->setAlignment(Qt::AlignVCenter);
  option->addWidget(new QLabel(QStringLiteral("店舗"), FPanelGeneralOption));
  FComboShop = new QComboBox(FPanelGeneralOption);
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->setMinimumWidth(180);
  option->addWidget(FComboShop);
  FCBoxExportFieldName = new QCheckBox(QStringLiteral("項目名を出力する"), FPanelGeneralOption);
  FCBoxExportFieldName->setObjectName(QStringLiteral("CBoxExportFieldName"));
  option->addWidget(FCBoxExportFieldName);
  option->addStretch(1);
  // In its first page's layout from the start: the customer page keeps it there and never
  // moves it, and outside a layout it would be cut to nothing.
  FPageMain->widget(0)->layout()->addWidget(FPanelGeneralOption);
  right->addWidget(FPageMain);
  right->addStretch(1);

  // Stays empty until BuildTermMenu fills it in InitControls.
  FPopupTerm = new QMenu(this);
  FPopupTerm->setObjectName(QStringLiteral("PopupTerm"));

  connect(FButtonBrowse, &QPushButton::clicked, this, Guarded([this] { ButtonBrowseClick(); }));
  connect(FButtonTermTool, &QToolButton::clicked, this, Guarded([this] { ButtonTermToolClick(); }));
}

// FExportDir must be settled before SetDataType at the end, which builds the file name from it.
void TExportDlg::InitControls() {
  TBaseDialog::InitControls();
  const TExportSettings settings = ReadExportSettings(LocalSetting());
  FExportDir = settings.ExportDir;
  // The desktop folder is not there on every system: a folder that is missing gives way to
  // the home folder, so that the file and its browser start in a folder that exists.
  if (FExportDir.isEmpty() || !QFileInfo(FExportDir).isDir()) FExportDir = QDir::homePath();
  SetExportFieldName(settings.ExportFieldName);
  BuildTermMenu();
  SetTermFromTag(0);
  SetShopKey(Account().ShopKey());
  // Applies the type once more: a SetDataType made earlier had no folder from the settings yet,
  // and without the page stack it returned before placing the option panel.
  SetDataType(FDataType);
}

// The tags are those SetTermFromTag reads. In March 2024 the menu lists 3月, 2月 and 1月 with tags
// 202403 to 202401, then submenus for 2023, 2022 and 2021 with twelve months each.
void TExportDlg::BuildTermMenu() {
  FPopupTerm->clear();
  auto add = [this](QMenu* AMenu, const QString& ACaption, int ATag) {
    QAction* action = AMenu->addAction(ACaption);
    action->setData(ATag);
    // The tag is captured by value, since the parameter ends with this call while the connection
    // lives as long as the action.
    connect(action, &QAction::triggered, this, Guarded([this, ATag] { SetTermFromTag(ATag); }));
  };
  add(FPopupTerm, QStringLiteral("今月"), 0);
  add(FPopupTerm, QStringLiteral("先月"), -1);
  FPopupTerm->addSeparator();
  const QDate today = ToQDate(Date());
  for (int month = today.month(); month >= 1; --month)
    add(FPopupTerm, QStringLiteral("%1月").arg(month), today.year() * 100 + month);
  for (int year = today.year() - 1; year >= today.year() - 3; --year) {
    QMenu* sub = FPopupTerm->addMenu(QStringLiteral("%1年").arg(year));
    for (int month = 1; month <= 12; ++month)
      add(sub, QStringLiteral("%1月").arg(month), year * 100 + month);
  }
}

void TExportDlg::SetTermFromTag(int ATag) {
  QDate first;
  if (ATag > 1) {
    // A tag of 202402 splits into year 2024 and month 2, so the term starts on 1 February 2024.
    first = QDate(ATag / 100, ATag % 100, 1);
  } else {
    const QDate today = ToQDate(Date());
    // Shifting from the first of the month carries over the year's end: tag -1 in January 2024
    // gives 1 December 2023. Starting from the first also keeps addMonths from having to shorten a
    // day such as the 31st.
    first = QDate(today.year(), today.month(), 1).addMonths(ATag);
  }
  SetStartDate(FromQDate(first));
  // One month on and one day back is the last day of the month whatever its length: 1 February
  // 2024 leads to 1 March and then to 29 February.
  SetEndDate(FromQDate(first.addMonths(1).addDays(-1)));
}

// Replaces the file name with the type's default one, so a name chosen in the browser does not
// outlast the next call.
void TExportDlg::SetDataType(TExportDataType AValue) {
  FDataType = AValue;
  SetImageName(ExportIconName(AValue));
  QString folder = FExportDir;
  // The slash is added only where it is missing, so the root folder stays "/"; an empty folder
  // leaves the bare file name.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  SetFileName(folder + ExportDefaultFileName(AValue));
  // The customer export has no term, so its date group is hidden and Filter reports the dates as
  // not enabled.
  SetEnabledDate(AValue != edtCustomer);
  if (!FPageMain) return;
  FPageMain->setCurrentIndex(int(AValue));
  QWidget* page = FPageMain->currentWidget();
  if (FPanelGeneralOption->parentWidget() != page) {
    // The pages share one option panel, which moves to the current page. QWidget::setParent hides
    // the widget it moves, so the show() below is needed.
    FPanelGeneralOption->setParent(page);
    page->layout()->addWidget(FPanelGeneralOption);
  }
  FPanelGeneralOption->show();
}

void TExportDlg::SetFileName(const QString& AValue) {
  FFileName = AValue;
  if (FLabelFileName) FLabelFileName->setText(AValue);
}

// A key the combo does not hold selects the first entry, while FShopKey keeps the given key until
// ApplyDialog reads the combo. With an empty combo the key is only remembered, and RefreshDialog
// applies it once the list is filled.
void TExportDlg::SetShopKey(const QString& AValue) {
  FShopKey = AValue;
  if (FComboShop && FComboShop->count() > 0 && SetComboKey(FComboShop, AValue) < 0)
    FComboShop->setCurrentIndex(0);
}

TDateTime TExportDlg::StartDate() const {
  return FromQDate(FDBoxStartDate->date());
}
void TExportDlg::SetStartDate(TDateTime AValue) {
  FDBoxStartDate->setDate(ToQDate(AValue));
}
TDateTime TExportDlg::EndDate() const {
  return FromQDate(FDBoxEndDate->date());
}
void TExportDlg::SetEndDate(TDateTime AValue) {
  FDBoxEndDate->setDate(ToQDate(AValue));
}
bool TExportDlg::ExportFieldName() const {
  return FCBoxExportFieldName->isChecked();
}
void TExportDlg::SetExportFieldName(bool AValue) {
  FCBoxExportFieldName->setChecked(AValue);
}

void TExportDlg::SetEnabledDate(bool AValue) {
  FEnabledDate = AValue;
  if (FGroupTerm) FGroupTerm->setVisible(AValue);
}

// The dates are filled in even when the term is hidden, so whoever uses the filter must look at
// EnabledDate first.
TExportFilter TExportDlg::Filter() const {
  TExportFilter filter;
  filter.EnabledDate = FEnabledDate;
  filter.StartDate = StartDate();
  filter.EndDate = EndDate();
  filter.ShopKey = FShopKey;
  return filter;
}

void TExportDlg::RefreshDialog() {
  AttachDialogPicture(FImageIcon, ImageName());
  Database().LoadShops(*FShops, false);
  TStringList lines;
  // Only shops that are neither deleted nor hidden pass this test.
  TBaseList<TShop>::Attach(*FShops, lines, QStringLiteral("全店舗"), [](const TBaseObject* AItem) {
    const auto* shop = static_cast<const TShop*>(AItem);
    return !shop->Deleted() && shop->Visible();
  });
  AssignPickList(FComboShop, lines);
  // Must follow AssignPickList: the kept key can be selected only when the combo has its entries.
  SetShopKey(FShopKey);
  TBaseDialog::RefreshDialog();
}

void TExportDlg::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  FShopKey = GetComboKey(FComboShop);
  // Read afresh so that only the two values set below change and the rest of the record is written
  // back as it stands.
  TExportSettings settings = ReadExportSettings(LocalSetting());
  // The folder comes from the file name, so browsing to /data/out/a.csv makes /data/out the folder
  // of the next default name as well.
  FExportDir = QFileInfo(FFileName).absolutePath();
  settings.ExportDir = FExportDir;
  settings.ExportFieldName = ExportFieldName();
  WriteExportSettings(LocalSetting(), settings);
}

void TExportDlg::ButtonTermToolClick() {
  // Opens the menu at the button's lower left corner.
  FPopupTerm->popup(FButtonTermTool->mapToGlobal(QPoint(0, FButtonTermTool->height())));
}

void TExportDlg::ButtonBrowseClick() {
  QFileDialog dialog(this, QStringLiteral("エクスポート"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("CSVファイル (*.csv)"),
                         QStringLiteral("テキストファイル(.txt) (*.txt)"),
                         QStringLiteral("全てのファイル (*)")});
  // A name typed without a suffix gets .csv.
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(FFileName);
  // Cancelling the browser leaves the file name as it was.
  if (RunModal(dialog) == mrOk && !dialog.selectedFiles().isEmpty())
    SetFileName(dialog.selectedFiles().constFirst());
}

TExportDlg& GetExportDlg() {
  return DialogHolder().Get<TExportDlg>();
}

// True says that OK was pressed, not that a file was written: RunDataExport returns without a
// message when the statement is empty.
bool ExecuteDataExport(TExportDataType AType, const TUIContext& AContext) {
  TExportDlg& dialog = GetExportDlg();
  dialog.SetDataType(AType);
  if (!dialog.Execute()) return false;
  RunDataExport(dialog, AContext);
  return true;
}

void RunDataExport(const TExportDlg& ADialog, const TUIContext& AContext) {
  const TExportDataType type = ADialog.DataType();
  // Without shared settings the built-in statement is used directly; with them it serves as the
  // default passed to the lookup.
  const QString statement =
      AContext.ApplicationSetting()
          ? ReadExportStatement(*AContext.ApplicationSetting(), ExportDataAlias(type),
                                BuiltInExportStatement(type))
          : BuiltInExportStatement(type);
  if (statement.isEmpty()) return;
  const int count = ExportBusinessData(DatabaseOf(AContext), ADialog.FileName(), statement, type,
                                       ADialog.Filter(), ADialog.ExportFieldName());
  // The format groups the digits, so 12345 rows are shown as 12,345.
  ShowMessage(QStringLiteral("出力が完了しました\r\n") + FormatFloat(QStringLiteral(",0"), count) +
              QStringLiteral(" 件のデータ\r\n") + ADialog.FileName());
}

}  // namespace pelok
