/*
 * Drives the staff list screen against a small stored staff and checks what it lists, sorts,
 * deletes, exports and prints. SetUp stores 27 members over three shops, and a test then calls
 * Open, which builds a fresh form and fills its list. Settings go into the local or application
 * setting before the step that reads them. Answers to message boxes and dialogs are queued in
 * FBoxes and FModals before the action that raises them, because the action blocks until it is
 * answered. The expected row counts depend on the exact members stored in SetUp.
 */
#include "ui/masters/stafflistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include "lib/encoding.h"
#include "lib/masterfactory.h"
#include "lib/shops.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/masterlistform.h"
#include "ui/masters/staffeditor.h"
#include "ui/masters/stafflabels.h"

namespace pelok {
namespace {

// The counts in the tests come from this stock: 24 members belong to A; B has two live members,
// one of them suspended, and one deleted. Adding or dropping a member here shifts the row counts,
// the label counts and the hash of the export.
class StaffListFormTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before FDb is used.
    if (HasFatalFailure()) return;
    FShopA = AddShop(1, "A店", skBeauty);
    FShopB = AddShop(2, "B店", skBeauty);
    AddShop(3, "本部", skOffice);
    AddMaster("SERVICE", "HAIR");
    AddMaster("SERVICE", "NAIL");
    // 24 members of A: odd ones 山田, even ones 佐藤; the first has no first name.
    for (int i = 1; i <= 24; ++i)
      AddStaff(i % 2 ? "山田" : "佐藤",
               i == 1 ? QString() : QStringLiteral("%1").arg(i, 2, 10, QChar('0')), FShopA);
    // Belongs to B but is also displayed at A, so A's tab has 24 rows by shop and 25 by display
    // shop.
    FDisplaysA = AddStaff("鈴木", "花子", FShopB, FShopA);
    FDeleted = AddStaff("田中", "一郎", FShopB);
    // The member is stored first and deleted by key afterwards, so the row exists and only carries
    // the deleted mark.
    FDb->DeleteStaff(FDeleted);
    AddStaff("高橋", "次郎", FShopB, {}, true);
  }
  void TearDown() override {
    // The form is a fixture member and would otherwise outlive the base TearDown, since members
    // are destroyed only with the fixture.
    FForm.reset();
    test::TScreenTest::TearDown();
  }
  QString AddShop(int AID, const QString& AName, TShopKind AKind) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    shop.SetKind(AKind);
    FDb->SaveShop(&shop);
    return shop.Key();
  }
  QString AddMaster(const QString& AType, const QString& AName) {
    auto item = CreateMasterItem(AType);
    item->SetName(AName);
    FDb->SaveMaster(item.get());
    return item->Key();
  }
  QString AddStaff(const QString& AFamily, const QString& AFirst, const QString& AShop,
                   const QString& ADisplayAlso = {}, bool ASuspended = false) {
    TStaff staff;
    staff.SetFamilyName(AFamily);
    staff.SetFirstName(AFirst);
    // Only the 山田 members get the kana やまだ, which lets a kana keyword pick out exactly the 12 odd
    // ones.
    staff.SetKanaFamilyName(AFamily == "山田" ? "やまだ" : "かな");
    staff.SetShopKey(AShop);
    staff.DisplayShopKeys().Add(AShop);
    if (!ADisplayAlso.isEmpty()) staff.DisplayShopKeys().Add(ADisplayAlso);
    staff.SetSuspended(ASuspended);
    staff.SetStaffKind(skManagement);  // no shop or visit kinds needed to save an edit
    // Mixes both kinds of line break on purpose: the export has to turn each into one space.
    staff.SetMemo("一行目\n二行目\r\n三行目");
    FDb->SaveStaff(&staff);
    // Nothing above sets an ID or a key, so the key is read only after the save.
    return staff.Key();
  }
  // Calling it again replaces the form: a reference or widget pointer from an earlier call is dead
  // afterwards.
  TStaffListForm& Open() {
    FForm = std::make_unique<TStaffListForm>();
    Prepare(*FForm);
    FForm->resize(1100, 600);
    FForm->show();
    FForm->RefreshDisplay();
    return *FForm;
  }
  int Rows() const { return int(FForm->ShownStaffs().size()); }
  bool Shown(const QString& AKey) const {
    for (TStaff* staff : FForm->ShownStaffs())
      if (staff->Key() == AKey) return true;
    return false;
  }
  void SetLayout(const char* AKey, int AValue) {
    FLocalSetting->WriteInteger("LabelPrint", AKey, AValue);
  }
  // A PDF printer at 600 dpi on A4 without margins.
  void UsePdf() {
    FPdf = FFolder.filePath("labels.pdf");
    FPrinters.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *FPrinters.PdfPrinter;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FPdf);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // With the full page the painter's origin is the corner of the paper, so labels are exact
    // thirds and eighths of the sheet and the tests can cut them out by division.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  }
  // Prints through the action, the print dialog confirmed.
  void PrintBarcodes() {
    // Queued first, because the dialog runs inside the action below. The click on OK gives the
    // answer, so the handler itself returns mrNone.
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    FForm->ActionPrintBarcodeExecute();
  }

  std::unique_ptr<TStaffListForm> FForm;
  // The pinned day also shows in the export: AddStaff sets no joining date, yet the row reads
  // 2025年4月10日.
  test::TPinnedClock FClock{FromQDate(QDate(2025, 4, 10))};
  test::TFakePrinters FPrinters;
  QString FPdf;
  QString FShopA, FShopB, FDisplaysA, FDeleted;
};

