/*
 * Builds a shop's summary report, for one day or for a period, as one five-column grid of stacked
 * sections. RefreshData turns the current term, shop, staff and tax choices into a filter, loads
 * most figures into members and hands over to FillGrid, which appends the rows in screen order and
 * queries a few sections itself. Header cells carry a shared marker object, from which the cell
 * callback later chooses colour and alignment. What is shown depends on day mode, on whether a
 * staff member is selected and on the stored settings, which the option boxes load and save. The
 * day form adds the coin table below the printout.
 */
#include "ui/totals/shopbasictotalform.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/totalsettings.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/coincounts.h"
#include "lib/customers.h"
#include "lib/formats.h"
#include "lib/mails.h"
#include "lib/menutypes.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "lib/stringlist.h"
#include "ui/common/mailcomposer.h"
#include "ui/common/summarymail.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/totals/shopsummarycells.h"

namespace pelok {

namespace {

// The object that marks every cell of a section's header row.
class THeaderMark : public TObject {
 public:
  QString ClassName() const override { return QStringLiteral("THeaderMark"); }
};
// One shared instance, recognised by its address: AddRow stores the pointer in the cells and
// GridGetCellParam compares against it. A second instance of the class would not be taken for a
// header.
THeaderMark HeaderMark;
// The object of the coin grid's last caption (the register's total).
class TTotalMark : public TObject {
 public:
  QString ClassName() const override { return QStringLiteral("TTotalMark"); }
};
TTotalMark TotalMark;

// Average sales per customer or per count. A count below 1 gives "-" instead of dividing by zero;
// 12000 over 5 gives 2400.
QString Unit(qint64 ASales, qint64 ACount) {
  if (ACount < 1) return QStringLiteral("-");
  return FormatFloat(QStringLiteral(",0"), double(ASales) / double(ACount));
}

// The recipients as the settings keep them: ";" between the entries, an entry with a
// blank, a ";" or a double quote in double quotes.
}  // namespace

TShopBasicTotalForm::TShopBasicTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {}

TShopBasicTotalForm::~TShopBasicTotalForm() = default;

// Read during InitControls to decide which controls appear, so the term's mode must be right
// before that call; TShopDayTotalForm sets it first for this reason.
bool TShopBasicTotalForm::DayMode() const {
  return Term().Mode() == tmDay;
}

// FActionSendMail is used here before the base's InitControls is called, so AddActions must have
// run by then.
void TShopBasicTotalForm::InitControls() {
  // The grids and option boxes come first: the base's set-up already loads the options.
  SetTitle(QStringLiteral("店舗集計表"));

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(
      ClientArea(), {.Name = QStringLiteral("ShopBasicTotalForm_Grid"),
                     .ShowSelected = false,
                     .Images = true,
                     .CellParam = std::bind_front(&TShopBasicTotalForm::GridGetCellParam, this)});
  layout->addWidget(FGrid, 1);

  FLabelCoinCaption = new QLabel(QStringLiteral("金種一覧"), ClientArea());
  FLabelCoinCaption->setObjectName(QStringLiteral("LabelCoinCaption"));
  FLabelCoinCaption->hide();
  layout->addWidget(FLabelCoinCaption);

  // The ten kinds of money at 60 pixels, then the counted cash.
  QStringList coinCaptions;
  // Column 0 is the largest kind and column 9 the smallest. ShowCoinGrid walks the kinds in the
  // same descending order, so both loops have to change together.
  for (int kind = mk10000; kind >= mk1; --kind)
    coinCaptions << MoneyKindToStr(TMoneyKind(kind), true);
  coinCaptions << QStringLiteral("実際のレジ金");
  std::vector<int> coinWidths(10, 60);
  coinWidths.push_back(90);
  FCoinGrid = NewShapedGrid(ClientArea(), {.Name = QStringLiteral("ShopBasicTotalForm_CoinGrid"),
                                           .ShowSelected = false,
                                           .Images = true,
                                           .DefaultColWidth = 60,
                                           .ColCount = 11,
                                           .RowCount = 2,
                                           .FixedCols = 0,
                                           .Widths = coinWidths,
                                           .Captions = coinCaptions,
                                           .CellParam = std::bind_front(
                                               &TShopBasicTotalForm::CoinGridGetCellParam, this)});
  // Column 10 is the last of the eleven, the counted cash that follows the ten money kinds.
  FCoinGrid->SetObjects(10, 0, &TotalMark);
  FCoinGrid->hide();
  layout->addWidget(FCoinGrid);

  auto addBox = [this](const QString& AName, const QString& ACaption) {
    auto* box = new QCheckBox(ACaption, GroupOption());
    box->setObjectName(AName);
    box->adjustSize();
    return box;
  };
  FCBoxShowCash = addBox(QStringLiteral("CBoxShowCash"), QStringLiteral("現金集計を表示"));
  FCBoxShowCoinCounts =
      addBox(QStringLiteral("CBoxShowCoinCounts"), QStringLiteral("レジ金の金種を表示"));
  FCBoxShowCreditDetail =
      addBox(QStringLiteral("CBoxShowCreditDetail"), QStringLiteral("クレジット詳細を表示する"));
  FCBoxShowApproach =
      addBox(QStringLiteral("CBoxShowApproach"), QStringLiteral("アプローチを表示する"));
  // Qt emits clicked for a user's click but not for setChecked, so code that checks the box does
  // not pass through this handler and has to see to the coin box's enabled state itself.
  connect(FCBoxShowCash, &QCheckBox::clicked, this, Guarded([this] { CBoxShowCashClick(); }));
  // The cash boxes and the mail belong to the day screen; they are set before the base's
  // set-up loads the options.
  FCBoxShowCash->setVisible(DayMode());
  // The explicit show or hide here also serves as a flag: LoadOptions and FillGrid ask isHidden on
  // the cash boxes to learn whether they belong to this screen.
  FCBoxShowCoinCounts->setVisible(DayMode());
  FActionSendMail->setVisible(DayMode());
  // The composer belongs to the customer screens; until they register one the action
  // stays disabled.
  FActionSendMail->setEnabled(DayMode() && MailComposerAvailable());
  UpdateToolBar();

  TCustomTotalizationForm::InitControls();
  SetStaffSelectType(tstAlways);
  SetSexualitySelectType(tstAlways);
}

void TShopBasicTotalForm::AddActions() {
  // The table receives the address of FActionSendMail and fills it during the call; the status tip
  // set right after depends on that.
  AddActionTable({
      {&FActionSendMail, QStringLiteral("ActionSendMail"), QStringLiteral("売上メール送信"),
       [this] { ActionSendMailExecute(); },
       QStringLiteral("オーナーやマネージャなどにこの日の売上メールを送信します"),
       QStringLiteral("android-mail")},
  });
  FActionSendMail->setStatusTip(FActionSendMail->toolTip());
  TCustomTotalizationForm::AddActions();
}

// The coin table is shown only from within the cash section, so its box can be used only while the
// cash box is checked. The day form's PrintPage also reads this enabled state.
void TShopBasicTotalForm::CBoxShowCashClick() {
  FCBoxShowCoinCounts->setEnabled(FCBoxShowCash->isChecked());
}

// With a staff member selected the credit detail box is hidden and keeps its old check mark,
// because the staff view has no payment sections.
void TShopBasicTotalForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  const TShopTotalSettings settings = ReadShopTotalSettings(LocalSetting());
  const bool staff = !StaffKey().isEmpty();
  // isHidden reports the box's own flag as set in InitControls. isVisible would also be false
  // while the form itself has not been shown yet, and the options would then not be loaded.
  if (!FCBoxShowCoinCounts->isHidden())
    shopsummary::LoadCashBoxes(FCBoxShowCash, FCBoxShowCoinCounts, staff, settings);
  if (!staff) FCBoxShowCreditDetail->setChecked(settings.ShowCreditDetail);
  FCBoxShowCreditDetail->setVisible(!staff);
  FCBoxShowApproach->setChecked(settings.ShowApproach);
}

