#pragma once
// What the attendance screens and the shift plan share: the company-level switches of the time
// cards as integers, the export and print rights they give a screen, and the look-ups of shift
// details among loaded masters.

#include <QColor>
#include <QString>

#include "lib/colors.h"
#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/timecards.h"

namespace pelok {

class TApplicationSetting;
class TCustomTotalizationForm;
class TShiftDetail;

// TimeCard/AIdent of the company's settings as an integer; ADefault when it is no number.
int ReadTimeCardMasterInt(TApplicationSetting& ASettings, const QString& AIdent,
                          const QString& ADefault);
// A link to another attendance screen: always for an administrator, else when the
// screen's switch TimeCard/AShowIdent is on (default on) and the company's
// TimeCard/AOnShopIdent is above 0 (ADefault when it is no number).
bool TimeCardLinkAllowed(TApplicationSetting& ASettings, bool AAdmin, const QString& AShowIdent,
                         const QString& AOnShopIdent, const QString& ADefault);
// Export (ShowExport and EnabledExportOnShop) and print (EnabledPrintOnShop) of a screen:
// always for an administrator, else by the low byte of the shop's switch.
void ApplyExportAndPrintRights(TCustomTotalizationForm& AForm, TApplicationSetting& ASettings,
                               bool AAdmin);
// The shift detail of the key (compared ignoring case); null for none or an empty key.
TShiftDetail* FindShiftDetail(const TObjectList<TMasterItem>& AList, const QString& AKey);
// The key of the first shift detail of that kind; empty when there is none.
QString FindShiftDetailKey(const TObjectList<TMasterItem>& AList, TTimeCardShift AShift);
// A master's colour for a cell: invalid (the grid's own) for the window text colour.
QColor CellColorOf(TColor AColor);

}  // namespace pelok
