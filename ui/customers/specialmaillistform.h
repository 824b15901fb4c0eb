#pragma once
// "ホットペッパー通知": the outside reservation service's notices of one shop and one day,
// read from the mails the notice filter filed. The day is matched against the visit
// ("予約日") or against the time the service accepted the reservation ("受付日"); a
// selected row shows the notice's text.

#include <QList>

#include "app/hotpepper.h"
#include "ui/common/customtotalizationform.h"
#include "ui/controls/columntable.h"

class QPlainTextEdit;
class QSplitter;
class QToolButton;

namespace pelok {

class TExGrid;
struct TCellParam;

enum TSpecialMailType : int { smtHotpepper };

class TSpecialMailListForm : public TCustomTotalizationForm {
 public:
  explicit TSpecialMailListForm(QWidget* AParent = nullptr);
  ~TSpecialMailListForm() override;

  void SetSpecialMailType(TSpecialMailType AValue);
  TSpecialMailType SpecialMailType() const { return FSpecialMailType; }
  void RefreshData() override;

  // False: the day is the visit's; true: the acceptance's.
  bool DateIsSent() const { return FDateIsSent; }
  // As a click on the toggle button of tag ATag: refills from the loaded notices.
  void DateButtonClick(int ATag);
  // Shows the text of the notice of data row ARow.
  void GridCellClick(int ARow);

  const QList<THotpepperMailData>& DataList() const { return FDataList; }
  TExGrid* Grid() const { return FGrid; }
  QPlainTextEdit* Source() const { return FSource; }
  QToolButton* ButtonReserveDate() const { return FDateButtons[0]; }
  QToolButton* ButtonAcceptDate() const { return FDateButtons[1]; }

 protected:
  void InitControls() override;
  void BuildTermSelector() override;

 private:
  void SetupColumns();
  void FillGrid();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam) const;
  void PlaceDateButtons();
  const THotpepperMailData* RowData(int ARow) const;

  TSpecialMailType FSpecialMailType = smtHotpepper;
  bool FDateIsSent = false;
  QList<THotpepperMailData> FDataList;
  TExGrid* FGrid = nullptr;
  // The notices' columns; a row is the notice's index in FDataList.
  TColumnTable<int> FColumns;
  QPlainTextEdit* FSource = nullptr;
  QSplitter* FSplitter = nullptr;
  QToolButton* FDateButtons[2] = {nullptr, nullptr};
};

}  // namespace pelok