// Starts from the stored settings and overwrites just what has a box here, so that other values,
// such as ShowGiftDetail, survive the write.
void TShopBasicTotalForm::SaveOptions() {
  TCustomIniFile& ini = LocalSetting();
  TShopTotalSettings settings = ReadShopTotalSettings(ini);
  shopsummary::SaveCashBoxes(FCBoxShowCash, FCBoxShowCoinCounts, settings);
  // A hidden box was not loaded from the settings, so its state must not overwrite the stored
  // choice.
  if (!FCBoxShowCreditDetail->isHidden())
    settings.ShowCreditDetail = FCBoxShowCreditDetail->isChecked();
  settings.ShowApproach = FCBoxShowApproach->isChecked();
  WriteShopTotalSettings(ini, settings);
  TCustomTotalizationForm::SaveOptions();
}

// Collects the figures for the present selection and then redraws. The members filled here are
// what FillGrid reads, so a new section usually needs a load here and rows there.
void TShopBasicTotalForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  // A refresh before the first showing finds no grid yet; the showing refreshes again.
  if (!FGrid) return;
  TPelokDatabase& db = Database();
  TShop* shop = GetShop(ShopKey());
  db.LoadMasters(QStringLiteral("SERVICE"), FServices, 0);
  db.LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, 0);
  // Dropped first, so that changing to a period or to an unknown shop does not leave another day's
  // coin counts behind for ShowCoinGrid.
  FDayData.reset();
  if (DayMode() && shop) FDayData = db.LoadShopDailyData(shop->ID(), shop->Key(), Term().Date());

  TShopTotalsFilter filter;
  filter.StartDate = Term().StartDate();
  filter.EndDate = Term().EndDate();
  filter.ShopKey = ShopKey();
  filter.StaffKey = StaffKey();
  // Whatever the selection returns, the filter receives only -1, 0 or 1.
  filter.Sexuality = Sexuality() == 0 || Sexuality() == 1 ? Sexuality() : -1;
  filter.TaxType = TaxType();

  // In the order the screen has always read them; all before the grid is cleared, so a
  // failing statement leaves the previous grid.
  FVisitKinds =
      FServices.Count() > 1 ? LoadShopVisitKindTotals(db, filter) : QList<TTotalsFigures>();
  FCategories = LoadShopCategoryTotals(db, filter);
  // Copying the filter keeps shop, staff, sexuality and tax type the same for the comparison;
  // YearEarlierPeriod then replaces the two dates and supplies the note for the period caption.
  TShopTotalsFilter last = filter;
  QString note;
  YearEarlierPeriod(filter.StartDate, filter.EndDate, DayMode(), pelok::Date(), last.StartDate,
                    last.EndDate, note);
  FLastYearCaption = DayMode() ? QStringLiteral("前年同日") : QStringLiteral("前年同月") + note;
  FLast = LoadShopMainTotals(db, last);
  FMenuKinds = LoadShopMenuKindTotals(db, filter);
  FCashMoves =
      DayMode() ? LoadShopCashMovements(db, ShopKey(), Term().Date()) : QList<TTotalsFigures>();
  // Cards and gift certificates come from the same loader; the last argument selects the gift
  // rows.
  FCards = LoadShopCardTotals(db, filter, false);
  FGifts = LoadShopCardTotals(db, filter, true);
  FMain = LoadShopMainTotals(db, filter);

  FillGrid(filter);
}

