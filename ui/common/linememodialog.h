#pragma once
// A read-only list of line memos (the warnings of a sales slip and the like) under a
// picture and caption of the memo kind, with an optional message and an optional box
// "内容をクリアする" by which the user asks the caller to clear the list. Only OK closes
// it. An owner makes its own instance once and reuses it; the setters build the controls
// first when they are not built yet.

#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QLabel;
class QTreeWidget;

namespace pelok {

class TLineMemoList;

enum TLineMemoKind : int { lmkNone, lmkNotice, lmkWarning, lmkError };

class TLineMemoDialog : public TBaseDialog {
 public:
  explicit TLineMemoDialog(QWidget* AParent = nullptr);

  using TBaseDialog::Execute;
  // Sets Kind and Memos, then runs the dialog; true when closed with OK.
  bool Execute(TLineMemoKind AKind, TLineMemoList* AMemos);

  TLineMemoKind Kind() const { return FKind; }
  // A new kind changes the picture and the caption.
  void SetKind(TLineMemoKind AValue);
  TLineMemoList* Memos() const { return FMemos; }
  void SetMemos(TLineMemoList* AValue) { FMemos = AValue; }
  const QString& Msg() const { return FMsg; }
  // Shown under the list; hidden when empty.
  void SetMsg(const QString& AValue);
  bool EnabledClear() const { return FEnabledClear; }
  // Shows or hides the box, and unticks it.
  void SetEnabledClear(bool AValue);
  // After OK: the box was shown and ticked.
  bool IsClear() const { return FIsClear; }

  // The picture name and caption of a kind.
  static QString KindImageName(TLineMemoKind AKind);
  static QString KindCaption(TLineMemoKind AKind);

  QLabel* ImagePicture() const { return FImagePicture; }
  QTreeWidget* ListViewMemo() const { return FListViewMemo; }
  QLabel* LabelMsg() const { return FLabelMsg; }
  QCheckBox* CBoxClear() const { return FCBoxClear; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  void ApplyDialog() override;

 private:
  void ShowKind(TLineMemoKind AKind);

  TLineMemoKind FKind = lmkNone;
  TLineMemoList* FMemos = nullptr;  // not owned
  QString FMsg;
  bool FEnabledClear = false;
  bool FIsClear = false;

  QLabel* FImagePicture = nullptr;
  QTreeWidget* FListViewMemo = nullptr;
  QLabel* FLabelMsg = nullptr;
  QCheckBox* FCBoxClear = nullptr;
};

}  // namespace pelok
