/*
 * Shows one year's training courses in a grid, in three forms: a row per course, a matrix of staff
 * against courses, and a listing of courses with their students and tutors. LoadData fetches and
 * RefreshWorkShops fills the grid; the two derived forms have their own versions of both and of
 * BuildColumns, which the base form's code runs. The plain list draws from a query result, while
 * the derived forms keep course objects in FWorkShops and build their rows from those. The
 * actions, widgets and menus must exist before InitControls, which wires them, builds the columns
 * and loads the first year. A header click changes FSortCol or FSortDesc and refreshes, while a
 * new year reloads.
 */
#include "ui/masters/workshoplistform.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/workshoplist.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/workshopeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

const QString& WsListDateFormat() {
  static const QString format = QStringLiteral("yyyy年M月d日(ddd)");
  return format;
}

// Compares by character code and with case, not by the rules of the user's language, so kanji
// names come out in code order rather than by reading.
int WsCompareTexts(const QString& A, const QString& B) {
  return QString::compare(A, B);
}

// Compares instead of subtracting, so that far apart values cannot overflow. Booleans passed in
// become 0 and 1, which puts false before true.
int WsCompareInts(qint64 A, qint64 B) {
  return A < B ? -1 : (A > B ? 1 : 0);
}

// The course's name, with its short name in brackets when it has one.
QString WsCourseCaption(const TWorkShop& ACourse) {
  QString result = ACourse.Name();
  if (!ACourse.ShortName().isEmpty()) result += QStringLiteral("(") + ACourse.ShortName() + ")";
  return result;
}

}  // namespace

// Values up to 10 count as unset and print nothing. The end is added only when it falls on a later
// day than the start: 1 May 9:00 to 1 May 17:00 gives one date, 1 May to 3 May gives both with the
// separator between them.
QString FormatWorkShopTerm(TDateTime AStart, TDateTime AEnd) {
  QString result;
  if (AStart > 10) result = FormatDateTime(WsListDateFormat(), AStart);
  if (AEnd > 10 && DateOf(AEnd) > DateOf(AStart))
    result += QStringLiteral(" ～ ") + FormatDateTime(WsListDateFormat(), AEnd);
  return result;
}

// Unlike the course term, this one may be open at either end: a start alone gives the date
// followed by "～", an end alone gives "～" followed by the date, and neither gives "未設定". Equal
// days are printed twice, since the two ends are not compared.
QString FormatRequestTerm(TDateTime AStart, TDateTime AEnd) {
  const bool start = AStart > 10;
  const bool end = AEnd > 10;
  if (!start && !end) return QStringLiteral("未設定");
  QString result;
  if (start) result = FormatDateTime(WsListDateFormat(), AStart);
  result += QStringLiteral("～");
  if (end) result += FormatDateTime(WsListDateFormat(), AEnd);
  return result;
}

// --- the course list ---

TWorkshopListForm::TWorkshopListForm(QWidget* AParent) : TBaseChildForm(AParent) {}

// The handlers capture this form, and the grid may be destroyed after this destructor has run.
// Clearing them keeps a late event of the grid from calling into a form that is already gone.
TWorkshopListForm::~TWorkshopListForm() {
  if (FGrid) {
    FGrid->OnGetCellParam = nullptr;
    FGrid->OnDblClick = nullptr;
    FGrid->OnFixedClick = nullptr;
  }
}

void TWorkshopListForm::AddActions() {
  // Captioned with a year from the start, so that its button is sized for one.
  AddActionTable({
      {&FActionYear, QStringLiteral("ActionYear"),
       QString::number(YearOf(Date())) + QStringLiteral("年"),
       [this] {
         // InitControls gives this button a separate arrow for its menu. Opening the menu here as
         // well makes a click on the button's face do the same as a click on the arrow.
         if (QToolButton* button = FindToolButton(FActionYear)) button->showMenu();
       }},
  });
  AddActionTable(
      EditActionRows({&FActionAdd, [this] { ActionAddExecute(); }},
                     {&FActionEdit, [this] { ActionEditExecute(); }},
                     {&FActionDel, [this] { ActionDelExecute(); }}, QStringLiteral("新規作成")),
      {
          {&FActionSelect, QStringLiteral("ActionSelect"), QStringLiteral("すべて"),
           [this] {
             if (QToolButton* button = FindToolButton(FActionSelect)) button->showMenu();
           }},
      });
  // Made here for the three forms alike but of use only to the course details, whose InitControls
  // shows it again.
  FActionSelect->setVisible(false);
}

