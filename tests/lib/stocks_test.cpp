/*
 * Covers the captions of stock movements, the stock line with its count, and the adjustment that
 * owns a list of such lines. At its centre is the counterpart of a move between shops: the
 * direction turns, the two shops trade places, the lines are copied and the source stays as it
 * was. The copying, comparison and JSON tests mostly start from the same sample move and alter it
 * in small steps. The pinned clock makes default dates and the timestamps in the JSON predictable.
 */
#include "lib/stocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// The time of day matters as well: 09:30:45 appears in the register and update times of the
// expected JSON, while an adjustment's own date defaults to this day at midnight.
const TDateTime PinnedNow = EncodeDateTime(2024, 6, 15, 9, 30, 45, 0);

// Holds the clock still for the length of one test. The caption tests do without it because they
// involve no dates.
class StockTest : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{PinnedNow};
};

// Returns an owned line that can be handed straight to an Items() list. The name is built from the
// key, so lines with different keys differ in name too, while the price is the same for each.
std::unique_ptr<TStockItem> Line(const QString& AKey, int ACount) {
  auto line = std::make_unique<TStockItem>();
  line->SetKey(AKey);
  line->SetName(QStringLiteral("商品") + AKey);
  line->SetCount(ACount);
  line->SetPrice(TPrice(1000, 100, 1100));
  return line;
}

// An outgoing move of two products from shop 1_1 to shop 1_2.
void FillMove(TStockAdjustment& AMove) {
  AMove.SetID(40);
  AMove.SetKey(QStringLiteral("STOCK_1_40"));
  AMove.SetName(QStringLiteral("本店"));
  AMove.SetMemo(QStringLiteral("月末補充"));
  // Number and key name the same shop, 1 and 1_1; the tests expect the two to stay in step.
  AMove.ApplyShopParam(1, QStringLiteral("1_1"));
  AMove.SetKind(-1);
  // This reason and the relation kind on the next line together make the record a move to a shop.
  // CreateDestination builds a counterpart only when both hold; the related key then names the
  // receiving shop.
  AMove.SetReason(srMove);
  AMove.SetRelativeKind(srShop);
  AMove.SetRelativeKey(QStringLiteral("1_2"));
  AMove.SetStaffKey(QStringLiteral("STAFF_1_3"));
  AMove.SetDate(EncodeDate(2024, 6, 10));
  AMove.Items().Add(Line(QStringLiteral("MENU_1_5"), 3));
  AMove.Items().Add(Line(QStringLiteral("MENU_1_6"), 1));
}

// --- captions and pick lists -------------------------------------------------------

TEST(StockCaptions, KindsAndReasons) {
  // The kind is a signed number: -1 is goods out, 0 a stocktaking and 1 goods in. A 2 is none of
  // these and gives an empty caption.
  EXPECT_EQ(StockDirectionToStr(-1), QStringLiteral("出庫"));
  EXPECT_EQ(StockDirectionToStr(0), QStringLiteral("棚卸し"));
  EXPECT_EQ(StockDirectionToStr(1), QStringLiteral("入庫"));
  EXPECT_EQ(StockDirectionToStr(2), QString());

  QStringList captions;
  for (int i = 0; i < StockReasonCount; ++i) captions << StockReasonToStr(TStockReason(i));
  EXPECT_EQ(captions, QStringList({"不明", "販売", "店内使用", "店舗移動", "仕入れ", "返品",
                                   "スタッフ購入"}));
  EXPECT_EQ(StockReasonToStr(TStockReason(StockReasonCount)), QString());
  // JSON stores reasons and relation kinds as numbers, so reordering either enumeration would
  // change the meaning of stored text. The shared prefix hides that srByStaff is a reason, while
  // srOrder and srShop are relation kinds.
  EXPECT_EQ(int(srByStaff), 6);
  EXPECT_EQ(int(srOrder), 5);
  EXPECT_EQ(int(srShop), 3);
}

