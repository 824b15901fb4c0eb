// The kinds of the common dialog that ask for a time of day (with the workstation's
// favourite times) or a time range.

#include <QMenu>
#include <QTimeEdit>
#include <QToolButton>

#include "databases/settings/dialogsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/timeranges.h"
#include "ui/common/commondialog.h"
#include "ui/common/commondialogpages.h"
#include "ui/common/commondialogparts.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

using namespace commondlg;

namespace {

// Builds three pages of the common dialog, for one time of day, for the times of a date-time range
// and for a start and end given as hours and minutes, and the calls that run them. A page lays out
// its widgets in the constructor, takes the caller's values in Load and hands the entered ones
// back in Store. The time-of-day page also checks its input against optional limits and keeps a
// menu of favourite times, which it reads from and writes to the local settings as comma text.
// Favourites are numbers of the form hour * 100 + minute, so 930 stands for 09:30.
QString Favorite(int AValue) {
  return THMTime(AValue).ToString(QStringLiteral("hh:nn"));
}

// ---------------------------------------------------------------------------------------
// Time of day with favourites

class TTimeInputPage : public TCommonDlgPage {
 public:
  // The menu is created before the button that shows it and is held by the page, because
  // QToolButton::setMenu does not take ownership. It stays empty here; Load fills it through
  // RebuildFavorites.
  TTimeInputPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetHM"), FFavoritesMenu(std::make_unique<QMenu>()) {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FLabelPrompt = NewLabel(page, QString(), "LabelTimePrompt");
    FLabelPrompt->setWordWrap(true);
    layout->addWidget(FLabelPrompt);
    QHBoxLayout* time = Row(layout);
    FSpinHour = NewWrapSpin(page, true, "SpinHour");
    FSpinMinute = NewWrapSpin(page, false, "SpinMinute");
    auto* favorites = new QToolButton(page);
    favorites->setObjectName(QStringLiteral("ButtonFavorites"));
    // InstantPopup opens the menu on a plain click, so the button needs no action of its own.
    favorites->setPopupMode(QToolButton::InstantPopup);
    if (TResourceModule* resources = ResourceModule())
      resources->AttachButton(QStringLiteral("android-star"), 18, favorites);
    favorites->setMenu(FFavoritesMenu.get());
    time->addWidget(FSpinHour);
    time->addWidget(NewLabel(page, QStringLiteral("時")));
    time->addWidget(FSpinMinute);
    time->addWidget(NewLabel(page, QStringLiteral("分")));
    time->addWidget(favorites);
    time->addStretch(1);
    layout->addStretch(1);
  }

  // Reports bad input by throwing EValidationError with the text for the user and never returns
  // false. Both limits are inclusive: with a minimum of 09:00, 08:59 is refused and 09:00 passes.
  bool Check() override {
    const int hour = FSpinHour->value();
    const int minute = FSpinMinute->value();
    // Must come before the casts to quint16 below, where a negative number would wrap to a large
    // one.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
      throw EValidationError(QStringLiteral("時刻の指定が不正です"));
    const THMTime time{quint16(hour), quint16(minute)};
    // A limit whose number is 0 counts as not set, so 00:00 cannot serve as an upper limit.
    if (int(FMinTime) > 0 && time < FMinTime)
      throw EValidationError(QStringLiteral("時刻は") + FMinTime.ToString(QStringLiteral("hh:nn")) +
                             QStringLiteral("以降で入力してください"));
    if (int(FMaxTime) > 0 && time > FMaxTime)
      throw EValidationError(QStringLiteral("時刻は") + FMaxTime.ToString(QStringLiteral("hh:nn")) +
                             QStringLiteral("以前で入力してください"));
    return true;
  }

  // Sets the limits that Check later compares with, and rebuilds the menu so that it shows the
  // favourites stored at this moment.
  void Load(const TTimeInputParam& AParam) {
    FLabelPrompt->setText(AParam.Prompt);
    FSpinHour->setValue(AParam.Time.Hour);
    FSpinMinute->setValue(AParam.Time.Minutes);
    FMinTime = AParam.MinTime;
    FMaxTime = AParam.MaxTime;
    RebuildFavorites();
    Dialog().SetActiveControl(FSpinHour);
  }

  void Store(TTimeInputParam& AParam) const {
    AParam.Time = THMTime(quint16(FSpinHour->value()), quint16(FSpinMinute->value()));
  }

 private:
  // Reads the settings on every call; the page keeps no copy of the list, so a rebuild after
  // WriteFavorites works from what was stored.
  QString StoredFavorites() const { return ReadTimeInputDialogSettings(LocalSetting()).Favorites; }
  void WriteFavorites(const QStringList& AList) {
    WriteTimeInputDialogSettings(LocalSetting(), {ToCommaText(AList)});
  }

