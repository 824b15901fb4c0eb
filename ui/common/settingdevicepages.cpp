// The settings pages of the devices and of the label sheet.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>

#include "databases/applicationsettings.h"
#include "lib/errors.h"
#include "ui/common/settingpages.h"

namespace pelok {

namespace {

// ---------------------------------------------------------------------------------------
// 機能: device support, each switch taking effect after a restart.

class TDeviceSettingPage : public TSettingPage {
 public:
  explicit TDeviceSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssDevice, QStringLiteral("SheetDevice"), QStringLiteral("機能")) {
    auto* layout = new QVBoxLayout(Sheet());
    for (TSwitch& item : FSwitches) {
      item.Box = new QCheckBox(item.Caption, Sheet());
      item.Box->setObjectName(item.Name);
      layout->addWidget(item.Box);
    }
    layout->addStretch(1);
  }

  void Load(TSettingLoadStep) override {
    for (TSwitch& item : FSwitches) item.Box->setChecked(Stored(item));
  }

  void Save() override {
    for (TSwitch& item : FSwitches)
      if (item.Box->isChecked() != Stored(item)) Dialog().SetRequireRestart(true);
    for (TSwitch& item : FSwitches) {
      if (item.InShared)
        Shared().WriteBool(item.Section, QStringLiteral("Enabled"), item.Box->isChecked());
      else
        Local().WriteBool(item.Section, QStringLiteral("Enabled"), item.Box->isChecked());
    }
  }

 private:
  struct TSwitch {
    QString Name;
    QString Caption;
    QString Section;
    bool InShared;
    QCheckBox* Box = nullptr;
  };

  bool Stored(const TSwitch& AItem) const {
    return AItem.InShared ? Shared().ReadBool(AItem.Section, QStringLiteral("Enabled"), false)
                          : Local().ReadBool(AItem.Section, QStringLiteral("Enabled"), false);
  }

  std::array<TSwitch, 4> FSwitches{{
      {QStringLiteral("CBoxDeviceReceiptPrinter"),
       QStringLiteral("レシート印刷　　(※別途レシートプリンタが必要です)"),
       QStringLiteral("Receipt"), false},
      {QStringLiteral("CBoxDeviceCTI"),
       QStringLiteral("ナンバーディスプレイ　　(※別途機器が必要です)"),
       QStringLiteral("NumberDisplay"), false},
      {QStringLiteral("CBoxDeviceCardReader"),
       QStringLiteral("カードシステム　　(※別途機器が必要です)"), QStringLiteral("CardReader"),
       false},
      {QStringLiteral("CBoxDeviceICReader"),
       QStringLiteral("ICカードリーダ　　(※別途機器が必要です)"), QStringLiteral("ICReader"), true},
  }};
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
    for (int g = 0; g < 5; ++g) {
      auto* box = new QGroupBox(groups[g].Group, Sheet());
      auto* grid = new QGridLayout(box);
      for (int i = 0; i < 2; ++i) {
        TField& field = FFields[size_t(g * 2 + i)];
        field.Edit = NewEdit(box, field.Name, 60);
        field.Edit->setAlignment(Qt::AlignRight);
        TSettingDialog::SetDigitsOnly(field.Edit);
        if (field.LabelFirst) AddSettingLabel(grid, i, 0, field.Label);
        grid->addWidget(field.Edit, i, 1);
        AddSettingLabel(grid, i, 2, field.LabelFirst ? groups[g].Unit : field.Label);
      }
      grid->setColumnStretch(3, 1);
      layout->addWidget(box, g / 2, g % 2);
    }
    FPrintRect = new QCheckBox(QStringLiteral("ラベルの枠を印刷する(確認用)"), Sheet());
    FPrintRect->setObjectName(QStringLiteral("CBoxLabelPrintRect"));
    layout->addWidget(FPrintRect, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
  }

  void Load(TSettingLoadStep) override {
    for (TField& field : FFields)
      field.Edit->setText(QString::number(Local().ReadInteger(Section, field.Key, field.Default)));
    FPrintRect->setChecked(Local().ReadBool(Section, QStringLiteral("PrintRect"), false));
  }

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

  void Save() override {
    for (TField& field : FFields)
      Local().WriteInteger(Section, field.Key, SettingTextToInt(field.Edit->text(), field.Default));
    Local().WriteBool(Section, QStringLiteral("PrintRect"), FPrintRect->isChecked());
  }

 private:
  struct TField {
    QString Name;
    QString Key;
    int Default;
    QString Label;
    bool LabelFirst;  // the label stands before the field, else after it
    QString Title;    // how the error message names the field
    QLineEdit* Edit = nullptr;
  };
  const QString Section = QStringLiteral("LabelPrint");

  // In the order the check looks at them: columns, rows, start column and row, paddings,
  // margins, font sizes.
  std::array<TField, 10> FFields{{
      {QStringLiteral("EBoxLabelCols"), QStringLiteral("Cols"), 3, QStringLiteral("列"), false,
       QStringLiteral("ラベル用紙の列")},
      {QStringLiteral("EBoxLabelRows"), QStringLiteral("Rows"), 8, QStringLiteral("段"), false,
       QStringLiteral("ラベル用紙の段")},
      {QStringLiteral("EBoxLabelStartCol"), QStringLiteral("StartCol"), 1, QStringLiteral("列目"),
       false, QStringLiteral("印字開始位置の列目")},
      {QStringLiteral("EBoxLabelStartRow"), QStringLiteral("StartRow"), 1, QStringLiteral("段目"),
       false, QStringLiteral("印字開始位置の段目")},
      {QStringLiteral("EBoxLabelPaddingX"), QStringLiteral("PaddingX"), 5, QStringLiteral("横"),
       true, QStringLiteral("ラベル内の余白(横)")},
      {QStringLiteral("EBoxLabelPaddingY"), QStringLiteral("PaddingY"), 5, QStringLiteral("縦"),
       true, QStringLiteral("ラベル内の余白(縦)")},
      {QStringLiteral("EBoxLabelMarginX"), QStringLiteral("MarginX"), 0, QStringLiteral("横"), true,
       QStringLiteral("用紙の余白(横)")},
      {QStringLiteral("EBoxLabelMarginY"), QStringLiteral("MarginY"), 0, QStringLiteral("縦"), true,
       QStringLiteral("用紙の余白(縦)")},
      {QStringLiteral("EBoxLabelAddressFontSize"), QStringLiteral("AddressFontSize"), 10,
       QStringLiteral("住所"), true, QStringLiteral("文字サイズ(住所)")},
      {QStringLiteral("EBoxLabelNameFontSize"), QStringLiteral("NameFontSize"), 12,
       QStringLiteral("名前"), true, QStringLiteral("文字サイズ(名前)")},
  }};
  QCheckBox* FPrintRect = nullptr;
};

}  // namespace

std::unique_ptr<TSettingPage> NewDeviceSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TDeviceSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewLabelPrintSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TLabelPrintSettingPage>(ADialog);
}

}  // namespace pelok
