// The slip editor's next reservation, reserving slip and time line. Unlike the rest of the
// editor these steps write at once: the next reservation is a slip of its own, and each
// link lives in the slip that names the other.

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/slipeditorsettings.h"
#include "databases/settings/slipsettings.h"
#include "lib/baselist.h"
#include "lib/errors.h"
#include "lib/menus.h"
#include "lib/sliptimeline.h"
#include "ui/common/commondialog.h"
#include "ui/common/menuselector.h"
#include "ui/common/timelineselector.h"
#include "ui/controls/serviceeditors.h"
#include "ui/controls/stateeditors.h"
#include "ui/controls/tagpanel.h"
#include "ui/front/nextreserveeditor.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

// "2024年6月28日(金) 10:30～", as a next reservation names its day.
QString ReserveInformation(TDate ADate, const THMTime& ATime) {
  // The text comes from TNextReserve itself, so a reservation changed later reads the same in the
  // draft as one AddNextReserve has just made, which stores GetInformation() of its own
  // TNextReserve.
  TNextReserve info;
  info.SetDate(ADate);
  info.SetVisitTime(ATime);
  return info.GetInformation();
}

// Only hour and minute are taken over, the two parts a THMTime is built from here; seconds in the
// control are dropped.
THMTime EditTime(const QTimeEdit* AEdit) {
  return THMTime(quint16(AEdit->time().hour()), quint16(AEdit->time().minute()));
}

}  // namespace

// Builds both groups and connects their signals once. Captions, enabled states and the popup's
// attachment are left to RefreshNextReserve, so that must run before the controls show anything
// about a slip. FButtonBrowseTimeline is only connected here and must already exist.
void TSlipEditor::CreateNextReserveControls() {
  auto* next = new QHBoxLayout(FGroupNextReserve);
  FButtonNextReserve = new QToolButton(FGroupNextReserve);
  FButtonNextReserve->setObjectName(QStringLiteral("ButtonNextReserve"));
  FButtonNextReserve->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FButtonNextReserve->setIcon(NamedIcon(QStringLiteral("android-time")));
  FButtonNextReserve->setText(QStringLiteral("次回予約の追加"));
  // The button is the menu's parent and so deletes it. That lets RefreshNextReserve detach the
  // menu and attach it again, since QToolButton::setMenu takes no ownership.
  FPopupNextReserve = new QMenu(FButtonNextReserve);
  FPopupNextReserve->setObjectName(QStringLiteral("PopupNextReserve"));
  // The menu entry and a plain click share one handler. The menu is attached only while a next
  // reservation exists, so from here the handler takes its changing branch.
  FPopupNextReserve->addAction(NamedIcon(QStringLiteral("checkmark")), QStringLiteral("変更"), this,
                               Guarded([this] { ButtonNextReserveClick(); }));
  FPopupNextReserve->addAction(NamedIcon(QStringLiteral("close")), QStringLiteral("取り消し"), this,
                               Guarded([this] { PopDeleteNextReserveClick(); }));
  FLabelNextReserve = new QLabel(FGroupNextReserve);
  FLabelNextReserve->setObjectName(QStringLiteral("LabelNextReserve"));
  next->addWidget(FButtonNextReserve);
  next->addWidget(FLabelNextReserve, 1);
  connect(FButtonNextReserve, &QToolButton::clicked, this,
          Guarded([this] { ButtonNextReserveClick(); }));

  auto* from = new QHBoxLayout(FGroupReservedFrom);
  FLabelReservedFrom = new QLabel(FGroupReservedFrom);
  FLabelReservedFrom->setObjectName(QStringLiteral("LabelReservedFrom"));
  FButtonSelectReservedFrom = new QPushButton(QStringLiteral("予約元の選択"), FGroupReservedFrom);
  FButtonSelectReservedFrom->setObjectName(QStringLiteral("ButtonSelectReservedFrom"));
  FButtonUnlinkReservedFrom = new QPushButton(QStringLiteral("解除"), FGroupReservedFrom);
  FButtonUnlinkReservedFrom->setObjectName(QStringLiteral("ButtonUnlinkReservedFrom"));
  from->addWidget(FLabelReservedFrom, 1);
  from->addWidget(FButtonSelectReservedFrom);
  from->addWidget(FButtonUnlinkReservedFrom);
  connect(FButtonSelectReservedFrom, &QPushButton::clicked, this,
          Guarded([this] { ButtonSelectReservedFromClick(); }));
  connect(FButtonUnlinkReservedFrom, &QPushButton::clicked, this,
          Guarded([this] { ButtonUnlinkReservedFromClick(); }));
  connect(FButtonBrowseTimeline, &QPushButton::clicked, this,
          Guarded([this] { ButtonBrowseTimelineClick(); }));
}

