#include "ui/masters/masterlistform.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "databases/accesssettings.h"
#include "databases/accounts.h"
#include "databases/applicationsettings.h"
#include "databases/pelokdatabase.h"
#include "databases/subsidiarycounts.h"
#include "lib/baselist.h"
#include "lib/cashitems.h"
#include "lib/colors.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/mailaccounts.h"
#include "lib/masterfactory.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/menutypes.h"
#include "lib/shiftdetails.h"
#include "lib/timecards.h"
#include "ui/common/coursemenuediting.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

using TMasters = TBaseList<TMasterItem>;

const QString Yes = QStringLiteral("○");
const QString No = QStringLiteral("×");

QString Mark(bool AValue) {
  return AValue ? Yes : No;
}

struct TColumn {
  const char* Header;
  int Width;  // 0: the grid's default width
  TAlignment Align;
};

// The extra columns of each master type.
QList<TColumn> ExtraColumns(const QString& AType) {
  static const QHash<QString, QList<TColumn>> columns{
      {"REASON", {{"種別", 64, taCenter}}},
      {"GENERATION", {{"年齢の範囲", 200, taLeftJustify}}},
      {"CYCLE", {{"日数の範囲", 200, taLeftJustify}}},
      {"WORK",
       {{"時間[分]", 100, taRightJustify},
        {"ポイント", 100, taRightJustify},
        {"金額", 100, taRightJustify}}},
      {"JOB", {{"要確認", 64, taCenter}}},
      {"STAFFRANK", {{"種別", 64, taLeftJustify}, {"色", 28, taCenter}}},
      {"SERVICE", {{"技術", 64, taCenter}, {"店販", 64, taCenter}}},
      {"COURSEMENU",
       {{"コース料金", 80, taRightJustify},
        {"税種別", 64, taCenter},
        {"内容", 260, taLeftJustify}}},
      {"AGGREGATE", {{"種別", 80, taCenter}, {"色", 28, taCenter}, {"値", 80, taRightJustify}}},
      {"CATEGORY",
       {{"来店種別", 100, taLeftJustify},
        {"種別", 80, taCenter},
        {"集計カテゴリ", 160, taLeftJustify},
        {"メニュー数", 64, taRightJustify},
        {"作業数", 64, taRightJustify}}},
      {"CASHCATEGORY", {{"種別", 100, taCenter}}},
      {"CLAIM", {{"カテゴリ", 100, taLeftJustify}, {"作業", 160, taLeftJustify}}},
      {"SHIFT",
       {{"略称", 0, taCenter},
        {"適用", 100, taCenter},
        {"日数比率", 0, taCenter},
        {"勤務時間", 160, taLeftJustify}}},
      {"SHIFTGROUP", {{"勤務詳細", 300, taLeftJustify}}},
      {"ATTENDANCE", {{"適用", 160, taLeftJustify}}},
      {"CREDIT", {{"料率", 100, taLeftJustify}}},
      {"DISCOUNT",
       {{"対象", 240, taLeftJustify},
        {"値引方法", 80, taLeftJustify},
        {"内容", 80, taLeftJustify}}},
      {"MAILACCOUNT", {{"差出人", 130, taLeftJustify}, {"メールアドレス", 200, taLeftJustify}}},
      {"MAILFILTER", {{"アカウント", 160, taLeftJustify}, {"動作", 160, taLeftJustify}}},
      {"TAG", {{"カテゴリ", 200, taLeftJustify}}},
      {"MENURANK", {{"税種別", 120, taLeftJustify}, {"金額の範囲", 200, taLeftJustify}}},
      {"TEMPLATE",
       {{"種別", 80, taCenter}, {"カテゴリ", 120, taLeftJustify}, {"内容", 260, taLeftJustify}}},
      {"TIMEPERIOD",
       {{"開始", 100, taLeftJustify}, {"終了", 100, taLeftJustify}, {"適用", 200, taLeftJustify}}},
      {"SUBSIDIARY", {{"店舗数", 100, taRightJustify}, {"スタッフ数", 100, taRightJustify}}},
  };
  return columns.value(AType);
}