// Creates the widgets and the two empty menus without loading data. The keyword panel is built for
// the base form too, but stays hidden until the staff matrix shows it.
void TWorkshopListForm::InitForm() {
  TBaseChildForm::InitForm();
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FPanelStaffListTool = new QWidget(ClientArea());
  FPanelStaffListTool->setObjectName(QStringLiteral("PanelStaffListTool"));
  auto* tool = new QHBoxLayout(FPanelStaffListTool);
  tool->setContentsMargins(0, 0, 0, 0);
  auto* label1 = new QLabel(QStringLiteral("絞り込み"), FPanelStaffListTool);
  label1->setObjectName(QStringLiteral("Label1"));
  FEBoxKeyword = new QLineEdit(FPanelStaffListTool);
  FEBoxKeyword->setObjectName(QStringLiteral("EBoxKeyword"));
  FEBoxKeyword->setPlaceholderText(QStringLiteral("一覧を名前で絞り込み"));
  FEBoxKeyword->setFixedWidth(240);
  FEBoxKeyword->setToolTip(
      QStringLiteral("入力した文字を名前(ふりがな)に含むスタッフのみ表示します。\r\n"
                     "すべて表示する場合は空白にしてボタンまたはEnterキーを押してください。"));
  QAction* search =
      FEBoxKeyword->addAction(NamedIcon(QStringLiteral("search")), QLineEdit::TrailingPosition);
  search->setObjectName(QStringLiteral("ActionKeywordSearch"));
  tool->addWidget(label1);
  tool->addWidget(FEBoxKeyword);
  tool->addStretch(1);
  FPanelStaffListTool->setVisible(false);
  layout->addWidget(FPanelStaffListTool);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("WorkShopListForm_Grid"));
  layout->addWidget(FGrid, 1);
  // The keyword is applied on the search icon or the Enter key, not while typing, because a
  // refresh rebuilds the whole grid.
  connect(search, &QAction::triggered, this, Guarded([this] { RefreshWorkShops(); }));
  connect(FEBoxKeyword, &QLineEdit::returnPressed, this, Guarded([this] { RefreshWorkShops(); }));

  FPopupYear = new QMenu(this);
  FPopupYear->setObjectName(QStringLiteral("PopupYear"));
  FPopupSelect = new QMenu(this);
  FPopupSelect->setObjectName(QStringLiteral("PopupSelect"));
}

void TWorkshopListForm::InitControls() {
  TBaseChildForm::InitControls();
  // The base part may be entered more than once, but wiring, columns and the first load happen a
  // single time. The derived forms set their title and visibility after this call, so those lines
  // do run again.
  if (FControlsReady) return;
  FControlsReady = true;
  SetTitle(QStringLiteral("講習一覧"));
  SetImageName(QStringLiteral("person-backboard"));
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(18));
    FYearImage = resources->ImageIndex(QStringLiteral("calendar52"), 18);
    FWorkShopImage = resources->ImageIndex(QStringLiteral("person-backboard"), 18);
    FStaffImage = resources->ImageIndex(QStringLiteral("ios-person"), 18);
  }
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnFixedClick = [this](TExGrid*, int ACol, int ARow) {
    // Column 0 is fixed as well, so clicks on it in the data rows also arrive here. Only row 0,
    // the header, changes the sort.
    if (ARow == 0) RunGuarded([&] { GridFixedClick(ACol); });
  };
  FGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ActionEditExecute(); }); };
  FActionYear->setIcon(NamedIcon(QStringLiteral("calendar52")));
  FActionAdd->setIcon(NamedIcon(QStringLiteral("plus")));
  FActionEdit->setIcon(NamedIcon(QStringLiteral("checkmark")));
  FActionDel->setIcon(NamedIcon(QStringLiteral("close")));
  FActionSelect->setIcon(NamedIcon(QStringLiteral("person-backboard")));
  if (QToolButton* button = FindToolButton(FActionYear)) {
    button->setMenu(FPopupYear);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  if (QToolButton* button = FindToolButton(FActionSelect)) {
    button->setMenu(FPopupSelect);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMinimumWidth(200);
  }
  // The columns have to stand before SetYear, since that call ends in LoadData, which fills the
  // grid through them.
  BuildColumns();
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(Date(), year, month, day);
  // SetYear ignores the year it already has. Starting from 0 makes the current year count as a
  // change, so the caption, the year menu and the first load all follow.
  FYear = 0;
  SetYear(year);
}

