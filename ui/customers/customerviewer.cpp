/*
 * Shows one customer as a card, with identity, contacts, payments and points as labels above tabs
 * for history, summary, information and sent DMs. A key, set directly or received in a customer
 * message, is loaded from the database; SetCustomer copies the record into FCustomer, and
 * ShowCustomer fills the parts from that copy. The constructor builds the widgets, and FormCreate
 * later configures the grids and subscribes to the messages. The menu commands run an editor or a
 * database update and then refresh what it changed. Layout holds keep a showing from laying the
 * card out many times.
 */
#include "ui/customers/customerviewer.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/queryresult.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/colors.h"
#include "lib/contacts.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/mails.h"
#include "lib/messages.h"
#include "lib/persons.h"
#include "lib/shops.h"
#include "lib/slipcalc.h"
#include "lib/slips.h"
#include "lib/stringlist.h"
#include "ui/common/mailcomposer.h"
#include "ui/common/namededitors.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/dataviewers.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/tagpanel.h"
#include "ui/customers/programmainform.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

// Filled cell by cell: a card of caption and value pairs, one per attribute the customer has.
namespace pelok {

namespace {

// Used both for the image list given to the grids and for looking up an image's index, which must
// agree on the size.
constexpr int kSmallImage = 18;

// A colour stored as 0x00BBGGRR.
QColor FromBGR(int AValue) {
  // The lowest byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
  return QColor(AValue & 0xFF, (AValue >> 8) & 0xFF, (AValue >> 16) & 0xFF);
}

// Works on a copy of the label's palette, so its other colours stay as they are.
void SetTextColor(QLabel* ALabel, const QColor& AColor) {
  QPalette palette = ALabel->palette();
  palette.setColor(QPalette::WindowText, AColor);
  ALabel->setPalette(palette);
}

// An empty text hides the label, and a hidden widget takes no room in the layout, so the card
// closes up over it.
void ShowText(QLabel* ALabel, const QString& AText) {
  ALabel->setText(AText);
  ALabel->setVisible(!AText.isEmpty());
}

// The text column of a two-column grid takes the rest of its width, so no row scrolls
// sideways.
void FitTextColumn(TExGrid& AGrid) {
  // Column widths count the standard font's pixels.
  AGrid.SetColWidths(1, std::max(80, TUIUtils::FontUnscaled(AGrid.viewport()->width()) -
                                         AGrid.ColWidths(0) - 2 * AGrid.GridLineWidth()));
}

// Holds the card's layout while its parts are filled. A part shown while the card is
// visible lays out its visible parents before it appears, and a showing shows a dozen
// parts: held, the card is laid out once, when the outermost hold ends.
class TLayoutHold {
 public:
  // Takes hold only of a layout that is enabled. In a nested hold, as when SetCustomer calls
  // ShowCustomer, the inner one finds it disabled, keeps nullptr and leaves the release to the
  // outer one.
  explicit TLayoutHold(QLayout* ALayout)
      : FLayout(ALayout && ALayout->isEnabled() ? ALayout : nullptr) {
    if (FLayout) FLayout->setEnabled(false);
  }
  ~TLayoutHold() {
    if (!FLayout) return;
    // The order matters: activate does nothing on a disabled layout, and enabling alone would not
    // redo the layout that was put off.
    FLayout->setEnabled(true);
    FLayout->activate();
  }
  // A copy would release the same layout a second time, while the first hold is still meant to
  // last.
  TLayoutHold(const TLayoutHold&) = delete;
  TLayoutHold& operator=(const TLayoutHold&) = delete;

 private:
  QLayout* FLayout;
};

// A tab widget whose pane is painted under a clip rectangle of its own. Without one, the
// raster engine draws the frame's one-pixel lines as spans through the painter's outer clip,
// and hands a line running down the whole card to its worker threads, waking them at every
// painting for a few pixels a row; under a rectangle clip it writes the lines' pixels
// directly, to the same result.
class TCardTabs : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;

 protected:
  // In document mode there is no pane frame to handle specially, so the base class paints as
  // usual.
  void paintEvent(QPaintEvent* AEvent) override {
    if (documentMode()) {
      QTabWidget::paintEvent(AEvent);
      return;
    }
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    // The frame belongs round the pane only, not the whole widget; the tab bar is a child widget
    // and paints itself.
    option.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    QPainter painter(this);
    // Each rectangle of the update on its own: a clip of several is no rectangle.
    for (const QRect& part : AEvent->region()) {
      painter.setClipRect(part);
      style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }
  }
};

}  // namespace

// FCustomer exists from the start and is later only assigned to, so the other methods use it
// without a null check; one with an empty key stands for no customer.
TCustomerViewerWidget::TCustomerViewerWidget(QWidget* AParent)
    : TCustomerCardWidget(AParent), FCustomer(std::make_unique<TCustomer>()) {
  CreateControls();
}

TCustomerViewerWidget::~TCustomerViewerWidget() = default;