// Appends a row at FRowCursor, growing the grid when needed, and returns its index. All five
// columns are written: cells beyond ACells become empty and the marker is set or cleared, so
// nothing from an earlier fill shows through.
int TShopBasicTotalForm::AddRow(const QStringList& ACells, bool AHeader) {
  const int row = FRowCursor++;
  if (FGrid->RowCount() <= row) FGrid->SetRowCount(row + 1);
  for (int col = 0; col < 5; ++col) {
    FGrid->SetCells(col, row, col < ACells.size() ? ACells[col] : QString());
    FGrid->SetObjects(col, row, AHeader ? &HeaderMark : nullptr);
  }
  return row;
}

// Filled cell by cell: a report of sections, each with its own header row and columns.
void TShopBasicTotalForm::FillGrid(const TShopTotalsFilter& AFilter) {
  // The staff view leaves out payments, tax details and cash, and adds rows for the work the staff
  // member took part in.
  const bool staffView = AFilter.StaffView();
  const TTotalsFigures& m = FMain;
  // The two counts are the bases of most ratios: cnt for payments, sales and visit kinds, techCnt
  // for customer types and categories.
  const qint64 cnt = m.Value("cnt");
  const qint64 techCnt = m.Value("techCnt");
  TCustomIniFile& ini = LocalSetting();

  FGrid->Clear(false);
  FGrid->SetColCount(5);
  FGrid->SetRowCount(1);
  // AddRow writes at this cursor, so it has to return to 0 together with the reset of the row
  // count.
  FRowCursor = 0;
  // -1 means that no deferred-payment row was written, which is the case in the staff view; the
  // row-hiding step at the end checks for it.
  FDeferredRow = -1;
  // Hidden on each fill; ShowCoinGrid brings both back only when the cash section is written and
  // the coin counts are wanted.
  FCoinGrid->hide();
  FLabelCoinCaption->hide();

  if (!staffView) {
    AddRow({QStringLiteral("支払方法別"), QStringLiteral("客数"), QStringLiteral("比率"),
            QStringLiteral("売上(税込)")},
           true);
    // Ties each payment type to the names of its count and sum fields in the main totals, so one
    // loop can write the rows.
    const struct {
      TPaymentType Type;
      const char* Count;
      const char* Sum;
    } payments[] = {{ptCash, "cashCnt", "cash"},
                    {ptCredit, "creditCnt", "credit"},
                    {ptGift, "giftCnt", "gift"},
                    {ptAfter, "balanceCnt", "balance"}};
    for (const auto& payment : payments) {
      const int row = AddRow(
          {PaymentTypeToStr(payment.Type, false), shopsummary::N(m.Value(payment.Count)),
           shopsummary::R1(m.Value(payment.Count), cnt), shopsummary::N(m.Value(payment.Sum))});
      // The row is written regardless of the slip settings; its index is kept so that it can be
      // hidden at the end.
      if (payment.Type == ptAfter) FDeferredRow = row;
    }
    AddRow({QStringLiteral("合計"), shopsummary::N(cnt), QString(),
            shopsummary::N(m.Value("payment"))});

    // Writes one section of payment details. AOf is the base of the ratio: the number of credit or
    // gift payments, not all customers, so with 20 credit payments a card used 5 times has a
    // quarter.
    auto breakdown = [this](const QString& ACaption, const QList<TTotalsFigures>& ARows,
                            qint64 AOf) {
      AddRow(
          {ACaption, QStringLiteral("件数"), QStringLiteral("比率"), QStringLiteral("売上(税込)")},
          true);
      // The row with an empty key holds payments without a named card or gift. It is held back so
      // that it comes last, wherever the query placed it. The pointer refers into ARows, which
      // does not change during the loop.
      const TTotalsFigures* unnamed = nullptr;
      for (const TTotalsFigures& row : ARows) {
        if (row.Key.isEmpty()) {
          unnamed = &row;
          continue;
        }
        AddRow({row.Name, shopsummary::N(row.Value("cnt")), shopsummary::R1(row.Value("cnt"), AOf),
                shopsummary::N(row.Value("payment"))});
      }
      if (unnamed)
        AddRow({QStringLiteral("(未入力)"), shopsummary::N(unnamed->Value("cnt")),
                shopsummary::R1(unnamed->Value("cnt"), AOf),
                shopsummary::N(unnamed->Value("payment"))});
    };
    // Without credit payments the section is left out, which also keeps the ratio's base above
    // zero.
    if (ReadShopTotalSettings(ini).ShowCreditDetail && m.Value("creditCnt") > 0)
      breakdown(QStringLiteral("クレジット詳細"), FCards, m.Value("creditCnt"));
    if (ReadShopTotalSettings(ini).ShowGiftDetail && m.Value("giftCnt") > 0)
      breakdown(QStringLiteral("商品券詳細"), FGifts, m.Value("giftCnt"));

    FTaxDetails = LoadShopTaxDetails(Database(), AFilter);
    // With a single tax rate the breakdown would only repeat the totals, so at least two are
    // needed. The map's key is the rate in ten-thousandths: 1000 becomes 0.1 and is shown as 10%.
    if (FTaxDetails.size() > 1) {
      AddRow({QStringLiteral("消費税詳細"), QStringLiteral("メニュー数"), QStringLiteral("売上"),
              QStringLiteral("税額")},
             true);
      for (auto it = FTaxDetails.cbegin(); it != FTaxDetails.cend(); ++it)
        AddRow({FormatFloat(QStringLiteral("0%"), double(it.key()) / 10000.0),
                shopsummary::N(it->Count), shopsummary::N(it->Sales), shopsummary::N(it->Tax)});
    }
  } else {
    // Keeps the tax details of an earlier shop view from lingering while a staff member is
    // selected.
    FTaxDetails.clear();
  }

  const QString tech = GetMenuKindCaption(mkTech);
  const QString item = GetMenuKindCaption(mkItem);
  // In the staff view this prefix sets the two rows apart from the 担当 rows further down, which
  // take their figures from FMenuKinds.
  const QString main = staffView ? QStringLiteral("主担当") : QString();
  AddRow({QStringLiteral("売上詳細"), QStringLiteral("客数"), QStringLiteral("比率"),
          QStringLiteral("売上"), FLastYearCaption},
         true);
  AddRow({main + tech, shopsummary::N(techCnt), shopsummary::R1(techCnt, cnt),
          shopsummary::N(m.Value("techSales")), shopsummary::N(FLast.Value("techSales"))});
  AddRow({main + item, shopsummary::N(m.Value("itemCnt")), shopsummary::R1(m.Value("itemCnt"), cnt),
          shopsummary::N(m.Value("itemSales")), shopsummary::N(FLast.Value("itemSales"))});
  // The point and special discounts are added into one amount. The staff view shows "-" instead,
  // and the year-earlier column stays empty in both views.
  AddRow({QStringLiteral("伝票値引(込)"), QString(), QString(),
          staffView ? QStringLiteral("-")
                    : shopsummary::N(m.Value("pointOff") + m.Value("specialOff"))});
  AddRow({QStringLiteral("合計"), shopsummary::N(cnt), QString(),
          shopsummary::N(m.Value("totalSales")), shopsummary::N(FLast.Value("totalSales"))});
  // The keys in FMenuKinds are the kind numbers as text: "0" is labelled as technique and "1" as
  // items. A kind without a row keeps its caption but has empty figures.
  if (staffView) {
    for (int kind = 0; kind <= 1; ++kind) {
      const TTotalsFigures* row = shopsummary::FindRow(FMenuKinds, QString::number(kind));
      AddRow({QStringLiteral("担当") + (kind == 0 ? tech : item),
              row ? shopsummary::N(row->Value("cnt")) : QString(), QString(),
              row ? shopsummary::N(row->Value("sales")) : QString()});
    }
  }

  AddRow({QString(), tech, item, QStringLiteral("合計")}, true);
  // The three averages have different bases: technique sales over technique customers, item sales
  // over item customers, and total sales over all customers.
  AddRow({QStringLiteral("単価"), Unit(m.Value("techSales"), techCnt),
          Unit(m.Value("itemSales"), m.Value("itemCnt")), Unit(m.Value("totalSales"), cnt)});
  AddRow({QStringLiteral("値引額"), shopsummary::N(m.Value("techOff")),
          shopsummary::N(m.Value("itemOff")), shopsummary::N(m.Value("totalOff"))});

  AddRow({QStringLiteral("顧客種別"), QStringLiteral("技術客数"), QStringLiteral("比率"),
          QStringLiteral("技術売上"), QStringLiteral("店販売上")},
         true);
  // The ratio is a share of the technique customers, as the section's header says, not of all
  // customers. The figures are a parameter because the staff view takes its introductions from
  // another query.
  auto kindRow = [&](const QString& ACaption, const TTotalsFigures& AFigures, const char* ACount,
                     const char* ATech, const char* AItem) {
    AddRow({ACaption, shopsummary::N(AFigures.Value(ACount)),
            shopsummary::R(AFigures.Value(ACount), techCnt), shopsummary::N(AFigures.Value(ATech)),
            shopsummary::N(AFigures.Value(AItem))});
  };
  kindRow(GetCustomerTypeCaption(ctNew), m, "newCnt", "newTechSales", "newItemSales");
  kindRow(GetCustomerTypeCaption(ctReturn), m, "returnCnt", "returnTechSales", "returnItemSales");
  kindRow(GetCustomerTypeCaption(ctFixed), m, "fixedCnt", "fixedTechSales", "fixedItemSales");
  kindRow(GetCustomerTypeCaption(ctFree), m, "freeCnt", "freeTechSales", "freeItemSales");
  kindRow(QStringLiteral("指名"), m, "namedCnt", "namedTechSales", "namedItemSales");
  // For a staff member the introductions are loaded separately, and that result names its fields
  // plainly as cnt, techSales and itemSales; the shop view finds them among the main totals.
  if (staffView) {
    const TTotalsFigures introduced = LoadStaffIntroductionTotals(Database(), AFilter);
    kindRow(QStringLiteral("紹介"), introduced, "cnt", "techSales", "itemSales");
  } else {
    kindRow(QStringLiteral("紹介"), m, "introducedCnt", "introducedTechSales",
            "introducedItemSales");
  }
  AddRow({QStringLiteral("次回予約"), shopsummary::N(m.Value("nextReservedCnt")),
          FormatFloat(QStringLiteral("0.#%"), m.NextReservedRate)});
  kindRow(QStringLiteral("男性"), m, "maleCnt", "maleTechSales", "maleItemSales");
  kindRow(QStringLiteral("女性"), m, "femaleCnt", "femaleTechSales", "femaleItemSales");

  // Goes through the masters rather than the results, so a category without sales still gets a row
  // with its name, in master order. The ratio is left empty when there were no technique customers
  // to divide by.
  for (const TMasterItem* category : FAggregates) {
    const TTotalsFigures* row = shopsummary::FindRow(FCategories, category->Key());
    if (!row) {
      AddRow({category->Name()});
      continue;
    }
    AddRow({category->Name(), shopsummary::N(row->Value("cnt")),
            techCnt == 0 ? QString() : shopsummary::R(row->Value("cnt"), techCnt),
            shopsummary::N(row->Value("sales"))});
  }

  // The same condition as in RefreshData, which loads FVisitKinds only when there is more than one
  // service; the two have to stay in step.
  if (FServices.Count() > 1) {
    AddRow({QStringLiteral("来店種別"), QStringLiteral("客数"), QStringLiteral("比率"),
            QStringLiteral("技術売上"), QStringLiteral("店販売上")},
           true);
    const TShop* shop = GetShop(ShopKey());
    for (const TMasterItem* service : FServices) {
      // Leaves out services the shop does not offer. When no shop is found for the key, the whole
      // list is shown.
      if (shop && shop->ServiceKeys().IndexOf(service->Key()) < 0) continue;
      const TTotalsFigures* row = shopsummary::FindRow(FVisitKinds, service->Key());
      if (!row) {
        AddRow({service->Name()});
        continue;
      }
      AddRow({service->Name(), shopsummary::N(row->Value("cnt")),
              shopsummary::R1(row->Value("cnt"), cnt), shopsummary::N(row->Value("techSales")),
              shopsummary::N(row->Value("itemSales"))});
    }
  }

  // The approach totals are queried only when the section is wanted. The sales fields are looked
  // up through TaxFieldName, the counts by their plain names.
  if (ReadShopTotalSettings(ini).ShowApproach) {
    const TTotalsFigures approaches = LoadShopApproachTotals(Database(), AFilter);
    AddRow({QStringLiteral("アプローチ"), QStringLiteral("AP件数"), QStringLiteral("AP売上")},
           true);
    AddRow({tech, FormatFloat(QStringLiteral(",0件"), double(approaches.Value("techCount"))),
            shopsummary::N(approaches.Value(TaxFieldName(QStringLiteral("techSales"))))});
    AddRow({QStringLiteral("商品"),
            FormatFloat(QStringLiteral(",0個"), double(approaches.Value("itemCount"))),
            shopsummary::N(approaches.Value(TaxFieldName(QStringLiteral("itemSales"))))});
  }

  // The box being hidden stands for a period screen, where there is no single day to count cash
  // for. Whether to show the section comes from the stored setting, not from the box's check mark.
  if (!staffView && !FCBoxShowCash->isHidden() && ReadShopTotalSettings(ini).ShowCash) {
    const bool byDay = ReadCashSettings(ApplicationSetting()).ManagedByDay;
    AddRow({QStringLiteral("現金集計"), byDay ? QStringLiteral("朝釣銭") : QStringLiteral("繰越金"),
            QStringLiteral("入金合計"), QStringLiteral("出金合計"), QStringLiteral("レジ金")},
           true);
    // Stays 0 when no initial cash was recorded, so the register amount is then just the day's
    // movements.
    qint64 opening = 0;
    if (auto initial = Database().GetInitialCash(ShopKey(), Term().Date(), byDay))
      opening = initial->Price().WithTax;
    // Movements are keyed by direction: "1" for money in, "-1" for money out.
    const TTotalsFigures* in = shopsummary::FindRow(FCashMoves, QStringLiteral("1"));
    const TTotalsFigures* out = shopsummary::FindRow(FCashMoves, QStringLiteral("-1"));
    const qint64 moneyIn = in ? in->Value("price") : 0;
    const qint64 moneyOut = out ? out->Value("price") : 0;
    // The expected register cash is opening plus in minus out: 30000 + 5000 - 2000 = 33000. A
    // direction without movements counts as 0 but leaves its own cell empty.
    AddRow({QStringLiteral("入出金"), shopsummary::Y(opening),
            in ? shopsummary::Y(moneyIn) : QString(), out ? shopsummary::Y(moneyOut) : QString(),
            shopsummary::Y(opening + moneyIn - moneyOut)});
    if (ReadShopTotalSettings(ini).ShowCoinCounts) ShowCoinGrid(true);
  }

  FGrid->SetColCount(5);
  FGrid->SetRowCount(std::max(FRowCursor, 1));
  FGrid->SetDefaultColWidth(136);
  FGrid->SetColWidths(0, 152);
  // Section headers are spread over the whole grid, so there is no fixed header row or column;
  // GridGetCellParam gives those cells their look.
  FGrid->SetFixedRows(0);
  FGrid->SetFixedCols(0);
  const bool allowAfter = ReadSlipSettings(ApplicationSetting()).AllowAfter;
  // The heights are reset before one row is hidden, because the same grid is refilled and an
  // earlier fill may have hidden an index that now belongs to another row.
  for (int row = 0; row < FGrid->RowCount(); ++row)
    FGrid->SetRowHeights(row, FGrid->DefaultRowHeight());
  // The height of -1 hides the deferred-payment row when such payments are not allowed. The row
  // and its figures stay in the grid, and the total row is unaffected.
  if (!allowAfter && FDeferredRow >= 0) FGrid->SetRowHeights(FDeferredRow, -1);
  FGrid->viewport()->update();
}

