#pragma once
// The "LabelPrint" section of the workstation's settings file, each key and its default
// written once: the sheet of address labels (the label page of the settings writes it).
// Lengths in millimetres, font sizes in points.

namespace pelok {

class TCustomIniFile;

struct TLabelPrintSettings {
  int Cols = 3;
  int Rows = 8;
  // Where on the sheet the first label is printed.
  int StartCol = 1;
  int StartRow = 1;
  // Inside a label, and around the sheet.
  int PaddingX = 5;
  int PaddingY = 5;
  int MarginX = 0;
  int MarginY = 0;
  int AddressFontSize = 10;
  int NameFontSize = 12;
  // Draws each label's frame, to check the sheet.
  bool PrintRect = false;
};
TLabelPrintSettings ReadLabelPrintSettings(const TCustomIniFile& AIni);
void WriteLabelPrintSettings(TCustomIniFile& AIni, const TLabelPrintSettings& AValue);

}  // namespace pelok
