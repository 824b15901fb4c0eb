#pragma once
// Tool windows and widgets: the small windows docked into the main window's panels or
// shown floating (navigation menu, customer card, calendar, log viewer, ...).
// TBaseToolForm is their base, TCustomWidget the base of the widgets, and the widget
// manager the catalogue that makes widgets by caption.
//
// Widgets are registered by explicit calls (AddCatalog on the manager a feature folder's
// registration function is handed) at program start, never from static objects, which
// the linker may drop with their unit. The creator of a tool form hands it the context
// (the widget manager hands its own) and calls Initialize once after construction, so
// FormCreate reaches the most derived class and finds the context; descendants call the
// inherited FormCreate first and continue after it.

#include <QMap>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/toolkit/uicontext.h"

class QLabel;

namespace pelok {

class TBaseToolForm : public QWidget, public TContextUser {
 public:
  // Without a parent the form is a sizeable tool window of its own.
  explicit TBaseToolForm(QWidget* AParent = nullptr);

  // FormCreate; runs once.
  void Initialize();

  const QString& Title() const { return FTitle; }
  // Stores the title and puts it into the window caption.
  virtual void SetTitle(const QString& AValue);
  // The default look and automatic hot keys of the pop-up menus.
  virtual void InitControls();
  // Applies the stored title again through SetTitle.
  virtual void UpdateTitle() { SetTitle(FTitle); }

 protected:
  virtual void FormCreate() { InitControls(); }

 private:
  QString FTitle;
  bool FInitialized = false;
};

enum TWidgetMode { wmFull, wmEllipsis };

class TCustomWidget : public TBaseToolForm {
 public:
  explicit TCustomWidget(QWidget* AParent = nullptr);

  bool ShowTitle() const { return FShowTitle; }
  void SetShowTitle(bool AValue);
  TWidgetMode Mode() const { return FMode; }
  // Runs ModeChanged when the mode differs.
  void SetMode(TWidgetMode AValue);
  // Whether the widget follows broadcast messages; a widget acts on one only while it is
  // visible and accepting.
  bool AcceptMessage() const { return FAcceptMessage; }
  void SetAcceptMessage(bool AValue) { FAcceptMessage = AValue; }

  // Also the title bar's text.
  void SetTitle(const QString& AValue) override;

  // The title bar, 24 pixels high; it keeps its own background under the default look.
  QLabel* PanelTitle() const { return FPanelTitle; }
  // Where the widget puts its own controls, below the title bar.
  QWidget* ClientArea() const { return FClientArea; }

 protected:
  // Title shown, the tool form's set-up, full mode (without ModeChanged), accepting
  // messages.
  void FormCreate() override;
  virtual void ModeChanged() {}

 private:
  bool FShowTitle = false;
  TWidgetMode FMode = wmFull;
  bool FAcceptMessage = false;
  QLabel* FPanelTitle;
  QWidget* FClientArea;
};

// A widget class as the catalogue keeps it: makes a widget with the given owner.
using TWidgetClass = TCustomWidget* (*)(QWidget* AOwner);

template <class T>
TCustomWidget* WidgetClassOf(QWidget* AOwner) {
  return new T(AOwner);
}

// The catalogue of widget classes by caption, and the widgets made through it. The
// manager owns the widgets it makes (through a widget of its own that is never shown,
// made at the first Add, so registering needs no application object yet) until the main
// window places one into a panel, which then owns it.
class TWidgetManager {
 public:
  TWidgetManager();
  ~TWidgetManager();
  TWidgetManager(const TWidgetManager&) = delete;
  TWidgetManager& operator=(const TWidgetManager&) = delete;

  const QMap<QString, TWidgetClass>& Catalogs() const { return FCatalogs; }
  // Adds or replaces the class under the caption; the catalogue's size, -1 when it
  // refuses the entry (no class).
  int AddCatalog(const QString& ACaption, TWidgetClass AClass);
  template <class T>
  int AddCatalog(const QString& ACaption) {
    return AddCatalog(ACaption, &WidgetClassOf<T>);
  }
  // A new widget of the class registered under the caption, listed in Widgets;
  // nullptr for an unknown caption (the caller then places nothing).
  TCustomWidget* Add(const QString& ACaption);
  // The one widget of class T that serves the whole program (the slip viewer): the first
  // T made through the manager, or a new one made, handed the context and initialised
  // now; the manager owns it like the others.
  template <class T>
  T& Instance() {
    if (T* found = FindClass<T>()) return *found;
    auto* widget = new T(Owner());
    Adopt(widget);
    return *widget;
  }
  // The widgets made through the manager that still exist, in creation order.
  QList<TCustomWidget*> Widgets() const;
  // The first widget made, in creation order, that is a T or derives from it.
  template <class T>
  T* FindClass() const {
    for (const auto& widget : FWidgets)
      if (auto* found = dynamic_cast<T*>(widget.data())) return found;
    return nullptr;
  }

  QTabWidget* PageControl() const { return FPageControl; }
  void SetPageControl(QTabWidget* AValue) { FPageControl = AValue; }
  // The context every widget made from now on is handed (borrowed; nullptr: none).
  const TUIContext* Context() const { return FContext; }
  void SetContext(const TUIContext* AValue) { FContext = AValue; }

 private:
  // The hidden widget that owns the widgets made here (made at first use).
  QWidget* Owner();
  // Lists the new widget, hands it the context and initialises it.
  void Adopt(TCustomWidget* AWidget);

  QMap<QString, TWidgetClass> FCatalogs;
  QPointer<QTabWidget> FPageControl;
  const TUIContext* FContext = nullptr;
  std::unique_ptr<QWidget> FOwner;
  std::vector<QPointer<TCustomWidget>> FWidgets;
};

// The one widget manager of the program, made at first use.
TWidgetManager& GetWidgetManager();
// Frees the manager with the widgets it still owns (after the event loop; tests).
void ReleaseWidgetManager();
// The program's widget manager if it exists, without making one.
TWidgetManager* ExistingWidgetManager();

// Puts the class into the catalogue of the program's widget manager.
int RegisterWidget(const QString& ACaption, TWidgetClass AClass);
template <class T>
int RegisterWidget(const QString& ACaption) {
  return RegisterWidget(ACaption, &WidgetClassOf<T>);
}

}  // namespace pelok
