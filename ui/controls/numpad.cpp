/*
 * Builds the pad with fixed coordinates and turns key presses into edits of one input line or into
 * the end of the run. Digit keys only change the text; yen, percent, Enter and Cancel all meet in
 * CloseWith, which reads the number, records how the run ended, calls the close procedure if there
 * is one and closes the window through done. Both forms of Execute prepare title, value and
 * position alike and differ in who waits for the answer.
 */
#include "ui/controls/numpad.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <utility>

#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/popupplacement.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

constexpr int kPadWidth = 182;
constexpr int kMargin = 4;
constexpr int kGap = 3;
// (182 - 8 - 6) / 3 = 56 without remainder, so three keys and two gaps fill the width between the
// margins exactly.
constexpr int kKeySize = (kPadWidth - 2 * kMargin - 2 * kGap) / 3;
constexpr int kMaxDigits = 9;
// Digit keys use their own value as tag, so the closing keys take numbers above 9.
constexpr int kYenTag = 10;
constexpr int kPercentTag = 11;

// The keys row by row, with their tags.
struct TKey {
  const char* Caption;
  int Tag;
};
constexpr TKey kKeys[] = {
    {"7", 7}, {"8", 8}, {"9", 9}, {"4", 4}, {"5", 5},        {"6", 6},
    {"1", 1}, {"2", 2}, {"3", 3}, {"0", 0}, {"円", kYenTag}, {"%", kPercentTag},
};

}  // namespace

TNumWidget::TNumWidget(QWidget* AParent)
    : QDialog(AParent), FEBoxInput(new QLineEdit(this)), FButtonClear(new QPushButton(this)) {
  setObjectName(QStringLiteral("NumWidget"));
  // A tool window above its creator, like a palette.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  SetTitle(QStringLiteral("数値入力"));
  TUIUtils::ApplyDefaultUISetting(this);

  FEBoxInput->setObjectName(QStringLiteral("EBoxInput"));
  FEBoxInput->setMaxLength(kMaxDigits);
  FEBoxInput->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  FEBoxInput->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FButtonClear->setObjectName(QStringLiteral("ButtonClear"));
  // An auto-default button of a dialog would be clicked by Enter, which here has to mean yen.
  FButtonClear->setAutoDefault(false);
  if (TResourceModule* resources = ResourceModule())
    resources->AttachButton(QStringLiteral("close"), 18, FButtonClear);

  // The edit's row: the clear button square inside the edit's height, right-aligned
  // with the "9" key; the edit spans up to it.
  const int editHeight = FEBoxInput->sizeHint().height();
  const int right = kPadWidth - kMargin;
  // With an edit 24 high the button is 22 wide and starts at 156; the edit runs from 4 to 154,
  // which leaves a gap of 2.
  const int clearSize = editHeight - 2;
  FButtonClear->setGeometry(right - clearSize, kMargin + 1, clearSize, clearSize);
  FEBoxInput->setGeometry(kMargin, kMargin, right - clearSize - 2 - kMargin, editHeight);

  int top = kMargin + editHeight + kMargin;
  for (int i = 0; i < int(std::size(kKeys)); ++i) {
    auto* key = new QPushButton(QString::fromUtf8(kKeys[i].Caption), this);
    key->setObjectName(QStringLiteral("Button%1").arg(kKeys[i].Tag));
    key->setAutoDefault(false);
    // Keys take no focus on a click, so caret and selection stay in the edit for the digit to act
    // on.
    key->setFocusPolicy(Qt::NoFocus);
    SetObjectTag(key, kKeys[i].Tag);
    const int column = i % 3;
    // A new row starts at indexes 3, 6 and 9; after the loop top is still that of the last row,
    // from which the window's height follows.
    if (i > 0 && column == 0) top += kKeySize + kGap;
    key->setGeometry(kMargin + column * (kKeySize + kGap), top, kKeySize, kKeySize);
    connect(key, &QPushButton::clicked, this, Guarded([this, key] { KeyClick(ObjectTag(key)); }));
    FKeys << key;
  }
  setFixedSize(kPadWidth, top + kKeySize + kMargin);

  connect(FButtonClear, &QPushButton::clicked, this, Guarded([this] { FEBoxInput->clear(); }));
  connect(FEBoxInput, &QLineEdit::returnPressed, this, Guarded([this] { CloseWith(nwrYen); }));
  FEBoxInput->setFocus();
}

QPushButton* TNumWidget::Key(const QString& ACaption) const {
  for (QPushButton* key : FKeys)
    if (key->text() == ACaption) return key;
  return nullptr;
}

void TNumWidget::SetTitle(const QString& AValue) {
  FTitle = AValue;
  setWindowTitle(AValue);
}

void TNumWidget::SetValue(int AValue) {
  FValue = AValue;
  FEBoxInput->setText(QString::number(AValue));
  // Selected, so the first digit replaces the shown number instead of extending it.
  FEBoxInput->selectAll();
}

bool TNumWidget::Execute(const QString& ATitle, const QPoint& APos) {
  // A modal run answers through CloseResult and Value only.
  FCloseProc = nullptr;
  SetTitle(ATitle);
  SetValue(0);
  PlacePopup(*this, APos);
  FEBoxInput->setFocus();
  // Cancel also ends in mrOk, so the caller tells it apart by CloseResult. After false,
  // CloseResult still holds an earlier answer.
  return RunModal(*this) == mrOk;
}

void TNumWidget::Execute(int AValue, const QString& ATitle, const QPoint& APos,
                         TNumCloseProc ACloseProc) {
  FCloseProc = std::move(ACloseProc);
  SetTitle(ATitle);
  SetValue(AValue);
  PlacePopup(*this, APos);
  show();
  raise();
  FEBoxInput->setFocus();
}

void TNumWidget::Cancel() {
  CloseWith(nwrCanceled);
}

void TNumWidget::KeyClick(int ATag) {
  if (ATag == kYenTag) {
    CloseWith(nwrYen);
  } else if (ATag == kPercentTag) {
    CloseWith(nwrPercent);
  } else {
    // Replaces the selection or goes in at the caret.
    FEBoxInput->insert(QString::number(ATag));
  }
}

void TNumWidget::CloseWith(TNumWidgetResult AResult) {
  FCloseResult = AResult;
  bool ok = false;
  const int value = FEBoxInput->text().toInt(&ok);
  // An empty edit counts as 0. Cancel passes the number on as well, so a close procedure has to
  // look at the result first.
  FValue = ok ? value : 0;
  // The procedure belongs to this run only.
  TNumCloseProc proc = std::exchange(FCloseProc, nullptr);
  if (proc) proc(AResult, FValue);
  done(mrOk);
}

void TNumWidget::done(int AResult) {
  // Esc and the window's close button come here without CloseWith, so the procedure is dropped
  // uncalled.
  FCloseProc = nullptr;
  QDialog::done(AResult);
}

}  // namespace pelok
