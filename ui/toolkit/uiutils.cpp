/*
 * Keeps the workstation's look in one static setting and applies it to widget trees, and builds
 * the shop and staff menus from the database. ReadUISetting fills the setting, and the font,
 * colour and scaling methods read it at each call, so widgets already styled keep their old look
 * until styled again. Both menu builders clear the menu, add the subsidiary groups, insert shops
 * or staff from the last to the first, then drop the groups left empty and mark the column breaks.
 * A separate static list holds copies of the services between reloads.
 */
#include "ui/toolkit/uiutils.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/shellsettings.h"
#include "lib/defaults.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "lib/menumasters.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {

namespace {

struct TUISetting {
  // Invalid until a setting is read; DefaultBackgroundColor then asks the palette at each call.
  QColor Background;
  QString FontName = QStringLiteral("メイリオ");
  int FontSize = 10;
};

// A static inside the function is built at first use, so it is ready even for a call made while
// other statics are still being initialised.
TUISetting& UISetting() {
  static TUISetting setting;
  return setting;
}

// At 0 ApplyFontToControl leaves grid rows and tool buttons at their own height. ResetUISetting
// does not touch it.
int GStandardControlHeight = 0;

// The start reads the workstation's look; tests begin from the built-in one.
[[maybe_unused]] const bool GUISettingReset =
    RegisterProgramDefault([] { UISetting() = TUISetting(); });

TObjectList<TService>& ServiceList() {
  static TObjectList<TService> list;
  return list;
}

constexpr int kTagShop = 0;
constexpr int kTagStaff = 1;
// Marks the groups that GroupFor fills and DeleteEmptyGroups may delete. A shop's sub-menu carries
// kTagShop, so it stays even when it is empty.
constexpr int kTagGroup = 9;

// AOwner becomes the action's parent, but the action appears in no menu until InsertAt places it.
// An empty handler leaves it unconnected; otherwise the connection ends with the action, which the
// handler receives as its argument.
QAction* NewAction(QMenu* AOwner, const QString& ACaption, int ATag, const QString& AHint,
                   const QIcon& AIcon, const TMenuSelected& AOnSelected) {
  auto* action = new QAction(AIcon, ACaption, AOwner);
  SetObjectTag(action, ATag);
  SetObjectHint(action, AHint);
  if (AOnSelected)
    QObject::connect(action, &QAction::triggered, action,
                     Guarded([action, AOnSelected] { AOnSelected(action); }));
  return action;
}

QMenu* NewGroup(QMenu* AOwner, const QString& ACaption, int ATag, const QString& AHint,
                const QIcon& AIcon) {
  auto* group = new QMenu(ACaption, AOwner);
  group->setIcon(AIcon);
  // Tag and hint go on the menu's action, not on the menu, because the searches walk through
  // actions().
  SetObjectTag(group->menuAction(), ATag);
  SetObjectHint(group->menuAction(), AHint);
  return group;
}

void InsertAt(QMenu* AMenu, int AIndex, QAction* AAction) {
  const QList<QAction*> actions = AMenu->actions();
  // A null "before" action makes Qt append, so an index at or past the end is allowed; a negative
  // one is not.
  AMenu->insertAction(AIndex < actions.size() ? actions[AIndex] : nullptr, AAction);
}

QAction* InsertSeparatorAt(QMenu* AMenu, int AIndex) {
  auto* separator = new QAction(AMenu);
  separator->setSeparator(true);
  InsertAt(AMenu, AIndex, separator);
  return separator;
}

// Runs on a freshly cleared menu. Shops inserted later at the front push the groups to the end.
void AddSubsidiaryGroups(QMenu* AMenu, TMasterDatabase& ADatabase) {
  TMasterList subsidiaries;
  ADatabase.LoadMasters(QStringLiteral("SUBSIDIARY"), subsidiaries, 0);
  for (int i = 0; i < subsidiaries.Count(); ++i) {
    const TMasterItem* item = subsidiaries[i];
    AMenu->addMenu(NewGroup(AMenu, item->DisplayName(), kTagGroup, item->Key(),
                            NamedIcon(QStringLiteral("ios-folder-outline"))));
  }
}

// The subsidiary group a shop goes into: only while the own shop is known and the
// group is another subsidiary than the own one (the own subsidiary's shops stand at the
// top level).
QMenu* GroupFor(QMenu* AMenu, const TShop& AShop, const TShop* AOwnShop) {
  if (!AOwnShop) return nullptr;
  for (QAction* action : AMenu->actions()) {
    if (!action->menu() || ObjectTag(action) != kTagGroup) continue;
    if (ObjectHint(action) != AShop.SubsidiaryKey()) continue;
    // The own subsidiary's group therefore stays empty and DeleteEmptyGroups removes it.
    if (ObjectHint(action) == AOwnShop->SubsidiaryKey()) return nullptr;
    return action->menu();
  }
  // A shop whose subsidiary has no group goes to the top level as well.
  return nullptr;
}

// The result points into AShops and is valid only as long as that list is. It is nullptr without
// an account or when the account's shop is not in the list.
const TShop* OwnShop(const TShopList& AShops, const TUIContext& AContext) {
  if (!AContext.Account()) return nullptr;
  const QString key = AContext.Account()->ShopKey();
  for (int i = 0; i < AShops.Count(); ++i)
    if (AShops[i]->Key() == key) return AShops[i];
  return nullptr;
}

void DeleteEmptyGroups(QMenu* AMenu) {
  // actions() returns a copy of the list, so removing entries inside the loop does not disturb it.
  for (QAction* action : AMenu->actions()) {
    QMenu* group = action->menu();
    if (group && ObjectTag(action) == kTagGroup && group->actions().isEmpty()) {
      AMenu->removeAction(action);
      delete group;
    }
  }
}

bool Shown(const TShop& AShop) {
  return !AShop.Deleted() && AShop.Visible();
}

struct TColorName {
  const char* Name;
  QPalette::ColorRole Role;  // NoRole: Fixed holds the colour
  QRgb Fixed;
};

// The fixed colours are written 0xRRGGBB, the reverse of the byte order of numeric settings:
// 0x800000 is dark red here, while the number 8388608 (the same bits) in a setting gives dark
// blue.
const TColorName kColorNames[] = {
    {"clWindow", QPalette::Base, 0},           {"clBtnFace", QPalette::Button, 0},
    {"clWindowText", QPalette::Text, 0},       {"clHighlight", QPalette::Highlight, 0},
    {"clBlack", QPalette::NoRole, 0x000000},   {"clMaroon", QPalette::NoRole, 0x800000},
    {"clGreen", QPalette::NoRole, 0x008000},   {"clOlive", QPalette::NoRole, 0x808000},
    {"clNavy", QPalette::NoRole, 0x000080},    {"clPurple", QPalette::NoRole, 0x800080},
    {"clTeal", QPalette::NoRole, 0x008080},    {"clGray", QPalette::NoRole, 0x808080},
    {"clSilver", QPalette::NoRole, 0xC0C0C0},  {"clRed", QPalette::NoRole, 0xFF0000},
    {"clLime", QPalette::NoRole, 0x00FF00},    {"clYellow", QPalette::NoRole, 0xFFFF00},
    {"clBlue", QPalette::NoRole, 0x0000FF},    {"clFuchsia", QPalette::NoRole, 0xFF00FF},
    {"clAqua", QPalette::NoRole, 0x00FFFF},    {"clWhite", QPalette::NoRole, 0xFFFFFF},
    {"clCream", QPalette::NoRole, 0xFFFBF0},   {"clMoneyGreen", QPalette::NoRole, 0xC0DCC0},
    {"clSkyBlue", QPalette::NoRole, 0xA6CAF0},
};

}  // namespace

