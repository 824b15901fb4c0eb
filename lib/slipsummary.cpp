/*
 * Turns a slip into a text of name=value lines and lets a caller read or replace single lines of
 * such a text held in a string list. GetSummary puts the lines out in a fixed order through
 * TSummaryWriter, which escapes the values. ReadSummaryValue and WriteSummaryValue find a line by
 * the same rule, the part before the first "=" compared with the escaped name by SameKey, so a
 * value written by one is found by the other. Escaping and unescaping have to stay exact
 * opposites, or values change on their way through the text.
 */
#include "lib/slipsummary.h"

#include <string>
#include <type_traits>

#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/linememos.h"
#include "lib/slipcalc.h"
#include "lib/slips.h"
#include "lib/stringlist.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// Builds the text line by line; every value goes through the escape.
class TSummaryWriter {
 public:
  // The name goes in as it stands. A name made from data has to be escaped by the caller, as
  // GetSummary does with the visit-kind keys.
  void Text(const QString& AName, const QString& AValue) {
    FText += AName;
    FText += QLatin1Char('=');
    FText += EscapeSummaryText(AValue);
    FText += QLatin1String("\r\n");
  }
  void Integer(const QString& AName, qint64 AValue) { Text(AName, QString::number(AValue)); }
  void Flag(const QString& AName, bool AValue) {
    // Written as digits so that ReadSummaryInteger can read a flag: 1 for set, 0 for clear.
    Text(AName, AValue ? QStringLiteral("1") : QStringLiteral("0"));
  }
  void Price(const QString& AName, const TPrice& AValue) { Text(AName, AValue.ToString()); }
  QString Result() const { return FText; }

 private:
  QString FText;
};

struct TSlipTypeFlag {
  const char* Name;
  TSlipType Type;
};

// Not the ordinal order: the readers know the flags in this order.
constexpr TSlipTypeFlag SlipTypeFlags[] = {
    {"IsCut", stCut},
    {"IsColor", stColor},
    {"IsPerm", stPerm},
    {"IsTreatment", stTreatment},
    {"IsStraight", stStraight},
    {"IsValid", stValid},
    {"IsClaim", stClaim},
    {"IsTech", stTech},
    {"IsItem", stItem},
    {"IsIntroduced", stIntroduced},
    {"IsNamed", stNamed},
    {"IsReserved", stReserved},
    {"IsNextReserved", stNextReserved},
    {"IsFree", stFree},
    {"IsNew", stNew},
    {"IsReturn", stReturn},
    {"IsFixed", stFixed},
};

// Indexed("Items[", 2, "].Key") gives "Items[2].Key"; the callers count from 0.
QString Indexed(const char* APrefix, int AIndex, const char* ASuffix) {
  return QLatin1String(APrefix) + QString::number(AIndex) + QLatin1String(ASuffix);
}

}  // namespace

QString EscapeSummaryText(const QString& AValue) {
  QString result;
  result.reserve(AValue.size());
  for (const QChar c : AValue) {
    // The backslash has to be escaped along with the line breaks. Otherwise a value that really
    // holds a backslash followed by "n" would come back from UnescapeSummaryText as a line feed.
    if (c == QLatin1Char('\\')) {
      result += QLatin1String("\\\\");
    } else if (c == QLatin1Char('\r')) {
      result += QLatin1String("\\r");
    } else if (c == QLatin1Char('\n')) {
      result += QLatin1String("\\n");
    } else {
      result += c;
    }
  }
  return result;
}

