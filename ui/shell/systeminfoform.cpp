/*
 * Shows three tabs of lines: facts about the program, its connection and the workstation; the
 * tables of the company database with their sizes; and the company's devices. The fill methods
 * store each line's icon name in a data role, and that hidden text tells lines from group captions
 * and decides what the popup menu offers. RefreshForm loads all three lists, while the refresh
 * action reloads the first two. Copying, printing and the text export read the lists back instead
 * of querying again, so they give what was last loaded. Table exports go to the database.
 */
#include "ui/shell/systeminfoform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/processlauncher.h"
#include "app/sysinfo.h"
#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/systeminfostorage.h"
#include "lib/clock.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Stands above and below a group caption in BuildAllText, so a caption takes three lines of the
// copied text.
const QString SystemInfoRule = QStringLiteral("--------------------------------------------");
// The role that keeps each line's icon name.
constexpr int SystemInfoIconRole = Qt::UserRole + 1;

// Makes one empty list with the look the three pages share. AParent may be null: the constructor
// passes null and lets the tab widget take the list over when the page is added.
QTreeWidget* NewSystemInfoList(QWidget* AParent, const QString& AName, const QStringList& AColumns,
                               bool AHeader) {
  auto* list = new QTreeWidget(AParent);
  list->setObjectName(AName);
  list->setColumnCount(int(AColumns.size()));
  list->setHeaderLabels(AColumns);
  list->setHeaderHidden(!AHeader);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setIconSize(QSize(18, 18));
  // With this policy a right click only emits customContextMenuRequested; the constructor connects
  // that signal to the one popup menu that serves all three lists.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  return list;
}

// A line under AGroup (a collapsible group line) or at the top.
QTreeWidgetItem* AddSystemInfoLine(QTreeWidget* AList, QTreeWidgetItem* AGroup,
                                   const QStringList& AValues, const QString& AIcon) {
  // Both constructors append the item to its parent, which owns it from then on. Clearing the list
  // therefore deletes the item, and a pointer kept from here is dead after the next fill.
  auto* item = AGroup ? new QTreeWidgetItem(AGroup, AValues) : new QTreeWidgetItem(AList, AValues);
  item->setIcon(0, NamedIcon(AIcon));
  // The icon's name cannot be read back from the QIcon, so it is kept as data. It must not be
  // empty: SelectedLine and BuildAllText take an item without this text for a group caption.
  item->setData(0, SystemInfoIconRole, AIcon);
  return item;
}

// Adds a bold caption line. It sets no icon role, and that absence is what marks the item as a
// group for the rest of the form.
QTreeWidgetItem* AddSystemInfoGroup(QTreeWidget* AList, const QString& AHeader) {
  auto* group = new QTreeWidgetItem(AList, {AHeader});
  // Spanning and expansion are states of the view, not of the item, so these calls work only
  // because the constructor above has already put the item into AList.
  group->setFirstColumnSpanned(true);
  QFont font = group->font(0);
  font.setBold(true);
  group->setFont(0, font);
  // Leaving out ItemIsSelectable keeps a caption from being selected, so it cannot become the line
  // that the popup commands act on.
  group->setFlags(Qt::ItemIsEnabled);
  group->setExpanded(true);
  return group;
}

QString Gib(quint64 ABytes) {
  // The conversion to double comes before the divisions, so 1610612736 bytes give 1.5 and not a
  // truncated 1.
  return FormatFloat(QStringLiteral(",0.0 GB"), double(ABytes) / 1024 / 1024 / 1024);
}

// A CSV field in double quotes, inner quotes doubled.
QString SystemInfoCsvField(const QString& AText) {
  // replace changes the string in place, hence the copy of the const argument. The text a"b
  // becomes "a""b"; commas inside a field need no more care because the whole field is quoted.
  return QLatin1Char('"') + QString(AText).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
         QLatin1Char('"');
}