  // Empties the menu and builds it again from the settings: one entry for each usable favourite,
  // then the two commands that change the list. Whatever changes the stored list has to call this
  // afterwards.
  void RebuildFavorites() {
    QMenu* menu = FFavoritesMenu.get();
    TUIUtils::ClearMenu(menu);
    const QIcon clock = NamedIcon(QStringLiteral("clock"));
    const QIcon plus = NamedIcon(QStringLiteral("plus"));
    const QIcon list29 = NamedIcon(QStringLiteral("list29"));
    for (const QString& item : FromCommaText(StoredFavorites())) {
      int value = 0;
      // Dropping the colon lets "09:30" and "930" both read as 930. Text that is no number, or a
      // negative one, is skipped without a message.
      if (!TryStrToInt(QString(item).remove(QLatin1Char(':')), value) || value < 0) continue;
      const int hour = value / 100;
      const int minute = value % 100;
      // Splitting by 100 can give an impossible time: 2460 becomes hour 24 and 975 becomes minute
      // 75. Such entries stay in the settings but get no menu entry.
      if (hour > 23 || minute > 59) continue;
      QObject::connect(menu->addAction(clock, Favorite(value)), &QAction::triggered, Context(),
                       Guarded([this, hour, minute] {
                         FSpinHour->setValue(hour);
                         FSpinMinute->setValue(minute);
                       }));
    }
    menu->addSeparator();
    QObject::connect(menu->addAction(plus, QStringLiteral("リストに保存")), &QAction::triggered,
                     Context(), Guarded([this] { AddFavorite(); }));
    QObject::connect(menu->addAction(list29, QStringLiteral("リストを整理")), &QAction::triggered,
                     Context(), Guarded([this] { EditFavorites(); }));
  }

  // Appends the time now in the spins to the end of the stored list, without limits from Check and
  // without looking for an equal entry. 09:05 is stored as "905".
  void AddFavorite() {
    // Raises a negative spin value to 0, since the cast to quint16 would turn -1 into 65535.
    const THMTime time(quint16(std::max(0, FSpinHour->value())),
                       quint16(std::max(0, FSpinMinute->value())));
    QStringList list = FromCommaText(StoredFavorites());
    list << QString::number(int(time));
    WriteFavorites(list);
    RebuildFavorites();
  }

  // Lets the user delete and reorder favourites in a list dialog. Numbers are turned into "hh:nn"
  // for display and lose the colon again on the way back: 930 is shown as "09:30" and stored as
  // "0930", which reads as 930 again. Entries that are not numbers are not shown, so accepting the
  // list removes them from the settings.
  void EditFavorites() {
    QStringList shown;
    for (const QString& item : FromCommaText(StoredFavorites())) {
      int value = 0;
      if (TryStrToInt(QString(item).remove(QLatin1Char(':')), value) && value >= 0)
        shown << Favorite(value);
    }
    TListEditParam param;
    param.Prompt = QStringLiteral("登録している時刻を編集します");
    param.Kinds = TListEditKinds{lekDelete, lekOrder};
    param.Lists = ToCommaText(shown);
    // Uses the nested dialog because this page's own dialog is still open. On cancel neither
    // settings nor menu change.
    if (!GetNestedCommonDlg().ExecuteListEdit(param)) return;
    QStringList stored;
    for (const QString& item : FromCommaText(param.Lists))
      stored << QString(item).remove(QLatin1Char(':'));
    WriteFavorites(stored);
    RebuildFavorites();
  }

  std::unique_ptr<QMenu> FFavoritesMenu;
  QLabel* FLabelPrompt = nullptr;
  QSpinBox* FSpinHour = nullptr;
  QSpinBox* FSpinMinute = nullptr;
  THMTime FMinTime;
  THMTime FMaxTime;
};

// ---------------------------------------------------------------------------------------
// Time range: the times of a date-time range

