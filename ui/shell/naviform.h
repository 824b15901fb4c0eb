#pragma once
// The main menu in the main window's navigation pane: five collapsible categories of
// large buttons, each button opening one screen through the main window. Several
// categories may be open at once (QToolBox allows only one, hence sections of our own);
// with auto-expand on, opening one closes the others. Which categories are collapsed is
// kept in the local settings.
//
// A button whose screen is not registered in this build is disabled.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/toolkit/widgets.h"

class QAction;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace pelok {

class TCustomIniFile;
class TMainForm;

// One category: a 32-pixel header with its icon and a chevron, and the buttons below.
class TCategoryPanel : public QWidget {
 public:
  static constexpr int kHeaderHeight = 32;

  TCategoryPanel(const QString& AName, const QString& ACaption, const QString& AIconName,
                 QWidget* AParent);

  QToolButton* Header() const { return FHeader; }
  QWidget* Body() const { return FBody; }
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool AValue);
  // The height while expanded (header included), from the buttons' layout.
  int ExpandedHeight() const { return FExpandedHeight; }
  // Places the visible buttons of the body from the top; AButtonWidth wide.
  void ArrangeButtons(int AButtonWidth);
  QToolButton* AddButton(const QString& AName, const QString& ACaption, const QString& AHint,
                         const QString& AIconName);
  const std::vector<QToolButton*>& Buttons() const { return FButtons; }

  // Runs when the header expands the panel (the navigation's auto-expand).
  std::function<void(TCategoryPanel*)> OnExpand;

 private:
  void UpdateHeader();

  QToolButton* FHeader;
  QWidget* FBody;
  std::vector<QToolButton*> FButtons;
  QString FCaption;
  bool FCollapsed = false;
  int FExpandedHeight = kHeaderHeight;
};

class TNaviForm : public TBaseToolForm {
 public:
  // ASetting is borrowed; nullptr: every setting at its default and nothing saved. The
  // creator calls Initialize, which lays the buttons out (InitButtons).
  TNaviForm(TMainForm& AMainForm, TCustomIniFile* ASetting, QWidget* AParent = nullptr);
  // Saves the collapsed states.
  ~TNaviForm() override;

  // Lays the buttons out, applies the stored or automatic collapsing and enables the
  // buttons whose screens exist.
  void InitButtons();
  // Places the buttons of every panel again (after a button was hidden or shown).
  void ArrangeButtons();
  void CollapseOthers(TCategoryPanel* APanel);
  void SaveCollapsed();
  void UpdateButtonStates();
  bool AutoExpand() const;
  void SetAutoExpand(bool AValue);

  const std::vector<TCategoryPanel*>& Panels() const { return FPanels; }
  // The pane's width for the stored AWidth: wider when a caption needs more at the
  // workstation's font ("オンラインサポート" at 14).
  int WidthForCaptions(int AWidth) const;
  // The class names of the screens the buttons open, in button order.
  QStringList ScreenNames() const;
  TCategoryPanel* Panel(const QString& AName) const;
  QToolButton* Button(const QString& AName) const;
  QMenu* PopupOption() const { return FPopupOption; }
  QAction* PopToggle() const { return FPopToggle; }
  QAction* PopAutoExpand() const { return FPopAutoExpand; }

 protected:
  // The tool form's set-up, the width from Last/NaviWidth, then InitButtons.
  void FormCreate() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;

 private:
  struct TButtonDef {
    const char* Name;
    QString Caption;
    QString Hint;
    QString Icon;
    QString Screen;  // the screen class opened; empty: a command of its own
  };
  void AddPanel(const char* AName, const QString& ACaption, const QString& AIcon,
                const std::vector<TButtonDef>& AButtons);
  void ButtonClick(const QString& AName, const QString& AScreen);
  void ApplyExpandEvents(bool AAutoExpand);
  int ButtonWidth() const;

  TMainForm& FMainForm;
  TCustomIniFile* FSetting;
  QWidget* FGroup;
  QVBoxLayout* FGroupLayout;
  std::vector<TCategoryPanel*> FPanels;
  std::vector<std::pair<QToolButton*, QString>> FScreens;
  QMenu* FPopupOption;
  QAction* FPopToggle;
  QAction* FPopAutoExpand;
};

}  // namespace pelok
