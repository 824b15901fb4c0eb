#include "ui/customers/numberdisplaywidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "databases/accounts.h"
#include "databases/callerinfo.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/numberdisplaysettings.h"
#include "devices/cti.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/money.h"
#include "lib/notifications.h"
#include "lib/slipsummary.h"
#include "lib/stringlist.h"
#include "ui/common/customercard.h"
#include "ui/common/dealerkindscreen.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/slidein.h"
#include "ui/customers/callerregistration.h"
#include "ui/customers/programmainform.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: a card of the last visit: its date, staff and one line per menu.
namespace pelok {

namespace {

Q_LOGGING_CATEGORY(lcNumberDisplay, "pelok.ui.numberdisplay")

constexpr int kNumberDisplayWidth = 280;
constexpr int kNumberDisplayImage = 18;

QString SourceTypeToImageName(const QString& ASourceType) {
  if (ASourceType == QLatin1String("STAFF")) return QStringLiteral("ios-person");
  if (ASourceType == QLatin1String("SHOP")) return QStringLiteral("home");
  if (ASourceType == QLatin1String("SUPPLIER")) return QStringLiteral("android-cart");
  if (ASourceType == QLatin1String("MAKER")) return QStringLiteral("fa-building");
  if (ASourceType == QLatin1String("CONTACT")) return QStringLiteral("help");
  return QStringLiteral("person");
}

// "M月d日(ddd)" in the current year, else with the year; empty for no date.
QString FormatVisitDate(TDateTime ADate) {
  if (ADate <= 0) return QString();
  return FormatDateTime(YearOf(ADate) == YearOf(Date()) ? QStringLiteral("M月d日(ddd)")
                                                        : QStringLiteral("yyyy年M月d日(ddd)"),
                        ADate);
}

QToolButton* NumberDisplayButton(const char* AName) {
  auto* button = new QToolButton;
  button->setObjectName(QLatin1String(AName));
  button->setAutoRaise(true);
  button->setIconSize(QSize(24, 24));
  return button;
}

}  // namespace

// The numbers sent to the look-up worker and not yet taken, each with its call's count.
struct TNumberDisplayWidget::TLookupQueue {
  std::mutex Mutex;
  std::condition_variable Wake;
  std::deque<std::pair<int, QString>> Calls;
};

TNumberDisplayWidget::TNumberDisplayWidget(QWidget* AParent)
    : TNumberDisplay(AParent),
      FCti(std::make_unique<TAloha>()),
      FPanelTelNo(new QLabel),
      FLabelNoResponse(new QLabel),
      FPanelInfo(new QWidget),
      FImageIcon(new QLabel),
      FLabelName(new QLabel),
      FLabelNameSub(new QLabel),
      FGrid(new TExGrid),
      FLoading(new QProgressBar),
      FButtonAdd(NumberDisplayButton("ButtonAdd")),
      FButtonInfo(NumberDisplayButton("ButtonInfo")),
      FButtonClose(NumberDisplayButton("ButtonClose")),
      FPopupRegist(new QMenu(this)) {
  setObjectName(QStringLiteral("NumberDisplayWidget"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);

  auto* main = new QVBoxLayout(ClientArea());
  main->setContentsMargins(4, 4, 4, 4);
  FPanelTelNo->setObjectName(QStringLiteral("PanelTelNo"));
  FPanelTelNo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FPanelTelNo->setLineWidth(2);
  FPanelTelNo->setAlignment(Qt::AlignCenter);
  FPanelTelNo->setMinimumHeight(36);
  main->addWidget(FPanelTelNo);
  FLabelNoResponse->setObjectName(QStringLiteral("LabelNoResponse"));
  FLabelNoResponse->setAlignment(Qt::AlignCenter);
  main->addWidget(FLabelNoResponse);

  FPanelInfo->setObjectName(QStringLiteral("PanelInfo"));
  auto* info = new QHBoxLayout(FPanelInfo);
  info->setContentsMargins(0, 0, 0, 0);
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setFixedSize(51, 51);
  FImageIcon->setAlignment(Qt::AlignCenter);
  info->addWidget(FImageIcon, 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  for (QLabel* label : {FLabelName, FLabelNameSub}) {
    label->setTextFormat(Qt::PlainText);
    names->addWidget(label);
  }
  FLabelName->setObjectName(QStringLiteral("LabelName"));
  FLabelNameSub->setObjectName(QStringLiteral("LabelNameSub"));
  names->addStretch(1);
  info->addLayout(names, 1);
  main->addWidget(FPanelInfo);

  FLoading->setObjectName(QStringLiteral("ActivityIndicatorLoading"));
  // No range: the bar runs to and fro while the look-up goes on.
  FLoading->setRange(0, 0);
  FLoading->setTextVisible(false);
  FLoading->hide();
  main->addWidget(FLoading);

  FGrid->setObjectName(QStringLiteral("NumberDisplayWidget_Grid"));
  FGrid->SetColCount(2);
  FGrid->SetRowCount(2);
  FGrid->SetFixedCols(0);
  FGrid->SetFixedRows(0);
  FGrid->SetReadOnly(true);
  // A list to read, not to pick from.
  FGrid->SetShowSelected(false);
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, kNumberDisplayWidth - 36);
  FGrid->setMinimumHeight(90);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    InfoGridGetCellParam(ACol, ARow, AParam);
  };
  main->addWidget(FGrid, 1);

  auto* tool = new QWidget;
  tool->setObjectName(QStringLiteral("PanelTool"));
  auto* tools = new QHBoxLayout(tool);
  tools->setContentsMargins(0, 0, 0, 0);
  tools->addWidget(FButtonAdd);
  tools->addWidget(FButtonInfo);
  tools->addStretch(1);
  tools->addWidget(FButtonClose);
  main->addWidget(tool);

  FPopupRegist->setObjectName(QStringLiteral("PopupRegist"));
  connect(FButtonAdd, &QToolButton::clicked, this, Guarded([this] { ButtonAddClick(); }));
  connect(FButtonInfo, &QToolButton::clicked, this, Guarded([this] { ButtonInfoClick(); }));
  connect(FButtonClose, &QToolButton::clicked, this, Guarded([this] { close(); }));
  connect(FPopupRegist, &QMenu::triggered, this,
          Guarded([this](QAction* AAction) { PopAddContactClick(AAction->data().toInt()); }));

  FCti->OnBeforeConnect = [this] { LoadCtiSettings(); };
  FCti->OnReceiveTel = [this](const QString& ATelNo) { ReceiveTelProc(ATelNo); };
  FCti->OnResponse = [this](bool AState) { CtiResponse(AState); };
  FCti->OnStateChange = [this] { CtiStateChange(); };
}

TNumberDisplayWidget::~TNumberDisplayWidget() {
  FGrid->OnGetCellParam = nullptr;
  // The adapter's events reach this widget: it closes first.
  FCti.reset();
  WaitForThreads();
}

void TNumberDisplayWidget::WaitForThreads() {
  if (!FLookupThread) return;
  FLookupThread->RequestStop();
  FLookupGate.Close();
  {
    // Taken once after the flag is set: a worker about to wait sees it, one waiting is woken.
    std::lock_guard<std::mutex> lock(FLookupQueue->Mutex);
  }
  FLookupQueue->Wake.notify_all();
  // The worker never waits for the main thread: it always ends after its look-up.
  FLookupThread->Stop();
  FLookupThread.reset();
  FLookupQueue.reset();
}

void TNumberDisplayWidget::FormCreate() {
  TNumberDisplay::FormCreate();
  SetShowTitle(false);
  // Never the shared link, and one object per thread: a database object serves one
  // thread, and the main thread's saves never wait for a look-up.
  FDb = std::make_unique<TPelokDatabase>(&Account(), false);
  FLookupDb = std::make_unique<TPelokDatabase>(&Account(), false);
  FCallLog.SetShopID(Account().ShopID());
  FCallLog.SetShopKey(Account().ShopKey());
  const TNumberDisplaySettings settings = ReadNumberDisplaySettings(LocalSetting());
  FCti->SetEnabled(settings.Enabled);
  FTelNoFontSize = settings.TelNoFontSize;
  CtiStateChange();
  resize(kNumberDisplayWidth, 300);
  setGeometry(BottomRightPlace(this, size()));
  FLabelName->clear();
  FLabelNameSub->clear();
  FPanelInfo->hide();
  FButtonAdd->hide();
  FButtonInfo->hide();
  FDisplayCount = 0;
}

void TNumberDisplayWidget::InitControls() {
  TNumberDisplay::InitControls();
  for (QLabel* label : {FPanelTelNo, FLabelNoResponse, FLabelName}) {
    QFont font = label->font();
    font.setPointSize(FTelNoFontSize);
    label->setFont(font);
  }
  QPalette red = FLabelNoResponse->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  FLabelNoResponse->setPalette(red);
  FLabelNoResponse->clear();
  FLabelNoResponse->hide();

  TResourceModule* resources = ResourceModule();
  FillContactRegistMenu(FPopupRegist, resources);
  if (resources) {
    FGrid->SetImages(resources->ImageLists(kNumberDisplayImage));
    for (auto [button, name] : {std::pair{FButtonAdd, "plus"}, {FButtonClose, "close"}}) {
      button->setIcon(NamedIcon(QLatin1String(name), 24));
    }
  }
}

bool TNumberDisplayWidget::Loading() const {
  return FLoading->isVisible() || FLookups > 0;
}

void TNumberDisplayWidget::Slide() {
  SlideIn(this, BottomRightPlace(this, size()), 500);
  ++FDisplayCount;
}

void TNumberDisplayWidget::SyncTime() {
  FCti->SyncTime(Now());
}

void TNumberDisplayWidget::ReceiveTelProc(const QString& ATelNo) {
  // A repeat of the last call's number; the log's first state is no call.
  if (FCall > 0 && ATelNo == FCallLog.TelNo() && qAbs(SecondsBetween(Now(), FCallLog.Time())) <= 10)
    return;
  hide();
  ++FCall;
  FCallLog.SetTelNo(ATelNo);
  FCallLog.SetTime(Now());
  FCallLog.SetDirection(cdIn);
  FCallLog.SetResponse(csUnknown);
  FCallLog.SetSourceKey(QString());
  FCallLog.SetSourceType(QString());
  FCallLog.SetName(QString());
  FCallLog.SetID(0);
  FCallLog.SetKey(QString());
  QString text = ATelNo;
  if (ATelNo.isEmpty()) {
    text = QStringLiteral("非通知");
    FCallLog.SetName(text);
  }
  FPanelTelNo->setText(text);
  FPanelInfo->hide();
  FLabelNoResponse->hide();
  FButtonAdd->hide();
  FButtonInfo->hide();
  FGrid->hide();
  // An earlier call's look-up, still running, no longer fills the pop-up: its indicator goes.
  ShowLoading(false);
  if (ATelNo.isEmpty()) {
    Slide();
    SaveCallLog();
    return;
  }
  // The look-up is sent first: the server answers while the pop-up slides in.
  StartLookup(ATelNo);
  Slide();
  BeginLookup();
}

void TNumberDisplayWidget::StartLookup(const QString& ATelNo) {
  if (!FLookupThread) {
    // One worker for every call: starting one per call costs more than the look-up.
    FLookupQueue = std::make_unique<TLookupQueue>();
    FLookupThread = std::make_unique<TDeviceThread>(
        QStringLiteral("NumberDisplay.Receive"), [this](TDeviceThread::TControl& AControl) {
          TLookupQueue& queue = *FLookupQueue;
          for (;;) {
            std::pair<int, QString> next;
            {
              std::unique_lock<std::mutex> lock(queue.Mutex);
              queue.Wake.wait(lock, [&] { return AControl.Stopped() || !queue.Calls.empty(); });
              if (AControl.Stopped()) return;
              next = std::move(queue.Calls.front());
              queue.Calls.pop_front();
            }
            // Not waited for: the answer runs guarded on the main thread, or is dropped once
            // the widget goes.
            FLookupGate.Post(Guarded([this, call = next.first, result = Lookup(next.second)] {
              --FLookups;
              LookupDone(call, result);
            }));
          }
        });
  }
  ++FLookups;
  {
    std::lock_guard<std::mutex> lock(FLookupQueue->Mutex);
    FLookupQueue->Calls.emplace_back(FCall, ATelNo);
  }
  FLookupQueue->Wake.notify_one();
}

TNumberDisplayWidget::TLookup TNumberDisplayWidget::Lookup(const QString& ATelNo) const {
  // What the reads throw ends in the answer: the worker has no exception router.
  TLookup result;
  TPelokDatabase& db = *FLookupDb;
  try {
    result.Found =
        db.GetTelephoneInformation(ATelNo, result.SourceType, result.SourceKey, result.Name);
  } catch (const std::exception& e) {
    result.Failed = true;
    result.Error = QString::fromUtf8(e.what());
  }
  // A customer's kana name and last visit are read here too, so that the main thread
  // shows the caller in one step and never waits for a round trip.
  if (result.Found && result.SourceType == QLatin1String("CUSTOMER")) {
    try {
      result.KanaName = SelectCustomerKanaName(db, result.SourceKey);
      result.LastVisit = SelectLastPaidSlip(db, result.SourceKey);
    } catch (const std::exception& e) {
      result.Error = QString::fromUtf8(e.what());
    }
  }
  return result;
}

void TNumberDisplayWidget::BeginLookup() {
  FPanelInfo->hide();
  FLabelNoResponse->hide();
  ShowLoading(true);
}

void TNumberDisplayWidget::ShowLoading(bool AValue) {
  FLoading->setVisible(AValue);
}

void TNumberDisplayWidget::LookupDone(int ACall, const TLookup& AResult) {
  // A later call has taken the pop-up over.
  if (ACall != FCall) return;
  if (AResult.Failed) {
    // The call is still recorded, as one of an unknown number.
    qCWarning(lcNumberDisplay).noquote() << "telephone look-up failed:" << AResult.Error;
    if (TLog* log = Context().LocalLog())
      log->AddError(QStringLiteral("電話番号の検索に失敗しました: ") + AResult.Error, 0);
  } else if (!AResult.Error.isEmpty()) {
    // The caller is known: shown and recorded without what could not be read.
    qCWarning(lcNumberDisplay).noquote() << "caller's details not read:" << AResult.Error;
    if (TLog* log = Context().LocalLog())
      log->AddError(QStringLiteral("着信者の情報を読み込めませんでした: ") + AResult.Error, 0);
  }
  if (AResult.Found) {
    FCallLog.SetSourceType(AResult.SourceType);
    FCallLog.SetSourceKey(AResult.SourceKey);
    FCallLog.SetName(AResult.Name);
  } else {
    FCallLog.SetName(QStringLiteral("未登録"));
  }
  DisplayInformation(&AResult);
  // The caller is painted before the call is written: the user reads the name meanwhile.
  // Repainting the panel paints every region the call changed, not the whole pop-up: the
  // number's frame and text stay as they are.
  FPanelInfo->repaint();
  SaveCallLog();
}

void TNumberDisplayWidget::DisplayInformation(const TLookup* ADetails) {
  ShowLoading(false);
  FPanelInfo->show();
  FGrid->hide();
  QString image;
  if (FCallLog.SourceKey().isEmpty()) {
    image = QStringLiteral("help");
    FLabelName->setText(QStringLiteral("(未登録)"));
    FLabelNameSub->clear();
    FAddTag = 1;
    FButtonAdd->show();
    FButtonInfo->hide();
  } else {
    const QString type = FCallLog.SourceType();
    image = SourceTypeToImageName(type);
    FLabelName->setText(FCallLog.Name());
    FLabelNameSub->clear();
    FAddTag = 0;
    struct TSourceLook {
      const char* Type;
      const char* Sub;
      bool Add;
      bool Info;
      const char* InfoIcon;
    };
    static const TSourceLook kLooks[] = {
        {"CUSTOMER", "", true, true, "person"},       {"STAFF", "スタッフ", false, false, ""},
        {"SHOP", "店舗", false, false, ""},           {"SUPPLIER", "仕入先", false, true, "list29"},
        {"MAKER", "メーカー", false, true, "list29"}, {"DEALER", "取引先", false, false, "list29"},
        {"CONTACT", "", false, true, "list29"},
    };
    for (const TSourceLook& look : kLooks) {
      if (type != QLatin1String(look.Type)) continue;
      FLabelNameSub->setText(QString::fromUtf8(look.Sub));
      FButtonAdd->setVisible(look.Add);
      FButtonInfo->setVisible(look.Info);
      // Setting the same icon again would lay the pop-up out anew.
      if (*look.InfoIcon) {
        const QIcon icon = InfoIcon(QLatin1String(look.InfoIcon));
        if (icon.cacheKey() != FButtonInfo->icon().cacheKey()) FButtonInfo->setIcon(icon);
      }
    }
    if (type == QLatin1String("CUSTOMER") && ADetails) {
      // The kana name, then the last visit.
      FLabelNameSub->setText(ADetails->KanaName);
      LoadLastVisit(ADetails->LastVisit);
      FGrid->show();
    }
  }
  if (const QPixmap picture = SourcePicture(image);
      !picture.isNull() && picture.cacheKey() != FImageIcon->pixmap().cacheKey())
    FImageIcon->setPixmap(picture);
}

// The pictures and icons a call shows are read once each: a picture is a file read from disk.
QPixmap TNumberDisplayWidget::SourcePicture(const QString& AName) {
  auto found = FSourcePictures.find(AName);
  if (found == FSourcePictures.end()) {
    QPixmap picture;
    // Only a picture of the program's folder is set; without one the label keeps its own.
    if (TResourceModule* resources = ResourceModule();
        !resources || !resources->AttachImage(AName, 32, picture))
      picture = QPixmap();
    found = FSourcePictures.insert(AName, picture);
  }
  return *found;
}

QIcon TNumberDisplayWidget::InfoIcon(const QString& AName) {
  auto found = FInfoIcons.find(AName);
  if (found == FInfoIcons.end()) {
    found = FInfoIcons.insert(AName, NamedIcon(AName, 24));
  }
  return *found;
}

void TNumberDisplayWidget::LoadLastVisit(const TQueryResult& ASlip) {
  FGrid->Clear(false);
  FRowImages.clear();
  QString staff;
  auto text = [&ASlip](const char* AName) {
    return ASlip.Text(0, ASlip.FieldIndex(QLatin1String(AName)));
  };
  if (!ASlip.IsEmpty()) staff = text("staffName");
  TStringList summary;
  summary.SetText(text("summary"));
  FLastSlipKey = text("slipKey");
  if (!staff.trimmed().isEmpty() && !text("namedStaffKey").isEmpty())
    staff += QStringLiteral(" (指名)");
  const int menuCount =
      ASlip.IsEmpty() ? 0 : qMax(0, ReadSummaryInteger(summary, QStringLiteral("MenuCount")));
  FGrid->SetRowCount(2 + menuCount);
  FRowImages = {RowImage(QStringLiteral("calendar51")), RowImage(QStringLiteral("ios-person"))};
  FGrid->SetCells(1, 0,
                  FormatVisitDate(ASlip.DateTime(0, ASlip.FieldIndex(QStringLiteral("date")))));
  FGrid->SetCells(1, 1, staff.trimmed().isEmpty() ? QString() : staff);
  for (int i = 0; i < menuCount; ++i) {
    const QString prefix = QStringLiteral("Items[%1].").arg(i);
    QString line = ReadSummaryValue(summary, prefix + QStringLiteral("Name"));
    const QString sales = ReadSummaryValue(summary, prefix + QStringLiteral("Sales"));
    if (!sales.isEmpty()) {
      TPrice price;
      price.FromString(sales);
      const TTaxType taxType = TTaxType(
          StrToIntDef(ReadSummaryValue(summary, prefix + QStringLiteral("TaxType")), ttExclude));
      // "¥": a Linux font draws "\" as a backslash.
      line += QStringLiteral("(¥") + FormatFloat(QStringLiteral(",0"), price.GetValue(taxType)) +
              QLatin1Char(')');
    }
    bool number = false;
    const int kind = ReadSummaryValue(summary, prefix + QStringLiteral("Kind")).toInt(&number);
    FRowImages.append(RowImage(!number || kind == 0 ? QStringLiteral("scissors")
                                                    : QStringLiteral("soup-can-outline")));
    FGrid->SetCells(1, 2 + i, line);
  }
}

void TNumberDisplayWidget::InfoGridGetCellParam(int ACol, int ARow, TCellParam& AParam) const {
  if (ARow < 0 || ARow >= FRowImages.size()) return;
  if (ARow == 0) AParam.BackColor = FGrid->FixedRowColor();
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    AParam.Text = ARow == 0 && FRowImages[0] >= 0 ? QString::number(FRowImages[0]) : QString();
  } else if (ARow > 0) {
    AParam.ImageIndex = FRowImages[ARow];
  }
}