// Reloads the lists before the courses. The order matters to the staff matrix: its lines keep
// pointers into FStaffs, and the LoadData at the end rebuilds those lines from the newly loaded
// list.
void TWorkshopListForm::RefreshForm() {
  TBaseChildForm::RefreshForm();
  Database().LoadShops(FShops, false);
  Database().LoadStaffs(QString(), FStaffs, false);
  Database().LoadMasters(QStringLiteral("SUBSIDIARY"), FSubsidiaries, 0);
  LoadData();
}

void TWorkshopListForm::SetYear(int AValue) {
  if (AValue == FYear) return;
  FYear = AValue;
  FActionYear->setText(QString::number(AValue) + QStringLiteral("年"));
  RebuildPopupYear();
  LoadData();
}

// Offers the three years on either side of the current one, so 2024 gives 2021 to 2027. The window
// is centred anew after a change of year, which lets the user reach distant years in several
// steps.
void TWorkshopListForm::RebuildPopupYear() {
  FPopupYear->clear();
  auto* group = new QActionGroup(FPopupYear);
  group->setExclusive(true);
  for (int year = FYear - 3; year <= FYear + 3; ++year) {
    QAction* item = FPopupYear->addAction(NamedIcon(QStringLiteral("calendar52")),
                                          QString::number(year) + QStringLiteral("年"));
    item->setCheckable(true);
    item->setChecked(year == FYear);
    group->addAction(item);
    connect(item, &QAction::triggered, this, Guarded([this, year] { SetYear(year); }));
  }
}

// The order of the columns carries meaning: FSortCol is a column number and goes as such to
// SelectWorkShopList. Moving or inserting a column here means checking what that query sorts by.
// The two request columns come last, so leaving them out for other users shifts no number.
void TWorkshopListForm::BuildColumns() {
  const bool admin = ReadWorkShopSettings(ApplicationSetting()).IsAdmin;
  // The column keeps the bare pointer to the field name, so pass string literals only. The field
  // index is looked up at each call because RefreshWorkShops replaces FRows while the columns
  // remain.
  auto field = [this](const char* AName) {
    return [this, AName](const int& ARow) {
      return FRows.Text(ARow, FRows.FieldIndex(QLatin1String(AName)));
    };
  };
  auto date = [this](int ARow, const char* AName) {
    return FRows.DateTime(ARow, FRows.FieldIndex(QLatin1String(AName)));
  };
  auto persons = [field](const char* AName) {
    return [text = field(AName)](const int& ARow) {
      return FormatFloat(QStringLiteral(",0人"), text(ARow).toInt());
    };
  };
  FColumns = TColumnTable<int>();
  // The key is real cell text, which GetSelectedKey and RefreshWorkShops read back from column 0.
  // GridGetCellParam blanks it only for drawing.
  FColumns.AddText(QString(), 28, field("workShopKey"));  // drawn as the course's icon
  FColumns.AddText(QStringLiteral("講習名"), 200, field("name"));
  FColumns.AddText(QStringLiteral("略称"), 40, field("shortName"), taCenter);
  FColumns.AddText(
      QStringLiteral("種別"), 52,
      [kind = field("kind")](const int& ARow) {
        return GetTrainingKindCaption(TTrainingKind(kind(ARow).toInt()));
      },
      taCenter);
  FColumns.AddText(QStringLiteral("期間"), 300, [date](const int& ARow) {
    return FormatWorkShopTerm(date(ARow, "startDate"), date(ARow, "endDate"));
  });
  FColumns.AddText(QStringLiteral("受講者"), 60, persons("studentCount"), taRightJustify);
  FColumns.AddText(QStringLiteral("講師"), 60, persons("tutorCount"), taRightJustify);
  FColumns.AddText(QStringLiteral("場所"), 120, field("place"));
  FColumns.AddText(QStringLiteral("備考"), 300, field("memo"));
  if (admin) {
    FColumns.AddText(
        QStringLiteral("申請状況"), 120, [status = field("requestStatus")](const int& ARow) {
          return GetWorkShopRequestStatusCaption(TWorkShopRequestStatus(status(ARow).toInt()));
        });
    FColumns.AddText(QStringLiteral("申請期間"), 300, [date](const int& ARow) {
      return FormatRequestTerm(date(ARow, "requestStart"), date(ARow, "requestEnd"));
    });
  }
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(1);
  FGrid->SetRowCount(2);
}