int Image18(const QString& AName) {
  return ResourceModule() ? ResourceModule()->ImageIndex(AName, 18) : -1;
}

QString Whole(double AValue, const char* AFormat) {
  return FormatFloat(QString::fromLatin1(AFormat), AValue);
}

}  // namespace

// --- the list screen ---------------------------------------------------------------------

TMasterListForm::TMasterListForm(QWidget* AParent) : TBaseChildForm(AParent) {
  SetTitle(QStringLiteral("マスターリスト"));
}

TMasterListForm::~TMasterListForm() = default;

void TMasterListForm::AddActions() {
  FActionAdd = AddAction(QStringLiteral("ActionAdd"), QStringLiteral("追加"),
                         [this] { ActionAddExecute(); });
  FActionEdit = AddAction(QStringLiteral("ActionEdit"), QStringLiteral("編集"),
                          [this] { ActionEditExecute(); });
  FActionDel = AddAction(QStringLiteral("ActionDel"), QStringLiteral("削除"),
                         [this] { ActionDelExecute(); });
  FActionOrder = AddAction(QStringLiteral("ActionOrder"), QStringLiteral("並び替え"),
                           [this] { ActionOrderExecute(); });
  FActionOrder->setToolTip(QStringLiteral("項目の表示順序を変更します"));
  const std::pair<QAction*, const char*> images[] = {{FActionAdd, "plus"},
                                                     {FActionEdit, "checkmark"},
                                                     {FActionDel, "close"},
                                                     {FActionOrder, "arrow-down-c"}};
  if (ResourceModule())
    for (const auto& [action, image] : images) {
      QIcon icon;
      ResourceModule()->AttachIcon(QString::fromLatin1(image), 18, icon);
      action->setIcon(icon);
    }
  TBaseChildForm::AddActions();
}

void TMasterListForm::InitControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("MasterListForm_Main"));
  FGrid->SetRowSelect(true);
  FGrid->SetReadOnly(true);
  FGrid->SetImages(ResourceModule() ? ResourceModule()->ImageLists(18) : nullptr);
  FGrid->SetStoreColWidths(true);
  FGrid->OnGetCellParam = [this](TExGrid* Sender, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(Sender, ACol, ARow, AParam);
  };
  FGrid->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) { SelectRow(ARow); };
  FGrid->OnDblClick = [this](TExGrid*) {
    if (FActionEdit->isEnabled()) ActionEditExecute();
  };
  layout->addWidget(FGrid);
  FPopupTool = new QMenu(this);
  FPopupTool->setObjectName(QStringLiteral("PopupTool"));
  FCBoxShowDeleted = new QCheckBox(QStringLiteral("削除済みも表示する"), GroupOption());
  FCBoxShowDeleted->setObjectName(QStringLiteral("CBoxShowDeleted"));
  FCBoxShowDeleted->adjustSize();
  TBaseChildForm::InitControls();
  if (!FMasterType.isEmpty()) SetMasterType(FMasterType);
}

void TMasterListForm::ApplyAccessControl() {
  TBaseChildForm::ApplyAccessControl();
  FAllowEdit = ReadAccessControlSettings(ApplicationSetting()).AllowMasterEdit;
  FActionAdd->setEnabled(FAllowEdit);
  FActionDel->setEnabled(FAllowEdit);
  FActionOrder->setEnabled(FAllowEdit);
  if (!FAllowEdit) WarningMessage(QStringLiteral("マスターデータの編集は禁止されています"));
}

void TMasterListForm::SaveOptions() {
  TBaseChildForm::SaveOptions();
  RefreshMasterList();
}

void TMasterListForm::SetMasterType(const QString& AValue) {
  FMasterType = AValue;
  if (!FGrid) return;  // set up at the first showing
  BuildToolPopup();
  InitGridColumns();
  RefreshMasterList();
}

