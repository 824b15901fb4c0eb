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

#include "databases/accounts.h"
#include "databases/applicationsettings.h"
#include "databases/pelokdatabase.h"
#include "databases/smallsettings.h"
#include "databases/workshoplist.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/workshopeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: a matrix of courses by staff members.
namespace pelok {

namespace {

const QString& WsListDateFormat() {
  static const QString format = QStringLiteral("yyyy年M月d日(ddd)");
  return format;
}

int WsCompareTexts(const QString& A, const QString& B) {
  return QString::compare(A, B);
}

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

QString FormatWorkShopTerm(TDateTime AStart, TDateTime AEnd) {
  QString result;
  if (AStart > 10) result = FormatDateTime(WsListDateFormat(), AStart);
  if (AEnd > 10 && DateOf(AEnd) > DateOf(AStart))
    result += QStringLiteral(" ～ ") + FormatDateTime(WsListDateFormat(), AEnd);
  return result;
}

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

TWorkshopListForm::~TWorkshopListForm() {
  if (FGrid) {
    FGrid->OnGetCellParam = nullptr;
    FGrid->OnDblClick = nullptr;
    FGrid->OnFixedClick = nullptr;
  }
}

void TWorkshopListForm::AddActions() {
  // Captioned with a year from the start, so that its button is sized for one.
  FActionYear = AddAction(QStringLiteral("ActionYear"),
                          QString::number(YearOf(Date())) + QStringLiteral("年"), [this] {
                            if (QToolButton* button = FindToolButton(FActionYear))
                              button->showMenu();
                          });
  FActionAdd = AddAction(QStringLiteral("ActionAdd"), QStringLiteral("新規作成"),
                         [this] { ActionAddExecute(); });
  FActionEdit = AddAction(QStringLiteral("ActionEdit"), QStringLiteral("編集"),
                          [this] { ActionEditExecute(); });
  FActionDel = AddAction(QStringLiteral("ActionDel"), QStringLiteral("削除"),
                         [this] { ActionDelExecute(); });
  FActionSelect = AddAction(QStringLiteral("ActionSelect"), QStringLiteral("すべて"), [this] {
    if (QToolButton* button = FindToolButton(FActionSelect)) button->showMenu();
  });
  FActionSelect->setVisible(false);
}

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
  connect(search, &QAction::triggered, this, Guarded([this] { RefreshWorkShops(); }));
  connect(FEBoxKeyword, &QLineEdit::returnPressed, this, Guarded([this] { RefreshWorkShops(); }));