void TWorkshopListForm::LoadData() {
  RefreshWorkShops();
}

// Runs the query again even for a mere change of sort, because the database does the sorting here.
// The selected key is taken before the rows are replaced and looked for afterwards, so the
// selection follows its course to a new row; if the course is gone, row 1 is selected.
void TWorkshopListForm::RefreshWorkShops() {
  const QString selected = GetSelectedKey();
  FRows =
      SelectWorkShopList(Database(), Database().Account()->CompanyID(), FYear, FSortCol, FSortDesc);
  FColumns.FillIndexes(*FGrid, FRows.RecordCount());
  int selectRow = 1;
  for (int row = 1; row <= FRows.RecordCount(); ++row)
    if (FGrid->Cells(0, row) == selected) selectRow = row;
  FGrid->SetRow(selectRow);
  FGrid->viewport()->update();
}

// Marks the header of the sorted column with a darker background and an arrow, up for ascending
// and down for descending. Other headers are left untouched.
void TWorkshopListForm::SortHeaderParam(int ACol, TCellParam& AParam) const {
  if (ACol != FSortCol) return;
  AParam.BackColor = palette().color(QPalette::Mid);
  if (TResourceModule* resources = ResourceModule())
    AParam.ImageIndex = resources->ImageIndex(
        FSortDesc ? QStringLiteral("arrow-down-b") : QStringLiteral("arrow-up-b"), 18);
}

void TWorkshopListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    SortHeaderParam(ACol, AParam);
    return;
  }
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == 0) {
    if (!AParam.Text.isEmpty()) AParam.ImageIndex = FWorkShopImage;
    AParam.Text.clear();
  }
}

// A click on the sorted column turns the direction round. A click on another column keeps the
// direction: with column 2 descending, clicking column 3 sorts column 3 descending too.
void TWorkshopListForm::GridFixedClick(int ACol) {
  if (ACol == FSortCol)
    FSortDesc = !FSortDesc;
  else
    FSortCol = ACol;
  RefreshWorkShops();
}

// Returns an empty key when no data row is current. The edit and delete functions do nothing with
// an empty key, so the actions need no check of their own.
QString TWorkshopListForm::GetSelectedKey() {
  if (!FGrid || FGrid->Row() < 1 || FGrid->Row() >= FGrid->RowCount()) return QString();
  return FGrid->Cells(0, FGrid->Row());
}

void TWorkshopListForm::ActionAddExecute() {
  // Reloads through LoadData rather than RefreshWorkShops, because in the derived forms the latter
  // works on the courses already in memory and would not show the saved change.
  if (AddWorkShop(Database(), FYear, &FShops, &FStaffs)) LoadData();
}

void TWorkshopListForm::ActionEditExecute() {
  if (EditWorkShop(Database(), GetSelectedKey(), &FShops, &FStaffs)) LoadData();
}

void TWorkshopListForm::ActionDelExecute() {
  if (DeleteWorkShop(Database(), GetSelectedKey())) LoadData();
}