// Clears the amounts first, so without daily data the table appears with captions and empty cells
// rather than with old counts. The argument has no effect.
void TShopBasicTotalForm::ShowCoinGrid(bool) {
  for (int col = 0; col < FCoinGrid->ColCount(); ++col) FCoinGrid->SetCells(col, 1, QString());
  if (FDayData) {
    const TCoinCounts& counts = FDayData->CoinCounts();
    // The kind indexes the counts while the column runs the other way, from the largest kind at
    // column 0, to match the captions made in InitControls.
    for (int kind = mk10000, col = 0; kind >= mk1; --kind, ++col)
      FCoinGrid->SetCells(col, 1, shopsummary::Y(counts[kind]));
    FCoinGrid->SetCells(10, 1, shopsummary::Y(CoinCountsTotal(counts)));
  }
  // Three row heights for two rows leave one row's height to spare.
  FCoinGrid->setFixedHeight(FCoinGrid->DefaultRowHeight() * 3);
  FCoinGrid->show();
  FLabelCoinCaption->show();
}

// Rows carry no style of their own; the marker pointer alone tells headers from figures. Header
// captions are centred except in the first column, and other cells are right-aligned, with the
// first column tinted as a caption column.
void TShopBasicTotalForm::GridGetCellParam(int ACol, int, TCellParam& AParam) {
  if (AParam.Data == &HeaderMark) {
    AParam.BackColor = palette().color(QPalette::Midlight);
    AParam.Alignment = ACol == 0 ? taLeftJustify : taCenter;
  } else {
    AParam.Alignment = taRightJustify;
    if (ACol == 0) AParam.BackColor = palette().color(QPalette::Window);
  }
}

