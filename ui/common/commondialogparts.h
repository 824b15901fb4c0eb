#pragma once
// What the common dialog's units share: the radio groups read by
// item index, the wrap-around spin edits, check lists, comma lists and the sizing of the
// large kinds. Only the common dialog's own units include this.

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSize>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include "ui/toolkit/controlbuilders.h"

class QWidget;

namespace pelok {

class TCommonDlg;

namespace commondlg {

// The frame: the picture on the left, the kind's page beside it; beside the page the
// picture, the margins and the spacing, below it the button panel.
constexpr int PictureSize = 64;
constexpr int PageWidthOff = PictureSize + 36;
constexpr int PageHeightOff = 46 + 16;

// A group box of radio buttons, one per caption, each with its index as its id.
QGroupBox* NewRadioGroup(QWidget* AParent, const QString& ATitle, const QStringList& ACaptions,
                         const char* AName);
// The checked button's index, -1 with none; setting an index out of range checks nothing.
int RadioIndex(const QWidget* AGroup);
void SetRadioIndex(QWidget* AGroup, int AIndex);
QRadioButton* RadioButton(const QWidget* AGroup, int AIndex);

// A spin edit that accepts one step beyond each end from its arrows and then wraps around:
// hours -1..24, minutes -1..60; 24 (60) becomes 0 and -1 becomes 23 (59).
QSpinBox* NewWrapSpin(QWidget* AParent, bool AHour, const char* AName);

// A list of check boxes.
QListWidget* NewCheckList(QWidget* AParent, const char* AName);
// Check lists: every item checked or not; the checked items' texts, or their keys (the
// items' Qt::UserRole data); whether every item is checked.
void SetAllChecked(QListWidget* AList, bool AChecked);
QStringList CheckedTexts(const QListWidget* AList);
QStringList CheckedData(const QListWidget* AList);
bool AllChecked(const QListWidget* AList);

// Comma lists as the record fields carry them.
QStringList FromCommaText(const QString& AText);
QString ToCommaText(const QStringList& AItems);

// A new horizontal row at the end of AParent.
QHBoxLayout* Row(QVBoxLayout* AParent);

// The large kinds: 660 wide and a share of the screen's available height, moved to the
// top of the screen when the bottom would leave it (centred vertically on request); the
// previous size comes back when the run ends, also by an exception. Moving a window is
// honoured by X11 window managers; other platforms may place it themselves.
class TLargeWindow {
 public:
  TLargeWindow(TCommonDlg& ADialog, double AHeightShare, bool ACentre = false);
  ~TLargeWindow();
  TLargeWindow(const TLargeWindow&) = delete;
  TLargeWindow& operator=(const TLargeWindow&) = delete;

 private:
  TCommonDlg& FDialog;
  QSize FPageSize;
};

}  // namespace commondlg

}  // namespace pelok
