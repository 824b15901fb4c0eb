/*
 * Fills a two-column list with facts about the workstation, the connection and the vendor.
 * CreateControls makes and wires the widgets and InitControls fills them, both working from one
 * process-wide TAboutFacts that SetAboutFacts has to store beforehand. Each fact row goes through
 * AddInfo, which keeps the icon's name with the row; the context menu later reads that name to
 * decide whether the row can be opened. The version button is sent through the same ButtonOKClick
 * as OK, and AfterOK tells it apart by its tag.
 */
#include "ui/shell/aboutdialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/sysinfo.h"
#include "databases/accounts.h"
#include "databases/connectionparams.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The groups of the list in display order: system, database, vendor.
const char* const AboutGroupCaptions[] = {"システム情報", "ベンダー情報", "データベース情報"};
// These are indexes into AboutGroupCaptions, the same numbers the AddInfo calls pass, so the
// display order can change without touching those calls. With {0, 2, 1} the caption at index 2,
// データベース情報, comes second and the one at index 1 last.
const int AboutGroupOrder[] = {0, 2, 1};
// AddInfo keeps the icon's name here as text, because PopupInfoPopup has to compare names and the
// drawn icon does not serve for that.
constexpr int AboutIconRole = Qt::UserRole + 1;

// Divides in floating point so that the fraction survives: 1610612736 bytes come to 1.5.
QString AboutGigaBytes(quint64 ABytes) {
  return FormatFloat(QStringLiteral(",0.0 GB"), double(ABytes) / 1024.0 / 1024.0 / 1024.0);
}

// A fact the system may fail to give shows empty.
template <class F>
QString AboutFact(F AGet) {
  // Caught fact by fact, so one failing query costs its own value and the rest of the list is
  // still filled.
  try {
    return AGet();
  } catch (const std::exception&) {
    return QString();
  }
}

}  // namespace

TAboutDialog::TAboutDialog(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("AboutDialog"));
}

// Only makes and connects the widgets. InitControls uses these pointers without a null check, so
// this has to run first.
void TAboutDialog::CreateControls() {
  auto* layout = new QHBoxLayout(ClientArea());
  FImageIcon = new QLabel(ClientArea());
  FImageIcon->setObjectName(QStringLiteral("ImageIcon"));
  FImageIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  FImageIcon->setFixedWidth(64);
  layout->addWidget(FImageIcon);
  auto* panel = new QVBoxLayout();
  layout->addLayout(panel, 1);
  FLabelApplicationTitle = new QLabel(ClientArea());
  FLabelApplicationTitle->setObjectName(QStringLiteral("LabelApplicationTitle"));
  FLabelApplicationTitle->setAlignment(Qt::AlignCenter);
  // One QFont serves both labels: the title takes its copy at 24 points before the size drops to
  // 12 for the version, so the order matters.
  QFont font = FLabelApplicationTitle->font();
  font.setPointSize(24);
  FLabelApplicationTitle->setFont(font);
  FLabelVersion = new QLabel(ClientArea());
  FLabelVersion->setObjectName(QStringLiteral("LabelVersion"));
  FLabelVersion->setAlignment(Qt::AlignCenter);
  font.setPointSize(12);
  FLabelVersion->setFont(font);
  FListVInfo = new QTreeWidget(ClientArea());
  FListVInfo->setObjectName(QStringLiteral("ListVInfo"));
  FListVInfo->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("内容")});
  FListVInfo->setColumnWidth(0, 160);
  FListVInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListVInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FListVInfo->setRootIsDecorated(false);
  // Without this policy Qt does not emit customContextMenuRequested, and the menu connected below
  // would not open.
  FListVInfo->setContextMenuPolicy(Qt::CustomContextMenu);
  FListVInfo->setMinimumSize(560, 420);
  panel->addWidget(FLabelApplicationTitle);
  panel->addWidget(FLabelVersion);
  panel->addWidget(FListVInfo, 1);

  FButtonVersion = new QPushButton(QStringLiteral("バージョン更新履歴"), PanelBottom());
  FButtonVersion->setObjectName(QStringLiteral("ButtonVersion"));
  // AfterOK compares the clicked button's tag with this 1; the two must change together.
  SetObjectTag(FButtonVersion, 1);
  if (auto* bottom = qobject_cast<QBoxLayout*>(PanelBottom()->layout()))
    bottom->insertWidget(0, FButtonVersion);
  connect(FButtonVersion, &QPushButton::clicked, this,
          Guarded([this] { ButtonOKClick(FButtonVersion); }));

  FPopupInfo = new QMenu(this);
  FPopupInfo->setObjectName(QStringLiteral("PopupInfo"));
  FPopCopyValue = FPopupInfo->addAction(QStringLiteral("値をコピー"));
  FPopCopyValue->setObjectName(QStringLiteral("popCopyValue"));
  FPopOpen = FPopupInfo->addAction(QStringLiteral("開く"));
  FPopOpen->setObjectName(QStringLiteral("popOpen"));
  connect(FPopCopyValue, &QAction::triggered, this, Guarded([this] { PopCopyValueClick(); }));
  connect(FPopOpen, &QAction::triggered, this, Guarded([this] { PopOpenClick(); }));
  // The entries are adjusted before the menu opens, as 開く suits some rows only. For a scroll area
  // the signal's position is in viewport coordinates, hence the mapping through viewport() and not
  // the list itself.
  connect(FListVInfo, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& APos) {
            PopupInfoPopup();
            FPopupInfo->popup(FListVInfo->viewport()->mapToGlobal(APos));
          }));
}

