/*
 * Builds a bench of buttons, and pages for icons, arranged controls and a calendar, from which
 * parts of the program can be run by hand. TestCommandRows drives it: BuildCommands turns each row
 * into a button whose hint carries the command code, and a click passes that code to
 * RunTestCommand, which opens a screen or goes through its switch. Many commands answer with a
 * message, some write files beside the program, and AddManyStaffs stores records in the connected
 * database. Some need an earlier one: the staff file is written from the list that command 1026
 * loads.
 */
#include "ui/shell/testform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPicture>
#include <QPoint>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/hotpepper.h"
#include "app/jsondata.h"
#include "app/sysinfo.h"
#include "databases/accounts.h"
#include "databases/firstcompany.h"
#include "databases/mailnotices.h"
#include "databases/pelokdatabase.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/menus.h"
#include "lib/scores.h"
#include "lib/shops.h"
#include "lib/slipcalc.h"
#include "lib/sliplines.h"
#include "lib/slips.h"
#include "lib/slipsummary.h"
#include "lib/sliptimeline.h"
#include "lib/sqltext.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "lib/tags.h"
#include "lib/tax.h"
#include "lib/timeranges.h"
#include "lib/versions.h"
#include "ui/common/commondialog.h"
#include "ui/common/coursemenuediting.h"
#include "ui/common/customeroperating.h"
#include "ui/common/masterselectdlg.h"
#include "ui/common/menuselector.h"
#include "ui/common/nameddialog.h"
#include "ui/common/namededitors.h"
#include "ui/common/timelineselector.h"
#include "ui/controls/calendars.h"
#include "ui/controls/dataviewers.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/expanels.h"
#include "ui/controls/imageselectionlist.h"
#include "ui/controls/monthselector.h"
#include "ui/controls/numpad.h"
#include "ui/shell/mainform.h"
#include "ui/shell/startfaildialog.h"
#include "ui/shell/systeminfoform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/imagelist.h"
#include "ui/toolkit/printdialog.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: a numbered sheet for the print test, not a list of records.
namespace pelok {

namespace {

// A command of the bench. Screen: the class the command opens by name (the button stays
// disabled until it is registered).
struct TTestCommandRow {
  // The first row must have one, because BuildCommands adds a button to the latest category and
  // begins without any.
  const char* Category;  // a new category starts with its caption
  const char* Caption;
  // The number RunTestCommand switches on. It also serves as the button's image index unless Image
  // names a picture.
  int Code;
  // nullptr sends the command to the switch in RunTestCommand; a class name makes it open that
  // screen and skip the switch.
  const char* Screen;
  const char* Image = nullptr;
  // The dialog the command runs by name (the button stays disabled until it is registered).
  const char* Dialog = nullptr;
  // A button of a size of its own: its width and height (0: the panel's button size).
  int Width = 0;
  // Read only when Width is above 0, so a height alone has no effect.
  int Height = 0;
};

// The command whose code is its button's image index ("A" with "kana-10").
constexpr int TestFormImageCode = -1;

// The rows' order is the order of the buttons. A code must stay unique: TestCommandRowOf returns
// the first match and CommandButton finds a button by the code in its object name. A new code also
// needs a case in RunTestCommand, unless the row names a Screen; otherwise the click just shows
// the caption.
const TTestCommandRow TestCommandRows[] = {
    {"印刷", "直接印刷", 10, nullptr},
    {nullptr, "MetaFileで印刷", 13, nullptr},
    {nullptr, "Gridの複数ページ", 11, nullptr},
    {nullptr, "印刷ダイアログ", 12, nullptr, nullptr, nullptr, 160, 120},
    {nullptr, "デフォルトメニュー表", 16, nullptr},
    {"伝票", "伝票テスト", 66, nullptr},
    {nullptr, "集計カテゴリ値確認", 67, nullptr},
    {nullptr, "JSON読み込み", 69, nullptr, nullptr, "TSlipEditor"},
    {nullptr, "スコアテスト", 17, nullptr, nullptr, nullptr, 200, 66},
    {nullptr, "目標テスト", 68, nullptr, nullptr, "TTargetEditor"},
    {"データベース", "テーブル更新時刻", 123, nullptr},
    {nullptr, "スタッフリスト", 88, nullptr},
    {nullptr, "顧客データ更新時刻", 89, nullptr},
    {nullptr, "来店動機更新時刻", 90, nullptr},
    {nullptr, "Class Const", 91, nullptr},
    {nullptr, "接続のクローン", 92, nullptr},
    {nullptr, "メールUID検索テスト", 15, nullptr},
    {nullptr, "選択ダイアログテスト", 30, nullptr},
    {nullptr, "フィールドチェック", 96, nullptr},
    {nullptr, "標準マスタの追加", 99, nullptr},
    {nullptr, "コースメニュー編集", 105, nullptr, nullptr, "TCourseMenuEditor"},
    {nullptr, "タイムライン選択", 106, nullptr},
    {nullptr, "顧客操作選択", 107, nullptr, nullptr, "TCustomerOperationDlg"},
    {nullptr, "多数のスタッフ追加", 120, nullptr},
    {nullptr, "店舗の複数選択", 124, nullptr},
    {"集計", "店舗日集計(HTML)", 101, "THtmlShopDayTotalForm"},
    {nullptr, "店舗期間集計(HTML)", 102, "THtmlShopTermTotalForm"},
    {nullptr, "店舗日集計(HTML)", 103, "THtmlDailyTotalForm"},
    {nullptr, "ダッシュボード", 104, nullptr},
    {"アラカルト", "電話着信", 21, nullptr},
    {nullptr, "NameValueList", 22, nullptr},
    {nullptr, "A", TestFormImageCode, nullptr, "kana-10"},
    {nullptr, "DataViewer", 26, nullptr},
    {nullptr, "ProcessList", 27, nullptr},
    {nullptr, "Kill Process", 28, nullptr},
    {nullptr, "Hotpepper", 29, nullptr},
    {nullptr, "Controls", 31, nullptr},
    {nullptr, "ログイン", 93, nullptr},
    {nullptr, "フォルダ", 94, nullptr},
    {nullptr, "リソース保存", 95, nullptr},
    {nullptr, "注文書", 18, nullptr, nullptr, "TOrderEditor"},
    {nullptr, "JSON", 97, nullptr},
    {nullptr, "デバイス", 98, nullptr},
    {nullptr, "起動に失敗", 32, nullptr},
    {nullptr, "DateTime", 108, nullptr},
    {nullptr, "講習", 109, "TWorkshopListForm"},
    {nullptr, "再起動", 110, nullptr},
    {nullptr, "消費税設定一覧", 19, nullptr},
    {nullptr, "Listチェック", 121, nullptr},
    {nullptr, "エクスポート", 1026, nullptr},
    {nullptr, "リソース情報", 1200, nullptr},
};

// Returns nullptr for a code outside the table. That is no error for RunTestCommand, since the "A"
// button sends the index of its picture and not the code of its row.
const TTestCommandRow* TestCommandRowOf(int ACode) {
  for (const TTestCommandRow& row : TestCommandRows)
    if (row.Code == ACode) return &row;
  return nullptr;
}

// window() is the top-level window around the form. The result is nullptr when that is not the
// main form, so the callers test it.
TMainForm* TestFormMainForm(const QWidget* AForm) {
  return dynamic_cast<TMainForm*>(AForm->window());
}

// The milliseconds since the timer's start as ",0[ms]".
QString TestFormMilliseconds(const QElapsedTimer& ATimer) {
  // The time is read when the text is built, so callers call this right after the work they
  // measure. 1234 ms read as "1,234[ms]".
  return FormatFloat(QStringLiteral(",0"), static_cast<double>(ATimer.elapsed())) +
         QStringLiteral("[ms]");
}

QString TestFormPoint(const QPoint& APoint) {
  return QStringLiteral("(%1,%2)").arg(APoint.x()).arg(APoint.y());
}

}  // namespace

// Builds the pages and the hidden print grid. The command buttons, the icons and the calendar
// itself are still missing afterwards; InitControls adds them.
TTestForm::TTestForm(QWidget* AParent) : TBaseChildForm(AParent), FShops(true), FStaffs(true) {
  setObjectName(QStringLiteral("TestForm"));
  SetTitle(QStringLiteral("TestForm"));
  // Commands that read or write fixed file names resolve them against this folder and not against
  // the current directory, which may change during the run.
  FProgramFolder = QCoreApplication::applicationDirPath();
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  FPageControl = new QTabWidget(ClientArea());
  FPageControl->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(FPageControl);

  // テスト: the command panel at the top, a splitter below it.
  auto* sheetTest = new QWidget;
  sheetTest->setObjectName(QStringLiteral("SheetTest"));
  auto* testLayout = new QVBoxLayout(sheetTest);
  testLayout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Vertical, sheetTest);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  auto* scrollBox = new TMenuButtonScrollBox;
  FScrollBox1 = scrollBox;
  FScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  FScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FMenuPanel = new TMenuButtonPanel;
  FMenuPanel->setObjectName(QStringLiteral("MenuPanel"));
  if (TResourceModule* resources = ResourceModule())
    FMenuPanel->SetImages(resources->ImageLists(24));
  FMenuPanel->SetButtonWidth(180);
  FMenuPanel->SetButtonHeight(44);
  FMenuPanel->SetOnButtonClick(Guarded([this](QObject* ASender) {
    // The hint holds the command code as text, so "66" runs command 66. The caption goes along for
    // codes that have no case of their own.
    auto* button = dynamic_cast<TMenuButton*>(ASender);
    if (button) RunTestCommand(button->CommandHint().toInt(), button->text());
  }));
  FScrollBox1->setWidget(FMenuPanel);
  scrollBox->Panel = FMenuPanel;
  splitter->addWidget(FScrollBox1);
  splitter->addWidget(new QWidget);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  // The commands take the page; the part below the splitter starts small.
  splitter->setSizes({900, 40});
  testLayout->addWidget(splitter);
  // The month selector's demonstration: three past years and two lines of its own; the
  // button's hint shows a title and a description.
  auto* monthBar = new QHBoxLayout;
  auto* button2 = new QToolButton(sheetTest);
  button2->setObjectName(QStringLiteral("Button2"));
  button2->setMinimumWidth(140);
  button2->setToolTip(QStringLiteral("<b>普通のボタン</b><br>ボタンのヒントなのでした"));
  FMonthSelector = new TMonthSelector(this, button2);
  FMonthSelector->SetPastYears(3);
  FMonthSelector->ExtraMenus().Add(QStringLiteral("期間を指定する=1"));
  FMonthSelector->ExtraMenus().Add(QStringLiteral("名前を間違える=2"));
  // Read once, so that year and month belong to the same day even if midnight passes between the
  // two calls.
  const TDateTime today = Date();
  FMonthSelector->SetYearMonth(YearOf(today), MonthOf(today), true);
  monthBar->addWidget(button2);
  monthBar->addStretch(1);
  // Index 0 puts the bar above the splitter, although it is added after it.
  testLayout->insertLayout(0, monthBar);
  FPageControl->addTab(sheetTest, QStringLiteral("テスト"));