class TTimeRangePage : public TCommonDlgPage {
 public:
  TTimeRangePage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetTimeRange") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FLabelPrompt = NewLabel(page, QString(), "LabelRangePrompt");
    layout->addWidget(FLabelPrompt);
    QHBoxLayout* range = Row(layout);
    FTimeStart = new QTimeEdit(page);
    FTimeStart->setObjectName(QStringLiteral("TimeStart"));
    FTimeEnd = new QTimeEdit(page);
    FTimeEnd->setObjectName(QStringLiteral("TimeEnd"));
    for (QTimeEdit* edit : {FTimeStart, FTimeEnd}) edit->setDisplayFormat(QStringLiteral(" HH:mm"));
    range->addWidget(FTimeStart);
    range->addWidget(NewLabel(page, QStringLiteral(" ～ ")));
    range->addWidget(FTimeEnd);
    range->addStretch(1);
    layout->addStretch(1);
  }

  void Load(const TDateTimeRange& ARange, const QString& APrompt) {
    FLabelPrompt->setText(APrompt.isEmpty() ? QStringLiteral("期間を指定してください") : APrompt);
    FTimeStart->setTime(ToQTime(ARange.StartTime()));
    FTimeEnd->setTime(ToQTime(ARange.EndTime()));
    Dialog().SetActiveControl(FTimeStart);
  }

  // The dates stay; the times come from the edits.
  void Store(TDateTimeRange& ARange) const {
    // Takes only hour and minute, so seconds are set to zero: a start of 10:15:30 comes back as
    // 10:15:00 even if the user changed nothing.
    auto timeOf = [](const QTimeEdit* AEdit) {
      const QTime time = AEdit->time();
      return EncodeTime(time.hour(), time.minute(), 0, 0);
    };
    ARange.SetStartTime(ReplaceTime(ARange.StartTime(), timeOf(FTimeStart)));
    ARange.SetEndTime(ReplaceTime(ARange.EndTime(), timeOf(FTimeEnd)));
  }

 private:
  QLabel* FLabelPrompt = nullptr;
  QTimeEdit* FTimeStart = nullptr;
  QTimeEdit* FTimeEnd = nullptr;
};

// ---------------------------------------------------------------------------------------
// Time range as hours and minutes

class TTimeRangeInputPage : public TCommonDlgPage {
 public:
  TTimeRangeInputPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetTimeRangeInput") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FLabelPrompt = NewLabel(page, QString(), "LabelRangeInputPrompt");
    layout->addWidget(FLabelPrompt);
    const char* names[] = {"SpinStartHour", "SpinStartMinute", "SpinEndHour", "SpinEndMinute"};
    // Even indexes are hours and open a new row; odd ones are minutes and join the row just made.
    // The arrow goes in before the row of index 2, which puts it between start and end.
    for (int i = 0; i < 4; ++i) {
      if (i == 2) layout->addWidget(NewLabel(page, QStringLiteral("↓")));
      QHBoxLayout* row =
          i % 2 == 0 ? Row(layout)
                     : static_cast<QHBoxLayout*>(layout->itemAt(layout->count() - 1)->layout());
      FSpins[i] = NewWrapSpin(page, i % 2 == 0, names[i]);
      row->addWidget(FSpins[i]);
      row->addWidget(NewLabel(page, i % 2 == 0 ? QStringLiteral("時") : QStringLiteral("分")));
      if (i % 2 == 1) row->addStretch(1);
    }
    layout->addStretch(1);
  }

  void Load(const TTimeRangeInputParam& AParam) {
    FLabelPrompt->setText(AParam.prompt);
    FSpins[0]->setValue(AParam.StartTime.Hour);
    FSpins[1]->setValue(AParam.StartTime.Minutes);
    FSpins[2]->setValue(AParam.EndTime.Hour);
    FSpins[3]->setValue(AParam.EndTime.Minutes);
    Dialog().SetActiveControl(FSpins[0]);
  }

  // Writes the spins back as they stand. Start and end are not compared, so 22:00 to 06:00 is
  // stored in that order.
  void Store(TTimeRangeInputParam& AParam) const {
    AParam.StartTime.Hour = quint16(FSpins[0]->value());
    AParam.StartTime.Minutes = quint16(FSpins[1]->value());
    AParam.EndTime.Hour = quint16(FSpins[2]->value());
    AParam.EndTime.Minutes = quint16(FSpins[3]->value());
  }

 private:
  QLabel* FLabelPrompt = nullptr;
  // In the order start hour, start minute, end hour, end minute; Load and Store rely on these
  // positions.
  QSpinBox* FSpins[4] = {};
};

}  // namespace

std::unique_ptr<TCommonDlgPage> NewTimeInputPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TTimeInputPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewTimeRangePage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TTimeRangePage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewTimeRangeInputPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TTimeRangeInputPage>(ADialog, ASheet);
}

bool TCommonDlg::ExecuteTimeInput(TTimeInputParam& AParam) {
  return GetCommonDlg().RunKind<TTimeInputPage>(dtTimeInput, AParam);
}

// Goes through the steps by hand because this page's Load takes the prompt as a second argument
// beside the range. The page must be loaded before Execute, and ARange is written only when the
// dialog is accepted, so a cancel leaves it untouched.
bool TCommonDlg::ExecuteTimeRange(TDateTimeRange& ARange, const QString& APrompt) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtTimeRange);
  auto& page = dialog.KindPage<TTimeRangePage>(dtTimeRange);
  page.Load(ARange, APrompt);
  if (!dialog.Execute()) return false;
  page.Store(ARange);
  return true;
}

bool TCommonDlg::ExecuteTimeRangeInput(TTimeRangeInputParam& AParam) {
  return GetCommonDlg().RunKind<TTimeRangeInputPage>(dtTimeRangeInput, AParam);
}

}  // namespace pelok