// Creates the widgets, the two popup menus and their connections. The pages are added in the order
// history 0, summary 1, information 2, DM 3, and the tooltips are set by these numbers, so a page
// inserted between them shifts the numbers. Widgets made without a parent get one when their
// layout or tab takes them in.
void TCustomerViewerWidget::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);

  auto* top = new QHBoxLayout;
  FPhoto = new QLabel;
  FPhoto->setFixedSize(64, 64);
  top->addWidget(FPhoto, 0, Qt::AlignTop);
  auto* identity = new QVBoxLayout;
  auto* idRow = new QHBoxLayout;
  FLabelID = new QLabel;
  FLabelShop = new QLabel;
  idRow->addWidget(FLabelID);
  idRow->addWidget(FLabelShop);
  idRow->addStretch(1);
  FButtonMenu = new QToolButton;
  FButtonMenu->setObjectName(QStringLiteral("ButtonMenu"));
  FButtonMenu->setFixedSize(28, 28);
  FButtonMenu->setAutoRaise(true);
  idRow->addWidget(FButtonMenu, 0, Qt::AlignTop | Qt::AlignRight);
  identity->addLayout(idRow);
  FLabelKana = new QLabel;
  FLabelName = new QLabel;
  QFont nameFont = FLabelName->font();
  nameFont.setPointSize(nameFont.pointSize() + 4);
  nameFont.setBold(true);
  FLabelName->setFont(nameFont);
  identity->addWidget(FLabelKana);
  identity->addWidget(FLabelName);
  top->addLayout(identity, 1);
  layout->addLayout(top);

  FLabelContact = new QLabel;
  FLabelContact->setAlignment(Qt::AlignRight);
  layout->addWidget(FLabelContact);
  auto* person = new QHBoxLayout;
  FLabelSexuality = new QLabel;
  FLabelAge = new QLabel;
  person->addWidget(FLabelSexuality);
  person->addStretch(1);
  person->addWidget(FLabelAge);
  layout->addLayout(person);
  FLabelLastDate = new QLabel;
  FLabelLastStaff = new QLabel;
  layout->addWidget(FLabelLastDate);
  layout->addWidget(FLabelLastStaff);
  FLabelPaymentBefore = new QLabel;
  FLabelPaymentAfter = new QLabel;
  SetTextColor(FLabelPaymentBefore, Qt::blue);
  SetTextColor(FLabelPaymentAfter, Qt::red);
  FLabelPoint = new QLabel;
  layout->addWidget(FLabelPaymentBefore);
  layout->addWidget(FLabelPaymentAfter);
  layout->addWidget(FLabelPoint);
  FLabelIntroduce = new QLabel;
  FLabelIntroduce->setAlignment(Qt::AlignRight);
  // A QLabel has no clicked signal, so eventFilter turns the mouse release on it into
  // IntroduceClick.
  FLabelIntroduce->installEventFilter(this);
  layout->addWidget(FLabelIntroduce);
  FLabelVeskRegisterCode = new QLabel;
  layout->addWidget(FLabelVeskRegisterCode);

  FTabs = new TCardTabs;
  FHistoryGrid = new TExGrid;
  FHistoryGrid->setObjectName(QStringLiteral("CustomerViewerWidget_History"));
  FTabs->addTab(FHistoryGrid, QStringLiteral("履歴"));
  FTabs->setTabToolTip(0, QStringLiteral("来店履歴"));

  auto* summaryPage = new QWidget;
  auto* summaryLayout = new QVBoxLayout(summaryPage);
  summaryLayout->setContentsMargins(2, 2, 2, 2);
  FDataGrid = new TExGrid;
  FDataGrid->setObjectName(QStringLiteral("CustomerViewerWidget_Data"));
  FLabelSummary = new QLabel;
  FLabelSummary->setWordWrap(true);
  FButtonUpdateSummary = new QPushButton(QStringLiteral("更新する"));
  summaryLayout->addWidget(FDataGrid);
  summaryLayout->addWidget(FLabelSummary);
  summaryLayout->addWidget(FButtonUpdateSummary, 0, Qt::AlignHCenter);
  summaryLayout->addStretch(1);
  FTabs->addTab(summaryPage, QStringLiteral("概要"));
  FTabs->setTabToolTip(1, QStringLiteral("来店回数などの統計情報"));

  auto* infoPage = new QWidget;
  auto* infoLayout = new QVBoxLayout(infoPage);
  infoLayout->setContentsMargins(2, 2, 2, 2);
  FInfoGrid = new TExGrid;
  FInfoGrid->setObjectName(QStringLiteral("CustomerViewerWidget_Info"));
  FInfoGrid->setFrameShape(QFrame::NoFrame);
  // No scroll bars are needed, because ShowInformationTab gives this grid exactly the height of
  // its rows; the memo below takes the remaining space.
  FInfoGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FInfoGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FMemoBox = new QPlainTextEdit;
  FMemoBox->setReadOnly(true);
  FTagPanel = new TTagPanel;
  FTagPanel->setObjectName(QStringLiteral("TagPanelForCustomer"));
  infoLayout->addWidget(FInfoGrid);
  infoLayout->addWidget(FMemoBox, 1);
  infoLayout->addWidget(FTagPanel);
  FTabs->addTab(infoPage, QStringLiteral("情報"));

  FDMGrid = new TExGrid;
  FDMGrid->setObjectName(QStringLiteral("CustomerViewerWidget_DM"));
  FTabs->addTab(FDMGrid, QStringLiteral("DM"));
  FTabs->setTabToolTip(3, QStringLiteral("この顧客に送ったDMのリスト"));
  layout->addWidget(FTabs, 1);

  FPopupTool = new QMenu(this);
  // Common to both menus: an action without a hint takes its caption as tooltip, and the handler
  // is wrapped in Guarded so that an exception in a command does not escape into Qt's event
  // handling.
  const auto add = [this](QMenu* AMenu, const QString& ACaption, const char* AIcon,
                          const QString& AHint, auto AHandler) {
    QAction* action = AMenu->addAction(ACaption);
    if (AIcon) action->setIcon(NamedIcon(QString::fromUtf8(AIcon)));
    action->setToolTip(AHint.isEmpty() ? ACaption : AHint);
    connect(action, &QAction::triggered, this, Guarded(AHandler));
    return action;
  };
  FActionEdit = add(FPopupTool, QStringLiteral("データ編集"), "person",
                    QStringLiteral("顧客データの編集を行います"), [this] { EditCustomerClick(); });
  FActionMail = add(FPopupTool, QStringLiteral("メール作成"), "android-mail", QString(), [this] {
    // With one address the entry itself writes to it; with several its sub-items do.
    if (!FActionMail->menu()) CreateMailClick(FActionMail->data().toString());
  });
  FActionVisit =
      add(FPopupTool, QStringLiteral("来店"), "arrow-left-a", QString(), [this] { VisitClick(); });
  FActionDeposit = add(FPopupTool, QStringLiteral("予約金の受け取り"), "money10",
                       QStringLiteral("予約金(前金)を受け取ったときの入力を行います"),
                       [this] { DepositClick(); });
  FActionResetSummary = add(FPopupTool, QStringLiteral("集計データのリセット"), nullptr, QString(),
                            [this] { ResetSummaryClick(); });
  FActionRegisterCode = add(FPopupTool, QStringLiteral("Web予約登録コードを発行"), "android-globe",
                            QString(), [this] { IssueRegisterCodeClick(); });
  FPopupTool->addSeparator();
  FActionSetting = add(FPopupTool, QStringLiteral("設定..."), nullptr, QString(), [this] {
    // The card's own page; saved settings show at once.
    if (GetSettingDialog().Execute(TSettingSections{ssCustomerViewer})) ShowCustomer();
  });

  FPopupHistory = new QMenu(this);
  FActionHistoryDetail = add(FPopupHistory, QStringLiteral("詳細..."), "document", QString(),
                             [this] { HistoryDetailClick(); });
  FActionHistoryEdit = add(FPopupHistory, QStringLiteral("伝票を編集"), "checkmark", QString(),
                           [this] { HistoryEditClick(); });
  FActionHistoryCancel = add(FPopupHistory, QStringLiteral("予約を取り消す"), "close", QString(),
                             [this] { HistoryCancelClick(); });

  // The states are refreshed just before the menu opens, since the editors or the settings may
  // have changed since the customer was shown. The menu opens at the button's lower left corner.
  connect(FButtonMenu, &QToolButton::clicked, this, Guarded([this] {
            UpdateActions(VeskEnabled());
            FPopupTool->popup(FButtonMenu->mapToGlobal(QPoint(0, FButtonMenu->height())));
          }));
  connect(FButtonUpdateSummary, &QPushButton::clicked, this,
          Guarded([this] { ResetSummaryClick(); }));
}

