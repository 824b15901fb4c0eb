/*
 * Covers the row keys of master data, the comma text that stores lists of such keys, the captions
 * of master-type words, and TMasterItem itself. ParseKey gives the full reading of a key, and the
 * smaller key functions are checked against the same forms, with some narrower results. The item
 * tests share a fixture that pins the clock and fills a sample item, so that the JSON text with
 * its times can be compared whole.
 */
#include "lib/masteritems.h"

#include <gtest/gtest.h>

#include <QSet>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// --- row keys ----------------------------------------------------------------------

struct TKeyCase {
  const char* Key;
  // When this is false, the expected outputs are an empty word and zeros.
  bool Ok;
  const char* MasterType;
  int CompanyID, ShopID, ID;
};

// The first part decides how a key is read. If it is a word, three parts mean word, company and
// ID, and four put the shop before the ID. If it is a number, the word is implied: two parts make
// a SHOP, three or more a SLIP. So 12_3 is shop 3 of company 12 with ID 3, while 12_3_789 is slip
// 789 of that shop.
TEST(MasterKeys, ParseKeyTakesEveryFormApart) {
  const TKeyCase cases[] = {
      {"MENU_12_345", true, "MENU", 12, 0, 345},
      {"CUSTOMER_12_3_456", true, "CUSTOMER", 12, 3, 456},
      {"SHOP_12_3", true, "SHOP", 12, 3, 3},
      {"12_3", true, "SHOP", 12, 3, 3},
      {"12_3_789", true, "SLIP", 12, 3, 789},
      // Empty parts read as 0; a negative first part is a word like any other.
      {"MENU__5", true, "MENU", 0, 0, 5},
      {"-1_2", true, "-1", 2, 0, 0},
      {"SHOP_12", true, "SHOP", 12, 0, 0},
      // Only the word SHOP repeats a three-part key's ID as the shop.
      {"STAFF_12_34", true, "STAFF", 12, 0, 34},
      {"shop_12_3", true, "shop", 12, 0, 3},
      // Parts after the fourth are ignored; a part that is not a number reads as 0.
      {"CUSTOMER_1_2_3_4_5", true, "CUSTOMER", 1, 2, 3},
      {"MENU_x_7", true, "MENU", 0, 0, 7},
      {"12_3_4_5", true, "SLIP", 12, 3, 4},
      {"12_", true, "SHOP", 12, 0, 0},
      // An empty first part is no number: the key's word is empty.
      {"_5_6", true, "", 5, 0, 6},
      {"MENU", false, "", 0, 0, 0},
      {"", false, "", 0, 0, 0},
      {"123", false, "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    // The outputs start with odd values, so the rows that fail to parse also prove that ParseKey
    // resets them.
    QString masterType = QStringLiteral("old");
    int company = -9, shop = -9, id = -9;
    EXPECT_EQ(ParseKey(QString::fromUtf8(c.Key), masterType, company, shop, id), c.Ok);
    EXPECT_EQ(masterType, QString::fromUtf8(c.MasterType));
    EXPECT_EQ(company, c.CompanyID);
    EXPECT_EQ(shop, c.ShopID);
    EXPECT_EQ(id, c.ID);
  }
}

TEST(MasterKeys, IdShopIdAndWordFromKey) {
  // The ID is handed out when the key's word equals the given one, letter case included; otherwise
  // the result is 0.
  EXPECT_EQ(GetIDFromKey(QStringLiteral("STAFF_12_34"), QStringLiteral("STAFF")), 34);
  EXPECT_EQ(GetIDFromKey(QStringLiteral("STAFF_12_34"), QStringLiteral("staff")), 0);
  EXPECT_EQ(GetIDFromKey(QStringLiteral("MENU_12_345"), QStringLiteral("STAFF")), 0);
  // The implied word counts too: the key has no SLIP in it, but three numeric parts read as one.
  EXPECT_EQ(GetIDFromKey(QStringLiteral("12_3_789"), QStringLiteral("SLIP")), 789);
  EXPECT_EQ(GetIDFromKey(QStringLiteral("STAFF"), QString()), 0);

  // This function is narrower than ParseKey: it accepts the two-part numeric form and gives 0 for
  // the rest. SHOP_12_3 yields 0 here, although ParseKey finds shop 3 in it.
  EXPECT_EQ(GetShopIDFromKey(QStringLiteral("12_3")), 3);
  EXPECT_EQ(GetShopIDFromKey(QStringLiteral("12_3_4")), 0);
  EXPECT_EQ(GetShopIDFromKey(QStringLiteral("SHOP_12_3")), 0);
  EXPECT_EQ(GetShopIDFromKey(QStringLiteral("12_x")), 0);
  EXPECT_EQ(GetShopIDFromKey(QStringLiteral("12")), 0);

  EXPECT_EQ(GetMasterTypeFromKey(QStringLiteral("12_3")), QStringLiteral("SHOP"));
  EXPECT_EQ(GetMasterTypeFromKey(QStringLiteral("12_3_789")), QStringLiteral("SLIP"));
  EXPECT_EQ(GetMasterTypeFromKey(QStringLiteral("WORK_1_2")), QStringLiteral("WORK"));
  // A text without an underscore is no key, so its word is not returned either.
  EXPECT_EQ(GetMasterTypeFromKey(QStringLiteral("WORK")), QString());
}

// --- key lists ---------------------------------------------------------------------

// A list of the items (a list, not a copy: lists are not copyable).
class ListOf : public TStringList {
 public:
  ListOf(std::initializer_list<const char*> AItems) {
    for (const char* item : AItems) Add(QString::fromUtf8(item));
  }
};

// The closing mark is added unless the list already holds one, in any letter case and at any
// place: "[end]", "A" is written without a second mark. An empty list gives an empty text with no
// mark at all.
TEST(MasterKeyLists, KeysToCommaTextEndsWithOneMark) {
  EXPECT_EQ(KeysToCommaText(TStringList()), QString());
  EXPECT_EQ(KeysToCommaText(ListOf({"A", "B"})), QStringLiteral("A,B,[END]"));
  EXPECT_EQ(KeysToCommaText(ListOf({"A", "[END]"})), QStringLiteral("A,[END]"));
  EXPECT_EQ(KeysToCommaText(ListOf({"[end]", "A"})), QStringLiteral("[end],A"));
  // Items with a blank, a comma or a double quote are quoted, inner quotes doubled.
  EXPECT_EQ(KeysToCommaText(ListOf({"a b", "c,d", "e\"f", "MENU_1_2"})),
            QStringLiteral("\"a b\",\"c,d\",\"e\"\"f\",MENU_1_2,[END]"));
  // A tab forces quotes just as a blank does.
  EXPECT_EQ(KeysToCommaText(ListOf({"x\ty"})), QStringLiteral("\"x\ty\",[END]"));
}

// Reading replaces what the list held before and returns the number of keys left once the marks
// are gone: "A,B,[END]" has three items and gives 2.
TEST(MasterKeyLists, CommaTextToKeysDropsEndMarks) {
  ListOf list({"old"});
  EXPECT_EQ(CommaTextToKeys(QStringLiteral("A,B,[END]"), list), 2);
  EXPECT_EQ(list.ToQStringList(), QStringList({"A", "B"}));

  // Blanks outside quotes separate items too; the mark is found in any letter case.
  EXPECT_EQ(CommaTextToKeys(QStringLiteral("A B,\"c d\",[end],[END]"), list), 3);
  EXPECT_EQ(list.ToQStringList(), QStringList({"A", "B", "c d"}));

  // An empty text still clears the list, so no keys of an earlier read remain.
  EXPECT_EQ(CommaTextToKeys(QString(), list), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(CommaTextToKeys(QStringLiteral("[END]"), list), 0);

  // What the writer makes, the reader gives back.
  const ListOf keys({"a b", "c,d", "e\"f", "MENU_1_2", ""});
  // The fifth key is empty and must come back as well; dropping empty items would give 4.
  EXPECT_EQ(CommaTextToKeys(KeysToCommaText(keys), list), 5);
  EXPECT_TRUE(list.Equals(&keys));
}

// An item is a mark when the whole of it matches, in any letter case, so "[END]x" stays. The
// result tells whether something was deleted, which is why the second call returns false.
TEST(MasterKeyLists, RemoveEndMarksReportsDeletion) {
  ListOf list({"[END]", "A", "[End]", "[END]x"});
  EXPECT_TRUE(RemoveEndMarks(list));
  EXPECT_EQ(list.ToQStringList(), QStringList({"A", "[END]x"}));
  EXPECT_FALSE(RemoveEndMarks(list));
}

// --- master-type words -------------------------------------------------------------

TEST(MasterTypes, CaptionsOfWords) {
  // A caption may equal its word, as here, so an equal result does not mean that the word was not
  // found. An unlisted word gives an empty string, and UNKNOWN is itself a listed word with a
  // caption.
  EXPECT_EQ(GetMasterTypeCaption(QStringLiteral("MONEYTYPE")), QStringLiteral("MONEYTYPE"));
  EXPECT_EQ(GetMasterTypeCaption(QStringLiteral("UNKNOWN")), QStringLiteral("不明"));
  EXPECT_EQ(GetMasterTypeCaption(QStringLiteral("MENU")), QStringLiteral("メニュー"));
  EXPECT_EQ(GetMasterTypeCaption(QStringLiteral("HOBBY")), QStringLiteral("趣味・興味"));
  EXPECT_EQ(GetMasterTypeCaption(QStringLiteral("DMCATEGORY")), QStringLiteral("DMカテゴリ"));
  EXPECT_EQ(GetMasterTypeCaption(QStringLiteral("REGION")), QStringLiteral("地方"));
  EXPECT_EQ(GetMasterTypeCaption(QStringLiteral("menu")), QString());
  // SLIP can come out of GetMasterTypeFromKey but has no caption, so callers must be ready for an
  // empty one.
  EXPECT_EQ(GetMasterTypeCaption(QStringLiteral("SLIP")), QString());
  EXPECT_EQ(GetMasterTypeCaption(QString()), QString());

  const QStringList& words = MasterTypeWords();
  // A wrong count stops the test before first() and last(), which need a list that is not empty.
  // Adding a word means raising this number and the one for the set below.
  ASSERT_EQ(words.size(), 54);
  EXPECT_EQ(words.first(), QStringLiteral("UNKNOWN"));
  EXPECT_EQ(words.last(), QStringLiteral("REGION"));
  // A set drops duplicates, so the same size proves that no word is listed twice.
  EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), 54);
  for (const QString& word : words)
    EXPECT_FALSE(GetMasterTypeCaption(word).isEmpty()) << word.toStdString();
}