  // イメージ一覧: the icon browser; a double click or コピー copies the caption.
  FImageSelection = new TImageSelectionList;
  FImageSelection->setObjectName(QStringLiteral("ImageSelection"));
  auto* popupImage = new QMenu(this);
  popupImage->setObjectName(QStringLiteral("PopupImage"));
  QAction* copy = popupImage->addAction(QStringLiteral("コピー"));
  copy->setObjectName(QStringLiteral("N5"));
  // Shared by the menu entry and the double click. With no name selected the clipboard keeps its
  // content.
  auto copyName = [this] {
    const QString name = FImageSelection->SelectedName();
    if (!name.isEmpty()) QApplication::clipboard()->setText(name);
  };
  connect(copy, &QAction::triggered, this, Guarded(copyName));
  connect(FImageSelection, &QListWidget::itemDoubleClicked, this,
          Guarded([copyName](QListWidgetItem*) { copyName(); }));
  FImageSelection->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FImageSelection, &QWidget::customContextMenuRequested, this,
          Guarded([this, popupImage](const QPoint& APos) {
            // The signal's position is relative to the viewport of the icon list, so the viewport
            // maps it to the screen.
            popupImage->popup(FImageSelection->viewport()->mapToGlobal(APos));
          }));
  FPageControl->addTab(FImageSelection, QStringLiteral("イメージ一覧"));

  FArrangedPanel = new TArrangedPanel;
  FArrangedPanel->setObjectName(QStringLiteral("ArrangedPanel"));
  FPageControl->addTab(FArrangedPanel, QStringLiteral("SheetArrange"));

  FSheetCalendars = new QWidget;
  FSheetCalendars->setObjectName(QStringLiteral("SheetCalendars"));
  auto* calendarLayout = new QVBoxLayout(FSheetCalendars);
  auto* flow = new QHBoxLayout;
  auto* previous = new QPushButton(QStringLiteral("<"));
  previous->setObjectName(QStringLiteral("Button5"));
  auto* next = new QPushButton(QStringLiteral(">"));
  next->setObjectName(QStringLiteral("Button6"));
  FFlowPanel1 = new QLabel;
  FFlowPanel1->setObjectName(QStringLiteral("FlowPanel1"));
  FFlowPanel1->setAlignment(Qt::AlignCenter);
  flow->addWidget(previous);
  flow->addWidget(FFlowPanel1, 1);
  flow->addWidget(next);
  calendarLayout->addLayout(flow);
  connect(previous, &QPushButton::clicked, this, Guarded([this] { MoveCalendar(-1); }));
  connect(next, &QPushButton::clicked, this, Guarded([this] { MoveCalendar(1); }));
  FPageControl->addTab(FSheetCalendars, QStringLiteral("SheetCalendars"));

  FNumpad = new TNumWidget(this);

  // The grid "Gridの複数ページ" prints: outside the layout and far to the left, never seen.
  FPrintGrid = new TExGrid(ClientArea());
  FPrintGrid->setObjectName(QStringLiteral("PrintGrid"));
  FPrintGrid->move(-2000, 0);
  FPrintGrid->SetColCount(6);
  // Fifty rows give PrintPage something to spread over pages, and the row number in the first
  // column shows where a page breaks.
  FPrintGrid->SetRowCount(50);
  for (int row = 0; row < FPrintGrid->RowCount(); ++row)
    FPrintGrid->SetCells(0, row, QString::number(row));
  FPrintGrid->SetReadOnly(true);
  FPrintGrid->SetRowSelect(false);
  if (TResourceModule* resources = ResourceModule())
    FPrintGrid->SetImages(resources->ImageLists(18));
  SetAbilities(Abilities() & ~TFormAbilities(faOption));
}