// Finds the group by caption and not by position, since the rows stand in display order while
// AGroup indexes AboutGroupCaptions. The group rows must exist already; without a match the fact
// is dropped silently. AGroup is not checked and must be 0 to 2.
void TAboutDialog::AddInfo(const QString& AName, const QString& AValue, const QString& AIcon,
                           int AGroup) {
  QTreeWidgetItem* group = nullptr;
  const QString caption = QString::fromUtf8(AboutGroupCaptions[AGroup]);
  for (int i = 0; i < FListVInfo->topLevelItemCount(); ++i)
    if (FListVInfo->topLevelItem(i)->text(0) == caption) group = FListVInfo->topLevelItem(i);
  if (!group) return;
  auto* item = new QTreeWidgetItem(group, {AName, AValue});
  item->setData(0, AboutIconRole, AIcon);
  item->setIcon(0, NamedIcon(AIcon, 18));
}

void TAboutDialog::InitControls() {
  TBaseDialog::InitControls();
  setWindowTitle(AboutFacts().Title + QStringLiteral(" について"));
  FLabelApplicationTitle->setText(AboutFacts().Title);
  FLabelVersion->setText(QStringLiteral("バージョン ") + AboutFacts().Version);
  // The picture is fitted inside 48 x 48 with its proportions kept, so one of 200 x 100 becomes 48
  // x 24.
  if (!AboutFacts().IconFileName.isEmpty() && QFileInfo::exists(AboutFacts().IconFileName))
    FImageIcon->setPixmap(QPixmap(AboutFacts().IconFileName)
                              .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  else
    FImageIcon->setPixmap(NamedIcon(QStringLiteral("information-circled"), 48).pixmap(48, 48));
  SetEnabledCancel(false);

  // Emptied first, so that a second run does not double the rows.
  FListVInfo->clear();
  for (int group : AboutGroupOrder) {
    auto* item = new QTreeWidgetItem(FListVInfo, {QString::fromUtf8(AboutGroupCaptions[group])});
    // Spanning takes effect only on an item that is already in a tree, which the constructor with
    // FListVInfo has seen to.
    item->setFirstColumnSpanned(true);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
  }
  // AboutFact hands back a QString, so the flag travels as text and is compared with "1".
  const QString os =
      AboutFacts().OSName +
      (AboutFact([] { return QString::number(IsWindows64()); }) == QStringLiteral("1")
           ? QStringLiteral(" (64ビット)")
           : QStringLiteral(" (32ビット)"));
  AddInfo(QStringLiteral("コンピュータ名"), AboutFact(GetLocalComputerName),
          QStringLiteral("android-desktop"), 0);
  AddInfo(QStringLiteral("ユーザー名"), AboutFact(GetLoginUserName), QStringLiteral("person"), 0);
  AddInfo(QStringLiteral("システム"), os, QStringLiteral("social-windows"), 0);
  // Both sizes are asked for inside one AboutFact, so if either fails the whole value is empty,
  // not half a text.
  AddInfo(QStringLiteral("メモリ"), AboutFact([] {
            return AboutGigaBytes(GetTotalMemory()) + QStringLiteral(" (") +
                   AboutGigaBytes(GetFreeMemory()) + QStringLiteral(" 使用可能)");
          }),
          QStringLiteral("flag"), 0);
  AddInfo(QStringLiteral("HDDシリアル"), AboutFact([] { return GetVolumeSerial(ProgramFolder()); }),
          QStringLiteral("cube"), 0);
  AddInfo(QStringLiteral("IPアドレス"), AboutFact(GetLocalIPAddress), QStringLiteral("network"), 0);
  AddInfo(QStringLiteral("Macアドレス"), AboutFact([] { return GetMacAddress(QString()); }),
          QStringLiteral("network"), 0);
  AddInfo(QStringLiteral("端末ID"), AboutFact([] { return GetDeviceID(QString()); }),
          QStringLiteral("ipad"), 0);
  const QScreen* screen = QGuiApplication::primaryScreen();
  AddInfo(QStringLiteral("画面解像度"),
          screen ? QStringLiteral("%1 x %2")
                       .arg(screen->geometry().width())
                       .arg(screen->geometry().height())
                 : QString(),
          QStringLiteral("monitor"), 0);
  AddInfo(QStringLiteral("設定ファイル"), AboutFacts().SettingsFileName, QStringLiteral("gear-a"),
          0);
  // The password of the connection is never shown.
  const TConnectionParams params =
      Context().Account() ? Context().Account()->ConnectionParams() : TConnectionParams();
  // Without a current account these values come from a default-constructed TConnectionParams, so
  // the three rows are there either way.
  AddInfo(QStringLiteral("サーバ"), params.Server, QStringLiteral("network"), 2);
  AddInfo(QStringLiteral("データベース"), params.Database, QStringLiteral("cube"), 2);
  AddInfo(QStringLiteral("接続ユーザ"), params.UserName, QStringLiteral("ios-person"), 2);
  AddInfo(QStringLiteral("ベンダー"), AboutFacts().Vendor, QStringLiteral("checkmark"), 1);
  AddInfo(QStringLiteral("電話番号"), AboutFacts().SupportTel, QStringLiteral("ios-telephone"), 1);
  AddInfo(QStringLiteral("サポートサイト"), AboutFacts().SupportUrl,
          QStringLiteral("android-globe"), 1);
  // Expanded before the column is sized, because the tree measures only rows that are laid out and
  // would otherwise pass over the facts inside closed groups.
  FListVInfo->expandAll();
  FListVInfo->resizeColumnToContents(0);
}

// Searches the groups in display order and returns the first match. A fact that could not be read
// is empty too, so an empty result does not prove that the row is missing.
QString TAboutDialog::ValueOf(const QString& AName) const {
  for (int g = 0; g < FListVInfo->topLevelItemCount(); ++g) {
    const QTreeWidgetItem* group = FListVInfo->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i)
      if (group->child(i)->text(0) == AName) return group->child(i)->text(1);
  }
  return QString();
}

