#pragma once
// Asks for one or more tags to add to a customer or a sales slip: typed into the edit
// (several separated by commas) or clicked among the existing tags of the category. On
// OK every entered tag that is not yet a tag master of the category is saved as a new
// one; the caller reads TagString and adds it to its own tags. One instance serves the
// program (GetTagInputDlg).
//
// Tag names compare by the rule of the tag lists (TTags): Japanese collation ignoring
// case. The edit cannot be switched into hiragana input on Linux; the input method stays
// on for it.

#include "lib/masteritems.h"
#include "lib/masterkinds.h"
#include "lib/tags.h"
#include "ui/toolkit/basedialog.h"

class QLabel;
class QLineEdit;
class QScrollArea;

namespace pelok {

class TTagPanel;

class TTagInputDlg : public TBaseDialog {
 public:
  explicit TTagInputDlg(QWidget* AParent = nullptr);
  ~TTagInputDlg() override;

  using TBaseDialog::Execute;
  // Runs the dialog for the category; true on OK, after the new tag masters were saved
  // (a failing save raises; those saved before it stay).
  bool Execute(TTagCategory ACategory);

  TTagCategory Category() const { return FCategory; }
  // The edit's text as entered.
  QString TagString() const;
  const TTags& Tags() const { return FTags; }
  const TMasterList& TagItems() const { return FTagItems; }

  QLineEdit* EBoxTagString() const { return FEBoxTagString; }
  QScrollArea* SCBoxTags() const { return FSCBoxTags; }
  TTagPanel* TagPanel() const { return FTagPanel; }

 protected:
  void CreateControls() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void LoadTags();
  void SaveNewTags();
  void TagClick(const QString& ATag);

  TTagCategory FCategory = tcCustomer;
  TMasterList FTagItems{true};
  TTags FTags;

  QLabel* FImagePicture = nullptr;
  QLineEdit* FEBoxTagString = nullptr;
  QScrollArea* FSCBoxTags = nullptr;
  TTagPanel* FTagPanel = nullptr;
};

TTagInputDlg& GetTagInputDlg();

}  // namespace pelok