TEST_F(StaffListFormTest, TabsKeywordAndDisplayShops) {
  TStaffListForm& form = Open();
  EXPECT_EQ(form.Title(), "スタッフ管理");
  // One tab for everybody and one for each of the three shops; tab 1 is A and tab 2 is B.
  ASSERT_EQ(form.TabsMain()->count(), 4);
  EXPECT_EQ(form.TabsMain()->tabText(0), "全てのスタッフ");
  // 24 of A plus the two live members of B; being suspended does not hide a member.
  EXPECT_EQ(Rows(), 26);  // the deleted member stays hidden
  EXPECT_EQ(form.Grid()->ColCount(), 10);
  form.TabsMain()->setCurrentIndex(1);
  EXPECT_EQ(Rows(), 24);
  EXPECT_FALSE(Shown(FDisplaysA));
  test::SaveScreenshot(form, "staff-list.png");

  // Closing the option panel stores the option and lists the member displayed at A.
  form.ToggleOption();
  form.CBoxShowByDisplayShop()->setChecked(true);
  EXPECT_TRUE(form.ToggleOption());
  EXPECT_EQ(Rows(), 25);
  EXPECT_TRUE(Shown(FDisplaysA));
  EXPECT_TRUE(FLocalSetting->ReadBool("StaffList", "ShowByDisplayShop", false));

  struct Case {
    const char* Keyword;
    int Rows;
  };
  // Blanks filter nothing, a family name or its kana finds 12 of the 24, and a part of a name is
  // enough. 鈴 finds its one member only because the display-shop option is still on.
  for (const Case& c : {Case{"  ", 25}, Case{"佐藤", 12}, Case{"やまだ", 12}, Case{"鈴", 1}}) {
    form.EBoxKeyword()->setText(c.Keyword);
    form.RefreshStaffList();
    EXPECT_EQ(Rows(), c.Rows) << c.Keyword;
  }
}

TEST_F(StaffListFormTest, HeaderClicksSortDescendingThenAscending) {
  TStaffListForm& form = Open();
  form.SortByColumn(TStaffListForm::scName);
  // Kept as a copy, because the next click reorders what the form shows.
  const QList<TStaff*> descending = form.ShownStaffs();
  EXPECT_EQ(descending.first()->FamilyName(), "高橋");
  // Row 0 is the header, so the first member stands in row 1.
  EXPECT_EQ(form.Grid()->Cells(TStaffListForm::scName, 1), "高橋 次郎");
  form.SortByColumn(TStaffListForm::scName);
  const QList<TStaff*> ascending = form.ShownStaffs();
  // The full names are distinct, so reversing the order swaps the two ends exactly.
  EXPECT_EQ(ascending.first(), descending.last());
  EXPECT_EQ(ascending.last(), descending.first());
  // Equal names keep the display order: 山田 (no first name) before 山田 03.
  form.SortByColumn(TStaffListForm::scShortName);
  form.SortByColumn(TStaffListForm::scShortName);
  EXPECT_EQ(form.ShownStaffs().first()->ID(), 1);
}