// --- TMasterItem -------------------------------------------------------------------

class MasterItem : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, before its body runs, so items made there carry this
  // time. BaseJson spells out the same time and must change along with it.
  test::TPinnedClock clock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};

  // Visible and Deleted keep their defaults; tests that need a hidden or deleted item set that
  // themselves.
  static void Fill(TMasterItem& item) {
    item.SetID(7);
    item.SetKey(QStringLiteral("REASON_1_7"));
    item.SetName(QStringLiteral("紹介"));
    item.SetMasterType(QStringLiteral("REASON"));
    item.SetParentKey(QStringLiteral("REASON_1_2"));
    item.SetBarcode(QStringLiteral("4900000000007"));
  }
};

// The shared front part of an item's JSON, in the order it is written. %1 takes the Deleted value,
// and the text ends in a comma so that the item's own fields can be appended.
const char* const BaseJson =
    "{\"Class\":\"TMasterItem\",\"ID\":0,\"Key\":\"\",\"InputKey\":\"\",\"Name\":\"\","
    "\"ShortName\":\"\",\"Deleted\":%1,\"RegisterTime\":\"2024/05/06 07:08:09\","
    "\"UpdateTime\":\"2024/05/06 07:08:09\",\"UpdateKey\":\"\",\"Value\":\"\","
    "\"SortIndex\":-1,\"Memo\":\"\",\"Tags\":\";[END]\",\"OwnsRelative\":false,"
    "\"Color\":16777215,";

