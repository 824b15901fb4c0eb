/*
 * Builds the birthday group of an editor and moves a birthday between its controls and a
 * TBirthday. Create comes first, since the other methods use the pointers it fills in; Load then
 * shows a value, Apply checks the input and writes it back, and Clear empties the date. Month and
 * day travel as combo positions, and a year goes through the era chosen beside it.
 * BirthdayCheckText works on a TBirthday alone and needs no controls.
 */
#include "ui/common/birthdayinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "lib/birthdays.h"
#include "lib/clock.h"
#include "lib/eras.h"
#include "lib/errors.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok {

// The widgets are children of the group, so they go with it and AControls only points at them. The
// era combo is left without lines and the two buttons without connections; both are up to the
// caller.
QGroupBox* TBirthdayControls::Create(QWidget* AParent, TBirthdayControls& AControls,
                                     QPushButton*& AClear, QPushButton*& ACheck) {
  auto* group = new QGroupBox(QStringLiteral("誕生日"), AParent);
  group->setObjectName(QStringLiteral("GroupBirthday"));
  auto* birth = new QGridLayout(group);
  AControls.Era = NewCombo(group, "ComboYearType", 120);
  AControls.Era->setMinimumWidth(70);
  AControls.Year = NewEdit(group, "EBoxBirthYear");
  AControls.Year->setMaxLength(4);
  AControls.Year->setFixedWidth(56);
  // Keeps the input method off this edit, whose text Apply reads as a number.
  AControls.Year->setAttribute(Qt::WA_InputMethodEnabled, false);
  AControls.Month = NewCombo(group, "ComboBirthMonth", 120);
  AControls.Month->setMinimumWidth(70);
  AControls.Month->setToolTip(QStringLiteral("(月)"));
  AControls.Day = NewCombo(group, "ComboBirthDay", 120);
  AControls.Day->setMinimumWidth(70);
  AControls.Day->setToolTip(QStringLiteral("(日)"));
  AControls.Full = new QCheckBox(QStringLiteral("年を入力する"), group);
  AControls.Full->setObjectName(QStringLiteral("CBoxEnabledBirthYear"));
  AClear = new QPushButton(QStringLiteral("クリア"), group);
  AClear->setObjectName(QStringLiteral("ButtonClearBirthday"));
  ACheck = new QPushButton(QStringLiteral("確認"), group);
  ACheck->setObjectName(QStringLiteral("ButtonCheckBirthday"));
  birth->addWidget(AControls.Era, 0, 0);
  birth->addWidget(AControls.Year, 0, 1);
  birth->addWidget(NewLabel(group, QStringLiteral("年"), AControls.Year), 0, 2);
  birth->addWidget(AControls.Month, 0, 3);
  birth->addWidget(AControls.Day, 0, 4);
  birth->addWidget(AControls.Full, 1, 0, 1, 3);
  birth->addWidget(AClear, 1, 3);
  birth->addWidget(ACheck, 1, 4);
  birth->setColumnStretch(5, 1);
  // The lines start at 1 without a blank one, so position + 1 is the month or day. Load and Apply
  // count on that: a line added in front would shift every date.
  for (int m = 1; m <= 12; ++m) AddPickValue(AControls.Month, QString::number(m) + " 月", m);
  for (int d = 1; d <= 31; ++d) AddPickValue(AControls.Day, QString::number(d) + " 日", d);
  return group;
}

