/*
 * Runs the settings dialog, in which each page edits one section behind its own tab. The pages are
 * built once with their tabs hidden, and Execute then picks the sections to show before it hands
 * over to the base dialog. Loading, checking and saving all consult that same set of sections, so
 * it has to be in place first. Loading and saving follow fixed tables, separate from the tab
 * order. Saving may raise the restart flag, which Execute reads after the base dialog returns, and
 * changes are announced to the rest of the program by message.
 */
#include "ui/common/settingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "databases/settings/applicationsettings.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/settingrowviews.h"
#include "lib/messages.h"
#include "ui/common/settingpages.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Step and section are kept apart because a page can load in several steps: the slip editor page
// has lsSlipEditor, run at each load, and lsSlipNextReserve, run only while its section is
// requested.
struct TLoadStepDef {
  TSettingLoadStep Step;
  TSettingSection Section;  // the section of the page that loads
  bool OnlyInSet;           // loaded only while the section is requested
};

// Every page is loaded on every showing, requested or not, except the steps marked.
constexpr TLoadStepDef LoadOrder[] = {
    {lsLabelPrint, ssLabelPrint, false},
    {lsDevice, ssDevice, false},
    {lsMenuSelector, ssMenuSelector, false},
    {lsSlipEditor, ssSlipEditor, false},
    {lsDiscount, ssDiscount, false},
    {lsSlipNextReserve, ssSlipEditor, true},
    {lsCustomerViewer, ssCustomerViewer, false},
    {lsSummaryMail, ssSummaryMail, true},
    {lsCardReader, ssCardReader, false},
    {lsReceipt, ssReceipt, false},
    {lsPointSystem, ssPointSystem, false},
    {lsTargetInput, ssTargetInput, false},
    {lsICReader, ssICReader, false},
    {lsScore, ssScore, false},
    {lsGeneral, ssGeneral, false},
    {lsExport, ssExport, false},
    {lsCustomerList, ssCustomerList, false},
    {lsTimeCard, ssTimeCard, true},
    {lsAttendanceDisplay, ssAttendanceDisplay, false},
    {lsSearchCustomer, ssSearchCustomer, true},
};

// Each section stands here once, so a page is saved at most once per run. A new page needs an
// entry here, in LoadOrder and in PageFactories; without one here its Save is not called by
// SaveSettings.
constexpr TSettingSection SaveOrder[] = {
    ssLabelPrint,     ssDevice,      ssMenuSelector,      ssSlipEditor,     ssDiscount,
    ssCustomerViewer, ssSummaryMail, ssCardReader,        ssReceipt,        ssPointSystem,
    ssTargetInput,    ssScore,       ssICReader,          ssGeneral,        ssExport,
    ssCustomerList,   ssTimeCard,    ssAttendanceDisplay, ssSearchCustomer,
};

using TPageFactory = std::unique_ptr<TSettingPage> (*)(TSettingDialog&);

