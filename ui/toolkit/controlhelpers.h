#pragma once
// Helpers around standard controls: enabling a whole widget tree, centring children
// vertically, and the pick lists of combo and list boxes. A pick-list line carries a
// business object (filled from a TStringList pick list, for example TBaseList::Attach,
// whose not-selected line has no object) or an integer (an ordinal or a code). A line
// also keeps its object's key as it was when filled: the key reads below never touch the
// object, whose list may have been reloaded (and the object freed) since. A caller of
// PickObject refills the box whenever the list behind it reloads.

#include <QString>
#include <functional>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace pelok {

class TObject;
class TStringList;

// The item roles of a pick-list line.
constexpr int kPickObjectRole = 0x0100 + 0x70;  // Qt::UserRole + 0x70: a TObject*
constexpr int kPickValueRole = 0x0100 + 0x71;   // an integer
constexpr int kPickKeyRole = 0x0100 + 0x72;     // the object's key (a business object only)

using TControlFilter = std::function<bool(QWidget*)>;

// Sets the enabled state of AControl's descendants (each widget its own state, children
// first) and then of AControl. A filter that rejects a direct child leaves that child and
// its descendants alone, and one that rejects AControl leaves AControl alone.
void SetControlsEnabled(QWidget* AControl, bool AEnabled, const TControlFilter& AFilter = nullptr);
// Each direct child (after its own children) gets top = (parent height - child height) / 2.
void CenterControlsVertically(QWidget* AParent);

// Fills the box with the lines of a pick list: text, object and integer of each line.
void AssignPickList(QComboBox* ACombo, const TStringList& AStrings);
void AssignPickList(QListWidget* AList, const TStringList& AStrings);
// Adds one line carrying an integer.
void AddPickValue(QComboBox* ACombo, const QString& AText, qint64 AValue);
TObject* PickObject(const QAbstractItemModel& AModel, int ARow);

// The first line whose business object has the key AKey (exact case); with none, the
// last line without object; else -1.
int IndexOfKey(const QAbstractItemModel& AModel, const QString& AKey);
int IndexOfValue(const QAbstractItemModel& AModel, qint64 AValue);
// Select the line found (-1 clears the selection) and return its index.
int SetComboKey(QComboBox* ACombo, const QString& AKey);
int SetListBoxKey(QListWidget* AList, const QString& AKey);
int SetComboValue(QComboBox* ACombo, qint64 AValue);
// The Key of the selected line's business object; empty without one.
QString GetComboKey(const QComboBox* ACombo);
QString GetListBoxKey(const QListWidget* AList);
// The integer of the selected line; -1 when none is selected.
qint64 GetComboValue(const QComboBox* ACombo);
// The keys of the checked lines' business objects joined by ",".
QString GetCheckedKeys(const QListWidget* AList);

// The integer an edit must hold; a text that is none raises EValidationError
// "<AField>には数値を入力してください", so the dialog's check names the field.
int StrictInt(const QLineEdit* AEdit, const QString& AField);
// The same for a number with a fraction, read from a text (an edit's or a grid cell's).
double StrictFloat(const QString& AText, const QString& AField);

// A tooltip that shows a stored text exactly as it is: Qt would read a text that looks
// like markup as rich text.
void SetPlainToolTip(QWidget* AWidget, const QString& AText);

// The folder browser (run through RunModal) titled ACaption, starting at ADirectory; true
// and the chosen folder in ADirectory when confirmed.
bool SelectFolder(const QString& ACaption, QString& ADirectory);

}  // namespace pelok
