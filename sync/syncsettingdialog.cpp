#include "sync/syncsettingdialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "databases/localsettings.h"
#include "sync/syncthread.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

const char* const SyncDialogSection = "SyncDatabase";

}  // namespace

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

  setTabOrder(FButtonOK, FButtonCancel);
  setTabOrder(FButtonCancel, FCBoxEnabledUpload);
  setTabOrder(FCBoxEnabledUpload, FCBoxEnabledDownload);
  setTabOrder(FCBoxEnabledDownload, FEBoxInterval);

  connect(FButtonOK, &QPushButton::clicked, this, Guarded([this] { accept(); }));
  connect(FButtonCancel, &QPushButton::clicked, this, Guarded([this] { reject(); }));
}

bool TSyncSettingDialog::Execute(const QString& AFileName) {
  FFileName = AFileName;
  LoadSettings();
  if (parentWidget()) {
    const QRect owner = parentWidget()->frameGeometry();
    move(owner.center() - rect().center());
  }
  FButtonOK->setFocus();
  if (ModalRunner().RunModal(*this) != mrOk) {
    FActionsModified = false;
    FIntervalModified = false;
    return false;
  }
  SaveSettings();
  UpdateModified();
  return true;
}

void TSyncSettingDialog::LoadSettings() {
  const TLocalSetting setting(FFileName);
  const QString section = QString::fromLatin1(SyncDialogSection);
  FStoredActions = setting.ReadInteger(section, QStringLiteral("Actions"), 3);
  FCBoxEnabledUpload->setChecked(FStoredActions & SyncActionUpload);
  FCBoxEnabledDownload->setChecked(FStoredActions & SyncActionDownload);
  FStoredInterval = setting.ReadInteger(section, QStringLiteral("SyncInterval"), 3);
  FEBoxInterval->setText(QString::number(FStoredInterval));
  FActions = FStoredActions;
  FInterval = FStoredInterval;
  UpdateModified();
}

void TSyncSettingDialog::SaveSettings() {
  FActions = (FCBoxEnabledUpload->isChecked() ? SyncActionUpload : 0) |
             (FCBoxEnabledDownload->isChecked() ? SyncActionDownload : 0);
  bool ok = false;
  FInterval = FEBoxInterval->text().toInt(&ok);
  if (!ok) FInterval = 3;
  TLocalSetting setting(FFileName);
  const QString section = QString::fromLatin1(SyncDialogSection);
  setting.WriteInteger(section, QStringLiteral("Actions"), FActions);
  setting.WriteInteger(section, QStringLiteral("SyncInterval"), FInterval);
}

void TSyncSettingDialog::UpdateModified() {
  FActionsModified = FActions != FStoredActions;
  FIntervalModified = FInterval != FStoredInterval;
}

}  // namespace pelok