void TMasterListForm::BuildToolPopup() {
  FPopupTool->clear();
  if (FMasterType != QLatin1String("CATEGORY")) return;
  const struct {
    TMenuKind Kind;
    int Tag;
  } kinds[] = {{mkTech, 0}, {mkItem, 1}};
  for (const auto& kind : kinds) {
    QAction* item =
        FPopupTool->addAction(GetMenuKindCaption(kind.Kind) + QStringLiteral("カテゴリ"));
    QIcon icon;
    if (ResourceModule()) ResourceModule()->AttachIcon(MenuKindImage(kind.Kind), 18, icon);
    item->setIcon(icon);
    const int tag = kind.Tag;
    connect(item, &QAction::triggered, this, Guarded([this, tag] { PopupAddCategoryClick(tag); }));
  }
}

// Kept cell by cell: the columns differ by master type and one type check per item gives
// all of a row's cells.
void TMasterListForm::InitGridColumns() {
  for (int row = 0; row < FGrid->RowCount(); ++row)
    for (int col = 0; col < FGrid->ColCount(); ++col) {
      FGrid->SetCells(col, row, QString());
      FGrid->SetObjects(col, row, nullptr);
    }
  const QList<TColumn> extra = ExtraColumns(FMasterType);
  FGrid->SetColCount(3 + int(extra.size()));
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(0);
  FColAligns.clear();
  FGrid->SetCells(1, 0, QStringLiteral("名称"));
  FGrid->SetCells(2, 0, QStringLiteral("表示"));
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 200);
  FGrid->SetColWidths(2, 64);
  SetColAlign(2, taCenter);
  for (int i = 0; i < extra.size(); ++i) {
    const int col = 3 + i;
    FGrid->SetCells(col, 0, QString::fromUtf8(extra[i].Header));
    FGrid->SetColWidths(col, extra[i].Width > 0 ? extra[i].Width : FGrid->DefaultColWidth());
    if (extra[i].Align != taLeftJustify) SetColAlign(col, extra[i].Align);
  }
}

void TMasterListForm::RefreshMasterList() {
  if (!FGrid) return;
  TPelokDatabase& db = Database();
  FMasterList.Clear();
  FSubList1.Clear();
  FSubList2.Clear();
  const bool showDeleted = FCBoxShowDeleted->isChecked();
  const QString shopKey = Account().ShopKey();
  auto ofShop = [&](auto AShopOf) {
    return [showDeleted, shopKey, AShopOf](TMasterItem* AItem) {
      return (showDeleted || !AItem->Deleted()) && AShopOf(AItem) == shopKey;
    };
  };
  if (FMasterType == QLatin1String("MAILACCOUNT") || FMasterType == QLatin1String("TEMPLATE")) {
    db.LoadMasters(FMasterType, FMasterList,
                   ofShop([](TMasterItem* AItem) { return AItem->ParentKey(); }));
  } else if (FMasterType == QLatin1String("MAILFILTER")) {
    db.LoadMasters(FMasterType, FMasterList, ofShop([](TMasterItem* AItem) {
                     auto* filter = dynamic_cast<TMailFilter*>(AItem);
                     return filter ? filter->ShopKey() : QString();
                   }));
    db.LoadMasters(QStringLiteral("MAILACCOUNT"), FSubList1, 0);
  } else if (FMasterType == QLatin1String("COURSEMENU")) {
    TObjectList<TSaleMenu> menus;
    const bool byShop = ReadCourseMenuSettings(ApplicationSetting()).ManagedByShop;
    db.LoadCourseMenus(byShop ? shopKey : QString(), menus);
    while (menus.Count() > 0) FMasterList.Add(menus.ExtractAt(0));
  } else {
    db.LoadMasters(FMasterType, FMasterList, showDeleted ? -1 : 0);
  }

  if (FMasterType == QLatin1String("CATEGORY")) {
    db.LoadMasters(QStringLiteral("SERVICE"), FSubList1, 0);
    db.LoadMasters(QStringLiteral("AGGREGATE"), FSubList2, 0);
    db.GetCategoryMenuCounts(FMasterList);
  } else if (FMasterType == QLatin1String("DISCOUNT") || FMasterType == QLatin1String("CLAIM")) {
    db.LoadMasters(QStringLiteral("CATEGORY"), FSubList1, 0);
    db.LoadMasters(QStringLiteral("WORK"), FSubList2, 0);
  } else if (FMasterType == QLatin1String("SHIFTGROUP")) {
    db.LoadMasters(QStringLiteral("SHIFT"), FSubList1, 0);
  } else if (FMasterType == QLatin1String("SUBSIDIARY")) {
    const QHash<QString, qint64> shops = GetSubsidiaryShopCounts(db);
    const QHash<QString, qint64> staff = GetSubsidiaryStaffCounts(db);
    for (TMasterItem* item : FMasterList) {
      if (shops.contains(item->Key()))
        item->Properties().SetValues(QStringLiteral("ShopCount"),
                                     QString::number(shops.value(item->Key())));
      if (staff.contains(item->Key()))
        item->Properties().SetValues(QStringLiteral("StaffCount"),
                                     QString::number(staff.value(item->Key())));
    }
  }

  FGrid->SetRowCount(std::max(FMasterList.Count() + 1, 2));
  for (int col = 0; col < FGrid->ColCount(); ++col) {
    FGrid->SetCells(col, 1, QString());
    FGrid->SetObjects(col, 1, nullptr);
  }
  for (int i = 0; i < FMasterList.Count(); ++i) {
    FGrid->SetObjects(0, i + 1, FMasterList[i]);
    UpdateRow(i + 1);
  }
  SelectRow(FGrid->Row());
  FGrid->viewport()->update();
}

