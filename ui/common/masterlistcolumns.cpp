// The master list's columns of each kind, after the icon, the name and the visibility.

#include <QFontMetrics>
#include <cmath>
#include <functional>

#include "lib/baselist.h"
#include "lib/cashitems.h"
#include "lib/colors.h"
#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/menutypes.h"
#include "lib/shiftdetails.h"
#include "lib/timecards.h"
#include "ui/common/masterkindtable.h"

namespace pelok {

namespace {

using TListedMasters = TBaseList<TMasterItem>;

QString ListMark(bool AValue) {
  return AValue ? QStringLiteral("○") : QStringLiteral("×");
}

// The format decides how many decimals remain, so the value need not be whole: ",0" shows 1234 as
// 1,234, while "0.00##" shows 0.5 as 0.50.
QString ListWhole(double AValue, const char* AFormat) {
  return FormatFloat(QString::fromLatin1(AFormat), AValue);
}

// A column of the kind T; an item of another class leaves it blank.
template <class T>
void AddKindColumn(TMasterListColumnTable& ATable, const char* ACaption, int AWidth,
                   TAlignment AAlignment, std::function<QString(const T&)> AText) {
  // The table knows only TMasterItem, so the typed function is wrapped in one that casts first.
  // AText is moved into that wrapper, which keeps it alive as long as the column.
  ATable.AddText(
      QString::fromUtf8(ACaption), AWidth,
      [AText = std::move(AText)](const TMasterItem& AItem) {
        // The cast goes to a pointer so that an item of another class gives nullptr and a blank
        // cell, not an exception.
        const T* item = dynamic_cast<const T*>(&AItem);
        return item ? AText(*item) : QString();
      },
      AAlignment);
}

// The names of the rows of AList whose keys AKeys holds, each followed by a space.
QString ListedNames(const TMasterList* AList, const TStringList& AKeys) {
  QString names;
  // The list is nullptr when the kind was not loaded beside this one; the cell is then blank.
  if (!AList) return names;
  // The names follow the order of AKeys, not that of the list, and a key without an item is passed
  // over. With the keys 1, 2, 3 and no item for 2, the result is the name of 1, a space, the name
  // of 3 and a space.
  for (int i = 0; i < AKeys.Count(); ++i)
    if (const TMasterItem* item = TListedMasters::Find(*AList, AKeys.Strings(i)))
      names += item->Name() + QLatin1Char(' ');
  return names;
}

QString ListedName(const TMasterList* AList, const QString& AKey, bool AEmptyIfMissing) {
  // Without a list the text is blank whatever AEmptyIfMissing says; the flag matters only to a
  // search in a loaded list.
  return AList ? TListedMasters::FindName(*AList, AKey, AEmptyIfMissing) : QString();
}

// The body on one line, cut with "..." to nine tenths of the column's width.
QString ShortenedListText(const QString& ABody, const TExGrid* AGrid, int ACol) {
  // Works on a copy, because replace changes the string it is called on and the body belongs to
  // the item.
  const QString body = QString(ABody).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  // Without a grid there is neither a font nor a width to measure against, so the body is returned
  // uncut.
  if (!AGrid) return body;
  const QFontMetrics metrics(AGrid->font());
  // Read again on every call, so the cut follows the column when its width changes. A width of 260
  // gives a limit of 234.
  const int limit = int(std::nearbyint(0.9 * AGrid->ColWidths(ACol)));
  QString result;
  // Grows the text one character at a time and stops at the first one that reaches the limit. A
  // body that fits runs through to the end and comes back whole; an empty one never enters the
  // loop.
  for (const QChar c : body) {
    result += c;
    // Measures with six dots though three are added, which leaves some room to spare. If the limit
    // is 234 and six dots take 24, the loop stops once the text itself is about 210 wide. The
    // character that reached the limit is kept.
    if (metrics.horizontalAdvance(result + QStringLiteral("......")) >= limit) {
      // When the character that reached the limit is also the last one, nothing has been cut and
      // no dots are added.
      if (result.size() < body.size()) result += QStringLiteral("...");
      break;
    }
  }
  return result;
}

}  // namespace

// The lookups are not needed here, but the parameter must stay: the function has to fit
// TMasterListFragment to be named in a row. The same holds for the other functions below that
// leave it unnamed.
void ReasonListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TReason>(ATable, "種別", 64, taCenter,
                         [](const TReason& A) { return GetReasonKindCaption(A.Kind()); });
}

void GenerationListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TGeneration>(ATable, "年齢の範囲", 200, taLeftJustify,
                             [](const TGeneration& A) { return A.Information(); });
}

void CycleListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TCycle>(ATable, "日数の範囲", 200, taLeftJustify,
                        [](const TCycle& A) { return A.Information(); });
}

// The columns appear in the order they are added. The selection dialog's kWorkSelect shows the
// same three values in the same formats.
void WorkListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TWork>(ATable, "時間[分]", 100, taRightJustify,
                       [](const TWork& A) { return QString::number(A.Minutes()); });
  // The format drops a decimal that is zero: 2 points show as 2, and 1.5 as 1.5.
  AddKindColumn<TWork>(ATable, "ポイント", 100, taRightJustify,
                       [](const TWork& A) { return ListWhole(A.Point(), "0.#"); });
  // Shows the price before tax, with thousands separated: 1234 becomes 1,234.
  AddKindColumn<TWork>(ATable, "金額", 100, taRightJustify,
                       [](const TWork& A) { return ListWhole(A.Price().WithoutTax, ",0"); });
}

void JobListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TJob>(ATable, "要確認", 64, taCenter,
                      [](const TJob& A) { return ListMark(A.UnFixed()); });
}

// The colour column's text is the colour's name, which the list paints as a swatch.
void StaffRankListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TStaffRank>(ATable, "種別", 64, taLeftJustify,
                            [](const TStaffRank& A) { return GetStaffKindCaption(A.StaffKind()); });
  // Must stay the second column added here, because PaintColorSwatch looks for the colour by its
  // position in the list.
  AddKindColumn<TStaffRank>(ATable, "色", 28, taCenter,
                            [](const TStaffRank& A) { return ColorToString(A.Color()); });
}

// The two marks use the same tests as the selection dialog's kServiceSelect; keep both in step.
void ServiceListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TService>(ATable, "技術", 64, taCenter, [](const TService& A) {
    return ListMark(A.MenuKinds().Contains(mkTech));
  });
  AddKindColumn<TService>(ATable, "店販", 64, taCenter, [](const TService& A) {
    return ListMark(A.MenuKinds().Contains(mkItem));
  });
}

void CourseMenuListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  // The price is asked for by the menu's own tax type, so the amount agrees with the tax type
  // shown in the next column.
  AddKindColumn<TSaleMenu>(ATable, "コース料金", 80, taRightJustify, [](const TSaleMenu& A) {
    return ListWhole(A.Price().GetValue(A.TaxType()), ",0");
  });
  AddKindColumn<TSaleMenu>(ATable, "税種別", 64, taCenter,
                           [](const TSaleMenu& A) { return TaxTypeToStr(A.TaxType()); });
  AddKindColumn<TSaleMenu>(ATable, "内容", 260, taLeftJustify,
                           [](const TSaleMenu& A) { return A.GetSubMenuNames(); });
}

void AggregateListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TAggregateCategory>(ATable, "種別", 80, taCenter, [](const TAggregateCategory& A) {
    return GetMenuKindCaption(A.MenuKind());
  });
  // Added second, after the menu kind, so that it lands in the column PaintColorSwatch fills; the
  // name returned here is what the painter turns back into a colour.
  AddKindColumn<TAggregateCategory>(ATable, "色", 28, taCenter, [](const TAggregateCategory& A) {
    return ColorToString(A.Color());
  });
  // This number is the bit, or bits, that CategoryListColumns tests against a menu category's
  // Aggregates.
  AddKindColumn<TAggregateCategory>(
      ATable, "値", 80, taRightJustify,
      [](const TAggregateCategory& A) { return QString::number(A.Parameter()); });
}

void CategoryListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups) {
  // The cells keep a pointer to the lookups and read the fields each time they are asked for a
  // text. Lists stored in the lookups after the columns were added are therefore seen; copying a
  // field here would fix whatever it held at this moment. The other functions that use lookups do
  // the same.
  const TMasterListLookups* lookups = &ALookups;
  AddKindColumn<TMenuCategory>(ATable, "来店種別", 100, taLeftJustify,
                               [lookups](const TMenuCategory& A) {
                                 return ListedName(lookups->Services, A.ServiceKey(), false);
                               });
  AddKindColumn<TMenuCategory>(ATable, "種別", 80, taCenter, [](const TMenuCategory& A) {
    return GetMenuKindCaption(A.MenuKind());
  });
  // A category stores its aggregates as bits, and each aggregate whose Parameter shares a bit with
  // them is named. With Aggregates 5, the parameters 1 and 4 match (5 & 1 = 1, 5 & 4 = 4) and 2
  // does not (5 & 2 = 0); a parameter of 0 can never match. The names come in the order of the
  // loaded list, and the cell is blank when that list was not loaded.
  AddKindColumn<TMenuCategory>(
      ATable, "集計カテゴリ", 160, taLeftJustify, [lookups](const TMenuCategory& A) {
        QString aggregates;
        if (lookups->TotalsCategories)
          for (const TMasterItem* sub : *lookups->TotalsCategories)
            if (auto* aggregate = dynamic_cast<const TAggregateCategory*>(sub);
                aggregate && (aggregate->Parameter() & A.Aggregates()) > 0)
              aggregates += aggregate->Name() + QLatin1Char(' ');
        return aggregates;
      });
  // The count is not worked out here: LoadCategories has it written to the items after loading
  // them.
  AddKindColumn<TMenuCategory>(
      ATable, "メニュー数", 64, taRightJustify,
      [](const TMenuCategory& A) { return ListWhole(A.MenuCount(), ",0"); });
  AddKindColumn<TMenuCategory>(ATable, "作業数", 64, taRightJustify, [](const TMenuCategory& A) {
    // Counts the keys the category holds without looking them up, so this kind needs no list of
    // works beside it.
    return QString::number(A.WorkKeys().Count());
  });
}

void CashCategoryListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TCashCategory>(ATable, "種別", 100, taCenter, [](const TCashCategory& A) {
    return CashDirectionToStr(A.Direction());
  });
}

void ClaimListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups) {
  // The claim row must name "CATEGORY" and "WORK" as its lookup types, since they fill the two
  // lists read below.
  const TMasterListLookups* lookups = &ALookups;
  AddKindColumn<TClaim>(ATable, "カテゴリ", 100, taLeftJustify, [lookups](const TClaim& A) {
    return ListedName(lookups->MenuCategories, A.CategoryKey(), false);
  });
  // A claim may hold several works, so their names are joined in the order of its keys.
  AddKindColumn<TClaim>(ATable, "作業", 160, taLeftJustify, [lookups](const TClaim& A) {
    return ListedNames(lookups->WorkSteps, A.WorkKeys());
  });
}

void ShiftListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  // Takes the grid's default width, as does the day rate below.
  AddKindColumn<TShiftDetail>(ATable, "略称", kMasterListDefaultWidth, taCenter,
                              [](const TShiftDetail& A) { return A.ShortName(); });
  AddKindColumn<TShiftDetail>(ATable, "適用", 100, taCenter, [](const TShiftDetail& A) {
    return GetTimeCardShiftCaption(A.Shift());
  });
  // Shows at least two decimals and at most four: 1 becomes 1.00 and 0.125 stays 0.125.
  AddKindColumn<TShiftDetail>(
      ATable, "日数比率", kMasterListDefaultWidth, taCenter,
      [](const TShiftDetail& A) { return ListWhole(A.DayRate(), "0.00##"); });
  // In these formats nn stands for the minutes. A shift from 9:00 to 18:00 shows as 09:00～18:00.
  AddKindColumn<TShiftDetail>(ATable, "勤務時間", 160, taLeftJustify, [](const TShiftDetail& A) {
    return FormatDateTime(QStringLiteral("hh:nn"), A.TimeRange().StartTime()) +
           QStringLiteral("～") + FormatDateTime(QStringLiteral("hh:nn"), A.TimeRange().EndTime());
  });
}

void ShiftGroupListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups) {
  const TMasterListLookups* lookups = &ALookups;
  // A group holds only the keys of its shifts; the names come from the list loaded for its row's
  // lookup type "SHIFT".
  AddKindColumn<TShiftDetailGroup>(ATable, "勤務詳細", 300, taLeftJustify,
                                   [lookups](const TShiftDetailGroup& A) {
                                     return ListedNames(lookups->ShiftDetails, A.ShiftKeys());
                                   });
}

void AttendanceListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TAttendanceDetail>(
      ATable, "適用", 160, taLeftJustify, [](const TAttendanceDetail& A) {
        // The second argument separates the captions when the item covers several kinds of
        // attendance.
        return GetAttendanceKindsCaption(A.Attendances(), QStringLiteral(" "));
      });
}

void CreditListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  // The rate is a fraction and is multiplied for display, as in the selection dialog's
  // kCreditSelect: 0.03 shows as 3%.
  AddKindColumn<TCreditCard>(ATable, "料率", 100, taLeftJustify,
                             [](const TCreditCard& A) { return ListWhole(A.Rate() * 100, "0%"); });
}

void DiscountListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups) {
  const TMasterListLookups* lookups = &ALookups;
  AddKindColumn<TDiscountItem>(
      ATable, "対象", 240, taLeftJustify, [lookups](const TDiscountItem& A) {
        // The target starts with the menu kinds; the categories follow in brackets, and only when
        // the discount holds category keys.
        QString target = MenuKindsToString(A.Kinds(), true);
        if (A.Categories().Count() > 0)
          target += QStringLiteral(" (") + ListedNames(lookups->MenuCategories, A.Categories()) +
                    QLatin1Char(')');
        return target;
      });
  AddKindColumn<TDiscountItem>(ATable, "値引方法", 80, taLeftJustify, [](const TDiscountItem& A) {
    return GetDiscountKindCaption(A.DiscountKind());
  });
  AddKindColumn<TDiscountItem>(ATable, "内容", 80, taLeftJustify,
                               [](const TDiscountItem& A) { return A.ValueAsString(true); });
}

void MailAccountListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TMailAccount>(ATable, "差出人", 130, taLeftJustify,
                              [](const TMailAccount& A) { return A.SenderName(); });
  AddKindColumn<TMailAccount>(ATable, "メールアドレス", 200, taLeftJustify,
                              [](const TMailAccount& A) { return A.MailAddress(); });
}

void MailFilterListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups) {
  const TMasterListLookups* lookups = &ALookups;
  AddKindColumn<TMailFilter>(ATable, "アカウント", 160, taLeftJustify,
                             [lookups](const TMailFilter& A) {
                               // Passes true, unlike the lookups of menu categories and claims, so
                               // that an account missing from the list leaves the cell blank.
                               return ListedName(lookups->MailAccounts, A.MailAccountKey(), true);
                             });
  AddKindColumn<TMailFilter>(ATable, "動作", 160, taLeftJustify, [](const TMailFilter& A) {
    return GetMailFilterDestinationKindCaption(A.DestinationKind());
  });
}

void TagListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TTagItem>(ATable, "カテゴリ", 200, taLeftJustify, [](const TTagItem& A) {
    QString categories;
    // The captions follow the order of the loop and not that of the set, so a tag for both always
    // names the customer category first. A new tag category shows up here only once it is added to
    // the loop's list.
    for (TTagCategory c : {tcCustomer, tcSlip})
      if (A.Categories().Contains(c)) categories += GetTagCategoryCaption(c) + QLatin1Char(' ');
    return categories;
  });
}

void MenuRankListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TMenuRank>(ATable, "税種別", 120, taLeftJustify,
                           [](const TMenuRank& A) { return TaxTypeToStr(A.TaxType()); });
  AddKindColumn<TMenuRank>(ATable, "金額の範囲", 200, taLeftJustify, [](const TMenuRank& A) {
    return A.Name() + ListWhole(A.MinPrice(), ",0") + QStringLiteral(" 円 ～ ") +
           ListWhole(A.MaxPrice(), ",0") + QStringLiteral(" 円");
  });
}

// The body is cut to its column's width in the list's grid.
void TemplateListColumns(TMasterListColumnTable& ATable, const TMasterListLookups& ALookups) {
  const TMasterListLookups* lookups = &ALookups;
  AddKindColumn<TTemplateText>(ATable, "種別", 80, taCenter, [](const TTemplateText& A) {
    return GetTemplateKindCaption(A.Kind());
  });
  AddKindColumn<TTemplateText>(ATable, "カテゴリ", 120, taLeftJustify,
                               [](const TTemplateText& A) { return A.Category(); });
  // The number of columns so far is the index the next one will get, so this must be read right
  // before the body column is added. With the three common columns and the two above it is 5.
  // Taking it from the table keeps it right when a column is added in front.
  const int bodyCol = ATable.Count();
  AddKindColumn<TTemplateText>(ATable, "内容", 260, taLeftJustify,
                               [lookups, bodyCol](const TTemplateText& A) {
                                 // The grid is read from the lookups when the cell is drawn, so it
                                 // may be set after the columns are added.
                                 return ShortenedListText(A.Body(), lookups->Grid, bodyCol);
                               });
}

void TimePeriodListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  AddKindColumn<TTimePeriod>(ATable, "開始", 100, taLeftJustify, [](const TTimePeriod& A) {
    // As in the shift times, nn is the minutes: half past nine shows as 09:30.
    return A.StartTime().ToString(QStringLiteral("hh:nn"));
  });
  AddKindColumn<TTimePeriod>(ATable, "終了", 100, taLeftJustify, [](const TTimePeriod& A) {
    return A.EndTime().ToString(QStringLiteral("hh:nn"));
  });
  AddKindColumn<TTimePeriod>(ATable, "適用", 200, taLeftJustify, [](const TTimePeriod& A) {
    QString usages;
    // Tests the usages one by one in this fixed order; a period used for both shows both captions,
    // and one used for neither leaves the cell blank.
    for (TTimePeriodUsage u : {tpuShift, tpuCurriculum})
      if (A.Usages().Contains(u)) usages += GetTimePeriodUsageCaption(u) + QLatin1Char(' ');
    return usages;
  });
}

// The counts the list wrote into each company's properties when it loaded.
void SubsidiaryListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  // Each pair joins a caption to the property LoadSubsidiaries writes; the names must be the same
  // in both places.
  for (const auto& [caption, name] :
       {std::pair{"店舗数", "ShopCount"}, std::pair{"スタッフ数", "StaffCount"}}) {
    // The name is made into a string the cell function can keep by value, since the loop's own
    // variables are gone by the time a cell is drawn.
    const QString property = QString::fromLatin1(name);
    // Uses the base class because the counts lie in the properties every master item has, so no
    // item is left blank for its class.
    AddKindColumn<TMasterItem>(
        ATable, caption, 100, taRightJustify, [property](const TMasterItem& A) {
          // The property is text and becomes a number again only to be formatted: "1234" shows as
          // 1,234. Text that is blank or no number converts to 0, so the cell shows 0.
          return ListWhole(A.Properties().Values(property).toLongLong(), ",0");
        });
  }
}

}  // namespace pelok