namespace {

// The unescaped characters of AValue appended to AResult: one loop for the text and for
// its UTF-8 bytes, whose escapes are the same ASCII characters.
template <class TView, class TResult>
void AppendUnescaped(TView AValue, TResult& AResult) {
  using TChar = std::remove_cvref_t<decltype(AValue[0])>;
  const qsizetype n = AValue.size();
  for (qsizetype i = 0; i < n; ++i) {
    const TChar c = AValue[i];
    // A backslash in the last place has no partner and is copied as it is. The same test keeps the
    // read of AValue[i + 1] below within the text.
    if (c != TChar(u'\\') || i + 1 == n) {
      AResult += c;
      continue;
    }
    const TChar next = AValue[i + 1];
    if (next == TChar(u'\\')) {
      AResult += TChar(u'\\');
    } else if (next == TChar(u'r')) {
      AResult += TChar(u'\r');
    } else if (next == TChar(u'n')) {
      AResult += TChar(u'\n');
    } else {
      // Not one of the three escapes: just the backslash is copied and i moves on by one, so the
      // next character gets its own turn. A backslash followed by "x" thus comes out unchanged.
      AResult += c;
      continue;
    }
    // Steps over the second character of the pair. Without it, two backslashes followed by "n"
    // would give a backslash and then a line feed, because the second backslash would be taken as
    // the start of a new escape.
    ++i;
  }
}

}  // namespace

QString UnescapeSummaryText(const QString& AValue) {
  // Most values hold no escape at all: they are handed back shared.
  if (!AValue.contains(QLatin1Char('\\'))) return AValue;
  QString result;
  result.reserve(AValue.size());
  AppendUnescaped(QStringView(AValue), result);
  return result;
}

void AppendUnescapedSummaryText(QByteArrayView AValue, std::string& AResult) {
  if (!AValue.contains('\\')) {
    // With no backslash there is nothing to undo, so the bytes are added in one go. What AResult
    // already held stays in front in both branches.
    AResult.append(AValue.data(), size_t(AValue.size()));
    return;
  }
  AppendUnescaped(AValue, AResult);
}

QString ReadSummaryValue(const TStringList& ASummary, const QString& AName) {
  // Names are stored escaped, so the wanted name is escaped once here and then compared with the
  // raw line. Callers pass the plain name.
  const QString name = EscapeSummaryText(AName);
  for (int i = 0; i < ASummary.Count(); ++i) {
    const QString line = ASummary.Strings(i);
    // Only the first "=" divides the line, so a value may hold more of them: "Customer.Name=a=b"
    // reads as "a=b".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    if (SameKey(line.left(eq), name)) return UnescapeSummaryText(line.mid(eq + 1));
  }
  return QString();
}

// A missing line and a stored 0 look the same here; a caller that must tell them apart needs
// ReadSummaryValue.
int ReadSummaryInteger(const TStringList& ASummary, const QString& AName) {
  return StrToIntDef(ReadSummaryValue(ASummary, AName), 0);
}

void WriteSummaryValue(TStringList& ASummary, const QString& AName, const QString& AValue) {
  const QString name = EscapeSummaryText(AName);
  const QString line = name + QLatin1Char('=') + EscapeSummaryText(AValue);
  for (int i = 0; i < ASummary.Count(); ++i) {
    const QString current = ASummary.Strings(i);
    const qsizetype eq = current.indexOf(QLatin1Char('='));
    if (eq >= 0 && SameKey(current.left(eq), name)) {
      // The line keeps its place, but its name takes the spelling of AName. Later lines of the
      // same name stay as they are; ReadSummaryValue stops at the first one anyway.
      ASummary.SetStrings(i, line);
      return;
    }
  }
  ASummary.Add(line);
}