QString TMasterListForm::NamesOf(const TMasterList& AList, const TStringList& AKeys) const {
  QString names;
  for (int i = 0; i < AKeys.Count(); ++i)
    if (const TMasterItem* item = TMasters::Find(AList, AKeys.Strings(i)))
      names += item->Name() + QLatin1Char(' ');
  return names;
}

QString TMasterListForm::ShortenedBody(const QString& ABody) const {
  const QString body = QString(ABody).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  const QFontMetrics metrics(FGrid->font());
  const int limit = int(std::nearbyint(0.9 * FGrid->ColWidths(5)));
  QString result;
  for (const QChar c : body) {
    result += c;
    if (metrics.horizontalAdvance(result + QStringLiteral("......")) >= limit) {
      if (result.size() < body.size()) result += QStringLiteral("...");
      break;
    }
  }
  return result;
}

void TMasterListForm::UpdateRow(int ARow) {
  auto* item = dynamic_cast<TMasterItem*>(FGrid->Objects(0, ARow));
  if (!item) return;
  QStringList cells{item->Name(), Mark(item->Visible() && !item->Deleted())};
  if (auto* reason = dynamic_cast<TReason*>(item)) {
    cells << GetReasonKindCaption(reason->Kind());
  } else if (auto* generation = dynamic_cast<TGeneration*>(item)) {
    cells << generation->Information();
  } else if (auto* cycle = dynamic_cast<TCycle*>(item)) {
    cells << cycle->Information();
  } else if (auto* work = dynamic_cast<TWork*>(item)) {
    cells << QString::number(work->Minutes()) << Whole(work->Point(), "0.#")
          << Whole(work->Price().WithoutTax, ",0");
  } else if (auto* job = dynamic_cast<TJob*>(item)) {
    cells << Mark(job->UnFixed());
  } else if (auto* rank = dynamic_cast<TStaffRank*>(item)) {
    cells << GetStaffKindCaption(rank->StaffKind()) << ColorToString(rank->Color());
  } else if (auto* service = dynamic_cast<TService*>(item)) {
    cells << Mark(service->MenuKinds().Contains(mkTech))
          << Mark(service->MenuKinds().Contains(mkItem));
  } else if (auto* menu = dynamic_cast<TSaleMenu*>(item);
             menu && FMasterType == QLatin1String("COURSEMENU")) {
    cells << Whole(menu->Price().GetValue(menu->TaxType()), ",0") << TaxTypeToStr(menu->TaxType())
          << menu->GetSubMenuNames();
  } else if (auto* aggregate = dynamic_cast<TAggregateCategory*>(item)) {
    cells << GetMenuKindCaption(aggregate->MenuKind()) << ColorToString(aggregate->Color())
          << QString::number(aggregate->Parameter());
  } else if (auto* category = dynamic_cast<TMenuCategory*>(item)) {
    QString aggregates;
    for (const TMasterItem* sub : FSubList2)
      if (auto* a = dynamic_cast<const TAggregateCategory*>(sub);
          a && (a->Parameter() & category->Aggregates()) > 0)
        aggregates += a->Name() + QLatin1Char(' ');
    cells << TMasters::FindName(FSubList1, category->ServiceKey(), false)
          << GetMenuKindCaption(category->MenuKind()) << aggregates
          << Whole(category->MenuCount(), ",0") << QString::number(category->WorkKeys().Count());
  } else if (auto* cash = dynamic_cast<TCashCategory*>(item)) {
    cells << CashDirectionToStr(cash->Direction());
  } else if (auto* claim = dynamic_cast<TClaim*>(item)) {
    cells << TMasters::FindName(FSubList1, claim->CategoryKey(), false)
          << NamesOf(FSubList2, claim->WorkKeys());
  } else if (auto* shift = dynamic_cast<TShiftDetail*>(item)) {
    cells << shift->ShortName() << GetTimeCardShiftCaption(shift->Shift())
          << Whole(shift->DayRate(), "0.00##")
          << FormatDateTime(QStringLiteral("hh:nn"), shift->TimeRange().StartTime()) +
                 QStringLiteral("～") +
                 FormatDateTime(QStringLiteral("hh:nn"), shift->TimeRange().EndTime());
  } else if (auto* group = dynamic_cast<TShiftDetailGroup*>(item)) {
    cells << NamesOf(FSubList1, group->ShiftKeys());
  } else if (auto* attendance = dynamic_cast<TAttendanceDetail*>(item)) {
    cells << GetAttendanceKindsCaption(attendance->Attendances(), QStringLiteral(" "));
  } else if (auto* credit = dynamic_cast<TCreditCard*>(item)) {
    cells << Whole(credit->Rate() * 100, "0%");
  } else if (auto* discount = dynamic_cast<TDiscountItem*>(item)) {
    QString target = MenuKindsToString(discount->Kinds(), true);
    if (discount->Categories().Count() > 0)
      target +=
          QStringLiteral(" (") + NamesOf(FSubList1, discount->Categories()) + QLatin1Char(')');
    cells << target << GetDiscountKindCaption(discount->DiscountKind())
          << discount->ValueAsString(true);
  } else if (auto* account = dynamic_cast<TMailAccount*>(item)) {
    cells << account->SenderName() << account->MailAddress();
  } else if (auto* filter = dynamic_cast<TMailFilter*>(item)) {
    cells << TMasters::FindName(FSubList1, filter->MailAccountKey(), true)
          << GetMailFilterDestinationKindCaption(filter->DestinationKind());
  } else if (auto* tag = dynamic_cast<TTagItem*>(item)) {
    QString categories;
    for (TTagCategory c : {tcCustomer, tcSlip})
      if (tag->Categories().Contains(c)) categories += GetTagCategoryCaption(c) + QLatin1Char(' ');
    cells << categories;
  } else if (auto* rank = dynamic_cast<TMenuRank*>(item)) {
    cells << TaxTypeToStr(rank->TaxType())
          << rank->Name() + Whole(rank->MinPrice(), ",0") + QStringLiteral(" 円 ～ ") +
                 Whole(rank->MaxPrice(), ",0") + QStringLiteral(" 円");
  } else if (auto* text = dynamic_cast<TTemplateText*>(item)) {
    cells << GetTemplateKindCaption(text->Kind()) << text->Category()
          << ShortenedBody(text->Body());
  } else if (auto* period = dynamic_cast<TTimePeriod*>(item)) {
    QString usages;
    for (TTimePeriodUsage u : {tpuShift, tpuCurriculum})
      if (period->Usages().Contains(u)) usages += GetTimePeriodUsageCaption(u) + QLatin1Char(' ');
    cells << period->StartTime().ToString(QStringLiteral("hh:nn"))
          << period->EndTime().ToString(QStringLiteral("hh:nn")) << usages;
  } else if (FMasterType == QLatin1String("SUBSIDIARY")) {
    for (const char* name : {"ShopCount", "StaffCount"})
      cells << Whole(item->Properties().Values(QString::fromLatin1(name)).toLongLong(), ",0");
  }
  for (int i = 0; i < cells.size() && i + 1 < FGrid->ColCount(); ++i)
    FGrid->SetCells(i + 1, ARow, cells[i]);
}

