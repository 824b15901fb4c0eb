#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "databases/settings/applicationsettings.h"
#include "devices/cardreader.h"
#include "tests/support/cardrig.h"
#include "tests/ui/common/settingdialogfixture.h"
#include "ui/common/settingdialog.h"

namespace pelok {
namespace {

// pcscd with the virtual reader and the card emulator of the devices' tests. The client
// library reads the daemon's socket once, so every test of this program looks for the
// rig's daemon; until a test starts it, there is none.
test::TCardRigEnvironment* const CardRig = static_cast<test::TCardRigEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new test::TCardRigEnvironment(PELOK_CARD_EMULATOR)));

class SettingGeneralPagesTest : public test::TSettingDialogTest {
 protected:
};

TEST_F(SettingGeneralPagesTest, TheDefaultsShowAndStoreAsTheyAreRead) {
  struct TCase {
    QString StoredEra;
    int ShownEra;  // -1: none
    QString SavedEra;
  };
  // An era the list cannot show stays as stored while the user leaves the list alone.
  const TCase cases[] = {{"H", 3, "H"}, {"", -1, ""}, {"X", -1, "X"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.StoredEra.toStdString());
    FLocalSetting->WriteString("Date", "DefaultBirthdayYearType", c.StoredEra);
    EXPECT_TRUE(Run({ssGeneral}, [&] {
      EXPECT_EQ(Find<QComboBox>("ComboJpYearType")->currentIndex(), c.ShownEra);
      EXPECT_EQ(Find<QComboBox>("ComboDefaultTaxType")->currentText(), "税別");
    }));
    EXPECT_EQ(FLocalSetting->ReadString("Date", "DefaultBirthdayYearType", "?"), c.SavedEra);
  }
  EXPECT_TRUE(Run({ssGeneral}, [&] {
    Find<QComboBox>("ComboDefaultTaxType")->setCurrentIndex(2);
    Find<QCheckBox>("CBoxSelectShopOnStart")->setChecked(true);
  }));
  EXPECT_EQ(FApplicationSetting->ReadInteger("Tax", "DefaultTaxType", -1), 2);
  EXPECT_TRUE(FLocalSetting->ReadBool("Application", "SelectShopOnStart", false));
}

TEST_F(SettingGeneralPagesTest, AnEmptiedExportFormatStoresTheDefault) {
  FLocalSetting->WriteString("Export", "StaffIDFormat", "00");
  EXPECT_TRUE(Run({ssExport}, [&] {
    EXPECT_EQ(Find<QLineEdit>("EBoxExportShopID")->text(), "0");
    Find<QLineEdit>("EBoxExportShopID")->setText("000");
    Find<QLineEdit>("EBoxExportStaffID")->clear();
  }));
  EXPECT_EQ(FLocalSetting->ReadString("Export", "ShopIDFormat", "?"), "000");
  EXPECT_EQ(FLocalSetting->ReadString("Export", "StaffIDFormat", "?"), "0");
}

