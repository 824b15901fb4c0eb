#pragma once
// The birthday controls of the person editors (customers, staff): an era combo and a year
// edit enabled by "年を入力する", a month and a day combo (lines "1 月" ... and "1 日" ...).
// Loading shows the stored birthday, reading writes what the controls say, and the
// "確認" text tells what the birthday means.

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pelok {

class TBirthday;

struct TBirthdayControls {
  // The group "誕生日" with the controls and the buttons "クリア" (AClear) and "確認"
  // (ACheck) under them.
  static QGroupBox* Create(QWidget* AParent, TBirthdayControls& AControls, QPushButton*& AClear,
                           QPushButton*& ACheck);

  QComboBox* Era = nullptr;
  QLineEdit* Year = nullptr;
  QComboBox* Month = nullptr;
  QComboBox* Day = nullptr;
  QCheckBox* Full = nullptr;

  // A blank birthday ticks the year box and selects no month or day; a full one shows its
  // era year (AUseJpYear) or its Western year ("西暦").
  void Load(const TBirthday& ABirthday, bool AUseJpYear) const;
  // Neither month nor day gives a blank birthday; else a missing month or day, a year that
  // is no number (EValidationError naming AYearField) or an impossible year fails.
  void Apply(TBirthday& ABirthday, const QString& AYearField) const;
  void Clear() const;
};

// "未入力です"; "M月d日"; or "yyyy年mm月dd日" with the age today and the Chinese zodiac
// animal; then the zodiac sign. Lines joined by ALineBreak.
QString BirthdayCheckText(const TBirthday& ABirthday, const QString& ALineBreak);

}  // namespace pelok