void TMasterListForm::GridGetCellParam(TExGrid*, int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1) return;
  auto* item = dynamic_cast<TMasterItem*>(AParam.Data);
  if (ACol != 0) item = dynamic_cast<TMasterItem*>(FGrid->Objects(0, ARow));
  if (!item) return;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = item->Deleted() ? -1 : Image18(ItemImageName(item, ImageName()));
    AParam.Text.clear();
  } else {
    AParam.Alignment = GetColAlign(ACol);
  }
  if ((FMasterType == QLatin1String("AGGREGATE") || FMasterType == QLatin1String("STAFFRANK")) &&
      ACol == 4 && !AParam.Text.isEmpty()) {
    AParam.Rect.adjust(4, 4, -4, -4);
    TColor color = 0;
    if (TryStringToColor(AParam.Text, color)) AParam.BackColor = masteritem::ToQColor(color);
    AParam.Text.clear();
  }
  if (FMasterType == QLatin1String("SHIFT") && ACol == 1)
    AParam.TextColor = masteritem::ToQColor(item->Color());
  if (item->Deleted()) AParam.TextColor = palette().color(QPalette::Disabled, QPalette::Text);
  if (FMasterType == QLatin1String("SERVICE") && ACol == 1 && ResourceModule())
    AParam.ImageIndex = ResourceModule()->ColorIndex(item->Color(), 18);
}

