// The settings dialog's pages for the program-wide defaults (全般) and the number formats
// of exported IDs (エクスポート).

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "databases/applicationsettings.h"
#include "databases/inifiles.h"
#include "lib/eras.h"
#include "ui/common/settingpages.h"

namespace pelok {

namespace {

class TGeneralSettingPage : public TSettingPage {
 public:
  explicit TGeneralSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssGeneral, QStringLiteral("SheetGeneral"), QStringLiteral("全般")) {
    QWidget* sheet = Sheet();
    auto* layout = new QVBoxLayout(sheet);
    auto* tax = new QGridLayout;
    AddSettingLabel(tax, 0, 0, QStringLiteral("標準の税種別"));
    FTaxType =
        NewSettingCombo(sheet, QStringLiteral("ComboDefaultTaxType"),
                        {QStringLiteral("税なし"), QStringLiteral("税別"), QStringLiteral("税込")});
    tax->addWidget(FTaxType, 0, 1);
    tax->setColumnStretch(2, 1);
    layout->addLayout(tax);
    auto* birthday = new QGroupBox(QStringLiteral("誕生日"), sheet);
    auto* birthdayLayout = new QGridLayout(birthday);
    AddSettingLabel(birthdayLayout, 0, 0, QStringLiteral("標準の年指定方法"));
    TStringList eras;
    AttachJpEras(eras, true);
    QStringList names;
    for (int i = 0; i < eras.Count(); ++i) names << eras.Strings(i);
    FEra = NewSettingCombo(birthday, QStringLiteral("ComboJpYearType"), names);
    birthdayLayout->addWidget(FEra, 0, 1);
    birthdayLayout->setColumnStretch(2, 1);
    layout->addWidget(birthday);
    FSelectShop = NewCheck(sheet, QStringLiteral("CBoxSelectShopOnStart"),
                           QStringLiteral("起動時に店舗を選択する"));
    layout->addWidget(FSelectShop);
    layout->addStretch();
  }

  void Load(TSettingLoadStep AStep) override {
    if (AStep != lsGeneral) return;
    const int tax =
        Shared().ReadInteger(QStringLiteral("Tax"), QStringLiteral("DefaultTaxType"), 1);
    FTaxType->setCurrentIndex(tax >= 0 && tax < FTaxType->count() ? tax : -1);
    const QString era = Local().ReadString(
        QStringLiteral("Date"), QStringLiteral("DefaultBirthdayYearType"), QStringLiteral("S"));
    // An empty text selects none.
    FEra->setCurrentIndex(FindJpEra(era));
    FSelectShop->setChecked(Local().ReadBool(QStringLiteral("Application"),
                                             QStringLiteral("SelectShopOnStart"), false));
  }

  void Save() override {
    Local().WriteBool(QStringLiteral("Application"), QStringLiteral("SelectShopOnStart"),
                      FSelectShop->isChecked());
    const int era = FEra->currentIndex();
    Local().WriteString(QStringLiteral("Date"), QStringLiteral("DefaultBirthdayYearType"),
                        era >= 0 ? JpEraList().Names(era) : QStringLiteral("S"));
    // Read at the next start: menus made from then on take it.
    if (FTaxType->currentIndex() >= 0)
      Shared().WriteInteger(QStringLiteral("Tax"), QStringLiteral("DefaultTaxType"),
                            FTaxType->currentIndex());
  }

 private:
  QComboBox* FTaxType;
  QComboBox* FEra;
  QCheckBox* FSelectShop;
};

class TExportSettingPage : public TSettingPage {
 public:
  explicit TExportSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssExport, QStringLiteral("SheetExport"),
                     QStringLiteral("エクスポート")) {
    QWidget* sheet = Sheet();
    auto* layout = new QVBoxLayout(sheet);
    auto* group = new QGroupBox(QStringLiteral("数値データの書式"), sheet);
    auto* grid = new QGridLayout(group);
    AddSettingLabel(grid, 0, 0, QStringLiteral("店舗ID"));
    FShopID = NewEdit(group, QStringLiteral("EBoxExportShopID"), 80);
    grid->addWidget(FShopID, 0, 1);
    AddSettingLabel(grid, 1, 0, QStringLiteral("スタッフID"));
    FStaffID = NewEdit(group, QStringLiteral("EBoxExportStaffID"), 80);
    grid->addWidget(FStaffID, 1, 1);
    for (QLineEdit* edit : {FShopID, FStaffID}) TSettingDialog::SetDigitsOnly(edit);
    auto* note = new QLabel(QStringLiteral(
        "※「0」は通常の出力、「000」は「001」のように前に0が付加されて桁が揃うように出力されます"));
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
    layout->addStretch();
  }

  void Load(TSettingLoadStep AStep) override {
    if (AStep != lsExport) return;
    FShopID->setText(
        Local().ReadString(Section, QStringLiteral("ShopIDFormat"), QStringLiteral("0")));
    FStaffID->setText(
        Local().ReadString(Section, QStringLiteral("StaffIDFormat"), QStringLiteral("0")));
  }

  void Save() override {
    // An emptied box stores the default.
    auto format = [](const QLineEdit* AEdit) {
      return AEdit->text().isEmpty() ? QStringLiteral("0") : AEdit->text();
    };
    Local().WriteString(Section, QStringLiteral("ShopIDFormat"), format(FShopID));
    Local().WriteString(Section, QStringLiteral("StaffIDFormat"), format(FStaffID));
  }

 private:
  const QString Section = QStringLiteral("Export");
  QLineEdit* FShopID;
  QLineEdit* FStaffID;
};

}  // namespace

std::unique_ptr<TSettingPage> NewGeneralSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TGeneralSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewExportSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TExportSettingPage>(ADialog);
}

}  // namespace pelok
