/*
 * Builds the line that says who served a visit kind, and the panel that stacks one such line per
 * kind. The panel's UpdateEditors gives each editor its kind, then the staff list, then empty
 * values; the kind comes first because it decides which staff are offered. A user's choice passes
 * through DataChange, which switches the dependent controls and calls the editor's handler, and
 * the panel passes that on with itself as sender. Values set in code reach no handler. The service
 * and staff lists are borrowed, while the panel owns its editors.
 */
#include "ui/controls/serviceeditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>

#include "lib/baselist.h"
#include "lib/menumasters.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "ui/controls/flowlayout.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/tiles.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

constexpr int kBandWidth = 8;
constexpr int kStaffWidth = 112;
constexpr int kCheckWidth = 48;
constexpr int kTypeWidth = 60;

}  // namespace

// --- service editor ---

TServiceEditor::TServiceEditor(QWidget* AParent)
    : QFrame(AParent),
      FLabel(new QLabel(this)),
      FColorBand(new QWidget(this)),
      FComboStaff(new QComboBox(this)),
      FCheckNamed(new QCheckBox(QStringLiteral("指名"), this)),
      FComboType(new QComboBox(this)) {
  setFrameShape(QFrame::NoFrame);
  // The sub-controls are named and connected before the lists are filled. BuildComboItems is
  // virtual, but a call from a constructor runs this class's version; a subclass's own lists
  // appear with the first SetStaffList.
  CreateSubControls();
  BuildComboItems();
  SetEditorEnabled(false);
}

TServiceEditor::~TServiceEditor() = default;

void TServiceEditor::CreateSubControls() {
  FLabel->setObjectName(QStringLiteral("EditLabel"));
  FLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FLabel->setTextFormat(Qt::PlainText);
  FColorBand->setObjectName(QStringLiteral("ColorBand"));
  FComboStaff->setObjectName(QStringLiteral("ComboStaff"));
  FCheckNamed->setObjectName(QStringLiteral("CheckNamed"));
  FComboType->setObjectName(QStringLiteral("ComboType"));
  SetObjectTag(FLabel, 1);
  SetObjectTag(FComboStaff, 2);
  SetObjectTag(FCheckNamed, 3);
  SetObjectTag(FComboType, 4);
  // Only what the user does reaches the handler: activated and clicked are not emitted
  // for values set in code, unlike currentIndexChanged and toggled.
  connect(FComboStaff, &QComboBox::activated, this, Guarded([this] { DataChange(true); }));
  connect(FCheckNamed, &QCheckBox::clicked, this, Guarded([this] { DataChange(true); }));
  connect(FComboType, &QComboBox::activated, this, Guarded([this] { DataChange(true); }));
  ArrangeControls();
}

// Places the controls from left to right, each starting from the right edge of the one before.
// QRect::right() is left + width - 1, hence each + 1. With the caption width of 92 the label
// starts at 10 and the staff list at 106; with unscaled widths the check box follows at 220, the
// type list at 270, and the line is 332 wide.
void TServiceEditor::ArrangeControls() {
  const int height = FComboStaff->sizeHint().height() + 8;
  FColorBand->setGeometry(2, 2, kBandWidth, height - 4);
  FLabel->setGeometry(kBandWidth + 2, 0, FCaptionWidth, FLabel->sizeHint().height());
  FComboStaff->setGeometry(FLabel->geometry().right() + 1 + 4, 0, kStaffWidth,
                           FComboStaff->sizeHint().height());
  // The widths are the standard font's: they grow with a larger one, which would cut
  // "指名" and "新規" otherwise.
  FCheckNamed->setGeometry(FComboStaff->geometry().right() + 1 + 2, 0,
                           TUIUtils::FontScaled(kCheckWidth), FCheckNamed->sizeHint().height());
  FComboType->setGeometry(FCheckNamed->geometry().right() + 1 + 2, 0,
                          TUIUtils::FontScaled(kTypeWidth), FComboType->sizeHint().height());
  setFixedSize(FComboType->geometry().right() + 1 + 2, height);
  // Runs last: the controls were all placed at the top, and the final height is known only after
  // setFixedSize.
  CenterControlsVertically(this);
}

