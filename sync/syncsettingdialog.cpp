/*
 * Lets the user choose the copy directions and the interval, and keeps them in the settings file.
 * Execute drives each showing: it loads the file into the controls, runs the dialog modally and,
 * after OK, saves and compares the choice with what was loaded. The OK handler checks the interval
 * before it accepts, so saving relies on text that has passed that check. The modified flags
 * describe the last showing only.
 */
#include "sync/syncsettingdialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "databases/settings/localsettings.h"
#include "databases/settings/syncsettings.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"

namespace pelok {

TSyncSettingDialog::TSyncSettingDialog(QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("SyncSettingDialog"));
  setWindowTitle(QStringLiteral("環境設定"));
  QFont font(QStringLiteral("Segoe UI"));
  font.setPixelSize(12);
  setFont(font);

  FCBoxEnabledUpload = new QCheckBox(QStringLiteral("アップロード"), this);
  FCBoxEnabledUpload->setObjectName(QStringLiteral("CBoxEnabledUpload"));
  FCBoxEnabledDownload = new QCheckBox(QStringLiteral("ダウンロード"), this);
  FCBoxEnabledDownload->setObjectName(QStringLiteral("CBoxEnabledDownload"));
  FEBoxInterval = new QLineEdit(this);
  FEBoxInterval->setObjectName(QStringLiteral("EBoxInterval"));
  // Digits or nothing: a minus sign cannot be typed, so the OK handler tests only the upper limit.
  // The length is not limited here.
  FEBoxInterval->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FEBoxInterval));
  FEBoxInterval->setMaximumWidth(80);
  FEBoxInterval->setAlignment(Qt::AlignRight);
  auto* intervalLabel = new QLabel(QStringLiteral(" 分毎に同期する"), this);
  intervalLabel->setBuddy(FEBoxInterval);
  FButtonOK = new QPushButton(QStringLiteral("OK"), this);
  FButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  FButtonOK->setDefault(true);
  FButtonCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  FButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 16, 12);
  layout->addWidget(FCBoxEnabledUpload);
  layout->addWidget(FCBoxEnabledDownload);
  auto* interval = new QHBoxLayout;
  interval->addWidget(FEBoxInterval);
  interval->addWidget(intervalLabel);
  interval->addStretch();
  layout->addSpacing(8);
  layout->addLayout(interval);
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FButtonOK);
  buttons->addWidget(FButtonCancel);
  layout->addLayout(buttons);
  setFixedSize(351, 200);

  // The chain starts at OK, which Execute gives the focus, and then goes through the fields from
  // top to bottom.
  setTabOrder(FButtonOK, FButtonCancel);
  setTabOrder(FButtonCancel, FCBoxEnabledUpload);
  setTabOrder(FCBoxEnabledUpload, FCBoxEnabledDownload);
  setTabOrder(FCBoxEnabledDownload, FEBoxInterval);

  connect(FButtonOK, &QPushButton::clicked, this, Guarded([this] {
            // An interval the tool would refuse when it reads it back is refused here.
            const QString text = FEBoxInterval->text();
            // Starts true because an empty field skips toInt and stands for the default. A number
            // too large for an int, such as 99999999999, makes toInt clear it.
            bool ok = true;
            const int minutes = text.isEmpty() ? SyncIntervalMinutes : text.toInt(&ok);
            if (!ok || minutes > SyncIntervalMaxMinutes) {
              MessageBoxes().ShowMessage(QStringLiteral("同期の間隔は 0～%1 分で入力してください")
                                             .arg(SyncIntervalMaxMinutes));
              FEBoxInterval->setFocus();
              return;
            }
            accept();
          }));
  connect(FButtonCancel, &QPushButton::clicked, this, Guarded([this] { reject(); }));
}

bool TSyncSettingDialog::Execute(const QString& AFileName) {
  FFileName = AFileName;
  LoadSettings();
  if (parentWidget()) {
    const QRect owner = parentWidget()->frameGeometry();
    // Centres the dialog on its owner: a 400 by 300 frame at (100, 100) has its centre at (299,
    // 249), less (175, 99) gives (124, 150). The fixed size makes rect() right before the first
    // show.
    move(owner.center() - rect().center());
  }
  FButtonOK->setFocus();
  if (ModalRunner().RunModal(*this) != mrOk) {
    FActionsModified = false;
    FIntervalModified = false;
    return false;
  }
  SaveSettings();
  // Must follow SaveSettings, which takes the choice from the controls. If saving throws, the
  // flags stay false as LoadSettings left them.
  UpdateModified();
  return true;
}

void TSyncSettingDialog::LoadSettings() {
  // A stored interval the tool cannot use shows as the default it runs with.
  const TSyncSettings stored = ReadSyncSettings(TLocalSetting(FFileName));
  FStoredActions = stored.Actions;
  FCBoxEnabledUpload->setChecked(FStoredActions & SyncActionUpload);
  FCBoxEnabledDownload->setChecked(FStoredActions & SyncActionDownload);
  FStoredInterval = stored.IntervalMinutes();
  FEBoxInterval->setText(QString::number(FStoredInterval));
  // The current values start equal to the stored ones, so a cancelled dialog still answers
  // Actions() and Interval() with what was loaded.
  FActions = FStoredActions;
  FInterval = FStoredInterval;
  UpdateModified();
}

void TSyncSettingDialog::SaveSettings() {
  FActions = (FCBoxEnabledUpload->isChecked() ? SyncActionUpload : 0) |
             (FCBoxEnabledDownload->isChecked() ? SyncActionDownload : 0);
  bool ok = false;
  FInterval = FEBoxInterval->text().toInt(&ok);
  // A failed toInt returns 0, which is an interval the dialog accepts; an empty field must become
  // the default instead.
  if (!ok) FInterval = SyncIntervalMinutes;
  TSyncSettings chosen;
  chosen.Actions = FActions;
  // Widened before multiplying: from 35792 minutes on, the milliseconds exceed a 32-bit int.
  chosen.IntervalMS = qint64(FInterval) * 60000;
  TLocalSetting setting(FFileName);
  WriteSyncChoiceSettings(setting, chosen);
}

// Compares values, not text: "05" typed over 5 is no change.
void TSyncSettingDialog::UpdateModified() {
  FActionsModified = FActions != FStoredActions;
  FIntervalModified = FInterval != FStoredInterval;
}

}  // namespace pelok
