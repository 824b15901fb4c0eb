// The time table and the memo's rich text, offscreen. Printed are the medians of the rounds:
//  - time table: a day of 60 staff and 300 reservations (bars of 30 to 120 minutes between
//    9:00 and 21:00, some overlapping, so that extra tracks appear) built from scratch, laid
//    out and painted at 1280 x 800; then one scroll step of one column (every bar moved,
//    the viewport and the bars repainted), over 40 steps;
//  - rich text: a memo of 2,000 paragraphs (bold, coloured and bulleted runs, Japanese
//    text) read from RTF into a QTextDocument beside setHtml of the same document's HTML,
//    and written to RTF beside toHtml.
//   timeline_bench [ROUNDS]

#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "lib/richtext.h"
#include "ui/controls/richtextdocument.h"
#include "ui/controls/timetable.h"

namespace {

using namespace pelok;

constexpr int kStaff = 60;
constexpr int kSlips = 300;
constexpr int kParagraphs = 2000;
constexpr int kScrollSteps = 40;

double Milliseconds(const std::function<void()>& ABody) {
  QElapsedTimer timer;
  timer.start();
  ABody();
  return timer.nsecsElapsed() / 1e6;
}

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  return AValues[AValues.size() / 2];
}

void BuildDay(TTimeTable& ATable) {
  ATable.Clear();
  for (int s = 0; s < kStaff; ++s)
    ATable.AddTrack(QStringLiteral("STAFF_1_%1").arg(s + 1),
                    QStringLiteral("スタッフ %1").arg(s + 1));
  for (int n = 0; n < kSlips; ++n) {
    const int staff = (n * 7) % kStaff;
    const int start = 9 * 60 + (n * 37) % (11 * 60);
    const int length = 30 + (n % 4) * 30;
    THMTime from;
    from.SetAsMinutes(start / 15 * 15);
    THMTime to;
    to.SetAsMinutes(start / 15 * 15 + length);
    TTimeLine* bar =
        ATable.AddTimeLine(QStringLiteral("STAFF_1_%1").arg(staff + 1), TTimeRange(from, to));
    bar->SetCaption(QStringLiteral("カット 顧客%1様").arg(n));
  }
  ATable.UpdateAll();
  ATable.ShowTime(THMTime(1200));
}

TRtfDocument Memo() {
  TRtfDocument memo;
  for (int i = 0; i < kParagraphs; ++i) {
    TRtfParagraph paragraph;
    paragraph.Bullet = i % 5 == 1;
    paragraph.Alignment = i % 17 == 0 ? raCenter : raLeft;
    TRtfCharFormat bold;
    bold.Bold = true;
    TRtfCharFormat red;
    red.HasColor = true;
    red.Color = 0xCC0000;
    paragraph.Runs = {{QStringLiteral("%1回目のご来店。").arg(i), {}},
                      {QStringLiteral("カラーはアッシュ系"), bold},
                      {QStringLiteral("、次回は根元のみ。薬剤に注意 (%1)").arg(i * 3), red}};
    memo.Paragraphs.push_back(std::move(paragraph));
  }
  return memo;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 7;
  std::map<QString, std::vector<double>> times;

  const QString rtf = WriteRtf(Memo());
  QTextDocument reference;
  SetDocumentRtf(reference, rtf);
  const QString html = reference.toHtml();

  for (int round = 0; round < rounds; ++round) {
    {
      TTimeTable table;
      table.resize(1280, 800);
      times["time table: build and paint"].push_back(Milliseconds([&] {
        BuildDay(table);
        table.show();
        table.grab();
      }));
      std::vector<double> steps;
      for (int step = 0; step < kScrollSteps; ++step)
        steps.push_back(Milliseconds([&] {
          table.SetLeftCol(table.LeftCol() + (step < kScrollSteps / 2 ? 1 : -1));
          table.grab();
        }));
      times["time table: scroll step"].push_back(Median(steps));
      if (round == 0) {
        int bars = 0;
        for (const auto& track : table.Tracks()) bars += static_cast<int>(track->Lines().size());
        std::printf("time table: %d tracks, %d bars\n", static_cast<int>(table.Tracks().size()),
                    bars);
      }
    }
    {
      QTextDocument fromRtf;
      QTextDocument fromHtml;
      times["memo read: RTF"].push_back(Milliseconds([&] { SetDocumentRtf(fromRtf, rtf); }));
      times["memo read: setHtml"].push_back(Milliseconds([&] { fromHtml.setHtml(html); }));
      times["memo write: RTF"].push_back(Milliseconds([&] { DocumentRtf(reference); }));
      times["memo write: toHtml"].push_back(Milliseconds([&] { reference.toHtml(); }));
    }
  }

  for (const auto& [name, values] : times)
    std::printf("%-32s %8.2f ms\n", qPrintable(name), Median(values));
  std::printf("memo read  RTF / setHtml: %.2f\n",
              Median(times["memo read: RTF"]) / Median(times["memo read: setHtml"]));
  std::printf("memo write RTF / toHtml:  %.2f\n",
              Median(times["memo write: RTF"]) / Median(times["memo write: toHtml"]));
  return 0;
}