TMasterItem* TMasterListForm::GetSelectedItem() const {
  if (!FGrid || FGrid->Row() < 1 || FGrid->Row() >= FGrid->RowCount()) return nullptr;
  return dynamic_cast<TMasterItem*>(FGrid->Objects(0, FGrid->Row()));
}

QString TMasterListForm::GetSelectedKey() const {
  const TMasterItem* item = GetSelectedItem();
  return item ? item->Key() : QString();
}

void TMasterListForm::SelectRow(int ARow) {
  const bool hasItem = ARow >= 1 && ARow < FGrid->RowCount() && FGrid->Objects(0, ARow);
  const bool course = FMasterType == QLatin1String("COURSEMENU");
  FActionEdit->setEnabled(hasItem && (!course || CourseMenuEditorAvailable()));
  FActionDel->setEnabled(hasItem && FAllowEdit);
  if (FActionDel->isEnabled()) {
    auto* item = static_cast<TMasterItem*>(FGrid->Objects(0, ARow));
    FActionDel->setText(item->Deleted() ? QStringLiteral("復元") : QStringLiteral("削除"));
  }
  if (course) FActionAdd->setEnabled(FAllowEdit && CourseMenuEditorAvailable());
  FGrid->viewport()->update();
}

void TMasterListForm::Notice(const QString& AText) {
  if (TLog* log = Context().ApplicationLog()) log->AddNotice(AText);
}

void TMasterListForm::EditItem(TMasterItem& AItem, bool ANew) {
  TMasterItemEditor& editor = GetMasterItemEditor();
  editor.SetImageName(ImageName());
  editor.SetMasterItem(&AItem);
  editor.SetReadOnly(!ANew && !FAllowEdit);
  if (!editor.Execute()) return;
  if (!ANew && !editor.Modified()) return;
  TMasterItem* edited = editor.MasterItem();
  Database().SaveMaster(edited);
  Notice(GetMasterTypeCaption(edited->MasterType()) +
         (ANew ? QStringLiteral("が追加されました(") : QStringLiteral("が変更されました(")) +
         edited->Key() + QLatin1Char(':') + edited->Name() + QLatin1Char(')'));
  RefreshMasterList();
}