TEST_F(MasterItem, DefaultsAndWords) {
  TMasterItem item;
  EXPECT_EQ(item.MasterType(), QStringLiteral("UNKNOWN"));
  EXPECT_TRUE(item.Visible());
  EXPECT_TRUE(item.Barcode().isEmpty());
  EXPECT_TRUE(item.ParentKey().isEmpty());
  EXPECT_EQ(item.ClassName(), QStringLiteral("TMasterItem"));

  // The setter upper-cases ASCII letters only; the constructor keeps the word.
  item.SetMasterType(QStringLiteral("mail_ｆolder"));
  EXPECT_EQ(item.MasterType(), QStringLiteral("MAIL_ｆOLDER"));
  EXPECT_EQ(TMasterItem(QStringLiteral("menu")).MasterType(), QStringLiteral("menu"));
  EXPECT_EQ(TMasterItem::CreateWithMasterType<TMasterItem>(QStringLiteral("job"))->MasterType(),
            QStringLiteral("job"));
}

// Visible() is true when the stored flag is set and the row is not deleted. Setting the flag on a
// deleted row changes nothing at once, but it counts again as soon as the deletion is undone.
TEST_F(MasterItem, DeletedRowIsNeverVisible) {
  TMasterItem item;
  item.SetDeleted(true);
  EXPECT_FALSE(item.Visible());
  item.SetVisible(true);
  EXPECT_FALSE(item.Visible());
  // The stored flag is what JSON holds.
  EXPECT_EQ(item.ToJsonString(),
            QString::fromUtf8(BaseJson).arg(QStringLiteral("true")) +
                QStringLiteral("\"MasterType\":\"UNKNOWN\",\"ParentKey\":\"\",\"Visible\":true,"
                               "\"Barcode\":\"\"}"));
  item.SetDeleted(false);
  EXPECT_TRUE(item.Visible());
  item.SetVisible(false);
  EXPECT_FALSE(item.Visible());
}

