// The settings dialog's pages for the program-wide defaults (全般) and the number formats
// of exported IDs (エクスポート).

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "databases/settings/exportsettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/eras.h"
#include "ui/common/settingbinding.h"
#include "ui/common/settingpages.h"

namespace pelok {

namespace {

// Provides two tab pages of settings: the program-wide defaults and the number formats of exported
// IDs. Each constructor builds the controls and ties them to fields of settings records through
// bindings, which read and write nothing until Load or Save passes them a store. The tax type
// lives in the shared settings, while the birthday era, the shop choice at start and the export
// formats belong to the workstation's file. Load reacts only to the page's own step, and the two
// functions at the end hand the pages to the dialog.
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
    // The box lists the eras in the order AttachJpEras gives them. Loading and saving treat the
    // box index as a position in the era list, so the lines must keep that list's order.
    for (int i = 0; i < eras.Count(); ++i) names << eras.Strings(i);
    FEra = NewSettingCombo(birthday, QStringLiteral("ComboJpYearType"), names);
    birthdayLayout->addWidget(FEra, 0, 1);
    birthdayLayout->setColumnStretch(2, 1);
    layout->addWidget(birthday);
    FSelectShop = NewCheck(sheet, QStringLiteral("CBoxSelectShopOnStart"),
                           QStringLiteral("起動時に店舗を選択する"));
    layout->addWidget(FSelectShop);
    layout->addStretch();
    // Read at the next start: menus made from then on take it.
    FTax.Bind(FTaxType, &TTaxSettings::DefaultTaxType);
    // An empty text selects none; no selection stores the default era.
    FDate.Add(
        [this](const TDateSettings& A) {
          // FindJpEra turns the stored name into a box index, and an index of -1 clears the
          // selection.
          FEra->setCurrentIndex(FindJpEra(A.DefaultBirthdayYearType));
        },
        [this](TDateSettings& A) {
          const int era = FEra->currentIndex();
          // The era is stored by name, not by index. With nothing selected the index is -1, which
          // must not reach Names, so the value comes from a freshly constructed TDateSettings
          // instead.
          A.DefaultBirthdayYearType =
              era >= 0 ? JpEraList().Names(era) : TDateSettings().DefaultBirthdayYearType;
        });
    FStart.Bind(FSelectShop, &TStartSettings::SelectShopOnStart);
  }

  void Load(TSettingLoadStep AStep) override {
    // Other load steps are ignored, so the controls are filled once per showing, at lsGeneral.
    if (AStep != lsGeneral) return;
    FTax.Load(Shared());
    FDate.Load(Local());
    FStart.Load(Local());
  }

  void Save() override {
    FStart.Save(Local());
    FDate.Save(Local());
    // The tax type goes to the shared settings, the two bindings before it to the workstation's
    // file. Passing the wrong store would put the value where Load does not look for it.
    FTax.Save(Shared());
  }

 private:
  QComboBox* FTaxType;
  QComboBox* FEra;
  QCheckBox* FSelectShop;
  TSettingBinding<TTaxSettings> FTax{ReadTaxSettings, WriteTaxSettings};
  TSettingBinding<TDateSettings> FDate{ReadDateSettings, WriteDateSettings};
  TSettingBinding<TStartSettings> FStart{ReadStartSettings, WriteStartSettings};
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
    // The formats are made of digits, so both boxes refuse other characters as they are typed.
    for (QLineEdit* edit : {FShopID, FStaffID}) TSettingDialog::SetDigitsOnly(edit);
    auto* note = new QLabel(QStringLiteral(
        "※「0」は通常の出力、「000」は「001」のように前に0が付加されて桁が揃うように出力されます"));
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
    layout->addStretch();
    // An emptied box stores the default.
    FExport.Bind(FShopID, &TExportSettings::ShopIDFormat);
    FExport.Bind(FStaffID, &TExportSettings::StaffIDFormat);
  }

  void Load(TSettingLoadStep AStep) override {
    // FExport fills both boxes in one go, and only at the page's own step.
    if (AStep == lsExport) FExport.Load(Local());
  }

  void Save() override { FExport.Save(Local()); }

 private:
  QLineEdit* FShopID;
  QLineEdit* FStaffID;
  // One binding serves both formats, since they are fields of the same record and share its reader
  // and writer.
  TSettingBinding<TExportSettings> FExport{ReadExportSettings, WriteExportSettings};
};

}  // namespace

// The page class is local to this file, so other code gets the page only through this function.
// The caller owns the page; its sheet belongs to the dialog's page control.
std::unique_ptr<TSettingPage> NewGeneralSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TGeneralSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewExportSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TExportSettingPage>(ADialog);
}

}  // namespace pelok
