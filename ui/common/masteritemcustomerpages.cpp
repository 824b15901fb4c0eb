// The master item editor's pages of the customers' attributes: visit reasons, age bands,
// visit cycles, occupations and tags.

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "lib/errors.h"
#include "lib/masterkinds.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masteritempages.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/keyfilter.h"

namespace pelok {

using namespace masteritem;

namespace {

// Edits a visit reason: one kind out of several, and the timings in which it is used, of which at
// least one must be ticked. The buttons and boxes are kept by the ordinal of their enum value, and
// Load, Check and Save rely on that index.
class TReasonPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetReason");
    auto* page = new QVBoxLayout(FSheet);
    auto* kindBox = new QGroupBox(QStringLiteral("来店動機の種別"), FSheet);
    kindBox->setObjectName(QStringLiteral("RadioReasonKind"));
    auto* kinds = new QHBoxLayout(kindBox);
    for (int i = 0; i < ReasonKindCount; ++i) {
      // The kind box is the common parent of these buttons, which is what makes them exclude each
      // other.
      FRadioKind[i] = new QRadioButton(GetReasonKindCaption(TReasonKind(i)), kindBox);
      kinds->addWidget(FRadioKind[i]);
    }
    page->addWidget(kindBox);
    auto* timingBox = new QGroupBox(QStringLiteral("使用区分"), FSheet);
    auto* timings = new QHBoxLayout(timingBox);
    // One name for each timing, in ordinal order; a further timing needs a name here and a place
    // in Check, which tests the three boxes one by one.
    const char* names[] = {"CBoxReasonNew", "CBoxReasonContinue", "CBoxReasonReturn"};
    for (int i = 0; i < ReasonTimingCount; ++i) {
      FCBoxTiming[i] = NewCheck(timingBox, QString::fromLatin1(names[i]),
                                GetReasonTimingCaption(TReasonTiming(i)));
      timings->addWidget(FCBoxTiming[i]);
    }
    page->addWidget(timingBox);
    page->addStretch(1);
  }

  QWidget* Load(TMasterItem& ADraft) override {
    auto& reason = static_cast<TReason&>(ADraft);
    // Qt does not let the ticked button of an exclusive group be unticked directly; ticking the
    // button of the new kind is what releases the old one.
    for (int i = 0; i < ReasonKindCount; ++i) FRadioKind[i]->setChecked(reason.Kind() == i);
    for (int i = 0; i < ReasonTimingCount; ++i)
      FCBoxTiming[i]->setChecked(reason.Timings().Contains(TReasonTiming(i)));
    return FSheet;
  }

  void Check(TMasterItem&) override {
    if (!FCBoxTiming[0]->isChecked() && !FCBoxTiming[1]->isChecked() &&
        !FCBoxTiming[2]->isChecked())
      throw EValidationError(QStringLiteral("使用区分を少なくとも1つ選択してください"));
  }

  void Save(TMasterItem& ADraft) override {
    auto& reason = static_cast<TReason&>(ADraft);
    // With no button ticked the draft keeps the kind it had.
    for (int i = 0; i < ReasonKindCount; ++i)
      if (FRadioKind[i]->isChecked()) reason.SetKind(TReasonKind(i));
    // Starts from an empty set, so a timing that was unticked disappears from the reason.
    TReasonTimings timings;
    for (int i = 0; i < ReasonTimingCount; ++i)
      if (FCBoxTiming[i]->isChecked()) timings.Include(TReasonTiming(i));
    reason.SetTimings(timings);
  }

 private:
  QWidget* FSheet = nullptr;
  QRadioButton* FRadioKind[ReasonKindCount] = {};
  QCheckBox* FCBoxTiming[ReasonTimingCount] = {};
};

// A range of two whole numbers with their unit: age bands and visit cycles.
class TRangePage : public TMasterItemPage {
 public:
  // What tells one range page from another: a derived page passes these to the constructor and
  // adds only the Load and Save for its own item type.
  struct TNames {
    const char* Sheet;
    const char* Min;
    const char* Max;
    // Also shown between the two boxes, followed by the range sign.
    QString Unit;   // after each number
    QString Field;  // the name a refused number gives
  };

  TRangePage(TMasterItemEditor& AEditor, TNames ANames)
      : TMasterItemPage(AEditor), FNames(std::move(ANames)) {}

  void CreateControls() override {
    FSheet = AddSheet(FNames.Sheet);
    FEBoxMin = NewEdit(FSheet, QString::fromLatin1(FNames.Min), 64);
    FEBoxMax = NewEdit(FSheet, QString::fromLatin1(FNames.Max), 64);
    auto* page = new QVBoxLayout(FSheet);
    page->addLayout(Row({FEBoxMin, NewLabel(FSheet, FNames.Unit + QStringLiteral("　～　")),
                         FEBoxMax, NewLabel(FSheet, FNames.Unit)}));
    page->addStretch(1);
    // Filters what can be typed; whether the text is a number is still decided by StrictInt, for
    // instance when a box is left empty.
    AllowOnlyChars(FEBoxMin, kDigits);
    AllowOnlyChars(FEBoxMax, kDigits);
  }