  FPopupYear = new QMenu(this);
  FPopupYear->setObjectName(QStringLiteral("PopupYear"));
  FPopupSelect = new QMenu(this);
  FPopupSelect->setObjectName(QStringLiteral("PopupSelect"));
}

void TWorkshopListForm::InitControls() {
  TBaseChildForm::InitControls();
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
  BuildColumns();
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(Date(), year, month, day);
  FYear = 0;
  SetYear(year);
}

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

void TWorkshopListForm::BuildColumns() {
  const bool admin = ReadWorkShopSettings(ApplicationSetting()).IsAdmin;
  const char* const headers[] = {"",     "講習名", "略称", "種別",     "期間",    "受講者",
                                 "講師", "場所",   "備考", "申請状況", "申請期間"};
  const int widths[] = {28, 200, 40, 52, 300, 60, 60, 120, 300, 120, 300};
  const int count = admin ? 11 : 9;
  FGrid->SetColCount(count);
  FGrid->SetFixedCols(1);
  FGrid->SetFixedRows(1);
  FGrid->SetRowCount(2);
  for (int col = 0; col < count; ++col) {
    FGrid->SetColWidths(col, widths[col]);
    FGrid->SetCells(col, 0, QString::fromUtf8(headers[col]));
  }
}

void TWorkshopListForm::LoadData() {
  RefreshWorkShops();
}

void TWorkshopListForm::RefreshWorkShops() {
  const QString selected = GetSelectedKey();
  const TQueryResult rows =
      SelectWorkShopList(Database(), Database().Account()->CompanyID(), FYear, FSortCol, FSortDesc);
  const bool admin = FGrid->ColCount() > 9;
  FGrid->SetRowCount(std::max(2, rows.RecordCount() + 1));
  FGrid->Clear(true);
  auto field = [&rows](int ARow, const char* AName) {
    return rows.Text(ARow, rows.FieldIndex(QString::fromLatin1(AName)));
  };
  auto date = [&rows](int ARow, const char* AName) {
    return rows.DateTime(ARow, rows.FieldIndex(QString::fromLatin1(AName)));
  };
  int selectRow = 1;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const int row = i + 1;
    const QString key = field(i, "workShopKey");
    if (key == selected) selectRow = row;
    FGrid->SetCells(0, row, key);
    FGrid->SetCells(1, row, field(i, "name"));
    FGrid->SetCells(2, row, field(i, "shortName"));
    FGrid->SetCells(3, row, GetTrainingKindCaption(TTrainingKind(field(i, "kind").toInt())));
    FGrid->SetCells(4, row, FormatWorkShopTerm(date(i, "startDate"), date(i, "endDate")));
    FGrid->SetCells(5, row, FormatFloat(QStringLiteral(",0人"), field(i, "studentCount").toInt()));
    FGrid->SetCells(6, row, FormatFloat(QStringLiteral(",0人"), field(i, "tutorCount").toInt()));
    FGrid->SetCells(7, row, field(i, "place"));
    FGrid->SetCells(8, row, field(i, "memo"));
    if (admin) {
      FGrid->SetCells(9, row,
                      GetWorkShopRequestStatusCaption(
                          TWorkShopRequestStatus(field(i, "requestStatus").toInt())));
      FGrid->SetCells(10, row, FormatRequestTerm(date(i, "requestStart"), date(i, "requestEnd")));
    }
  }
  FGrid->SetRow(selectRow);
  FGrid->viewport()->update();
}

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
  if (ACol == 0) {
    if (!AParam.Text.isEmpty()) AParam.ImageIndex = FWorkShopImage;
    AParam.Text.clear();
  } else if (ACol == 2 || ACol == 3) {
    AParam.Alignment = taCenter;
  } else if (ACol == 5 || ACol == 6) {
    AParam.Alignment = taRightJustify;
  }
}

void TWorkshopListForm::GridFixedClick(int ACol) {
  if (ACol == FSortCol)
    FSortDesc = !FSortDesc;
  else
    FSortCol = ACol;
  RefreshWorkShops();
}

QString TWorkshopListForm::GetSelectedKey() {
  if (!FGrid || FGrid->Row() < 1 || FGrid->Row() >= FGrid->RowCount()) return QString();
  return FGrid->Cells(0, FGrid->Row());
}