// --- the staff matrix ---

TWorkShopListByStaffForm::TWorkShopListByStaffForm(QWidget* AParent) : TWorkshopListForm(AParent) {}

// Row selection is off because the current column, not the row, decides which course the actions
// work on.
void TWorkShopListByStaffForm::InitControls() {
  TWorkshopListForm::InitControls();
  SetTitle(QStringLiteral("受講者別講習一覧"));
  FPanelStaffListTool->setVisible(true);
  FGrid->SetRowSelect(false);
}

// The staff columns, a column per course with the course as its header's object (one blank
// column without courses) and the count of courses attended.
void TWorkShopListByStaffForm::BuildColumns() {
  // The lines are reached by index at drawing time, so FStaffLines has to match the row count
  // given to FillIndexes.
  auto staff = [this](int ALine) { return FStaffLines[size_t(ALine)].Staff; };
  FStaffColumns = TColumnTable<int>();
  FStaffColumns.AddText(QString(), 28, [staff](const int& ALine) { return staff(ALine)->Key(); });
  FStaffColumns.AddText(QStringLiteral("店舗"), 100, [this, staff](const int& ALine) {
    const TShop* shop = TBaseList<TShop>::Find(FShops, staff(ALine)->ShopKey());
    QString shopText;
    if (shop) {
      if (const TMasterItem* subsidiary =
              TBaseList<TMasterItem>::Find(FSubsidiaries, shop->SubsidiaryKey()))
        shopText = subsidiary->DisplayName() + QStringLiteral("\r\n");
      shopText += shop->DisplayName();
    }
    return shopText;
  });
  FStaffColumns.AddText(QStringLiteral("雇用保険番号"), 120, [staff](const int& ALine) {
    return staff(ALine)->EmploymentInsuranceCode();
  });
  FStaffColumns.AddText(QStringLiteral("受講者名"), 120,
                        [staff](const int& ALine) { return staff(ALine)->Name(); });
  FStaffColumns.SetObjects(0, [staff](const int& ALine) -> TObject* { return staff(ALine); });
  for (int i = 0; i < FWorkShops.Count(); ++i) {
    TWorkShop* course = FWorkShops[i];
    // The course is stored as the object of its header cell, which is how GetSelectedKey finds it.
    // The index i is shared by FWorkShops, this column and TStaffLine::Attends, so the courses
    // must not be reordered without rebuilding the columns and lines.
    FStaffColumns.Add({WsCourseCaption(*course) + QStringLiteral("\r\n   ") +
                           course->GetScheduleInfo(true) + QStringLiteral("   "),
                       200,
                       taCenter,
                       [this, i](const int& ALine) {
                         return FStaffLines[size_t(ALine)].Attends[size_t(i)] ? QStringLiteral("○")
                                                                              : QString();
                       },
                       {},
                       course});
  }
  if (FWorkShops.Count() == 0) FStaffColumns.AddText(QString(), 200, nullptr, taCenter);
  FStaffColumns.AddText(
      QStringLiteral("合計"), 60,
      [this](const int& ALine) {
        return FormatFloat(QStringLiteral(",0"), FStaffLines[size_t(ALine)].Count);
      },
      taCenter);
  FGrid->SetDefaultColWidth(200);
  FGrid->SetDefaultRowHeight(44);
  FStaffColumns.SetupGrid(*FGrid);
  // FDataStartCol must equal the number of staff columns added above, since RefreshWorkShops also
  // subtracts it from FSortCol to get the course. A further staff column needs that constant and
  // the sort cases changed with it.
  FGrid->SetFixedCols(FDataStartCol);
  FGrid->SetRowHeights(0, 64);
}

// The header cells point to the courses of the earlier load, so the refresh, which rebuilds the
// columns, has to follow directly.
void TWorkShopListByStaffForm::LoadData() {
  Database().LoadWorkShops(FYear, FWorkShops);
  RefreshWorkShops();
}