TEST(StockCaptions, AttachStockReasons) {
  TStringList list;
  list.Add(QStringLiteral("old"));
  // The move is named first, yet the entries follow the enumeration: sales with 1, then the move
  // with 3. The old entry is gone.
  EXPECT_EQ(AttachStockReasons(&list, QString(), TStockReasons{srMove, srSales}), 2);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), QStringLiteral("販売"));
  EXPECT_EQ(list.Integers(0), 1);
  EXPECT_EQ(list.Strings(1), QStringLiteral("店舗移動"));
  EXPECT_EQ(list.Integers(1), 3);

  // The prefix goes in front of each caption, so the attached integer and not the text identifies
  // the reason.
  EXPECT_EQ(
      AttachStockReasons(&list, QStringLiteral("理由: "), TStockReasons{srUnknown, srByStaff}), 2);
  EXPECT_EQ(list.Strings(0), QStringLiteral("理由: 不明"));
  EXPECT_EQ(list.Integers(0), 0);
  EXPECT_EQ(list.Strings(1), QStringLiteral("理由: スタッフ購入"));
  EXPECT_EQ(list.Integers(1), 6);

  // An empty set still clears the list and returns 0; -1 is kept for a missing list.
  EXPECT_EQ(AttachStockReasons(&list, QString(), TStockReasons()), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(AttachStockReasons(nullptr, QString(), TStockReasons{srSales}), -1);
}

// --- TStockItem --------------------------------------------------------------------

TEST_F(StockTest, LineIsASaleMenuWithACount) {
  // A line reports the master type of a menu, MENU, and adds a count and a relation key that start
  // out as 0 and empty.
  TStockItem line;
  EXPECT_EQ(line.MasterType(), QStringLiteral("MENU"));
  EXPECT_EQ(line.Price(), TPrice());
  EXPECT_EQ(line.Count(), 0);
  EXPECT_TRUE(line.RelativeKey().isEmpty());

  line.SetKey(QStringLiteral("MENU_1_5"));
  line.SetComment(QStringLiteral("c"));
  // Counts may be negative and keep their sign through JSON.
  line.SetCount(-3);
  line.SetRelativeKey(QStringLiteral("ORDER_1_2_1"));
  const QString text = line.ToJsonString();
  // Only the two ends of the text are compared. The line's own two fields have to come last, after
  // those of the menu.
  EXPECT_TRUE(text.startsWith(QStringLiteral(R"({"Class":"TStockItem","ID":0,"Key":"MENU_1_5",)")))
      << text.toStdString();
  EXPECT_TRUE(
      text.endsWith(QStringLiteral(R"("Comment":"c","Count":-3,"RelativeKey":"ORDER_1_2_1"})")))
      << text.toStdString();

  // The 9 set next must give way to the -3 in the text.
  TStockItem read;
  read.SetCount(9);
  ASSERT_TRUE(read.SetJsonString(text));
  EXPECT_TRUE(read.Equals(&line));
  // This text names neither of the line's own fields, so both keep the values read before.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral(R"({"Name":"x"})")));
  EXPECT_EQ(read.Count(), -3);
  EXPECT_EQ(read.RelativeKey(), QStringLiteral("ORDER_1_2_1"));
}

TEST_F(StockTest, LineCopyAndCompare) {
  TStockItem line;
  line.SetName(QStringLiteral("シャンプー"));
  line.SetQuantity(500);
  line.SetCount(4);
  line.SetRelativeKey(QStringLiteral("ORDER_1_2_1"));

  // Quantity comes from the menu and Count from the line, so checking both shows that the two
  // halves are copied.
  auto copy = TStockItem::CreateFrom(&line);
  EXPECT_EQ(copy->Count(), 4);
  EXPECT_EQ(copy->Quantity(), 500);
  EXPECT_TRUE(copy->Equals(&line));
  // Equals tells upper from lower case in keys, unlike the lookup in FindItem.
  copy->SetRelativeKey(QStringLiteral("order_1_2_1"));
  EXPECT_FALSE(copy->Equals(&line));
  // Each change is undone before the next one, so every inequality here has a single cause.
  copy->SetRelativeKey(line.RelativeKey());
  copy->SetCount(5);
  EXPECT_FALSE(copy->Equals(&line));
  copy->SetCount(4);
  copy->SetQuantity(200);
  EXPECT_FALSE(copy->Equals(&line));

  // A plain menu is no line; copying from it takes the menu and keeps the count.
  TSaleMenu menu;
  menu.SetName(QStringLiteral("リンス"));
  EXPECT_FALSE(line.Equals(&menu));
  copy->Assign(&menu);
  EXPECT_EQ(copy->Name(), QStringLiteral("リンス"));
  EXPECT_EQ(copy->Count(), 4);
}

// --- TStockAdjustment --------------------------------------------------------------