void TWorkshopListForm::ActionAddExecute() {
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

void TWorkShopListByStaffForm::InitControls() {
  TWorkshopListForm::InitControls();
  SetTitle(QStringLiteral("受講者別講習一覧"));
  FPanelStaffListTool->setVisible(true);
  FGrid->SetRowSelect(false);
}

void TWorkShopListByStaffForm::BuildColumns() {
  FGrid->SetColCount(FDataStartCol + 1);
  FGrid->SetFixedCols(FDataStartCol);
  FGrid->SetFixedRows(1);
  FGrid->SetRowCount(2);
  FGrid->SetDefaultColWidth(200);
  FGrid->SetDefaultRowHeight(44);
  const char* const headers[] = {"", "店舗", "雇用保険番号", "受講者名"};
  const int widths[] = {28, 100, 120, 120};
  for (int col = 0; col < FDataStartCol; ++col) {
    FGrid->SetColWidths(col, widths[col]);
    FGrid->SetCells(col, 0, QString::fromUtf8(headers[col]));
  }
  FGrid->SetRowHeights(0, 64);
}

void TWorkShopListByStaffForm::LoadData() {
  Database().LoadWorkShops(FYear, FWorkShops);
  RefreshWorkShops();
}

bool TWorkShopListByStaffForm::PassesKeyword(const TStaff& AStaff) const {
  const QString keyword = FEBoxKeyword ? FEBoxKeyword->text().trimmed() : QString();
  if (keyword.isEmpty()) return true;
  return (AStaff.Name() + QStringLiteral("/") + AStaff.Kana()).contains(keyword);
}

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
      result = WsCompareInts(course->IsStudent(A->Key()), course->IsStudent(B->Key()));
      if (result == 0) result = WsCompareInts(A->SortIndex(), B->SortIndex());
    }
    if (result == 0) result = WsCompareInts(A->ID(), B->ID());
    return FSortDesc ? -result : result;
  });

  const int lastCol = FDataStartCol + std::max(1, courseCount);
  FGrid->SetColCount(lastCol + 1);
  FGrid->SetRowCount(2);
  FGrid->Clear(false);
  BuildColumns();
  FGrid->SetColCount(lastCol + 1);
  for (int i = 0; i < courseCount; ++i) {
    TWorkShop* course = FWorkShops[i];
    const int col = FDataStartCol + i;
    FGrid->SetColWidths(col, 200);
    FGrid->SetObjects(col, 0, course);
    FGrid->SetCells(col, 0,
                    WsCourseCaption(*course) + QStringLiteral("\r\n   ") +
                        course->GetScheduleInfo(true) + QStringLiteral("   "));
  }
  FGrid->SetColWidths(lastCol, 60);
  FGrid->SetCells(lastCol, 0, QStringLiteral("合計"));

  int row = FDataStartRow;
  for (TStaff* staff : FStaffs) {
    if (!staff || !PassesKeyword(*staff)) continue;
    int attended = 0;
    for (const TWorkShop* course : FWorkShops)
      if (course->IsStudent(staff->Key())) ++attended;
    if (attended == 0) continue;
    if (row >= FGrid->RowCount()) FGrid->SetRowCount(row + 1);
    FGrid->SetCells(0, row, staff->Key());
    FGrid->SetObjects(0, row, staff);
    const TShop* shop = TBaseList<TShop>::Find(FShops, staff->ShopKey());
    QString shopText;
    if (shop) {
      if (const TMasterItem* subsidiary =
              TBaseList<TMasterItem>::Find(FSubsidiaries, shop->SubsidiaryKey()))
        shopText = subsidiary->DisplayName() + QStringLiteral("\r\n");
      shopText += shop->DisplayName();
    }
    FGrid->SetCells(1, row, shopText);
    FGrid->SetCells(2, row, staff->EmploymentInsuranceCode());
    FGrid->SetCells(3, row, staff->Name());
    for (int i = 0; i < courseCount; ++i)
      if (FWorkShops[i]->IsStudent(staff->Key()))
        FGrid->SetCells(FDataStartCol + i, row, QStringLiteral("○"));
    FGrid->SetCells(lastCol, row, FormatFloat(QStringLiteral(",0"), attended));
    ++row;
  }
  FGrid->viewport()->update();
}

void TWorkShopListByStaffForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    AParam.TextSize = 9;
    AParam.WordWrap = true;
    AParam.MultiLine = true;
    AParam.Alignment = taLeftJustify;
    SortHeaderParam(ACol, AParam);
    return;
  }
  if (ACol == 0) {
    if (!AParam.Text.isEmpty()) AParam.ImageIndex = FStaffImage;
    AParam.Text.clear();
  } else if (ACol == 1) {
    AParam.MultiLine = true;
  } else if (ACol >= FDataStartCol) {
    AParam.Alignment = taCenter;
  }
}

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
  FActionAdd->setVisible(false);
  FActionEdit->setVisible(false);
  FActionDel->setVisible(false);
  FActionSelect->setVisible(true);
}

