#include "ui/controls/kanaedit.h"

#include <QInputMethodEvent>

namespace pelok {

namespace {

bool IsKanaChar(QChar AChar) {
  const char16_t c = AChar.unicode();
  return (c >= 0x3041 && c <= 0x309F)     // hiragana, voicing marks
         || (c >= 0x30A0 && c <= 0x30FF)  // katakana, middle dot, long-vowel mark
         || (c >= 0xFF66 && c <= 0xFF9F)  // half-width katakana
         || c == 0x3000 || c == 0x0020;   // a space between family and given name
}

}  // namespace

bool IsKanaText(const QString& AText) {
  if (AText.trimmed().isEmpty()) return false;
  for (const QChar c : AText)
    if (!IsKanaChar(c)) return false;
  return true;
}

TKanaEdit::TKanaEdit(QWidget* AParent) : QLineEdit(AParent) {}

void TKanaEdit::inputMethodEvent(QInputMethodEvent* AEvent) {
  const QString commit = AEvent->commitString();
  const QString preedit = AEvent->preeditString();
  QString reading;
  if (!commit.isEmpty()) {
    if (IsKanaText(commit)) {
      reading = commit;  // committed as typed, unconverted
    } else if (!FReading.isEmpty()) {
      reading = FReading;
      // A partial commit: the rest of the composition stays as preedit, and its kana
      // belong to the next commit, not to this one.
      if (IsKanaText(preedit) && reading.endsWith(preedit)) reading.chop(preedit.size());
    }
    FReading.clear();
  }
  if (IsKanaText(preedit))
    FReading = preedit;
  else if (preedit.isEmpty() && commit.isEmpty())
    FReading.clear();  // composition dropped

  QLineEdit::inputMethodEvent(AEvent);

  if (!reading.isEmpty()) {
    if (FKanaEdit) {
      FKanaEdit->end(false);  // readings follow one another, as the names were typed
      FKanaEdit->insert(reading);
    }
    emit ReadingCommitted(reading);
  }
}

}  // namespace pelok
