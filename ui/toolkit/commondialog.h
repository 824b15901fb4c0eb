#pragma once
// One modal dialog for the many small selection and input tasks of the program, one kind
// at a time: each kind has its page, caption and 64-pixel picture, and a class operation
// Execute<Kind> that loads a parameter record, runs the dialog and, on OK, writes the
// answers back into the record. Cancel leaves the answer fields as they were. The kinds load
// from the database of the context the dialog holder hands the dialog; without one, a kind
// that needs data does not open and returns false.
//
// The kinds keep their ordinals (the page index); the shop selection is built so far, the
// other kinds join this class with their pages.

#include <QString>
#include <memory>

#include "lib/objectlist.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QLabel;
class QStackedWidget;

namespace pelok {

class TShop;

enum TDialogType : int {
  dtMessage,
  dtError,
  dtConfirm,
  dtRankingSelect,
  dtSlipCalcSetting,
  dtDeleteCustomer,
  dtStoreSearchResult,
  dtShopSelect,
  dtStaffSelect,
  dtLogin,
  dtConfirmCard,
  dtMultiLineInput,
  dtPasswordSetting,
  dtListSelect,
  dtStockList,
  dtDealerSelect,
  dtTaxChange,
  dtTimeInput,
  dtListEdit,
  dtCustomerHistorySelect,
  dtStaffRankingOption,
  dtTimeRange,
  dtStaffMultiSelect,
  dtDateSelect,
  dtTimeCardShiftSelect,
  dtProgress,
  dtBackupTimeCard,
  dtShopDailySetDefault,
  dtImportTimecard,
  dtMultiPrint,
  dtLockTimeCard,
  dtShopMultiSelect,
  dtTimeRangeInput,
  dtStaffSearch,
};
constexpr int DialogTypeCount = dtStaffSearch + 1;

struct TShopSelectParam {
  QString ShopKey;  // in: the shop to preselect; out: the chosen key (empty for "(未選択)")
  QString Name;     // out: the chosen line's text
  QString Prompt;   // in: empty gives "店舗を選択してください"
  bool ForceSelect = false;  // in: no "(未選択)" line; a shop is always chosen
};

class TCommonDlg : public TBaseDialog {
  Q_OBJECT

 public:
  explicit TCommonDlg(QWidget* AParent = nullptr);
  ~TCommonDlg() override;

  TDialogType DialogType() const { return FDialogType; }
  // Shows the kind's page, caption and picture.
  void SetDialogType(TDialogType AValue);

  // The company's shops in a combo. With ForceSelect and no shop at all, OK says
  // "店舗が登録されていません" and the result is false, as on Cancel.
  static bool ExecuteShopSelect(TShopSelectParam& AParam);

  // The kinds' window captions and picture names, by ordinal.
  static QString DialogCaption(TDialogType AType);
  static QString DialogImageName(TDialogType AType);

  QStackedWidget* PageMain() const { return FPageMain; }
  QLabel* ImagePicture() const { return FImagePicture; }
  QComboBox* ComboShop() const { return FComboShop; }
  QLabel* LabelShopPrompt() const { return FLabelShopPrompt; }
  const TObjectList<TShop>& Shops() const { return *FShops; }

 protected:
  void CreateControls() override;

 private:
  void SetParam(const TShopSelectParam& AParam);
  void GetParam(TShopSelectParam& AParam) const;

  TDialogType FDialogType = dtMessage;
  std::unique_ptr<TObjectList<TShop>> FShops;
  QLabel* FImagePicture = nullptr;
  QStackedWidget* FPageMain = nullptr;
  QWidget* FSheetShopSelect = nullptr;
  QLabel* FLabelShopPrompt = nullptr;
  QComboBox* FComboShop = nullptr;
};

// The first instance, which every kind's operation runs on.
TCommonDlg& GetCommonDlg();

}  // namespace pelok