void TAboutDialog::AfterOK() {
  FShowVersion = ClickedButtonTag() == 1;
}

// The icon name doubles as the mark of a row that can be opened: only サポートサイト and 設定ファイル carry
// these two, and giving either another icon would take 開く away from it. Group rows hold no icon
// name, so they hide the entry, as does having no current row.
void TAboutDialog::PopupInfoPopup() {
  const QTreeWidgetItem* item = FListVInfo->currentItem();
  const QString icon = item ? item->data(0, AboutIconRole).toString() : QString();
  FPopOpen->setVisible(icon == QLatin1String("android-globe") || icon == QLatin1String("gear-a"));
}

void TAboutDialog::PopCopyValueClick() {
  if (const QTreeWidgetItem* item = FListVInfo->currentItem())
    QApplication::clipboard()->setText(item->text(1));
}

void TAboutDialog::PopOpenClick() {
  if (const QTreeWidgetItem* item = FListVInfo->currentItem())
    ProcessLauncher().OpenDocument(item->text(1));
}

namespace {
// A function-local static is made at its first use, so the facts can be set or read during
// start-up whatever the order in which other globals are initialised.
TAboutFacts& AboutFactsValue() {
  static TAboutFacts facts;
  return facts;
}
}  // namespace

void SetAboutFacts(const TAboutFacts& AValue) {
  AboutFactsValue() = AValue;
}

const TAboutFacts& AboutFacts() {
  return AboutFactsValue();
}

TAboutDialog& GetAboutDialog() {
  return DialogHolder().Get<TAboutDialog>();
}

}  // namespace pelok