// The names written here are what readers ask for. A renamed line is no longer found under its old
// name, and texts made earlier still carry the old one.
QString GetSummary(const TSlip& ASlip) {
  TSummaryWriter w;
  const TCustomer& customer = ASlip.Customer();

  w.Text(QStringLiteral("SlipKey"), ASlip.GetKey());
  w.Integer(QStringLiteral("SlipID"), ASlip.GetID());
  w.Text(QStringLiteral("ShopKey"), ASlip.ShopKey());
  w.Integer(QStringLiteral("ShopID"), ASlip.ShopID());
  // Enumerations go out as their ordinals, so reordering one changes the meaning of texts already
  // written.
  w.Integer(QStringLiteral("Status"), int(ASlip.Status()));
  w.Text(QStringLiteral("Customer.Key"), customer.GetKey());
  w.Text(QStringLiteral("Customer.Code"), customer.GetCodeOfShop(ASlip.ShopKey()));
  w.Text(QStringLiteral("Customer.Name"), customer.GetName());
  w.Integer(QStringLiteral("Customer.Sexuality"), customer.Sexuality());
  w.Text(QStringLiteral("Customer.GenerationKey"), customer.GenerationKey());
  // The age is taken as of today, not of the slip's date, so writing the summary again later can
  // give another age.
  w.Text(QStringLiteral("Customer.Age"), customer.Birthday().AgeString(Date(), QString()));
  w.Integer(QStringLiteral("Customer.CustomerType"), int(customer.CustomerType()));
  w.Text(QStringLiteral("Customer.Params"), ASlip.GetCustomerParams());
  w.Text(QStringLiteral("Date"), FormatDateTime(QStringLiteral("yyyy/MM/dd"), ASlip.Date()));
  w.Text(QStringLiteral("VisitTime"), ASlip.VisitTime().ToString(QStringLiteral("hh:nn")));
  w.Text(QStringLiteral("LeaveTime"), ASlip.LeaveTime().ToString(QStringLiteral("hh:nn")));
  w.Text(QStringLiteral("StaffKey"), ASlip.StaffKey());
  w.Text(QStringLiteral("NamedStaffKey"), ASlip.NamedStaffKey());
  w.Text(QStringLiteral("MainStaffKey"), ASlip.MainStaffKey());
  w.Text(QStringLiteral("PrimaryServiceKey"), ASlip.PrimaryServiceKey());
  w.Text(QStringLiteral("ReserveKey"), ASlip.ReserveKey());
  w.Text(QStringLiteral("NextReserveKey"), ASlip.NextReserveKey());
  w.Text(QStringLiteral("RankKey"), ASlip.RankKey());
  w.Text(QStringLiteral("JobKey"), ASlip.JobKey());
  w.Text(QStringLiteral("ReasonKey"), ASlip.ReasonKey());
  w.Text(QStringLiteral("GenerationKey"), ASlip.GenerationKey());
  w.Text(QStringLiteral("MemberTypeKey"), ASlip.MemberTypeKey());
  w.Integer(QStringLiteral("Aggregates"), ASlip.GetAggregates());
  for (const TSlipTypeFlag& flag : SlipTypeFlags) {
    w.Flag(QLatin1String(flag.Name), ASlip.IsSlipType(flag.Type));
  }
  w.Price(QStringLiteral("TechSales"), ASlip.TechSales());
  w.Price(QStringLiteral("ItemSales"), ASlip.ItemSales());
  w.Price(QStringLiteral("SubTotalSales"), ASlip.SubTotalSales());
  w.Price(QStringLiteral("TotalSales"), ASlip.TotalSales());
  w.Text(QStringLiteral("PaymentTypesString"), PaymentTypesToStr(ASlip.PaymentTypes()));

  const TSlipServiceList& services = ASlip.Services();
  // Visit-kind lines carry the key instead of an index: the key "S1" gives "S1.StaffKey". The
  // count alone therefore does not lead to them; a reader has to know the keys.
  w.Integer(QStringLiteral("ServiceCount"), services.Count());
  for (const TSlipService* service : services) {
    // The key becomes part of the name: escaped too, so that it stays on its line.
    const QString key = EscapeSummaryText(service->GetKey());
    // The writer leaves names alone, so the key is escaped once. A reader passes the plain key,
    // since ReadSummaryValue escapes the name itself.
    w.Text(key + QLatin1String(".StaffKey"), service->StaffKey());
    w.Flag(key + QLatin1String(".IsNamed"), service->IsNamed());
    w.Integer(key + QLatin1String(".CustomerType"), int(service->CustomerType()));
  }

  const TSlipItemList& items = ASlip.Items();
  // MenuCount bounds the indexes below: with 3 menus the lines run from Items[0] to Items[2]. The
  // ItemCount line further down is a separate figure of the slip and does not bound them.
  w.Integer(QStringLiteral("MenuCount"), items.Count());
  for (int n = 0; n < items.Count(); ++n) {
    const TSlipItem& item = *items[n];
    w.Text(Indexed("Items[", n, "].Key"), item.GetKey());
    w.Text(Indexed("Items[", n, "].Name"), item.GetDisplayName());
    w.Integer(Indexed("Items[", n, "].Count"), item.Count());
    w.Integer(Indexed("Items[", n, "].Kind"), int(item.Kind()));
    w.Text(Indexed("Items[", n, "].CategoryKey"), item.CategoryKey());
    w.Text(Indexed("Items[", n, "].ServiceKey"), item.ServiceKey());
    w.Price(Indexed("Items[", n, "].TotalPrice"), item.TotalPrice());
    w.Price(Indexed("Items[", n, "].Off"), item.Off());
    w.Price(Indexed("Items[", n, "].Sales"), item.Sales());
    w.Integer(Indexed("Items[", n, "].TaxType"), int(item.TaxType()));
    // Several staff keys share one value as comma text, which a reader splits after unescaping.
    w.Text(Indexed("Items[", n, "].StaffKeys"), item.StaffKeys().CommaText());
  }
  w.Integer(QStringLiteral("TechCount"), ASlip.TechCount());
  w.Integer(QStringLiteral("ItemCount"), ASlip.ItemCount());

  const TSlipClaimList& claims = ASlip.Claims();
  w.Integer(QStringLiteral("ClaimCount"), claims.Count());
  for (int n = 0; n < claims.Count(); ++n) {
    const TSlipClaim& claim = *claims[n];
    w.Text(Indexed("Claims[", n, "].Key"), claim.GetKey());
    w.Text(Indexed("Claims[", n, "].Name"), claim.GetName());
    w.Integer(Indexed("Claims[", n, "].MenuKind"), int(claim.MenuKind()));
    w.Text(Indexed("Claims[", n, "].MenuKey"), claim.MenuKey());
    w.Text(Indexed("Claims[", n, "].StaffKey"), claim.StaffKey());
    w.Text(Indexed("Claims[", n, "].ServiceKey"), claim.ServiceKey());
    w.Text(Indexed("Claims[", n, "].CategoryKey"), claim.CategoryKey());
    w.Price(Indexed("Claims[", n, "].Price"), claim.Price());
    w.Integer(Indexed("Claims[", n, "].Count"), claim.Count());
    w.Text(Indexed("Claims[", n, "].Memo"), claim.Memo());
  }

  const TLineMemoList& warnings = ASlip.Warnings();
  w.Integer(QStringLiteral("WarningCount"), warnings.Count());
  for (int n = 0; n < warnings.Count(); ++n) {
    // These lines have no field name after the index: the whole warning is the value.
    w.Text(Indexed("Warnings[", n, "]"), warnings[n]->AsString());
  }

  const TPointHistory& point = ASlip.Point();
  // This is the state of the point system when the text is made, not a figure of the slip. The
  // point lines follow even when it is off, so a reader has to look at this flag.
  w.Flag(QStringLiteral("PointEnabled"), PointSystem.Enabled());
  w.Integer(QStringLiteral("Point.BeforePoint"), point.BeforePoint());
  w.Integer(QStringLiteral("Point.UsePoint"), point.UsePoint());
  w.Integer(QStringLiteral("Point.GetPoint"), point.GetPoint());
  w.Integer(QStringLiteral("Point.AfterPoint"), point.AfterPoint());
  w.Flag(QStringLiteral("Deleted"), ASlip.Deleted());
  w.Text(QStringLiteral("UpdateKey"), ASlip.UpdateKey());
  w.Text(QStringLiteral("UpdateTime"),
         FormatDateTime(QStringLiteral("yyyy/MM/dd HH:nn:ss"), ASlip.UpdateTime()));
  return w.Result();
}

}  // namespace pelok
