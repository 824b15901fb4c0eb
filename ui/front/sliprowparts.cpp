/*
 * Builds, fills and paints the part of a slip grid that day lists share, and makes the option
 * boxes, colour buttons and state menu items around it. One static column table serves
 * BuildSlipListHeader, which takes captions and alignments from it, and FillSlipListRow, which
 * takes the cell texts, so headers and rows keep the same column order. The header has to be built
 * before the service cells are painted: SlipListCellParam finds a column's service through the
 * object left in row 0. The two text colours live in the buttons' palettes, which LoadColors fills
 * and SaveColors reads back.
 */
#include "ui/front/sliprowparts.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/frontscreensettings.h"
#include "lib/formats.h"
#include "lib/messages.h"
#include "lib/shops.h"
#include "lib/sliptimeline.h"
#include "lib/stringlist.h"
#include "lib/textcompare.h"
#include "ui/common/customtotalizationform.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/gridshape.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {}  // namespace

// The claim mark is tested first because 99 lies outside the table. Any other value is an index,
// so the order of the names must follow the numbers of the customer types: 0 gives the first name,
// 4 the last, and -1 or 5 an empty string, which ImageIndex18 turns into -1.
QString ServiceCellImageName(int AObject) {
  if (AObject == ClaimServiceMark) return QStringLiteral("alert-circled");
  static const char16_t* const names[] = {u"word-sp-Ｆ", u"word-sp-新", u"word-sp-再",
                                          u"word-sp-固", u"word-sp-失"};
  return AObject >= 0 && AObject < 5 ? QString::fromUtf16(names[AObject]) : QString();
}

int ImageIndex18(const QString& AName) {
  return ResourceModule() && !AName.isEmpty() ? ResourceModule()->ImageIndex(AName, 18) : -1;
}

// The outer loop runs over the marks and not over the words, so the table fixes the order and a
// repeated word counts once: "next,birthmonth,next" gives the BIRTHMONTH index, then the NEXT
// index.
QString CustomerParamsToIconIndexes(const QString& AParams) {
  TStringList words;
  words.SetCommaText(AParams);
  static const std::pair<const char*, const char16_t*> marks[] = {
      {"BIRTHMONTH", u"word-sp-誕"}, {"NEXT", u"word-sp-次"}, {"VESK", u"alpha-Ｖ"}};
  QStringList indexes;
  for (const auto& [word, image] : marks) {
    bool present = false;
    for (int i = 0; i < words.Count() && !present; ++i)
      present = SameText(words.Strings(i).trimmed(), QLatin1String(word));
    // A mark whose image can't be looked up still adds an entry: without the resource module
    // "NEXT" gives "-1", not an empty text.
    if (present) indexes << QString::number(ImageIndex18(QString::fromUtf16(image)));
  }
  return indexes.join(QLatin1Char(','));
}

QString BuildPaymentText(TPaymentTypes APaymentTypes, const QString& ACreditKey,
                         const TMasterList& ACredits) {
  QStringList parts;
  // Counts through the enum's values, so a payment type placed outside ptCash to ptAfter would be
  // left out of the text.
  for (int type = ptCash; type <= ptAfter; ++type) {
    if (!APaymentTypes.Contains(TPaymentType(type))) continue;
    QString text;
    if (type == ptCredit && !ACreditKey.isEmpty())
      for (const TMasterItem* credit : ACredits)
        if (SameText(credit->Key(), ACreditKey)) {
          text = credit->DisplayName();
          break;
        }
    // Catches every case without a name so far: a type other than credit, an empty credit key, a
    // key that no master has, and a master whose display name is empty.
    if (text.isEmpty()) text = PaymentTypeToStr(TPaymentType(type), true);
    parts << text;
  }
  return parts.join(QLatin1Char('/'));
}

void LoadShopServices(TPelokDatabase& ADb, const TShop* AShop, TMasterList& AList) {
  // Leaves early so that the filter below can use AShop without a null check.
  if (!AShop) {
    ADb.LoadMasters(QStringLiteral("SERVICE"), AList, -1);
    return;
  }
  ADb.LoadMasters(QStringLiteral("SERVICE"), AList, [AShop](TMasterItem* AItem) {
    return !AItem->Deleted() && AShop->ServiceKeys().IndexOf(AItem->Key()) >= 0;
  });
}

