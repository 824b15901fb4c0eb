#pragma once
// A month's sales day by day as an HTML page ("日集計一覧") from the template
// "daily_total_template.html": one row per calendar day (customer counts, sales, unit
// prices, payments) and a totals row. A click on a day in the page records that day
// (through the address the page navigates to); "伝票一覧" then opens the paid-slip list
// on that day.

#include <QHash>

#include "lib/datetime.h"
#include "ui/totals/customtotalizationhtmlform.h"

class QAction;

namespace pelok {

class THtmlDailyTotalForm : public TCustomTotalizationHtmlForm {
 public:
  explicit THtmlDailyTotalForm(QWidget* AParent = nullptr);

  QAction* ActionList() const { return FActionList; }
  // The day last picked in the page; 0 when none since the last build.
  TDateTime SelectedDate() const { return FSelectedDate; }

  // Adds AValue to the total kept under AName.
  static void AddToTotal(const QString& AName, qint64 AValue, QHash<QString, qint64>& ATotals);
  // Reads the page's "selectedDate" element, shows it and, with a day picked, opens the
  // paid-slip list and sends the day as the date message. Goes on when the page answered.
  void ActionListExecute();
  // How many answers of the page the list action has handled.
  int ListAnswers() const { return FListAnswers; }

 protected:
  void InitControls() override;
  void AddActions() override;
  void ApplyTemplate(QString& AText, bool AWhole) override;
  void ParamsReceived(const QStringList& AParams) override;

 private:
  void ShowSelectedList(const QString& AText);

  QAction* FActionList = nullptr;
  TDateTime FSelectedDate = 0;
  int FListAnswers = 0;
};

}  // namespace pelok