void TWorkShopDetailForm::BuildColumns() {
  const char* const headers[] = {"", "講習名", "期間", "受講者名", "店舗", "講師"};
  const int widths[] = {28, 200, 300, 120, 120, 120};
  FGrid->SetColCount(6);
  FGrid->SetFixedCols(1);
  FGrid->SetFixedRows(1);
  FGrid->SetRowCount(2);
  for (int col = 0; col < 6; ++col) {
    FGrid->SetColWidths(col, widths[col]);
    FGrid->SetCells(col, 0, QString::fromUtf8(headers[col]));
  }
}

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
    connect(item, &QAction::triggered, this, Guarded([this, ACaption, AKey] {
              FActionSelect->setText(ACaption);
              SetWorkShopKey(AKey);
            }));
  };
  addItem(QStringLiteral("すべて"), QString());
  for (const TWorkShop* course : FWorkShops) addItem(course->Name(), course->Key());
  RefreshWorkShops();
}

void TWorkShopDetailForm::SetWorkShopKey(const QString& AKey) {
  if (AKey == FWorkShopKey) return;
  FWorkShopKey = AKey;
  RefreshWorkShops();
}

void TWorkShopDetailForm::RefreshWorkShops() {
  auto finish = [this](int AResult, const TBaseObject* A, const TBaseObject* B) {
    if (AResult == 0) AResult = WsCompareInts(A->SortIndex(), B->SortIndex());
    if (AResult == 0) AResult = WsCompareInts(A->ID(), B->ID());
    return FSortDesc ? -AResult : AResult;
  };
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
        const int result = FSortCol == 4 ? WsCompareTexts(A->Memo(), B->Memo())
                                         : WsCompareTexts(A->Name(), B->Name());
        return finish(result, A, B);
      });
    }
  }

  FGrid->SetRowCount(2);
  FGrid->Clear(true);
  int row = 1;
  for (TWorkShop* course : FWorkShops) {
    if (!FWorkShopKey.isEmpty() && course->Key() != FWorkShopKey) continue;
    const int students = course->Students().Count();
    const int tutors = course->Tutors().Count();
    int rows = std::max(students, tutors);
    const bool extra = rows < 2;
    if (extra) ++rows;
    rows = std::max(rows, 1);
    if (row + rows > FGrid->RowCount()) FGrid->SetRowCount(row + rows);
    FGrid->SetObjects(0, row, course);
    FGrid->SetCells(0, row, course->Key());
    FGrid->SetCells(1, row, WsCourseCaption(*course));
    FGrid->SetCells(2, row, FormatWorkShopTerm(course->StartDate(), course->EndDate()));
    for (int i = 0; i < students; ++i) {
      FGrid->SetCells(3, row + i, course->Students()[i]->Name());
      FGrid->SetCells(4, row + i, course->Students()[i]->Memo());
    }
    for (int i = 0; i < tutors; ++i) FGrid->SetCells(5, row + i, course->Tutors()[i]->Name());
    if (!extra) {
      FGrid->SetCells(1, row + 1, GetTrainingKindCaption(course->Kind()));
      if (course->Schedules().Count() > 0) {
        QString dates = QStringLiteral("(");
        for (const TWorkShopSchedule* day : course->Schedules())
          dates += FormatDateTime(QStringLiteral("M/d "), day->Date());
        FGrid->SetCells(2, row + 1, dates + QStringLiteral(")"));
      }
    }
    row += rows;
  }
  FGrid->viewport()->update();
}

void TWorkShopDetailForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    SortHeaderParam(ACol, AParam);
    return;
  }
  const bool first = FGrid->Objects(0, ARow) != nullptr;
  if (ACol == 0) {
    AParam.Text.clear();
    if (first) AParam.ImageIndex = FWorkShopImage;
  }
  if (!first && ACol <= 2) {
    // The course's further rows join its first row.
    AParam.Rect.adjust(0, -1, 0, 0);
    if (ACol == 1) AParam.Alignment = taRightJustify;
    if (ACol == 2) AParam.Alignment = taCenter;
  }
  if ((ACol == 3 || ACol == 5) && !AParam.Text.isEmpty()) AParam.ImageIndex = FStaffImage;
}

}  // namespace pelok
