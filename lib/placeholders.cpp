/*
 * Keeps the table of placeholder words and the values currently set for them, and puts those
 * values into texts. Initialize copies the constant table into records and drops the values;
 * SetValue then collects name=value lines, and Apply runs over these lines only, without looking
 * at the word table. The two listing methods read the table and ignore the values. One shared
 * instance serves the program and is registered for the reset of its defaults.
 */
#include "lib/placeholders.h"

#include "lib/defaults.h"

namespace pelok {

namespace {

struct TWordDef {
  const char16_t* Name;
  TReplaceCategories Categories;
};

// The words in the order the insert menus list them. No word belongs to rcSystem.
constexpr TWordDef WordDefs[] = {
    {u"#顧客名#", {rcReceipt, rcCard, rcMail}},
    {u"#顧客姓#", {rcReceipt, rcCard, rcMail}},
    {u"#顧客ID#", {rcReceipt, rcCard, rcMail}},
    {u"#日付#", {rcReceipt, rcCard, rcMail, rcSummary}},
    {u"#日付+n#", {rcReceipt, rcCard, rcMail, rcSummary}},
    {u"#時刻#", {rcReceipt, rcCard, rcMail, rcSummary}},
    {u"#日付時刻#", {rcReceipt, rcCard, rcMail, rcSummary}},
    {u"#店舗名#", {rcReceipt, rcCard, rcMail, rcSummary}},
    {u"#店舗表示名#", {rcMail, rcSummary}},
    {u"#担当者#", {rcReceipt, rcCard, rcMail, rcSummary}},
    {u"#担当責任者#", {rcReceipt, rcCard, rcMail, rcSummary}},
    {u"#担当者姓#", {rcReceipt, rcCard, rcMail, rcSummary}},
    {u"#担当者表示名#", {rcMail, rcSummary}},
    {u"#ポイント#", {rcReceipt, rcCard, rcMail}},
    {u"#前回ポイント#", {rcReceipt, rcCard, rcMail}},
    {u"#使用ポイント#", {rcReceipt, rcCard, rcMail}},
    {u"#取得ポイント#", {rcReceipt, rcCard, rcMail}},
    {u"#合計ポイント#", {rcReceipt, rcCard, rcMail}},
};

void ResetReplaceManager() {
  ReplaceManager().Initialize();
}

// Exists for its initializer alone, which registers the reset while static objects are set up. The
// manager need not exist by then: ReplaceManager() builds it on first use.
[[maybe_unused]] const bool replaceManagerRegistered = RegisterProgramDefault(&ResetReplaceManager);

}  // namespace

TReplaceManager::TReplaceManager() = default;
TReplaceManager::~TReplaceManager() = default;

void TReplaceManager::Initialize() {
  FReplacers.clear();
  for (const TWordDef& def : WordDefs) {
    FReplacers.push_back({def.Categories, QString::fromUtf16(def.Name), QString()});
  }
  FValues.Clear();
}

int TReplaceManager::SetValue(const QString& AName, const QString& AValue) {
  const int index = FValues.IndexOfName(AName);
  if (AValue.isEmpty()) {
    // A word emptied here and set again later is appended at the end, which changes its turn in
    // Apply.
    if (index >= 0) FValues.Delete(index);
  } else if (index >= 0) {
    // Only the value changes: the line keeps the word as first written, so a value set
    // under another letter case still replaces the word as it appears in texts.
    FValues.SetValueFromIndex(index, AValue);
  } else {
    FValues.Add(AName + QLatin1Char('=') + AValue);
  }
  return 0;
}

void TReplaceManager::ClearValues() {
  FValues.Clear();
}

QString TReplaceManager::Apply(const QString& S) const {
  QString result = S;
  for (int i = 0; i < FValues.Count(); ++i) {
    const QString name = FValues.Names(i);
    // An empty name would match between every two characters.
    if (name.isEmpty()) continue;
    // With #日付# set to "#時刻#" first and #時刻# set to "10:00" second, the text "#日付#" ends as
    // "10:00"; set the other way round, it ends as "#時刻#".
    result.replace(name, FValues.ValueFromIndex(i), Qt::CaseSensitive);
  }
  return result;
}

int TReplaceManager::GetWords(TReplaceCategories ACategories, TStringList& AList,
                              const QString& AddStr) const {
  int count = 0;
  for (const TReplacerRec& rec : FReplacers) {
    if ((rec.Categories * ACategories).Empty()) continue;
    AList.Add(rec.Name + AddStr);
    ++count;
  }
  return count;
}

int TReplaceManager::GetReplacers(TReplaceCategories ACategories,
                                  std::vector<TReplacerRec>& AList) const {
  int count = 0;
  for (const TReplacerRec& rec : FReplacers) {
    for (int c = 0; c < ReplaceCategoryCount; ++c) {
      const auto category = static_cast<TReplaceCategory>(c);
      // With mail and summary both asked for, #店舗表示名# is appended twice here, but once by
      // GetWords.
      if (rec.Categories.Contains(category) && ACategories.Contains(category)) {
        AList.push_back(rec);
        ++count;
      }
    }
  }
  return count;
}

TReplaceManager& ReplaceManager() {
  static TReplaceManager manager;
  // Runs Initialize once, on the first call; later calls keep the values set in between.
  static const bool initialized = (manager.Initialize(), true);
  (void)initialized;
  return manager;
}

}  // namespace pelok
