#pragma once
// The workstation's sections of two editors, each key and its default written once; they
// are set in the store by hand.

#include <QString>

namespace pelok {

class TCustomIniFile;

// Rtf/…: the rich text editor's tool icons in colour and their height, the formats of the
// date and the time it inserts, and its three font sizes in points (0 here: the caller gives
// the defaults, from the editor's font).
struct TRichTextSettings {
  bool UseColorIcon = true;
  int ToolButtonHeight = 26;
  QString InsertDateFormat = QStringLiteral("yyyy年m月d日(ddd)");
  QString InsertTimeFormat = QStringLiteral("hh時nn分");
  int FontSizeDefault = 0;
  int FontSizeMiddle = 0;
  int FontSizeLarge = 0;
};
TRichTextSettings ReadRichTextSettings(const TCustomIniFile& AIni);
TRichTextSettings ReadRichTextSettings(const TCustomIniFile& AIni,
                                       const TRichTextSettings& ADefaults);

// DailyDataEditor/…: the point size of the shop day editor's date.
struct TDailyDataEditorSettings {
  int DateFontSize = 16;
};
TDailyDataEditorSettings ReadDailyDataEditorSettings(const TCustomIniFile& AIni);

}  // namespace pelok
