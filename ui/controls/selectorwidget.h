#pragma once
// A small list of master items for quick picking, opened beside the control that asks.
// Not as a pop-up it stays open and reports every pick to its selected procedure (the
// key, empty for "(未選択)", "SKIP" for "スキップ"); as a pop-up it closes on the pick and
// calls its close procedure. It stays on top of its creator as a tool window.

#include <QPoint>
#include <functional>

#include "lib/masteritems.h"
#include "ui/toolkit/widgets.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace pelok {

class TSelectorWidget : public TCustomWidget {
 public:
  using TCloseProc = std::function<void()>;
  using TSelectedProc = std::function<void(const QString& AKey)>;

  // AParent: the creating form, which the selector stays above.
  explicit TSelectorWidget(QWidget* AParent = nullptr);

  // Keeps picking open: every pick goes to ASelectedProc.
  void Execute(const TMasterList* AItems, const QString& ATitle, const QPoint& APos,
               TSelectedProc ASelectedProc);
  // Sets Items, then as the next form.
  void Execute(const TMasterList* AItems, const QString& AKey, const QString& ATitle,
               const QPoint& APos, TCloseProc ACloseProc);
  // The current items with AKey selected; a pop-up calls ACloseProc when it closes.
  void Execute(const QString& AKey, const QString& ATitle, const QPoint& APos,
               TCloseProc ACloseProc);
  // Nothing picked; a pop-up calls its close procedure and closes.
  void Cancel();

  const TMasterList* Items() const { return FItems; }
  // Not owned; rebuilds the list (and the width).
  void SetItems(const TMasterList* AValue);
  const QString& SelectedKey() const { return FSelectedKey; }
  // Selects the line of the key; acts only when the key differs.
  void SetSelectedKey(const QString& AValue);
  bool Selected() const { return FSelected; }
  int ItemImageIndex() const { return FItemImageIndex; }
  void SetItemImageIndex(int AValue) { FItemImageIndex = AValue; }
  int SkipImageIndex() const { return FSkipImageIndex; }
  void SetSkipImageIndex(int AValue) { FSkipImageIndex = AValue; }
  bool AddBlank() const { return FAddBlank; }
  void SetAddBlank(bool AValue) { FAddBlank = AValue; }
  bool IsPopup() const { return FIsPopup; }
  void SetIsPopup(bool AValue) { FIsPopup = AValue; }

  QListWidget* LBoxItems() const { return FLBoxItems; }
  QPushButton* ButtonCancel() const { return FButtonCancel; }
  // The row of "スキップ"; -1 for a pop-up, which has none.
  int SkipRow() const { return FSkipRow; }

 protected:
  void FormCreate() override;
  // A click on the list's line ARow.
  virtual void ItemSelected(int ARow);

 private:
  void RebuildList();
  void ShowAt(const QString& ATitle, const QPoint& APos);

  const TMasterList* FItems = nullptr;
  QString FSelectedKey;
  bool FSelected = false;
  int FItemImageIndex = -1;
  int FSkipImageIndex = -1;
  bool FAddBlank = true;
  bool FIsPopup = false;
  int FSkipRow = -1;
  TCloseProc FCloseProc;
  TSelectedProc FSelectedProc;

  QListWidget* FLBoxItems = nullptr;
  QWidget* FPanel1 = nullptr;
  QPushButton* FButtonCancel = nullptr;
  QLineEdit* FEBoxDummy = nullptr;
};

}  // namespace pelok