TEST_F(StockTest, DefaultsAndTheReasonOfEachKind) {
  // The kind is -1 here as well, but the reason stays srUnknown; passing -1 explicitly, as below,
  // gives srUse.
  const TStockAdjustment plain;
  EXPECT_EQ(plain.Kind(), -1);
  EXPECT_EQ(plain.Reason(), srUnknown);
  EXPECT_EQ(plain.Date(), EncodeDate(2024, 6, 15));
  EXPECT_TRUE(plain.Enabled());
  EXPECT_EQ(plain.RelativeKind(), srNone);
  EXPECT_EQ(plain.ShopID(), 0);
  EXPECT_EQ(plain.Items().Count(), 0);
  EXPECT_TRUE(plain.Items().OwnsObjects());

  // Pairs the kind handed to the constructor with the reason it has to choose.
  struct TCase {
    TStockKind Kind;
    TStockReason Reason;
  };
  // Goods out start as use in the shop and goods in as a purchase, while a stocktaking gets no
  // particular reason.
  for (const TCase c : {TCase{-1, srUse}, TCase{0, srUnknown}, TCase{1, srPurchase}}) {
    const TStockAdjustment adjustment(c.Kind);
    EXPECT_EQ(adjustment.Kind(), c.Kind);
    EXPECT_EQ(adjustment.Reason(), c.Reason) << int(c.Kind);
    EXPECT_TRUE(adjustment.Enabled());
  }
}

TEST_F(StockTest, ShopKeyFindItem) {
  TStockAdjustment adjustment;
  // The shop number comes from the part of the key after the underscore: 1_2 gives 2 and 3_14
  // gives 14. An empty key sets the number back to 0.
  adjustment.ApplyShopKey(QStringLiteral("1_2"));
  EXPECT_EQ(adjustment.ShopKey(), QStringLiteral("1_2"));
  EXPECT_EQ(adjustment.ShopID(), 2);
  adjustment.ApplyShopKey(QStringLiteral("3_14"));
  EXPECT_EQ(adjustment.ShopID(), 14);
  adjustment.ApplyShopKey(QString());
  EXPECT_EQ(adjustment.ShopID(), 0);
  EXPECT_TRUE(adjustment.ShopKey().isEmpty());

  adjustment.ApplyShopParam(5, QStringLiteral("1_5"));
  EXPECT_EQ(adjustment.ShopID(), 5);
  EXPECT_EQ(adjustment.ShopKey(), QStringLiteral("1_5"));

  adjustment.Items().Add(Line(QStringLiteral("MENU_1_5"), 3));
  adjustment.Items().Add(Line(QStringLiteral("MENU_1_6"), 1));
  // The lookup ignores case and returns the list's own object, not a copy. The list keeps
  // ownership, so the pointer must not be deleted or used after its line is removed. An unknown
  // key gives null.
  EXPECT_EQ(adjustment.FindItem(QStringLiteral("menu_1_6")), adjustment.Items()[1]);
  EXPECT_EQ(adjustment.FindItem(QStringLiteral("MENU_1_7")), nullptr);
}

TEST_F(StockTest, CreateDestinationOfAnOutgoingMove) {
  TStockAdjustment source;
  FillMove(source);
  // The counterpart sees the same goods from the other shop: kind -1 becomes 1, shop 1_1 and
  // related key 1_2 trade places, and the shop number follows the new key to 2.
  const auto dest = TStockAdjustment::CreateDestination(source);
  EXPECT_EQ(dest->ClassName(), QStringLiteral("TStockAdjustment"));
  // The counterpart is a new record, so ID and key start empty. The source's key lives on as
  // SourceKey, which ties the two together.
  EXPECT_EQ(dest->ID(), 0);
  EXPECT_TRUE(dest->Key().isEmpty());
  EXPECT_EQ(dest->Kind(), 1);
  EXPECT_EQ(dest->ShopKey(), QStringLiteral("1_2"));
  EXPECT_EQ(dest->ShopID(), 2);
  EXPECT_EQ(dest->RelativeKey(), QStringLiteral("1_1"));
  EXPECT_EQ(dest->SourceKey(), QStringLiteral("STOCK_1_40"));
  // The caption joins the source's name to a wording for the direction, here "moved from".
  EXPECT_EQ(dest->Caption(), QStringLiteral("本店から移動"));
  // The rest is the source's.
  EXPECT_EQ(dest->Reason(), srMove);
  EXPECT_EQ(dest->RelativeKind(), srShop);
  EXPECT_EQ(dest->StaffKey(), QStringLiteral("STAFF_1_3"));
  EXPECT_EQ(dest->Date(), EncodeDate(2024, 6, 10));
  EXPECT_EQ(dest->Name(), QStringLiteral("本店"));
  EXPECT_EQ(dest->Memo(), QStringLiteral("月末補充"));
  EXPECT_TRUE(dest->Enabled());
  // Copies of the lines, not the source's objects.
  ASSERT_EQ(dest->Items().Count(), 2);
  // Equal content in different objects is required because both lists own their lines; a shared
  // line would be deleted twice.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(dest->Items()[i], source.Items()[i]);
    EXPECT_TRUE(dest->Items()[i]->Equals(source.Items()[i])) << i;
  }
  EXPECT_TRUE(dest->Items().OwnsObjects());

  // The source is untouched.
  EXPECT_EQ(source.ID(), 40);
  EXPECT_EQ(source.Kind(), -1);
  EXPECT_EQ(source.ShopKey(), QStringLiteral("1_1"));
  EXPECT_TRUE(source.Caption().isEmpty());
}