void TMasterListForm::ActionAddExecute() {
  if (!FActionAdd->isEnabled()) return;
  if (FMasterType == QLatin1String("CATEGORY")) {
    QToolButton* button = FindToolButton(FActionAdd);
    FPopupTool->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    return;
  }
  if (FMasterType == QLatin1String("COURSEMENU")) {
    auto menu = std::make_unique<TSaleMenu>();
    menu->SetKind(mkCourse);
    menu->SetName(QStringLiteral("新規コース"));
    if (!EditCourseMenu(*menu, false)) return;
    const bool byShop = ReadCourseMenuSettings(ApplicationSetting()).ManagedByShop;
    menu->SetParentKey(byShop ? Account().ShopKey() : QString());
    Database().SaveSaleMenu(menu.get());
    Notice(QStringLiteral("コースメニューが追加されました(") + menu->Key() + QLatin1Char(':') +
           menu->Name() + QLatin1Char(')'));
    RefreshMasterList();
    return;
  }
  std::unique_ptr<TMasterItem> item = CreateMasterItem(FMasterType);
  if (item) EditItem(*item, true);
}

void TMasterListForm::PopupAddCategoryClick(int ATag) {
  if (FMasterType != QLatin1String("CATEGORY")) return;
  std::unique_ptr<TMasterItem> item = CreateMasterItem(FMasterType);
  if (auto* category = dynamic_cast<TMenuCategory*>(item.get()))
    category->SetMenuKind(ATag == 0 ? mkTech : mkItem);
  if (item) EditItem(*item, true);
}

void TMasterListForm::ActionEditExecute() {
  if (!FActionEdit->isEnabled()) return;
  const QString key = GetSelectedKey();
  if (key.isEmpty()) return;
  if (FMasterType == QLatin1String("COURSEMENU")) {
    std::unique_ptr<TSaleMenu> menu = Database().LoadCourseMenu(key);
    // Gone since the list was loaded, or no longer a course: nothing to edit.
    if (!menu) {
      RefreshMasterList();
      return;
    }
    if (!EditCourseMenu(*menu, !FAllowEdit)) return;
    Database().SaveSaleMenu(menu.get());
    Notice(QStringLiteral("コースメニューが変更されました(") + menu->Key() + QLatin1Char(':') +
           menu->Name() + QLatin1Char(')'));
    RefreshMasterList();
    return;
  }
  std::unique_ptr<TMasterItem> item = Database().LoadMaster(key);
  if (!item) {
    RefreshMasterList();
    return;
  }
  EditItem(*item, false);
}

void TMasterListForm::ActionDelExecute() {
  if (!FActionDel->isEnabled()) return;
  TMasterItem* item = GetSelectedItem();
  if (!item) return;
  const bool restore = item->Deleted();
  const QString verb = restore ? QStringLiteral("復元") : QStringLiteral("削除");
  const QString caption = GetMasterTypeCaption(item->MasterType());
  const QString key = item->Key();
  const QString name = item->Name();
  if (MessageBoxes().MessageDlg(QStringLiteral("「") + caption + QStringLiteral("」の「") + name +
                                    QStringLiteral("」を") + verb +
                                    QStringLiteral("します。\r\nよろしいですか？"),
                                mtInformation, mbYes | mbCancel) != mrYes)
    return;
  if (FMasterType == QLatin1String("COURSEMENU")) {
    if (restore)
      Database().RestoreSaleMenu(key);
    else
      Database().DeleteSaleMenu(key);
  } else if (restore) {
    Database().RestoreMaster(key);
  } else {
    Database().DeleteMaster(key);
  }
  Notice(caption + QStringLiteral("が") + verb + QStringLiteral("されました(") + key +
         QLatin1Char(':') + name + QLatin1Char(')'));
  RefreshMasterList();
}

void TMasterListForm::ActionOrderExecute() {
  if (!FActionOrder->isEnabled()) return;
  TMasterOrderingDlg& dialog = GetMasterOrderingDlg();
  dialog.SetImageName(ImageName());
  dialog.SetMasters(&FMasterList);
  if (dialog.Execute()) {
    if (FMasterType == QLatin1String("COURSEMENU"))
      Database().SaveCourseMenuOrders(FMasterList);
    else
      Database().SaveMasterOrders(FMasterList);
  }
  RefreshMasterList();
}

}  // namespace pelok