// Second stage of the set-up, for what depends on the form's own set-up, its resources and its
// context. It ends with Clear, so the card starts out empty with its tabs hidden.
void TCustomerViewerWidget::FormCreate() {
  TCustomerCardWidget::FormCreate();
  SetTitle(QStringLiteral("顧客情報"));
  SetShowTitle(false);
  FButtonMenu->setIcon(NamedIcon(QStringLiteral("android-menu"), 24));
  FButtonMenu->setIconSize(QSize(24, 24));

  for (TExGrid* grid : {FHistoryGrid, FDMGrid}) {
    grid->SetColCount(2);
    grid->SetRowCount(1);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetReadOnly(true);
    grid->SetColWidths(0, 28);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A first width, before any layout has happened: an unscaled card width of 320 gives 284, and
    // one of 100 gives the minimum of 80. The resize events correct it later.
    grid->SetColWidths(1, std::max(80, TUIUtils::FontUnscaled(width()) - 36));
    if (ResourceModule()) grid->SetImages(ResourceModule()->ImageLists(kSmallImage));
  }
  FHistoryGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    HistoryCellParam(ACol, ARow, AParam);
  };
  // The grids are sized when the card is laid out, after a showing has filled them (its
  // layout is held meanwhile) and whenever the card or its tab changes size: the text
  // column follows each new size of the grid.
  FHistoryGrid->viewport()->installEventFilter(this);
  FDMGrid->viewport()->installEventFilter(this);
  FHistoryGrid->OnCellClick = [this](TExGrid*, int ACol, int ARow) {
    RunGuarded([&] { HistoryGridClick(ACol, ARow); });
  };
  FDMGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    DMCellParam(ACol, ARow, AParam);
  };
  for (TExGrid* grid : {FHistoryGrid, FDMGrid, FDataGrid, FInfoGrid}) {
    // With no selection shown and the viewport neither opaque nor filled, the card's own
    // background shows through the grids.
    grid->SetShowSelected(false);
    grid->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    grid->viewport()->setAutoFillBackground(false);
  }
  FDataGrid->SetColCount(5);
  FDataGrid->SetFixedRows(1);
  FDataGrid->SetFixedCols(1);
  FDataGrid->SetReadOnly(true);
  const int widths[] = {40, 30, 76, 70, 70};
  for (int col = 0; col < 5; ++col) FDataGrid->SetColWidths(col, widths[col]);
  FDataGrid->SetColWidths(1, 30);
  FDataGrid->OnGetCellParam = [](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    // Only the figures are set to the right; the heading row and the caption column keep their
    // default alignment.
    if (ACol > 0 && ARow > 0) AParam.Alignment = taRightJustify;
  };
  FInfoGrid->SetColCount(2);
  FInfoGrid->SetFixedCols(1);
  FInfoGrid->SetFixedRows(0);
  FInfoGrid->SetReadOnly(true);

  FMemoViewer = new TTextViewer(this);
  FMemoViewer->resize(FMemoViewer->width(), 200);

  // The company's visit kinds, for the staff of each kind in the history.
  if (HasContext() && Context().Database()) {
    TPelokDatabase& db = Database();
    db.LoadMasters(QStringLiteral("SERVICE"), FServices, 0);
  }
  // Whether a message is acted on is decided in ReceiveCustomerMessage, so the subscription itself
  // stays in place while the card is hidden.
  TMessageManager::DefaultManager().SubscribeToMessage<TCustomerMessageData>(
      this, [this](const void*, const TCustomerMessageData& AMessage) {
        ReceiveCustomerMessage(AMessage);
      });
  SetAcceptMessage(true);
  Clear();
  FTabs->setCurrentIndex(0);
  resize(320, 640);
}

void TCustomerViewerWidget::FitTextColumns() {
  for (TExGrid* grid : {FHistoryGrid, FDMGrid}) FitTextColumn(*grid);
}