QColor TUIUtils::ColorFromSettingText(const QString& AText, const QColor& AFallback) {
  const QString text = AText.trimmed();
  for (const TColorName& c : kColorNames) {
    if (text.compare(QLatin1String(c.Name), Qt::CaseInsensitive) != 0) continue;
    // fromRgb ignores the alpha byte, which is 0 in the table, and gives an opaque colour.
    if (c.Role == QPalette::NoRole) return QColor::fromRgb(c.Fixed);
    return QApplication::palette().color(c.Role);
  }
  qint64 value = 0;
  // Negative numbers and those above 0xFFFFFF go to the fallback. 255 gives red, 16711680
  // (0xFF0000) gives blue.
  if (TryStrToInt64(text, value) && value >= 0 && value <= 0xFFFFFF) {
    const auto v = static_cast<quint32>(value);  // $00BBGGRR
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  }
  return AFallback;
}

void TUIUtils::ReadUISetting(const TCustomIniFile& ASetting) {
  const TUISettings stored = ReadUISettings(ASetting);
  TUISetting& s = UISetting();
  // A palette colour is resolved here, once; a later palette change shows only after another read.
  s.Background = ColorFromSettingText(stored.DefaultBackgroundColor,
                                      QApplication::palette().color(QPalette::Base));
  s.FontSize = stored.DefaultFontSize;
  s.FontName = stored.DefaultFontName;
}