// The pages in the order of their tabs.
constexpr TPageFactory PageFactories[] = {
    NewLabelPrintSettingPage,     NewDeviceSettingPage,         NewSlipEditorSettingPage,
    NewMenuSelectorSettingPage,   NewCustomerViewerSettingPage, NewSummaryMailSettingPage,
    NewPointSystemSettingPage,    NewReceiptSettingPage,        NewCustomerListSettingPage,
    NewSearchCustomerSettingPage, NewDiscountSettingPage,       NewTargetInputSettingPage,
    NewScoreSettingPage,          NewTimeCardSettingPage,       NewAttendanceDisplaySettingPage,
    NewGeneralSettingPage,        NewExportSettingPage,         NewCardReaderSettingPage,
    NewICReaderSettingPage,
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Pages

TSettingPage::TSettingPage(TSettingDialog& ADialog, TSettingSection ASection, const QString& AName,
                           const QString& ACaption)
    : FDialog(ADialog), FSection(ASection), FCaption(ACaption), FSheet(new QWidget) {
  // The sheet starts without a parent. CreateControls passes it to addTab, and from then on the
  // page control owns it.
  FSheet->setObjectName(AName);
}

TSettingPage::~TSettingPage() = default;

// Tells whether a section belongs to the current request, so a page can also ask about sections
// other than its own.
bool TSettingPage::Requested(TSettingSection ASection) const {
  return FDialog.Sections().Contains(ASection);
}

TCustomIniFile& TSettingPage::Local() const {
  return FDialog.LocalSetting();
}

TApplicationSetting& TSettingPage::Shared() const {
  return FDialog.ApplicationSetting();
}

TPelokDatabase& TSettingPage::Database() const {
  return FDialog.Database();
}

QLabel* AddSettingLabel(QGridLayout* ALayout, int ARow, int AColumn, const QString& AText) {
  auto* label = new QLabel(AText);
  ALayout->addWidget(label, ARow, AColumn);
  return label;
}

// The pick value of a caption is its position: three captions get 0, 1 and 2. Inserting or
// reordering captions therefore changes what a value means; a new caption at the end leaves the
// others alone.
QComboBox* NewSettingCombo(QWidget* AParent, const QString& AName, const QStringList& ACaptions) {
  QComboBox* combo = NewCombo(AParent, AName);
  for (int i = 0; i < ACaptions.size(); ++i) AddPickValue(combo, ACaptions[i], i);
  return combo;
}

QString DeviceSwitchNote(const QString& APage, const QString& ASwitch) {
  return QStringLiteral("「") + APage +
         QStringLiteral("」の設定は、オプションメニューの「機能設定」で「") + ASwitch +
         QStringLiteral("」にチェックを付けると表示されます。");
}

// Spaces around the number are ignored, so " 12 " gives 12. Empty text, "12a" or a number beyond
// the int range gives ADefault, while "0" is a valid number and gives 0.
int SettingTextToInt(const QString& AText, int ADefault) {
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : ADefault;
}

// ---------------------------------------------------------------------------------------
// The dialog

TSettingDialog::TSettingDialog(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("SettingDialog"));
  // The delimiter settings must be in place before Execute assigns the parameter text, which is
  // split at semicolons.
  FParams.SetDelimiter(QLatin1Char(';'));
  FParams.SetStrictDelimiter(true);
}

// This body runs before the QWidget base class deletes its children, so the pages are destroyed
// while their sheets and controls still exist.
TSettingDialog::~TSettingDialog() {
  // The pages' sheets belong to the page control; the pages go first.
  FPages.clear();
}

// The pattern must match the whole text, and empty text matches too, so a page that needs a number
// has to test for it. The expression is built once and shared; the validator is a child of the
// edit field and is deleted with it.
void TSettingDialog::SetDigitsOnly(QLineEdit* AEdit) {
  static const QRegularExpression digits(QStringLiteral("[0-9]*"));
  AEdit->setValidator(new QRegularExpressionValidator(digits, AEdit));
}

void TSettingDialog::CreateControls() {
  setWindowTitle(QStringLiteral("環境設定"));
  SetImageName(QStringLiteral("gear-a"));
  SetEnabledCancel(true);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 0);
  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  // Qt's tab bar has no several-rows mode: one row that scrolls.
  FPageMain->setUsesScrollButtons(true);
  FPageMain->tabBar()->setExpanding(false);
  FPageMain->setElideMode(Qt::ElideNone);
  FLabelHidden = new QLabel(ClientArea());
  FLabelHidden->setObjectName(QStringLiteral("LabelHidden"));
  FLabelHidden->setWordWrap(true);
  FLabelHidden->setMinimumWidth(420);
  FLabelHidden->setContentsMargins(4, 8, 4, 8);
  FLabelHidden->setVisible(false);
  layout->addWidget(FLabelHidden);
  layout->addWidget(FPageMain);
  for (TPageFactory factory : PageFactories) {
    std::unique_ptr<TSettingPage> page = factory(*this);
    const int index = FPageMain->addTab(page->Sheet(), page->Caption());
    // Tabs start hidden; SetSections shows those that are wanted.
    FPageMain->setTabVisible(index, false);
    FPages.push_back(std::move(page));
  }
}

void TSettingDialog::InitControls() {
  for (const auto& page : FPages) page->InitControls();
  TBaseDialog::InitControls();
}

// Returns null when no page has the section, so callers test the result before using it.
TSettingPage* TSettingDialog::Page(TSettingSection ASection) const {
  for (const auto& page : FPages)
    if (page->Section() == ASection) return page.get();
  return nullptr;
}

