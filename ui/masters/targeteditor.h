#pragma once
// The target editor: a month's targets of a shop or of one staff member, one value per
// score item. While a value is typed the editor derives what depends on it: averages from
// sales and counts, the total sales from technique and retail sales, and counts from rates
// or rates from counts. It works on a draft and copies it to the caller's target on OK;
// the caller saves.
//
// Calling order: SetTarget, Execute (as "TTargetEditor" through the dialog registry).

#include <memory>
#include <vector>

#include "databases/settings/targeteditorsettings.h"
#include "lib/scores.h"
#include "ui/common/targeteditdialog.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace pelok {

class TExGrid;
struct TCellParam;

class TTargetEditor : public TBaseDialog, public TTargetEditorDialog {
 public:
  explicit TTargetEditor(QWidget* AParent = nullptr);
  ~TTargetEditor() override;

  void SetTarget(TTarget* ATarget) override;
  TTarget* Target() const { return FTarget; }
  TTarget* Draft() const { return FDraft.get(); }
  // On OK the target takes the draft.
  void CommitTarget() override;

  TExGrid* Grid() const { return FGrid; }
  QLabel* LabelName() const { return FLabelName; }
  QLineEdit* EBoxMemo() const { return FEBoxMemo; }
  QComboBox* ComboTaxType() const { return FComboTaxType; }
  QToolButton* ButtonSetting() const { return FButtonSetting; }
  // The grid row showing the item of the key; -1 when it is not shown.
  int RowOf(const QString& AKey) const;
  // Whether the item's value may be typed under the current settings.
  bool CanType(const TScoreElement& AItem) const;

  // The settings dialog's target page; the editor is refreshed when it returns OK.
  void ButtonSettingClick();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  void ApplyDialog() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void GridSetEditText(int ACol, int ARow, const QString& AValue);
  TScoreElement* Item(const QString& AKey) const { return FDraft->FindItem(AKey); }
  void RecalcAverage(const QString& AKey);
  void RecalcTotal(const QString& AKey);
  void RecalcRateFromCount(const QString& ACountKey);
  void RecalcCountFromRate(const QString& ARateKey);
  // Rewrites the value cell of the item wherever it is shown.
  void ShowValue(const QString& AKey);

  TTarget* FTarget = nullptr;
  std::unique_ptr<TTarget> FDraft;
  // Every item's value as the cell's editing began, and the cell's text then: the text
  // given back (Escape) gives back every figure worked out from it too.
  std::vector<double> FEditStartValues;
  int FEditStartRow = -1;
  QString FEditStartText;
  TTargetEditorSettings FSettings;

  QLabel* FLabelName = nullptr;
  TExGrid* FGrid = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
  QComboBox* FComboTaxType = nullptr;
  QToolButton* FButtonSetting = nullptr;
};

TTargetEditor& GetTargetEditor();

}  // namespace pelok