void TUIUtils::ResetUISetting() {
  UISetting() = TUISetting();
}

QColor TUIUtils::DefaultBackgroundColor() {
  const QColor& c = UISetting().Background;
  return c.isValid() ? c : QApplication::palette().color(QPalette::Base);
}
QString TUIUtils::DefaultFontName() {
  return UISetting().FontName;
}
int TUIUtils::DefaultFontSize() {
  return UISetting().FontSize;
}

void TUIUtils::ApplyApplicationFont() {
  // Starting from the current font keeps its other attributes, such as weight. The setting must
  // have been read before, or the built-in font is applied.
  QFont font = QApplication::font();
  font.setFamily(DefaultFontName());
  SetPointSizeAt96Dpi(font, DefaultFontSize());
  QApplication::setFont(font);
}

// With font size 12, 36 pixels become 43.2, rounded to 43; with size 9 they stay 36.
int TUIUtils::FontScaled(int APixels) {
  constexpr int kStandardFontSize = 10;
  const int size = DefaultFontSize();
  return size > kStandardFontSize ? qRound(APixels * double(size) / kStandardFontSize) : APixels;
}

// With font size 12, 43 pixels give 35.8, rounded to 36. Scaling up and then back restores a size,
// but the reverse can drift: 45 gives 38, which scales to 46.
int TUIUtils::FontUnscaled(int APixels) {
  constexpr int kStandardFontSize = 10;
  const int size = DefaultFontSize();
  return size > kStandardFontSize ? qRound(APixels * double(kStandardFontSize) / size) : APixels;
}

int TUIUtils::StandardControlHeight() {
  return GStandardControlHeight;
}
void TUIUtils::SetStandardControlHeight(int AValue) {
  GStandardControlHeight = AValue;
}

void TUIUtils::ApplyDefaultUISetting(QWidget* AForm) {
  QPalette palette = AForm->palette();
  palette.setColor(QPalette::Window, DefaultBackgroundColor());
  AForm->setPalette(palette);
  // Without this a form embedded in another widget would not paint its Window colour.
  AForm->setAutoFillBackground(true);
  ApplyControlDef(AForm);
  ApplyFontToControl(AForm, DefaultFontName(), DefaultFontSize());
}

