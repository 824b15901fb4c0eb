/*
 * Builds and runs the web booking settings screen, with a page for the shop's account, address and
 * QR code and two pages with a grid each, for the bookable menus and the staff. The constructor
 * makes the widgets, InitControls makes sure a menu sheet exists, and RefreshForm reads the data
 * and fills the pages. The menu grid points at the menus owned by the sheet in memory, so code
 * that removes or reorders them empties the grid first. The staff grid holds only text, and its
 * handlers go back to the database by the key in the first column. Schedule buttons edit nothing
 * here but open the schedule screens through the main form.
 */
#include "ui/customers/vesksettingform.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "databases/settings/vesksettings.h"
#include "databases/veskstorage.h"
#include "lib/formats.h"
#include "lib/menutypes.h"
#include "lib/money.h"
#include "lib/staffs.h"
#include "ui/common/coursemenuediting.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/common/menuediting.h"
#include "ui/common/menuselector.h"
#include "ui/common/staffeditdialog.h"
#include "ui/common/webview.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/veskqrcode.h"
#include "ui/customers/veskscheduleform.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: matrices of menus and staff by schedule, ticked in place.
namespace pelok {

namespace {

// The values are grid column indexes, so their order must match the column list the constructor
// passes to AddGridPage. Inserting a column means changing both places.
enum TMenuColumn : int { mcIcon, mcName, mcKind, mcPrice, mcTax, mcMinutes, mcComment };
// Same rule as for the menu columns: the order follows the staff page's column list. The scKey
// column holds the staff key as text, though the user sees an icon there.
enum TStaffColumn : int { scKey, scName, scKana, scRank, scCapacity, scComment };

// The staff editor's page of the reservation settings ("詳細").
constexpr int StaffEditorDetailPage = 4;

// Gives -1 when no resource module exists. The size 18 must agree with the image list AddGridPage
// hands to the grids, because the index is looked up in that list.
int SettingImage18(const QString& AName) {
  return ResourceModule() ? ResourceModule()->ImageIndex(AName, 18) : -1;
}

// Keeps a comment with several lines on one grid row. The pair "\r\n" is replaced first so that it
// becomes one space: "a\r\nb" gives "a b", while replacing the single characters first would leave
// two spaces.
QString OneLine(QString AText) {
  AText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  AText.replace(QLatin1Char('\n'), QLatin1Char(' '));
  AText.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return AText;
}

// The shop's QR box: the code stretched into the top-left square of the box.
class TQRBox : public QWidget {
 public:
  // Keeps a pointer to the caller's image, not a copy. The image may be replaced in place and the
  // next paint shows the new one, but the object itself must stay alive as long as the box can
  // paint.
  TQRBox(const QImage* ABitmap, QWidget* AParent) : QWidget(AParent), FBitmap(ABitmap) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // A null image leaves the box white. It also has a width and height of 0, which the scale
    // below would divide by.
    if (FBitmap->isNull()) return;
    const bool narrow = width() < height();
    // The shorter side of the box decides the scale. In a 105 by 105 box a 210 by 210 image gets
    // 105 / 210 = 0.5 and is drawn 105 by 105 from the top-left corner.
    const double scale =
        (narrow ? width() : height()) / double(narrow ? FBitmap->width() : FBitmap->height());
    const int w = int(FBitmap->width() * scale);
    const int h = int(FBitmap->height() * scale);
    painter.drawImage(QRect(0, 0, w, h), *FBitmap);
  }

 private:
  const QImage* FBitmap;
};

}  // namespace

