/*
 * Converts between the text of a card's stripe and a TCardData record, and fills templates with
 * named values. Decoding clears the record, then tests length, header and version in turn before
 * it reads the numbers by the version's layout; CheckCardData sets the final status, and keys are
 * built for blank and valid cards only. Encoding goes the other way and takes Header and Version
 * from the record, so the caller must have set both.
 */
#include "devices/carddata.h"

#include <climits>
#include <vector>

#include "lib/defaults.h"
#include "lib/formats.h"
#include "lib/stringlist.h"

namespace pelok {

// Decoding compares exactly the first 8 characters with this and reads the version from position
// 8, so a header of another length would need those offsets changed too.
const QString CardHeader = QStringLiteral("MOVATRIX");

namespace {

constexpr int KeyLength = 50;
constexpr int HeaderLength = 10;

// A number of the stripe; one that does not read is 0.
int CardNumber(const QString& AText) {
  return StrToIntDef(AText, 0);
}

// The mask is AWidth zeros, so 12 at width 5 becomes "00012", which keeps the fixed positions of
// version 1.
QString Padded(qint64 AValue, int AWidth) {
  return FormatFloat(QString(AWidth, QLatin1Char('0')), static_cast<double>(AValue));
}

// The separator goes in only after existing text, so an empty head gives "3_12" and not "_3_12",
// while "CUSTOMER" with 3, 12 and 450 gives "CUSTOMER_3_12_450".
QString JoinKey(const QString& AHead, std::initializer_list<int> ANumbers) {
  QString key = AHead;
  for (int n : ANumbers) {
    if (!key.isEmpty()) key += QLatin1Char('_');
    key += QString::number(n);
  }
  return key.left(KeyLength);
}

}  // namespace

void ClearCardData(TCardData& AData) {
  AData = TCardData();
}

bool CheckCardData(const TCardData& AData) {
  if (AData.CompanyID <= 0) return false;
  switch (AData.Kind) {
    case ckCustomerCard:
      return AData.ShopID > 0 && AData.CustomerID > 0;
    case ckStaffCard:
      return AData.StaffID > 0;
    case ckPrepaidCard:
      return AData.PrepaidID > 0;
    default:
      return true;
  }
}

// Only the keys of the current kind are written; a record reused for another kind keeps its old
// ones unless ClearCardData runs first.
void BuildCardDataKeys(TCardData& AData) {
  switch (AData.Kind) {
    case ckCustomerCard:
      AData.CustomerKey =
          JoinKey(QStringLiteral("CUSTOMER"), {AData.CompanyID, AData.ShopID, AData.CustomerID});
      AData.ShopKey = JoinKey(QString(), {AData.CompanyID, AData.ShopID});
      break;
    case ckStaffCard:
      AData.StaffKey = JoinKey(QStringLiteral("STAFF"), {AData.CompanyID, AData.StaffID});
      break;
    case ckPrepaidCard:
      AData.PrepaidKey = JoinKey(QStringLiteral("PREPAID"), {AData.CompanyID, AData.PrepaidID});
      break;
    default:
      break;
  }
}

// The check value: a weighted sum of the company, the kind and the kind's numbers, reduced
// to three digits. Every program that writes or checks cards calls this one function.
int GetCardCheckNumber(const TCardData& AData) {
  // Summed in 64 bits, because the weights can carry a product of two int-sized factors past the
  // int range.
  qint64 sum = 0;
  switch (AData.Kind) {
    case ckCustomerCard:
      // Company 3, shop 12 and customer 450 give 21 + 132 + 5850 + 17 = 6020, so the check value
      // is 20, written as "020". The issuing shop does not enter the sum.
      sum = 7LL * AData.CompanyID + 11LL * AData.ShopID + 13LL * AData.CustomerID + 17;
      break;
    case ckStaffCard:
      sum = 7LL * AData.CompanyID + 19LL * AData.StaffID + 23;
      break;
    case ckPrepaidCard:
      sum = 7LL * AData.CompanyID + 29LL * AData.PrepaidID + 31;
      break;
    default:
      return 0;
  }
  // The remainder takes the sign of the sum in C++, so a negative one is lifted into 0 to 999: -5
  // becomes 995.
  return static_cast<int>(((sum % 1000) + 1000) % 1000);
}

bool DecodeCardData(const QString& AText, TCardData& AData) {
  ClearCardData(AData);
  // A text must hold the 8 header characters and at least one of the version; anything shorter
  // counts as blank, whatever it contains.
  if (AText.size() < 9) {
    AData.Status = csBlank;
  } else {
    AData.Header = AText.left(8).left(HeaderLength);
    if (AData.Header != CardHeader) {
      AData.Status = csForeign;
    } else {
      AData.Version = CardNumber(AText.mid(8, 2));
      if (AData.Version <= 0) {
        AData.Status = csBadVersion;
      } else {
        if (AData.Version == 1) {
          // Version 1 has no kind field. Its date starts at position 10, company at 20, shop at 25
          // and customer at 30; the closing "@" at 40 is not examined.
          AData.Kind = ckCustomerCard;
          // The date has the card's fixed format, never the workstation's.
          const QDate date = QDate::fromString(AText.mid(10, 10), QStringLiteral("yyyy/MM/dd"));
          // An unreadable date leaves Date at 0 and has no effect on the status.
          if (date.isValid()) AData.Date = FromQDate(date);
          // The offset is added in 64 bits and the result clamped to the int range, so an extreme
          // offset cannot overflow.
          const qint64 company =
              static_cast<qint64>(CardNumber(AText.mid(20, 5))) + CompanyIDDifferenceForVer1();
          AData.CompanyID = static_cast<int>(
              qBound(static_cast<qint64>(INT_MIN), company, static_cast<qint64>(INT_MAX)));
          AData.ShopID = CardNumber(AText.mid(25, 5));
          AData.CustomerID = CardNumber(AText.mid(30, 10));
        } else if (AData.Version == 2) {
          AData.Kind = CardNumber(AText.mid(10, 2));
          // The numbers start after the two kind digits. A customer text "3;12;450;12;020" splits
          // into five parts, and four are enough here because the check value is not read.
          const QStringList parts = AText.mid(12).split(QLatin1Char(';'));
          if (parts.size() > 3) {
            AData.CompanyID = CardNumber(parts[0]);
            if (AData.Kind == ckCustomerCard) {
              AData.ShopID = CardNumber(parts[1]);
              AData.CustomerID = CardNumber(parts[2]);
              AData.IssuedShopID = CardNumber(parts[3]);
            } else if (AData.Kind == ckStaffCard) {
              AData.StaffID = CardNumber(parts[1]);
            } else if (AData.Kind == ckPrepaidCard) {
              AData.PrepaidID = CardNumber(parts[1]);
            }
          } else if (parts.size() == 3 &&
                     (AData.Kind == ckStaffCard || AData.Kind == ckPrepaidCard)) {
            // Staff and prepaid cards are written with three parts (company, number,
            // check value): they read back.
            AData.CompanyID = CardNumber(parts[0]);
            if (AData.Kind == ckStaffCard)
              AData.StaffID = CardNumber(parts[1]);
            else
              AData.PrepaidID = CardNumber(parts[1]);
          }
        }
        // A version above 2 has read no numbers, so its company is still 0 and the card ends as
        // csInvalid.
        AData.Status = CheckCardData(AData) ? csValid : csInvalid;
      }
    }
  }
  // A blank card has the cleared record's customer kind and zeros, so its customer key becomes
  // "CUSTOMER_0_0_0" and its shop key "0_0".
  if (AData.Status == csBlank || AData.Status == csValid) BuildCardDataKeys(AData);
  return AData.Status == csBlank || AData.Status == csValid;
}

QString EncodeCardData(const TCardData& AData) {
  if (AData.Version == 1) {
    return AData.Header + Padded(AData.Version, 2) +
           FormatDateTime(QStringLiteral("yyyy/MM/dd"), AData.Date) + Padded(AData.CompanyID, 5) +
           Padded(AData.ShopID, 5) + Padded(AData.CustomerID, 10) + QStringLiteral("@");
  }
  // With the system header, company 3, shop 12, customer 450 and issuing shop 12 give
  // "MOVATRIX02003;12;450;12;020": the company follows the kind digits without a separator.
  QString text = AData.Header + Padded(AData.Version, 2) + Padded(AData.Kind, 2) +
                 QString::number(AData.CompanyID);
  const QLatin1Char sep(';');
  switch (AData.Kind) {
    case ckCustomerCard:
      text += sep + QString::number(AData.ShopID) + sep + QString::number(AData.CustomerID) + sep +
              QString::number(AData.IssuedShopID);
      break;
    case ckStaffCard:
      text += sep + QString::number(AData.StaffID);
      break;
    case ckPrepaidCard:
      text += sep + QString::number(AData.PrepaidID);
      break;
    default:
      break;
  }
  return text + sep + Padded(GetCardCheckNumber(AData), 3);
}

QString ReplaceCardTags(const QString& AText, const TStringList* AValues) {
  if (!AValues) return AText;
  // One pass over the template: a value is written once and never searched again, so a
  // customer name that holds a placeholder prints as typed, and the work stays linear in the
  // template whatever the values hold.
  struct TTag {
    QString Name;
    QString Value;
  };
  std::vector<TTag> tags;
  for (int i = 0; i < AValues->Count(); ++i) {
    const QString name = AValues->Names(i);
    // An empty name would match at every position and move pos by 0, so the loop below would never
    // end.
    if (!name.isEmpty()) tags.push_back({name, AValues->ValueFromIndex(i)});
  }
  if (tags.empty()) return AText;
  QString text;
  text.reserve(AText.size());
  qsizetype pos = 0;
  while (pos < AText.size()) {
    // Where two names start at the same place, the earlier entry of the list wins.
    const TTag* found = nullptr;
    for (const TTag& tag : tags) {
      if (QStringView(AText).sliced(pos).startsWith(tag.Name, Qt::CaseSensitive)) {
        found = &tag;
        break;
      }
    }
    if (found) {
      text += found->Value;
      // Skipping the whole name resumes the search behind it in the template; the value just
      // written is in the output and is not scanned.
      pos += found->Name.size();
    } else {
      text += AText.at(pos);
      ++pos;
    }
  }
  return text;
}

}  // namespace pelok