TEST_F(SettingGeneralPagesTest, TheCardPageShowsTheStoredValuesAndSavesThemInItsForms) {
  RegisterCardReader("NATEC", NewCardReader<TCardReader>);
  FLocalSetting->WriteBool("CardReader", "Enabled", true);
  FLocalSetting->WriteString("CardReader", "Type", "UNKNOWN");
  FLocalSetting->WriteInteger("CardReader", "PrintStyle", 2);
  FLocalSetting->WriteBool("CardReader", "HideConfirm", true);
  FApplicationSetting->WriteString("CardSystem", "PrintLines", "#顧客名# 様\r\n");
  EXPECT_TRUE(Run({ssCardReader}, [&] {
    EXPECT_EQ(Find<QComboBox>("ComboCardReaderType")->currentIndex(), -1);
    EXPECT_TRUE(Find<QRadioButton>("RadioCardSystemPrintStyle_V")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CBoxHideConfirm")->isChecked());
    EXPECT_EQ(Find<QPlainTextEdit>("MBoxCardSystemPrintLine")->toPlainText(), "#顧客名# 様\n");
    test::SaveScreenshot(Dialog(), "settings-cardreader.png");
    Find<QPlainTextEdit>("MBoxCardSystemPrintLine")->setPlainText("一行目\n二行目");
    Find<QLineEdit>("EBoxCardSystemPrintPosX")->clear();
    // Checked: ask before writing.
    Find<QCheckBox>("CBoxHideConfirm")->setChecked(true);
  }));
  // What the page could not show and the user left alone stays as stored.
  EXPECT_EQ(FLocalSetting->ReadString("CardReader", "Type", "?"), "UNKNOWN");
  EXPECT_EQ(FLocalSetting->ReadInteger("CardReader", "PrintStyle", 0), 2);
  EXPECT_FALSE(FLocalSetting->ReadBool("CardReader", "HideConfirm", true));
  // The cleared position is the 0 it showed: nothing changed, nothing written.
  EXPECT_FALSE(FLocalSetting->ValueExists("CardReader", "PrintPosX"));
  EXPECT_EQ(FApplicationSetting->ReadString("CardSystem", "PrintLines", "?"),
            "一行目\r\n二行目\r\n");
}

// The card preview pictures the card in the chosen orientation with its printable area,
// and follows a click of either orientation.
TEST_F(SettingGeneralPagesTest, TheCardPreviewFollowsTheOrientation) {
  FLocalSetting->WriteBool("CardReader", "Enabled", true);
  FLocalSetting->WriteInteger("CardReader", "PrintStyle", 1);
  Run(
      {ssCardReader},
      [&] {
        struct TCase {
          const char* Radio;
          QSize Card;
          const char* X;
          const char* Y;
          const char* XDesc;
          const char* YDesc;
        };
        for (const TCase& c : {TCase{"RadioCardSystemPrintStyle_H",
                                     {66, 100},
                                     "x → 304",
                                     "  y\n ↓\n459",
                                     "増やすと右に移動",
                                     "増やすと下に移動"},
                               TCase{"RadioCardSystemPrintStyle_V",
                                     {100, 66},
                                     "304\n ↑\n  x",
                                     "y → 459",
                                     "増やすと上に移動",
                                     "増やすと右に移動"},
                               TCase{"RadioCardSystemPrintStyle_H",
                                     {66, 100},
                                     "x → 304",
                                     "  y\n ↓\n459",
                                     "増やすと右に移動",
                                     "増やすと下に移動"}}) {
          SCOPED_TRACE(c.Radio);
          auto* radio = Find<QRadioButton>(c.Radio);
          if (!radio->isChecked()) radio->click();
          QWidget* card = Find<QWidget>("ShapeCard");
          EXPECT_EQ(card->size(), c.Card);
          EXPECT_TRUE(Find<QWidget>("PanelCardPreview")->rect().contains(card->geometry()));
          EXPECT_EQ(Find<QLabel>("LabelCardSystemX")->text(), c.X);
          EXPECT_EQ(Find<QLabel>("LabelCardSystemY")->text(), c.Y);
          EXPECT_EQ(Find<QLabel>("LabelCardSystemXDesc")->text(), c.XDesc);
          EXPECT_EQ(Find<QLabel>("LabelCardSystemYDesc")->text(), c.YDesc);
          if (c.Card.width() > c.Card.height())
            test::SaveScreenshot(Dialog(), "settings-cardreader-landscape.png");
        }
      },
      false);
}

// Without the smart-card service the page opens with an empty list; a reader not listed
// now stays stored while the user chooses none, an emptied interval stores the default.
TEST_F(SettingGeneralPagesTest, TheICReaderPageSavesTheListedReaderAndTheInterval) {
  FLocalSetting->WriteString("ICReader", "ReaderName", "NOT CONNECTED");
  FLocalSetting->WriteInteger("ICReader", "Interval", 100);
  EXPECT_TRUE(Run({ssICReader}, [&] {
    EXPECT_EQ(Find<QComboBox>("ComboICReaderNames")->currentIndex(), -1);
    EXPECT_EQ(Find<QLineEdit>("EBoxICReaderInterval")->text(), "100");
    Find<QLineEdit>("EBoxICReaderInterval")->clear();
  }));
  EXPECT_EQ(FLocalSetting->ReadString("ICReader", "ReaderName", "?"), "NOT CONNECTED");
  EXPECT_EQ(FLocalSetting->ReadInteger("ICReader", "Interval", -1), 60);
}

// With the rig's reader connected: the reader is listed, chosen and saved, and the test
// read shows the IDm of the card on it.
TEST_F(SettingGeneralPagesTest, TheICReaderPageListsTheConnectedReaderAndReadsACard) {
  QString failure;
  test::TCardRig& rig = CardRig->Rig(failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  ASSERT_TRUE(rig.Remove());
  ASSERT_TRUE(rig.Insert(test::FeliCaAtr,
                         "0123456789ABCDEF"
                         "9000"));
  const QString reader = QStringLiteral("PELOK Test Reader 00 00");
  FLocalSetting->WriteString("ICReader", "ReaderName", reader);
  // The prompt to hold the card, then the result.
  FBoxes.Expect(mrOk);
  FBoxes.Expect(mrOk);
  EXPECT_TRUE(Run({ssICReader}, [&] {
    auto* names = Find<QComboBox>("ComboICReaderNames");
    // The virtual reader's slots, each a reader; the card is in the first.
    EXPECT_GE(names->count(), 1);
    EXPECT_EQ(names->currentText(), reader);
    Find<QPushButton>("ButtonICReaderTest")->click();
    test::SaveScreenshot(Dialog(), "settings-icreader.png");
  }));
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[1].Text,
            "カードの読み取りに成功しました\r\n\r\nカードID(IDm)\r\n0123456789ABCDEF");
  EXPECT_EQ(FLocalSetting->ReadString("ICReader", "ReaderName", "?"), reader);
  ASSERT_TRUE(rig.Remove());
}

}  // namespace
}  // namespace pelok
