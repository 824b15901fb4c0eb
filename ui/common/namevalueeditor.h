#pragma once
// A dialog that edits the values of a fixed list of name=value lines in a two-column grid:
// the names stay as they are, the values take whole numbers only. The caller sets Items,
// runs Execute and reads Items back (the lines in row order).

#include <QString>

#include "lib/stringlist.h"
#include "ui/toolkit/basedialog.h"

namespace pelok {

class TExGrid;
struct TCellParam;

class TNameValueEditor : public TBaseDialog {
 public:
  explicit TNameValueEditor(QWidget* AParent = nullptr);
  ~TNameValueEditor() override;

  const TStringList& Items() const { return FItems; }
  // Copies the lines and fills the grid again.
  void SetItems(const TStringList& AValue);
  const QString& NameCaption() const { return FNameCaption; }
  void SetNameCaption(const QString& AValue);
  const QString& ValueCaption() const { return FValueCaption; }
  void SetValueCaption(const QString& AValue);

  TExGrid* Grid() const { return FGrid; }

 protected:
  void CreateControls() override;
  void RefreshDialog() override;
  void ApplyDialog() override;

 private:
  void FillGrid();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);

  TStringList FItems;
  QString FNameCaption = QStringLiteral("名称");
  QString FValueCaption = QStringLiteral("値");
  TExGrid* FGrid = nullptr;
  bool FHasLines = false;
};

}  // namespace pelok