TEST_F(MasterItem, AssignCopiesVisibilityAsShown) {
  TMasterItem source;
  Fill(source);
  // The source now has a stored flag of true but shows as hidden, which lets the test tell which
  // of the two Assign copies.
  source.SetDeleted(true);
  TMasterItem copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.MasterType(), QStringLiteral("REASON"));
  EXPECT_EQ(copy.ParentKey(), QStringLiteral("REASON_1_2"));
  EXPECT_EQ(copy.Barcode(), QStringLiteral("4900000000007"));
  copy.SetDeleted(false);
  // The copy took over the shown state, false, as its own flag. Undeleting it therefore does not
  // bring it back, unlike undeleting the source.
  EXPECT_FALSE(copy.Visible());

  // A plain business object copies only the shared part.
  TBaseObject plain;
  plain.SetName(QStringLiteral("plain"));
  copy.Assign(&plain);
  EXPECT_EQ(copy.Name(), QStringLiteral("plain"));
  EXPECT_EQ(copy.MasterType(), QStringLiteral("REASON"));
  // The tag list is no business object, so there is nothing to copy from it and Assign throws
  // instead of ignoring the call.
  EXPECT_THROW(copy.Assign(&copy.Tags()), EAssignError);

  // Assigning an item to itself keeps it whole.
  TMasterItem self;
  Fill(self);
  self.Tags().Add(QStringLiteral("VIP"));
  // A copy that emptied its own tags before reading the source's would lose VIP here.
  self.Assign(&self);
  EXPECT_TRUE(self.Tags().HasTag(QStringLiteral("VIP")));
  EXPECT_EQ(self.Barcode(), QStringLiteral("4900000000007"));
}