// Creates every widget but loads no data; FMenuSheet is still empty until InitControls. The button
// members of the grid pages are filled by AddGridPage through the addresses in the button lists.
TVeskSettingForm::TVeskSettingForm(QWidget* AParent) : TBaseChildForm(AParent) {
  setObjectName(QStringLiteral("VeskSettingForm"));
  // Makes the list the owner of the service masters that RefreshForm loads, so they are freed with
  // it.
  FServices.SetOwnsObjects(true);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FPageControl = new QTabWidget(ClientArea());
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(FPageControl);

  auto* shopPage = new QWidget;
  shopPage->setObjectName(QStringLiteral("TabShop"));
  CreateShopPage(shopPage);
  FPageControl->addTab(shopPage, QStringLiteral("　店舗　"));

  FMenuGrid = AddGridPage(QStringLiteral("TabMenu"), QStringLiteral("　メニュー　"),
                          {{&FButtonAddMenu, "ButtonAddMenu", QStringLiteral("追加"), "plus",
                            [this] { ButtonAddMenuClick(); }},
                           {&FButtonEditMenu, "ButtonEditMenu", QStringLiteral("編集"), "checkmark",
                            [this] { ButtonEditMenuClick(); }},
                           {&FButtonSortMenu, "ButtonSortMenu", QStringLiteral("並び替え"),
                            "arrow-down-c", [this] { ButtonSortMenuClick(); }},
                           {&FButtonDeleteMenu, "ButtonDeleteMenu", QStringLiteral("削除"), "close",
                            [this] { ButtonDeleteMenuClick(); }}},
                          QStringLiteral("VeskSetting_MenuGrid"),
                          {{QString(), 28},
                           {QStringLiteral("名称"), 160},
                           {QStringLiteral("種別"), 80},
                           {QStringLiteral("料金"), 80},
                           {QStringLiteral("税"), 64},
                           {QStringLiteral("時間[分]"), 64},
                           {QStringLiteral("コメント"), 200}});
  FMenuGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    MenuGridGetCellParam(ACol, ARow, AParam);
  };
  // The grid calls this directly, not through a connection wrapped by Guarded as the buttons have,
  // so the handler is wrapped in RunGuarded here.
  FMenuGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ButtonEditMenuClick(); }); };

  FStaffGrid = AddGridPage(QStringLiteral("TabStaff"), QStringLiteral("　スタッフ　"),
                           {{&FButtonEditStaff, "ButtonEditStaff", QStringLiteral("編集"),
                             "checkmark", [this] { ButtonEditStaffClick(); }},
                            {&FButtonSortStaff, "ButtonSortStaff", QStringLiteral("並び替え"),
                             "arrow-down-c", [this] { ButtonSortStaffClick(); }},
                            {&FButtonScheduleA, "ButtonScheduleA", QStringLiteral("スケジュール A"),
                             "ios-person", [this] { ButtonScheduleClick(0); }},
                            {&FButtonScheduleB, "ButtonScheduleB", QStringLiteral("スケジュール B"),
                             "calendar51", [this] { ButtonScheduleClick(1); }}},
                           QStringLiteral("VeskSetting_StaffGrid"),
                           {{QString(), 28},
                            {QStringLiteral("名前"), 120},
                            {QStringLiteral("ふりがな"), 120},
                            {QStringLiteral("ランク"), 120},
                            {QStringLiteral("予約枠"), 64},
                            {QStringLiteral("コメント"), 200}});
  FStaffGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    StaffGridGetCellParam(ACol, ARow, AParam);
  };
  FStaffGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ButtonEditStaffClick(); }); };
  // Clears only the faOption bit and leaves the form's other abilities as the base class set them.
  SetAbilities(Abilities() & ~faOption);
}

// The grids are child widgets and are deleted by the base class after this class's members are
// gone. Their callbacks capture this form, so they are cut here to keep a late paint or double
// click from reaching destroyed members.
TVeskSettingForm::~TVeskSettingForm() {
  FMenuGrid->OnGetCellParam = nullptr;
  FMenuGrid->OnDblClick = nullptr;
  FStaffGrid->OnGetCellParam = nullptr;
  FStaffGrid->OnDblClick = nullptr;
}