int TNumberDisplayWidget::RowImage(const QString& AName) {
  // The image list is searched name by name: each name once, not once a cell and paint.
  const auto found = FRowImageIndexes.constFind(AName);
  if (found != FRowImageIndexes.cend()) return *found;
  TResourceModule* resources = ResourceModule();
  const int index = resources ? resources->ImageIndex(AName, kNumberDisplayImage) : -1;
  FRowImageIndexes.insert(AName, index);
  return index;
}

void TNumberDisplayWidget::CtiResponse(bool AState) {
  if (!AState) {
    FLabelNoResponse->setText(QStringLiteral("未応答でした"));
    TNotification notice;
    notice.SetKind(nkCalled);
    notice.SetMessage(QStringLiteral("電話の着信がありました\r\n") + FCallLog.Name() +
                      QStringLiteral("\r\n") + FCallLog.TelNo());
    notice.SetReferenceKey(FCallLog.SourceKey());
    FDb->AddNotification(notice);
  }
  FLabelNoResponse->setVisible(!AState);
  FCallLog.SetResponse(AState ? csResponsed : csNoResponse);
  SaveCallLog();
}

void TNumberDisplayWidget::SaveCallLog() {
  FDb->SaveCallLog(&FCallLog);
}

void TNumberDisplayWidget::CtiStateChange() {
  SetTitle(FCti->Active() ? QStringLiteral("電話番号通知")
                          : QStringLiteral("電話番号通知は使用できません"));
}