void TBirthdayControls::Load(const TBirthday& ABirthday, bool AUseJpYear) const {
  Year->clear();
  if (ABirthday.BirthdayType() == btBlank) {
    Full->setChecked(true);
    Month->setCurrentIndex(-1);
    Day->setCurrentIndex(-1);
    return;
  }
  // A birthday without a year unticks the box and leaves the year edit empty and the era as it
  // was.
  Full->setChecked(ABirthday.BirthdayType() == btFull);
  if (ABirthday.BirthdayType() == btFull) {
    QChar era;
    int eraYear = 0;
    if (AUseJpYear && ABirthday.GetJpYear(era, eraYear)) {
      // The result of FindJpEra serves as a position, so the combo has to list the eras in that
      // function's order. An era not found falls back to the first line instead of selecting none.
      Era->setCurrentIndex(std::max(FindJpEra(QString(era)), 0));
      Year->setText(QString::number(eraYear));
    } else {
      Era->setCurrentIndex(std::max(Era->findText(QStringLiteral("西暦")), 0));
      Year->setText(QString::number(ABirthday.Year()));
    }
  }
  Month->setCurrentIndex(ABirthday.Month() - 1);
  Day->setCurrentIndex(ABirthday.Day() - 1);
}

// Every check comes before the first write, so input refused with month or day missing, or with a
// bad year, leaves ABirthday as it was.
void TBirthdayControls::Apply(TBirthday& ABirthday, const QString& AYearField) const {
  const int month = Month->currentIndex() + 1;
  const int day = Day->currentIndex() + 1;
  if (month <= 0 && day <= 0) {
    ABirthday.SetBirthdayType(btBlank);
    return;
  }
  if (month <= 0) throw EValidationError(QStringLiteral("月を選択してください"));
  if (day <= 0) throw EValidationError(QStringLiteral("日を選択してください"));
  if (Full->isChecked()) {
    const int eraYear = StrictInt(Year, AYearField);
    // A temporary birthday turns the era and its year into a Western year, so that a refused one
    // never reaches ABirthday. A year after the current one is refused too.
    TBirthday temporary;
    temporary.SetBirthdayType(btFull);
    if (!temporary.SetJpYear(Era->currentText(), eraYear) || temporary.Year() > YearOf(Date()))
      throw EValidationError(QStringLiteral("年の指定が不正です"));
    const int year = temporary.Year();
    // A day the month lacks becomes its last day: 31 February 2023 is stored as 28 February.
    ABirthday.SetValues(year, month, std::min(day, DaysInAMonth(year, month)));
    ABirthday.SetBirthdayType(btFull);
  } else {
    // DaysInAMonth needs a year, so the placeholder year stands in; whether 29 February is kept
    // depends on that year.
    const int year = TBirthday::UnknownYear;
    ABirthday.SetValues(year, month, std::min(day, DaysInAMonth(year, month)));
    ABirthday.SetBirthdayType(btYearUnknown);
  }
}

// Leaves the era and the year box alone. With no month and no day selected, Apply then gives a
// blank birthday.
void TBirthdayControls::Clear() const {
  Year->clear();
  Month->setCurrentIndex(-1);
  Day->setCurrentIndex(-1);
}

// A blank birthday returns at once, having no date to take a sign from; the other two types share
// the last line. For 5 March 2001 the full form pads to 2001年03月05日, while without a year it reads
// 3月5日.
QString BirthdayCheckText(const TBirthday& ABirthday, const QString& ALineBreak) {
  QString text;
  switch (ABirthday.BirthdayType()) {
    case btBlank:
      return QStringLiteral("未入力です");
    case btYearUnknown:
      text = QStringLiteral("%1月%2日").arg(ABirthday.Month()).arg(ABirthday.Day());
      break;
    case btFull:
      text = QStringLiteral("%1年%2月%3日")
                 .arg(ABirthday.Year(), 4, 10, QLatin1Char('0'))
                 .arg(ABirthday.Month(), 2, 10, QLatin1Char('0'))
                 .arg(ABirthday.Day(), 2, 10, QLatin1Char('0')) +
             ALineBreak + QStringLiteral("年齢 = ") + QString::number(ABirthday.Age(Date())) +
             ALineBreak + QStringLiteral("干支 = ") + ABirthday.Eto();
      break;
  }
  return text + ALineBreak + QStringLiteral("星座 = ") + ABirthday.Constellation();
}

}  // namespace pelok