TEST_F(StockTest, CreateDestinationTurnsEveryOtherKindIntoGoodsOut) {
  for (const TStockKind kind : {TStockKind(1), TStockKind(0)}) {
    TStockAdjustment source;
    FillMove(source);
    // Kinds 1 and 0 both yield goods out, so a counterpart of kind 0 is not a stocktaking itself.
    // The caption switches from "moved from" to "moved to".
    source.SetKind(kind);
    const auto dest = TStockAdjustment::CreateDestination(source);
    EXPECT_EQ(dest->Kind(), -1) << int(kind);
    EXPECT_EQ(dest->Caption(), QStringLiteral("本店へ移動")) << int(kind);
    // The two shops trade places here too, whatever the direction.
    EXPECT_EQ(dest->ShopKey(), QStringLiteral("1_2"));
    EXPECT_EQ(dest->RelativeKey(), QStringLiteral("1_1"));
  }
}

TEST_F(StockTest, CreateDestinationOfAnythingButAMoveToAShopIsAPlainCopy) {
  // Each entry breaks one of the two conditions for a counterpart, the reason or the relation
  // kind, and leaves the rest of the sample move alone.
  const std::vector<std::pair<const char*, std::function<void(TStockAdjustment&)>>> sources = {
      {"reason purchase", [](TStockAdjustment& s) { s.SetReason(srPurchase); }},
      {"relation slip", [](TStockAdjustment& s) { s.SetRelativeKind(srSlip); }},
      {"relation none", [](TStockAdjustment& s) { s.SetRelativeKind(srNone); }},
  };
  for (const auto& [name, change] : sources) {
    TStockAdjustment source;
    FillMove(source);
    change(source);
    const auto dest = TStockAdjustment::CreateDestination(source);
    EXPECT_EQ(dest->ID(), 0) << name;
    EXPECT_TRUE(dest->Key().isEmpty()) << name;
    // Apart from the identity everything equals the source.
    dest->SetID(source.ID());
    dest->SetKey(source.Key());
    EXPECT_TRUE(dest->Equals(&source)) << name;
    // Nothing is turned round in this case: goods still leave shop 1_1, and there is no SourceKey
    // or caption pointing to the source.
    EXPECT_EQ(dest->Kind(), -1) << name;
    EXPECT_EQ(dest->ShopKey(), QStringLiteral("1_1")) << name;
    EXPECT_TRUE(dest->SourceKey().isEmpty()) << name;
    EXPECT_TRUE(dest->Caption().isEmpty()) << name;
  }
}

TEST_F(StockTest, AssignReplacesTheLinesWithCopies) {
  TStockAdjustment source;
  FillMove(source);
  source.SetCaption(QStringLiteral("移動"));
  source.SetSourceKey(QStringLiteral("STOCK_1_39"));
  source.SetAffectedKey(QStringLiteral("STOCK_1_50"));
  source.SetEnabled(false);

  // The target starts with another kind and a line of its own, so anything left over from its old
  // state would show.
  TStockAdjustment copy(1);
  copy.Items().Add(Line(QStringLiteral("MENU_1_9"), 7));
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.ShopID(), 1);
  EXPECT_EQ(copy.Kind(), -1);
  EXPECT_FALSE(copy.Enabled());
  EXPECT_EQ(copy.AffectedKey(), QStringLiteral("STOCK_1_50"));
  ASSERT_EQ(copy.Items().Count(), 2);
  // The old line is gone: copying replaces the list and does not append to it.
  EXPECT_EQ(copy.FindItem(QStringLiteral("MENU_1_9")), nullptr);
  // A later change to the source must not reach the copy, whose first line still counts 3.
  source.Items()[0]->SetCount(99);
  EXPECT_EQ(copy.Items()[0]->Count(), 3);

  // Source and target are the same object here, so clearing the target's lines before copying them
  // would lose them.
  copy.Assign(&copy);  // copying onto itself keeps the lines
  EXPECT_EQ(copy.Items().Count(), 2);
}