TEST_F(StaffListFormTest, DeleteAndRestore) {
  TStaffListForm& form = Open();
  form.Grid()->SetRow(1);
  TStaff* staff = form.SelectedStaff();
  ASSERT_TRUE(staff);
  const QString key = staff->Key();
  // The same action deletes or restores; its text follows the selected member.
  EXPECT_EQ(form.ActionDel()->text(), "削除");
  FBoxes.Expect(mrYes);
  form.ActionDelExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text, " 山田 を削除します。\r\nよろしいですか？");
  EXPECT_FALSE(Shown(key));
  // Deleting only marks the member: the record still loads by its key, which is what makes the
  // restore below possible.
  EXPECT_TRUE(FDb->LoadStaff(key)->Deleted());

  form.ToggleOption();
  form.CBoxShowDeleted()->setChecked(true);
  form.ToggleOption();
  ASSERT_TRUE(Shown(key));
  int row = 1;
  while (form.Grid()->Objects(0, row) != staff) ++row;
  form.Grid()->SetRow(row);
  EXPECT_EQ(form.ActionDel()->text(), "復元");
  TCellParam param;
  // Asks the handler directly for the cell's look, so the grey of a deleted member is checked
  // without reading pixels.
  form.Grid()->OnGetCellParam(form.Grid(), TStaffListForm::scName, row, param);
  EXPECT_EQ(param.TextColor, form.palette().color(QPalette::Disabled, QPalette::Text));
  FBoxes.Expect(mrYes);
  form.ActionDelExecute();
  EXPECT_FALSE(FDb->LoadStaff(key)->Deleted());
}

TEST_F(StaffListFormTest, ExportIgnoresKeywordAndWritesCp932) {
  TStaffListForm& form = Open();
  form.TabsMain()->setCurrentIndex(1);
  form.EBoxKeyword()->setText("山");
  form.RefreshStaffList();
  EXPECT_EQ(form.ExportFileName(), "スタッフ一覧 - A店.csv");
  const QString file = FFolder.filePath("staff.csv");
  // The keyword 山 leaves 12 rows on the screen, but the export follows the tab alone and returns
  // 24, the header not counted.
  EXPECT_EQ(form.ExportStaffs(file), 24);
  const QByteArray bytes = test::ReadFileBytes(file);
  const QString header =
      "ID,名前,ふりがな,性別,ランク,所属店舗,誕生日,入社日,マイナンバー,状態,備考\r\n";
  EXPECT_TRUE(bytes.startsWith(EncodeCp932(header)));
  const QStringList lines = DecodeCp932(bytes).split("\r\n");
  ASSERT_EQ(lines.size(), 26);  // the header, 24 members, the final line break
  // The empty first name leaves a trailing space in the quoted name, and the three memo lines are
  // joined by single spaces.
  EXPECT_EQ(lines[1], "1,\"山田 \",やまだ,不明,,A店,,2025年4月10日,,,\"一行目 二行目 三行目\"");
  EXPECT_FALSE(lines.join("").contains("鈴木"));
  // The whole file, byte for byte, as the list has always written it.
  EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString(),
            "7b9e4673595b4776a8ab1bb3965e43a4b89670ed");

  // A folder cannot be written as a file: one box names it.
  FBoxes.Expect(mrOk);
  EXPECT_EQ(form.ExportStaffs(FFolder.path()), 0);
  EXPECT_EQ(FBoxes.Boxes().back().Text, "ファイルの保存に失敗しました\r\n" + FFolder.path());
}

TEST_F(StaffListFormTest, BarcodeActionsFollowTheSetting) {
  EXPECT_FALSE(Open().ActionPrintBarcode()->isVisible());
  const QToolButton* button = FForm->FindToolButton(FForm->ActionPrintBarcode());
  // Either no button or a hidden one will do, so the null test must come first.
  EXPECT_TRUE(!button || button->isHidden());
  // Written between two calls of Open, so the second form starts with the setting on.
  FLocalSetting->WriteBool("TimeCardEditor", "UseBarcode", true);
  EXPECT_TRUE(Open().ActionPrintBarcode()->isVisible());
  EXPECT_TRUE(FForm->ActionPrintBarcodeSetting()->isVisible());
  ASSERT_TRUE(FForm->FindToolButton(FForm->ActionPrintBarcode()));
  EXPECT_FALSE(FForm->FindToolButton(FForm->ActionPrintBarcode())->isHidden());
}

