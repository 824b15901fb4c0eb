// The list grid beside bare Qt on 50,000 rows of nine columns (codes, names, kana, dates,
// amounts), offscreen, in one process and alternately, so both sides meet the same
// machine. Printed are the medians of the rounds:
//  - fill: the grid's RowCount and Cells beside a QStandardItemModel and beside a minimal
//    table model over a flat array of texts (both under a plain QTableView);
//  - first paint: show and grab at 1024 x 768;
//  - paint at the end: scrolled to the last row and grabbed again, the grid with an
//    OnGetCellParam that sets colour and alignment, the flat model answering the same
//    through its roles (the standard model's view unstyled);
//  - CSV: SaveToCSVFile beside the same lines joined with the comma-text rule, encoded to
//    CP932 and written bare;
//  - column widths: AutoAllColumnWidth over 5,000 rows beside measuring the same texts
//    bare (text + "W" in the grid font), per text.
//   grid_bench [ROUNDS]

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "lib/encoding.h"
#include "lib/stringlist.h"
#include "ui/controls/exgrid.h"

namespace {

using namespace pelok;

constexpr int kRows = 50000;
constexpr int kCols = 9;
constexpr int kWidthRows = 5000;
const QSize kViewSize(1024, 768);

// The texts of a customer list: code, name, kana, birthday, last visit, staff, phone,
// visits, amount.
std::vector<QString> MakeTexts(int ARows) {
  const QStringList family = {"山田", "佐藤", "鈴木", "高橋", "田中", "渡辺", "伊藤", "中村"};
  const QStringList familyKana = {"ヤマダ", "サトウ",   "スズキ", "タカハシ",
                                  "タナカ", "ワタナベ", "イトウ", "ナカムラ"};
  const QStringList given = {"花子", "太郎", "美咲", "健一", "由美", "翔太", "愛", "大輔"};
  const QStringList givenKana = {"ハナコ", "タロウ",   "ミサキ", "ケンイチ",
                                 "ユミ",   "ショウタ", "アイ",   "ダイスケ"};
  const QStringList staff = {"店長", "佐々木", "小林", "加藤"};
  std::vector<QString> texts;
  texts.reserve(size_t(ARows) * kCols);
  for (int r = 0; r < ARows; ++r) {
    const int f = r % family.size();
    const int g = (r / 8) % given.size();
    texts.push_back(QStringLiteral("%1").arg(100000 + r));
    texts.push_back(family[f] + QLatin1Char(' ') + given[g]);
    texts.push_back(familyKana[f] + QLatin1Char(' ') + givenKana[g]);
    texts.push_back(QStringLiteral("19%1/%2/%3")
                        .arg(60 + r % 40)
                        .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                        .arg(1 + r % 28, 2, 10, QLatin1Char('0')));
    texts.push_back(QStringLiteral("2024/%1/%2")
                        .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                        .arg(1 + r % 28, 2, 10, QLatin1Char('0')));
    texts.push_back(staff[r % staff.size()]);
    texts.push_back(QStringLiteral("090-%1-%2").arg(1000 + r % 9000).arg(2000 + r % 7000));
    texts.push_back(QString::number(1 + r % 60));
    texts.push_back(QStringLiteral("%L1").arg(3000 + (r * 37) % 20000));
  }
  return texts;
}

// The barest table model: the texts row after row, with the colour and alignment roles the
// styled paint asks for.
class TFlatModel : public QAbstractTableModel {
 public:
  explicit TFlatModel(bool AStyled) : FStyled(AStyled) {}
  void Fill(const std::vector<QString>& ATexts, int ARows) {
    beginResetModel();
    FTexts.assign(ATexts.begin(), ATexts.begin() + size_t(ARows) * kCols);
    FRows = ARows;
    endResetModel();
  }
  int rowCount(const QModelIndex& AParent) const override { return AParent.isValid() ? 0 : FRows; }
  int columnCount(const QModelIndex& AParent) const override {
    return AParent.isValid() ? 0 : kCols;
  }
  QVariant data(const QModelIndex& AIndex, int ARole) const override {
    if (ARole == Qt::DisplayRole) return FTexts[size_t(AIndex.row()) * kCols + AIndex.column()];
    if (!FStyled) return QVariant();
    if (ARole == Qt::TextAlignmentRole && AIndex.column() >= 7)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    if (ARole == Qt::ForegroundRole && AIndex.row() % 7 == 0) return QColor(Qt::red);
    return QVariant();
  }

