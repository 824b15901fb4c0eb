#pragma once
// Picks one text template of a kind for the signed-in shop: the templates as text
// thumbnails in a grid, several per row, filtered by category through a column of
// category buttons. The caller sets Kind, runs Execute and on OK copies what it needs from
// Selected.

#include <QList>

#include "databases/masterdatabase.h"
#include "lib/masterkinds.h"
#include "ui/toolkit/basedialog.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace pelok {

class TExGrid;
class TTemplateText;

class TTemplateBrowser : public TBaseDialog {
 public:
  explicit TTemplateBrowser(QWidget* AParent = nullptr);
  ~TTemplateBrowser() override;

  TTemplateKind Kind() const { return FKind; }
  void SetKind(TTemplateKind AValue);
  // The template in the grid's current cell; nullptr when the cell holds none. It belongs
  // to the browser and stays valid until the next category is loaded.
  TTemplateText* Selected() const;

  int DisplayCols() const { return FDisplayCols; }
  // 1 to 8 thumbnails a row; refills the grid.
  void SetDisplayCols(int AValue);
  // Loads the templates of the category button (the first button: all) and fills the grid.
  void LoadCategory(int AButton);

  TExGrid* Grid() const { return FGrid; }
  QLabel* LabelCaption() const { return FLabelCaption; }
  QPushButton* ButtonCols() const { return FButtonCols; }
  QMenu* PopupCols() const { return FPopupCols; }
  // The category buttons, "すべて" first.
  QList<QAbstractButton*> CategoryButtons() const;
  const TTemplateList& Templates() const { return FTemplates; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void FillGrid();
  // Thumbnail columns share the grid's width; rows are 1.4 times as high.
  void ApplyThumbSize();

  TTemplateKind FKind = tkUnknown;
  TTemplateList FTemplates;
  int FDisplayCols = 3;
  TExGrid* FGrid = nullptr;
  QLabel* FLabelCaption = nullptr;
  QPushButton* FButtonCols = nullptr;
  QMenu* FPopupCols = nullptr;
  QWidget* FPanelCategory = nullptr;
  QVBoxLayout* FCategoryLayout = nullptr;
  QButtonGroup* FButtonGroupCategory = nullptr;
};

// The program's one template browser.
TTemplateBrowser& GetTemplateBrowser();

class TLog;
class TPelokDatabase;
// The body of the mail template the user picks in the browser; false when nothing was picked.
bool PickMailTemplate(QString& ABody);
// Offers ASubject and ABody as a new mail template in the master item editor; on OK stores it
// and writes the addition to ALog (when given).
void SaveAsMailTemplate(TPelokDatabase& ADatabase, TLog* ALog, const QString& ASubject,
                        const QString& ABody);

}  // namespace pelok