void TNumberDisplayWidget::LoadCtiSettings() {
  const TNumberDisplaySettings settings = ReadNumberDisplaySettings(LocalSetting());
  FCti->SetPort(settings.Port);
  FCti->SetRetryCount(settings.RetryCount);
}

void TNumberDisplayWidget::ButtonAddClick() {
  if (FAddTag == 1) {
    FPopupRegist->popup(FButtonAdd->mapToGlobal(QPoint(0, FButtonAdd->height())));
    return;
  }
  if (FCallLog.SourceType() == QLatin1String("CUSTOMER"))
    if (TMainForm* main = ProgramMainForm()) main->ShowChildForm(QStringLiteral("TTimeLineForm"));
}

void TNumberDisplayWidget::PopAddContactClick(int ATag) {
  FCallLog.SetSourceType(QString());
  FCallLog.SetSourceKey(QString());
  FCallLog.SetName(QString());
  // The owner is saved over the program's shared link, the call over the widget's own.
  if (!RegisterCallerNumber(Database(), ATag, FCallLog)) return;
  SaveCallLog();
  DisplayInformation(nullptr);
}

void TNumberDisplayWidget::ButtonInfoClick() {
  const QString type = FCallLog.SourceType();
  if (type == QLatin1String("CUSTOMER")) {
    if (TCustomerCardWidget* card = SharedCustomerCard()) {
      card->SetCustomerKey(FCallLog.SourceKey());
      card->move(frameGeometry().left() - card->frameGeometry().width(), frameGeometry().top());
      card->show();
      card->raise();
    }
    return;
  }
  TMainForm* main = ProgramMainForm();
  if (!main) return;
  if (type == QLatin1String("SUPPLIER") || type == QLatin1String("MAKER")) {
    const bool supplier = type == QLatin1String("SUPPLIER");
    main->ShowChildForm(QStringLiteral("TDealerListForm"), [supplier](TBaseChildForm* AForm) {
      if (auto* screen = dynamic_cast<IDealerKindScreen*>(AForm))
        screen->SetDealerKind(supplier ? dkSupplier : dkMaker);
    });
  } else if (type == QLatin1String("CONTACT")) {
    main->ShowChildForm(QStringLiteral("TContactListForm"));
  }
}

}  // namespace pelok