// Makes one tab with a button bar above a read-only grid. Each new button is stored through its
// entry's Field pointer, so the members are usable only after this call. The page belongs to the
// tab control, and the returned grid is a borrowed pointer.
TExGrid* TVeskSettingForm::AddGridPage(const QString& AName, const QString& ACaption,
                                       const std::vector<TPageButton>& AButtons,
                                       const QString& AGridName,
                                       const QList<std::pair<QString, int>>& AColumns) {
  auto* page = new QWidget;
  page->setObjectName(AName);
  auto* layout = new QVBoxLayout(page);
  auto* bar = new QHBoxLayout;
  for (const TPageButton& entry : AButtons) {
    QPushButton* button = NewButton(page, QString::fromLatin1(entry.Name), entry.Caption,
                                    QString::fromLatin1(entry.Image));
    // The Click function is wrapped and kept by the connection, so it does not depend on the
    // button list, which is gone once the constructor's call ends.
    connect(button, &QPushButton::clicked, this, Guarded(entry.Click));
    *entry.Field = button;
    bar->addWidget(button);
  }
  bar->addStretch(1);
  layout->addLayout(bar);
  auto* grid = new TExGrid(page);
  grid->setObjectName(AGridName);
  grid->SetReadOnly(true);
  grid->SetRowSelect(true);
  grid->SetColSizing(true);
  grid->SetColCount(static_cast<int>(AColumns.size()));
  // One heading row and one data row, which stays blank while there is nothing to list. The
  // refresh methods keep the same minimum of two.
  grid->SetRowCount(2);
  grid->SetFixedRows(1);
  grid->SetFixedCols(0);
  for (int col = 0; col < AColumns.size(); ++col) {
    grid->SetCells(col, 0, AColumns[col].first);
    grid->SetColWidths(col, AColumns[col].second);
  }
  if (ResourceModule()) grid->SetImages(ResourceModule()->ImageLists(18));
  layout->addWidget(grid, 1);
  FPageControl->addTab(page, ACaption);
  return grid;
}

QPushButton* TVeskSettingForm::NewButton(QWidget* AParent, const QString& AName,
                                         const QString& ACaption, const QString& AImage) {
  auto* button = new QPushButton(ACaption, AParent);
  button->setObjectName(AName);
  button->setIcon(NamedIcon(AImage));
  return button;
}

// Lays out the shop page without any account data; ShowAccount fills the fields later. The side
// column with the QR box and buttons stands left of the browser area, which takes all spare space.
void TVeskSettingForm::CreateShopPage(QWidget* APage) {
  auto* layout = new QGridLayout(APage);
  layout->addWidget(new QLabel(QStringLiteral("VESKアカウント名："), APage), 0, 0);
  FEditAccount = new QLineEdit(APage);
  FEditAccount->setObjectName(QStringLiteral("EditAccount"));
  FEditAccount->setReadOnly(true);
  layout->addWidget(FEditAccount, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("URL："), APage), 1, 0);
  FLabelVeskURL = new QLabel(APage);
  FLabelVeskURL->setObjectName(QStringLiteral("LabelVeskURL"));
  FLabelVeskURL->setTextFormat(Qt::RichText);
  // QLabel does not open external links by default, so a click on the address raises linkActivated
  // and the page appears inside this form rather than in the system browser.
  FLabelVeskURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(FLabelVeskURL, &QLabel::linkActivated, this,
          Guarded([this](const QString&) { LabelVeskURLLinkClick(); }));
  layout->addWidget(FLabelVeskURL, 1, 1);
  auto* side = new QVBoxLayout;
  // The box gets the address of the member, so ShowAccount can assign a new bitmap without telling
  // the box anything but to repaint.
  FPBoxQR = new TQRBox(&FQRBitmap, APage);
  FPBoxQR->setObjectName(QStringLiteral("PBoxQR"));
  FPBoxQR->setFixedSize(105, 105);
  side->addWidget(FPBoxQR);
  FButtonQRcodeSaveToFile =
      NewButton(APage, QStringLiteral("ButtonQRcodeSaveToFile"),
                QStringLiteral("ファイルに保存する"), QStringLiteral("android-download"));
  side->addWidget(FButtonQRcodeSaveToFile);
  FButtonShopSchedule = NewButton(APage, QStringLiteral("ButtonShopSchedule"),
                                  QStringLiteral("スケジュール入力"), QStringLiteral("calendar51"));
  side->addWidget(FButtonShopSchedule);
  side->addStretch(1);
  layout->addLayout(side, 2, 0);
  // The web view is made at the first click on the address: its engine starts slowly.
  FBrowserPlace = new QWidget(APage);
  FBrowserPlace->setObjectName(QStringLiteral("PanelBrowser"));
  // The layout is made now although it is empty, because LabelVeskURLLinkClick adds the web view
  // to it.
  auto* browserLayout = new QVBoxLayout(FBrowserPlace);
  browserLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FBrowserPlace, 2, 1);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(2, 1);
  connect(FButtonQRcodeSaveToFile, &QPushButton::clicked, this,
          Guarded([this] { ButtonQRcodeSaveToFileClick(); }));
  connect(FButtonShopSchedule, &QPushButton::clicked, this,
          Guarded([this] { ButtonShopScheduleClick(); }));
}

