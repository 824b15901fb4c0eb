#pragma once
// The totals screens on the main window of the shell fixture, over slips written as rows:
// the workstation is shop 12_3 of company 12.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>
#include <QToolButton>

#include "databases/pelokdatabase.h"
#include "lib/formats.h"
#include "lib/scores.h"
#include "tests/support/shellfixture.h"
#include "tests/support/totalsfixture.h"
#include "ui/common/customtotalizationform.h"
#include "ui/totals/totalregistration.h"

namespace pelok::test {

class TTotalsScreenTest : public TTotalsTestOf<TShellTest> {
 protected:
  void RegisterTotals() { RegisterTotalScreens(FScreens, GetWidgetManager(), FDialogs); }
  // The totals registered and the main window shown (a screen sets itself up when shown),
  // then AClassName opened.
  template <class T>
  T* OpenTotals(const QString& AClassName) {
    if (!FScreens.IsRegistered(AClassName)) RegisterTotals();
    MainForm().resize(1200, 760);
    MainForm().show();
    return OpenScreen<T>(AClassName);
  }
  // A stored target of AShopKey (and AStaffKey) for AYM with one figure set.
  void AddTarget(const QString& AShopKey, const QString& AStaffKey, int AYM, const QString& AKey,
                 double AValue, TTaxType ATaxType = ttExclude) {
    TTarget target(AShopKey, AStaffKey, AYM);
    target.SetTaxType(ATaxType);
    target.FindItem(AKey)->SetValue(AValue);
    FDb->SaveTarget(target);
  }
  // The stored sales weight of each day from AFirst on.
  void AddWeights(const QString& AShopKey, TDate AFirst, const QList<double>& AWeights) {
    for (int i = 0; i < AWeights.size(); ++i)
      Exec(QStringLiteral("INSERT INTO shop_daily(companyID,shopID,date,dataType,value,shopKey,"
                          "deleted) VALUES (12,%1,'%2','SALESRATE','%3','%4',0)")
               .arg(AShopKey.section('_', 1).toInt())
               .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), AFirst + i))
               .arg(AWeights[i])
               .arg(AShopKey));
  }
};

// Whether AKind sits in AForm's term bar before the refresh button, both shown, neither
// covering the other and the refresh button inside the bar.
inline ::testing::AssertionResult KindButtonBeforeRefresh(const TCustomTotalizationForm& AForm,
                                                          const QToolButton* AKind) {
  const QPushButton* refresh = AForm.ButtonRefresh();
  if (!AKind || AKind->parentWidget() != AForm.PanelTermSelector() || AKind->isHidden() ||
      refresh->isHidden())
    return ::testing::AssertionFailure() << "the kind button is not shown in the bar";
  // After it in its row, or in a row below where the screen is too narrow for both.
  if (AKind->geometry().intersects(refresh->geometry()) ||
      (refresh->x() <= AKind->geometry().right() && refresh->y() <= AKind->geometry().bottom()))
    return ::testing::AssertionFailure()
           << "kind button at (" << AKind->x() << "," << AKind->y() << ") (width " << AKind->width()
           << "), refresh button at (" << refresh->x() << "," << refresh->y() << ")";
  if (!AForm.PanelTermSelector()->rect().contains(refresh->geometry()))
    return ::testing::AssertionFailure() << "the bar ends before the refresh button";
  return ::testing::AssertionSuccess();
}

}  // namespace pelok::test