// The introducer's card is a window of its own, which Qt does not hide together with its parent
// widget.
void TCustomerViewerWidget::hideEvent(QHideEvent* AEvent) {
  if (FSubViewer) FSubViewer->hide();
  TCustomerCardWidget::hideEvent(AEvent);
}

// Handles three things: new sizes of the two list grids, the tooltip of a history cell and the
// click on the introducer. FHistoryGrid is tested because CreateControls puts the filter on the
// introducer label before the grids exist.
bool TCustomerViewerWidget::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Resize && FHistoryGrid) {
    if (AWatched == FHistoryGrid->viewport()) FitTextColumn(*FHistoryGrid);
    if (AWatched == FDMGrid->viewport()) FitTextColumn(*FDMGrid);
  }
  if (FHistoryGrid && AWatched == FHistoryGrid->viewport() && AEvent->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(AEvent);
    // The hint belongs to the cell under the mouse, and an empty one closes the tooltip. Returning
    // true ends the event here; passed on, it could bring up the card's own tooltip with the
    // customer's name.
    QToolTip::showText(help->globalPos(), HistoryHint(help->pos()), FHistoryGrid->viewport());
    return true;
  }
  if (AWatched == FLabelIntroduce && AEvent->type() == QEvent::MouseButtonRelease)
    RunGuarded([this] { IntroduceClick(); });
  return TCustomerCardWidget::eventFilter(AWatched, AEvent);
}

// Row 0 and positions outside the cells give no hint. Otherwise it is the cell's text, which helps
// where the column is too narrow to show it whole.
QString TCustomerViewerWidget::HistoryHint(const QPoint& APos) const {
  int col = -1;
  int row = -1;
  FHistoryGrid->MouseToCell(APos.x(), APos.y(), col, row);
  if (col < 0 || row < 1 || row >= FHistoryGrid->RowCount()) return QString();
  // A menu's price goes on a line of its own.
  QString text = FHistoryGrid->Cells(col, row);
  // The yen sign is stored as a backslash, so "カット(\5,000)" has its price at index 3: the three
  // characters before it, a line break, then the rest without the two brackets, "\5,000". A text
  // that does not end with the closing bracket stays as it is.
  const int price = text.lastIndexOf(QStringLiteral("(\\"));
  if (price >= 0 && text.endsWith(QLatin1Char(')')))
    text = text.left(price) + QLatin1Char('\n') + text.mid(price + 1).chopped(1);
  return text;
}

// A hidden card, or one told not to accept messages, ignores them, and so do keys that do not name
// a customer.
void TCustomerViewerWidget::ReceiveCustomerMessage(const TCustomerMessageData& AMessage) {
  if (!isVisible() || !AcceptMessage()) return;
  if (!AMessage.CustomerKey.startsWith(QStringLiteral("CUSTOMER"))) return;
  // Param 1 asks for a fresh read even when the key is the one already shown, which SetCustomerKey
  // would otherwise skip.
  if (AMessage.Param == 1) FForceLoad = true;
  // Must come before SetCustomerKey, because the showing picks the customer's code by FShopKey.
  if (!AMessage.ShopKey.isEmpty()) FShopKey = AMessage.ShopKey;
  SetCustomerKey(AMessage.CustomerKey);
}

// Loads and shows the customer of a key. The same key again costs nothing unless FForceLoad is
// set; SetCustomer clears that flag once the customer has been shown.
void TCustomerViewerWidget::SetCustomerKey(const QString& AValue) {
  if (AValue == FCustomerKey && !FForceLoad) return;
  FCustomerKey = AValue;
  std::unique_ptr<TCustomer> loaded = Database().LoadCustomer(AValue);
  if (loaded) SetCustomer(loaded.get());
}

void TCustomerViewerWidget::SetEnabledToolButton(bool AValue) {
  if (!FEnabledToolButton) return;
  FEnabledToolButton = AValue;
  FButtonMenu->setVisible(AValue);
}

// Copies the customer, so the caller keeps ownership and may free its object afterwards; nullptr
// empties the card. FCustomerKey follows the copy, which lets a later SetCustomerKey recognise the
// same customer.
void TCustomerViewerWidget::SetCustomer(const TCustomer* ACustomer) {
  const TLayoutHold hold(ClientArea()->layout());
  if (!ACustomer) {
    Clear();
    return;
  }
  // ShowCustomer sets every part on each of its ways, showing or hiding it once: a part
  // cleared or hidden first would be measured, laid out and shown again for nothing (the
  // tabs, hidden and shown, lay out their bar and pages anew).
  if (ResourceModule()) FPhoto->setPixmap(BlankPhoto());
  FCustomer->Assign(ACustomer);
  FCustomerKey = FCustomer->Key();
  ShowCustomer();
  FForceLoad = false;
}

// The state without a customer: dashes for the number and the names, no menu button, and the lower
// parts emptied by ClearDetails.
void TCustomerViewerWidget::Clear() {
  const TLayoutHold hold(ClientArea()->layout());
  if (ResourceModule()) FPhoto->setPixmap(BlankPhoto());
  FLabelShop->clear();
  FLabelID->setText(QStringLiteral("-"));
  FLabelKana->setText(QStringLiteral("-"));
  FLabelName->setText(QStringLiteral("-"));
  for (QLabel* label : {FLabelContact, FLabelSexuality, FLabelAge}) label->clear();
  FButtonMenu->hide();
  ClearDetails();
}