void TSettingDialog::SetSections(TSettingSections AValue) {
  if (AValue == FSections) return;
  FSections = AValue;
  QStringList notes;
  bool shown = false;
  for (const auto& page : FPages) {
    // The tab is looked up by its sheet, so this does not depend on FPages and the tabs having
    // equal positions. A tab shows only if its section is requested and the page can show; a
    // requested page that cannot show adds its note, if it has one.
    const int index = FPageMain->indexOf(page->Sheet());
    const bool requested = FSections.Contains(page->Section());
    const bool can = page->CanShow();
    FPageMain->setTabVisible(index, requested && can);
    shown = shown || (requested && can);
    if (requested && !can && !page->HiddenNote().isEmpty()) notes << page->HiddenNote();
  }
  // A page that waits for a switch says which one, rather than leaving the dialog empty.
  FLabelHidden->setText(notes.join(QLatin1Char('\n')));
  FLabelHidden->setVisible(!notes.isEmpty());
  // With no tab to show, the whole page control disappears and only the notes remain.
  FPageMain->setVisible(shown);
  // Selects the first visible tab in tab order, whatever the order of the request. If the device
  // and export pages are both shown, the device page comes up first.
  for (int i = 0; i < FPageMain->count(); ++i) {
    if (FPageMain->isTabVisible(i)) {
      FPageMain->setCurrentIndex(i);
      break;
    }
  }
}

bool TSettingDialog::Execute(TSettingSections ASections, const QString& AParam) {
  Initialize();
  // SaveSettings clears the flag too, but a run that ends without saving would otherwise still see
  // the flag of an earlier run.
  FRequireRestart = false;
  FParams.Clear();
  FParams.SetDelimitedText(AParam);
  SetSections(ASections);
  const bool result = TBaseDialog::Execute();
  // The pages have already been saved when this question appears. The answer only decides whether
  // the restart message is sent; the result stays that of the base dialog.
  if (FRequireRestart &&
      MessageDlg(QStringLiteral("設定変更を反映するにはアプリケーションを再起動する必要があり"
                                "ます。\r\n今すぐ再起動しますか？"),
                 mtConfirmation, mbYes | mbCancel) == mrYes)
    SendSettingChange(QStringLiteral("REQUIRERESTART"));
  return result;
}

void TSettingDialog::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  LoadSettings();
}

// With only ssDevice requested, 16 of the 20 steps run: the four marked OnlyInSet are skipped, and
// the pages without a visible tab are loaded as well.
void TSettingDialog::LoadSettings() {
  for (const TLoadStepDef& step : LoadOrder) {
    if (step.OnlyInSet && !FSections.Contains(step.Section)) continue;
    if (TSettingPage* page = Page(step.Section)) page->Load(step.Step);
  }
}

// A page reports bad input by throwing, as the label page does, so true is reached only when no
// requested page objects. The first one that throws ends the check, in tab order.
bool TSettingDialog::CheckInput() {
  for (const auto& page : FPages)
    if (FSections.Contains(page->Section())) page->Check();
  return true;
}

// Saving comes before the message, so a receiver that reads the settings again finds the new
// values. At most one message goes out: if both sections are requested, it is the one for Device.
void TSettingDialog::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  SaveSettings();
  if (FSections.Contains(ssDevice))
    SendSettingChange(QStringLiteral("Device"));
  else if (FSections.Contains(ssReceipt))
    SendSettingChange(QStringLiteral("Receipt"));
}

void TSettingDialog::SaveSettings() {
  // Cleared before the loop because the pages raise the flag in their Save, as the device page
  // does; clearing it afterwards would lose the request.
  FRequireRestart = false;
  for (TSettingSection section : SaveOrder) {
    if (!FSections.Contains(section)) continue;
    if (TSettingPage* page = Page(section)) page->Save();
  }
}

void TSettingDialog::SendSettingChange(const QString& ASection) {
  TSettingChangeMessageData data;
  // The pointer form of dynamic_cast gives null instead of throwing, so with another kind of
  // settings object the message still goes out, with Setting left as it was constructed.
  if (const auto* local = dynamic_cast<const TLocalSetting*>(&LocalSetting()))
    data.Setting = local->FileName();
  data.Section = ASection;
  TMessageManager::DefaultManager().SendMessage(static_cast<const void*>(this), data);
}

TSettingDialog& GetSettingDialog() {
  return DialogHolder().Get<TSettingDialog>();
}

}  // namespace pelok