// Shows both directions of the link from the draft: the reservation made from this slip and the
// slip this one was reserved from. It stores nothing, so each handler that changes a link key in
// the draft calls it afterwards.
void TSlipEditor::RefreshNextReserve() {
  const QString nextKey = FDraft->NextReserveKey();
  // One list serves both lookups below; the values of the first are used up before the second
  // fills it again.
  TStringList info;
  if (!nextKey.isEmpty()) {
    FButtonNextReserve->setText(QStringLiteral("次回予約の変更"));
    FButtonNextReserve->setMenu(FPopupNextReserve);
    FButtonNextReserve->setPopupMode(QToolButton::MenuButtonPopup);
    // The reservation slip's own day and time; the draft's text when it is gone.
    const bool found = Database().GetSourceSlipInfo(nextKey, &info);
    FLabelNextReserve->setText(found ? info.Values(QStringLiteral("DateInfo")) + QLatin1Char(' ') +
                                           info.Values(QStringLiteral("VisitTime")) +
                                           QStringLiteral("～")
                                     : FDraft->NextReserveInfo());
  } else {
    FButtonNextReserve->setText(QStringLiteral("次回予約の追加"));
    // Without a reservation there is nothing to change or cancel, so the menu is taken off and the
    // button becomes a plain one that adds.
    FButtonNextReserve->setMenu(nullptr);
    FButtonNextReserve->setPopupMode(QToolButton::DelayedPopup);
    FLabelNextReserve->setText(QStringLiteral("( 未入力 )"));
  }
  // The button's width follows its caption and its menu part.
  TUIUtils::AutoButtonWidth(FButtonNextReserve);
  // The reservation is made from the stored slip: it names it as its reserving slip.
  FButtonNextReserve->setEnabled(FDraft->ID() > 0 && !ReadOnly());

  // Stays empty both when no source key is set and when the source slip can't be found. In either
  // case the label says the slip wasn't reserved from another one, and unlinking is disabled.
  QString source;
  const QString sourceKey = FDraft->SourceKey();
  if (!sourceKey.isEmpty() && Database().GetSourceSlipInfo(sourceKey, &info)) {
    source = info.Values(QStringLiteral("DateInfo")) + QStringLiteral("の[伝票:") +
             info.Values(QStringLiteral("SlipID")) + QLatin1Char(']');
    if (info.Values(QStringLiteral("ShopKey")) != FDraft->ShopKey())
      source += QLatin1Char('(') + info.Values(QStringLiteral("ShopName")) + QLatin1Char(')');
  }
  // The tooltip is more than a hint: ButtonUnlinkReservedFromClick reads it back as the opening of
  // its question, so it must go on naming the source slip.
  FButtonUnlinkReservedFrom->setToolTip(source);
  FButtonUnlinkReservedFrom->setEnabled(!source.isEmpty() && !ReadOnly());
  FButtonSelectReservedFrom->setEnabled(!ReadOnly());
  FLabelReservedFrom->setText(source.isEmpty()
                                  ? QStringLiteral("この伝票は\n次回予約された伝票ではありません")
                                  : source + QStringLiteral("\nから次回予約された伝票です"));
}

// Writes the draft's two link fields to its stored slip, without saving the rest of the draft.
// Callers set the key and the text in the draft first. A slip with no ID yet has no stored row to
// update, and the call does nothing.
void TSlipEditor::StoreNextReserveLink() {
  if (FDraft->ID() <= 0) return;
  Database().UpdateSlipNextReserve(FDraft->Key(), FDraft->NextReserveKey(),
                                   FDraft->NextReserveInfo());
}

// Decides by the draft's key alone whether to add or to change. The ID check repeats the button's
// enabled rule, because the menu entry arrives here as well.
void TSlipEditor::ButtonNextReserveClick() {
  if (FDraft->ID() <= 0) return;
  if (FDraft->NextReserveKey().isEmpty())
    AddNextReserve();
  else
    ChangeNextReserve();
}

