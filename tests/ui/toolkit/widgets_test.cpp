#include "ui/toolkit/widgets.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include "lib/errors.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {
namespace {

// A widget that notes what its base runs, in order.
class TNotingWidget : public TCustomWidget {
 public:
  using TCustomWidget::TCustomWidget;
  QStringList Calls;
  void InitControls() override {
    Calls << "InitControls";
    TCustomWidget::InitControls();
  }
  void SetTitle(const QString& AValue) override {
    Calls << "SetTitle " + AValue;
    TCustomWidget::SetTitle(AValue);
  }

 protected:
  void FormCreate() override {
    TCustomWidget::FormCreate();
    Calls << QStringLiteral("own creation, title %1, mode %2, accepting %3")
                 .arg(ShowTitle())
                 .arg(Mode())
                 .arg(AcceptMessage());
  }
  void ModeChanged() override { Calls << "ModeChanged"; }
};

class TCalendarWidget : public TNotingWidget {
 public:
  using TNotingWidget::TNotingWidget;
};

class TLogWidget : public TCustomWidget {
 public:
  using TCustomWidget::TCustomWidget;
};

class WidgetManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseWidgetManager(); }
};

TEST(CustomWidgetTest, CreationRunsTheBaseFirstWithoutModeChanged) {
  TNotingWidget widget;
  EXPECT_FALSE(widget.ShowTitle());
  widget.Initialize();
  widget.Initialize();
  EXPECT_EQ(widget.Calls,
            QStringList({"InitControls", "own creation, title 1, mode 0, accepting 1"}));
  EXPECT_FALSE(widget.PanelTitle()->isHidden());
  EXPECT_EQ(widget.PanelTitle()->height(), 24);
  EXPECT_TRUE(widget.isWindow());

  widget.Calls.clear();
  widget.SetMode(wmFull);
  widget.SetMode(wmEllipsis);
  widget.SetMode(wmEllipsis);
  EXPECT_EQ(widget.Calls, QStringList({"ModeChanged"}));
  EXPECT_EQ(widget.Mode(), wmEllipsis);

  widget.SetShowTitle(false);
  EXPECT_TRUE(widget.PanelTitle()->isHidden());
}

TEST(CustomWidgetTest, TitleReachesCaptionAndTitleBar) {
  TNotingWidget widget;
  widget.Initialize();
  widget.SetTitle("カレンダー");
  EXPECT_EQ(widget.windowTitle(), "カレンダー");
  EXPECT_EQ(widget.PanelTitle()->text(), "カレンダー");
  // UpdateTitle goes through the (overridden) writer again.
  widget.Calls.clear();
  widget.UpdateTitle();
  EXPECT_EQ(widget.Calls, QStringList({"SetTitle カレンダー"}));
  // The title bar keeps its own colour under the default look.
  EXPECT_NE(widget.PanelTitle()->palette().color(QPalette::Window),
            widget.palette().color(QPalette::Window));
}

TEST_F(WidgetManagerTest, CatalogueKeepsTheLastClassAndRefusesNone) {
  TWidgetManager& manager = GetWidgetManager();
  EXPECT_EQ(&manager, &GetWidgetManager());
  EXPECT_TRUE(manager.Catalogs().isEmpty());
  EXPECT_EQ(RegisterWidget<TNotingWidget>("カレンダー"), 1);
  EXPECT_EQ(RegisterWidget<TLogWidget>("ログ"), 2);
  EXPECT_EQ(manager.AddCatalog("ログ", nullptr), -1);
  EXPECT_EQ(RegisterWidget<TCalendarWidget>("カレンダー"), 2);
  EXPECT_NE(dynamic_cast<TCalendarWidget*>(manager.Add("カレンダー")), nullptr);
  EXPECT_NE(dynamic_cast<TLogWidget*>(manager.Add("ログ")), nullptr);
}

TEST_F(WidgetManagerTest, EveryAddMakesANewInitialisedWidget) {
  RegisterWidget<TCalendarWidget>("カレンダー");
  RegisterWidget<TLogWidget>("ログ");
  TWidgetManager& manager = GetWidgetManager();
  TCustomWidget* first = manager.Add("カレンダー");
  TCustomWidget* log = manager.Add("ログ");
  TCustomWidget* second = manager.Add("カレンダー");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(manager.Widgets(), QList<TCustomWidget*>({first, log, second}));
  EXPECT_EQ(static_cast<TNotingWidget*>(first)->Calls.size(), 2);
  EXPECT_TRUE(first->ShowTitle());
  // Made for a panel, not as a window of its own.
  EXPECT_FALSE(first->isWindow());

  // A base class finds the first widget of any class derived from it.
  EXPECT_EQ(manager.FindClass<TNotingWidget>(), first);
  EXPECT_EQ(manager.FindClass<TCustomWidget>(), first);
  EXPECT_EQ(manager.FindClass<TLogWidget>(), log);
}

// Notes the context it finds while it is being made.
class TContextWidget : public TCustomWidget {
 public:
  using TCustomWidget::TCustomWidget;
  const TUIContext* Seen = nullptr;

 protected:
  void FormCreate() override {
    TCustomWidget::FormCreate();
    Seen = &Context();
  }
};

TEST(WidgetManagerContextTest, WidgetsFindTheManagersContextWhileBeingMade) {
  TWidgetManager manager;
  manager.AddCatalog<TContextWidget>("顧客情報");
  const TUIContext context;
  manager.SetContext(&context);
  auto* widget = static_cast<TContextWidget*>(manager.Add("顧客情報"));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->Seen, &context);
  // A context without a database says so rather than handing out a null reference.
  EXPECT_THROW(widget->Database(), EApplicationError);
}

TEST_F(WidgetManagerTest, UnknownCaptionMakesNothingAndItsTabStaysEmpty) {
  RegisterWidget<TLogWidget>("ログ");
  TWidgetManager& manager = GetWidgetManager();
  // How the main window fills its widget tabs: a tab per caption, the widget into it.
  QTabWidget tabs;
  for (const QString& caption : {QStringLiteral("ログ"), QStringLiteral("天気")}) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    if (TCustomWidget* widget = manager.Add(caption)) layout->addWidget(widget);
    tabs.addTab(page, caption);
  }
  EXPECT_EQ(manager.Widgets().size(), 1);
  EXPECT_EQ(tabs.widget(0)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly),
            QList<QWidget*>({manager.Widgets()[0]}));
  EXPECT_TRUE(tabs.widget(1)->findChildren<QWidget*>().isEmpty());
}

TEST_F(WidgetManagerTest, WidgetsFreedElsewhereLeaveTheListAndTheRestGoWithTheManager) {
  RegisterWidget<TLogWidget>("ログ");
  TWidgetManager& manager = GetWidgetManager();
  QPointer<TCustomWidget> kept = manager.Add("ログ");
  QPointer<TCustomWidget> placed = manager.Add("ログ");
  {
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    layout->addWidget(placed);
    EXPECT_EQ(placed->parentWidget(), &panel);
  }
  // The panel that owned it is gone; the manager no longer lists it.
  EXPECT_TRUE(placed.isNull());
  EXPECT_EQ(manager.Widgets(), QList<TCustomWidget*>({kept.data()}));
  EXPECT_EQ(manager.FindClass<TLogWidget>(), kept.data());

  ReleaseWidgetManager();
  EXPECT_TRUE(kept.isNull());
  // A new manager starts with an empty catalogue.
  EXPECT_TRUE(GetWidgetManager().Catalogs().isEmpty());
}

}  // namespace
}  // namespace pelok