TEST_F(StockTest, EqualsComparesEachFieldAndTheLines) {
  // Each entry changes one thing in a copy. Shop number and key are set separately, since either
  // alone must break equality, and the entries marked "case" differ only in letter case. Line
  // contents, number and order are tried one by one. A new field needs an entry here, or Equals
  // could miss it unnoticed.
  const std::vector<std::pair<const char*, std::function<void(TStockAdjustment&)>>> changes = {
      {"ShopID", [](TStockAdjustment& a) { a.SetShopID(2); }},
      {"ShopKey", [](TStockAdjustment& a) { a.SetShopKey(QStringLiteral("1_10")); }},
      {"Enabled", [](TStockAdjustment& a) { a.SetEnabled(false); }},
      {"Kind", [](TStockAdjustment& a) { a.SetKind(0); }},
      {"Reason", [](TStockAdjustment& a) { a.SetReason(srReturn); }},
      {"Date", [](TStockAdjustment& a) { a.SetDate(EncodeDate(2024, 6, 11)); }},
      {"RelativeKind", [](TStockAdjustment& a) { a.SetRelativeKind(srOrder); }},
      {"RelativeKey", [](TStockAdjustment& a) { a.SetRelativeKey(QStringLiteral("1_3")); }},
      {"StaffKey case", [](TStockAdjustment& a) { a.SetStaffKey(QStringLiteral("staff_1_3")); }},
      {"SourceKey", [](TStockAdjustment& a) { a.SetSourceKey(QStringLiteral("S")); }},
      {"AffectedKey", [](TStockAdjustment& a) { a.SetAffectedKey(QStringLiteral("A")); }},
      {"Caption case", [](TStockAdjustment& a) { a.SetCaption(QStringLiteral("移動 a")); }},
      {"line count", [](TStockAdjustment& a) { a.Items()[1]->SetCount(2); }},
      {"line removed", [](TStockAdjustment& a) { a.Items().Delete(1); }},
      {"lines swapped", [](TStockAdjustment& a) { a.Items().Exchange(0, 1); }},
      {"base Memo", [](TStockAdjustment& a) { a.SetMemo(QString()); }},
  };
  TStockAdjustment a;
  FillMove(a);
  a.SetCaption(QStringLiteral("移動 A"));
  for (const auto& [name, change] : changes) {
    TStockAdjustment b;
    b.Assign(&a);
    ASSERT_TRUE(b.Equals(&a));
    change(b);
    EXPECT_FALSE(b.Equals(&a)) << name;
    // Asking from the other side checks that equality is symmetric.
    EXPECT_FALSE(a.Equals(&b)) << name;
  }

  TStockAdjustment b;
  b.Assign(&a);
  b.SetDate(EncodeDateTime(2024, 6, 10, 18, 0, 0, 0));  // the same day
  EXPECT_TRUE(b.Equals(&a));

  // An object of another class is simply unequal and raises no error.
  const TStockItem line;
  EXPECT_FALSE(a.Equals(&line));
}