// Opens the reservation in a second slip editor and saves it on its own. Its key stays the same,
// so only the date text in this draft has to follow.
void TSlipEditor::ChangeNextReserve() {
  const std::unique_ptr<TSlip> reserve = Database().LoadSlip(FDraft->NextReserveKey());
  // A reservation deleted elsewhere ends the step with a message. The link is left in the draft,
  // so the button goes on offering to change or cancel it.
  if (!reserve || reserve->Deleted()) {
    ShowMessage(QStringLiteral("次回予約の伝票が見つかりません。\r\n削除された可能性があります"));
    return;
  }
  // The editor is handed a bare pointer; the slip stays owned by this method and is read again
  // after Execute for the save and the new text.
  TSlipEditor& editor = GetReserveSlipEditor();
  editor.SetSlip(reserve.get());
  if (!editor.Execute()) return;
  Database().SaveSlip(*reserve, true);
  FDraft->SetNextReserveInfo(ReserveInformation(reserve->Date(), reserve->VisitTime()));
  StoreNextReserveLink();
  RefreshNextReserve();
}

// Works in two stages: the dialog fills a TNextReserve, then a complete slip is built from it and
// from the draft, and saved. Only after that does the draft get its link, so cancelling the dialog
// changes nothing.
void TSlipEditor::AddNextReserve() {
  TNextReserve reserve;
  reserve.SetIsNamed(!FDraft->NamedStaffKey().isEmpty());
  reserve.SetDate(IncMonth(FDraft->Date(), DefaultNextReserveMonths));
  reserve.SetShopID(FDraft->ShopID());
  reserve.SetShopKey(FDraft->ShopKey());
  int interval = ReadSlipEditorSettings(LocalSetting()).NextReserveInterval;
  // A setting of 0 would divide by zero in the rounding below, and a negative one makes no sense
  // as a step, so both fall back to the default of a freshly built settings object.
  if (interval < 1) interval = TSlipEditorSettings().NextReserveInterval;
  const THMTime visit = FDraft->VisitTime();
  // Integer division rounds the minutes down to the interval: a visit at 10:50 with an interval of
  // 30 gives 50 / 30 * 30 = 30, so the dialog proposes 10:30. The hour is never changed.
  reserve.SetVisitTime(THMTime(visit.Hour, quint16(visit.Minutes / interval * interval)));
  reserve.SetMinutes(DefaultNextReserveMinutes);

  TReserveEditor& editor = GetReserveEditor();
  editor.SetMenuSheetKey(GetMenuSheetKey());
  editor.SetBaseDate(FDraft->Date());
  editor.SetReserve(&reserve);
  if (!editor.Execute()) return;

  TSlip slip;
  slip.SetShopID(reserve.ShopID());
  slip.SetShopKey(reserve.ShopKey());
  slip.SetStatus(ssReserve);
  // This is the back half of the link: the new slip names the draft as its source. The forward
  // half is stored at the end, once the new slip has been saved.
  slip.SetSourceKey(FDraft->Key());
  slip.SetDate(reserve.Date());
  slip.SetReasonKey(ReadSlipSettings(ApplicationSetting()).NextReserveReasonKey);
  slip.SetCustomer(FDraft->Customer());
  slip.ResetCustomerParams();
  slip.SetCustomerType(GetNextCustomerType(FDraft->CustomerType()));
  // The services are cloned, so the changes below don't reach the draft's own. A clone is matched
  // to its original by key through FindService.
  TBaseList<TSlipService>::CloneList(FDraft->Services(), slip.Services());
  slip.Visit(reserve.VisitTime());
  slip.SetLeaveTime(reserve.LeaveTime());
  // A reservation without a staff of its own stays with the draft's staff. This one key is then
  // used for the slip, its services and the manually chosen menus.
  const QString staff = reserve.StaffKey().isEmpty() ? FDraft->StaffKey() : reserve.StaffKey();
  slip.SetStaffKey(staff);
  if (reserve.IsNamed()) slip.SetNamedStaffKey(staff);
  const TSlipService* primary = FDraft->GetPrimaryService();
  for (TSlipService* service : slip.Services()) {
    const TSlipService* own = FDraft->FindService(service->Key());
    if (!own) continue;
    service->SetStaffKey(staff);
    service->SetCustomerType(GetNextCustomerType(own->CustomerType()));
    // The dialog's answer about naming counts for the primary service only; the others keep what
    // they had. The comparison needs the draft's object, as primary points into the draft and no
    // clone could equal it.
    service->SetIsNamed(own == primary ? reserve.IsNamed() : own->IsNamed());
    service->SetNamedStaffKey(service->IsNamed() ? staff : QString());
  }
  // The same menus are copied line by line from the draft, chosen ones are built from the menu
  // sheet, and an unknown menu leaves the slip without items.
  switch (reserve.MenuType()) {
    case nmtSame:
      for (const TSlipItem* item : FDraft->Items()) {
        auto* copy = new TSlipItem(&slip);
        copy->Assign(item);
        // A new slip of its own day: each line takes that day's rate of its kind.
        copy->TakeRateOfDay();
        slip.Items().Add(copy);
      }
      break;
    case nmtManual: {
      TMenuSelector& selector = GetMenuSelector();
      selector.SetShopKey(reserve.ShopKey());
      selector.SetMenuSheetKey(GetMenuSheetKey());
      TMasterList shopWorks(true);
      Database().LoadMasters(reserve.ShopKey(), QStringLiteral("WORK"), shopWorks, 0);
      // This list holds the very objects loaded into shopWorks, filtered to those that are TWork,
      // so shopWorks has to outlive it.
      TWorkList works(false);
      for (TMasterItem* work : shopWorks)
        if (auto* own = dynamic_cast<TWork*>(work)) works.Add(own);
      // A staff line is the key, an equals sign and the naming flag: a key K1 that was asked for
      // by name gives "K1=1", otherwise "K1=0".
      const QString line =
          staff + (reserve.IsNamed() ? QStringLiteral("=1") : QStringLiteral("=0"));
      for (int i = 0; i < reserve.MenuKeys().Count(); ++i) {
        // A menu no longer on the sheet is left out.
        const TSaleMenu* menu = selector.MenuSheet()
                                    ? selector.MenuSheet()->FindMenu(reserve.MenuKeys().Strings(i))
                                    : nullptr;
        if (!menu) continue;
        auto* item = new TSlipItem(&slip);
        item->Assign(menu);
        // The list is emptied first, so the reservation's staff is the only one on the line, or
        // none is when no staff is known.
        item->StaffKeys().Clear();
        if (!staff.isEmpty()) item->StaffKeys().Add(line);
        item->RebuildWorks(works);
        slip.Items().Add(item);
      }
      break;
    }
    case nmtUnknown:
      break;
  }
  // The totals are worked out after the last item is added and before the save, so the stored slip
  // carries them.
  slip.Calc();
  // Saving comes before linking: if it throws, neither the draft nor its stored slip names a
  // reservation that doesn't exist.
  Database().SaveSlip(slip, true);
  FDraft->SetNextReserveKey(slip.Key());
  FDraft->SetNextReserveInfo(reserve.GetInformation());
  StoreNextReserveLink();
  RefreshNextReserve();
}