TEST_F(StaffListFormTest, LabelsFillOneSheetAndTheirBarcodesScan) {
  UsePdf();
  TStaffListForm& form = Open();
  form.TabsMain()->setCurrentIndex(1);
  PrintBarcodes();
  // The default layout is 3 columns by 8 rows, so the 24 labels of A fill one sheet exactly.
  EXPECT_EQ(test::PdfPageCount(FPdf), 1);
  EXPECT_EQ(FPrinters.Jobs, 1);
  ASSERT_FALSE(FApplicationLog.Entries.isEmpty());
  EXPECT_EQ(FApplicationLog.Entries.last(), "6|スタッフバーコードの印字:24件");

  // The first page at 600 dpi: every barcode reads back as its staff key.
  const QString stem = FFolder.filePath("page");
  // Renders at the printer's own 600 dpi, so pixels match printed dots. With -singlefile the name
  // is the stem plus .png, without a page number. The tool must be on the path.
  ASSERT_EQ(
      QProcess::execute("pdftoppm", {"-r", "600", "-gray", "-png", "-singlefile", FPdf, stem}), 0);
  // The page has about 35 million pixels, some 140 MB at four bytes each. The limit is in
  // megabytes and holds for the whole process, not just this test.
  QImageReader::setAllocationLimit(512);
  QImage page(stem + ".png");
  ASSERT_FALSE(page.isNull());
  page.scaledToWidth(page.width() / 4, Qt::SmoothTransformation)
      .save(QDir(qEnvironmentVariable("PELOK_SCREENSHOTS", FFolder.path()))
                .filePath("staff-labels.png"));
  const int width = page.width() / 3;
  const int height = page.height() / 8;
  const QList<TStaff*> shown = form.ShownStaffs();
  // The first label, one from the middle and the last.
  for (int i : {0, 4, 23}) {
    // The barcode's third of the label, with the padding as its quiet zone.
    const QRect cell((i % 3) * width, (i / 3) * height + height / 2, width, height / 2);
    const QString crop = FFolder.filePath(QStringLiteral("code%1.png").arg(i));
    ASSERT_TRUE(page.copy(cell).save(crop));
    QProcess zbar;
    zbar.start("zbarimg", {"--quiet", "--raw", crop});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    // The scanner ends its output with a line break, hence the trim. Labels are printed in the
    // order of the shown list.
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), shown[i]->Key());
  }
}

TEST_F(StaffListFormTest, LabelPlacesFollowTheLayout) {
  // PaddingX 5 mm at 600 dpi is 118 dots; the right edge keeps no padding.
  TLabelLayout layout;
  QImage image(4961, 7016, QImage::Format_Grayscale8);
  QPainter painter(&image);
  TStaffLabelPainter labels(painter, layout, 600, 600, image.rect());
  // One label of a 3 by 8 sheet: 4961 / 3 = 1653 and 7016 / 8 = 877, rounded down.
  const TStaffLabelPainter::TParts parts = labels.Parts(QRect(0, 0, 1653, 877));
  EXPECT_EQ(parts.Name.left(), 118);
  EXPECT_EQ(parts.Barcode.left(), 118);
  EXPECT_EQ(parts.Barcode.right(), 1652);
  EXPECT_EQ(parts.Name.height(), 877 / 2);
  // The name takes 438 dots below the padding, so the barcode starts at 556; its 292 dots end
  // before the label's 877.
  EXPECT_EQ(parts.Barcode.top(), 118 + 877 / 2);
  EXPECT_EQ(parts.Barcode.height(), 877 / 3);
  painter.end();

  UsePdf();
  // Places count from 1, so this is the last place of the first sheet: one label of B fits there
  // and the second goes to a new page.
  SetLayout("StartCol", 3);
  SetLayout("StartRow", 8);
  TStaffListForm& form = Open();
  form.TabsMain()->setCurrentIndex(2);  // B: two live members
  PrintBarcodes();
  EXPECT_EQ(test::PdfPageCount(FPdf), 2);
}

