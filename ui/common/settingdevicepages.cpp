// The settings pages of the devices and of the label sheet.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>

#include "databases/settings/applicationsettings.h"
#include "databases/settings/deviceswitchsettings.h"
#include "databases/settings/labelprintsettings.h"
#include "databases/settings/programsettings.h"
#include "lib/errors.h"
#include "ui/common/settingbinding.h"
#include "ui/common/settingpages.h"

namespace pelok {

namespace {

// ---------------------------------------------------------------------------------------
// 機能: device support, each switch taking effect after a restart.

class TDeviceSettingPage : public TSettingPage {
 public:
  // The layout has to be on the sheet before the first AddSwitch call, because AddSwitch puts its
  // box into Sheet()->layout(). The stretch is added after the last switch and keeps the rows
  // together at the top.
  explicit TDeviceSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssDevice, QStringLiteral("SheetDevice"), QStringLiteral("機能")) {
    auto* layout = new QVBoxLayout(Sheet());
    FReceiptPrinter =
        AddSwitch(QStringLiteral("CBoxDeviceReceiptPrinter"),
                  QStringLiteral("レシート印刷　　(※別途レシートプリンタが必要です)"));
    FNumberDisplay = AddSwitch(QStringLiteral("CBoxDeviceCTI"),
                               QStringLiteral("ナンバーディスプレイ　　(※別途機器が必要です)"));
    FCardReader = AddSwitch(QStringLiteral("CBoxDeviceCardReader"),
                            QStringLiteral("カードシステム　　(※別途機器が必要です)"));
    FICReader = AddSwitch(QStringLiteral("CBoxDeviceICReader"),
                          QStringLiteral("ICカードリーダ　　(※別途機器が必要です)"));
    layout->addStretch(1);
    // Three switches pass through FLocal to the local settings, the IC card reader switch through
    // FShared to the application settings. A new switch belongs to the binding of the place where
    // it is stored. The boxes must exist by now.
    FLocal.Bind(FReceiptPrinter, &TDeviceSwitchSettings::ReceiptPrinter);
    FLocal.Bind(FNumberDisplay, &TDeviceSwitchSettings::NumberDisplay);
    FLocal.Bind(FCardReader, &TDeviceSwitchSettings::CardReader);
    FShared.Bind(FICReader, &TICReaderSettings::Enabled);
  }

  // The dialog's load order names this page in a single step, so the step is not looked at and
  // both bindings are read each time.
  void Load(TSettingLoadStep) override {
    FLocal.Load(Local());
    FShared.Load(Shared());
  }

  void Save() override {
    // A switch takes effect at the next start.
    const TDeviceSwitchSettings& local = FLocal.Loaded();
    // The boxes are compared with the loaded values, so a switch turned on and back off again asks
    // for no restart. The test stands before both Save calls, so it sees the bindings as they were
    // before writing. It only raises the flag; the dialog clears it before it saves the first
    // page.
    if (FReceiptPrinter->isChecked() != local.ReceiptPrinter ||
        FNumberDisplay->isChecked() != local.NumberDisplay ||
        FCardReader->isChecked() != local.CardReader ||
        FICReader->isChecked() != FShared.Loaded().Enabled)
      Dialog().SetRequireRestart(true);
    FLocal.Save(Local());
    FShared.Save(Shared());
  }

 private:
  // The order of the calls is the order on the screen. The sheet owns the box as its parent; the
  // returned pointer serves for binding and reading.
  QCheckBox* AddSwitch(const QString& AName, const QString& ACaption) {
    auto* box = new QCheckBox(ACaption, Sheet());
    box->setObjectName(AName);
    Sheet()->layout()->addWidget(box);
    return box;
  }