TEST_F(MasterItem, EqualsComparesOwnFieldsExactly) {
  TMasterItem a;
  Fill(a);
  TMasterItem b;
  b.Assign(&a);
  // The copy can be equal because the source is not deleted: its shown and stored visibility
  // agree.
  EXPECT_TRUE(b.Equals(&a));
  EXPECT_TRUE(a.Equals(&b));

  // Copies the sample, applies one change and tells whether Equals notices it, so each check below
  // rests on a single field.
  auto differs = [&](auto AChange) {
    TMasterItem c;
    c.Assign(&a);
    AChange(c);
    return !a.Equals(&c);
  };
  // The parent key differs in letter case alone and still counts, unlike the item's own key
  // further down.
  EXPECT_TRUE(differs([](TMasterItem& c) { c.SetParentKey(QStringLiteral("reason_1_2")); }));
  EXPECT_TRUE(differs([](TMasterItem& c) { c.SetBarcode(QStringLiteral("x")); }));
  EXPECT_TRUE(differs([](TMasterItem& c) { c.SetVisible(false); }));
  EXPECT_TRUE(differs([](TMasterItem& c) { c.SetName(QStringLiteral("other")); }));
  EXPECT_TRUE(differs([](TMasterItem& c) { c.SetMasterType(QStringLiteral("CYCLE")); }));
  // The base comparison ignores the case of ASCII letters in keys only.
  EXPECT_FALSE(differs([](TMasterItem& c) { c.SetKey(QStringLiteral("reason_1_7")); }));

  TBaseObject plain;
  EXPECT_FALSE(a.Equals(&plain));
}

TEST_F(MasterItem, JsonReadsStoredWordAndKeepsMissingKeys) {
  TMasterItem item;
  Fill(item);
  TMasterItem copy;
  ASSERT_TRUE(copy.SetJsonString(item.ToJsonString()));
  EXPECT_TRUE(copy.Equals(&item));

  // Reading JSON stores the word as written, whereas SetMasterType would have turned it into MENU.
  // Fields the text does not mention keep their values, so a partial text works as an update.
  ASSERT_TRUE(copy.SetJsonString(QStringLiteral("{\"MasterType\":\"menu\",\"Visible\":false}")));
  EXPECT_EQ(copy.MasterType(), QStringLiteral("menu"));
  EXPECT_FALSE(copy.Visible());
  EXPECT_EQ(copy.ParentKey(), QStringLiteral("REASON_1_2"));
  EXPECT_EQ(copy.Barcode(), QStringLiteral("4900000000007"));
  EXPECT_EQ(copy.Name(), QStringLiteral("紹介"));

  // The number 1 is not accepted as a boolean; it throws instead of being converted.
  EXPECT_THROW(copy.SetJsonString(QStringLiteral("{\"Visible\":1}")), EInvalidCast);
}

TEST_F(MasterItem, PropertyLinesFollowTheBaseLines) {
  TMasterItem item;
  Fill(item);
  item.SetVisible(false);
  item.BuildProperties();
  const TStringList& lines = item.Properties();
  // The shared part makes 14 lines, 0 to 13, and the item adds four of its own. A new line in the
  // shared part shifts the indexes used below.
  ASSERT_EQ(lines.Count(), 18);
  EXPECT_EQ(lines.Strings(0), QStringLiteral("ID=7"));
  // The line shows the caption of REASON, not the stored word.
  EXPECT_EQ(lines.Strings(14), QStringLiteral("マスター種別=来店動機"));
  EXPECT_EQ(lines.Strings(15), QStringLiteral("親=REASON_1_2"));
  EXPECT_EQ(lines.Strings(16), QStringLiteral("表示=×"));
  EXPECT_EQ(lines.Strings(17), QStringLiteral("バーコード=4900000000007"));

  item.SetVisible(true);
  item.SetMasterType(QStringLiteral("SLIP"));
  // The lines are a snapshot, so they must be built again after a change. Building starts over: if
  // it appended, index 14 would still show the old caption.
  item.BuildProperties();
  // SLIP has no caption, so the line stays but ends after the equals sign.
  EXPECT_EQ(item.Properties().Strings(14), QStringLiteral("マスター種別="));
  EXPECT_EQ(item.Properties().Strings(16), QStringLiteral("表示=○"));
  EXPECT_EQ(item.Information(), QStringLiteral("紹介"));
}

}  // namespace
}  // namespace pelok