TEST_F(StaffListFormTest, ALayoutThatHoldsNoLabelPrintsNothing) {
  TStaffListForm& form = Open();
  struct Case {
    const char* Key;
    int Value;
  };
  for (const Case& c : {Case{"Cols", 0}, Case{"StartCol", 4}}) {
    // Clears the value of the case before, so only one key is wrong at a time.
    FLocalSetting->EraseSection("LabelPrint");
    SetLayout(c.Key, c.Value);
    FBoxes.Expect(mrOk);
    form.ActionPrintBarcodeExecute();  // no print dialog: no modal run is expected
    ASSERT_FALSE(FBoxes.Boxes().empty());
    // The message names the offending key, as in 「StartCol」, where 4 lies beyond the three
    // columns.
    EXPECT_TRUE(FBoxes.Boxes().back().Text.contains(QStringLiteral("「%1」").arg(c.Key)))
        << FBoxes.Boxes().back().Text.toStdString();
  }
  EXPECT_EQ(FPrinters.Jobs, 0);
  EXPECT_TRUE(FApplicationLog.Entries.isEmpty());
}

TEST_F(StaffListFormTest, AddEditAndReorder) {
  TStaffListForm& form = Open();
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = static_cast<TStaffEditor&>(ADialog);
    editor.findChild<QLineEdit*>("EBoxFamilyName")->setText("新人");
    auto* kind = editor.findChild<QComboBox*>("ComboStaffKind");
    kind->setCurrentIndex(skManagement);
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionAddExecute();
  EXPECT_EQ(Rows(), 27);

  // A change of the shop moves the member off the tab; other changes rewrite the row.
  form.TabsMain()->setCurrentIndex(1);
  // Both edits below act on this selection, so the first must leave the row and its member in
  // place.
  form.Grid()->SetRow(2);
  TStaff* staff = form.SelectedStaff();
  ASSERT_TRUE(staff);
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = static_cast<TStaffEditor&>(ADialog);
    editor.findChild<QLineEdit*>("EBoxShortName")->setText("さとう");
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionEditExecute();
  EXPECT_EQ(form.Grid()->Cells(TStaffListForm::scShortName, 2), "さとう");
  EXPECT_EQ(FDb->LoadStaff(staff->Key())->ShortName(), "さとう");
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = static_cast<TStaffEditor&>(ADialog);
    auto* shop = editor.findChild<QComboBox*>("ComboShop");
    shop->setCurrentIndex(2);
    // Qt sends activated only for a choice made by the user, so setting the index in code needs
    // the signal sent by hand.
    emit shop->activated(2);
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionEditExecute();
  EXPECT_FALSE(Shown(staff->Key()));
  EXPECT_EQ(Rows(), 23);

  // The reorder offers the tab's live members; the new order shows from the top.
  FModals.Expect([](QDialog& ADialog) {
    auto& dialog = static_cast<TMasterOrderingDlg&>(ADialog);
    // The header and the 23 members left after the move. The last one is in row 23, and 22 steps
    // up bring it to row 1.
    EXPECT_EQ(dialog.Grid()->RowCount(), 24);
    dialog.Grid()->SetRow(23);
    for (int i = 0; i < 22; ++i) dialog.ButtonUpClick(-1);
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  // Read before the action, which changes who is last.
  const QString last = form.ShownStaffs().last()->Key();
  form.ActionOrderExecute();
  EXPECT_EQ(form.ShownStaffs().first()->Key(), last);
  EXPECT_EQ(FDb->LoadStaff(last)->SortIndex(), 1);
}

TEST_F(StaffListFormTest, WithoutMasterEditOnlyBrowses) {
  FApplicationSetting->WriteBool("AccessControl", "AllowMasterEdit", false);
  TStaffListForm& form = Open();
  EXPECT_FALSE(form.ActionAdd()->isEnabled());
  EXPECT_FALSE(form.ActionOrder()->isEnabled());
  form.Grid()->SetRow(1);
  // Editing stays enabled so that a member can still be opened, while adding, ordering and
  // deleting are off.
  EXPECT_TRUE(form.ActionEdit()->isEnabled());
  EXPECT_FALSE(form.ActionDel()->isEnabled());
  EXPECT_EQ(form.LabelMessage()->text(), "スタッフデータの編集は禁止されています");
}

}  // namespace
}  // namespace pelok
