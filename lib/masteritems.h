#pragma once
// Master data rows: every kind of master data (visit reasons, age bands, menus, staff
// ranks, mail accounts, templates, ...) is one row told apart by an upper-case
// master-type word. This module holds the base class of those rows, the vocabulary of
// master-type words with their captions, the parser that takes every kind of row key
// apart, and the text form in which master rows keep lists of related keys.

#include <QString>
#include <QStringList>
#include <memory>

#include "lib/baseobject.h"
#include "lib/objectlist.h"

namespace pelok {

class TStringList;

// The base of every master row. The stored visibility flag says whether the row is
// offered; a deleted row is never visible, whatever its flag.
class TMasterItem : public TBaseObject {
  PELOK_ENTITY(TMasterItem)

 public:
  TMasterItem();
  // A new row of the word given, stored as written (not upper-cased).
  explicit TMasterItem(const QString& AMasterType);
  ~TMasterItem() override;

  // A new row of class T (its own defaults) whose word is then AMasterType as written.
  template <class T>
  static std::unique_ptr<T> CreateWithMasterType(const QString& AMasterType) {
    auto result = std::make_unique<T>();
    static_cast<TMasterItem*>(result.get())->FMasterType = AMasterType;
    return result;
  }

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  QString GetInformation() const override;
  void BuildProperties() override;

  const QString& MasterType() const { return FMasterType; }
  // Stores the word with its ASCII letters in upper case.
  void SetMasterType(const QString& Value);
  const QString& ParentKey() const { return FParentKey; }
  void SetParentKey(const QString& AValue) { FParentKey = AValue; }
  const QString& Barcode() const { return FBarcode; }
  void SetBarcode(const QString& AValue) { FBarcode = AValue; }

  bool Visible() const { return GetVisible(); }
  virtual void SetVisible(bool Value);
  // The stored flag, and the row not deleted.
  virtual bool GetVisible() const;

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

  QString FMasterType;
  bool FVisible = true;
  QString FBarcode;
  QString FParentKey;
};

using TMasterList = TObjectList<TMasterItem>;

// --- master-type words -------------------------------------------------------------

// Every master-type word the program knows, in the order of the caption table.
const QStringList& MasterTypeWords();
// The Japanese caption of a word; empty for a word not in the table (compared exactly).
QString GetMasterTypeCaption(const QString& AMasterType);

// --- row keys ----------------------------------------------------------------------
// A master key is the word, the company ID and the row ID ("MENU_12_345"); a customer
// key carries the shop ID before the row ID ("CUSTOMER_12_3_456"); a shop key is the
// company and shop IDs ("12_3"); a slip key the company, shop and slip IDs
// ("12_3_789"). Parts are joined by "_".

// Takes a key apart. False (word empty, numbers 0) for a key of fewer than two parts.
// A part that is not a number reads as 0. A key whose first part is not a non-negative
// number is a master key: the first part is its word. Otherwise two parts make a shop
// key ("SHOP", the shop ID also as the ID) and three or more a slip key ("SLIP").
bool ParseKey(const QString& AKey, QString& AMasterType, int& ACompanyID, int& AShopID, int& AID);
// The row ID of a key of the word AMasterType (compared exactly); 0 for any other key.
int GetIDFromKey(const QString& AKey, const QString& AMasterType);
// The shop ID of a shop key (exactly two parts; 0 when the second is not a number);
// 0 for any other key.
int GetShopIDFromKey(const QString& AKey);
// The word ParseKey finds ("SHOP" or "SLIP" for numeric keys); empty when it fails.
QString GetMasterTypeFromKey(const QString& AKey);

// --- key lists ---------------------------------------------------------------------
// A list of keys is stored as one comma text ending in the item "[END]", so that a
// stored list can be told from a cut-off one.

// Empty for an empty list; otherwise the comma text of the items (an item with a
// blank, a control character, a comma or a double quote in double quotes, inner
// double quotes doubled), then ",[END]" unless an item is the end mark already.
QString KeysToCommaText(const TStringList& AList);
// Replaces AList's content with the items of the comma text (blanks outside quotes
// also separate items) without the end marks; returns the number of items.
int CommaTextToKeys(const QString& AText, TStringList& AList);
// Deletes every end-mark item (ignoring the case of ASCII letters); true when one was
// deleted.
bool RemoveEndMarks(TStringList& AList);

}  // namespace pelok
