#include "ui/toolkit/commondialog.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/shops.h"
#include "lib/stringlist.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

struct TKindLook {
  const char* Caption;  // empty: the application title or set by the kind
  const char* Image;
  bool ApplicationTitle;
};

// By ordinal of TDialogType.
const TKindLook KindLooks[DialogTypeCount] = {
    {"", "chatbubble-working", true},
    {"エラー", "android-warning", false},
    {"", "help-circled", true},
    {"ランキング選択", "checkmark", false},
    {"伝票の計算設定", "calculator", false},
    {"顧客の削除", "trash-a", false},
    {"検索結果の保存", "archive", false},
    {"店舗の選択", "home", false},
    {"スタッフの選択", "ios-person", false},
    {"セキュリティの確認", "android-unlock", false},
    {"", "ipad", false},
    {"文字の入力", "document-text", false},
    {"パスワードの設定", "android-lock", false},
    {"項目の選択", "list29", false},
    {"", "checkmark", false},
    {"", "person", false},
    {"消費税率の変更", "calculator", false},
    {"時刻の入力", "clock", false},
    {"", "list29", false},
    {"顧客来店履歴の選択", "document", false},
    {"スタッフランキング表示設定", "ios-person", false},
    {"時間帯の入力", "clock", false},
    {"スタッフの選択", "ios-person", false},
    {"", "calendar51", false},
    {"", "clock", false},
    {"", "coffee", false},
    {"", "archive", false},
    {"", "calendar51", false},
    {"勤怠データ取り込み", "archive", false},
    {"まとめて印刷", "printer", false},
    {"勤怠データ保護", "android-lock", false},
    {"店舗の選択", "home", false},
    {"", "android-contract", false},
    {"スタッフの選択", "android-expand", false},
};

// The staff search shares the staff multi-selection's page.
int PageIndexOf(TDialogType AType) {
  return AType == dtStaffSearch ? int(dtStaffMultiSelect) : int(AType);
}

const int PictureSize = 64;

}  // namespace

TCommonDlg::TCommonDlg(QWidget* AParent)
    : TBaseDialog(AParent), FShops(std::make_unique<TObjectList<TShop>>(true)) {
  setObjectName(QStringLiteral("CommonDlg"));
  SetEnabledCancel(true);
}

TCommonDlg::~TCommonDlg() = default;

QString TCommonDlg::DialogCaption(TDialogType AType) {
  if (AType < 0 || AType >= DialogTypeCount) return QString();
  const TKindLook& look = KindLooks[AType];
  return look.ApplicationTitle ? QGuiApplication::applicationDisplayName()
                               : QString::fromUtf8(look.Caption);
}

QString TCommonDlg::DialogImageName(TDialogType AType) {
  if (AType < 0 || AType >= DialogTypeCount) return QString();
  return QString::fromUtf8(KindLooks[AType].Image);
}

void TCommonDlg::CreateControls() {
  // The picture panel on the left, the kind's page beside it: 504 by 312 with the buttons.
  auto* row = new QHBoxLayout(ClientArea());
  row->setContentsMargins(12, 12, 12, 4);
  row->setSpacing(12);
  FImagePicture = new QLabel(ClientArea());
  FImagePicture->setObjectName(QStringLiteral("ImagePicture"));
  FImagePicture->setFixedSize(PictureSize, PictureSize);
  row->addWidget(FImagePicture, 0, Qt::AlignTop);
  FPageMain = new QStackedWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setFixedSize(504 - PictureSize - 36, 312 - 46 - 16);
  row->addWidget(FPageMain, 1);

  // One page per kind, in ordinal order; the kinds without a page of their own yet keep
  // an empty one, so that every ordinal stays the index of its page.
  for (int i = 0; i < DialogTypeCount - 1; ++i) {
    auto* page = new QWidget(FPageMain);
    FPageMain->addWidget(page);
    if (i == dtShopSelect) FSheetShopSelect = page;
  }
  FSheetShopSelect->setObjectName(QStringLiteral("SheetShopSelect"));
  auto* shop = new QVBoxLayout(FSheetShopSelect);
  shop->setContentsMargins(0, 8, 0, 0);
  FLabelShopPrompt = new QLabel(FSheetShopSelect);
  FLabelShopPrompt->setObjectName(QStringLiteral("LabelShopPrompt"));
  FLabelShopPrompt->setWordWrap(true);
  FComboShop = new QComboBox(FSheetShopSelect);
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  shop->addWidget(FLabelShopPrompt);
  shop->addWidget(FComboShop);
  shop->addStretch(1);
}

void TCommonDlg::SetDialogType(TDialogType AValue) {
  Initialize();
  FDialogType = AValue;
  FPageMain->setCurrentIndex(PageIndexOf(AValue));
  setWindowTitle(DialogCaption(AValue));
  QPixmap picture;
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachImage(DialogImageName(AValue), PictureSize, picture);
    // Without a picture file of that size, the largest generated icon, scaled.
    if (picture.isNull() && resources->AttachBitmap(DialogImageName(AValue), 48, picture))
      picture =
          picture.scaled(PictureSize, PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  FImagePicture->setPixmap(picture);
}

void TCommonDlg::SetParam(const TShopSelectParam& AParam) {
  // The combo may have been lent to another kind's page with a change handler.
  FComboShop->disconnect(this);
  FSheetShopSelect->layout()->removeWidget(FComboShop);
  static_cast<QVBoxLayout*>(FSheetShopSelect->layout())->insertWidget(1, FComboShop);

  // Its lines point into the shop list: emptied before the list reloads, refilled after.
  FComboShop->clear();
  Database().LoadShops(*FShops, false);
  TStringList lines;
  if (!AParam.ForceSelect) lines.AddObject(QStringLiteral("(未選択)"), nullptr);
  for (TShop* item : *FShops) lines.AddObject(item->DisplayName(), item);
  AssignPickList(FComboShop, lines);

  // No match: the not-selected line, or with a forced selection the first shop.
  const int index = IndexOfKey(*FComboShop->model(), AParam.ShopKey);
  FComboShop->setCurrentIndex(index >= 0 ? index : (FComboShop->count() > 0 ? 0 : -1));
  FLabelShopPrompt->setText(AParam.Prompt.isEmpty() ? QStringLiteral("店舗を選択してください")
                                                    : AParam.Prompt);
  SetActiveControl(FComboShop);
}

void TCommonDlg::GetParam(TShopSelectParam& AParam) const {
  AParam.ShopKey = GetComboKey(FComboShop);
  AParam.Name = FComboShop->currentText();
}

bool TCommonDlg::ExecuteShopSelect(TShopSelectParam& AParam) {
  // Without a database there is nothing to choose: the dialog is not even built.
  const TUIContext* context = DialogHolder().Context();
  if (!context || !context->Database() || !context->Database()->Connected()) return false;
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtShopSelect);
  dialog.SetParam(AParam);
  if (!dialog.Execute()) return false;
  if (AParam.ForceSelect && GetComboKey(dialog.FComboShop).isEmpty()) {
    // Nothing to choose from: a shop of 0 would be stored and asked for again forever.
    ShowMessage(QStringLiteral("店舗が登録されていません"));
    return false;
  }
  dialog.GetParam(AParam);
  return true;
}

TCommonDlg& GetCommonDlg() {
  return DialogHolder().Get<TCommonDlg>();
}

}  // namespace pelok