TTestForm::~TTestForm() {
  // The staff and shops go before the base's destruction.
  FStaffs.Clear();
  FShops.Clear();
}

void TTestForm::AddActions() {
  QAction* demo[3] = {};
  // The table writes the new actions through the addresses it is given. FDemoActions is therefore
  // filled after this call; before it the three pointers are null.
  AddActionTable({
      {&FActionTestInfo, QStringLiteral("ActionTestInfo"), QStringLiteral("Info"),
       [this] {
         // findChildren searches recursively by default, so the number counts the widgets of the
         // calendar page at all depths, not just its direct children.
         ShowMessage(QString::number(FFlowPanel1->parentWidget()->findChildren<QWidget*>().size()));
       }},
      {&demo[0], QStringLiteral("Action1"), QStringLiteral("予約"), [] {}},
      {&demo[1], QStringLiteral("Action2"), QStringLiteral("来店"), [] {}},
      {&demo[2], QStringLiteral("Action3"), QStringLiteral("施術"), [] {}},
  });
  for (QAction* action : demo) FDemoActions << action;
}

// May run more than once. The commands are built only while the panel has no category and the
// icons only while their list is empty; FArranged guards the rest.
void TTestForm::InitControls() {
  TBaseChildForm::InitControls();
  if (FMenuPanel->Categories().isEmpty()) BuildCommands();
  // Without the resource module the icon page stays empty, and a later call tries again.
  if (FImageSelection->count() == 0 && ResourceModule()) {
    FImageSelection->SetImageSize(24);
    FImageSelection->SetShowCaption(true);
    FImageSelection->UpdateItems();
  }
  // Everything below creates widgets, so a second pass would add them twice. Work that has to be
  // repeated on each call belongs above this line.
  if (FArranged) return;
  FArranged = true;
  QWidget* content = FArrangedPanel->Content();
  auto* b1 = new QPushButton(QStringLiteral("B1"), content);
  b1->resize(200, 100);
  auto* b2 = new QPushButton(QStringLiteral("B2"), content);
  b2->resize(100, 200);
  auto* image = new QLabel(content);
  image->resize(120, 120);
  if (TResourceModule* resources = ResourceModule()) {
    QPixmap person;
    // The picture is fetched at size 128 and scaled down to the label's 120 pixels, keeping its
    // proportions.
    if (resources->AttachImage(resources->ImageIndex(QStringLiteral("person"), 128), 128, person))
      image->setPixmap(person.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  auto* panel = new QFrame(content);
  panel->setObjectName(QStringLiteral("Panel"));
  panel->setFrameShape(QFrame::Box);
  panel->resize(140, 140);
  auto* inner = new QPushButton(panel);
  // Centres the button in its frame: (140 - 32) / 2 = 54 on both axes.
  inner->setGeometry(54, 54, 32, 32);
  QWidget::setTabOrder(b2, panel);
  FArrangedPanel->ArrangeControls();

  FCalendar = new TExCalendar(FSheetCalendars);
  FCalendar->setObjectName(QStringLiteral("Calendar"));
  FSheetCalendars->layout()->addWidget(FCalendar);
  FCalendar->SetOnMonthChanged([this](TExCalendar*) { CalendarMonthChanged(); });
  int year = 0, month = 0, day = 0;
  DecodeDate(Now(), year, month, day);
  // The calendar opens at January of the current year, whatever the month is now.
  FCalendar->SetYearMonth(year, 1);
  // Called directly as well, so that the holidays and the caption are there even if the call above
  // changed no month and the handler did not run.
  CalendarMonthChanged();
}

// Runs once, from InitControls. A row such as code 66 gets image 66, the hint "66" and the object
// name ButtonTest66.
void TTestForm::BuildCommands() {
  TResourceModule* resources = ResourceModule();
  TMenuButtonCategory* category = nullptr;
  for (const TTestCommandRow& row : TestCommandRows) {
    if (row.Category) category = FMenuPanel->AddCategory(QString::fromUtf8(row.Category), -1);
    int image = row.Code;
    if (row.Image)
      image = resources ? resources->ImageIndex(QString::fromLatin1(row.Image), 24) : -1;
    // A button's image index is also its command code; the code travels as the hint.
    const int code = row.Code == TestFormImageCode ? image : row.Code;
    TMenuButton* button =
        category->AddButton(QString::fromUtf8(row.Caption), image, QString::number(code));
    // The name is built from the row's code and not from the hint, so the "A" button is
    // ButtonTest-1 while its hint holds an image index. CommandButton depends on this.
    button->setObjectName(QStringLiteral("ButtonTest%1").arg(row.Code));
    if (row.Width > 0) button->SetOwnSize(QSize(row.Width, row.Height));
    // Decided once, when the buttons are built. A screen or dialog registered later does not
    // enable its button.
    button->setEnabled(CommandAvailable(row.Code));
  }
  FMenuPanel->Arrange();
}

// The tests run in order: an unknown code is unavailable, a row with a dialog depends on that
// dialog, a row without a screen is always available, and a screen must be in the main form's
// registry. Outside a main form the screen commands are unavailable.
bool TTestForm::CommandAvailable(int ACode) const {
  const TTestCommandRow* row = TestCommandRowOf(ACode);
  if (!row) return false;
  if (row->Dialog) return NamedDialogAvailable(QString::fromLatin1(row->Dialog));
  if (!row->Screen) return true;
  const TMainForm* mainForm = TestFormMainForm(this);
  return mainForm && mainForm->Registry().IsRegistered(QString::fromLatin1(row->Screen));
}

// Takes a code of the table and compares object names. Before BuildCommands has run there are no
// categories, and the result is nullptr.
TMenuButton* TTestForm::CommandButton(int ACode) const {
  for (TMenuButtonCategory* category : FMenuPanel->Categories())
    for (TMenuButton* button : category->Buttons())
      if (button->objectName() == QStringLiteral("ButtonTest%1").arg(ACode)) return button;
  return nullptr;
}

void TTestForm::CalendarMonthChanged() {
  const TDate first = EncodeDate(FCalendar->Year(), FCalendar->Month(), 1);
  // The first of the next month minus one day is the month's last day whatever its length: for
  // February 2024 that is 1 March less one, the 29th.
  const TDate last = IncMonth(first, 1) - 1;
  TStringList holidays;
  Database().GetNationalHolidayList(first, last, holidays);
  FCalendar->SetHolidays(holidays);
  // Set here and nowhere else, so the caption between the arrows follows the calendar however its
  // month was changed.
  FFlowPanel1->setText(QStringLiteral("%1年%2月").arg(FCalendar->Year()).arg(FCalendar->Month()));
}

void TTestForm::MoveCalendar(int AMonths) {
  // Counting from day 1 avoids the short months, and the year carries over: December 2024 plus 1
  // is January 2025, January minus 1 is December of the year before.
  const TDate target = IncMonth(EncodeDate(FCalendar->Year(), FCalendar->Month(), 1), AMonths);
  int year = 0, month = 0, day = 0;
  DecodeDate(target, year, month, day);
  FCalendar->SetYearMonth(year, month);
}

// Rows with a Screen are handled first and never reach the switch. Rows with a Dialog do reach it,
// because their commands prepare data for the dialog before running it.
void TTestForm::RunTestCommand(int ACode, const QString& ACaption) {
  const TTestCommandRow* row = TestCommandRowOf(ACode);
  if (row && row->Screen) {
    if (TMainForm* mainForm = TestFormMainForm(this))
      mainForm->ShowChildForm(QString::fromLatin1(row->Screen));
    // Returns even without a main form, so that the command does not end up in the default case
    // and show its caption.
    return;
  }
  switch (ACode) {
    // Listed with an empty action to keep these three out of the default case, which would show
    // their captions.
    case 91:  // Class Const
    case 96:  // フィールドチェック
    case 31:  // Controls
      return;
    case 30: {
      TShopSelectParam param;
      param.ShopKey = Account().ShopKey();
      param.Prompt = QStringLiteral("出力する店舗を選択してください");
      if (TCommonDlg::ExecuteShopSelect(param))
        ShowMessage(QStringLiteral("SELECTED\r\n") + param.ShopKey + QStringLiteral("\r\n") +
                    param.Name);
      return;
    }
    case 124: {
      TShopMultiSelectParam param;
      if (TCommonDlg::ExecuteShopMultiSelect(param)) ShowMessage(param.SelectedShops);
      return;
    }
    case 104:
      ShowDashboardData();
      return;
    case 88: {
      // The dialog is not created here and may still hold what an earlier use set, so type,
      // selection mode and selected keys are all set before it runs.
      TMasterSelectDlg& dialog = GetMasterSelectDlg();
      dialog.SetMasterType(QStringLiteral("STAFF"));
      dialog.SetMultiSelect(false);
      dialog.SelectedKeys().Clear();
      if (dialog.Execute(TStringList()) && !dialog.Selected().isEmpty())
        ShowMessage(dialog.Selected().constFirst()->Name());
      return;
    }
    case 106:
      SelectTimeLine();
      return;
    case 120:
      AddManyStaffs();
      return;
    // Cancelling the input ends the command; otherwise the typed number is shown through the main
    // form as if a call had come in.
    case 21: {
      QString tel;
      if (!InputQuery(QStringLiteral("電話番号着信"), QStringLiteral("電話番号を入力してください"),
                      tel))
        return;
      if (TMainForm* mainForm = TestFormMainForm(this)) mainForm->ShowNumberDisplay(tel);
      return;
    }
    case 22: {
      TStringList list;
      // DDD is missing from the list, so the message shows what a lookup of an unknown name gives.
      // IndexOf(CCC) next to IndexOfName(CCC) sets a search for a whole line against a search for
      // the part before the equals sign.
      list.SetText(QStringLiteral("AAA=1\r\nBBB=2\r\nCCC=3\r\nEEE=5"));
      ShowMessage(
          QStringLiteral("AAA=") + list.Values(QStringLiteral("AAA")) + QStringLiteral("\r\nBBB:") +
          QString::number(list.IndexOfName(QStringLiteral("BBB"))) + QStringLiteral("\r\nCCC:") +
          QString::number(list.IndexOfName(QStringLiteral("CCC"))) + QStringLiteral("\r\nDDD:") +
          QString::number(list.IndexOfName(QStringLiteral("DDD"))) +
          QStringLiteral("\r\nIndexOf(CCC):") +
          QString::number(list.IndexOf(QStringLiteral("CCC"))) + QStringLiteral("\r\nCCC=") +
          list.Values(QStringLiteral("CCC")));
      return;
    }
    case 26: {
      auto* viewer = new TTagViewer(this);
      // The viewer is shown without waiting and outlives this case, so it is created on the heap
      // and deletes itself when it is closed.
      viewer->setAttribute(Qt::WA_DeleteOnClose);
      TTags tags;
      tags.Add(QStringLiteral("CT;赤;目;名物"));
      viewer->SetTags(tags);
      // The available geometry leaves out task bars and panels. The viewer's corner goes 300
      // pixels left of its right edge and 100 below its top.
      const QRect screen = QApplication::primaryScreen()->availableGeometry();
      viewer->Show(screen.right() - 300, screen.top() + 100, QStringLiteral("StringViewerテスト"));
      return;
    }
    case 27:
      ShowProcessList();
      return;
    case 28:
      KillProcess();
      return;
    case 94:
      ShowFolders();
      return;
    case 97: {
      QStringList items;
      // FStaffs is filled by command 1026. Until that has run the loop adds nothing and the file
      // holds just "[]".
      for (int i = 0; i < FStaffs.Count(); ++i) items << FStaffs[i]->ToJsonString();
      SaveTextToFile(QStringLiteral("[") + items.join(QLatin1Char(',')) + QStringLiteral("]"),
                     QDir(FProgramFolder).filePath(QStringLiteral("StaffList.txt")));
      return;
    }
    case 98:
      ShowMessage(ProgramInfo().Device ? ProgramInfo().Device->ToJsonString(true) : QString());
      return;
    case 32: {
      // Shows the dialog with the running program's own data; nothing has failed at this point.
      TStartFailDialog dialog(this);
      dialog.SetApplicationTitle(ProgramInfo().Title);
      dialog.SetVersion(ProgramInfo().Version);
      dialog.SetProgramFile(ProgramInfo().ProgramPath);
      RunModal(dialog);
      return;
    }
    case 108: {
      THMTime time(1200);
      QStringList lines{time.ToString(QStringLiteral("hh:nn"))};
      // The steps add up, so the four lines show the start and then the time after 30, 60 and 180
      // more.
      for (int step : {30, 30, 120}) {
        time = time + THMTime(step);
        lines << time.ToString(QStringLiteral("hh:nn"));
      }
      ShowMessage(lines.join(QStringLiteral("\r\n")));
      return;
    }
    case 110:
      if (TMainForm* mainForm = TestFormMainForm(this)) {
        // The flag goes first because close() may already take the program into its shutdown,
        // where setting it would come too late.
        mainForm->SetRestartApplication(true);
        mainForm->close();
      }
      return;
    case 19:
      ShowMessage(TTax::GetInformation());
      return;
    case 121:
      CheckPointList();
      return;
    case 66:
      RecomputeSlip();
      return;
    case 67: {
      QStringList lines;
      // One number is cast to both TSlipType and TTechType, so the two enumerations must agree
      // from FirstTechType to LastTechType. Otherwise a caption would stand beside another type's
      // value.
      for (int type = FirstTechType; type <= LastTechType; ++type)
        lines << GetSlipTypeCaption(TSlipType(type)) + QStringLiteral("(") + QString::number(type) +
                     QStringLiteral(") = ") +
                     QString::number(TechTypeAggregates.Value(TTechType(type)));
      ShowMessage(lines.join(QStringLiteral("\r\n")));
      return;
    }
    case 17: {
      // The first four rows of the definition table with fixed figures.
      const double values[] = {1234, 56789, 12.5, 0.75};
      QStringList lines;
      // Row i of the definition table is paired with values[i], so the table needs at least four
      // rows and the array must keep the table's order.
      for (int i = 0; i < 4; ++i) {
        const TScoreElement element(ScoreItemDefs[i], values[i]);
        lines << element.Name() + QStringLiteral("=") + element.AsString() + QStringLiteral("(") +
                     element.Description() + QStringLiteral(")");
      }
      ShowMessage(lines.join(QStringLiteral("\r\n")));
      return;
    }
    case 107:
      SelectCustomerOperation();
      return;
    case 95:
      SaveImageLists();
      return;
    case 10:
      PrintDirect();
      return;
    case 13:
      PrintThroughPicture();
      return;
    case 12:
      GetPelokPrintDialog().Execute();
      return;
    case 123:
      ShowAllTableUpdateTimes();
      return;
    case 89:
      ShowTableUpdateTime(QStringLiteral("customer"), QString());
      return;
    case 90:
      ShowTableUpdateTime(QStringLiteral("master"), QStringLiteral("MASTERTYPE='REASON'"));
      return;
    case 92:
      ShowClonedConnectionTables();
      return;
    case 99:
      InsertDefaultMasters();
      return;
    case 105:
      EditFirstCourseMenu();
      return;
    case 29:
      ParseHotpepperMails();
      return;
    case 93: {
      TLoginDlgParam param;
      param.UserName = QStringLiteral("user");
      param.Password = QStringLiteral("password");
      param.Prompt = QStringLiteral("とりあえず入力してください");
      param.HidePassword = true;
      if (!TCommonDlg::ExecuteLoginDialog(param)) return;
      // The entered password is shown by its length only, never in the clear.
      ShowMessage(QStringLiteral("UserName=") + param.UserName + QStringLiteral("\r\nPassword=") +
                  QString(param.Password.size(), QLatin1Char('*')) +
                  QStringLiteral("\r\nHide? = ") +
                  (param.HidePassword ? QStringLiteral("True") : QStringLiteral("False")));
      return;
    }
    case 11:
      PrintContents();
      return;
    case 16:
      SelectDefaultMenus();
      return;
    case 69:
      ShowSlipJson();
      return;
    case 68:
      EditTestTarget();
      return;
    case 15:
      CheckMailUids();
      return;
    case 18:
      EditNewOrder();
      return;
    case 1200:
      ShowVersionInfo();
      return;
    case 1026:
      // Fills the form's own lists and shows no message. Command 97 writes the staff list loaded
      // here, and the destructor empties both.
      Database().LoadShops(FShops, false);
      Database().LoadStaffs(QString(), FStaffs, false);
      return;
    default:
      // Reached by codes without a case. The "A" button comes here too, unless its image index
      // happens to equal another command's code.
      ShowMessage(ACaption);
  }
}

void TTestForm::SelectCustomerOperation() {
  const TNamedDialog<TCustomerOperating> named =
      FindNamedDialog<TCustomerOperating>(CustomerOperationDlgClassName());
  // Without a registered dialog there is nothing to run; CommandAvailable has disabled the button
  // in the same situation.
  if (!named) return;
  // The fixed customer is number 1 of the own shop.
  TCustomer customer;
  customer.SetID(1);
  customer.SetShopID(Account().ShopID());
  // The key is built from the customer, so number and shop have to be set before this call.
  named.Editor->SetCustomerKey(Database().BuildCustomerKey(customer));
  const TCustomerSelectResult result = named.Editor->ExecuteOperation();
  if (result != csrCanceled) ShowMessage(GetCustomerSelectResultCaption(result));
}

void TTestForm::SaveImageLists() {
  TResourceModule* resources = ResourceModule();
  if (!resources) return;
  const QDir program(FProgramFolder);
  const QString folder = program.filePath(QStringLiteral("Resources"));
  // mkpath also succeeds when the folder is already there, so the command can be repeated; only a
  // real failure throws.
  if (!program.mkpath(QStringLiteral("Resources")))
    throw EInOutError(QStringLiteral("フォルダ「%1」を作成できません").arg(folder));
  for (int size : TResourceModule::kSizes) {
    const TImageList* list = resources->ImageLists(size);
    if (!list || list->Count() == 0) continue;
    // One strip of the list's images side by side, as an image list's bitmap holds them.
    QImage strip(size * list->Count(), size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Without the fill, random colours would show wherever the
    // images are transparent.
    strip.fill(Qt::transparent);
    {
      // The painter lives in a block of its own, so it is finished before the strip is saved.
      // Image i starts at i * size: at size 24 the third one is drawn at x = 48, and 50 images
      // make a strip 1200 pixels wide.
      QPainter painter(&strip);
      for (int i = 0; i < list->Count(); ++i) painter.drawPixmap(i * size, 0, list->Pixmap(i));
    }
    const QString file = QDir(folder).filePath(QStringLiteral("img_%1.bmp").arg(size));
    if (!strip.save(file, "BMP"))
      throw EInOutError(QStringLiteral("ファイル「%1」に書き込めません").arg(file));
  }
}

// Writes the summary of a stored slip twice, as loaded to sp1.txt and after Calc() to sp2.txt, so
// a difference between the files is a difference made by the calculation. Nothing here saves the
// slip.
void TTestForm::RecomputeSlip() {
  QString key;
  if (!InputQuery(QStringLiteral("伝票テスト"), QStringLiteral("伝票キーを入力してください"), key))
    return;
  std::unique_ptr<TSlip> slip = Database().LoadSlip(key);
  if (!slip) {
    ShowMessage(QStringLiteral("not loaded ") + key);
    return;
  }
  const QDir folder(FProgramFolder);
  SaveTextToFile(GetSummary(*slip), folder.filePath(QStringLiteral("sp1.txt")));
  slip->Calc();
  SaveTextToFile(GetSummary(*slip), folder.filePath(QStringLiteral("sp2.txt")));
}

// Draws the same test sheet for both print commands: a frame, the font's data in the middle and a
// black square. Comparing the two printouts shows what the way through a picture changes.
void TTestForm::PaintPrintSample(QPainter& APainter, const QRect& AArea) const {
  // Width 0 is Qt's cosmetic pen: one pixel on the device whatever the scale, so the frame does
  // not thicken when the picture is enlarged.
  APainter.setPen(QPen(Qt::black, 0));
  APainter.setBrush(Qt::NoBrush);
  // drawRect puts its right and bottom lines at x + width and y + height, one pixel outside the
  // rectangle. For a 1000 pixel wide area the adjusted frame ends at 999, which is still inside.
  APainter.drawRect(AArea.adjusted(0, 0, -1, -1));
  APainter.setFont(font());
  const QFontMetrics metrics(APainter.font());
  const QString text = QStringLiteral("%1 %2pt Wg=%3")
                           .arg(font().family())
                           .arg(font().pointSize())
                           .arg(metrics.boundingRect(QStringLiteral("Wg")).height());
  APainter.drawText(AArea, Qt::AlignCenter, text);
  // A QRect made of two corners includes both, so 10 to 100 is 91 pixels each way. The size is
  // fixed in the painter's units: printed directly it is 91 printer pixels, through the picture it
  // grows with the page.
  APainter.fillRect(QRect(QPoint(10, 10), QPoint(100, 100)), Qt::black);
}

namespace {

// Starts a job on the program's printer; the page's printable area from (0,0).
QRect TestFormBeginPrint(QPainter& APainter, const QString& ADocName) {
  QPrinter& printer = Printers().Printer();
  // The name must be set before the painter begins, since that starts the job. The caller owns the
  // painter and has to call end() and then JobDone().
  printer.setDocName(ADocName);
  if (!APainter.begin(&printer)) throw EInOutError(QStringLiteral("印刷を開始できませんでした"));
  const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
  // The painter's origin is the corner of the printable area, while pageRect counts from the edge
  // of the paper. A page at (100,120) sized 4760 x 6800 becomes (0,0) with the same size.
  return page.translated(-page.topLeft());
}

}  // namespace

void TTestForm::PrintDirect() {
  QPainter painter;
  const QRect area = TestFormBeginPrint(painter, QStringLiteral("直接印刷"));
  PaintPrintSample(painter, area);
  // Ending the painter completes the document, so it comes before JobDone(). Both calls are
  // explicit because the painter's destructor would run only after JobDone().
  painter.end();
  Printers().JobDone();
}

void TTestForm::PrintThroughPicture() {
  // Set and applied before the job starts, because the layout of the page is read right after the
  // painter has begun.
  Printers().SetOrientation(poPortrait);
  Printers().Apply();
  QPainter painter;
  const QRect page = TestFormBeginPrint(painter, QStringLiteral("MetaFileで印刷"));
  // The picture is as wide as the screen and keeps the page's aspect ratio.
  const int width = QApplication::primaryScreen()->geometry().width();
  // With a screen 1920 wide and a page of 4760 x 6800 the height is 1920 * 6800 / 4760 = 2742. A
  // page without width gives 0 instead of a division by zero.
  const int height = page.width() > 0 ? width * page.height() / page.width() : 0;
  QPicture picture;
  {
    // The picture is complete only when its painter has ended, hence the inner block. The bounds
    // are read and the picture is replayed after it.
    QPainter canvas(&picture);
    PaintPrintSample(canvas, QRect(0, 0, width, height));
  }
  const QRect bounds = picture.boundingRect();
  ShowMessage(QStringLiteral("Meta W=%1 H=%2").arg(width).arg(height));
  // QRect's right() and bottom() name the last pixel inside, so 1 is added to show the edges as
  // left plus width and top plus height.
  ShowMessage(QStringLiteral("Meta Canvas Rect=(%1, %2, %3, %4)")
                  .arg(bounds.left())
                  .arg(bounds.top())
                  .arg(bounds.right() + 1)
                  .arg(bounds.bottom() + 1));
  // Stretches the picture's units to the page: 4760 / 1920 is about 2.48, so the 91 pixel square
  // becomes about 226 printer pixels. The test keeps an empty picture from dividing by zero.
  if (width > 0 && height > 0)
    painter.scale(double(page.width()) / width, double(page.height()) / height);
  painter.drawPicture(0, 0, picture);
  painter.end();
  Printers().JobDone();
}

// Prints the grid page by page. Index 0 has to come first, as it lays the grid out and sets the
// page count the later calls rely on. With three pages, indexes 0 to 2 draw and return false, and
// index 3 draws nothing and returns true.
bool TTestForm::PrintPage(QPainter& APainter, int APageIndex) {
  int top = 0;
  if (APageIndex == 0) {
    // The title is printed first because its height decides where the grid starts and how many
    // rows fit under it. Later pages print it again to get the same top.
    top = PrintTitle(APainter);
    FPrintPageCount = FPrintGrid->BuildPrintPages(QRect(QPoint(0, 0), PrintRect().size()), top);
    ShowMessage(QStringLiteral("ページ数:%1\r\n1ページの行数:%2")
                    .arg(FPrintPageCount)
                    .arg(FPrintGrid->PrintRowsPerPage()));
  } else if (APageIndex < FPrintPageCount) {
    top = PrintTitle(APainter);
  }
  if (APageIndex >= FPrintPageCount) return true;
  FPrintGrid->PrintPages(APageIndex)->Draw(APainter, 0, top);
  return false;
}

// Drops the laid-out pages and their count, so that the next print lays the grid out anew, then
// lets the base class finish.
void TTestForm::EndPrint(const QSize& APageSize) {
  FPrintGrid->ClearPrintPages();
  FPrintPageCount = 0;
  TBaseChildForm::EndPrint(APageSize);
}

// Shows the latest update time of the rows chosen by AWhere and how long the query took. The timer
// starts right before the query, so almost nothing else is measured.
void TTestForm::ShowTableUpdateTime(const QString& ATable, const QString& AWhere) {
  QElapsedTimer timer;
  timer.start();
  const TDateTime time = Database().GetTableUpdateTime(ATable, QString(), AWhere);
  ShowMessage(DateTimeToStr(time) + QStringLiteral("\r\n") + TestFormMilliseconds(timer));
}

void TTestForm::ShowAllTableUpdateTimes() {
  TStringList tables;
  const int count = Database().GetTableNames(tables);
  QStringList lines{QString::number(count) + QStringLiteral(" tables")};
  for (int i = 0; i < tables.Count(); ++i) {
    const QString table = tables.Strings(i);
    // The names come from the server's catalogue; they still go into the statement only
    // as plain names.
    CheckSqlIdentifier(table, QStringLiteral("テーブル名"));
    TStringList fields;
    Database().GetFieldNames(table, fields);
    // Not all tables have this column. Asking such a table for its update time would fail and end
    // the whole list, so it gets a dash.
    if (fields.IndexOf(QStringLiteral("updateTime")) < 0) {
      lines << table + QStringLiteral(" : -");
      continue;
    }
    // A new timer for each table, started after the field lookup, so a line shows the time of its
    // own query only.
    QElapsedTimer timer;
    timer.start();
    const TDateTime time = Database().GetTableUpdateTime(table);
    lines << table + QStringLiteral(" : ") + DateTimeToStr(time) + QStringLiteral(" ") +
                 TestFormMilliseconds(timer);
  }
  ShowMessage(lines.join(QStringLiteral("\r\n")));
}

// Opens a second connection with the settings of the first and lists the tables it sees, which
// shows that those settings are enough on their own. The program's connection is not touched.
void TTestForm::ShowClonedConnectionTables() {
  TDatabase clone(Database().Params(), false);
  // A failed connection is reported by the object's state and not by the constructor, so it is
  // tested before the first query.
  if (!clone.Connected())
    throw EApplicationError(QStringLiteral("データベースに接続できません: ") +
                            clone.ConnectError());
  // The clone opens the database its settings name, as the program's own connection did.
  TStringList tables;
  clone.GetTableNames(tables);
  ShowMessage(tables.Text());
}

void TTestForm::InsertDefaultMasters() {
  SeedDefaultMasters(Database());
  ShowMessage(QStringLiteral("完了"));
}

void TTestForm::EditFirstCourseMenu() {
  // The fixed course menu is the company's first live one.
  TSaleMenuList menus(true);
  Database().LoadCourseMenus(QString(), menus);
  if (menus.Count() == 0) throw EApplicationError(QStringLiteral("コースメニューがありません"));
  // The editor gets a reference to a menu held by the list, so the list has to stay alive until
  // the editor returns.
  EditCourseMenu(*menus[0], false);
}

void TTestForm::ParseHotpepperMails() {
  // Runs from the query to the end of the parsing, so the time shown covers loading the mails and
  // reading all of them.
  QElapsedTimer timer;
  timer.start();
  const TQueryResult mails = SelectNoticeMails(Database(), Account().ShopKey(), 0);
  // Sized in advance so that mail i is parsed straight into element i, without the vector growing
  // and moving the earlier ones.
  std::vector<THotpepperMailData> notices(static_cast<size_t>(mails.RecordCount()));
  const int body = mails.FieldIndex(QStringLiteral("body"));
  for (int i = 0; i < mails.RecordCount(); ++i)
    ParseHotpepperMail(mails.Text(i, body).split(QRegularExpression(QStringLiteral("\r?\n"))),
                       notices[static_cast<size_t>(i)]);
  // Shown before the count is tested, so the figures appear even when there are too few mails for
  // the sample. Index 20 needs at least 21 of them.
  ShowMessage(QString::number(mails.RecordCount()) + QStringLiteral(" mails\r\n") +
              TestFormMilliseconds(timer));
  // The 21st notice's source; fewer notices are an error of the run.
  constexpr size_t sample = 20;
  if (notices.size() <= sample)
    throw EListError(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(sample));
  ShowMessage(notices[sample].source);
}

// Shows the shop twice, first from the loaded object and then through TPelokJsonData, so the two
// texts can be compared. A shop that cannot be loaded gives an empty first message.
void TTestForm::ShowDashboardData() {
  std::unique_ptr<TShop> shop = Database().LoadShop(Account().ShopKey());
  ShowMessage(shop ? shop->ToJsonString(true) : QString());
  TPelokJsonData data(&Database());
  data.SetShopKey(Account().ShopKey());
  ShowMessage(data.Shop());
}

void TTestForm::SelectTimeLine() {
  // The fixed shop is the company's first live one.
  TShopList shops(true);
  Database().LoadShops(shops, false);
  TTimeLineSelector& selector = GetTimeLineSelector();
  // Without a shop in the list the account's own shop is used, so shops[0] is not touched on an
  // empty list.
  selector.SetShopKey(shops.Count() > 0 ? shops[0]->Key() : Account().ShopKey());
  selector.SetDate(EncodeDate(2021, 3, 30));
  selector.SetAt(THMTime(1200));
  if (!selector.Execute()) return;
  const TSlipTimeLineData& selected = selector.Selected();
  ShowMessage(DateToStr(selected.Date()) + QStringLiteral("\r\n") + selected.Range().AsString() +
              QStringLiteral("\r\n") + QString::number(selected.Range().Minutes()) +
              QStringLiteral("分\r\nShopKey=") + selected.ShopKey() +
              QStringLiteral("\r\nStaffKey=") + selected.StaffKey());
}

// Stores test staff in the connected database, one SaveStaff call for each number from 10 to 890,
// which makes 881 records. There is no question beforehand, and nothing here removes them again.
void TTestForm::AddManyStaffs() {
  const int company = Account().CompanyID();
  int count = 0;
  for (int id = 10; id <= 890; ++id) {
    TStaff staff;
    staff.SetID(id);
    // The key is built from the staff member, so the number has to be set first.
    Database().BuildMasterKey(&staff);
    staff.SetFamilyName(QStringLiteral("スタッフ"));
    // Padded to three digits, so 10 becomes "010" and the names sort in the order of the numbers.
    staff.SetFirstName(QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')));
    staff.SetSexuality(1);
    staff.SetStaffKind(skTechnical);
    staff.SetIsStylist(true);
    staff.SetEmploymentKind(ekRegular);
    // Integer division puts ten numbers into a shop: 10 to 19 give shop 2, 880 to 889 give shop
    // 89, and 890 alone gives shop 90. The key is the company's number, an underscore and the
    // shop's number.
    staff.SetShopKey(QStringLiteral("%1_%2").arg(company).arg(id / 10 + 1));
    Database().SaveStaff(&staff);
    ++count;
  }
  ShowMessage(QString::number(count) + QStringLiteral("人のスタッフを追加しました"));
}

// Does more than list: after the two messages it also tries to end the process it searched for,
// whether or not the loop found it.
void TTestForm::ShowProcessList() {
  std::vector<TProcessData> processes;
  SystemPlatform().Processes(processes);
  QStringList lines;
  qint64 teamViewer = 0;
  for (const TProcessData& process : processes) {
    lines << QString::number(process.PID) + QLatin1Char('=') + process.FullPath;
    // Only the file name is compared, without regard to case, so the folder does not matter. With
    // several matches the last PID stays; with none it remains 0.
    if (QFileInfo(process.FullPath)
            .fileName()
            .compare(QStringLiteral("TeamViewer.exe"), Qt::CaseInsensitive) == 0)
      teamViewer = process.PID;
  }
  ShowMessage(lines.join(QStringLiteral("\r\n")));
  ShowMessage(QStringLiteral("teamViewer.exe=") + QString::number(teamViewer));
  ShowMessage(KillProcessByName(QStringLiteral("TeamViewer.exe"))
                  ? QStringLiteral("killed teamviewer")
                  : QStringLiteral("failed kill process"));
}

// Ends a process by the name typed in, without a further question. Cancelling the input does
// nothing.
void TTestForm::KillProcess() {
  QString name;
  if (!InputQuery(QStringLiteral("Kill Process"), QStringLiteral("Please input processName "),
                  name))
    return;
  ShowMessage(KillProcessByName(name) ? name + QStringLiteral(" is killed")
                                      : QStringLiteral("failed kill : ") + name);
}

void TTestForm::ShowFolders() {
  // QDir only works on the paths here, so the files need not exist. With the program in /opt/app,
  // /tmp is seen as ../../tmp, while a name that is already relative, such as map.txt, comes back
  // unchanged.
  const QDir program(FProgramFolder);
  ShowMessage(QStringLiteral("Home=") + QDir::homePath() + QStringLiteral("\r\n") +
              program.relativeFilePath(QDir::homePath()) + QStringLiteral("\r\n") +
              program.relativeFilePath(QStringLiteral("map.txt")) +
              QStringLiteral("\r\nCurrentDir = ") + QDir::currentPath());
}

// Checks equality, search and removal on a list of points. The counts shown are 5, then 3 after
// removing (2,2) and (4,4), then 4 after the toggles; (3,3) is found at index 2.
void TTestForm::CheckPointList() {
  QList<QPoint> points{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
  QStringList lines{QStringLiteral("points.count=") + QString::number(points.size())};
  if (QPoint(1, 1) == points[0]) lines << QStringLiteral("1:Equal");
  lines << QStringLiteral("index=") + QString::number(points.indexOf(QPoint(3, 3)));
  points.removeAll(QPoint(2, 2));
  points.removeAll(QPoint(4, 4));
  lines << QStringLiteral("points.count=") + QString::number(points.size());
  // A point in the list is taken out and a missing one is appended. (1,1) goes and (6,6) and (7,7)
  // come, which leaves (3,3), (5,5), (6,6), (7,7) in this order.
  for (const QPoint& toggle : {QPoint(1, 1), QPoint(6, 6), QPoint(7, 7)}) {
    if (points.contains(toggle))
      points.removeAll(toggle);
    else
      points << toggle;
  }
  lines << QStringLiteral("points.count=") + QString::number(points.size());
  for (const QPoint& point : points) lines << TestFormPoint(point);
  ShowMessage(lines.join(QStringLiteral("\r\n")));
}

void TTestForm::SelectDefaultMenus() {
  TMenuSelector& selector = GetMenuSelector();
  selector.SetShopKey(Account().ShopKey());
  // Every menu of the company on one sheet, "全てのメニュー".
  const std::unique_ptr<TMenuSheet> sheet = Database().LoadMasterMenuSheet();
  // The selector gets a plain pointer while the sheet stays owned here, so the sheet must live
  // until the selected names have been read.
  selector.SetMenuSheet(sheet.get());
  if (!selector.Execute()) return;
  QStringList names;
  for (const TSaleMenu* menu : selector.SelectedMenus()) names << menu->Name();
  ShowMessage(names.join(QStringLiteral("\r\n")));
}

void TTestForm::ShowSlipJson() {
  QFileDialog dialog(this, QStringLiteral("JSON読み込み"));
  dialog.setObjectName(QStringLiteral("OpenDialogJson"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(
      {QStringLiteral("JSONファイル (*.json *.txt)"), QStringLiteral("全てのファイル (*)")});
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().constFirst();
  TSlip slip;
  // The text is read into a local slip, and a refusal is turned into an error that names the file,
  // so the editor never opens on a slip that failed to load.
  if (!slip.SetJsonString(LoadTextFromFile(file)))
    throw EConvertError(QStringLiteral("伝票のJSONとして読み込めません: ") + file);
  // The editor is the front desk's own instance: it goes back to how it was after the run.
  TBaseDialog* shown = nullptr;
  bool wasReadOnly = false;
  // Runs on each way out, also when the editor throws. shown stays null if the dialog was never
  // reached, and then there is nothing to put back.
  const auto restore = qScopeGuard([&] {
    if (shown) shown->SetReadOnly(wasReadOnly);
  });
  RunNamedDialog<TSlipEditorDialog>(SlipEditorClassName(),
                                    [&](TSlipEditorDialog& AEditor, TBaseDialog& ADialog) {
                                      shown = &ADialog;
                                      wasReadOnly = ADialog.ReadOnly();
                                      ADialog.SetReadOnly(true);
                                      AEditor.SetSlip(&slip);
                                    });
}

// Opens the target editor on a target for November 2018 made up here, and after OK lists its items
// and memo. Nothing in this method saves it.
void TTestForm::EditTestTarget() {
  TTarget target(Account().ShopKey(), QString(), 2018, 11);
  target.SetName(QStringLiteral("テストな店舗の11月の目標です"));
  if (!RunTargetEditor(target).Ok) return;
  QStringList lines{target.ShopKey() + QStringLiteral(" Y=") + QString::number(target.Year()) +
                    QStringLiteral(" M=") + QString::number(target.Month())};
  for (const TScoreElement* item : target.Items())
    lines << item->Name() + QStringLiteral("(") + item->Key() + QStringLiteral(") : ") +
                 item->AsString();
  lines << target.Memo();
  ShowMessage(lines.join(QStringLiteral("\r\n")));
}

// Looks the same UIDs up in a list read from a file and in one loaded from the database. It writes
// both results beside the program and shows the two times.
void TTestForm::CheckMailUids() {
  const QDir folder(FProgramFolder);
  // Fixed names beside the program; the list must be a plain file there.
  const QString listFile = folder.filePath(QStringLiteral("received_mail.list"));
  if (!QFileInfo(listFile).isFile())
    throw EInOutError(QStringLiteral("ファイル「%1」が見つかりません").arg(listFile));
  TStringList list;
  // The three settings come before SetText so that they apply while the lines are added. Find
  // needs the sorted order, and with case kept apart two UIDs that differ only in case remain two
  // entries.
  list.SetSorted(true);
  list.SetDuplicates(dupIgnore);
  list.SetCaseSensitive(true);
  list.SetText(LoadTextFromFile(listFile));
  ShowMessage(QStringLiteral("list file loaded:") + QString::number(list.Count()) +
              QStringLiteral(" 件のデータ"));
  // The listed UIDs, then 500 that no server hands out.
  QStringList probes = list.ToQStringList();
  for (int i = 1; i <= 500; ++i)
    probes << QStringLiteral("CHECK_%1").arg(i, 4, 10, QLatin1Char('0'));

  // One lookup per probe in a sorted list, as the mail receiver does.
  const auto check = [&probes](const TStringList& AUids, const QString& AFileName) {
    QStringList lines;
    lines.reserve(probes.size());
    // Find reports the position through this argument. Only its return value matters here.
    int index = 0;
    for (const QString& probe : probes)
      lines << probe + (AUids.Find(probe, index) ? QStringLiteral(" : found")
                                                 : QStringLiteral(" : not found"));
    SaveTextToFile(lines.join(QStringLiteral("\r\n")), AFileName);
  };
  QElapsedTimer timer;
  timer.start();
  check(list, folder.filePath(QStringLiteral("result_list.txt")));
  // Taken before the account is loaded. It covers the lookups and the writing of the result file,
  // but not the reading of the UID list.
  const QString listTime = TestFormMilliseconds(timer);

  // The fixed account is the company's first one.
  TMasterList accounts(true);
  Database().LoadMasters(QStringLiteral("MAILACCOUNT"), accounts, 0);
  if (accounts.Count() == 0)
    throw EApplicationError(QStringLiteral("メールアカウントがありません"));
  // Restarted after the account is known. Unlike the first time, this one includes loading the
  // UIDs, so the two figures do not compare the lookups alone.
  timer.restart();
  TStringList uids;
  uids.SetSorted(true);
  uids.SetDuplicates(dupIgnore);
  uids.SetCaseSensitive(true);
  Database().LoadMailUids(accounts[0]->Key(), uids);
  check(uids, folder.filePath(QStringLiteral("result_db.txt")));
  ShowMessage(QStringLiteral("Check End\r\nList : ") + listTime + QStringLiteral("\r\nDB : ") +
              TestFormMilliseconds(timer));
}

// Opens the order editor on an empty order of the own shop. The editor's result is not used, and
// the order ends with this method.
void TTestForm::EditNewOrder() {
  TOrder order;
  order.SetShopKey(Account().ShopKey());
  RunOrderEditor(order);
}

void TTestForm::ShowVersionInfo() {
  // The program file is read once for all twelve items.
  const QByteArray block = ReadVersionBlock(ProgramInfo().ProgramPath);
  const TVersionItem items[] = {viCompanyName,      viFileDescription, viFileVersion,
                                viInternalName,     viLegalCopyright,  viLegalTrademarks,
                                viOriginalFilename, viProductName,     viProductVersion,
                                viComments,         viPrivateBuild,    viSpecialBuild};
  QStringList lines;
  // The lines follow the order of the array above, and each value is taken from the block already
  // in memory.
  for (TVersionItem item : items)
    lines << VersionItemName(item) + QStringLiteral(" : ") + VersionBlockItem(block, item);
  ShowMessage(lines.join(QStringLiteral("\r\n")));
}

}  // namespace pelok