// Deletes the reservation slip after a confirmation, then clears both link fields in the draft and
// in its stored slip. The link is cleared only after the deletion, so an exception there leaves it
// in place.
void TSlipEditor::PopDeleteNextReserveClick() {
  const QString key = FDraft->NextReserveKey();
  if (key.isEmpty()) return;
  if (MessageDlg(QStringLiteral("次回予約\r\n") + FDraft->NextReserveInfo() +
                     QStringLiteral("\r\nを取り消します。\r\nよろしいですか？"),
                 mtConfirmation, mbYes | mbCancel) != mrYes)
    return;
  Database().DeleteSlip(key, true);
  FDraft->SetNextReserveKey(QString());
  FDraft->SetNextReserveInfo(QString());
  StoreNextReserveLink();
  RefreshNextReserve();
}

// A slip never stored only changes the draft: its first save links the reserving slip.
void TSlipEditor::ButtonSelectReservedFromClick() {
  TCustomerHistorySelectParam param;
  param.CustomerKey = FDraft->Customer().Key();
  param.CustomerName = FDraft->Customer().GetDisplayName();
  param.ShopKey = FDraft->ShopKey();
  param.IsReserved = false;
  param.BaseDate = FDraft->Date();
  if (!TCommonDlg::ExecuteHistorySelect(param)) return;
  const QString old = FDraft->SourceKey();
  // Choosing nothing, or the slip that is already the source, needs no write.
  if (param.SlipKey.isEmpty() || param.SlipKey == old) return;
  // For a stored slip the forward link moves: the old source is cleared first, then the new one is
  // given this slip's key, so two slips don't both claim it.
  if (FDraft->ID() > 0) {
    TSlipDatabase& db = Database();
    if (!old.isEmpty()) db.UpdateSlipNextReserve(old, QString(), QString());
    db.UpdateSlipNextReserve(
        param.SlipKey, FDraft->Key(),
        ReserveInformation(FromQDate(FDBoxDate->date()), EditTime(FDBoxVisitTime)));
  }
  // This slip's half of the link changes in the draft only; the calls above wrote to the reserving
  // slips.
  FDraft->SetSourceKey(param.SlipKey);
  RefreshNextReserve();
}

