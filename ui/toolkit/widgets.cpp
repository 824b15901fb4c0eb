/*
 * Builds the tool windows and keeps the one manager that makes widgets by caption. A caption
 * registered through RegisterWidget or AddCatalog leads Add to a maker function, and Adopt then
 * lists the new widget, hands it the context and runs Initialize, which calls the virtual
 * FormCreate. The manager sits in a static holder that GetWidgetManager fills on demand and
 * ReleaseWidgetManager empties. The context has to be set on the manager before a widget is made,
 * since Adopt passes on the one held at that moment.
 */
#include "ui/toolkit/widgets.h"

#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "ui/toolkit/hotkeys.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

constexpr int kTitleHeight = 24;

std::unique_ptr<TWidgetManager>& ManagerHolder() {
  static std::unique_ptr<TWidgetManager> manager;
  return manager;
}

}  // namespace

TBaseToolForm::TBaseToolForm(QWidget* AParent) : QWidget(AParent) {
  if (!AParent) setWindowFlag(Qt::Tool);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
}

void TBaseToolForm::Initialize() {
  if (FInitialized) return;
  // Set before FormCreate runs, so a call to Initialize from inside it returns at once.
  FInitialized = true;
  FormCreate();
}

void TBaseToolForm::SetTitle(const QString& AValue) {
  FTitle = AValue;
  setWindowTitle(AValue);
}

void TBaseToolForm::InitControls() {
  TUIUtils::ApplyDefaultUISetting(this);
  AutoHotKeys(this);
}

TCustomWidget::TCustomWidget(QWidget* AParent)
    : TBaseToolForm(AParent), FPanelTitle(new QLabel(this)), FClientArea(new QWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FPanelTitle->setObjectName(QStringLiteral("PanelTitle"));
  FPanelTitle->setFixedHeight(kTitleHeight);
  FPanelTitle->setAlignment(Qt::AlignCenter);
  // Plain text, so a title that contains markup characters is shown as written.
  FPanelTitle->setTextFormat(Qt::PlainText);
  // A colour of its own, so the default look's background does not reach it.
  QPalette face = FPanelTitle->palette();
  face.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  FPanelTitle->setPalette(face);
  FPanelTitle->setAutoFillBackground(true);
  FPanelTitle->hide();
  layout->addWidget(FPanelTitle);
  // The stretch gives the client area all the remaining height, including the title bar's while
  // that is hidden.
  layout->addWidget(FClientArea, 1);
}

void TCustomWidget::FormCreate() {
  SetShowTitle(true);
  TBaseToolForm::FormCreate();
  FMode = wmFull;
  SetAcceptMessage(true);
}

void TCustomWidget::SetShowTitle(bool AValue) {
  FShowTitle = AValue;
  FPanelTitle->setVisible(AValue);
}

void TCustomWidget::SetMode(TWidgetMode AValue) {
  if (AValue == FMode) return;
  FMode = AValue;
  ModeChanged();
}

void TCustomWidget::SetTitle(const QString& AValue) {
  TBaseToolForm::SetTitle(AValue);
  FPanelTitle->setText(AValue);
}

TWidgetManager::TWidgetManager() = default;

TWidgetManager::~TWidgetManager() = default;

int TWidgetManager::AddCatalog(const QString& ACaption, TWidgetClass AClass) {
  if (!AClass) return -1;
  // Replacing a caption leaves the size as it was: with three captions, registering one of them
  // again returns 3.
  FCatalogs.insert(ACaption, AClass);
  return static_cast<int>(FCatalogs.size());
}

TCustomWidget* TWidgetManager::Add(const QString& ACaption) {
  const auto entry = FCatalogs.constFind(ACaption);
  if (entry == FCatalogs.cend()) return nullptr;
  TCustomWidget* widget = (*entry)(Owner());
  Adopt(widget);
  return widget;
}

QWidget* TWidgetManager::Owner() {
  if (!FOwner) FOwner = std::make_unique<QWidget>();
  return FOwner.get();
}

void TWidgetManager::Adopt(TCustomWidget* AWidget) {
  FWidgets.emplace_back(AWidget);
  AWidget->SetContext(FContext);
  AWidget->Initialize();
}

QList<TCustomWidget*> TWidgetManager::Widgets() const {
  QList<TCustomWidget*> result;
  // A widget deleted elsewhere, for example by the panel that took it over, leaves a null pointer
  // in the list, which is skipped.
  for (const auto& widget : FWidgets)
    if (widget) result << widget.data();
  return result;
}

TWidgetManager& GetWidgetManager() {
  auto& manager = ManagerHolder();
  if (!manager) manager = std::make_unique<TWidgetManager>();
  return *manager;
}

TWidgetManager* ExistingWidgetManager() {
  return ManagerHolder().get();
}

void ReleaseWidgetManager() {
  // The catalogue goes too: a later GetWidgetManager starts empty and needs its widgets registered
  // again.
  ManagerHolder().reset();
}

int RegisterWidget(const QString& ACaption, TWidgetClass AClass) {
  return GetWidgetManager().AddCatalog(ACaption, AClass);
}

}  // namespace pelok
