#pragma once
// The dialog "人間関係" that sets one relation between two persons: both persons one above
// the other with an arrow between them, read as "the lower person is, to the upper one,
// the chosen relation", an own heading (empty: the relation's default word is shown) and
// a memo. It works on a draft and copies it back on OK; the caller stores the relation
// and keeps its reverse.

#include <memory>

#include "ui/toolkit/basedialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace pelok {

class THumanRelationShip;
class TPerson;

class TRelationShipEditor : public TBaseDialog {
 public:
  explicit TRelationShipEditor(QWidget* AParent = nullptr);
  ~TRelationShipEditor() override;

  // On OK the relationship takes the draft.
  void CommitTarget() override;

  THumanRelationShip* RelationShip() const { return FRelationShip; }
  // Keeps AValue as the target and edits a copy; clears Modified.
  void SetRelationShip(THumanRelationShip* AValue);

  QLabel* LabelSourceName() const { return FLabelSourceName; }
  QLabel* LabelDestName() const { return FLabelDestName; }
  QComboBox* ComboRelation() const { return FComboRelation; }
  QLineEdit* EBoxName() const { return FEBoxName; }
  QLineEdit* EBoxMemo() const { return FEBoxMemo; }

  // The name, a line break, the age today with " 才" (left out when unknown or 100 and
  // more), a blank and the sexuality caption.
  static QString PersonText(const TPerson& APerson);

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  void ApplyDialog() override;

 private:
  THumanRelationShip* FRelationShip = nullptr;
  std::unique_ptr<THumanRelationShip> FDraft;

  QLabel* FImageSource = nullptr;
  QLabel* FLabelSourceName = nullptr;
  QLabel* FImageArrow = nullptr;
  QComboBox* FComboRelation = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QLabel* FImageDest = nullptr;
  QLabel* FLabelDestName = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
};

TRelationShipEditor& GetRelationShipEditor();

}  // namespace pelok