  void Check(TMasterItem&) override {
    // Parsed only so that a bad number is refused here, before anything is written; the values are
    // dropped, and Save parses the boxes again through Min and Max.
    StrictInt(FEBoxMin, FNames.Field);
    StrictInt(FEBoxMax, FNames.Field);
  }

 protected:
  // The common end of each derived Load: fills both boxes and returns the sheet that Load has to
  // hand back.
  QWidget* Show(int AMin, int AMax) {
    FEBoxMin->setText(QString::number(AMin));
    FEBoxMax->setText(QString::number(AMax));
    return FSheet;
  }
  int Min() const { return StrictInt(FEBoxMin, FNames.Field); }
  int Max() const { return StrictInt(FEBoxMax, FNames.Field); }

 private:
  TNames FNames;
  QWidget* FSheet = nullptr;
  QLineEdit* FEBoxMin = nullptr;
  QLineEdit* FEBoxMax = nullptr;
};

// An age band in years. Both boxes share one field name, so a refusal names the age without
// telling which end is meant.
class TGenerationPage : public TRangePage {
 public:
  explicit TGenerationPage(TMasterItemEditor& AEditor)
      : TRangePage(AEditor, {"SheetGeneration", "EBoxMinAge", "EBoxMaxAge", QStringLiteral("才"),
                             QStringLiteral("年齢")}) {}

  QWidget* Load(TMasterItem& ADraft) override {
    auto& generation = static_cast<TGeneration&>(ADraft);
    return Show(generation.MinAge(), generation.MaxAge());
  }
  void Save(TMasterItem& ADraft) override {
    auto& generation = static_cast<TGeneration&>(ADraft);
    // Min and Max here are the page's parsers of the two boxes, not values kept from Load.
    generation.SetMinAge(Min());
    generation.SetMaxAge(Max());
  }
};

// A visit cycle as a range of days, handled in the same way as the age band.
class TCyclePage : public TRangePage {
 public:
  explicit TCyclePage(TMasterItemEditor& AEditor)
      : TRangePage(AEditor, {"SheetCycle", "EBoxMinDays", "EBoxMaxDays", QStringLiteral("日"),
                             QStringLiteral("日数")}) {}

  QWidget* Load(TMasterItem& ADraft) override {
    auto& cycle = static_cast<TCycle&>(ADraft);
    return Show(cycle.MinDays(), cycle.MaxDays());
  }
  void Save(TMasterItem& ADraft) override {
    auto& cycle = static_cast<TCycle&>(ADraft);
    cycle.SetMinDays(Min());
    cycle.SetMaxDays(Max());
  }
};

// An occupation has a single flag here and nothing that could be refused, so the page brings no
// Check of its own.
class TJobPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetJob");
    FCBoxUnFixed = NewCheck(FSheet, QStringLiteral("CBoxUnFixed"), QStringLiteral("要確認"));
    (new QVBoxLayout(FSheet))->addWidget(FCBoxUnFixed, 0, Qt::AlignTop);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    FCBoxUnFixed->setChecked(static_cast<TJob&>(ADraft).UnFixed());
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    static_cast<TJob&>(ADraft).SetUnFixed(FCBoxUnFixed->isChecked());
  }

 private:
  QWidget* FSheet = nullptr;
  QCheckBox* FCBoxUnFixed = nullptr;
};

// Chooses where a tag may be used, on customers, on slips or both. No box has to be ticked: an
// empty set is saved as it is.
class TTagPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetTag");
    // The position in the array is the ordinal of TTagCategory. The boxes are made one by one
    // while Load and Save run up to TagCategoryCount, so a new category needs its box here or
    // those loops meet a null pointer.
    FCBoxCategory[0] = NewCheck(FSheet, QStringLiteral("CBoxTagCustomer"), QStringLiteral("顧客"));
    FCBoxCategory[1] = NewCheck(FSheet, QStringLiteral("CBoxTagSlip"), QStringLiteral("伝票"));
    auto* page = new QVBoxLayout(FSheet);
    page->addLayout(Row({FCBoxCategory[0], FCBoxCategory[1]}));
    page->addStretch(1);
  }
  QWidget* Load(TMasterItem& ADraft) override {
    auto& tag = static_cast<TTagItem&>(ADraft);
    for (int i = 0; i < TagCategoryCount; ++i)
      FCBoxCategory[i]->setChecked(tag.Categories().Contains(TTagCategory(i)));
    return FSheet;
  }
  void Save(TMasterItem& ADraft) override {
    // Collected from nothing, so the saved set is exactly the ticked boxes.
    TTagCategories categories;
    for (int i = 0; i < TagCategoryCount; ++i)
      if (FCBoxCategory[i]->isChecked()) categories.Include(TTagCategory(i));
    static_cast<TTagItem&>(ADraft).SetCategories(categories);
  }

 private:
  QWidget* FSheet = nullptr;
  QCheckBox* FCBoxCategory[TagCategoryCount] = {};
};

}  // namespace

// The page classes are local to this source, so these functions are the way for other code to make
// them; the caller owns the page returned.
std::unique_ptr<TMasterItemPage> NewReasonPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TReasonPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewGenerationPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TGenerationPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewCyclePage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TCyclePage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewJobPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TJobPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewTagPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TTagPage>(AEditor);
}

}  // namespace pelok
