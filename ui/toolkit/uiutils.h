#pragma once
// The workstation's default look for forms (background colour, font, control defaults),
// button widths that follow their captions, and the two pop-up menus that screens use to
// pick a shop or a staff member. Menu actions carry their meaning in Tag and Hint
// (ui/toolkit/objecttags.h):
//   Tag 0 a shop (Hint its key); Tag 1 a staff member or the not-selected entry (Hint the
//   staff key, empty for not-selected); Tag 9 a subsidiary group (Hint its key); the
//   caller's search tag the staff search entry.

#include <QColor>
#include <QString>
#include <functional>

#include "lib/objectlist.h"

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace pelok {

class TCustomIniFile;
class TService;
class TUIContext;

// A handler of a menu's actions; the clicked action is the sender.
using TMenuSelected = std::function<void(QAction*)>;

class TUIUtils {
 public:
  TUIUtils() = delete;

  // Section "UI" of the local settings: "DefaultBackgroundColor" (a colour name such as
  // "clWindow" or a number, default clWindow), "DefaultFontSize" (10), "DefaultFontName"
  // ("メイリオ"). Until read, the defaults hold.
  static void ReadUISetting(const TCustomIniFile& ASetting);
  static void ResetUISetting();
  static QColor DefaultBackgroundColor();
  static QString DefaultFontName();
  static int DefaultFontSize();
  // The workstation's font as the program's own: what is made or drawn later (menus, bars
  // built at a showing, tool tips) takes it too.
  static void ApplyApplicationFont();
  // A size in pixels laid out for the standard font size (10), grown in step with a larger
  // font of the workstation's look; the standard and smaller sizes keep it.
  static int FontScaled(int APixels);
  // The other way: drawn pixels as the standard font size's.
  static int FontUnscaled(int APixels);
  // A colour in the settings' form: clXxx names, $00BBGGRR or decimal numbers; AFallback
  // when the text is none of them.
  static QColor ColorFromSettingText(const QString& AText, const QColor& AFallback);

  // The height of a search box after the default font, set once by the main window; 0
  // until then. Grid rows and tool buttons take it.
  static int StandardControlHeight();
  static void SetStandardControlHeight(int AValue);

  // Set on a push button that its container lays out in rows spaced for the font (a menu
  // panel's): the look's standard height of 36 grows in step with a larger font for it.
  static constexpr const char* GrowsWithFontProperty = "pelokGrowsWithFont";

  static void ApplyDefaultUISetting(QWidget* AForm);
  // Children first, then the control; the control's height afterwards.
  static int ApplyFontToControl(QWidget* AControl, const QString& AFontName, int AFontSize);
  static void ApplyControlDef(QWidget* AControl);

  // The widget whose font measures AControl's text: its window, unless AControl is a
  // window itself (a button without parent is not measured); nullptr when none.
  static QWidget* GetCanvas(QWidget* AControl);
  // The width set, or 0 when the button has no caption (it becomes square) or no canvas.
  static int AutoButtonWidth(QPushButton* AButton);
  static int AutoButtonWidth(QToolButton* AButton);
  static void AutoButtonWidths(QWidget* AParent);

  // The company's visit kinds (master "SERVICE", not deleted, every shop), read from the
  // context's database.
  static int ReloadServices(const TUIContext& AContext);
  static const TObjectList<TService>& Services();

  // Image indexes are of the 18-pixel list of the resource module; -1 shows none. The shops
  // and staff come from the context's database; the account's shop is the own shop.
  static void BuildShopMenu(QMenu* AMenu, const TUIContext& AContext, const QString& UnSelected,
                            int AShopImageIndex, const TMenuSelected& AOnSelected,
                            bool AEnabledSubsidiary, int AWrapCount);
  static void BuildStaffMenu(QMenu* AMenu, const TUIContext& AContext, const QString& CurShopKey,
                             const QString& UnSelected, int AShopImageIndex, int AStaffImageIndex,
                             const TMenuSelected& AOnSelected, bool AEnabledOtherShop,
                             bool AEnabledSubsidiary, int ASearchTag, int AWrapCount);
  // A negative wrap count: as many items as fit the screen's height.
  static int ResolveWrapCount(int AWrapCount);
  // Marks every top-level action whose index is a positive multiple of AWrapCount as the
  // start of a column, when 0 < AWrapCount < the number of actions.
  static void ApplyWrap(QMenu* AMenu, int AWrapCount);
  // Removes every action of AMenu and frees its sub-menus.
  static void ClearMenu(QMenu* AMenu);
};

}  // namespace pelok
