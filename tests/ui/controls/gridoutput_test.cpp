/*
 * Checks how a grid leaves the screen: as CP932 CSV, through the save dialog or straight to named
 * files, and as printed pages. The tests share one fixture grid whose cells need special treatment
 * in CSV and whose third column is hidden. A dialog answer has to be queued with Answer before the
 * export that opens the dialog. Printing runs Begin, then PrintPage for each page, then End, and
 * the result is read back as text.
 */
#include "ui/controls/gridoutput.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>

#include "lib/encoding.h"
#include "lib/errors.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/pageprinting.h"

namespace pelok {
namespace {

class GridOutputTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    FGrid.SetColCount(3);
    FGrid.SetFixedCols(0);
    FGrid.SetRowCount(3);
    FGrid.SetRows(0, {"名前", "メモ", "隠す"});
    FGrid.SetRows(1, {"山田①", "a,\"b\"", "x"});
    FGrid.SetRows(2, {"=1+2", "", "y"});
    // A width of -1 hides the third column, so 隠す, x and y must not turn up in the exported file.
    FGrid.SetColWidths(2, -1);
  }
  // Answers the save dialog with AName typed in (empty: cancels); FAnswers gets the name it
  // proposed.
  void Answer(const QString& AName) {
    // The handler runs only when the dialog opens, after Answer has returned, so the string is
    // shared between the handler and FAnswers.
    auto proposed = std::make_shared<QString>();
    FModals.Expect([this, AName, proposed](QDialog& ADialog) {
      auto& dialog = dynamic_cast<QFileDialog&>(ADialog);
      EXPECT_EQ(dialog.nameFilters(), CsvFileFilters());
      auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
      if (!edit) return int(mrCancel);
      *proposed = edit->text();
      if (AName.isEmpty()) return int(mrCancel);
      edit->setText(FFolder.filePath(AName));
      return int(mrOk);
    });
    FAnswers.push_back(proposed);
  }
  TExGrid FGrid;
  std::vector<std::shared_ptr<QString>> FAnswers;
};

TEST_F(GridOutputTest, ExportsTheShownCellsAsCp932CsvThroughTheSaveDialog) {
  Answer("");
  EXPECT_FALSE(ExportGridCsv(nullptr, FGrid, "一覧:3月/本店.csv"));
  EXPECT_EQ(*FAnswers[0], "一覧3月本店.csv");
  EXPECT_TRUE(QDir(FFolder.path()).entryList(QDir::Files).isEmpty());

  Answer("list.csv");
  EXPECT_TRUE(ExportGridCsv(nullptr, FGrid, "一覧.csv"));
  // Quotes are doubled inside a quoted cell, =1+2 gets a leading apostrophe so that a spreadsheet
  // takes it as text, and the empty last cell still leaves its comma.
  EXPECT_EQ(test::FileBytes(FFolder.filePath("list.csv")),
            EncodeCp932("名前,メモ\r\n山田①,\"a,\"\"b\"\"\"\r\n'=1+2,\r\n"));
}

TEST_F(GridOutputTest, AFileThatCannotBeWrittenRaisesAnErrorNamingIt) {
  // The folder "missing" is never created, so the file cannot be opened for writing.
  const QString name = FFolder.filePath("missing/list.csv");
  try {
    SaveGridCsv(FGrid, name);
    FAIL() << "no error";
  } catch (const EInOutError& AError) {
    EXPECT_TRUE(AError.Message().contains(name));
  }
}

