#include "databases/slipeditorsettings.h"

#include "databases/inifiles.h"

namespace pelok {

namespace {

const QString Section = QStringLiteral("SlipEditor");

}  // namespace

TSlipEditorSettings ReadSlipEditorSettings(const TCustomIniFile& AIni) {
  const TSlipEditorSettings defaults;
  TSlipEditorSettings result;
  result.StaffSelectMode =
      AIni.ReadInteger(Section, QStringLiteral("StaffSelectMode"), defaults.StaffSelectMode);
  result.WorkStaffInputMode =
      AIni.ReadInteger(Section, QStringLiteral("WorkStaffInputMode"), defaults.WorkStaffInputMode);
  result.UsePayDialog =
      AIni.ReadBool(Section, QStringLiteral("UsePayDialog"), defaults.UsePayDialog);
  result.NextReserveInterval = AIni.ReadInteger(Section, QStringLiteral("NextReserveInterval"),
                                                defaults.NextReserveInterval);
  result.DefaultTotalOffKind = AIni.ReadInteger(Section, QStringLiteral("DefaultTotalOffKind"),
                                                defaults.DefaultTotalOffKind);
  result.TotalOffServices =
      AIni.ReadString(Section, QStringLiteral("TotalOffServices"), defaults.TotalOffServices);
  result.CustomerNameFontSize = AIni.ReadInteger(Section, QStringLiteral("CustomerNameFontSize"),
                                                 defaults.CustomerNameFontSize);
  result.CustomerInfoFontSize = AIni.ReadInteger(Section, QStringLiteral("CustomerInfoFontSize"),
                                                 defaults.CustomerInfoFontSize);
  result.MaxCountSample =
      AIni.ReadInteger(Section, QStringLiteral("MaxCountSample"), defaults.MaxCountSample);
  return result;
}

void WriteSlipEditorSettings(TCustomIniFile& AIni, const TSlipEditorSettings& AValue) {
  AIni.WriteInteger(Section, QStringLiteral("StaffSelectMode"), AValue.StaffSelectMode);
  AIni.WriteInteger(Section, QStringLiteral("WorkStaffInputMode"), AValue.WorkStaffInputMode);
  AIni.WriteBool(Section, QStringLiteral("UsePayDialog"), AValue.UsePayDialog);
  AIni.WriteInteger(Section, QStringLiteral("NextReserveInterval"), AValue.NextReserveInterval);
  AIni.WriteInteger(Section, QStringLiteral("DefaultTotalOffKind"), AValue.DefaultTotalOffKind);
  AIni.WriteString(Section, QStringLiteral("TotalOffServices"), AValue.TotalOffServices);
}

}  // namespace pelok
