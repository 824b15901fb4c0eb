#pragma once
// The registered identifiers (IC cards and codes) with the staff member each is assigned
// to. While the screen is the active one the IC card reader waits: a card held to it is
// either found in the list and opened for editing, or registered as a new identifier for
// clocking in.

#include <memory>

#include "lib/identifiers.h"
#include "lib/objectlist.h"
#include "lib/staffs.h"
#include "ui/common/gridlistform.h"
#include "ui/controls/columntable.h"

class QAction;
class QLabel;

namespace pelok {

class TICReader;
class TScreenCardReader;
struct TCellParam;

class TIdentifierListForm : public TGridListForm {
 public:
  explicit TIdentifierListForm(QWidget* AParent = nullptr);
  ~TIdentifierListForm() override;

  void ActionEditExecute();
  // The reader's card: ignored unless this screen is the active one; the reader waits
  // again afterwards in every case.
  void ICReaderCardChange(const QString& AIDm);

  TExGrid* Grid() const { return FGrid; }
  QLabel* LabelInformation() const { return FLabelInformation; }
  QAction* ActionEdit() const { return FActionEdit; }
  TICReader* ICReader() const;
  const TObjectList<TIdentifierData>& Identifiers() const { return FIdentifiers; }
  void RefreshForm() override;

 protected:
  void AddActions() override;
  void InitControls() override;
  void Activated() override;

 private:
  void RebuildGrid();
  void WriteRow(int ARow, const TIdentifierData& AData);
  QString StaffName(const QString& AKey) const;
  // Opens the editor on the identifier; true when it was saved.
  bool EditIdentifier(TIdentifierData& AData, const QString& ACaption);
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CardRead(const QString& AIDm);
  void ICReaderStateChange();

  TExGrid* FGrid = nullptr;
  TColumnTable<TIdentifierData> FColumns;
  QLabel* FLabelInformation = nullptr;
  QAction* FActionEdit = nullptr;
  TObjectList<TStaff> FStaffs{true};
  TObjectList<TIdentifierData> FIdentifiers{true};
  std::unique_ptr<TScreenCardReader> FCardReader;
  int FIdentifierImageIndex = -1;
};

}  // namespace pelok