TEST_F(GridOutputTest, SeveralGridsGoToNumberedFilesUpToTheFirstThatFails) {
  struct TCase {
    const char* Name;
    int Index;
    const char* Expected;
  };
  // Index 0 keeps the name and index n adds _(n+1) before the extension. Only a dot after the last
  // slash or backslash starts an extension: x.y/a with index 1 gives x.y/a_2, not x_2.y/a.
  for (const TCase& c : {TCase{"a.csv", 0, "a.csv"}, TCase{"a.csv", 1, "a_2.csv"},
                         TCase{"x.y/a.b.csv", 2, "x.y/a.b_3.csv"}, TCase{"x.y/a", 1, "x.y/a_2"},
                         TCase{"x.y\\a", 1, "x.y\\a_2"}})
    EXPECT_EQ(NumberedCsvFileName(c.Name, c.Index), c.Expected) << c.Name;

  TExGrid second;
  second.SetColCount(1);
  second.SetRowCount(1);
  second.SetCells(0, 0, "二");
  SaveGridsCsv({&FGrid, &second}, FFolder.filePath("out.csv"));
  EXPECT_EQ(test::FileBytes(FFolder.filePath("out_2.csv")), EncodeCp932("二\r\n"));

  // The second file is a folder: the first is written, the third never tried.
  ASSERT_TRUE(QDir(FFolder.path()).mkdir("b_2.csv"));
  try {
    SaveGridsCsv({&FGrid, &second, &second}, FFolder.filePath("b.csv"));
    // Unlike FAIL, this does not leave the test, so the checks on the files below still run.
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& AError) {
    EXPECT_EQ(AError.Message(), "ファイルの保存に失敗しました\r\n" + FFolder.filePath("b_2.csv"));
  }
  EXPECT_TRUE(QFile::exists(FFolder.filePath("b.csv")));
  EXPECT_FALSE(QFile::exists(FFolder.filePath("b_3.csv")));
}

TEST_F(GridOutputTest, APageNarrowerThanTheGridWidensKeepingItsProportions) {
  const int total = FGrid.TotalGridWidth();
  // A page that is too narrow widens to the grid plus one default column, and its height grows by
  // the same factor. A page exactly as wide as the grid stays as it is, and so does one of zero
  // width, which has no ratio to scale by.
  const int wide = total + FGrid.DefaultColWidth();
  struct TCase {
    QSize Page, Expected;
  };
  const TCase cases[] = {{{total, 100}, {total, 100}},
                         {{total * 2, 300}, {total * 2, 300}},
                         {{total / 2, 100}, {wide, int(std::lround(100.0 * wide / (total / 2)))}},
                         {{0, 100}, {0, 100}}};
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Page.width());
    EXPECT_EQ(TGridPrint::FitPage(FGrid, item.Page), item.Expected);
  }
}

// Sixty rows over pages of 400 pixels: every row printed once, the header and the title on
// each page, and the page numbers.
TEST_F(GridOutputTest, PrintsTheRowsOverPagesUnderTheTitle) {
  FGrid.SetRowCount(61);
  // The two-digit padding keeps the names distinct: without it 行1 would also be counted inside 行10
  // to 行19.
  for (int row = 1; row <= 60; ++row)
    FGrid.SetRows(row, {QString("行%1").arg(row, 2, 10, QChar('0')), "", ""});
  test::TPdfPrinters printers(FFolder.filePath("grid.pdf"));
  const QSize page(400, 400);
  TGridPrint print;
  const int pages = print.Begin(FGrid, page, 40);
  // With a single page the repeated header and title would prove nothing.
  ASSERT_GT(pages, 1);
  EXPECT_EQ(print.RowsPerPage(), FGrid.PrintRowsPerPage());
  EXPECT_EQ(PrintPages(printers.Printer(), page, QMarginsF(),
                       [&](QPainter& APainter, int AIndex) {
                         return print.PrintPage(APainter, AIndex, "一覧表",
                                                QRect(QPoint(0, 0), page));
                       }),
            pages);
  print.End();
  EXPECT_EQ(FGrid.PrintPageCount(), 0);
  EXPECT_EQ(printers.Pages(), pages);
  const QString text = printers.PrintedText();
  EXPECT_EQ(text.count("一覧表"), pages);
  EXPECT_EQ(text.count("名前"), pages);
  for (int row = 1; row <= 60; ++row) {
    const QString name = QString("行%1").arg(row, 2, 10, QChar('0'));
    EXPECT_EQ(text.count(name), 1) << name.toStdString();
  }
  EXPECT_TRUE(text.contains(QString::number(pages) + "ページ"));
}

}  // namespace
}  // namespace pelok
