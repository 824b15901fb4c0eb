#include "databases/slipeditorsettings.h"

#include "databases/inifiles.h"

namespace pelok {

namespace {

const QString SlipEditorSection = QStringLiteral("SlipEditor");

}  // namespace

TSlipEditorSettings ReadSlipEditorSettings(const TCustomIniFile& AIni) {
  const TSlipEditorSettings defaults;
  TSlipEditorSettings result;
  result.StaffSelectMode = AIni.ReadInteger(SlipEditorSection, QStringLiteral("StaffSelectMode"),
                                            defaults.StaffSelectMode);
  result.WorkStaffInputMode = AIni.ReadInteger(
      SlipEditorSection, QStringLiteral("WorkStaffInputMode"), defaults.WorkStaffInputMode);
  result.UsePayDialog =
      AIni.ReadBool(SlipEditorSection, QStringLiteral("UsePayDialog"), defaults.UsePayDialog);
  result.NextReserveInterval = AIni.ReadInteger(
      SlipEditorSection, QStringLiteral("NextReserveInterval"), defaults.NextReserveInterval);
  result.DefaultTotalOffKind = AIni.ReadInteger(
      SlipEditorSection, QStringLiteral("DefaultTotalOffKind"), defaults.DefaultTotalOffKind);
  result.TotalOffServices = AIni.ReadString(SlipEditorSection, QStringLiteral("TotalOffServices"),
                                            defaults.TotalOffServices);
  result.CustomerNameFontSize = AIni.ReadInteger(
      SlipEditorSection, QStringLiteral("CustomerNameFontSize"), defaults.CustomerNameFontSize);
  result.CustomerInfoFontSize = AIni.ReadInteger(
      SlipEditorSection, QStringLiteral("CustomerInfoFontSize"), defaults.CustomerInfoFontSize);
  result.MaxCountSample = AIni.ReadInteger(SlipEditorSection, QStringLiteral("MaxCountSample"),
                                           defaults.MaxCountSample);
  return result;
}

void WriteSlipEditorSettings(TCustomIniFile& AIni, const TSlipEditorSettings& AValue) {
  AIni.WriteInteger(SlipEditorSection, QStringLiteral("StaffSelectMode"), AValue.StaffSelectMode);
  AIni.WriteInteger(SlipEditorSection, QStringLiteral("WorkStaffInputMode"),
                    AValue.WorkStaffInputMode);
  AIni.WriteBool(SlipEditorSection, QStringLiteral("UsePayDialog"), AValue.UsePayDialog);
  AIni.WriteInteger(SlipEditorSection, QStringLiteral("NextReserveInterval"),
                    AValue.NextReserveInterval);
  AIni.WriteInteger(SlipEditorSection, QStringLiteral("DefaultTotalOffKind"),
                    AValue.DefaultTotalOffKind);
  AIni.WriteString(SlipEditorSection, QStringLiteral("TotalOffServices"), AValue.TotalOffServices);
}

}  // namespace pelok
