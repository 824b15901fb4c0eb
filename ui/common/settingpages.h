#pragma once
// The pages of the settings dialog (ui/common/settingdialog.h), made by the dialog in the
// order of their tabs, and small helpers they share.

#include <QString>
#include <memory>

#include "databases/settings/applicationsettings.h"
#include "databases/settings/settingrowviews.h"
#include "ui/common/settingdialog.h"
#include "ui/toolkit/controlbuilders.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace pelok {

// The devices and the label sheet.
std::unique_ptr<TSettingPage> NewDeviceSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewLabelPrintSettingPage(TSettingDialog& ADialog);
// Slip entry, whole-slip discounts and the menu selector's display.
std::unique_ptr<TSettingPage> NewSlipEditorSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewDiscountSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewMenuSelectorSettingPage(TSettingDialog& ADialog);
// Receipt printing and the point rules.
std::unique_ptr<TSettingPage> NewReceiptSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewPointSystemSettingPage(TSettingDialog& ADialog);
// The customer information widget, the customer list's code ranges, the shop customer
// searches start with, and the daily sales mail.
std::unique_ptr<TSettingPage> NewCustomerViewerSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewCustomerListSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewSearchCustomerSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewSummaryMailSettingPage(TSettingDialog& ADialog);
// How targets are entered and which items they offer; scores and totals.
std::unique_ptr<TSettingPage> NewTargetInputSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewScoreSettingPage(TSettingDialog& ADialog);
// The time-card defaults and shop rights, and the attendance table's columns and totals.
std::unique_ptr<TSettingPage> NewTimeCardSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewAttendanceDisplaySettingPage(TSettingDialog& ADialog);
// The program-wide defaults (tax type, birthday era, shop at start) and the number
// formats of exported IDs.
std::unique_ptr<TSettingPage> NewGeneralSettingPage(TSettingDialog& ADialog);
std::unique_ptr<TSettingPage> NewExportSettingPage(TSettingDialog& ADialog);
// The member card reader-writer and what it prints on a card.
std::unique_ptr<TSettingPage> NewCardReaderSettingPage(TSettingDialog& ADialog);
// The contactless IC card reader.
std::unique_ptr<TSettingPage> NewICReaderSettingPage(TSettingDialog& ADialog);

// A label with AText in the next column of row ARow of ALayout.
QLabel* AddSettingLabel(QGridLayout* ALayout, int ARow, int AColumn, const QString& AText);
// A drop-down list named AName with the lines ACaptions, each carrying its index.
QComboBox* NewSettingCombo(QWidget* AParent, const QString& AName, const QStringList& ACaptions);
// What a page shown only while a 機能設定 switch is on says in its place: the option menu's
// 機能設定 and the switch's caption.
QString DeviceSwitchNote(const QString& APage, const QString& ASwitch);
// The integer of a text, ADefault when it holds none.
int SettingTextToInt(const QString& AText, int ADefault);

// The receipt's extra message as stored: every line of the memo's text followed by
// "<BR>"; and back, each "<BR>" breaking the line.
QString ReceiptMessageToSetting(const QString& AText);
QString ReceiptMessageFromSetting(const QString& AValue);

}  // namespace pelok