TEST_F(StockTest, JsonKeysInTheirStoredOrder) {
  TStockAdjustment adjustment(0);
  adjustment.SetID(41);
  adjustment.SetKey(QStringLiteral("STOCK_1_41"));
  adjustment.ApplyShopParam(1, QStringLiteral("1_1"));
  adjustment.SetStaffKey(QStringLiteral("STAFF_1_3"));
  adjustment.SetCaption(QStringLiteral("棚卸し 6月"));
  adjustment.SetEnabled(false);
  adjustment.SetRelativeKind(srAdjustment);
  adjustment.SetRelativeKey(QStringLiteral("STOCK_1_20"));
  adjustment.SetSourceKey(QStringLiteral("STOCK_1_19"));
  adjustment.SetAffectedKey(QStringLiteral("STOCK_1_60"));
  // The whole text is compared, so field order, defaults and number and date formats are all fixed
  // here. The adjustment's own fields run from ShopID to Items, after the base fields. Kind 0 is
  // the stocktaking, RelativeKind 1 is srAdjustment, and Date has no time of day although the
  // timestamps do.
  const QString expected = QStringLiteral(
      R"({"Class":"TStockAdjustment","ID":41,"Key":"STOCK_1_41","InputKey":"","Name":"",)"
      R"("ShortName":"","Deleted":false,"RegisterTime":"2024/06/15 09:30:45",)"
      R"("UpdateTime":"2024/06/15 09:30:45","UpdateKey":"","Value":"","SortIndex":-1,)"
      R"("Memo":"","Tags":";[END]","OwnsRelative":false,"Color":16777215,)"
      R"("ShopID":1,"ShopKey":"1_1","StaffKey":"STAFF_1_3","Caption":"棚卸し 6月",)"
      R"("Enabled":false,"Kind":0,"Reason":0,"Date":"2024/06/15 00:00:00",)"
      R"("RelativeKind":1,"RelativeKey":"STOCK_1_20","SourceKey":"STOCK_1_19",)"
      R"("AffectedKey":"STOCK_1_60","Items":[]})");
  EXPECT_EQ(adjustment.ToJsonString(), expected);

  TStockAdjustment read;
  ASSERT_TRUE(read.SetJsonString(expected));
  EXPECT_TRUE(read.Equals(&adjustment));
  // A new adjustment starts at -1, so this 0 must have come from the text.
  EXPECT_EQ(read.Kind(), 0);
}

TEST_F(StockTest, JsonCarriesTheLines) {
  TStockAdjustment move;
  FillMove(move);
  move.Items()[1]->SetRelativeKey(QStringLiteral("ORDER_1_2_1"));
  const QString text = move.ToJsonString();
  EXPECT_TRUE(text.contains(QStringLiteral(R"("AffectedKey":"","Items":[{"Class":"TStockItem",)")));
  // Items closes the text, so the last line's fields are followed only by the closing brackets.
  EXPECT_TRUE(text.endsWith(QStringLiteral(R"("Count":1,"RelativeKey":"ORDER_1_2_1"}]})")));

  // The reading object has another kind and an extra line; equality below needs both to be
  // replaced.
  TStockAdjustment read(1);
  read.Items().Add(Line(QStringLiteral("MENU_1_9"), 7));
  ASSERT_TRUE(read.SetJsonString(text));
  EXPECT_TRUE(read.Equals(&move));
  ASSERT_EQ(read.Items().Count(), 2);
  EXPECT_EQ(read.Items()[0]->Count(), 3);
  EXPECT_EQ(read.Items()[1]->RelativeKey(), QStringLiteral("ORDER_1_2_1"));
}

TEST_F(StockTest, JsonReadingOfMissingAndOddKeys) {
  TStockAdjustment move;
  FillMove(move);
  // Only two keys are present, so the other plain fields must come through unchanged.
  ASSERT_TRUE(move.SetJsonString(QStringLiteral(R"({"Caption":"c","Kind":1})")));
  EXPECT_EQ(move.Caption(), QStringLiteral("c"));
  EXPECT_EQ(move.Kind(), 1);
  EXPECT_EQ(move.Reason(), srMove);
  EXPECT_EQ(move.RelativeKey(), QStringLiteral("1_2"));
  EXPECT_EQ(move.Date(), EncodeDate(2024, 6, 10));
  // The lines are replaced as a whole, as every child list is: none without the key.
  EXPECT_EQ(move.Items().Count(), 0);

  // Numbers that are no value of the field keep the current one.
  ASSERT_TRUE(move.SetJsonString(
      QStringLiteral(R"({"Kind":-129,"Reason":7,"RelativeKind":6,"Items":[]})")));
  // Squeezed into eight signed bits, -129 would wrap to 127; the kind must stay at 1 instead.
  EXPECT_EQ(move.Kind(), 1);
  // The 7 in the text is one past the last reason, srByStaff, which is 6.
  EXPECT_EQ(move.Reason(), srMove);
  EXPECT_EQ(move.RelativeKind(), srShop);

  // A wrong shape is not passed over like the odd numbers above. Items must be an array of
  // objects; an object in its place or a number inside it raises EInvalidCast, so callers have to
  // expect an exception besides the returned flag.
  EXPECT_THROW(move.SetJsonString(QStringLiteral(R"({"Items":{}})")), EInvalidCast);
  EXPECT_THROW(move.SetJsonString(QStringLiteral(R"({"Items":[1]})")), EInvalidCast);
}

}  // namespace
}  // namespace pelok