int TUIUtils::ApplyFontToControl(QWidget* AControl, const QString& AFontName, int AFontSize) {
  for (QWidget* child : AControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    ApplyFontToControl(child, AFontName, AFontSize);
  QFont font = AControl->font();
  font.setFamily(AFontName);
  SetPointSizeAt96Dpi(font, AFontSize);
  AControl->setFont(font);
  if (auto* grid = qobject_cast<QTableView*>(AControl)) {
    if (GStandardControlHeight > 0)
      grid->verticalHeader()->setDefaultSectionSize(GStandardControlHeight);
  } else if (auto* tool = qobject_cast<QToolButton*>(AControl)) {
    if (GStandardControlHeight > 0) tool->setFixedHeight(GStandardControlHeight);
  } else if (auto* button = qobject_cast<QPushButton*>(AControl)) {
    // As tall as the standard look draws it, never lower than its text needs; a button
    // laid out in rows spaced for the font grows in step with a larger one.
    const int standard = button->property(GrowsWithFontProperty).toBool() ? FontScaled(36) : 36;
    // sizeHint is asked after setFont, so it measures the new font. At font size 12 a button that
    // grows with the font gets at least 43, any other at least 36.
    button->setFixedHeight(std::max(standard, button->sizeHint().height()));
  } else if (auto* combo = qobject_cast<QComboBox*>(AControl)) {
    combo->setMaxVisibleItems(16);
  }
  return AControl->height();
}

void TUIUtils::ApplyControlDef(QWidget* AControl) {
  for (QWidget* child : AControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    ApplyControlDef(child);
  if (auto* date = qobject_cast<QDateEdit*>(AControl)) {
    // Weekday names in Japanese whatever the workstation's locale.
    date->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // The "longDate" property is read only here, so it must be set before this call to show the
    // weekday.
    date->setDisplayFormat(date->property("longDate").toBool()
                               ? QStringLiteral(" yyyy年M月d日(ddd)")
                               : QStringLiteral(" yyyy年M月d日"));
  }
}

QWidget* TUIUtils::GetCanvas(QWidget* AControl) {
  if (!AControl || AControl->isWindow()) return nullptr;
  return AControl->window();
}

int TUIUtils::AutoButtonWidth(QPushButton* AButton) {
  QWidget* canvas = GetCanvas(AButton);
  if (!canvas) return 0;
  if (AButton->text().isEmpty()) {
    // Uses the current height, so ApplyFontToControl, which fixes the height, should run first.
    AButton->setFixedWidth(AButton->height());
    return 0;
  }
  // Measured with the window's font, not the button's own; "WWW" adds the margin around the
  // caption.
  const QFontMetrics metrics(canvas->font());
  int width = metrics.horizontalAdvance(AButton->text() + QStringLiteral("WWW"));
  if (!AButton->icon().isNull()) width += AButton->iconSize().width() + 2 * 4;
  AButton->setFixedWidth(width);
  return width;
}

int TUIUtils::AutoButtonWidth(QToolButton* AButton) {
  QWidget* canvas = GetCanvas(AButton);
  if (!canvas) return 0;
  const QFontMetrics metrics(canvas->font());
  const int glyph = AButton->icon().isNull() ? 0 : AButton->iconSize().width();
  constexpr int kSpacing = 4;
  // A caption of 60 pixels with an 18-pixel icon gives 60 + 18 + 4 + 8 + 32 = 122. Without a
  // caption the button gets the icon's width plus 44 rather than becoming square.
  const int width = metrics.horizontalAdvance(AButton->text()) + glyph + kSpacing + 8 + 32;
  AButton->setFixedWidth(width);
  return width;
}

// Descends through other widgets but stops at a button, whose own children are not visited.
void TUIUtils::AutoButtonWidths(QWidget* AParent) {
  for (QWidget* child : AParent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (auto* tool = qobject_cast<QToolButton*>(child))
      AutoButtonWidth(tool);
    else if (auto* button = qobject_cast<QPushButton*>(child))
      AutoButtonWidth(button);
    else
      AutoButtonWidths(child);
  }
}

int TUIUtils::ReloadServices(const TUIContext& AContext) {
  // Throws before the list is cleared, so a context without a database leaves the earlier services
  // in place. A failure while loading leaves the list empty.
  TMasterDatabase& database = DatabaseOf(AContext);
  TObjectList<TService>& services = ServiceList();
  services.Clear();
  TMasterList masters;
  database.LoadMasters(QStringLiteral("SERVICE"), masters, 0);
  for (int i = 0; i < masters.Count(); ++i)
    if (auto* service = dynamic_cast<TService*>(masters[i]))
      services.Add(static_cast<TService*>(service->Clone().release()));
  return services.Count();
}

const TObjectList<TService>& TUIUtils::Services() {
  return ServiceList();
}

int TUIUtils::ResolveWrapCount(int AWrapCount) {
  // 0 passes through and means no columns, as does the 0 returned when there is no screen or line
  // height.
  if (AWrapCount >= 0) return AWrapCount;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int lineHeight = QFontMetrics(QApplication::font()).height();
  if (!screen || lineHeight <= 0) return 0;
  // Halves to even, like the rounding of the rest of the program.
  return static_cast<int>(std::nearbyint(screen->geometry().height() / (1.5 * lineHeight)));
}

// Ten actions with a wrap count of 4 break at indexes 4 and 8. The other actions have their mark
// cleared, and separators count as actions.
void TUIUtils::ApplyWrap(QMenu* AMenu, int AWrapCount) {
  const QList<QAction*> actions = AMenu->actions();
  for (int i = 0; i < actions.size(); ++i)
    SetObjectBreak(actions[i],
                   AWrapCount > 0 && AWrapCount < actions.size() && i > 0 && i % AWrapCount == 0);
}

void TUIUtils::ClearMenu(QMenu* AMenu) {
  QList<QMenu*> subMenus;
  // Collected before clear(), after which the actions can no longer be listed. A sub-menu with
  // another parent is borrowed and is not deleted.
  for (QAction* action : AMenu->actions())
    if (QMenu* sub = action->menu(); sub && sub->parent() == AMenu) subMenus << sub;
  AMenu->clear();
  qDeleteAll(subMenus);
}

void TUIUtils::BuildShopMenu(QMenu* AMenu, const TUIContext& AContext, const QString& UnSelected,
                             int AShopImageIndex, const TMenuSelected& AOnSelected,
                             bool AEnabledSubsidiary, int AWrapCount) {
  // Throws before ClearMenu, so a missing database leaves the old menu intact.
  TMasterDatabase& database = DatabaseOf(AContext);
  AWrapCount = ResolveWrapCount(AWrapCount);
  ClearMenu(AMenu);
  if (AEnabledSubsidiary) AddSubsidiaryGroups(AMenu, database);
  TShopList shops;
  database.LoadShops(shops, false);
  const TShop* own = OwnShop(shops, AContext);
  const QIcon shopIcon = ListIcon(AShopImageIndex);
  // Inserting at index 0 from the last shop to the first restores the list's order, in the groups
  // as well as at the top level.
  for (int i = shops.Count() - 1; i >= 0; --i) {
    const TShop& shop = *shops[i];
    if (!Shown(shop)) continue;
    QAction* item =
        NewAction(AMenu, shop.DisplayName(), kTagShop, shop.Key(), shopIcon, AOnSelected);
    QMenu* group = GroupFor(AMenu, shop, own);
    // Makes the group own the item, so that it is freed with the group when ClearMenu deletes it.
    if (group) item->setParent(group);
    InsertAt(group ? group : AMenu, 0, item);
  }
  if (!UnSelected.isEmpty())
    InsertAt(AMenu, 0, NewAction(AMenu, UnSelected, kTagStaff, QString(), shopIcon, AOnSelected));
  // Must come before ApplyWrap, which counts positions among the actions that remain. When the own
  // shop is unknown, all groups are empty and go here.
  DeleteEmptyGroups(AMenu);
  ApplyWrap(AMenu, AWrapCount);
}

// From the top the menu holds the not-selected entry, the search, the current shop's staff, the
// other shops' sub-menus and the subsidiary groups. The parts switched off by the arguments are
// left out.
void TUIUtils::BuildStaffMenu(QMenu* AMenu, const TUIContext& AContext, const QString& CurShopKey,
                              const QString& UnSelected, int AShopImageIndex, int AStaffImageIndex,
                              const TMenuSelected& AOnSelected, bool AEnabledOtherShop,
                              bool AEnabledSubsidiary, int ASearchTag, int AWrapCount) {
  TMasterDatabase& database = DatabaseOf(AContext);
  AWrapCount = ResolveWrapCount(AWrapCount);
  ClearMenu(AMenu);
  if (AEnabledSubsidiary && AEnabledOtherShop) AddSubsidiaryGroups(AMenu, database);
  TShopList shops;
  database.LoadShops(shops, false);
  TStaffList staffs;
  database.LoadStaffs(QString(), staffs, false);
  const TShop* own = OwnShop(shops, AContext);
  const QIcon shopIcon = ListIcon(AShopImageIndex);
  const QIcon staffIcon = ListIcon(AStaffImageIndex);
  // The number of current-shop staff at the top level. With three of them the other shops'
  // sub-menus go in at index 3, each before the one placed earlier, which keeps the list's order.
  int position = 0;
  QAction* lastPlaced = nullptr;
  for (int i = shops.Count() - 1; i >= 0; --i) {
    const TShop& shop = *shops[i];
    if (!Shown(shop)) continue;
    const bool current = shop.Key() == CurShopKey;
    if (!AEnabledOtherShop && !current) continue;
    QMenu* sub = NewGroup(AMenu, shop.DisplayName(), kTagShop, shop.Key(), shopIcon);
    int count = 0;
    for (int j = staffs.Count() - 1; j >= 0; --j) {
      const TStaff& staff = *staffs[j];
      if (staff.Deleted() || staff.ShopKey() != shop.Key()) continue;
      QAction* item = NewAction(sub, staff.Name(), kTagStaff, staff.Key(), staffIcon, AOnSelected);
      InsertAt(sub, 0, item);
      // ApplyWrap handles only the top level, so sub-menus get their marks here. Counting runs
      // from the last staff member back, so a short column comes first.
      if (AWrapCount > 0 && ++count > AWrapCount) {
        SetObjectBreak(item, true);
        count = 0;
      }
      if (current) {
        // A second action for the same person, since the first belongs to the sub-menu and may be
        // deleted with it.
        InsertAt(AMenu, 0,
                 NewAction(AMenu, staff.Name(), kTagStaff, staff.Key(), staffIcon, AOnSelected));
        ++position;
      }
    }
    sub->menuAction()->setEnabled(!sub->actions().isEmpty());
    if (QMenu* group = GroupFor(AMenu, shop, own)) {
      // The flags are passed on because setParent without them resets them, and the menu would
      // become an embedded widget instead of a pop-up.
      sub->setParent(group, sub->windowFlags());
      InsertAt(group, 0, sub->menuAction());
    } else if (shops.Count() == 1 || current) {
      // The current shop's staff already stand at the top level; its sub-menu was not placed and
      // takes its own items with it.
      delete sub;
    } else {
      InsertAt(AMenu, position, sub->menuAction());
      lastPlaced = sub->menuAction();
    }
  }
  // The sub-menu placed last is the uppermost one, so the separator falls between the current
  // shop's staff and the other shops.
  if (lastPlaced) InsertSeparatorAt(AMenu, static_cast<int>(AMenu->actions().indexOf(lastPlaced)));
  QAction* addedLast = nullptr;
  if (ASearchTag > 0) {
    addedLast =
        NewAction(AMenu, QStringLiteral("スタッフ検索..."), ASearchTag,
                  QStringLiteral("スタッフを名前で絞り込んで選択します"), QIcon(), AOnSelected);
    InsertAt(AMenu, 0, addedLast);
  }
  if (!UnSelected.isEmpty()) {
    addedLast = NewAction(AMenu, UnSelected, kTagStaff, QString(), QIcon(), AOnSelected);
    InsertAt(AMenu, 0, addedLast);
  }
  if (addedLast)
    InsertSeparatorAt(AMenu, static_cast<int>(AMenu->actions().indexOf(addedLast)) + 1);
  DeleteEmptyGroups(AMenu);
  ApplyWrap(AMenu, AWrapCount);
}

}  // namespace pelok