// Empties all that lies below the identity labels and hides the tabs. ShowCustomer also uses it
// for a walk-in customer, whose name and menu stay in place.
void TCustomerViewerWidget::ClearDetails() {
  for (QLabel* label : {FLabelLastDate, FLabelLastStaff}) label->clear();
  for (QLabel* label : {FLabelPaymentBefore, FLabelPaymentAfter, FLabelPoint, FLabelIntroduce,
                        FLabelVeskRegisterCode})
    ShowText(label, QString());
  FIntroducerKey.clear();
  FHistoryGrid->Clear(false);
  FHistoryGrid->SetRowCount(1);
  // The history keeps one blank row, and FHistoryRows gets one blank entry to match; -1 means that
  // no row is marked as the previous visit.
  FHistoryRows.assign(1, THistoryRow());
  FPreviousVisitRow = -1;
  FDataGrid->Clear(false);
  FTabs->hide();
  FMemoBox->clear();
  FTagPanel->SetTags(TTags());
}

// While ShowCustomer runs, this returns the settings it has already read; at any other time they
// are read anew, so a changed setting is seen.
TCustomerViewerSettings TCustomerViewerWidget::Settings() const {
  return FShowingSettings ? *FShowingSettings : ReadCustomerViewerSettings(LocalSetting());
}

int TCustomerViewerWidget::TaxTypeSetting() const {
  // The summary has no tax-only columns: anything but "with tax" reads without tax.
  return Settings().TaxType == 2 ? 2 : 1;
}

const QPixmap& TCustomerViewerWidget::BlankPhoto() {
  // Scaled from a larger icon: made once per card, not at every showing.
  if (FBlankPhoto.isNull()) FBlankPhoto = DialogPicture(QStringLiteral("ios-contact-outline"), 64);
  return FBlankPhoto;
}

// Gives -1, no image, when there is no resource module.
int TCustomerViewerWidget::ImageIndex(const char* AName) const {
  return ResourceModule() ? ResourceModule()->ImageIndex(QString::fromUtf8(AName), kSmallImage)
                          : -1;
}

// Each key is asked of the database once and then answered from the card's own cache, because the
// same shop turns up again from one customer to the next. StaffName and MasterName work the same
// way.
QString TCustomerViewerWidget::ShopName(const QString& AKey) {
  auto found = FShopNames.constFind(AKey);
  if (found != FShopNames.cend()) return *found;
  return *FShopNames.insert(AKey, Database().GetShopName(AKey, true));
}

QString TCustomerViewerWidget::StaffName(const QString& AKey) {
  auto found = FStaffNames.constFind(AKey);
  if (found != FStaffNames.cend()) return *found;
  return *FStaffNames.insert(AKey, Database().GetStaffName(AKey, true));
}

QString TCustomerViewerWidget::MasterName(const QString& AKey) {
  // An attribute that is not set has no name to look up, so neither the cache nor the database is
  // touched.
  if (AKey.isEmpty()) return QString();
  auto found = FMasterNames.constFind(AKey);
  if (found != FMasterNames.cend()) return *found;
  return *FMasterNames.insert(AKey, Database().GetMasterName(AKey, QString()));
}

// Fills the card from FCustomer and can be called again after any change to it. The identity,
// contacts and menu come first, as they apply to both kinds of customer; a walk-in customer ends
// there, and the rest is loaded only for a registered one.
void TCustomerViewerWidget::ShowCustomer() {
  const TLayoutHold hold(ClientArea()->layout());
  // A showing reads the card's settings once for every part it fills.
  const TCustomerViewerSettings settings = ReadCustomerViewerSettings(LocalSetting());
  // Settings() reads through this pointer to a local variable. The rollback restores the old value
  // on each way out, including the early return and an exception, so it never points at settings
  // that are gone.
  const QScopedValueRollback<const TCustomerViewerSettings*> held(FShowingSettings, &settings);
  const TCustomer& customer = *FCustomer;
  FClaimTextColor = FromBGR(settings.ClaimTextColor);
  FReserveTextColor = FromBGR(settings.ReserveTextColor);
  SetTextColor(FLabelIntroduce, FromBGR(settings.IntroduceColor));
  if (ResourceModule() && customer.DefaultImageKey().isEmpty()) FPhoto->setPixmap(BlankPhoto());

  // The code of the card's shop when the customer has one there, else of its own shop.
  TCustomerShopParam* param = customer.GetShopParam(FShopKey);
  // Remembers which shop the code came from, so that the title names that shop and the label below
  // shows its name only when it is not the card's shop.
  QString codeShop = FShopKey;
  if (!param) {
    param = customer.GetShopParam(customer.ShopKey());
    codeShop = customer.ShopKey();
  }
  if (param) {
    SetTitle(QStringLiteral("顧客情報:") + ShopName(codeShop) + QStringLiteral(" - ") +
             param->Code());
    FLabelID->setText(param->Code());
    FLabelShop->setText(codeShop != FShopKey ? ShopName(codeShop) : QString());
    QFont small = FLabelID->font();
    // Derived from the ID label's font at each showing, not from the label's own, so the size does
    // not shrink again each time: 9 points give 7, and anything under 8 gives 6.
    small.setPointSize(std::max(6, small.pointSize() - 2));
    FLabelShop->setFont(small);
  } else {
    SetTitle(QString());
    FLabelID->clear();
    FLabelShop->clear();
  }
  FLabelKana->setText(customer.Kana());
  FLabelName->setText(customer.GetName());
  setToolTip(customer.Kana() + QStringLiteral("\n") + customer.GetName());

  QStringList contacts;
  const bool showTel = settings.ShowTel;
  const bool showEmail = settings.ShowEmail;
  for (const TContact* contact : customer.Contacts()) {
    if (showTel && contact->Kind() == ckTel) contacts << QStringLiteral(" TEL:") + contact->Value();
    if (showEmail && contact->Kind() == ckEmail)
      contacts << QStringLiteral("MAIL:") + contact->Value();
  }
  // One contact to a line; with none, or with both settings off, the text is empty and the label
  // disappears.
  ShowText(FLabelContact, contacts.join(QLatin1Char('\n')));
  BuildMailMenu();
  FButtonMenu->setVisible(FEnabledToolButton);
  // One read serves the menu and the registration code.
  const bool vesk = VeskEnabled();
  UpdateActions(vesk);

  // A walk-in customer shows a generation instead of an age and has no birthday, payments or
  // history here, so the details are cleared and the tabs hidden.
  if (customer.CustomerType() == ctFree) {
    FLabelSexuality->setText(MasterName(customer.GenerationKey()) + QLatin1Char(' ') +
                             GetSexualityCaption(customer.Sexuality()));
    FLabelAge->setText(QStringLiteral("フリー客"));
    ClearDetails();
    return;
  }
  const int age = customer.Birthday().Age(Date());
  QString sexuality;
  // An age outside 0 to 99 is left out and only the sex is shown.
  if (age >= 0 && age < 100) sexuality = QString::number(age) + QStringLiteral(" 才");
  sexuality += QLatin1Char(' ') + GetSexualityCaption(customer.Sexuality());
  FLabelSexuality->setText(sexuality);
  FLabelAge->setText(customer.Birthday().BirthdayType() == btBlank
                         ? QString()
                         : FormatDateTime(QStringLiteral("M月d日生"), customer.Birthday().Date()));

  ShowIntroducer();
  ShowRegisterCode(vesk);
  LoadPayments();
  LoadSummary();
  LoadPoint();
  LoadDMList();
  ShowInformationTab();
  LoadHistory(0);
  // Shown last, with the pages already filled; this also brings the tabs back after Clear or a
  // walk-in customer had hidden them.
  FTabs->show();
}