// The check on FMenuSheet keeps a sheet that is already in memory, along with the menus the grid
// may point at.
void TVeskSettingForm::InitControls() {
  TBaseChildForm::InitControls();
  SetTitle(QStringLiteral("VESK設定"));
  SetImageName(QStringLiteral("android-globe"));
  if (!FMenuSheet) LoadMenuSheet();
}

// Company, shop and sheet number together form the key, so each shop has its own sheet: company 3
// and shop 2 give "MENUSHEET_3_2_" followed by MenuSheetID.
QString TVeskSettingForm::MenuSheetKey() const {
  return QStringLiteral("MENUSHEET_%1_%2_%3")
      .arg(Account().CompanyID())
      .arg(Account().ShopID())
      .arg(MenuSheetID);
}

// Leaves FMenuSheet set in either case, which the other methods rely on since they use it without
// a check.
void TVeskSettingForm::LoadMenuSheet() {
  FMenuSheet = Database().LoadMenuSheet(MenuSheetKey(), false);
  if (FMenuSheet) return;
  // A new sheet, stored with its first save.
  FMenuSheet = std::make_unique<TMenuSheet>();
  // ID and key must be the ones the lookup above uses, or the sheet would not be found again after
  // it has been saved.
  FMenuSheet->SetID(MenuSheetID);
  FMenuSheet->SetKey(MenuSheetKey());
  FMenuSheet->SetShopID(Account().ShopID());
  FMenuSheet->SetShopKey(Account().ShopKey());
  FMenuSheet->SetName(QStringLiteral("VESK用メニュー"));
  FMenuSheet->SetIsAuto(false);
}

// The order matters: RefreshMenuGrid looks up service names in FServices, so the services are
// loaded before it, and UpdateButtons comes last because it tests the QR bitmap that ShowAccount
// makes.
void TVeskSettingForm::RefreshForm() {
  TBaseChildForm::RefreshForm();
  if (!FMenuSheet) LoadMenuSheet();
  Database().LoadMasters(QStringLiteral("SERVICE"), FServices, 0);
  ShowAccount();
  RefreshStaffGrid();
  FMenuSheet->Menus().Clear();
  Database().LoadMenuSheetMenus(FMenuSheet.get());
  RefreshMenuGrid();
  UpdateButtons();
}

// One edit button serves two editors, so it is enabled when either the menu editor or the course
// editor is available. Saving the QR code needs a bitmap, so this has to run after ShowAccount.
void TVeskSettingForm::UpdateButtons() {
  const bool editors = MenuEditorAvailable() || CourseMenuEditorAvailable();
  FButtonEditMenu->setEnabled(editors);
  FButtonEditStaff->setEnabled(NamedDialogAvailable(QString::fromLatin1(StaffEditorDialog)));
  FButtonQRcodeSaveToFile->setEnabled(!FQRBitmap.isNull());
}

