#pragma once
// The smaller master kinds around menus: totals categories, price bands (menu ranks),
// visit kinds (which kinds of menu a visit covers) and the timed, priced work steps a
// treatment consists of.

#include <QString>

#include "lib/masteritems.h"
#include "lib/menutypes.h"
#include "lib/money.h"

namespace pelok {

// A totals category, word "AGGREGATE".
class TAggregateCategory : public TMasterItem {
  PELOK_ENTITY(TAggregateCategory)

 public:
  TAggregateCategory();
  ~TAggregateCategory() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  void BuildProperties() override;

  TMenuKind MenuKind() const { return FMenuKind; }
  void SetMenuKind(TMenuKind AValue) { FMenuKind = AValue; }
  // The row's Value as an integer (0 when it is not one): the category's bit in the
  // Aggregates masks of categories and menus.
  int Parameter() const;

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TMenuKind FMenuKind = mkTech;
};

// A price band, word "MENURANK".
class TMenuRank : public TMasterItem {
  PELOK_ENTITY(TMenuRank)

 public:
  TMenuRank();
  ~TMenuRank() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "name1,000 円 ～ 5,000 円"
  QString GetInformation() const override;

  // MinPrice <= APrice <= MaxPrice.
  bool InPrice(int APrice) const { return FMinPrice <= APrice && APrice <= FMaxPrice; }

  int MaxPrice() const { return FMaxPrice; }
  void SetMaxPrice(int AValue) { FMaxPrice = AValue; }
  TTaxType TaxType() const { return FTaxType; }
  void SetTaxType(TTaxType AValue) { FTaxType = AValue; }
  int MinPrice() const { return FMinPrice; }
  void SetMinPrice(int AValue) { FMinPrice = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  int FMaxPrice = 0;
  TTaxType FTaxType = ttExclude;
  int FMinPrice = 0;
};

// A visit kind, word "SERVICE": which kinds of menu a visit covers.
class TService : public TMasterItem {
  PELOK_ENTITY(TService)

 public:
  TService();
  ~TService() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "name(技術,店販)"
  QString GetInformation() const override;
  void BuildProperties() override;

  TMenuKinds MenuKinds() const { return FMenuKinds; }
  void SetMenuKinds(TMenuKinds AValue) { FMenuKinds = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TMenuKinds FMenuKinds{mkTech, mkItem};
};

// A work step of a treatment, word "WORK".
class TWork : public TMasterItem {
  PELOK_ENTITY(TWork)

 public:
  TWork();
  ~TWork() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "name 30 分 / 1,234.50 ポイント / 1000;100;1100 "
  QString GetInformation() const override;
  void BuildProperties() override;

  const TPrice& Price() const { return FPrice; }
  void SetPrice(const TPrice& AValue) { FPrice = AValue; }
  int Minutes() const { return FMinutes; }
  void SetMinutes(int AValue) { FMinutes = AValue; }
  double Point() const { return FPoint; }
  void SetPoint(double AValue) { FPoint = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TPrice FPrice;
  int FMinutes = 0;
  double FPoint = 0;
};

}  // namespace pelok