// Keeps the list's order and any duplicates, so entry i is the key of item i.
QStringList MasterKeys(const TMasterList& AList) {
  QStringList keys;
  for (const TMasterItem* item : AList) keys << item->Key();
  return keys;
}

// The sender is compared by address, so it must be passed as the same pointer value as ASelf.
// DateOf drops the time on both sides: a message of 23:30 concerns a list dated 0:00 of that day.
bool SlipMessageConcerns(const void* ASender, const TSlipMessageData& AMessage, const void* ASelf,
                         bool AActive, const QString& AShopKey, TDateTime ADate) {
  return AActive && ASender != ASelf && AMessage.ShopKey == AShopKey &&
         DateOf(AMessage.Date) == DateOf(ADate);
}

void SetButtonColor(QPushButton* AButton, TColor AColor) {
  QPalette palette = AButton->palette();
  // Without a colour group, setColor covers the active, inactive and disabled groups, so
  // ButtonColor reads the same colour back whatever state the button is in.
  palette.setColor(QPalette::ButtonText, masteritem::ToQColor(AColor));
  AButton->setPalette(palette);
}

TColor ButtonColor(const QPushButton* AButton) {
  return masteritem::ToTColor(AButton->palette().color(QPalette::ButtonText));
}

void ChooseButtonColor(QPushButton* AButton) {
  QColorDialog dialog(AButton->palette().color(QPalette::ButtonText), AButton->window());
  dialog.setObjectName(QStringLiteral("ColorDialog1"));
  // Any result other than OK leaves the palette, and so the colour that SaveColors would write,
  // unchanged.
  if (RunModal(dialog) != mrOk) return;
  SetButtonColor(AButton, masteritem::ToTColor(dialog.currentColor()));
}

QString SlipTimeText(const THMTime& ATime) {
  return int(ATime) > 0 ? ATime.ToString(QStringLiteral("hh:nn")) : QString();
}