 private:
  bool FStyled;
  std::vector<QString> FTexts;
  int FRows = 0;
};

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  const size_t n = AValues.size();
  return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

double Seconds(const std::function<void()>& AWork) {
  QElapsedTimer timer;
  timer.start();
  AWork();
  return timer.nsecsElapsed() / 1e9;
}

void Settle() {
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fill, first paint and paint at the end of one view; the times go to ATimes under AName.
void TimeView(const QString& AName, const std::function<QWidget*()>& AFill,
              const std::function<void(QWidget*)>& AScrollToEnd,
              std::map<QString, std::vector<double>>& ATimes) {
  QWidget* view = nullptr;
  ATimes[AName + " fill"].push_back(Seconds([&] { view = AFill(); }));
  view->resize(kViewSize);
  ATimes[AName + " first paint"].push_back(Seconds([&] {
    view->show();
    view->grab();
  }));
  ATimes[AName + " paint at end"].push_back(Seconds([&] {
    AScrollToEnd(view);
    view->grab();
  }));
  delete view;
  Settle();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 7;
  const std::vector<QString> texts = MakeTexts(kRows);
  QTemporaryDir dir;
  std::map<QString, std::vector<double>> times;

  for (int round = 0; round < rounds; ++round) {
    // The grid: one fixed row of captions, the data below it.
    TimeView(
        "grid",
        [&] {
          auto* grid = new TExGrid;
          grid->SetColCount(kCols);
          grid->SetFixedCols(0);
          grid->SetRowCount(kRows + 1);
          for (int c = 0; c < kCols; ++c) grid->SetCells(c, 0, QStringLiteral("列%1").arg(c));
          for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) grid->SetCells(c, r + 1, texts[size_t(r) * kCols + c]);
          return grid;
        },
        [](QWidget* AView) {
          auto* grid = static_cast<TExGrid*>(AView);
          grid->OnGetCellParam = [](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
            if (ACol >= 7) AParam.Alignment = taRightJustify;
            if (ARow % 7 == 0) AParam.TextColor = Qt::red;
          };
          grid->SetTopRow(grid->RowCount());
        },
        times);
    // A QTableView over Qt's standard item model.
    TimeView(
        "QStandardItemModel",
        [&] {
          auto* view = new QTableView;
          auto* model = new QStandardItemModel(kRows, kCols, view);
          for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
              model->setItem(r, c, new QStandardItem(texts[size_t(r) * kCols + c]));
          view->setModel(model);
          return view;
        },
        // Unstyled: setting the roles item by item would be timed with the paint.
        [](QWidget* AView) { static_cast<QTableView*>(AView)->scrollToBottom(); }, times);
    // A QTableView over the barest model.
    TimeView(
        "flat model",
        [&] {
          auto* view = new QTableView;
          auto* model = new TFlatModel(true);
          model->setParent(view);
          model->Fill(texts, kRows);
          view->setModel(model);
          return view;
        },
        [](QWidget* AView) { static_cast<QTableView*>(AView)->scrollToBottom(); }, times);

    // CSV: the grid's export beside the same bytes made and written bare.
    {
      TExGrid grid;
      grid.SetColCount(kCols);
      grid.SetFixedCols(0);
      grid.SetRowCount(kRows + 1);
      for (int c = 0; c < kCols; ++c) grid.SetCells(c, 0, QStringLiteral("列%1").arg(c));
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) grid.SetCells(c, r + 1, texts[size_t(r) * kCols + c]);
      const QString gridFile = dir.filePath("grid.csv");
      const QString bareFile = dir.filePath("bare.csv");
      // The two sides take turns at going first.
      const auto timeGrid = [&] {
        times["csv grid"].push_back(Seconds([&] {
          if (!grid.SaveToCSVFile(gridFile, true)) std::fprintf(stderr, "grid CSV failed\n");
        }));
      };
      const auto timeBare = [&] {
        times["csv bare"].push_back(Seconds([&] {
          QString text;
          QStringList items;
          for (int c = 0; c < kCols; ++c) items.append(QStringLiteral("列%1").arg(c));
          text += CommaText(items) + QStringLiteral("\r\n");
          for (int r = 0; r < kRows; ++r) {
            items.clear();
            for (int c = 0; c < kCols; ++c) items.append(texts[size_t(r) * kCols + c]);
            text += CommaText(items);
            text += QStringLiteral("\r\n");
          }
          QFile file(bareFile);
          if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
              file.write(EncodeCp932(text)) < 0)
            std::fprintf(stderr, "bare CSV failed\n");
        }));
      };
      if (round % 2) {
        timeGrid();
        timeBare();
      } else {
        timeBare();
        timeGrid();
      }
      if (round == 0) {
        QFile a(gridFile);
        QFile b(bareFile);
        a.open(QIODevice::ReadOnly);
        b.open(QIODevice::ReadOnly);
        if (a.readAll() != b.readAll()) std::fprintf(stderr, "the CSV files differ\n");
      }
    }