bool TWorkShopListByStaffForm::PassesKeyword(const TStaff& AStaff) const {
  const QString keyword = FEBoxKeyword ? FEBoxKeyword->text().trimmed() : QString();
  if (keyword.isEmpty()) return true;
  // The slash keeps a keyword from matching across the end of the name and the start of the
  // reading: name "AB" with reading "CD" is searched as "AB/CD", which "BC" does not match. The
  // match respects case.
  return (AStaff.Name() + QStringLiteral("/") + AStaff.Kana()).contains(keyword);
}

// Sorts the staff in memory, rebuilds the columns, as their number depends on the year's courses,
// and then makes a line for each member shown. The database is not read, so a new keyword or sort
// costs no load.
void TWorkShopListByStaffForm::RefreshWorkShops() {
  const int courseCount = FWorkShops.Count();
  const int sortCourse = FSortCol - FDataStartCol;
  FStaffs.Sort([&](const TStaff* A, const TStaff* B) {
    int result = 0;
    if (FSortCol == 0)
      result = WsCompareInts(A->SortIndex(), B->SortIndex());
    else if (FSortCol == 1)
      result = WsCompareTexts(A->ShopKey(), B->ShopKey());
    else if (FSortCol == 2)
      result = WsCompareTexts(A->EmploymentInsuranceCode(), B->EmploymentInsuranceCode());
    else if (FSortCol == 3)
      result = WsCompareTexts(A->Name(), B->Name());
    else if (sortCourse >= 0 && sortCourse < courseCount) {
      const TWorkShop* course = FWorkShops[sortCourse];
      // Ascending order puts those who do not attend first, as false sorts before true; descending
      // brings the students to the top. Within each group the staff's own order decides.
      result = WsCompareInts(course->IsStudent(A->Key()), course->IsStudent(B->Key()));
      if (result == 0) result = WsCompareInts(A->SortIndex(), B->SortIndex());
    }
    // The ID settles ties, so members with equal texts keep a fixed order between refreshes.
    // Descending reverses this step too.
    if (result == 0) result = WsCompareInts(A->ID(), B->ID());
    return FSortDesc ? -result : result;
  });

  FGrid->SetRowCount(2);
  FGrid->Clear(false);
  BuildColumns();
  // A member who attends no course has no row.
  FStaffLines.clear();
  for (TStaff* staff : FStaffs) {
    if (!staff || !PassesKeyword(*staff)) continue;
    // Starts with no attendance. With three courses, of which the member attends the first and
    // third, Attends ends as true, false, true and Count as 2.
    TStaffLine line{staff, std::vector<bool>(size_t(courseCount)), 0};
    for (int i = 0; i < courseCount; ++i)
      if (FWorkShops[i]->IsStudent(staff->Key())) {
        line.Attends[size_t(i)] = true;
        ++line.Count;
      }
    if (line.Count > 0) FStaffLines.push_back(std::move(line));
  }
  FStaffColumns.FillIndexes(*FGrid, int(FStaffLines.size()));
  FGrid->viewport()->update();
}

void TWorkShopListByStaffForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    // A course header holds its caption and schedule on separate lines, which needs wrapping and
    // smaller text. The left alignment set here replaces the centring of the course columns for
    // the header alone.
    AParam.TextSize = 9;
    AParam.WordWrap = true;
    AParam.MultiLine = true;
    AParam.Alignment = taLeftJustify;
    SortHeaderParam(ACol, AParam);
    return;
  }
  FStaffColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol == 0) {
    if (!AParam.Text.isEmpty()) AParam.ImageIndex = FStaffImage;
    AParam.Text.clear();
  } else if (ACol == 1) {
    AParam.MultiLine = true;
  }
}

// Selection goes by column: whichever row is current, the header object of the current column
// names the course. The staff columns and the blank column have no course there, so the cast gives
// null and the key is empty.
QString TWorkShopListByStaffForm::GetSelectedKey() {
  if (!FGrid) return QString();
  const auto* course = dynamic_cast<const TWorkShop*>(FGrid->Objects(FGrid->Col(), 0));
  return course ? course->Key() : QString();
}

// --- the course details ---

TWorkShopDetailForm::TWorkShopDetailForm(QWidget* AParent) : TWorkshopListForm(AParent) {}

