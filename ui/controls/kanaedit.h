#pragma once
// A name edit that writes the reading of what is typed into a second edit, the kana
// edit beside it. Linux input methods hand the application no reading, only the
// composition: the reading is the last preedit made of kana alone before each commit
// ("や", "やまだ", "山田", then the commit "山田" gives "やまだ"). Pasted text and
// predicted candidates bring no such preedit, so they write nothing, and the kana edit
// stays editable by hand.

#include <QLineEdit>
#include <QPointer>

namespace pelok {

class TKanaEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TKanaEdit(QWidget* AParent = nullptr);

  // The edit the reading goes to (the edit does not own it; it may go away first).
  void SetKanaEdit(QLineEdit* AEdit) { FKanaEdit = AEdit; }
  QLineEdit* KanaEdit() const { return FKanaEdit; }

  // The reading of the composition under way (empty when none).
  const QString& PendingReading() const { return FReading; }

 signals:
  // A commit with a reading; sent after the reading was appended to the kana edit.
  void ReadingCommitted(const QString& AReading);

 protected:
  void inputMethodEvent(QInputMethodEvent* AEvent) override;

 private:
  QPointer<QLineEdit> FKanaEdit;
  QString FReading;
};

// True when AText is not empty and holds only hiragana, katakana (also half-width)
// and the long-vowel and voicing marks.
bool IsKanaText(const QString& AText);

}  // namespace pelok