void TServiceEditor::changeEvent(QEvent* AEvent) {
  QFrame::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) ArrangeControls();
}

void TServiceEditor::SetCaptionWidth(int AValue) {
  if (AValue == FCaptionWidth) return;
  FCaptionWidth = AValue;
  ArrangeControls();
}

void TServiceEditor::SetBorderSingle(bool AValue) {
  setFrameShape(AValue ? QFrame::Box : QFrame::NoFrame);
}

void TServiceEditor::SetEnabledColor(bool AValue) {
  FEnabledColor = AValue;
  FColorBand->setVisible(AValue);
}

// Does not rebuild the staff list, although BuildComboItems filters by FService. After a change of
// kind, SetStaffList must run again for the offered members to match.
void TServiceEditor::SetService(TService* AValue) {
  FService = AValue;
  FLabel->setText(AValue ? AValue->Name() : QString());
  FColorBand->setAutoFillBackground(AValue != nullptr);
  if (AValue) {
    QPalette band = FColorBand->palette();
    band.setColor(QPalette::Window, ColorFromTColor(AValue->Color()));
    FColorBand->setPalette(band);
  }
  FColorBand->update();
}

// Rebuilds even for the same list, which puts both selections back to their start. UpdateEditors
// follows it with SetStaffKey, whose DataChange brings the enabled state in line with the new
// selection.
void TServiceEditor::SetStaffList(const TObjectList<TStaff>* AList) {
  FStaffList = AList;
  BuildComboItems();
  StaffListChanged();
}

void TServiceEditor::BuildComboItems() {
  TStringList lines;
  // ctFree is deliberately not a line here: it is what CustomerType returns while nothing is
  // selected, the state set by the index -1 below.
  AttachCustomerTypes(&lines, TCustomerTypes{ctNew, ctReturn, ctFixed});
  AssignPickList(FComboType, lines);
  FComboType->setCurrentIndex(-1);

  lines.Clear();
  // This line must stay at row 0, because DataChange takes every row above 0 to be a staff member.
  const QString unset = QStringLiteral("( 未設定 )");
  if (FStaffList) {
    const TService* service = FService;
    // A member is offered only for the visit kinds assigned to it; no kind, no member.
    TBaseList<TStaff>::Attach(*FStaffList, lines, unset, [service](const TBaseObject* AItem) {
      const auto* staff = static_cast<const TStaff*>(AItem);
      return service && staff->ServiceKeys().IndexOf(service->Key()) >= 0;
    });
  } else {
    lines.AddObject(unset, nullptr);
  }
  AssignPickList(FComboStaff, lines);
  FComboStaff->setCurrentIndex(0);
}

void TServiceEditor::SetEditorEnabled(bool AValue) {
  FEditorEnabled = AValue;
  // A child is enabled only while its parent is: the control's own state applies to all.
  FComboStaff->setEnabled(true);
  FCheckNamed->setEnabled(AValue);
  FComboType->setEnabled(AValue);
}

// Row 0 is the unset line and -1 is no selection, so both disable the check box and the type list;
// row 2, say, enables them. The state is settled before the handler runs, so the handler sees the
// editor as it will stay.
void TServiceEditor::DataChange(bool AFromControl) {
  SetEditorEnabled(FComboStaff->currentIndex() > 0);
  if (AFromControl && FOnDataChange) FOnDataChange(this);
}

QString TServiceEditor::StaffKey() const {
  return GetComboKey(FComboStaff);
}

// Selecting in code does not emit activated, so DataChange is called by hand to update the enabled
// state; false keeps the handler silent.
void TServiceEditor::SetStaffKey(const QString& AValue) {
  SetComboKey(FComboStaff, AValue);
  DataChange(false);
}

bool TServiceEditor::IsNamed() const {
  return FCheckNamed->isChecked();
}

void TServiceEditor::SetIsNamed(bool AValue) {
  FCheckNamed->setChecked(AValue);
}

