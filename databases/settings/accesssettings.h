#pragma once
// Two small sections of the company's shared settings, each key and its default written
// once: what a workstation may reach ("AccessControl") and who owns the course menus
// ("CourseMenu"). No settings page writes them; they are set in the shared store.

namespace pelok {

class TCustomIniFile;

// AccessControl/…
struct TAccessControlSettings {
  // Whether the totals screens let the user pick another shop.
  bool AllowShopSelect = true;
  // Whether the master lists may add, change and delete entries.
  bool AllowMasterEdit = true;
  // Whether the master data menu offers the menu masters (visit kinds, totals categories,
  // menu categories, menus).
  bool AllowMenuChange = true;
};

TAccessControlSettings ReadAccessControlSettings(const TCustomIniFile& AIni);

// CourseMenu/…
struct TCourseMenuSettings {
  // Whether each shop keeps its own course menus instead of the company sharing one set.
  bool ManagedByShop = false;
};

TCourseMenuSettings ReadCourseMenuSettings(const TCustomIniFile& AIni);

}  // namespace pelok
