/*
 * Turns colour values into text and back through one table of names, searched from the top in both
 * directions. A value with no entry is written in hexadecimal, and a text that matches no name is
 * tried as an integer. The table is constant, so the two functions share no changing state.
 */
#include "lib/colors.h"

#include "lib/formats.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// One row of the name table. Name must stay plain ASCII, since both functions read it with
// fromLatin1.
struct TColorName {
  TColor Value;
  const char* Name;
};

// Every value appears once, so the name of a value is unambiguous both ways.
constexpr TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};

}  // namespace

QString ColorToString(TColor AColor) {
  for (const TColorName& entry : kColorNames)
    if (entry.Value == AColor) return QString::fromLatin1(entry.Name);
  // The cast to unsigned makes the sign bit of a system colour part of an ordinary digit, so index
  // 25, which has no name, gives "$FF000019". Small values are padded with zeros to eight digits.
  return QLatin1Char('$') +
         QStringLiteral("%1").arg(quint32(AColor), 8, 16, QLatin1Char('0')).toUpper();
}

bool TryStringToColor(const QString& S, TColor& AColor) {
  for (const TColorName& entry : kColorNames) {
    if (SameKey(S, QString::fromLatin1(entry.Name))) {
      AColor = entry.Value;
      return true;
    }
  }
  // Parsed into a local, so that AColor keeps its value when the text is no integer.
  int value = 0;
  if (!TryStrToInt(S, value)) return false;
  AColor = value;
  return true;
}

}  // namespace pelok