  QCheckBox* FReceiptPrinter;
  QCheckBox* FNumberDisplay;
  QCheckBox* FCardReader;
  QCheckBox* FICReader;
  TSettingBinding<TDeviceSwitchSettings> FLocal{ReadDeviceSwitchSettings,
                                                WriteDeviceSwitchSettings};
  TSettingBinding<TICReaderSettings> FShared{ReadICReaderSettings, WriteICReaderSettings};
};

// ---------------------------------------------------------------------------------------
// ラベル印刷: the sheet of address and barcode labels.

class TLabelPrintSettingPage : public TSettingPage {
 public:
  explicit TLabelPrintSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssLabelPrint, QStringLiteral("SheetLabelPrint"),
                     QStringLiteral("ラベル印刷")) {
    auto* layout = new QGridLayout(Sheet());
    // Two number fields per group, each with its label and unit.
    const struct {
      QString Group;
      QString Unit;
    } groups[] = {{QStringLiteral("ラベル用紙"), QString()},
                  {QStringLiteral("印字開始位置"), QString()},
                  {QStringLiteral("ラベル内の余白"), QStringLiteral("mm")},
                  {QStringLiteral("用紙の余白"), QStringLiteral("mm")},
                  {QStringLiteral("文字サイズ"), QString()}};
    // Group g shows the FFields entries g * 2 and g * 2 + 1, so both tables must stay in the same
    // order: group 2, the label paddings, takes entries 4 and 5. A further group needs a new bound
    // here, an entry in groups, and two more entries and a larger size in FFields.
    for (int g = 0; g < 5; ++g) {
      auto* box = new QGroupBox(groups[g].Group, Sheet());
      auto* grid = new QGridLayout(box);
      for (int i = 0; i < 2; ++i) {
        TField& field = FFields[size_t(g * 2 + i)];
        field.Edit = NewEdit(box, field.Name, 60);
        field.Edit->setAlignment(Qt::AlignRight);
        // The validator lets no minus sign in, but an empty field and a number too large for an
        // int still get past it. Check turns those two away.
        TSettingDialog::SetDigitsOnly(field.Edit);
        if (field.LabelFirst) AddSettingLabel(grid, i, 0, field.Label);
        grid->addWidget(field.Edit, i, 1);
        // With LabelFirst, the label stands in column 0 and the unit in column 2. Without it,
        // column 0 stays empty and the label takes the place of the unit, as the word for columns
        // does after its number.
        AddSettingLabel(grid, i, 2, field.LabelFirst ? groups[g].Unit : field.Label);
      }
      grid->setColumnStretch(3, 1);
      // The boxes fill two columns row by row: groups 0 to 4 land in cells (0,0), (0,1), (1,0),
      // (1,1) and (2,0). Row 3 is then free for the check box across both columns, and row 4 takes
      // the spare height.
      layout->addWidget(box, g / 2, g % 2);
    }
    FPrintRect = new QCheckBox(QStringLiteral("ラベルの枠を印刷する(確認用)"), Sheet());
    FPrintRect->setObjectName(QStringLiteral("CBoxLabelPrintRect"));
    layout->addWidget(FPrintRect, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    // A field left without a number stores its default.
    for (TField& field : FFields) FLabel.Bind(field.Edit, field.Field);
    FLabel.Bind(FPrintRect, &TLabelPrintSettings::PrintRect);
  }

  void Load(TSettingLoadStep) override { FLabel.Load(Local()); }

  // Stops at the first field whose text is not an int. An empty field or 99999999999 fails, while
  // 0 passes, since no range is tested here. The focus is set before the throw, so it is already
  // in the field that the message names.
  void Check() override {
    for (TField& field : FFields) {
      bool ok = false;
      field.Edit->text().toInt(&ok);
      if (!ok) {
        field.Edit->setFocus();
        throw EConvertError(
            QStringLiteral("ラベル印刷の「%1」に整数を入力してください。(入力: \"%2\")")
                .arg(field.Title, field.Edit->text()));
      }
    }
  }

  void Save() override { FLabel.Save(Local()); }

 private:
  // The table in FFields sets everything but Edit, which the constructor fills in before Bind uses
  // it. Field is a pointer to member, so one loop can bind ten different members of the settings
  // struct.
  struct TField {
    QString Name;
    int TLabelPrintSettings::*Field;
    QString Label;
    bool LabelFirst;  // the label stands before the field, else after it
    QString Title;    // how the error message names the field
    QLineEdit* Edit = nullptr;
  };
  // In the order the check looks at them: columns, rows, start column and row, paddings,
  // margins, font sizes.
  std::array<TField, 10> FFields{{
      {QStringLiteral("EBoxLabelCols"), &TLabelPrintSettings::Cols, QStringLiteral("列"), false,
       QStringLiteral("ラベル用紙の列")},
      {QStringLiteral("EBoxLabelRows"), &TLabelPrintSettings::Rows, QStringLiteral("段"), false,
       QStringLiteral("ラベル用紙の段")},
      {QStringLiteral("EBoxLabelStartCol"), &TLabelPrintSettings::StartCol, QStringLiteral("列目"),
       false, QStringLiteral("印字開始位置の列目")},
      {QStringLiteral("EBoxLabelStartRow"), &TLabelPrintSettings::StartRow, QStringLiteral("段目"),
       false, QStringLiteral("印字開始位置の段目")},
      {QStringLiteral("EBoxLabelPaddingX"), &TLabelPrintSettings::PaddingX, QStringLiteral("横"),
       true, QStringLiteral("ラベル内の余白(横)")},
      {QStringLiteral("EBoxLabelPaddingY"), &TLabelPrintSettings::PaddingY, QStringLiteral("縦"),
       true, QStringLiteral("ラベル内の余白(縦)")},
      {QStringLiteral("EBoxLabelMarginX"), &TLabelPrintSettings::MarginX, QStringLiteral("横"),
       true, QStringLiteral("用紙の余白(横)")},
      {QStringLiteral("EBoxLabelMarginY"), &TLabelPrintSettings::MarginY, QStringLiteral("縦"),
       true, QStringLiteral("用紙の余白(縦)")},
      {QStringLiteral("EBoxLabelAddressFontSize"), &TLabelPrintSettings::AddressFontSize,
       QStringLiteral("住所"), true, QStringLiteral("文字サイズ(住所)")},
      {QStringLiteral("EBoxLabelNameFontSize"), &TLabelPrintSettings::NameFontSize,
       QStringLiteral("名前"), true, QStringLiteral("文字サイズ(名前)")},
  }};
  QCheckBox* FPrintRect = nullptr;
  TSettingBinding<TLabelPrintSettings> FLabel{ReadLabelPrintSettings, WriteLabelPrintSettings};
};

}  // namespace

// The page class is local to this source file, so other code creates it through this function. The
// caller owns the page.
std::unique_ptr<TSettingPage> NewDeviceSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TDeviceSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewLabelPrintSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TLabelPrintSettingPage>(ADialog);
}

}  // namespace pelok
