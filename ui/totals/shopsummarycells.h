#pragma once
// The cell texts of the shop summary, shared by its grid and its HTML page.

#include <QCheckBox>
#include <QList>
#include <QString>

#include "databases/settings/totalsettings.h"
#include "databases/shopsummarytotals.h"
#include "lib/formats.h"

namespace pelok::shopsummary {

// ",0": every figure, 0 included.
inline QString N(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}
// ",#": an amount, 0 empty.
inline QString Y(qint64 AValue) {
  return FormatFloat(QStringLiteral(",#"), double(AValue));
}
// The ratio in percent, "-" for a denominator below 1.
inline QString Ratio(qint64 AValue, qint64 AOf, const QString& AFormat) {
  if (AOf < 1) return QStringLiteral("-");
  return FormatFloat(AFormat, double(AValue) * 100.0 / double(AOf));
}
inline QString R1(qint64 AValue, qint64 AOf) {
  return Ratio(AValue, AOf, QStringLiteral("0.0%"));
}
inline QString R(qint64 AValue, qint64 AOf) {
  return Ratio(AValue, AOf, QStringLiteral("0.#%"));
}
// The row of AKey; nullptr when the statement gave none.
inline const TTotalsFigures* FindRow(const QList<TTotalsFigures>& ARows, const QString& AKey) {
  for (const TTotalsFigures& row : ARows)
    if (row.Key == AKey) return &row;
  return nullptr;
}

// The day screen's cash boxes as the option panel shows them: a staff member's view always
// has the cash and never the coins; otherwise the settings say, the coins only with the cash.
inline void LoadCashBoxes(QCheckBox* ACash, QCheckBox* ACoins, bool AStaff,
                          const TShopTotalSettings& ASettings) {
  ACash->setEnabled(true);
  if (AStaff) {
    ACash->setChecked(true);
    ACoins->setChecked(false);
    ACoins->setEnabled(false);
  } else {
    ACash->setChecked(ASettings.ShowCash);
    ACoins->setEnabled(ACash->isChecked());
    ACoins->setChecked(ASettings.ShowCoinCounts);
  }
}
// What the cash boxes hold, each only when it is shown and can be changed.
inline void SaveCashBoxes(const QCheckBox* ACash, const QCheckBox* ACoins,
                          TShopTotalSettings& ASettings) {
  if (!ACash->isHidden() && ACash->isEnabled()) ASettings.ShowCash = ACash->isChecked();
  if (!ACoins->isHidden() && ACoins->isEnabled()) ASettings.ShowCoinCounts = ACoins->isChecked();
}

}  // namespace pelok::shopsummary