// Clears the source slip's forward link at once if this slip is stored, and the source key in the
// draft in either case.
void TSlipEditor::ButtonUnlinkReservedFromClick() {
  const QString source = FDraft->SourceKey();
  if (source.isEmpty()) return;
  if (MessageDlg(FButtonUnlinkReservedFrom->toolTip() +
                     QStringLiteral("\r\nからこの伝票への次回予約情報を解除します。\r\n"
                                    "よろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  if (FDraft->ID() > 0) Database().UpdateSlipNextReserve(source, QString(), QString());
  FDraft->SetSourceKey(QString());
  RefreshNextReserve();
}

// Takes day, times and staff from a range picked on the time line into the draft and the controls.
// The checks that can raise come before the first change, so a refused choice leaves the draft as
// it was.
void TSlipEditor::ButtonBrowseTimelineClick() {
  TTimeLineSelector& selector = GetTimeLineSelector();
  selector.SetShopKey(FDraft->ShopKey());
  selector.SetDate(FromQDate(FDBoxDate->date()));
  selector.SetAt(EditTime(FDBoxVisitTime));
  if (!selector.Execute()) return;
  const TSlipTimeLineData& selected = selector.Selected();
  // "全店舗" names no shop: the slip stays in its own.
  const QString shopKey = selected.ShopKey().isEmpty() ? FDraft->ShopKey() : selected.ShopKey();
  // Stays null while the slip remains in its shop; below, a non-null value is what selects the
  // move to another shop.
  const TShop* shop = nullptr;
  if (shopKey != FDraft->ShopKey()) {
    // A stored slip's key names its shop.
    if (FDraft->ID() > 0)
      throw EValidationError(QStringLiteral(
          "登録済みの伝票は他の店舗に移せません。\r\n同じ店舗の時間を選択してください"));
    shop = TBaseList<TShop>::Find(FShops, shopKey);
    if (!shop) throw EValidationError(QStringLiteral("店舗が見つかりません"));
  }
  // Kept because the new date can bring another tax rate; if it differs afterwards, the amounts
  // are calculated again.
  const double rate = FDraft->TaxRate();
  FDraft->SetDate(selected.Date());
  FDraft->SetVisitTime(selected.Range().StartTime());
  FDraft->SetLeaveTime(selected.Range().EndTime());
  FDraft->SetStaffKey(selected.StaffKey());
  if (shop) {
    MoveNewSlipToShop(*shop);
  } else {
    // The date is already in the draft, so the control is set without its signals. The effect on
    // the tax rate is handled just below instead.
    const QSignalBlocker block(FDBoxDate);
    FDBoxDate->setDate(ToQDate(FDraft->Date()));
    if (FDraft->TaxRate() != rate) {
      FDraft->Calc();
      RefreshItems();
    }
  }
  // Only the first enabled service editor takes the chosen staff; the loop stops there and the
  // other services keep theirs.
  for (int i = 0; i < FServiceListEditor->EditorCount(); ++i) {
    TServiceEditor* editor = FServiceListEditor->GetEditorFromIndex(i);
    if (!editor || !editor->isEnabled()) continue;
    editor->SetStaffKey(selected.StaffKey());
    break;
  }
  // An hour past midnight may be counted on from 24, which QTime rejects, so 25:30 is shown as
  // 1:30. The draft keeps the selected value.
  FDBoxVisitTime->setTime(
      QTime(selected.Range().StartTime().Hour % 24, selected.Range().StartTime().Minutes % 60));
  FDBoxLeaveTime->setTime(
      QTime(selected.Range().EndTime().Hour % 24, selected.Range().EndTime().Minutes % 60));
}

// Moves an unsaved slip to another shop by changing the draft and reloading the editor from it.
// The caller has already set day, times and staff in the draft, so the reload shows them too.
void TSlipEditor::MoveNewSlipToShop(const TShop& AShop) {
  // What the controls hold that the reload would show again from the draft.
  ApplyServices();
  FDraft->SetMemo(FMBoxMemo->toPlainText());
  FDraft->Tags().Assign(&FTagPanel->Tags());
  // The status is carried past the reload in a variable, since it isn't written to the draft here;
  // the editor control gets it back afterwards.
  const TSlipState status = FStatusEditor->Status();
  FDraft->SetShop(&AShop);
  RefreshSlip();
  FStatusEditor->SetStatus(status);
  // The amounts are calculated after the shop has changed, and the items are then shown again with
  // the new result.
  FDraft->Calc();
  RefreshItems();
}

}  // namespace pelok