// Reads the account settings anew and keeps the address in FVeskURL, which the link handler uses
// later. Label, QR bitmap and box are all updated from that one value.
void TVeskSettingForm::ShowAccount() {
  const TVeskAccountSettings settings = ReadVeskAccountSettings(ApplicationSetting());
  FVeskAccountName = settings.Account;
  FVeskURL = VeskAddress(settings);
  FEditAccount->setText(FVeskAccountName);
  // Without the service's domain there is no address to link or encode.
  if (FVeskURL.isEmpty()) {
    FLabelVeskURL->setText(QString());
  } else {
    // The label shows rich text, so the address is escaped before it goes into the markup; an "&"
    // in it becomes "&amp;". The single arg call fills both places of %1, the target and the
    // visible text.
    const QString escaped = FVeskURL.toHtmlEscaped();
    FLabelVeskURL->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped));
  }
  FQRBitmap = EncodeQRCode(FVeskURL);
  FPBoxQR->update();
}

// Ignores the link text of the signal and loads FVeskURL. The web view is made once, owned by its
// panel, and reused by later clicks, which load the address again.
void TVeskSettingForm::LabelVeskURLLinkClick() {
  if (FVeskURL.isEmpty()) return;
  if (!FWebBrowser) {
    FWebBrowser = new TWebView(FBrowserPlace);
    FWebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    FBrowserPlace->layout()->addWidget(FWebBrowser);
  }
  FWebBrowser->Load(QUrl(FVeskURL));
}

void TVeskSettingForm::ButtonQRcodeSaveToFileClick() {
  if (FQRBitmap.isNull()) return;
  QFileDialog dialog(this, QStringLiteral("名前を付けて保存"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("PNGファイル (*.png)"),
                         QStringLiteral("BMPファイル (*.bmp)"),
                         QStringLiteral("すべてのファイル形式 (*.*)")});
  // Applies to a name typed without a suffix: "code" comes back as "code.png", while "code.bmp"
  // stays as it is.
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  const QString fileName = dialog.selectedFiles().first();
  if (!SaveQRCodeFile(FQRBitmap, fileName))
    ShowMessage(QStringLiteral("ファイルを保存できませんでした: ") + fileName);
}

// --- schedules ---------------------------------------------------------------------------

void TVeskSettingForm::OpenScheduleScreen(const QString& AClassName, const QString& AStaffKey) {
  // The screens live in the main form, so nothing happens when this form's top-level window is
  // another one.
  auto* main = dynamic_cast<TMainForm*>(window());
  if (!main) return;
  const bool chooseStaff = AClassName == QStringLiteral("TVeskStaffScheduleForm");
  // The function captures its values by copy, so it stays valid whenever the main form calls it.
  // Only the month screen takes a staff key. An empty key is passed on too, since it selects the
  // shop itself.
  main->ShowChildForm(AClassName, [chooseStaff, AStaffKey](TBaseChildForm* AForm) {
    if (!chooseStaff) return;
    if (auto* form = dynamic_cast<TVeskStaffScheduleForm*>(AForm)) form->SetStaffKey(AStaffKey);
  });
}

void TVeskSettingForm::ButtonShopScheduleClick() {
  OpenScheduleScreen(QStringLiteral("TVeskStaffScheduleForm"), QString());
}

// Tag 0 opens the month of the staff member in the current row and does nothing on the heading or
// a blank row. Any other tag opens the day screen, which needs no selection.
void TVeskSettingForm::ButtonScheduleClick(int ATag) {
  if (ATag == 0) {
    const int row = FStaffGrid->Row();
    const QString key = row >= 1 ? FStaffGrid->Cells(scKey, row) : QString();
    if (key.isEmpty()) return;
    OpenScheduleScreen(QStringLiteral("TVeskStaffScheduleForm"), key);
  } else {
    OpenScheduleScreen(QStringLiteral("TVeskDateScheduleForm"), QString());
  }
}