void TWorkShopDetailForm::InitControls() {
  TWorkshopListForm::InitControls();
  SetTitle(QStringLiteral("講習詳細一覧"));
  FGrid->SetRowSelect(false);
  // This hides the actions only. The double click wired by the base form still opens the editor
  // when the current row holds a course key.
  FActionAdd->setVisible(false);
  FActionEdit->setVisible(false);
  FActionDel->setVisible(false);
  FActionSelect->setVisible(true);
}

void TWorkShopDetailForm::BuildColumns() {
  FDetailColumns = TColumnTable<TCourseLine>();
  // Only the first row of a course carries its key, so GetSelectedKey returns an empty key on the
  // further rows and a double click there does nothing.
  FDetailColumns.AddText(QString(), 28, [](const TCourseLine& ALine) {
    return ALine.Index == 0 ? ALine.Course->Key() : QString();
  });
  // The second row of a course names its kind and its days.
  FDetailColumns.AddText(QStringLiteral("講習名"), 200, [](const TCourseLine& ALine) {
    if (ALine.Index == 0) return WsCourseCaption(*ALine.Course);
    if (ALine.Index == 1 && !ALine.Extra) return GetTrainingKindCaption(ALine.Course->Kind());
    return QString();
  });
  FDetailColumns.AddText(QStringLiteral("期間"), 300, [](const TCourseLine& ALine) {
    const TWorkShop& course = *ALine.Course;
    if (ALine.Index == 0) return FormatWorkShopTerm(course.StartDate(), course.EndDate());
    if (ALine.Index != 1 || ALine.Extra || course.Schedules().Count() == 0) return QString();
    QString dates = QStringLiteral("(");
    for (const TWorkShopSchedule* day : course.Schedules())
      dates += FormatDateTime(QStringLiteral("M/d "), day->Date());
    return dates + QStringLiteral(")");
  });
  // Students and tutors are listed side by side by position, so a row past the end of the shorter
  // list gives null or an empty text rather than reading beyond it.
  auto student = [](const TCourseLine& ALine) -> const TWorkShopStaff* {
    const auto& students = ALine.Course->Students();
    return ALine.Index < students.Count() ? students[ALine.Index] : nullptr;
  };
  FDetailColumns.AddText(QStringLiteral("受講者名"), 120, [student](const TCourseLine& ALine) {
    const TWorkShopStaff* staff = student(ALine);
    return staff ? staff->Name() : QString();
  });
  FDetailColumns.AddText(QStringLiteral("店舗"), 120, [student](const TCourseLine& ALine) {
    const TWorkShopStaff* staff = student(ALine);
    return staff ? staff->Memo() : QString();
  });
  FDetailColumns.AddText(QStringLiteral("講師"), 120, [](const TCourseLine& ALine) {
    const auto& tutors = ALine.Course->Tutors();
    return ALine.Index < tutors.Count() ? tutors[ALine.Index]->Name() : QString();
  });
  // The object marks the first row of a course; GridGetCellParam tests for it to tell first rows
  // from further ones.
  FDetailColumns.SetObjects(0, [](const TCourseLine& ALine) -> TObject* {
    return ALine.Index == 0 ? ALine.Course : nullptr;
  });
  FDetailColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(1);
  FGrid->SetRowCount(2);
}

// Rebuilds the course menu along with the courses, since both depend on the year. An empty key
// stands for "すべて", the item that shows all courses.
void TWorkShopDetailForm::LoadData() {
  Database().LoadWorkShops(FYear, FWorkShops);
  FPopupSelect->clear();
  auto* group = new QActionGroup(FPopupSelect);
  group->setExclusive(true);
  auto addItem = [&](const QString& ACaption, const QString& AKey) {
    QAction* item = FPopupSelect->addAction(ACaption);
    item->setCheckable(true);
    item->setChecked(AKey == FWorkShopKey);
    SetObjectHint(item, AKey);
    group->addAction(item);
    // Caption and key are captured by value because the item is triggered long after this function
    // and its arguments are gone.
    connect(item, &QAction::triggered, this, Guarded([this, ACaption, AKey] {
              FActionSelect->setText(ACaption);
              SetWorkShopKey(AKey);
            }));
  };
  addItem(QStringLiteral("すべて"), QString());
  for (const TWorkShop* course : FWorkShops) addItem(course->Name(), course->Key());
  RefreshWorkShops();
}

