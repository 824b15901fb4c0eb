/*
 * Turns the company's time card switches and the administrator flag into what an attendance screen
 * may do, and searches loaded masters for shift details. The rights are worked out from the
 * settings at each call and nothing is kept here, so a screen has to apply them again after a
 * change. The link, export and print checks read their shop switches through
 * ReadTimeCardMasterInt, and AAdmin is tested first, so an administrator's rights do not depend on
 * any switch.
 */
#include "ui/common/attendancerights.h"

#include <QAction>

#include "databases/settings/applicationsettings.h"
#include "databases/settings/settingrowviews.h"
#include "databases/settings/timecardsettings.h"
#include "lib/shiftdetails.h"
#include "ui/common/customtotalizationform.h"
#include "ui/toolkit/tiles.h"

namespace pelok {

// A default that is no number itself becomes 0 through toInt, which the checks below take as off.
int ReadTimeCardMasterInt(TApplicationSetting& ASettings, const QString& AIdent,
                          const QString& ADefault) {
  return ReadTimeCardCompanyInt(TCompanySettingsView(ASettings), AIdent, ADefault.toInt());
}

bool TimeCardLinkAllowed(TApplicationSetting& ASettings, bool AAdmin, const QString& AShowIdent,
                         const QString& AOnShopIdent, const QString& ADefault) {
  return AAdmin || (ReadTimeCardScreenSwitch(ASettings, AShowIdent) &&
                    ReadTimeCardMasterInt(ASettings, AOnShopIdent, ADefault) > 0);
}

void ApplyExportAndPrintRights(TCustomTotalizationForm& AForm, TApplicationSetting& ASettings,
                               bool AAdmin) {
  // A form without an export action still gets its print right below. Only the low byte counts:
  // 256 is off and -1 is on, while TimeCardLinkAllowed compares the whole number with 0.
  if (QAction* action = AForm.ActionExport())
    action->setEnabled(AAdmin ||
                       (ReadTimeCardSettings(ASettings).ShowExport &&
                        (ReadTimeCardMasterInt(ASettings, QStringLiteral("EnabledExportOnShop"),
                                               QStringLiteral("1")) &
                         0xFF) != 0));
  const bool print =
      AAdmin ||
      (ReadTimeCardMasterInt(ASettings, QStringLiteral("EnabledPrintOnShop"), QStringLiteral("1")) &
       0xFF) != 0;
  // Only the faPrint bit changes; the form's other abilities stay.
  AForm.SetAbilities(print ? AForm.Abilities() | faPrint : AForm.Abilities() & ~faPrint);
}

TShiftDetail* FindShiftDetail(const TObjectList<TMasterItem>& AList, const QString& AKey) {
  if (AKey.isEmpty()) return nullptr;
  // The first item with the key decides: when it is no TShiftDetail the cast gives null and the
  // search ends, whereas FindShiftDetailKey passes over such items.
  for (int i = 0; i < AList.Count(); ++i)
    if (QString::compare(AList[i]->Key(), AKey, Qt::CaseInsensitive) == 0)
      return dynamic_cast<TShiftDetail*>(AList[i]);
  return nullptr;
}

QString FindShiftDetailKey(const TObjectList<TMasterItem>& AList, TTimeCardShift AShift) {
  for (int i = 0; i < AList.Count(); ++i)
    if (auto* detail = dynamic_cast<TShiftDetail*>(AList[i]))
      if (detail->Shift() == AShift) return detail->Key();
  return QString();
}

QColor CellColorOf(TColor AColor) {
  return AColor == clWindowText ? QColor() : ColorFromTColor(AColor);
}

}  // namespace pelok