// A negative value stands for no selected line and must not be cast to the enumeration.
TCustomerType TServiceEditor::CustomerType() const {
  const qint64 value = GetComboValue(FComboType);
  return value < 0 ? ctFree : TCustomerType(value);
}

// One call both selects the type and tells whether the list has a line for it. A type without a
// line hides the list, and a later listed type shows it again.
void TServiceEditor::SetCustomerType(TCustomerType AValue) {
  FComboType->setVisible(SetComboValue(FComboType, AValue) >= 0);
}

// --- list of service editors ---

TServiceListEditor::TServiceListEditor(QWidget* AParent) : QWidget(AParent) {
  // The layout installs itself on this widget, which owns it; UpdateEditors reaches it through
  // layout().
  new TFlowLayout(this);
}

TServiceListEditor::~TServiceListEditor() = default;

// The editors are also Qt children of the panel, but FEditors owns them. A deleted child leaves
// its parent's list, and in the destructor the members go before the QWidget base, so no editor is
// deleted twice.
void TServiceListEditor::Clear() {
  FEditors.clear();
}

// Rebuilds from nothing, so values entered in the old editors are lost and pointers from GetEditor
// become invalid. If either list is unset the panel stays empty. Painting is held back until the
// new set is complete.
void TServiceListEditor::UpdateEditors() {
  setUpdatesEnabled(false);
  Clear();
  if (FServices && FStaffs) {
    const bool colored = FServices->Count() > 1;
    for (TService* service : *FServices) {
      if (!service) continue;
      auto editor = std::make_unique<TServiceEditor>(this);
      TServiceEditor* raw = editor.get();
      // The order matters: SetStaffList filters by the service, and SetStaffKey can only select
      // from the list built by then.
      raw->SetService(service);
      raw->SetStaffList(FStaffs);
      raw->SetStaffKey(QString());
      raw->SetIsNamed(false);
      raw->SetCustomerType(ctFree);
      raw->SetEnabledColor(colored);
      // FOnServiceChange is looked up when the change happens, so a handler set after
      // UpdateEditors is called too.
      raw->SetOnDataChange([this](TServiceEditor* ASender) {
        if (FOnServiceChange) FOnServiceChange(this, ASender);
      });
      layout()->addWidget(raw);
      raw->show();
      const QString key = service->Key();
      // The move into an existing entry destroys the earlier editor of that key. Kinds with the
      // keys A, B, A leave two entries: A with the third kind's editor, then B.
      auto same = std::find_if(FEditors.begin(), FEditors.end(),
                               [&key](const auto& AEntry) { return AEntry.first == key; });
      if (same != FEditors.end()) {
        same->second = std::move(editor);
      } else {
        FEditors.emplace_back(key, std::move(editor));
      }
    }
  }
  setUpdatesEnabled(true);
  updateGeometry();
}

TServiceEditor* TServiceListEditor::GetEditor(const QString& AKey) const {
  for (const auto& [key, editor] : FEditors)
    if (key == AKey) return editor.get();
  return nullptr;
}

// Goes through the key and not the position in FEditors, because null kinds and repeated keys make
// the two differ. Kinds that share a key give the same editor.
TServiceEditor* TServiceListEditor::GetEditorFromIndex(int AIndex) const {
  if (!FServices || AIndex < 0 || AIndex >= FServices->Count()) return nullptr;
  const TService* service = (*FServices)[AIndex];
  return service ? GetEditor(service->Key()) : nullptr;
}

QString TServiceListEditor::Debug() const {
  QString result;
  for (const auto& [key, editor] : FEditors) {
    result += key + QStringLiteral(":StaffKey=") + editor->StaffKey() +
              QStringLiteral(" isNamed=") +
              (editor->IsNamed() ? QStringLiteral("True") : QStringLiteral("False")) +
              QStringLiteral(" CustomerType=") + GetCustomerTypeCaption(editor->CustomerType()) +
              QStringLiteral("\r\n");
  }
  return result;
}

}  // namespace pelok