    // Column widths over 5,000 rows.
    {
      TExGrid grid;
      grid.SetColCount(kCols);
      grid.SetFixedCols(0);
      grid.SetRowCount(kWidthRows + 1);
      for (int r = 0; r < kWidthRows; ++r)
        for (int c = 0; c < kCols; ++c) grid.SetCells(c, r + 1, texts[size_t(r) * kCols + c]);
      times["widths grid"].push_back(Seconds([&] { grid.AutoAllColumnWidth(false, -1, 0); }));
      times["widths bare"].push_back(Seconds([&] {
        const QFontMetrics metrics(grid.font());
        int widest[kCols] = {};
        for (int r = 0; r < kWidthRows; ++r)
          for (int c = 0; c < kCols; ++c)
            widest[c] = std::max(widest[c], metrics.horizontalAdvance(texts[size_t(r) * kCols + c] +
                                                                      QLatin1Char('W')));
        if (widest[0] < 0) std::fprintf(stderr, "?\n");
      }));
    }
  }

  const auto median = [&](const QString& AName) { return Median(times[AName]); };
  std::printf("grid_bench: %d rows x %d columns, median of %d rounds (seconds)\n", kRows, kCols,
              rounds);
  std::printf("%-14s %10s %20s %12s %10s %10s\n", "", "grid", "QStandardItemModel", "flat model",
              "/ std", "/ flat");
  for (const char* what : {"fill", "first paint", "paint at end"}) {
    const double grid = median(QStringLiteral("grid ") + what);
    const double standard = median(QStringLiteral("QStandardItemModel ") + what);
    const double flat = median(QStringLiteral("flat model ") + what);
    std::printf("%-14s %10.4f %20.4f %12.4f %9.2fx %9.2fx\n", what, grid, standard, flat,
                grid / standard, grid / flat);
  }
  const double csvGrid = median("csv grid");
  const double csvBare = median("csv bare");
  std::printf("%-14s %10.4f %20s %12.4f %21.2fx\n", "SaveToCSVFile", csvGrid, "bare:", csvBare,
              csvGrid / csvBare);
  const double texts5k = double(kWidthRows) * kCols;
  const double widthGrid = median("widths grid") / texts5k * 1e6;
  const double widthBare = median("widths bare") / texts5k * 1e6;
  std::printf("%-14s %8.2f us %18s %9.2f us %21.2fx  (per text, %d rows)\n", "column widths",
              widthGrid, "bare:", widthBare, widthGrid / widthBare, kWidthRows);
  return 0;
}