// Only an introduction by another customer sets FIntroducerKey. That key decides both whether the
// pointing hand appears and whether a click opens a second card, so it is cleared first for each
// customer.
void TCustomerViewerWidget::ShowIntroducer() {
  const TIntroduced& introduced = FCustomer->Introduced();
  FIntroducerKey.clear();
  QString text;
  switch (introduced.Kind()) {
    case ikByStaff:
      text =
          QStringLiteral("スタッフ:") + StaffName(introduced.StaffKey()) + QStringLiteral("の紹介");
      break;
    case ikByCustomer:
      text =
          Database().GetCustomerName(introduced.CustomerKey(), false) + QStringLiteral("様の紹介");
      // Relation 0 adds nothing; any other is put in brackets after the name.
      if (introduced.Relation() != THumanRelation(0))
        text +=
            QLatin1Char('(') + GetHumanRelationCaption(introduced.Relation()) + QLatin1Char(')');
      FIntroducerKey = introduced.CustomerKey();
      break;
    case ikByShop:
      text = ShopName(introduced.ShopKey()) + QStringLiteral("の紹介");
      break;
    default:
      break;
  }
  ShowText(FLabelIntroduce, text);
  FLabelIntroduce->setCursor(FIntroducerKey.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// The label stays hidden when the service is off, when no code is found or when the code is empty.
// The test order means the database is not asked at all while the service is off.
void TCustomerViewerWidget::ShowRegisterCode(bool AVeskEnabled) {
  QString code;
  TDateTime expire = 0;
  if (!AVeskEnabled || !Database().GetVeskRegisterCode(FCustomer->Key(), code, expire) ||
      code.isEmpty()) {
    ShowText(FLabelVeskRegisterCode, QString());
    return;
  }
  FLabelVeskRegisterCode->setText(
      QStringLiteral("WEB登録コード : ") + code + QStringLiteral("\n(有効期限 : ") +
      FormatDateTime(QStringLiteral("yyyy/m/d"), expire) + QLatin1Char(')'));
  // The whole part of a TDateTime is the day, so only days are compared: a code that expires at
  // noon today is still blue all day and turns red tomorrow.
  SetTextColor(FLabelVeskRegisterCode, int(Date()) > int(expire) ? Qt::red : Qt::blue);
  FLabelVeskRegisterCode->show();
}

// The entry takes one of three forms: disabled without an address, carrying the address as its
// data when there is one, or opening a submenu with an item for each of several. An address can be
// written to only when a composer is available and the contact permits it.
void TCustomerViewerWidget::BuildMailMenu() {
  // The entry's handler takes an attached menu as the sign of several addresses, so the former
  // customer's menu has to come off before the new one is examined.
  FActionMail->setMenu(nullptr);
  QList<const TContact*> mails;
  for (const TContact* contact : FCustomer->Contacts())
    if (contact->Kind() == ckEmail) mails << contact;
  FActionMail->setData(QString());
  if (mails.isEmpty()) {
    FActionMail->setEnabled(false);
    return;
  }
  const bool composer = MailComposerAvailable();
  if (mails.size() == 1) {
    FActionMail->setData(mails[0]->Value());
    FActionMail->setEnabled(composer && mails[0]->Permission() == cpAllow);
    return;
  }
  auto* menu = new QMenu(FPopupTool);
  for (const TContact* contact : mails) {
    QAction* item = menu->addAction(NamedIcon(QStringLiteral("android-mail")), contact->Value());
    item->setEnabled(composer && contact->Permission() == cpAllow);
    // The contact belongs to FCustomer, whose contents change with the next customer, so the
    // handler keeps its own copy of the address.
    const QString address = contact->Value();
    connect(item, &QAction::triggered, this,
            Guarded([this, address] { CreateMailClick(address); }));
  }
  FActionMail->setMenu(menu);
  // The entry stays enabled even if no address permits mail, so that the addresses can still be
  // seen; the items carry the restriction.
  FActionMail->setEnabled(true);
}

// Also false when there is no context or no application setting to read from. Each call reads the
// settings, which is why callers pass the answer on as a parameter.
bool TCustomerViewerWidget::VeskEnabled() const {
  return HasContext() && Context().ApplicationSetting() &&
         ReadVeskSettings(ApplicationSetting()).Enabled;
}

// An empty key means there is no customer to act on. The registration code entry is hidden rather
// than disabled when the service is off.
void TCustomerViewerWidget::UpdateActions(bool AVeskEnabled) {
  const bool customer = !FCustomer->Key().isEmpty();
  FActionEdit->setEnabled(customer && CustomerEditorAvailable());
  FActionVisit->setEnabled(customer && SlipEditorAvailable());
  FActionDeposit->setEnabled(customer && CashItemEditorAvailable());
  FActionResetSummary->setEnabled(customer);
  FActionRegisterCode->setVisible(AVeskEnabled);
  FActionHistoryEdit->setEnabled(SlipEditorAvailable());
}

// Fills the attribute table, the memo and the tags. The table's height follows its number of rows,
// and the memo gets what is left.
void TCustomerViewerWidget::ShowInformationTab() {
  const TCustomer& customer = *FCustomer;
  const std::pair<const char*, QString> rows[] = {{"会員種別", customer.MemberTypeKey()},
                                                  {"ランク", customer.RankKey()},
                                                  {"職業", customer.JobKey()},
                                                  {"来店動機", customer.ReasonKey()},
                                                  {"来店方法", customer.AccessKey()}};
  FInfoGrid->Clear(false);
  int count = 0;
  for (const auto& [caption, key] : rows) {
    // Attributes that are not set take no row: with only the rank and the job set, they land in
    // rows 0 and 1.
    if (key.isEmpty()) continue;
    FInfoGrid->SetRowCount(count + 1);
    FInfoGrid->SetCells(0, count, QString::fromUtf8(caption));
    FInfoGrid->SetCells(1, count, MasterName(key));
    ++count;
  }
  // Column widths count the standard font's pixels.
  const int room = TUIUtils::FontUnscaled(width());
  // A room of 320 gives a caption column of 130 and a value column of 160; a small room is held at
  // 60 for each.
  FInfoGrid->SetColWidths(0, std::max(60, room / 2 - 30));
  FInfoGrid->SetColWidths(1, std::max(60, room - FInfoGrid->ColWidths(0) - 30));
  // Adds up the actual row heights and grid lines, with 4 pixels to spare, so that no row is cut
  // off. With no attributes the table is hidden altogether.
  int height = 0;
  for (int row = 0; row < count; ++row)
    height += FInfoGrid->RowHeights(row) + FInfoGrid->GridLineWidth();
  FInfoGrid->setFixedHeight(count > 0 ? height + 4 : 0);
  FInfoGrid->setVisible(count > 0);

  TStringList memo;
  try {
    Database().LoadCustomerMemo(customer, memo);
  } catch (const std::exception&) {
    // A memo that cannot be read leaves the box empty.
    memo.Clear();
  }
  QString text = memo.Text().trimmed();
  // The memo stored separately takes precedence; the one in the customer record serves when that
  // is blank or could not be read.
  if (text.isEmpty()) text = customer.Memo();
  // The same memo again (the customer shown anew) keeps its document, which a new text
  // would build afresh; the box starts at its top either way.
  if (FMemoBox->toPlainText() != text)
    FMemoBox->setPlainText(text);
  else
    FMemoBox->moveCursor(QTextCursor::Start);
  FTagPanel->SetTags(customer.Tags());
}

// Column 0 of a row is the payment type and column 1 its amount. Rows of 3000 and 2000 as ptBefore
// and 1500 as ptAfter show 5,000 as prepaid and 1,500 as owing; other types are ignored. A total
// of zero or less hides its label.
void TCustomerViewerWidget::LoadPayments() {
  const TQueryResult rows = Database().LoadOpenPaymentTotals(FCustomer->Key());
  qint64 before = 0;
  qint64 after = 0;
  for (int row = 0; row < rows.RecordCount(); ++row) {
    const int type = rows.Int(row, 0);
    if (type == ptBefore) before += rows.Int64(row, 1);
    if (type == ptAfter) after += rows.Int64(row, 1);
  }
  ShowText(FLabelPaymentBefore, before > 0 ? CashKindToStr(ckReserve) + QLatin1Char(':') +
                                                 FormatFloat(QStringLiteral(",0"), double(before))
                                           : QString());
  ShowText(FLabelPaymentAfter, after > 0 ? QStringLiteral("支払い残金:") +
                                               FormatFloat(QStringLiteral(",0"), double(after))
                                         : QString());
}

// The balance is asked for only when the point system is on, and never for a walk-in customer.
void TCustomerViewerWidget::LoadPoint() {
  if (PointSystem.Enabled() && FCustomer->CustomerType() != ctFree) {
    ShowText(FLabelPoint, QStringLiteral("ポイント残高 : ") +
                              FormatFloat(QStringLiteral(",0"),
                                          Database().GetCustomerPoint(FCustomer->Key(), 0)) +
                              QStringLiteral(" P"));
  } else {
    ShowText(FLabelPoint, QString());
  }
}

// --- menu ---

void TCustomerViewerWidget::EditCustomerClick() {
  if (!CustomerEditorAvailable()) return;
  // A floating card gives way to the editor.
  if (isWindow()) hide();
  // The editor works on FCustomer itself, and the callback passed to it writes the record only if
  // something was modified. The card is then shown from the same object without reading it again.
  const TEditorRun run = RunCustomerEditor(*FCustomer, [&](const TEditorRun& ARun) {
    if (ARun.Modified) Database().SaveCustomer(*FCustomer);
  });
  if (!run.Ok || !run.Modified) return;
  FCustomerKey = FCustomer->Key();
  if (TLog* log = Context().ApplicationLog())
    log->AddInformation(QStringLiteral("顧客データが変更されました:[%1]%2")
                            .arg(FCustomer->Key(), FCustomer->GetName()));
  ShowCustomer();
  if (isWindow()) show();
}

void TCustomerViewerWidget::CreateMailClick(const QString& AAddress) {
  if (AAddress.isEmpty() || !MailComposerAvailable()) return;
  TMail mail;
  mail.ToList().Add(AAddress);
  // The mail is stored only when the composer is confirmed; a cancelled one leaves nothing behind.
  if (RunMailComposer(mail)) Database().SaveMail(mail);
}

// Prepares a slip dated today for the workstation's own shop, which need not be the shop this card
// shows, and lets the slip editor complete and save it.
void TCustomerViewerWidget::VisitClick() {
  if (!SlipEditorAvailable()) return;
  TPelokDatabase& db = Database();
  TSlip slip;
  slip.SetDate(Date());
  std::unique_ptr<TShop> shop = db.LoadShop(Account().ShopKey());
  slip.SetShop(shop.get());
  slip.SetCustomer(*FCustomer);
  slip.SetRegistCustomer(false);
  // Changes made to the customer in the editor are stored with the visit.
  const TEditorRun run = RunSlipEditor(slip, SlipSaveOfRun(db, slip, false));
  if (!run.Ok) return;
  TMainForm* main = ProgramMainForm();
  TBaseChildForm* active = main ? main->ActiveChildForm() : nullptr;
  // With the front screen already in view a notice is enough; otherwise the user is asked whether
  // to go there, and it is opened only if the main window knows that screen.
  if (active && active->ClassName() == QStringLiteral("TFrontForm")) {
    ShowMessage(QStringLiteral("来店処理を行いました"));
  } else if (MessageDlg(QStringLiteral("来店処理を行いました。\r\nフロント画面を表示しますか？"),
                        mtConfirmation, mbYes | mbNo) == mrYes) {
    if (main && main->Registry().IsRegistered(QStringLiteral("TFrontForm")))
      main->ShowChildForm(QStringLiteral("TFrontForm"));
  }
  if (run.CustomerModified) {
    // The key has not changed, so without the flag SetCustomerKey would return at once and the
    // card would go on showing the old data.
    FForceLoad = true;
    SetCustomerKey(FCustomer->Key());
  }
}

void TCustomerViewerWidget::DepositClick() {
  if (!CashItemEditorAvailable()) return;
  TPelokDatabase& db = Database();
  TCashItem item(ckReserve);
  item.SetShopKey(FShopKey);
  // The number is what follows the underscore: a key such as SHOP_3 gives 3, and a key without an
  // underscore gives 0.
  item.SetShopID(FShopKey.section(QLatin1Char('_'), 1).toInt());
  item.SetRelativeKey(QStringLiteral("PAYMENT"));
  item.SetMemo(QStringLiteral("予約金") + QStringLiteral("として(") + FCustomer->GetName() +
               QLatin1Char(')'));
  // The cash entry, its prepayment and the entry's link to it stand or fall together.
  if (!RunCashItemEditor(item, [&](const TEditorRun&) {
         TPayment payment(ptBefore);
         db.SaveDeposit(FCustomer->Key(), item, payment);
       }).Ok)
    return;
  // Reached only when the editor was confirmed; a deposit changes just the two payment lines, so
  // the rest of the card is left alone.
  LoadPayments();
}

void TCustomerViewerWidget::ResetSummaryClick() {
  // The button on the summary page also leads here, and UpdateActions disables only the menu
  // entry, so the key is tested again.
  if (FCustomer->Key().isEmpty()) return;
  Database().UpdateCustomerSummary(FCustomer->Key());
  LoadSummary();
}

void TCustomerViewerWidget::IssueRegisterCodeClick() {
  const int days = ReadVeskSettings(ApplicationSetting()).ExpireDays;
  // A TDateTime counts in days, so a setting of 7 makes the code expire a week from now at the
  // same time of day. ShowCustomer then reads the new code back and shows it.
  Database().CreateVeskRegisterCode(FCustomer->Key(), Now() + days);
  ShowCustomer();
}

// Opens the introducer in a second card, which is created at the first click and reused
// afterwards. With no introducing customer a click only hides the card left from an earlier one.
void TCustomerViewerWidget::IntroduceClick() {
  if (FIntroducerKey.isEmpty()) {
    if (FSubViewer) FSubViewer->hide();
    return;
  }
  if (!FSubViewer) {
    FSubViewer = new TCustomerViewerWidget(this);
    // Given to the constructor alone, the parent would embed the new card inside this one; the
    // Tool flag makes it a window that still belongs to this card.
    FSubViewer->setParent(this, Qt::Tool);
    // The context has to be in place before Initialize, because the set-up reads master data from
    // its database.
    FSubViewer->SetContext(&Context());
    FSubViewer->Initialize();
    FSubViewer->move(0, 0);
    FSubViewer->SetEnabledToolButton(false);
    // Must follow Initialize, since FormCreate turns message acceptance on. Without this the
    // second card would follow each customer message and lose the introducer.
    FSubViewer->SetAcceptMessage(false);
  }
  // The position (0, 0) set at creation serves as the mark for a window not placed yet. Once it
  // has been placed or moved by the user, it reopens where it was.
  if (FSubViewer->pos() == QPoint(0, 0)) {
    const QPoint centre = FLabelIntroduce->mapToGlobal(FLabelIntroduce->rect().center()) -
                          QPoint(FSubViewer->width() / 2, FSubViewer->height() / 2);
    const QScreen* screen = FLabelIntroduce->screen();
    const int screenWidth = screen ? screen->geometry().width() : 1280;
    // Centres the card on the label but keeps its top on the screen: a label centre at y 200 and a
    // card 640 high give -120, which is raised to 0.
    FSubViewer->move(std::min(centre.x(), screenWidth - FSubViewer->width() / 2),
                     std::max(centre.y(), 0));
  }
  // Set before the key, because SetCustomerKey shows the customer at once and looks up the code
  // for this shop. An unchanged introducer is not loaded again.
  FSubViewer->SetShopKey(FShopKey);
  FSubViewer->SetCustomerKey(FIntroducerKey);
  FSubViewer->show();
}

}  // namespace pelok
