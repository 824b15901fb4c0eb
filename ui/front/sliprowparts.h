#pragma once
// What the front screen and the slip list share about a slip row: the images of states,
// customer types and customer marks, the payment text, the two text colours and the
// rule by which a slip message from elsewhere concerns a day list.

#include <QColor>
#include <QMap>
#include <QString>
#include <functional>
#include <initializer_list>

#include "lib/datetime.h"
#include "lib/hmtime.h"
#include "lib/masteritems.h"
#include "lib/money.h"
#include "lib/slips.h"
#include "ui/controls/columntable.h"
#include "ui/controls/stateeditors.h"

namespace pelok {

class TPelokDatabase;
class TShop;
struct TSlipMessageData;

// The cell object a service cell of a claim slip carries instead of a customer type.
inline constexpr int ClaimServiceMark = 99;

// The image of a service cell's object: a customer type, or the claim mark.
QString ServiceCellImageName(int AObject);
// The image of AName at 18 pixels; -1 without the resource module.
int ImageIndex18(const QString& AName);
// The customer marks of the summary line "Customer.Params" (a comma text: BIRTHMONTH,
// NEXT, VESK, in any case) as the comma text of their 18-pixel image indexes, in that
// order; other words give nothing.
QString CustomerParamsToIconIndexes(const QString& AParams);
// The payment kinds in their order, "/"-separated: a credit payment by the credit master's
// display name when ACreditKey names one of ACredits, every other by its one-letter caption.
QString BuildPaymentText(TPaymentTypes APaymentTypes, const QString& ACreditKey,
                         const TMasterList& ACredits);

// The SERVICE masters a shop's lists show as columns: the live ones the shop offers, in
// master order; every service when the shop is unknown.
void LoadShopServices(TPelokDatabase& ADb, const TShop* AShop, TMasterList& AList);
QStringList MasterKeys(const TMasterList& AList);

// Whether a slip message concerns a list of AShopKey's day ADate that is the active screen
// ASelf: sent by someone else, for that shop and day.
bool SlipMessageConcerns(const void* ASender, const TSlipMessageData& AMessage, const void* ASelf,
                         bool AActive, const QString& AShopKey, TDateTime ADate);

}  // namespace pelok

class QCheckBox;
class QMenu;
class QPushButton;
class QWidget;
namespace pelok {

class TCustomIniFile;
class TCustomTotalizationForm;
class TExGrid;
class TSlipListData;
struct TCellParam;
enum TAlignment : int;

// The leading columns both lists share; the visit kinds follow from FirstServiceColumn.
enum TSlipListColumn : int {
  slcState,
  slcVisitTime,
  slcLeaveTime,
  slcSlipID,
  slcCustomerCode,
  slcCustomerName,
  slcMarks,
  FirstServiceColumn
};

// "hh:nn", empty for 0:00.
QString SlipTimeText(const THMTime& ATime);
// ",0".
QString SlipAmount(qint64 AValue);
// A slip list grid of AParent (filling it): read-only, whole rows, column sizing, sorted
// by the screen on ASortCol ascending, the 18-pixel images.
TExGrid* NewSlipListGrid(QWidget* AParent, const QString& AName, int ASortCol);
// The leading columns both lists share, without widths (each list sets its own): column 0
// the slip key (painted as the state), the times, the slip number, the customer code (under
// another shop's name), the customer name and marks.
void AddSlipListColumns(TColumnTable<TSlipListData>& ATable);
// The headers of the leading columns and of the visit kinds (each header cell's object its
// master), their alignments into AAligns; the first column after the visit kinds.
int BuildSlipListHeader(TExGrid* AGrid, const TMasterList& AServices,
                        QMap<int, TAlignment>& AAligns);
// The leading columns of grid row ARow from AData (column 0 the slip key; the customer
// code under another shop's name).
void FillSlipListRow(TExGrid* AGrid, int ARow, const TSlipListData& AData);
// The painting both lists share: the sort mark of the header, the state image (or
// "close" for a deleted slip), the alignment, the two-line customer code, the marks and
// the visit kinds' images. False for the state column, which needs nothing more.
bool SlipListCellParam(TExGrid* AGrid, int ACol, int ARow, const TSlipListData* AData,
                       int AColSales, const QMap<int, TAlignment>& AAligns, TCellParam& AParam);
// The option panel's check boxes and colour buttons (a click chooses the colour).
QCheckBox* NewOptionBox(QWidget* AParent, const QString& AName, const QString& ACaption);
QPushButton* NewColorButton(QWidget* AParent, const QString& AName, const QString& ACaption);
// The option panel's part both day lists hold: the box that shows a selected slip's
// customer on the card, the box that keeps the column widths, and the claim and credit text
// colour buttons, whose colours are the slip lists' stored ones.
struct TSlipListOptions {
  QCheckBox* ShowCustomerViewer = nullptr;
  QCheckBox* StoreGridColumnWidths = nullptr;
  QPushButton* ClaimColor = nullptr;
  QPushButton* CreditColor = nullptr;

  // The buttons take the stored colours.
  void LoadColors(const TCustomIniFile& AIni) const;
  // The buttons' colours are stored.
  void SaveColors(TCustomIniFile& AIni) const;
};
// A check box of a list's own in the option panel: its member, name and caption.
struct TOptionBoxRow {
  QCheckBox** Member;
  QString Name;
  QString Caption;
};
// The part made on AGroup, in the panel's order: the list's boxes ABefore, the customer
// box, the list's boxes ABetween, the widths box and the two colour buttons.
TSlipListOptions NewSlipListOptions(QWidget* AGroup, std::initializer_list<TOptionBoxRow> ABefore,
                                    std::initializer_list<TOptionBoxRow> ABetween);
// Subscribes the day list AList, for its life, to the slips stored elsewhere for its shop
// and day while it is the active screen (SlipMessageConcerns): AReceived runs with the
// slip's key.
void SubscribeToDayListSlips(TCustomTotalizationForm& AList,
                             std::function<void(const QString& ASlipKey)> AReceived);
// "来店中にする", "施術中にする", "精算する" as radio items of AMenu with their images;
// AHandler runs with the item's state.
void AddStateItems(QMenu* AMenu, QAction* (&AItems)[3],
                   const std::function<void(TSlipState)>& AHandler);
// The font colour of a colour button (the option panels' claim and credit colours).
void SetButtonColor(QPushButton* AButton, TColor AColor);
TColor ButtonColor(const QPushButton* AButton);
// The colour dialog on the button's colour; on OK the button takes the chosen one.
void ChooseButtonColor(QPushButton* AButton);
}  // namespace pelok