// --- menus -----------------------------------------------------------------------------------

TSaleMenu* TVeskSettingForm::CurrentMenu() const {
  // Gives nullptr for the heading, for a row out of range and for the blank row of an empty list,
  // which has no object. The result is borrowed from the sheet and must not be used after the menu
  // is removed.
  const int row = FMenuGrid->Row();
  if (row < 1 || row >= FMenuGrid->RowCount()) return nullptr;
  return dynamic_cast<TSaleMenu*>(FMenuGrid->Objects(mcIcon, row));
}

// Rebuilds the grid from the sheet in memory without reading the database. Menu i stands in row i
// + 1, under the heading; 3 menus need 4 rows, and none still gives 2.
void TVeskSettingForm::RefreshMenuGrid() {
  const TSaleMenuList& menus = FMenuSheet->Menus();
  FMenuGrid->SetRowCount(std::max(2, menus.Count() + 1));
  FMenuGrid->Clear(true);
  for (int i = 0; i < menus.Count(); ++i) {
    TSaleMenu* menu = menus[i];
    const int row = i + 1;
    // The object is what CurrentMenu and the icon drawing read back. It is a plain reference into
    // the sheet's list, so the grid must be refilled or emptied when that list changes.
    FMenuGrid->SetObjects(mcIcon, row, menu);
    FMenuGrid->SetCells(mcIcon, row, menu->Key());
    FMenuGrid->SetCells(mcName, row, menu->Name());
    QString kind = GetMenuKindCaption(menu->Kind());
    // A technical menu shows its service instead of the general kind: the short name, or the full
    // name if that is empty. When no loaded service has its key, the cell stays blank.
    if (menu->Kind() == mkTech) {
      kind.clear();
      for (TMasterItem* service : FServices)
        if (service->Key() == menu->ServiceKey())
          kind = service->ShortName().isEmpty() ? service->Name() : service->ShortName();
    }
    FMenuGrid->SetCells(mcKind, row, kind);
    FMenuGrid->SetCells(mcPrice, row,
                        FormatFloat(QStringLiteral(",0"), menu->Price().GetValue(menu->TaxType())));
    FMenuGrid->SetCells(mcTax, row, TaxTypeToStr(menu->TaxType()));
    FMenuGrid->SetCells(mcMinutes, row, QString::number(menu->Minutes()));
    FMenuGrid->SetCells(mcComment, row, OneLine(menu->Comment()));
  }
  FMenuGrid->viewport()->update();
}

// Adjusts only how a cell is drawn; the stored contents stay untouched. The heading row keeps the
// grid's defaults.
void TVeskSettingForm::MenuGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  switch (ACol) {
    case mcIcon: {
      auto* menu = dynamic_cast<TSaleMenu*>(FMenuGrid->Objects(mcIcon, ARow));
      // The cell's text is the menu key. It is cleared before the object is tested, so the key is
      // not painted in either case.
      AParam.Text.clear();
      if (!menu) return;
      AParam.DrawStyle = cdsImage;
      AParam.ImageIndex = SettingImage18(MenuKindImage(menu->Kind()));
      AParam.Alignment = taCenter;
      break;
    }
    case mcKind:
    case mcTax:
      AParam.Alignment = taCenter;
      break;
    case mcPrice:
    case mcMinutes:
      AParam.Alignment = taRightJustify;
      break;
    default:
      break;
  }
}

// Orders are reset before saving so that what is stored follows the present sequence of the list.
void TVeskSettingForm::SaveMenuSheet() {
  FMenuSheet->ResetOrders();
  Database().SaveMenuSheet(FMenuSheet.get());
}

