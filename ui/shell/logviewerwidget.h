#pragma once
// Two small widgets of the catalogue: the log viewer ("ログビューア"), which lists what a
// log accepts while the program runs, and the shop viewer ("店舗情報"), which shows one
// shop name as large as its area allows.
//
// A log may be written from any thread: the viewer's handler only queues the row to the
// widget's thread. The viewer detaches from its log whenever the log changes and when it
// is destroyed, so the log never calls into a freed widget. It keeps the newest
// MaxLogRows rows.

#include <QString>

#include "lib/logs.h"
#include "ui/toolkit/widgets.h"

class QTreeWidget;
class QWidget;

namespace pelok {

class TLogViewerWidget : public TCustomWidget {
 public:
  static constexpr int MaxLogRows = 5000;

  explicit TLogViewerWidget(QWidget* AParent = nullptr);
  ~TLogViewerWidget() override;

  TLog* Attach() const { return FAttach; }
  void SetAttach(TLog* AValue);
  QTreeWidget* ListViewLog() const { return FListViewLog; }

 protected:
  void FormCreate() override;

 private:
  void LogEntry(TLog* ASender, TLogLevel ALevel, const QString& AMsg, int AStatus,
                const QString& ASource);
  void AppendRow(const QString& AMsg);

  TLog* FAttach = nullptr;
  QTreeWidget* FListViewLog = nullptr;
};

class TShopViewerWidget : public TCustomWidget {
 public:
  explicit TShopViewerWidget(QWidget* AParent = nullptr);

  const QString& ShopName() const { return FShopName; }
  void SetShopName(const QString& AValue);
  QWidget* PBoxShopName() const { return FPBoxShopName; }

 protected:
  void FormCreate() override;
  void ModeChanged() override;

 private:
  void FitFont();

  QString FShopName;
  QWidget* FPBoxShopName = nullptr;
};

}  // namespace pelok