QString SlipAmount(qint64 AValue) {
  // The detour through double is exact up to 2^53; a larger amount could lose its last digits.
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

TExGrid* NewSlipListGrid(QWidget* AParent, const QString& AName, int ASortCol) {
  // Constructing the layout on AParent installs it there, so AParent must not have a layout yet.
  auto* layout = new QVBoxLayout(AParent);
  layout->setContentsMargins(4, 4, 4, 4);
  TExGrid* grid = NewShapedGrid(AParent, {.Name = AName,
                                          .RowSelect = true,
                                          .ColSizing = true,
                                          .ContextMenu = true,
                                          .SortCol = ASortCol,
                                          .Images = true});
  layout->addWidget(grid);
  return grid;
}

// The position of each Add is the column's number, so the order must match TSlipListColumn: seven
// columns, 0 (slcState) to 6 (slcMarks), with the visit kinds from 7. A column added here needs
// its enum value before FirstServiceColumn.
void AddSlipListColumns(TColumnTable<TSlipListData>& ATable) {
  using TRow = TSlipListData;
  ATable.Add({.Text = [](const TRow& A) { return A.SlipKey; }});
  ATable.Add({.Caption = QStringLiteral("来店時刻"),
              .Alignment = taCenter,
              .Text = [](const TRow& A) { return SlipTimeText(A.VisitTime); }});
  ATable.Add({.Caption = QStringLiteral("退店時刻"),
              .Alignment = taCenter,
              .Text = [](const TRow& A) { return SlipTimeText(A.LeaveTime); }});
  ATable.Add({.Caption = QStringLiteral("伝票番号"),
              .Alignment = taRightJustify,
              .Text = [](const TRow& A) { return QString::number(A.SlipID); }});
  ATable.Add(
      {.Caption = QStringLiteral("顧客ID"), .Alignment = taRightJustify, .Text = [](const TRow& A) {
         // The line break makes two lines, which SlipListCellParam fits into the cell with a
         // smaller text and MultiLine under the same CustomerShop test.
         return A.CustomerShop.isEmpty() ? A.CustomerCode
                                         : A.CustomerShop + QStringLiteral("\r\n") + A.CustomerCode;
       }});
  ATable.Add(
      {.Caption = QStringLiteral("顧客名"), .Text = [](const TRow& A) { return A.CustomerName; }});
  ATable.Add({.Text = [](const TRow& A) { return A.CustomerImages; }});
}

namespace {

// Built once, on the first call. It can be shared between grids because its text functions capture
// nothing and work from the row they are given.
const TColumnTable<TSlipListData>& LeadingSlipListColumns() {
  static const TColumnTable<TSlipListData> columns = [] {
    TColumnTable<TSlipListData> table;
    AddSlipListColumns(table);
    return table;
  }();
  return columns;
}

}  // namespace

// The result is FirstServiceColumn plus the number of services: three services take columns 7, 8
// and 9 and give 10, none gives 7.
int BuildSlipListHeader(TExGrid* AGrid, const TMasterList& AServices,
                        QMap<int, TAlignment>& AAligns) {
  AAligns.clear();
  const TColumnTable<TSlipListData>& leading = LeadingSlipListColumns();
  for (int col = 0; col < leading.Count(); ++col) {
    const auto& column = leading.Column(col);
    AGrid->SetCells(col, 0, column.Caption);
    // Left alignment isn't stored, since SlipListCellParam falls back to it for a column missing
    // from the map.
    if (column.Alignment != taLeftJustify) AAligns.insert(col, column.Alignment);
  }
  int col = FirstServiceColumn;
  for (TMasterItem* service : AServices) {
    AGrid->SetCells(col, 0, service->Name());
    // A plain pointer into AServices: when that list is reloaded or freed, the header must be
    // built again before the grid paints, or SlipListCellParam would follow a dead pointer.
    AGrid->SetObjects(col, 0, service);
    ++col;
  }
  return col;
}

void FillSlipListRow(TExGrid* AGrid, int ARow, const TSlipListData& AData) {
  LeadingSlipListColumns().WriteRow(*AGrid, ARow, AData);
}

// Header cells give false too, not just the state column. Other cells of a row without data still
// get their alignment and give true, so a caller has to check AData itself before using it.
bool SlipListCellParam(TExGrid* AGrid, int ACol, int ARow, const TSlipListData* AData,
                       int AColSales, const QMap<int, TAlignment>& AAligns, TCellParam& AParam) {
  if (ARow == 0) {
    if (ACol == AGrid->SortCol()) {
      AParam.BackColor = AGrid->palette().color(QPalette::Mid);
      AParam.ImageIndex = ImageIndex18(AGrid->SortDesc() ? QStringLiteral("arrow-down-b")
                                                         : QStringLiteral("arrow-up-b"));
    }
    return false;
  }
  if (ACol == slcState) {
    if (!AData) return false;
    AParam.DrawStyle = cdsImage;
    // Replaces the slip key for painting with the image index as text; a deleted slip shows
    // "close" whatever its status.
    AParam.Text = QString::number(
        ImageIndex18(AData->Deleted ? QStringLiteral("close") : SlipStateImageName(AData->Status)));
    return false;
  }
  AParam.Alignment = AAligns.value(ACol, taLeftJustify);
  if (ACol == slcMarks) AParam.DrawStyle = cdsImage;
  if (!AData) return true;
  if (ACol == slcCustomerCode && !AData->CustomerShop.isEmpty()) {
    AParam.TextSize -= 3;
    AParam.MultiLine = true;
  }
  // A service cell without text gets no image, even on a claim slip.
  if (ACol >= FirstServiceColumn && ACol < AColSales && !AParam.Text.isEmpty()) {
    const auto* service = static_cast<const TMasterItem*>(AGrid->Objects(ACol, 0));
    const TSlipListServiceData* entry = service ? AData->FindService(service->Key()) : nullptr;
    // The claim mark goes before the customer type, so every filled service cell of a claim slip
    // shows the same image. Without a matching entry, -1 runs through the empty name to image
    // index -1.
    AParam.ImageIndex = ImageIndex18(ServiceCellImageName(AData->IsClaim ? ClaimServiceMark
                                                          : entry        ? int(entry->CustomerType)
                                                                         : -1));
  }
  return true;
}

QCheckBox* NewOptionBox(QWidget* AParent, const QString& AName, const QString& ACaption) {
  auto* box = new QCheckBox(ACaption, AParent);
  box->setObjectName(AName);
  box->adjustSize();
  return box;
}

QPushButton* NewColorButton(QWidget* AParent, const QString& AName, const QString& ACaption) {
  auto* button = new QPushButton(ACaption, AParent);
  button->setObjectName(AName);
  button->adjustSize();
  // The button is also the connection's context, so the captured pointer can't be used after the
  // button is gone.
  QObject::connect(button, &QPushButton::clicked, button,
                   Guarded([button] { ChooseButtonColor(button); }));
  return button;
}

// Needs both colour buttons made, as NewSlipListOptions does: a default TSlipListOptions holds
// null pointers, which SetButtonColor would dereference. The const covers the pointers, not the
// buttons they point to.
void TSlipListOptions::LoadColors(const TCustomIniFile& AIni) const {
  SetButtonColor(ClaimColor, ReadClaimTextColor(AIni));
  SetButtonColor(CreditColor, ReadCreditTextColor(AIni));
}

void TSlipListOptions::SaveColors(TCustomIniFile& AIni) const {
  WriteSlipListColors(AIni, ButtonColor(ClaimColor), ButtonColor(CreditColor));
}

TSlipListOptions NewSlipListOptions(QWidget* AGroup, std::initializer_list<TOptionBoxRow> ABefore,
                                    std::initializer_list<TOptionBoxRow> ABetween) {
  // Writes each new box through its Member pointer, so a list's own field is set when
  // NewSlipListOptions returns. Creation order matters: Qt's default tab order follows it.
  auto addOwn = [AGroup](std::initializer_list<TOptionBoxRow> ARows) {
    for (const TOptionBoxRow& row : ARows)
      *row.Member = NewOptionBox(AGroup, row.Name, row.Caption);
  };
  TSlipListOptions options;
  addOwn(ABefore);
  options.ShowCustomerViewer = NewOptionBox(AGroup, QStringLiteral("CBoxShowCustomerViewer"),
                                            QStringLiteral("選択時に顧客情報を更新する"));
  addOwn(ABetween);
  options.StoreGridColumnWidths = NewOptionBox(AGroup, QStringLiteral("CBoxStoreGridColumnWidths"),
                                               QStringLiteral("項目の幅を保存する"));
  options.ClaimColor = NewColorButton(AGroup, QStringLiteral("ButtonClaimColor"),
                                      QStringLiteral("クレームの文字色"));
  options.CreditColor = NewColorButton(AGroup, QStringLiteral("ButtonCreditColor"),
                                       QStringLiteral("クレジットの文字色"));
  return options;
}

void SubscribeToDayListSlips(TCustomTotalizationForm& AList,
                             std::function<void(const QString& ASlipKey)> AReceived) {
  TMessageManager::DefaultManager().SubscribeToMessage<TSlipMessageData>(
      &AList, [&AList, AReceived = std::move(AReceived)](const void* ASender,
                                                         const TSlipMessageData& AMessage) {
        // Active state, shop and date are asked for at each message, not at subscription, so a
        // list switched to another day follows that day's slips.
        if (SlipMessageConcerns(ASender, AMessage, &AList, AList.IsActive(), AList.ShopKey(),
                                AList.Term().Date()))
          AReceived(AMessage.SlipKey);
      });
}

void AddStateItems(QMenu* AMenu, QAction* (&AItems)[3],
                   const std::function<void(TSlipState)>& AHandler) {
  // The group is exclusive by default, so checking one item unchecks the others.
  auto* group = new QActionGroup(AMenu);
  const std::pair<TSlipState, const char16_t*> states[] = {
      {ssVisited, u"来店中にする"}, {ssWorking, u"施術中にする"}, {ssPaid, u"精算する"}};
  for (int i = 0; i < 3; ++i) {
    const TSlipState state = states[i].first;
    QAction* item = AMenu->addAction(QString::fromUtf16(states[i].second));
    item->setCheckable(true);
    item->setActionGroup(group);
    item->setData(int(state));
    item->setIcon(NamedIcon(SlipStateImageName(state)));
    // QAction emits triggered on a user's choice but not on setChecked, so ticking the current
    // state from code doesn't run AHandler. The handler is captured by copy and may go out of
    // scope after this call.
    QObject::connect(item, &QAction::triggered, AMenu,
                     Guarded([AHandler, state] { AHandler(state); }));
    AItems[i] = item;
  }
}

}  // namespace pelok