// Truncates AFileName first, so earlier content is gone even if the write then fails. The flush is
// tested as well because QFile buffers its output and a full disk may show only there. An empty
// ALines still writes one CR LF.
void WriteSystemInfoFile(const QString& AFileName, const QStringList& ALines) {
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(EncodeCp932(ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0 ||
      !file.flush())
    throw EInOutError(QStringLiteral("ファイルに書き込めません: ") + AFileName);
}

// The company database's name as the connection names it.
QString SystemInfoDatabaseName(const TPelokDatabase& ADatabase) {
  // The configured name wins and DatabaseName() stands in only when it is empty. FillDatabaseInfo
  // and ExportAllTables both ask here, so the sizes shown and the prefix cut from table names
  // refer to the same database.
  return ADatabase.Params().Database.isEmpty() ? ADatabase.DatabaseName()
                                               : ADatabase.Params().Database;
}

}  // namespace

// The single shared record, created on the first call and handed out for writing. Whoever fills
// Device must keep that object alive as long as a form may read it.
TProgramInfo& ProgramInfo() {
  static TProgramInfo info;
  return info;
}

// Builds the pages and the popup menu but leaves the lists empty; RefreshForm fills them later.
TSystemInfoForm::TSystemInfoForm(QWidget* AParent) : TBaseChildForm(AParent) {
  setObjectName(QStringLiteral("SystemInfoForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  layout->addWidget(FPageMain);
  const QStringList nameValue{QStringLiteral("名称"), QStringLiteral("内容")};
  FListVInfo = NewSystemInfoList(nullptr, QStringLiteral("ListVInfo"), nameValue, false);
  FListVDB = NewSystemInfoList(nullptr, QStringLiteral("ListVDB"), nameValue, false);
  FListVDevice = NewSystemInfoList(
      nullptr, QStringLiteral("ListVDevice"),
      {QStringLiteral("デバイス名"), QStringLiteral("状態"), QStringLiteral("システム"),
       QStringLiteral("説明"), QStringLiteral("グローバルIP"), QStringLiteral("ローカルIP")},
      true);
  // The order of these three calls fixes the page numbers. PopupInfoPopup, popOpenClick,
  // popExportTableClick and ActionExportExecute compare currentIndex() with 0 and 1, so a page
  // inserted in front would send their commands to the wrong list.
  FPageMain->addTab(FListVInfo, QStringLiteral(" システム情報 "));
  FPageMain->addTab(FListVDB, QStringLiteral("データベースの詳細情報"));
  FPageMain->addTab(FListVDevice, QStringLiteral("端末リスト"));
  for (QTreeWidget* list : {FListVInfo, FListVDB}) {
    list->setColumnWidth(0, 200);
    list->header()->setStretchLastSection(true);
  }
  FListVDB->setColumnWidth(1, 300);
  // One width for each of the six device columns. The loop's bound is written out, so a new column
  // needs a new entry here and a higher bound there.
  const int widths[] = {200, 48, 120, 200, 130, 130};
  for (int col = 0; col < 6; ++col) FListVDevice->setColumnWidth(col, widths[col]);

  FPopupInfo = new QMenu(this);
  FPopupInfo->setObjectName(QStringLiteral("PopupInfo"));
  // Adds one menu entry and ties it to a member function. The pointer to member is captured by
  // value, so the connection stays valid after this local lambda is gone.
  auto add = [this](const QString& AName, const QString& ACaption,
                    void (TSystemInfoForm::*AHandler)()) {
    QAction* action = FPopupInfo->addAction(ACaption);
    action->setObjectName(AName);
    connect(action, &QAction::triggered, this, Guarded([this, AHandler] { (this->*AHandler)(); }));
    return action;
  };
  FPopOpen = add(QStringLiteral("popOpen"), QStringLiteral("開く"), &TSystemInfoForm::popOpenClick);
  FPopupInfo->addSeparator();
  FPopCopyNameAndValue =
      add(QStringLiteral("popCopyNameAndValue"), QStringLiteral("名称と値をコピー"),
          &TSystemInfoForm::popCopyNameAndValueClick);
  FPopCopyValue = add(QStringLiteral("popCopyValue"), QStringLiteral("値のみコピー"),
                      &TSystemInfoForm::popCopyValueClick);
  FPopupInfo->addSeparator();
  FPopCopyAll = add(QStringLiteral("popCopyAll"), QStringLiteral("全ての項目をコピー"),
                    &TSystemInfoForm::popCopyAllClick);
  FPopCopyAll->setToolTip(QStringLiteral("全ての項目の内容をクリップボードにコピーします"));
  FPopExportTable = add(QStringLiteral("popExportTable"), QStringLiteral("テーブルをエクスポート"),
                        &TSystemInfoForm::popExportTableClick);
  // aboutToShow fires before the menu appears, so the entries are fitted to the selected line on
  // each opening.
  connect(FPopupInfo, &QMenu::aboutToShow, this, Guarded([this] { PopupInfoPopup(); }));
  for (QTreeWidget* list : {FListVInfo, FListVDB, FListVDevice})
    connect(list, &QWidget::customContextMenuRequested, this,
            Guarded([this, list](const QPoint& APos) {
              // For a scroll area the signal's position is relative to the viewport, not to the
              // list with its header, so the viewport has to do the mapping.
              FPopupInfo->popup(list->viewport()->mapToGlobal(APos));
            }));
  SetAbilities(Abilities() & ~TFormAbilities(faOption));
}

// The table stores the new actions in the two member pointers. InitControls sets icons through
// them, so this must have run before it gets there.
void TSystemInfoForm::AddActions() {
  AddActionTable({
      {&FActionRefresh, QStringLiteral("ActionRefresh"), QStringLiteral("更新"),
       [this] { ActionRefreshExecute(); }, QStringLiteral("情報を再読み込みします")},
      {&FActionExport, QStringLiteral("ActionExport"), QStringLiteral("エクスポート"),
       [this] { ActionExportExecute(); },
       QStringLiteral("情報をテキストファイルにエクスポートします")},
  });
}

void TSystemInfoForm::InitControls() {
  TBaseChildForm::InitControls();
  SetTitle(QStringLiteral("システム情報"));
  SetImageName(QStringLiteral("information-circled"));
  FActionRefresh->setIcon(NamedIcon(QStringLiteral("refresh")));
  FActionExport->setIcon(NamedIcon(QStringLiteral("share")));
  FPageMain->setCurrentIndex(0);
}

void TSystemInfoForm::RefreshForm() {
  TBaseChildForm::RefreshForm();
  FillBasicInfo();
  FillDatabaseInfo();
  FillDeviceList();
}

// Reloads the first two pages only. The device list keeps its rows until the next RefreshForm.
void TSystemInfoForm::ActionRefreshExecute() {
  FillBasicInfo();
  FillDatabaseInfo();
}

// --- the lists ---------------------------------------------------------------------------

void TSystemInfoForm::FillBasicInfo() {
  FListVInfo->setUpdatesEnabled(false);
  FListVInfo->clear();
  const TProgramInfo& info = ProgramInfo();
  const TDeviceInfo none;
  const TDeviceInfo& device = info.Device ? *info.Device : none;
  QTreeWidgetItem* app = AddSystemInfoGroup(FListVInfo, QStringLiteral("アプリケーション情報"));
  auto line = [this](QTreeWidgetItem* AGroup, const QString& ACaption, const QString& AValue,
                     const QString& AIcon) {
    AddSystemInfoLine(FListVInfo, AGroup, {ACaption, AValue}, AIcon);
  };
  line(app, QStringLiteral("アプリケーション名"), info.Title, QStringLiteral("alpha-Ａ"));
  line(app, QStringLiteral("バージョン"), info.Version, QStringLiteral("alpha-Ｖ"));
  line(app, QStringLiteral("ビルド番号"), info.BuildNo, QStringLiteral("alpha-Ｆ"));
  // The icon name is more than a picture here: the popup code recognises the program's path by
  // "play", the support site by "android-globe" and the settings file by "gear-a". Changing one of
  // them means changing PopupInfoPopup and popOpenClick too.
  line(app, QStringLiteral("コマンドライン"), info.ProgramPath, QStringLiteral("play"));
  line(app, QStringLiteral("ローカル設定ファイル"), info.SettingFileName, QStringLiteral("gear-a"));
  line(app, QStringLiteral("ベンダー"), info.Vendor, QStringLiteral("checkmark"));
  line(app, QStringLiteral("電話番号"), info.SupportTel, QStringLiteral("ios-telephone"));
  line(app, QStringLiteral("サポートサイト"), info.SupportUrl, QStringLiteral("android-globe"));

  QTreeWidgetItem* db = AddSystemInfoGroup(FListVInfo, QStringLiteral("データベース情報"));
  const TConnectionParams& params = Database().Params();
  line(db, QStringLiteral("サーバ"), params.Server, QStringLiteral("network"));
  line(db, QStringLiteral("データベース"), params.Database, QStringLiteral("cube"));
  line(db, QStringLiteral("接続ユーザ"), params.UserName, QStringLiteral("ios-person"));
  if (!params.SourceDatabase.isEmpty())
    line(db, QStringLiteral("ソースデータベース"), params.SourceDatabase, QStringLiteral("cube"));

  QTreeWidgetItem* sys = AddSystemInfoGroup(FListVInfo, QStringLiteral("システム情報"));
  line(sys, QStringLiteral("コンピュータ名"), device.DeviceName(),
       QStringLiteral("android-desktop"));
  line(sys, QStringLiteral("ユーザー名"), device.UserName(), QStringLiteral("person"));
  line(sys, QStringLiteral("システム"),
       device.OSName() +
           (device.Is64bit() ? QStringLiteral(" (64ビット)") : QStringLiteral(" (32ビット)")),
       QStringLiteral("social-windows"));
  quint64 free = 0;
  try {
    // A failed query must not cost the user the rest of the page, so it counts as 0 bytes. The
    // volume serial below is treated alike and stays blank on failure.
    free = GetFreeMemory();
  } catch (const std::exception&) {
    free = 0;
  }
  // A negative Memory() is raised to 0 before the cast, because -1 as a quint64 would be
  // 18446744073709551615 and show as billions of GB.
  line(sys, QStringLiteral("メモリ"),
       Gib(quint64(std::max<qint64>(device.Memory(), 0))) + QStringLiteral(" (") + Gib(free) +
           QStringLiteral(" 使用可能)"),
       QStringLiteral("flag"));
  // The volume that holds the program.
  QString serial;
  try {
    serial = GetVolumeSerial(QFileInfo(info.ProgramPath).absolutePath());
  } catch (const std::exception&) {
    serial.clear();
  }
  line(sys, QStringLiteral("HDDシリアル"), serial, QStringLiteral("cube"));
  line(sys, QStringLiteral("端末ID"), device.DeviceID(), QStringLiteral("ipad"));
  line(sys, QStringLiteral("Macアドレス"), device.MacAddress(), QStringLiteral("network"));
  line(sys, QStringLiteral("ローカルIPアドレス"), device.LocalIP(), QStringLiteral("network"));
  line(sys, QStringLiteral("グローバルIPアドレス"), device.GlobalIP(), QStringLiteral("network"));
  line(sys, QStringLiteral("画面解像度"),
       QStringLiteral("%1 x %2 ( %3 DPI )")
           .arg(device.ScreenWidth())
           .arg(device.ScreenHeight())
           .arg(device.ScreenDPI()),
       QStringLiteral("monitor"));
  line(sys, QStringLiteral("Google Chrome"), device.Chrome().Information(),
       QStringLiteral("monitor"));
  FListVInfo->setUpdatesEnabled(true);
}

void TSystemInfoForm::FillDatabaseInfo() {
  FListVDB->setUpdatesEnabled(false);
  FListVDB->clear();
  TPelokDatabase& db = Database();
  const QString name = SystemInfoDatabaseName(db);
  QTreeWidgetItem* server = AddSystemInfoGroup(FListVDB, QStringLiteral("サーバ情報"));
  AddSystemInfoLine(FListVDB, server,
                    {db.Params().Server, QStringLiteral("MySQL Server ") + GetServerVersion(db)},
                    QStringLiteral("network"));
  AddSystemInfoLine(FListVDB, server, {QStringLiteral("接続ユーザ"), GetConnectionUser(db)},
                    QStringLiteral("ios-person"));
  // One row is read: the table count from column 0 and the size from column 1. The size is divided
  // by 1024 before it is shown, so 20480 appears as 20.
  const TQueryResult size = SelectDatabaseSize(db, name);
  AddSystemInfoLine(FListVDB, server,
                    {name, FormatFloat(QStringLiteral(",0"), double(size.Int64(0, 0))) +
                               QStringLiteral("個のテーブル ( ") +
                               FormatFloat(QStringLiteral(",0"), double(size.Int64(0, 1)) / 1024) +
                               QStringLiteral(" MB )")},
                    QStringLiteral("cube"));
  QTreeWidgetItem* tables = AddSystemInfoGroup(FListVDB, QStringLiteral("テーブル情報"));
  // Columns 0, 1 and 2 are the table's name, its row count and its size. The name goes unchanged
  // into the line's first column, where popExportTableClick reads it back as the table to export.
  const TQueryResult rows = SelectTableSizes(db, name);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    AddSystemInfoLine(
        FListVDB, tables,
        {rows.Text(row, 0),
         FormatFloat(QStringLiteral(",0"), double(rows.Int64(row, 1))) + QStringLiteral(" 件 ( ") +
             FormatFloat(QStringLiteral(",0"), double(rows.Int64(row, 2)) / 1024) +
             QStringLiteral(" MB )")},
        QStringLiteral("table21"));
  }
  // Alignment belongs to the single item, so this runs after both groups have their children.
  for (QTreeWidgetItem* group : {server, tables})
    for (int i = 0; i < group->childCount(); ++i)
      group->child(i)->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  FListVDB->setUpdatesEnabled(true);
}

// Lists the devices as top-level lines without groups. They carry an icon name all the same, which
// is how SelectedLine and BuildAllText know them for lines.
void TSystemInfoForm::FillDeviceList() {
  FListVDevice->setUpdatesEnabled(false);
  FListVDevice->clear();
  const TQueryResult rows = SelectCompanyDevices(Database(), Account().CompanyID());
  const TDateTime now = Now();
  for (int row = 0; row < rows.RecordCount(); ++row) {
    // Looks a column up by its field name, so the order of the columns in the query does not
    // matter here.
    auto text = [&rows, row](const char* AName) {
      return rows.Text(row, rows.FieldIndex(QLatin1String(AName)));
    };
    QString name = text("name");
    if (name.isEmpty()) name = text("deviceName");
    // The difference in days times 24 and 60 gives minutes, and 2880 of them are two days. A
    // device seen 36 hours ago gives 2160 and gets the circle; one seen three days ago gives 4320
    // and gets the dash. A time of 0 never counts as recent.
    const TDateTime updated = rows.DateTime(row, rows.FieldIndex(QStringLiteral("updateTime")));
    // Also a time up to two days ahead counts as recent.
    const bool recent = updated > 0 && std::abs(now - updated) * 24 * 60 <= 2880;
    const int kind = rows.Int(row, rows.FieldIndex(QStringLiteral("kind")));
    QTreeWidgetItem* item =
        AddSystemInfoLine(FListVDevice, nullptr,
                          {name, recent ? QStringLiteral("○") : QStringLiteral("-"), text("osName"),
                           text("description"), text("globalIP"), text("localIP")},
                          kind == 1   ? QStringLiteral("iphone")
                          : kind == 2 ? QStringLiteral("ipad")
                                      : QStringLiteral("android-desktop"));
    item->setTextAlignment(1, Qt::AlignCenter);
  }
  FListVDevice->setUpdatesEnabled(true);
}

// --- lines, copies and exports -----------------------------------------------------------

QTreeWidget* TSystemInfoForm::ActiveList() const {
  // The pages are the lists themselves, so the current page can be cast directly. Without a page
  // the result is nullptr.
  return qobject_cast<QTreeWidget*>(FPageMain->currentWidget());
}

// Gives the line that the popup commands work on, or nullptr, on which they do nothing. Being the
// current item is not enough, since a tree can keep a current item that is no longer selected.
QTreeWidgetItem* TSystemInfoForm::SelectedLine() const {
  QTreeWidget* list = ActiveList();
  if (!list) return nullptr;
  QTreeWidgetItem* item = list->currentItem();
  // A group line is no line of its own.
  if (!item || !item->isSelected() || item->data(0, SystemInfoIconRole).toString().isEmpty())
    return nullptr;
  return item;
}

QString TSystemInfoForm::LineValue(const QTreeWidgetItem* AItem) const {
  if (AItem->treeWidget() != FListVDevice) return AItem->text(1);
  QStringList values;
  // Starts at 1 because column 0 is the device's name, which the callers put in front where they
  // need it.
  for (int col = 1; col < AItem->columnCount(); ++col) values << AItem->text(col);
  return CommaText(values);
}

QStringList TSystemInfoForm::BuildAllText() const {
  QStringList lines;
  for (const QTreeWidget* list : {FListVInfo, FListVDB, FListVDevice}) {
    for (int top = 0; top < list->topLevelItemCount(); ++top) {
      const QTreeWidgetItem* item = list->topLevelItem(top);
      // Without an icon name this is a group: its caption goes between two rules and its children
      // follow. The server group with its three children thus gives six lines. Device lines take
      // the other branch.
      if (item->data(0, SystemInfoIconRole).toString().isEmpty()) {
        lines << SystemInfoRule << item->text(0) << SystemInfoRule;
        for (int i = 0; i < item->childCount(); ++i)
          lines << item->child(i)->text(0) + QLatin1Char('\t') + LineValue(item->child(i));
      } else {
        lines << item->text(0) + QLatin1Char('\t') + LineValue(item);
      }
    }
  }
  return lines;
}

int TSystemInfoForm::ExportInfo(const QString& AFileName) const {
  // Only the last extension counts, in any case: "info.CSV" gives CSV, while "info.csv.txt" gives
  // TAB lines.
  const bool csv =
      QFileInfo(AFileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
  QStringList lines;
  for (const QTreeWidget* list : {FListVInfo, FListVDB})
    for (int top = 0; top < list->topLevelItemCount(); ++top) {
      const QTreeWidgetItem* group = list->topLevelItem(top);
      // Only the children are written, so the captions appear neither in the file nor in the
      // returned count.
      for (int i = 0; i < group->childCount(); ++i) {
        const QTreeWidgetItem* item = group->child(i);
        lines << (csv ? SystemInfoCsvField(item->text(0)) + QLatin1Char(',') +
                            SystemInfoCsvField(item->text(1))
                      : item->text(0) + QLatin1Char('\t') + item->text(1));
      }
    }
  WriteSystemInfoFile(AFileName, lines);
  return int(lines.size());
}

int TSystemInfoForm::ExportTable(const QString& ATableName, const QString& AFileName) {
  // The statement is built first, so a table name it refuses ends the export before the cursor
  // changes or the file is touched.
  const QString sql = TableExportStatement(ATableName);
  THourGlass wait;
  return Database().ExportData(AFileName, sql, true);
}

int TSystemInfoForm::ExportAllTables(const QString& AFolder) {
  THourGlass wait;
  TStringList names;
  Database().GetTableNames(names);
  const QString prefix = SystemInfoDatabaseName(Database()) + QLatin1Char('.');
  for (int i = 0; i < names.Count(); ++i) {
    QString table = names.Strings(i);
    // Names may come with the database in front. With the database "salon", "salon.customer"
    // becomes "customer" and is written to customer.csv; a name without the prefix stays as it is.
    if (table.startsWith(prefix)) table.remove(0, prefix.size());
    ExportTable(table, QDir(AFolder).filePath(table + QStringLiteral(".csv")));
  }
  return names.Count();
}

void TSystemInfoForm::PopupInfoPopup() {
  const QTreeWidgetItem* item = SelectedLine();
  const int page = FPageMain->currentIndex();
  // Both special entries start hidden, so a caption, a missing selection or the device page leaves
  // just the copy entries.
  FPopOpen->setVisible(false);
  FPopExportTable->setVisible(false);
  if (!item) return;
  if (page == 0) {
    const QString icon = item->data(0, SystemInfoIconRole).toString();
    if (icon == QLatin1String("play"))
      FPopOpen->setText(QStringLiteral("ファイルの場所を開く..."));
    else if (icon == QLatin1String("android-globe"))
      FPopOpen->setText(QStringLiteral("ウェブサイトを開く..."));
    else
      FPopOpen->setText(QStringLiteral("開く..."));
    FPopOpen->setVisible(icon == QLatin1String("play") || icon == QLatin1String("android-globe") ||
                         icon == QLatin1String("gear-a"));
  } else if (page == 1) {
    // Shown for any line of the page, the server lines included; popExportTableClick has the name
    // checked before it exports.
    FPopExportTable->setVisible(true);
  }
}

void TSystemInfoForm::popOpenClick() {
  const QTreeWidgetItem* item = SelectedLine();
  if (!item || FPageMain->currentIndex() != 0) return;
  const QString value = item->text(1);
  if (item->data(0, SystemInfoIconRole).toString() != QLatin1String("play")) {
    ProcessLauncher().OpenDocument(value);
    return;
  }
  // The file manager selects the program file when it answers over D-Bus; else the
  // program's folder opens.
  if (!ProcessLauncher().StartProgram(
          QStringLiteral("dbus-send"),
          {QStringLiteral("--session"), QStringLiteral("--dest=org.freedesktop.FileManager1"),
           QStringLiteral("--type=method_call"), QStringLiteral("/org/freedesktop/FileManager1"),
           QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
           QStringLiteral("array:string:") + QUrl::fromLocalFile(value).toString(),
           QStringLiteral("string:")}))
    ProcessLauncher().OpenDocument(QFileInfo(value).absolutePath());
}

void TSystemInfoForm::popCopyNameAndValueClick() {
  if (const QTreeWidgetItem* item = SelectedLine())
    QApplication::clipboard()->setText(item->text(0) + QLatin1Char(' ') + LineValue(item));
}

void TSystemInfoForm::popCopyValueClick() {
  if (const QTreeWidgetItem* item = SelectedLine())
    QApplication::clipboard()->setText(LineValue(item));
}

void TSystemInfoForm::popCopyAllClick() {
  QApplication::clipboard()->setText(BuildAllText().join(QStringLiteral("\r\n")));
}

// AFileName goes in as the proposed name and comes out as the chosen one; on Cancel it keeps its
// value. AFilter indexes the filter list, so it must be 0 to 2.
bool TSystemInfoForm::RunSaveDialog(QString& AFileName, int AFilter) {
  QFileDialog dialog(this, QStringLiteral("エクスポート"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filters{QStringLiteral("テキストファイル(*.txt) (*.txt)"),
                            QStringLiteral("カンマ区切りファイル(*.csv) (*.csv)"),
                            QStringLiteral("全てのファイル (*)")};
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters[AFilter]);
  // Added when the user types a name without an extension. ExportInfo picks its format by the
  // extension, so this also decides the format of such a name.
  dialog.setDefaultSuffix(AFilter == 1 ? QStringLiteral("csv") : QStringLiteral("txt"));
  dialog.selectFile(AFileName);
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return false;
  AFileName = dialog.selectedFiles().constFirst();
  return true;
}

void TSystemInfoForm::popExportTableClick() {
  const QTreeWidgetItem* item = SelectedLine();
  if (!item || FPageMain->currentIndex() != 1) return;
  const QString table = item->text(0);
  // A line that names no table is refused before anything runs.
  TableExportStatement(table);
  QString fileName = table;
  if (!RunSaveDialog(fileName, 1)) return;
  const int count = ExportTable(table, fileName);
  ShowMessage(FormatFloat(QStringLiteral(",0"), count) +
              QStringLiteral("件のデータをエクスポートしました"));
}

// Works by page: the first writes the lines of the first two lists to one file, the second writes
// the tables to a folder, and the device page exports nothing.
void TSystemInfoForm::ActionExportExecute() {
  switch (FPageMain->currentIndex()) {
    case 0: {
      QString fileName = Title();
      if (RunSaveDialog(fileName, 0)) ExportInfo(fileName);
      break;
    }
    case 1: {
      QString folder;
      if (!SelectFolder(QStringLiteral("出力先の選択"), folder)) return;
      ShowMessage(
          QStringLiteral("%1個のテーブルをエクスポートしました").arg(ExportAllTables(folder)));
      break;
    }
    default:
      break;
  }
}

bool TSystemInfoForm::PrintPage(QPainter& APainter, int) {
  // Without a clip the bounding rectangle is empty, and the painter's whole viewport is used
  // instead. All text is drawn in this one call, whatever page is asked for.
  const QRect area = APainter.clipBoundingRect().toAlignedRect();
  APainter.drawText(area.isEmpty() ? APainter.viewport() : area, Qt::TextWordWrap,
                    BuildAllText().join(QLatin1Char('\n')));
  return true;
}

}  // namespace pelok