// Changes the filter only; the courses are already loaded, so a refresh is enough.
void TWorkShopDetailForm::SetWorkShopKey(const QString& AKey) {
  if (AKey == FWorkShopKey) return;
  FWorkShopKey = AKey;
  RefreshWorkShops();
}

void TWorkShopDetailForm::RefreshWorkShops() {
  // Shared end of the comparisons: equal results fall back to the sort index and then the ID, and
  // the direction is applied last, so descending reverses the fallbacks as well.
  auto finish = [this](int AResult, const TBaseObject* A, const TBaseObject* B) {
    if (AResult == 0) AResult = WsCompareInts(A->SortIndex(), B->SortIndex());
    if (AResult == 0) AResult = WsCompareInts(A->ID(), B->ID());
    return FSortDesc ? -AResult : AResult;
  };
  // Columns 0 to 2 describe the course and sort the courses themselves. The later columns describe
  // people, so they sort the lists inside each course and leave the courses in their present
  // order: 3 and 4 the students, 5 the tutors.
  if (FSortCol <= 2) {
    FWorkShops.Sort([&](const TWorkShop* A, const TWorkShop* B) {
      int result = 0;
      if (FSortCol == 1) result = WsCompareTexts(A->Name(), B->Name());
      if (FSortCol == 2)
        result = WsCompareInts(qint64(DateOf(A->StartDate())), qint64(DateOf(B->StartDate())));
      return finish(result, A, B);
    });
  } else {
    for (TWorkShop* course : FWorkShops) {
      auto& list = FSortCol <= 4 ? course->Students() : course->Tutors();
      list.Sort([&](const TWorkShopStaff* A, const TWorkShopStaff* B) {
        // Column 4 shows Memo as the shop, so sorting by it compares Memo; columns 3 and 5 compare
        // names.
        const int result = FSortCol == 4 ? WsCompareTexts(A->Memo(), B->Memo())
                                         : WsCompareTexts(A->Name(), B->Name());
        return finish(result, A, B);
      });
    }
  }

  std::vector<TCourseLine> lines;
  for (TWorkShop* course : FWorkShops) {
    if (!FWorkShopKey.isEmpty() && course->Key() != FWorkShopKey) continue;
    // A course takes as many rows as its longer list: 5 students and 2 tutors give 5 rows, with
    // the tutor cells empty from the third. A course without people still gets a row with Index 0,
    // which carries its name and key.
    int rows = std::max(course->Students().Count(), course->Tutors().Count());
    const bool extra = rows < 2;
    if (extra) ++rows;
    for (int i = 0; i < std::max(rows, 1); ++i) lines.push_back({course, i, extra});
  }
  FDetailColumns.Fill(*FGrid, lines);
  FGrid->viewport()->update();
}

void TWorkShopDetailForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    SortHeaderParam(ACol, AParam);
    return;
  }
  FDetailColumns.GetCellParam(ACol, ARow, AParam);
  const bool first = FGrid->Objects(0, ARow) != nullptr;
  if (ACol == 0) {
    AParam.Text.clear();
    if (first) AParam.ImageIndex = FWorkShopImage;
  }
  // The first three columns belong to the course as a whole, so on its further rows they are drawn
  // one pixel higher, over the line that would part them from the row above. The people's columns
  // keep their lines.
  if (!first && ACol <= 2) {
    // The course's further rows join its first row.
    AParam.Rect.adjust(0, -1, 0, 0);
    if (ACol == 1) AParam.Alignment = taRightJustify;
    if (ACol == 2) AParam.Alignment = taCenter;
  }
  if ((ACol == 3 || ACol == 5) && !AParam.Text.isEmpty()) AParam.ImageIndex = FStaffImage;
}

}  // namespace pelok