void TShopBasicTotalForm::CoinGridGetCellParam(int, int ARow, TCellParam& AParam) {
  if (ARow > 0) AParam.Alignment = taRightJustify;
}

// Keeps the position the base returns, since the day form's PrintPage needs it to work out where
// the grid ends on the paper.
int TShopBasicTotalForm::PrintTitle(QPainter& APainter) {
  FLastPrintTop = TCustomTotalizationForm::PrintTitle(APainter);
  return FLastPrintTop;
}

std::unique_ptr<TMail> TShopBasicTotalForm::NewSummaryMail() {
  // The qualification is needed: inside the class the plain name finds this member, which hides
  // the free function of the same name.
  return pelok::NewSummaryMail(*this, Term().Date());
}

void TShopBasicTotalForm::ActionSendMailExecute() {
  SendSummaryMail(*this, Term().Date());
}

void TShopDayTotalForm::InitControls() {
  // The mode must be set before the base's set-up, which reads DayMode to show the cash boxes and
  // the mail action. Title and image follow it, because the base sets its own title.
  Term().SetMode(tmDay);
  TShopBasicTotalForm::InitControls();
  SetTitle(QStringLiteral("店舗日集計"));
  SetImageName(QStringLiteral("calendar51"));
}

// Prints the page as usual and, after the last one, adds the coin table. It is left out when the
// coin box is disabled, there is no page grid or the stored setting is off.
bool TShopDayTotalForm::PrintPage(QPainter& APainter, int APageIndex) {
  const bool last = TShopBasicTotalForm::PrintPage(APainter, APageIndex);
  if (!last || !CBoxShowCoinCounts()->isEnabled() || !PageGrid() ||
      !ReadShopTotalSettings(LocalSetting()).ShowCoinCounts)
    return last;
  // The coin caption starts one row below the printed grid: with the title ending at 80, a grid
  // 400 high and rows of 20, that is 500.
  const int top = LastPrintTop() + PageGrid()->TotalGridHeight() + Grid()->DefaultRowHeight();
  const QFontMetrics metrics = APainter.fontMetrics();
  // drawText takes the baseline, not the top edge, so the ascent is added; the coin grid then
  // starts one text height below the caption's top.
  APainter.drawText(0, top + metrics.ascent(), LabelCoinCaption()->text());
  CoinGrid()->Draw(APainter, 0, top + metrics.height());
  return last;
}

void TShopTermTotalForm::InitControls() {
  // The base goes first so that the title set afterwards replaces the general one. Unlike the day
  // form, this one leaves the term's mode as it is.
  TShopBasicTotalForm::InitControls();
  SetTitle(QStringLiteral("店舗期間集計"));
  SetImageName(QStringLiteral("calendar52"));
}

}  // namespace pelok
