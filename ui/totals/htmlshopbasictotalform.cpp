/*
 * Writes the shop summary page line by line in BuildBody, without a template. It first loads the
 * figures for the chosen period and the year before, then adds one five-column table section by
 * section, and last the cash and coin tables if they apply. The term mode steers much of this, so
 * the day and term forms set it before they call the shared InitControls and put their own titles
 * and file names over the shared ones afterwards. The two check boxes belong to the option group;
 * their hidden state tells LoadOptions and BuildBody whether the cash part applies to the screen.
 */
#include "ui/totals/htmlshopbasictotalform.h"

#include <QCheckBox>
#include <QGroupBox>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/totalsettings.h"
#include "databases/shopsummarytotals.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/coincounts.h"
#include "lib/money.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/totals/shopsummarycells.h"

namespace pelok {

namespace {

using shopsummary::FindRow;

// One line of the summary table: a "tr" of its cells.
QString HtmlShopRow(const QStringList& ACells, bool AHeader = false) {
  // The cells are joined as finished markup and not escaped here; HtmlShopTh and HtmlShopTd have
  // already escaped their text.
  return TCustomTotalizationHtmlForm::MakeElement(
      ACells.join(QString()), QStringLiteral("tr"),
      AHeader ? QStringLiteral("class=\"header\"") : QString());
}
// The text is escaped, but the attributes go into the tag as given, so callers pass ready markup
// there.
QString HtmlShopTh(const QString& AText, const QString& AAttributes = QString()) {
  return TCustomTotalizationHtmlForm::MakeElement(AText.toHtmlEscaped(), QStringLiteral("th"),
                                                  AAttributes);
}
QString HtmlShopTd(const QString& AText, const QString& AAttributes = QString()) {
  return TCustomTotalizationHtmlForm::MakeElement(AText.toHtmlEscaped(), QStringLiteral("td"),
                                                  AAttributes);
}
// A section's header row: its first cell left-aligned, the others plain header cells.
QString HtmlShopHeader(const QStringList& ACaptions) {
  QStringList cells;
  for (int i = 0; i < ACaptions.size(); ++i)
    cells << HtmlShopTh(ACaptions[i], i == 0 ? QStringLiteral("class=\"left-text\"") : QString());
  return HtmlShopRow(cells, true);
}
// A figure row: its caption right-aligned, then the figures.
QString HtmlShopFigures(const QString& ACaption, const QStringList& AFigures) {
  QStringList cells{HtmlShopTh(ACaption, QStringLiteral("class=\"right-text\""))};
  for (const QString& figure : AFigures) cells << HtmlShopTd(figure);
  return HtmlShopRow(cells);
}
// Four blank figures, which with the caption keep a row without data at the table's five columns.
const QStringList HtmlShopEmpty4{QString(), QString(), QString(), QString()};

}  // namespace

THtmlShopBasicTotalForm::THtmlShopBasicTotalForm(QWidget* AParent)
    : TCustomTotalizationHtmlForm(AParent) {
  setObjectName(QStringLiteral("HtmlShopBasicTotalForm"));
}

THtmlShopBasicTotalForm::~THtmlShopBasicTotalForm() = default;

bool THtmlShopBasicTotalForm::DayMode() const {
  return Term().Mode() == tmDay;
}

void THtmlShopBasicTotalForm::InitControls() {
  // The boxes are made on the first set-up only, so running it again adds no second pair.
  if (!FCBoxShowCash) {
    auto addBox = [this](const QString& AName, const QString& ACaption) {
      auto* box = new QCheckBox(ACaption, GroupOption());
      box->setObjectName(AName);
      box->adjustSize();
      return box;
    };
    FCBoxShowCoinCounts =
        addBox(QStringLiteral("CBoxShowCoinCounts"), QStringLiteral("レジ金の金種を表示"));
    FCBoxShowCash = addBox(QStringLiteral("CBoxShowCash"), QStringLiteral("現金集計を表示"));
    // The clicked signal comes from the user's click and not from setChecked, so loading the
    // options doesn't run this handler.
    connect(FCBoxShowCash, &QCheckBox::clicked, this, Guarded([this] { CBoxShowCashClick(); }));
  }
  // Set before the base's set-up loads the options.
  FCBoxShowCash->setVisible(ShowsCashBoxes());
  FCBoxShowCoinCounts->setVisible(ShowsCashBoxes());
  // Keeps the day or month mode a derived form has set beforehand; any other mode becomes a month
  // range.
  if (!DayMode() && Term().Mode() != tmMonth) Term().SetMode(tmMonthRange);
  TCustomTotalizationHtmlForm::InitControls();
  SetTitle(QStringLiteral("店舗集計表"));
  SetFileName(QStringLiteral("basic_total.html"));
  SetStaffSelectType(tstAlways);
}

void THtmlShopBasicTotalForm::CBoxShowCashClick() {
  // The coin table is printed only below the cash table, so its box is usable only while the cash
  // box is ticked.
  FCBoxShowCoinCounts->setEnabled(FCBoxShowCash->isChecked());
}

void THtmlShopBasicTotalForm::LoadOptions() {
  TCustomTotalizationHtmlForm::LoadOptions();
  // Tests isHidden, the explicit flag set in InitControls, and not isVisible, which stays false
  // until the window itself is shown and would skip the loading during set-up.
  if (!FCBoxShowCoinCounts || FCBoxShowCoinCounts->isHidden()) return;
  shopsummary::LoadCashBoxes(FCBoxShowCash, FCBoxShowCoinCounts, !StaffKey().isEmpty(),
                             ReadShopTotalSettings(LocalSetting()));
}

void THtmlShopBasicTotalForm::SaveOptions() {
  TCustomIniFile& ini = LocalSetting();
  // Starts from the stored settings because the whole object is written back, including values
  // such as ShowPaymentOfStaff that have no box here.
  TShopTotalSettings settings = ReadShopTotalSettings(ini);
  shopsummary::SaveCashBoxes(FCBoxShowCash, FCBoxShowCoinCounts, settings);
  WriteShopTotalSettings(ini, settings);
  TCustomTotalizationHtmlForm::SaveOptions();
}

void THtmlShopBasicTotalForm::BuildBody() {
  using shopsummary::N;
  using shopsummary::R;
  using shopsummary::R1;
  using shopsummary::Y;
  TCustomTotalizationHtmlForm::BuildBody();

  TPelokDatabase& db = Database();
  TShop* shop = GetShop(ShopKey());
  db.LoadMasters(QStringLiteral("SERVICE"), FServices, 0);
  db.LoadMasters(QStringLiteral("AGGREGATE"), FAggregates, 0);
  // Stays null outside day mode and when the shop isn't found; the cash part then counts the
  // actual cash as 0 and leaves the coin cells blank.
  std::unique_ptr<TShopDailyData> dayData;
  if (DayMode() && shop) dayData = db.LoadShopDailyData(shop->ID(), shop->Key(), Term().Date());

  TShopTotalsFilter filter;
  filter.StartDate = Term().StartDate();
  filter.EndDate = Term().EndDate();
  filter.ShopKey = ShopKey();
  filter.StaffKey = StaffKey();
  filter.TaxType = TaxType();
  filter.SlipStaff = true;
  const bool staffView = filter.StaffView();

  // Uses the same test as the visit-kind section further down, so the query is spared when that
  // section won't be printed. The two conditions have to change together.
  const QList<TTotalsFigures> visitKinds =
      FServices.Count() > 1 ? LoadShopVisitKindTotals(db, filter) : QList<TTotalsFigures>();
  const QList<TTotalsFigures> categories = LoadShopCategoryTotals(db, filter);
  // A copy of the filter, so shop, staff member and tax type stay the same and only the two dates
  // are moved back.
  TShopTotalsFilter lastFilter = filter;
  QString note;
  YearEarlierPeriod(filter.StartDate, filter.EndDate, DayMode(), pelok::Date(),
                    lastFilter.StartDate, lastFilter.EndDate, note);
  const TTotalsFigures last = LoadShopMainTotals(db, lastFilter);
  const QList<TTotalsFigures> menuKinds = LoadShopMenuKindTotals(db, filter);
  const QList<TTotalsFigures> cashMoves =
      DayMode() ? LoadShopCashMovements(db, ShopKey(), Term().Date()) : QList<TTotalsFigures>();
  const TTotalsFigures m = LoadShopMainTotals(db, filter);
  // The two denominators of the page: ratios in the payment, sales and visit sections are taken of
  // all customers, those of the customer kinds and categories of the technical customers.
  const qint64 cnt = m.Value("cnt");
  const qint64 techCnt = m.Value("techCnt");
  const TCustomIniFile& ini = LocalSetting();

  auto add = [this](const QString& ALine) { AddHtml(ALine); };
  add(QStringLiteral("<table class=\"total\">"));
  add(MakeElement(Title().toHtmlEscaped(), QStringLiteral("caption")));

  // For a single staff member the payment section appears only if the setting asks for it; for the
  // whole shop it is always there.
  if (!staffView || ReadShopTotalSettings(ini).ShowPaymentOfStaff) {
    add(HtmlShopHeader({QStringLiteral("支払方法別"), QStringLiteral("客数"),
                        QStringLiteral("比率"), QStringLiteral("売上(税込)"), QString()}));
    const struct {
      const char* Caption;
      const char* Count;
      const char* Sum;
    } payments[] = {{"現金", "cashCnt", "cash"},
                    {"クレジット", "creditCnt", "credit"},
                    {"商品券", "giftCnt", "gift"},
                    {"後払い", "balanceCnt", "balance"}};
    const bool allowAfter = ReadSlipSettings(ApplicationSetting()).AllowAfter;
    for (const auto& payment : payments) {
      // Leaves out the pay-after row when the shop doesn't allow it. The total below isn't
      // affected, since it is read as a figure of its own and not summed from these rows.
      if (QLatin1String(payment.Sum) == QLatin1String("balance") && !allowAfter) continue;
      add(HtmlShopFigures(QString::fromUtf8(payment.Caption),
                          {N(m.Value(payment.Count)), R1(m.Value(payment.Count), cnt),
                           N(m.Value(payment.Sum)), QString()}));
    }
    add(HtmlShopFigures(QStringLiteral("合計"),
                        {N(cnt), QString(), N(m.Value("payment")), QString()}));
  }

  // With a staff member chosen, these sales rows are labelled as those of the main staff member,
  // to set them apart from the "担当" rows added below the total.
  const QString main = staffView ? QStringLiteral("主担当") : QString();
  // The note belongs to the month caption alone, because + binds more tightly than the
  // conditional; the day page shows "前年同日" without it.
  add(HtmlShopHeader({QStringLiteral("売上詳細"), QStringLiteral("客数"), QStringLiteral("比率"),
                      QStringLiteral("売上"),
                      DayMode() ? QStringLiteral("前年同日") : QStringLiteral("前年同月") + note}));
  add(HtmlShopFigures(
      main + QStringLiteral("技術"),
      {N(techCnt), R1(techCnt, cnt), N(m.Value("techSales")), N(last.Value("techSales"))}));
  add(HtmlShopFigures(main + QStringLiteral("店販"),
                      {N(m.Value("itemCnt")), R1(m.Value("itemCnt"), cnt), N(m.Value("itemSales")),
                       N(last.Value("itemSales"))}));
  add(HtmlShopFigures(
      QStringLiteral("伝票値引"),
      {QString(), QString(), N(m.Value("pointOff") + m.Value("specialOff")), QString()}));
  add(HtmlShopFigures(QStringLiteral("合計"),
                      {N(cnt), QString(), N(m.Value("totalSales")), N(last.Value("totalSales"))}));
  if (staffView) {
    for (int kind = 0; kind <= 1; ++kind) {
      // The result rows are keyed by the kind as text, "0" for technical and "1" for shop sales. A
      // kind without a row keeps its line, with blank figures.
      const TTotalsFigures* row = FindRow(menuKinds, QString::number(kind));
      add(HtmlShopFigures(
          QStringLiteral("担当") + (kind == 0 ? QStringLiteral("技術") : QStringLiteral("店販")),
          row ? QStringList{N(row->Value("cnt")), QString(), N(row->Value("sales")), QString()}
              : HtmlShopEmpty4));
    }
  }

  add(HtmlShopHeader({QStringLiteral("顧客種別"), QStringLiteral("技術客数"),
                      QStringLiteral("比率"), QStringLiteral("技術売上"),
                      QStringLiteral("店販売上")}));
  const struct {
    const char* Caption;
    // The figure names are put together from the stem: "new" gives "newCnt", "newTechSales" and
    // "newItemSales".
    const char* Stem;
  } kinds[] = {{"新規", "new"},    {"再来", "return"}, {"固定", "fixed"},
               {"フリー", "free"}, {"指名", "named"},  {"紹介", "introduced"}};
  for (const auto& kind : kinds) {
    const QString stem = QLatin1String(kind.Stem);
    const qint64 count = m.Value(stem + QStringLiteral("Cnt"));
    add(HtmlShopFigures(
        QString::fromUtf8(kind.Caption),
        {N(count), R(count, techCnt), N(m.Value(stem + QStringLiteral("TechSales"))),
         N(m.Value(stem + QStringLiteral("ItemSales")))}));
  }
  add(HtmlShopFigures(QStringLiteral("次回予約"),
                      {N(m.Value("nextReservedCnt")), R(m.Value("nextReservedCnt"), techCnt),
                       FormatFloat(QStringLiteral("0.#%"), m.NextReservedRate), QString()}));

  // Goes through the master list, not the result, so a category without sales still has its line
  // and the order is that of the masters.
  for (const TMasterItem* category : FAggregates) {
    const TTotalsFigures* row = FindRow(categories, category->Key());
    add(HtmlShopFigures(category->Name(),
                        row ? QStringList{N(row->Value("cnt")),
                                          techCnt < 1 ? QString() : R(row->Value("cnt"), techCnt),
                                          N(row->Value("sales")), QString()}
                            : HtmlShopEmpty4));
  }

  if (FServices.Count() > 1) {
    add(HtmlShopHeader({QStringLiteral("来店種別"), QStringLiteral("客数"), QStringLiteral("比率"),
                        QStringLiteral("技術売上"), QStringLiteral("店販売上")}));
    for (const TMasterItem* service : FServices) {
      // A visit kind the shop doesn't offer is left out. Without a shop object there is nothing to
      // check against, and all of them are listed.
      if (shop && shop->ServiceKeys().IndexOf(service->Key()) < 0) continue;
      const TTotalsFigures* row = FindRow(visitKinds, service->Key());
      add(HtmlShopFigures(service->Name(),
                          row ? QStringList{N(row->Value("cnt")), R1(row->Value("cnt"), cnt),
                                            N(row->Value("techSales")), N(row->Value("itemSales"))}
                              : HtmlShopEmpty4));
    }
  }
  // Only the innermost text is escaped; escaping further out would turn the inner tags into
  // visible text. The cell spans all five columns of the table.
  add(MakeElement(MakeElement(MakeElement((QStringLiteral("※金額は") + TaxTypeToStr(TaxType()) +
                                           QStringLiteral("です"))
                                              .toHtmlEscaped(),
                                          QStringLiteral("td"), QStringLiteral("colspan=\"5\"")),
                              QStringLiteral("tr")),
                  QStringLiteral("tfoot")));
  add(QStringLiteral("</table>"));

  // The stored setting decides here, not the present state of the box, which matters only after
  // the options are saved. Hidden boxes rule the cash part out for the term page.
  if (staffView || FCBoxShowCash->isHidden() || !ReadShopTotalSettings(ini).ShowCash) return;
  const bool byDay = ReadCashSettings(ApplicationSetting()).ManagedByDay;
  qint64 opening = 0;
  // Without a record for the day the opening amount stays 0. The same byDay flag picks the record
  // and the caption, morning change or carried-over cash.
  if (auto initial = db.GetInitialCash(ShopKey(), Term().Date(), byDay))
    opening = initial->Price().GetValue(TaxType());
  // Cash movements are keyed by their sign, "1" for money paid in and "-1" for money taken out. A
  // missing row counts as 0 in the sum but prints as a blank cell.
  const TTotalsFigures* in = FindRow(cashMoves, QStringLiteral("1"));
  const TTotalsFigures* out = FindRow(cashMoves, QStringLiteral("-1"));
  const qint64 moneyIn = in ? in->Value("price") : 0;
  const qint64 moneyOut = out ? out->Value("price") : 0;
  // What the register should hold. Opening 30,000, in 5,000 and out 2,000 give 33,000; with 32,500
  // actually counted, the last column shows the difference of -500.
  const qint64 registered = opening + moneyIn - moneyOut;
  const qint64 actual = dayData ? CoinCountsTotal(dayData->CoinCounts()) : 0;
  add(QStringLiteral("<table>"));
  add(MakeElement(QStringLiteral("レジ金集計"), QStringLiteral("caption")));
  QStringList header;
  for (const QString& caption :
       {QString(), byDay ? QStringLiteral("朝釣銭") : QStringLiteral("繰越金"),
        QStringLiteral("入金合計"), QStringLiteral("出金合計"), QStringLiteral("レジ金"),
        QStringLiteral("実際のレジ金"), QStringLiteral("差額")})
    header << HtmlShopTh(caption);
  add(HtmlShopRow(header, true));
  add(HtmlShopRow({HtmlShopTh(QStringLiteral("入出金")), HtmlShopTd(Y(opening)),
                   HtmlShopTd(in ? Y(moneyIn) : QString()),
                   HtmlShopTd(out ? Y(moneyOut) : QString()), HtmlShopTd(Y(registered)),
                   HtmlShopTd(Y(actual)),
                   HtmlShopTd(Y(actual - registered), QStringLiteral("class=\"red\""))}));
  add(QStringLiteral("</table>"));

  // Reached only after the cash table has been printed, so the coin table never stands alone.
  if (!ReadShopTotalSettings(ini).ShowCoinCounts) return;
  add(QStringLiteral("<table>"));
  add(MakeElement(QStringLiteral("金種一覧"), QStringLiteral("caption")));
  QStringList kindsRow;
  QStringList countsRow;
  // Runs down the money kinds from the largest to the smallest. Captions and counts are filled in
  // the same pass, so both rows have matching columns.
  for (int kind = mk10000; kind >= mk1; --kind) {
    kindsRow << HtmlShopTh(MoneyKindToStr(TMoneyKind(kind), true));
    countsRow << HtmlShopTd(dayData ? Y(dayData->CoinCounts()[kind]) : QString());
  }
  add(HtmlShopRow(kindsRow, true));
  add(HtmlShopRow(countsRow));
  add(QStringLiteral("</table>"));
}

void THtmlShopDayTotalForm::InitControls() {
  // Has to come before the shared set-up, which would turn an unset mode into a month range and
  // reads the mode again when it builds the page.
  Term().SetMode(tmDay);
  THtmlShopBasicTotalForm::InitControls();
  SetTitle(QStringLiteral("店舗日集計"));
  SetImageName(QStringLiteral("calendar51"));
  SetFileName(QStringLiteral("basic_total_day.html"));
}

void THtmlShopTermTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  THtmlShopBasicTotalForm::InitControls();
  // Title, image and file name follow the shared set-up, which would otherwise overwrite the title
  // and file name with its own.
  SetTitle(QStringLiteral("店舗期間集計"));
  SetImageName(QStringLiteral("calendar52"));
  SetFileName(QStringLiteral("basic_total_term.html"));
}

}  // namespace pelok
