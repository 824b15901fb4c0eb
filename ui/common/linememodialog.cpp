/*
 * Shows the visible memos of a list with an icon each, under a picture and window title chosen by
 * kind. The controls are built and given neutral defaults first; the caller's kind, list, message
 * and clear box are applied over them, the rows are filled on refresh, and the clear box is read
 * back when the dialog is applied.
 */
#include "ui/common/linememodialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lib/linememos.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// The captions are UTF-8 and are decoded as such in KindCaption; a new kind needs its row here and
// a wider range check in both lookups.
struct TKindLook {
  const char* Image;
  const char* Caption;
};

// By ordinal of TLineMemoKind.
constexpr TKindLook kKindLooks[] = {
    {"document", "メモの一覧"},
    {"information-circled", "情報の一覧"},
    {"alert-circled", "注意事項の一覧"},
    {"android-warning", "エラー情報の一覧"},
};

constexpr int kSmallImage = 18;

}  // namespace

TLineMemoDialog::TLineMemoDialog(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("LineMemoDialog"));
}

QString TLineMemoDialog::KindImageName(TLineMemoKind AKind) {
  // The enum is a plain int underneath, so a value outside the table gives an empty string instead
  // of an index past its end.
  if (AKind < lmkNone || AKind > lmkError) return QString();
  return QString::fromUtf8(kKindLooks[AKind].Image);
}

QString TLineMemoDialog::KindCaption(TLineMemoKind AKind) {
  if (AKind < lmkNone || AKind > lmkError) return QString();
  return QString::fromUtf8(kKindLooks[AKind].Caption);
}

void TLineMemoDialog::CreateControls() {
  auto* row = new QHBoxLayout(ClientArea());
  row->setContentsMargins(12, 12, 12, 4);
  row->setSpacing(12);
  FImagePicture = new QLabel(ClientArea());
  FImagePicture->setObjectName(QStringLiteral("ImagePicture"));
  FImagePicture->setFixedSize(64, 64);
  row->addWidget(FImagePicture, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  FListViewMemo = new QTreeWidget(ClientArea());
  FListViewMemo->setObjectName(QStringLiteral("ListViewMemo"));
  FListViewMemo->setColumnCount(1);
  FListViewMemo->setHeaderLabels({QStringLiteral("内容")});
  FListViewMemo->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  FListViewMemo->setRootIsDecorated(false);
  FListViewMemo->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListViewMemo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FListViewMemo->setIconSize(QSize(kSmallImage, kSmallImage));
  FListViewMemo->setFixedSize(420, 220);
  FLabelMsg = new QLabel(ClientArea());
  FLabelMsg->setObjectName(QStringLiteral("LabelMsg"));
  FLabelMsg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FLabelMsg->setTextFormat(Qt::PlainText);
  column->addWidget(FListViewMemo);
  column->addWidget(FLabelMsg);
  row->addLayout(column, 1);

  FCBoxClear = new QCheckBox(QStringLiteral("内容をクリアする"), PanelBottom());
  FCBoxClear->setObjectName(QStringLiteral("CBoxClear"));
  // Beside OK: after the stretch that pushes the buttons to the right.
  static_cast<QHBoxLayout*>(PanelBottom()->layout())->insertWidget(1, FCBoxClear);
}

void TLineMemoDialog::InitControls() {
  TBaseDialog::InitControls();
  // The look of lmkNone matches the initial FKind, which lets SetKind skip a kind that is already
  // current.
  setWindowTitle(KindCaption(lmkNone));
  AttachDialogPicture(FImagePicture, KindImageName(lmkNone));
  SetMsg(QString());
  SetEnabledCancel(false);
  SetEnabledClear(false);
  FIsClear = false;
}

bool TLineMemoDialog::Execute(TLineMemoKind AKind, TLineMemoList* AMemos) {
  Initialize();
  SetKind(AKind);
  SetMemos(AMemos);
  return Execute();
}

void TLineMemoDialog::SetKind(TLineMemoKind AValue) {
  Initialize();
  if (AValue == FKind) return;
  FKind = AValue;
  ShowKind(AValue);
}

void TLineMemoDialog::ShowKind(TLineMemoKind AKind) {
  SetImageName(KindImageName(AKind));
  setWindowTitle(KindCaption(AKind));
  AttachDialogPicture(FImagePicture, ImageName());
}

void TLineMemoDialog::SetMsg(const QString& AValue) {
  // The label exists only after the controls are built, so a message set before the first run has
  // to build them.
  Initialize();
  FMsg = AValue;
  FLabelMsg->setText(AValue);
  FLabelMsg->setHidden(AValue.isEmpty());
}

void TLineMemoDialog::SetEnabledClear(bool AValue) {
  Initialize();
  FEnabledClear = AValue;
  FCBoxClear->setVisible(AValue);
  // The instance is reused, so a tick from an earlier run must not carry over into the next one.
  FCBoxClear->setChecked(false);
}

void TLineMemoDialog::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  if (!FMemos) return;
  FListViewMemo->clear();
  TResourceModule* resources = ResourceModule();
  // The icon for memos that bring none of their own; -1 when there is no resource module.
  const int kindImage = resources ? resources->ImageIndex(KindImageName(FKind), kSmallImage) : -1;
  for (const TLineMemo* memo : *FMemos) {
    // Empty entries and memos marked invisible get no row.
    if (!memo || !memo->Visible()) continue;
    auto* item = new QTreeWidgetItem(FListViewMemo, {memo->Message()});
    // Index 0 is a valid image of the memo's own; only a negative one falls back to the kind's
    // icon.
    item->setIcon(0,
                  ListIcon(memo->ImageIndex() >= 0 ? memo->ImageIndex() : kindImage, kSmallImage));
  }
}

void TLineMemoDialog::ApplyDialog() {
  // isHidden tells whether the box itself was hidden, whereas isVisible would also be false
  // whenever the dialog around it is not on screen.
  FIsClear = !FCBoxClear->isHidden() && FCBoxClear->isChecked();
}

}  // namespace pelok