void TVeskSettingForm::ButtonAddMenuClick() {
  TMenuSelector& selector = GetMenuSelector();
  // The selector starts with the sheet chosen in the slip settings. Without one the shop's own
  // sheet 1 is used: shop key "S1" gives "MENUSHEET_S1_1".
  QString sheet = ReadSlipSettings(ApplicationSetting()).MenuSheet;
  if (sheet.isEmpty())
    sheet = QStringLiteral("MENUSHEET_") + Account().ShopKey() + QStringLiteral("_1");
  selector.SetShopKey(Account().ShopKey());
  selector.SetMenuSheetKey(sheet);
  if (!selector.Execute()) return;
  for (TSaleMenu* menu : selector.SelectedMenus()) {
    // The sheet owns its menus, so it gets a new object of the same kind for each choice, and the
    // selector's objects stay with the selector.
    auto copy = std::make_unique<TSaleMenu>(menu->Kind());
    copy->Assign(menu);
    FMenuSheet->Menus().Add(std::move(copy));
  }
  SaveMenuSheet();
  RefreshMenuGrid();
}

// Edits the sheet's own object, so after a confirmed edit only the grid needs a refresh. Course
// menus have an editor of their own, and both editors get the same save function, which stores
// this one menu and not the sheet.
void TVeskSettingForm::ButtonEditMenuClick() {
  TSaleMenu* menu = CurrentMenu();
  if (!menu) return;
  const auto save = [&](const TEditorRun&) { Database().SaveSaleMenu(menu); };
  if (!(menu->Kind() == mkCourse ? EditCourseMenu(*menu, false, save)
                                 : EditSaleMenu(*menu, save).Ok))
    return;
  RefreshMenuGrid();
}

void TVeskSettingForm::ButtonDeleteMenuClick() {
  TSaleMenu* menu = CurrentMenu();
  if (!menu) return;
  if (MessageDlg(QStringLiteral("「%1」を予約システムから削除します。\r\nよろしいですか？")
                     .arg(menu->Name()),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // The menu is marked and the sheet saved while the menu is still in the list; removed first, it
  // would not be part of the save. The grid is emptied before Remove because its cells still point
  // at the menu.
  menu->SetDeleted(true);
  Database().SaveMenuSheet(FMenuSheet.get());
  FMenuGrid->Clear(true);
  FMenuSheet->Menus().Remove(menu);
  FMenuSheet->ResetOrders();
  RefreshMenuGrid();
}

void TVeskSettingForm::ButtonSortMenuClick() {
  if (FMenuSheet->Menus().Count() == 0) return;
  TMasterList items;
  // The list only borrows the sheet's menus. If it owned them, they would be freed on leaving this
  // method while the sheet still holds them.
  items.SetOwnsObjects(false);
  for (TSaleMenu* menu : FMenuSheet->Menus()) items.Add(menu);
  TMasterOrderingDlg& dialog = GetMasterOrderingDlg();
  dialog.SetImageName(QStringLiteral("android-menu"));
  dialog.SetMasters(&items);
  if (!dialog.Execute()) return;
  // The dialog sorted the borrowed list; the sheet takes its order.
  FMenuGrid->Clear(true);
  // Each menu is taken out and added at the end, in the sorted order. With A, B, C sorted to C, A,
  // B the list becomes A, B, C, then B, C, A, then C, A, B. The cast holds because only sale menus
  // were put in.
  for (TMasterItem* item : items)
    FMenuSheet->Menus().Add(FMenuSheet->Menus().Extract(static_cast<TSaleMenu*>(item)));
  SaveMenuSheet();
  RefreshMenuGrid();
}

// --- staff -----------------------------------------------------------------------------------

void TVeskSettingForm::RefreshStaffGrid() {
  // Key, name, reading and rank are taken by position 0 to 3 and depend on the column order of the
  // query, while capacity and comment are found by field name.
  const TQueryResult rows = LoadVeskStaffRows(Database(), Account().ShopKey());
  FStaffGrid->SetRowCount(std::max(2, rows.RecordCount() + 1));
  FStaffGrid->Clear(true);
  const int capacity = rows.FieldIndex(QStringLiteral("defaultCapacity"));
  const int comment = rows.FieldIndex(QStringLiteral("comment"));
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const int row = i + 1;
    FStaffGrid->SetCells(scKey, row, rows.Text(i, 0));
    FStaffGrid->SetCells(scName, row, rows.Text(i, 1));
    FStaffGrid->SetCells(scKana, row, rows.Text(i, 2));
    FStaffGrid->SetCells(scRank, row, rows.Text(i, 3));
    FStaffGrid->SetCells(scCapacity, row, rows.Text(i, capacity));
    FStaffGrid->SetCells(scComment, row, OneLine(rows.Text(i, comment)));
  }
  FStaffGrid->viewport()->update();
}

void TVeskSettingForm::StaffGridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  if (ACol == scKey) {
    // The staff key is hidden like the menu key, but here its presence decides on the icon, so it
    // is tested before the text is cleared. A blank row gets no icon.
    const bool any = !AParam.Text.isEmpty();
    AParam.Text.clear();
    if (!any) return;
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = SettingImage18(QStringLiteral("ios-person"));
    AParam.Alignment = taCenter;
  } else if (ACol == scCapacity) {
    AParam.Alignment = taRightJustify;
  }
}

