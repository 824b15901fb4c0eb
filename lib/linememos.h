#pragma once
// Short warning lines of a sales slip, each with display attributes and a one-line text
// form: eight items joined by ";" under the delimited-text rule ("key;message;visible;
// action;image;color;sortindex;deleted"). The slip summary stores a slip's warnings as
// one such text per entry.

#include <QString>

#include "lib/baseobject.h"
#include "lib/colors.h"
#include "lib/datetime.h"
#include "lib/object.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"

namespace pelok {

// An action code carried with a memo; kept in the text form, nothing acts on it.
enum TLineMemoAction : int { lmaNone, lmaHide, lmaMove };

class TLineMemo : public TObject {
 public:
  TLineMemo();
  TLineMemo(const QString& AMessage, TLineMemoAction AAction);

  // Copies every field from another memo; any other source raises EAssignError.
  void Assign(const TObject* Source) override;
  // Key, Message, Visible, Action, ImageIndex, Color, SortIndex and Deleted, texts
  // compared exactly; the times and UpdateKey take no part.
  bool Equals(const TObject* Obj) const override;

  const QString& Key() const { return FKey; }
  void SetKey(const QString& AValue) { FKey = AValue; }
  const QString& Message() const { return FMessage; }
  void SetMessage(const QString& AValue) { FMessage = AValue; }
  TLineMemoAction Action() const { return FAction; }
  void SetAction(TLineMemoAction AValue) { FAction = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue) { FColor = AValue; }
  // Index in the shared 18-pixel icon list; -1 lets the memo list show its default icon.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue) { FImageIndex = AValue; }
  int SortIndex() const { return FSortIndex; }
  void SetSortIndex(int AValue) { FSortIndex = AValue; }
  bool Deleted() const { return FDeleted; }
  void SetDeleted(bool AValue) { FDeleted = AValue; }
  TDateTime RegisterTime() const { return FRegisterTime; }
  void SetRegisterTime(TDateTime AValue) { FRegisterTime = AValue; }
  TDateTime UpdateTime() const { return FUpdateTime; }
  void SetUpdateTime(TDateTime AValue) { FUpdateTime = AValue; }
  const QString& UpdateKey() const { return FUpdateKey; }
  void SetUpdateKey(const QString& AValue) { FUpdateKey = AValue; }

  // The one-line text form. Reading never fails: an item the text does not reach or
  // that is malformed leaves its field unchanged; items after the eighth are ignored.
  QString AsString() const;
  void SetAsString(const QString& AValue);

 private:
  QString FMessage;
  TDateTime FRegisterTime;
  QString FKey;
  qint32 FSortIndex = -1;
  bool FDeleted = false;
  TDateTime FUpdateTime;
  bool FVisible = true;
  QString FUpdateKey;
  qint32 FImageIndex = -1;
  TColor FColor = 0;  // black
  TLineMemoAction FAction = lmaNone;
};

// An owning list of memos.
class TLineMemoList : public TObjectList<TLineMemo> {
 public:
  TLineMemoList() : TObjectList<TLineMemo>(true) {}

  // Appends a memo with the message and lmaNone and returns it.
  TLineMemo* AddMemo(const QString& AMessage);
  // Replaces the lines of AStrings with each memo's text; returns the number of lines.
  int SaveToStrings(TStringList& AStrings) const;
  // Replaces the memos with one per line (empty lines included), each read from its
  // line over the defaults; returns the number of lines read.
  int LoadFromStrings(const TStringList& AStrings);
  // A copy of every memo of another memo list; any other source raises EAssignError.
  void Assign(const TObject* Source) override;
  // Same number of memos and every pair equal in order.
  bool Equals(const TObject* Obj) const override;
};

}  // namespace pelok