void TVeskSettingForm::ButtonEditStaffClick() {
  const int row = FStaffGrid->Row();
  const QString key = row >= 1 ? FStaffGrid->Cells(scKey, row) : QString();
  if (key.isEmpty()) return;
  // Works on a freshly loaded object, since the grid has only text. It must live until the dialog
  // has ended, because the editor and the save function both use it. A key that no longer loads
  // ends the edit quietly.
  std::unique_ptr<TStaff> staff = Database().LoadStaff(key);
  if (!staff) return;
  TStaffEditorDialog* opened = nullptr;
  const TEditorRun run = RunNamedDialog<TStaffEditorDialog>(
      QString::fromLatin1(StaffEditorDialog),
      [&](TStaffEditorDialog& AEditor, TBaseDialog&) {
        opened = &AEditor;
        AEditor.SetStaff(staff.get());
        AEditor.SetInitialPageIndex(StaffEditorDetailPage);
      },
      [&](const TEditorRun& ARun) {
        if (ARun.Modified) Database().SaveStaff(staff.get());
      });
  // Puts the start page back, so that a later run of the same editor object does not begin on the
  // detail page. The pointer is null if the editor was never prepared.
  if (opened) opened->SetInitialPageIndex(0);
  if (!run.Ok || !run.Modified) return;
  RefreshStaffGrid();
}

// Sorts stand-alone items built from the grid's text, not staff objects. The list owns them and
// frees them on return; the new order reaches the grid by saving it and reading the staff again.
void TVeskSettingForm::ButtonSortStaffClick() {
  TMasterList items;
  items.SetOwnsObjects(true);
  for (int row = 1; row < FStaffGrid->RowCount(); ++row) {
    if (FStaffGrid->Cells(scKey, row).isEmpty()) continue;
    auto item = std::make_unique<TMasterItem>();
    item->SetKey(FStaffGrid->Cells(scKey, row));
    item->SetName(FStaffGrid->Cells(scName, row));
    // The index counts from 0 while data rows start at 1, so row 1 gets 0 and row 4 gets 3.
    item->SetSortIndex(row - 1);
    items.Add(std::move(item));
  }
  if (items.Count() == 0) return;
  TMasterOrderingDlg& dialog = GetMasterOrderingDlg();
  dialog.SetImageName(QStringLiteral("ios-person"));
  dialog.SetMasters(&items);
  if (!dialog.Execute()) return;
  Database().SaveStaffOrders(items);
  RefreshStaffGrid();
}

}  // namespace pelok
