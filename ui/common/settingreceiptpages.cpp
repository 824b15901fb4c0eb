// The settings pages of receipt printing and of the point rules.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "databases/settings/applicationsettings.h"
#include "databases/settings/pointsettings.h"
#include "databases/settings/receiptsettings.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/slipcalc.h"
#include "ui/common/settingbinding.h"
#include "ui/common/settingpages.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Lets the user edit how receipts are printed on this workstation and which point rules the
// program follows. Both constructors build the controls and register bindings, InitControls fills
// the fixed lists, Load moves values into the controls and then refreshes what depends on them,
// and Save writes them back. The receipt page splits one settings record over three bindings, so
// that the copy suffix and the printer can be saved on their own terms. The point page reads the
// live PointSystem object, not the store, and updates that object after saving. Two functions
// translate the extra message between memo lines and its stored form with break tags.
const QString BreakTag = QStringLiteral("<BR>");

}  // namespace

// Closes each line with the tag, the last one included: "A\nB" becomes "A<BR>B<BR>", and "A\n"
// becomes "A<BR>".
QString ReceiptMessageToSetting(const QString& AText) {
  // Splitting an empty text would still give one empty line and store a lone "<BR>", so an empty
  // memo is answered here.
  if (AText.isEmpty()) return QString();
  QStringList lines = AText.split(QLatin1Char('\n'));
  // A final line break ends the last line; it starts no line of its own.
  if (AText.endsWith(QLatin1Char('\n'))) lines.removeLast();
  QString result;
  for (const QString& line : lines) result += line + BreakTag;
  return result;
}

// Turns each tag into a line break and drops the one that closes the last line: "A<BR>B<BR>"
// becomes "A\nB\n" and then "A\nB". A value without a closing tag, such as "A", comes back
// unchanged.
QString ReceiptMessageFromSetting(const QString& AValue) {
  QString text = AValue;
  // The match is case-sensitive, so "<br>" in lower case stays in the text as it is.
  text.replace(BreakTag, QStringLiteral("\n"));
  // Only one break is removed. Without this the memo would show an extra empty line below the
  // message.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

namespace {

// ---------------------------------------------------------------------------------------
// レシート印刷: what the slip editor prints on a receipt, and on which printer.

class TReceiptSettingPage : public TSettingPage {
 public:
  explicit TReceiptSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssReceipt, QStringLiteral("SheetReceipt"),
                     QStringLiteral("レシート印刷")) {
    QWidget* sheet = Sheet();
    auto* layout = new QGridLayout(sheet);
    // The row counter moves on with the last item of a row, which is why some addWidget calls use
    // row and others row++. A new control must follow the same pattern, or it lands on top of its
    // neighbour.
    int row = 0;
    AddSettingLabel(layout, row, 0, QStringLiteral("タイトル"));
    FTitle = NewEdit(sheet, QStringLiteral("EBoxReceiptTitle"), 0);
    layout->addWidget(FTitle, row++, 1, 1, 3);
    FPrintCopy =
        NewCheck(sheet, QStringLiteral("CBoxReceiptPrintCopy"), QStringLiteral("控えを印刷する"));
    layout->addWidget(FPrintCopy, row, 0);
    {
      // The suffix box and the words around it sit in a line of their own, which shares the grid
      // row of the copy check box. The row counter advances only after this line is added.
      auto* line = new QHBoxLayout;
      FCopyLabelBefore = new QLabel(QStringLiteral("控えのタイトルに"), sheet);
      FCopySuffix = NewEdit(sheet, QStringLiteral("EBoxReceiptCopySuffix"), 100);
      FCopyLabel = new QLabel(QStringLiteral("を追加"), sheet);
      FCopyLabel->setObjectName(QStringLiteral("LabelReceiptPrintCopy"));
      line->addWidget(FCopyLabelBefore);
      line->addWidget(FCopySuffix);
      line->addWidget(FCopyLabel);
      line->addStretch(1);
      layout->addLayout(line, row++, 1, 1, 3);
    }
    AddSettingLabel(layout, row, 0, QStringLiteral("フリー客の宛名"));
    FFreeName = NewEdit(sheet, QStringLiteral("EBoxReceiptFreeName"), 160);
    layout->addWidget(FFreeName, row++, 1, 1, 3, Qt::AlignLeft);
    FPrintPoint =
        NewCheck(sheet, QStringLiteral("CBoxReceiptPoint"), QStringLiteral("ポイントを印字する"));
    layout->addWidget(FPrintPoint, row++, 0, 1, 4);
    AddSettingLabel(layout, row, 0, QStringLiteral("値引きの表示"));
    FOffType = new QComboBox(sheet);
    FOffType->setObjectName(QStringLiteral("ComboReceiptOffType"));
    layout->addWidget(FOffType, row++, 1, 1, 2);
    AddSettingLabel(layout, row, 0, QStringLiteral("追加で印字する文字"))
        ->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    FMessage = new QPlainTextEdit(sheet);
    FMessage->setObjectName(QStringLiteral("MBoxReceiptMessage"));
    FMessage->setFixedHeight(72);
    // With wrapping off, each row seen in the memo is one line of the text, and so one "<BR>" in
    // the stored value.
    FMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(FMessage, row++, 1, 1, 3);
    FPrintContact = NewCheck(sheet, QStringLiteral("CBoxReceiptPrintContact"),
                             QStringLiteral("店舗の連絡先を印字する"));
    layout->addWidget(FPrintContact, row++, 0, 1, 4);
    FAddressMultiLine = NewCheck(sheet, QStringLiteral("CBoxReceiptPrintAddressMultiLine"),
                                 QStringLiteral("住所を2行で表示する"));
    layout->addWidget(FAddressMultiLine, row++, 1, 1, 3);
    FPrintNextReserve = NewCheck(sheet, QStringLiteral("CBoxReceiptPrintNextReserve"),
                                 QStringLiteral("次回予約情報を印字する"));
    layout->addWidget(FPrintNextReserve, row++, 0, 1, 4);
    FPrintInvoiceNo = NewCheck(sheet, QStringLiteral("CBoxReceiptPrintInvoiceNo"),
                               QStringLiteral("インボイス登録番号を印字する"));
    layout->addWidget(FPrintInvoiceNo, row++, 0, 1, 4);
    FDefaultPrint = NewCheck(sheet, QStringLiteral("CBoxReceiptDefaultPrint"),
                             QStringLiteral("標準でレシートを印刷する"));
    layout->addWidget(FDefaultPrint, row++, 0, 1, 4);
    auto* group = new QGroupBox(QStringLiteral("レシートプリンタ"), sheet);
    auto* printer = new QHBoxLayout(group);
    FPrinter = new QLabel(group);
    FPrinter->setObjectName(QStringLiteral("LabelReceiptPrinter"));
    auto* select = new QPushButton(QStringLiteral("変更..."), group);
    select->setObjectName(QStringLiteral("ButtonSelectReceiptPrinter"));
    printer->addWidget(FPrinter, 1);
    printer->addWidget(select);
    layout->addWidget(group, row++, 0, 1, 4);
    layout->setColumnStretch(3, 1);
    // The counter now points one past the last used row. Giving that empty row the stretch keeps
    // the controls together at the top.
    layout->setRowStretch(row, 1);

    // The clicked signal comes from the user's action and not from setChecked, so loading does not
    // run these handlers. Load therefore calls them itself.
    QObject::connect(FPrintCopy, &QCheckBox::clicked, sheet,
                     Guarded([this] { CBoxReceiptPrintCopyClick(); }));
    QObject::connect(FPrintContact, &QCheckBox::clicked, sheet,
                     Guarded([this] { CBoxReceiptPrintContactClick(); }));
    QObject::connect(select, &QPushButton::clicked, sheet,
                     Guarded([this] { ButtonSelectReceiptPrinterClick(); }));

    // Texts are stored as typed, also emptied.
    FReceipt.Add([this](const TReceiptSettings& A) { FTitle->setText(A.Title); },
                 [this](TReceiptSettings& A) { A.Title = FTitle->text(); });
    FReceipt.Bind(FPrintCopy, &TReceiptSettings::PrintCopy);
    FReceipt.Add([this](const TReceiptSettings& A) { FFreeName->setText(A.FreeName); },
                 [this](TReceiptSettings& A) { A.FreeName = FFreeName->text(); });
    FReceipt.Bind(FPrintPoint, &TReceiptSettings::PrintPoint);
    // The value stored is the position in the list, so InitControls must add the captions in the
    // order of their numbers, starting at 0.
    FReceipt.Add([this](const TReceiptSettings& A) { FOffType->setCurrentIndex(A.OffType); },
                 [this](TReceiptSettings& A) { A.OffType = FOffType->currentIndex(); });
    FReceipt.Add(
        [this](const TReceiptSettings& A) {
          FMessage->setPlainText(ReceiptMessageFromSetting(A.Message));
        },
        [this](TReceiptSettings& A) {
          // The memo is converted on the way out and on the way in. A change to the stored form
          // has to be made in both functions, or stored messages will not load as they were typed.
          A.Message = ReceiptMessageToSetting(FMessage->toPlainText());
        });
    FReceipt.Bind(FPrintContact, &TReceiptSettings::PrintContact);
    FReceipt.Bind(FAddressMultiLine, &TReceiptSettings::PrintAddressMultiLine);
    FReceipt.Bind(FPrintNextReserve, &TReceiptSettings::PrintNextReserve);
    FReceipt.Bind(FPrintInvoiceNo, &TReceiptSettings::PrintInvoiceNo);
    FReceipt.Bind(FDefaultPrint, &TReceiptSettings::DefaultPrint);
    // The suffix has its own binding because Save leaves it out while the copy is unticked. As
    // part of FReceipt it would be written along with the other fields.
    FCopy.Add([this](const TReceiptSettings& A) { FCopySuffix->setText(A.CopySuffix); },
              [this](TReceiptSettings& A) { A.CopySuffix = FCopySuffix->text(); });
    // A printer that is not installed keeps its stored name until another is chosen.
    FPrinterName.Add(
        [this](const TReceiptSettings& A) {
          // The label's tag carries the printer's position in the installed list. It is -1 when no
          // name is stored and also when the stored name is not in the list, because indexOf then
          // returns -1.
          if (A.PrinterName.isEmpty())
            ShowPrinter(QStringLiteral("(未設定)"), -1);
          else
            ShowPrinter(A.PrinterName, int(Printers().PrinterNames().indexOf(A.PrinterName)));
        },
        [this](TReceiptSettings& A) {
          const int index = ObjectTag(FPrinter);
          // Returning here leaves A.PrinterName as it came in. The label may be showing "(未設定)" at
          // this point, so its text must not be taken for a printer name.
          if (index < 0) return;
          try {
            const QStringList names = Printers().PrinterNames();
            // The list is fetched again on saving and may have become shorter. With a tag of 3 and
            // three printers left, the index is out of range and the name in the record is kept.
            if (index < names.size()) A.PrinterName = names[index];
          } catch (const Exception&) {
            // The printer list failed: the stored name stays.
          }
        });
  }

  void InitControls() override {
    // The lines must exist before Load runs, since setCurrentIndex cannot select a line in an
    // empty box.
    for (int i = 0; i < 3; ++i) FOffType->addItem(GetReceiptOffTypeCaption(i));
  }

  // Does not look at the step, so any call refills the whole page. The three bindings come first,
  // because the two handlers read the check boxes those have just set.
  void Load(TSettingLoadStep) override {
    FReceipt.Load(Local());
    FCopy.Load(Local());
    FPrinterName.Load(Local());
    // Brings the enabled state of the dependent controls in line with the loaded values. Without
    // these calls they would keep the state of the previous showing.
    CBoxReceiptPrintCopyClick();
    CBoxReceiptPrintContactClick();
  }

  void Save() override {
    FReceipt.Save(Local());
    // Unticking the copy keeps the suffix for the next time it is ticked.
    if (FPrintCopy->isChecked()) FCopy.Save(Local());
    FPrinterName.Save(Local());
  }

  // The page shows while the workstation prints receipts.
  bool CanShow() const override { return ReadReceiptSettings(Local()).Enabled; }
  // Names the switch that makes CanShow true, under the caption the user sees for it.
  QString HiddenNote() const override {
    return DeviceSwitchNote(Caption(), QStringLiteral("レシート印刷"));
  }

 private:
  // Sets the text and the tag together. The text is for the user, while saving uses the tag alone,
  // so changing only the text would not change the stored printer.
  void ShowPrinter(const QString& AName, int AIndex) {
    FPrinter->setText(AName);
    SetObjectTag(FPrinter, AIndex);
  }
  // Greys out the suffix and the words around it while no copy is printed. The text stays in the
  // box and is back in use when the copy is ticked again.
  void CBoxReceiptPrintCopyClick() {
    const bool copy = FPrintCopy->isChecked();
    FCopyLabelBefore->setEnabled(copy);
    FCopySuffix->setEnabled(copy);
    FCopyLabel->setEnabled(copy);
  }
  // The two-line address is a detail of the contact block, so its box can be used only while that
  // block is printed. Its tick is kept and still saved while disabled.
  void CBoxReceiptPrintContactClick() { FAddressMultiLine->setEnabled(FPrintContact->isChecked()); }
  void ButtonSelectReceiptPrinterClick() {
    // One copy of the list serves both the lookup of the current name and the index of the chosen
    // one, so the two agree even if the installed printers change meanwhile.
    const QStringList names = Printers().PrinterNames();
    const int current = ObjectTag(FPrinter);
    // A tag of -1 or one beyond the list gives an empty name, meaning there is no current printer
    // to offer.
    const std::optional<QString> name = ChooseReceiptPrinter(
        Sheet()->window(), current >= 0 && current < names.size() ? names[current] : QString());
    // Without a returned name the label and its tag stay as they were. A chosen name is only shown
    // here, and it reaches the settings file when the page is saved.
    if (name) ShowPrinter(*name, int(names.indexOf(*name)));
  }

  QLineEdit* FTitle;
  QCheckBox* FPrintCopy;
  QLabel* FCopyLabelBefore;
  QLineEdit* FCopySuffix;
  QLabel* FCopyLabel;
  QLineEdit* FFreeName;
  QCheckBox* FPrintPoint;
  QComboBox* FOffType;
  QPlainTextEdit* FMessage;
  QCheckBox* FPrintContact;
  QCheckBox* FAddressMultiLine;
  QCheckBox* FPrintNextReserve;
  QCheckBox* FPrintInvoiceNo;
  QCheckBox* FDefaultPrint;
  // Shows the printer's name and holds its list index as an object tag, which ShowPrinter sets and
  // saving reads.
  QLabel* FPrinter;
  // The section, its copy suffix and its printer, each written by its own writer.
  TSettingBinding<TReceiptSettings> FReceipt{ReadReceiptSettings, WriteReceiptSettings};
  TSettingBinding<TReceiptSettings> FCopy{ReadReceiptSettings, WriteReceiptCopySuffix};
  TSettingBinding<TReceiptSettings> FPrinterName{ReadReceiptSettings, WriteReceiptPrinterName};
};

// ---------------------------------------------------------------------------------------
// ポイントシステム: the program-wide point rules, shown as they are in force.

class TPointSystemSettingPage : public TSettingPage {
 public:
  // Builds the group with the amount panels in one line and the calculation type in another. Both
  // lines are kept as fields, because ComboPointTargetChange later moves the point panel between
  // them.
  explicit TPointSystemSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssPointSystem, QStringLiteral("SheetPointSystem"),
                     QStringLiteral("ポイントシステム")) {
    QWidget* sheet = Sheet();
    auto* layout = new QVBoxLayout(sheet);
    FEnabled = NewCheck(sheet, QStringLiteral("CBoxPointSystem"),
                        QStringLiteral("ポイントシステムを使用する"));
    layout->addWidget(FEnabled);
    FGroup = new QGroupBox(QStringLiteral("ポイント設定"), sheet);
    FGroup->setObjectName(QStringLiteral("GroupPointSystem"));
    layout->addWidget(FGroup);
    layout->addStretch(1);

    auto* grid = new QGridLayout(FGroup);
    AddSettingLabel(grid, 0, 0, QStringLiteral("ポイント対象"));
    FTarget = new QComboBox(FGroup);
    FTarget->setObjectName(QStringLiteral("ComboPointTarget"));
    grid->addWidget(FTarget, 0, 1, Qt::AlignLeft);
    FCalcTypeLabel = AddSettingLabel(grid, 1, 0, QStringLiteral("計算方法"));
    FCalcTypeLabel->setObjectName(QStringLiteral("LabelPointCalcType"));
    FCalcLine = new QHBoxLayout;
    FCalcType = new QComboBox(FGroup);
    FCalcType->setObjectName(QStringLiteral("ComboPointCalcType"));
    FCalcLine->addWidget(FCalcType);
    FCalcLine->addStretch(1);
    grid->addLayout(FCalcLine, 1, 1);

    FAmountLine = new QHBoxLayout;
    // Each line carries its index as its value, so the order of the captions decides which tax
    // type a choice stands for.
    FTaxType =
        NewSettingCombo(FGroup, QStringLiteral("ComboPointTaxType"),
                        {TaxTypeToStr(ttNone), TaxTypeToStr(ttExclude), TaxTypeToStr(ttInclude)});
    FAmountLine->addWidget(FTaxType);
    // NewAmount returns the panel to show or hide and puts the edit box inside it into the last
    // argument, here FRate.
    FRatePanel = NewAmount(QStringLiteral("PanelPointRate"), QStringLiteral("EBoxPointRate"),
                           QStringLiteral(" %"), FRate);
    FPerSalesPanel =
        NewAmount(QStringLiteral("PanelPointPerSales"), QStringLiteral("EBoxPointPerSales"),
                  QStringLiteral(" 円ごとに"), FPerSales);
    FPointUnitPanel =
        NewAmount(QStringLiteral("PanelPointPointUnit"), QStringLiteral("EBoxPointPointUnit"),
                  QStringLiteral(" ポイント"), FPointUnit);
    FAmountLine->addWidget(FRatePanel);
    FAmountLine->addWidget(FPerSalesPanel);
    FAmountLine->addWidget(FPointUnitPanel);
    FAmountLine->addStretch(1);
    grid->addLayout(FAmountLine, 2, 1);

    auto* rounding = new QHBoxLayout;
    FRoundTypeLabel = new QLabel(QStringLiteral("金額"), FGroup);
    FRoundTypeLabel->setObjectName(QStringLiteral("LabelPointRoundType"));
    QStringList rounds;
    // Runs through the rounding types from rtNotRound to rtUp10 by number, so a type added between
    // them appears by itself, while one added after rtUp10 needs this limit moved.
    for (int i = rtNotRound; i <= rtUp10; ++i) rounds << RoundTypeToStr(static_cast<TRoundType>(i));
    FRoundType = NewSettingCombo(FGroup, QStringLiteral("ComboPointRoundType"), rounds);
    FFractionTypeLabel = new QLabel(QStringLiteral("少数部分"), FGroup);
    FFractionTypeLabel->setObjectName(QStringLiteral("LabelPointFractionType"));
    FFractionType = NewSettingCombo(
        FGroup, QStringLiteral("ComboPointFractionType"),
        {FractionTypeToStr(ftTrunc), FractionTypeToStr(ftRound), FractionTypeToStr(ftCeil)});
    rounding->addWidget(FRoundTypeLabel);
    rounding->addWidget(FRoundType);
    rounding->addWidget(FFractionTypeLabel);
    rounding->addWidget(FFractionType);
    rounding->addStretch(1);
    grid->addLayout(rounding, 3, 1);

    auto* reduction = new QHBoxLayout;
    reduction->addWidget(new QLabel(QStringLiteral("1ポイントを"), FGroup));
    FReductionRate = NewEdit(FGroup, QStringLiteral("EBoxPointReductionRate"), 60);
    FReductionRate->setAlignment(Qt::AlignRight);
    TSettingDialog::SetDigitsOnly(FReductionRate);
    reduction->addWidget(FReductionRate);
    reduction->addWidget(new QLabel(QStringLiteral(" 円で使用"), FGroup));
    reduction->addStretch(1);
    grid->addLayout(reduction, 4, 1);
    grid->setColumnStretch(1, 1);

    // These signals also fire when code changes a control, so the handlers can run during
    // InitControls and Load, before the other controls are filled. They may only adjust what is
    // visible and must not store anything.
    QObject::connect(FEnabled, &QCheckBox::toggled, sheet,
                     Guarded([this] { CBoxPointSystemClick(); }));
    QObject::connect(FTarget, &QComboBox::currentIndexChanged, sheet,
                     Guarded([this] { ComboPointTargetChange(); }));
    // Target and calculation share one handler, because which amounts are shown depends on both
    // together.
    QObject::connect(FCalcType, &QComboBox::currentIndexChanged, sheet,
                     Guarded([this] { ComboPointTargetChange(); }));
    // Comes last, since the bindings are given the control pointers and each control must have
    // been made by then.
    BindControls();
  }

  // Each line carries the enum number as its value. The loops count from 0, so the enums must stay
  // gapless up to their counts.
  void InitControls() override {
    for (int i = 0; i < PointTargetCount; ++i)
      AddPickValue(FTarget, GetPointTargetCaption(static_cast<TPointTarget>(i)), i);
    for (int i = 0; i < PointCalcTypeCount; ++i)
      AddPickValue(FCalcType, GetPointCalcTypeCaption(static_cast<TPointCalcType>(i)), i);
  }

  // Calls both handlers even though the controls signal changes: a loaded value equal to the one
  // already shown sends no signal. The final calls also see the complete set of values, which a
  // handler run halfway through loading does not.
  void Load(TSettingLoadStep) override {
    FRules.Load(Shared());
    CBoxPointSystemClick();
    ComboPointTargetChange();
  }

  void Save() override {
    FRules.Save(Shared());
    // Runs after the store was written, so an exception from the store leaves the rules in force
    // untouched. The next showing reads PointSystem again and so displays what was applied here.
    ApplyPointSettings(PointSystem, FRules.Applied(ReadPointSettings));
  }

 private:
  void BindControls() {
    FRules.Bind(FEnabled, &TPointSettings::Enabled);
    FRules.BindPickValue(FTarget, &TPointSettings::Target);
    FRules.BindPickValue(FCalcType, &TPointSettings::CalcType);
    // The rate shows as a whole percent, a half as the even one, as money rounds; a text
    // that holds no number keeps the rate in force, as do the amounts below.
    FRules.Add(
        [this](const TPointSettings& A) {
          // A rate of 0.05 shows as "5". Rounding also removes the small binary remainder of
          // products such as 0.07 * 100, which is not exactly 7.
          FRate->setText(QString::number(qint64(std::nearbyint(A.Rate * 100))));
        },
        [this](TPointSettings& A) {
          bool ok = false;
          const double rate = FRate->text().trimmed().toDouble(&ok);
          if (ok) A.Rate = rate / 100;
        });
    FRules.Add([this](const TPointSettings& A) { FPerSales->setText(QString::number(A.PerSales)); },
               [this](TPointSettings& A) {
                 // The present amount is passed as the default, so an emptied box does not turn
                 // into 0.
                 A.PerSales = SettingTextToInt(FPerSales->text(), A.PerSales);
               });
    FRules.Add(
        [this](const TPointSettings& A) { FPointUnit->setText(QString::number(A.PointUnit)); },
        [this](TPointSettings& A) {
          A.PointUnit = SettingTextToInt(FPointUnit->text(), A.PointUnit);
        });
    FRules.BindPickValue(FTaxType, &TPointSettings::TaxType);
    FRules.BindPickValue(FRoundType, &TPointSettings::RoundType);
    FRules.BindPickValue(FFractionType, &TPointSettings::FractionType);
    FRules.Add(
        [this](const TPointSettings& A) {
          // Shows at most two decimals and none for a whole number, so a rate of 1 appears as "1".
          FReductionRate->setText(FormatFloat(QStringLiteral("0.##"), A.ReductionRate));
        },
        [this](TPointSettings& A) {
          bool ok = false;
          const double reduction = FReductionRate->text().trimmed().toDouble(&ok);
          if (ok) A.ReductionRate = reduction;
        });
  }

  // The page shows the rules in force, not the stored rows; OK stores the rules the user
  // changed and puts them in force at once.
  static TPointSettings PointRulesInForce(const TCustomIniFile&) {
    // The store passed in is not used. The parameter is there because a binding calls its reader
    // with a store, so the one Load passes has no effect on what is shown.
    return PointSettingsOf(PointSystem);
  }

  // Wraps an edit box and its unit in one panel, so that both are hidden or moved with a single
  // call. AEdit is an output: it receives the new box, which the panel owns. FGroup must already
  // exist, as it becomes the panel's parent.
  QWidget* NewAmount(const QString& APanelName, const QString& AEditName, const QString& AUnit,
                     QLineEdit*& AEdit) {
    auto* panel = new QWidget(FGroup);
    panel->setObjectName(APanelName);
    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(0, 0, 0, 0);
    AEdit = NewEdit(panel, AEditName, 60);
    AEdit->setAlignment(Qt::AlignRight);
    TSettingDialog::SetDigitsOnly(AEdit);
    line->addWidget(AEdit);
    line->addWidget(new QLabel(AUnit, panel));
    return panel;
  }

  // Only hides the group. The controls inside keep their values, and Save still goes through them.
  void CBoxPointSystemClick() { FGroup->setVisible(FEnabled->isChecked()); }

  // Which amounts the chosen target and calculation ask for.
  void ComboPointTargetChange() {
    // With a fixed target only the points per visit remain. Otherwise pcRate shows the rate and
    // the rounding choices, and pcPerSales shows the sales amount with the points it earns; the
    // tax type is shown for both.
    const bool fixed = GetComboValue(FTarget) == ptFixed;
    // The calculation box keeps its choice while hidden, so calc may still be pcRate under a fixed
    // target. That is why the tests below combine it with calcVisible.
    const qint64 calc = GetComboValue(FCalcType);
    const bool calcVisible = !fixed;
    FCalcTypeLabel->setVisible(calcVisible);
    FCalcType->setVisible(calcVisible);
    // A fixed target asks for the points of a visit where the calculation would stand.
    if (fixed && FCalcLine->indexOf(FPointUnitPanel) < 0) {
      // The indexOf test makes repeated calls harmless, as the panel moves only when it is not yet
      // in the right line. It leaves the old layout before it joins the new one, so it is never in
      // two layouts.
      FAmountLine->removeWidget(FPointUnitPanel);
      // Position 1 lies just behind the hidden calculation box and before the stretch, so the
      // panel appears at the left edge.
      FCalcLine->insertWidget(1, FPointUnitPanel);
    } else if (!fixed && FAmountLine->indexOf(FPointUnitPanel) < 0) {
      FCalcLine->removeWidget(FPointUnitPanel);
      // Puts the panel back right behind the sales amount. With tax type, rate and sales amount at
      // 0, 1 and 2, it goes to position 3, before the stretch, and the line again reads as an
      // amount followed by its points.
      FAmountLine->insertWidget(FAmountLine->indexOf(FPerSalesPanel) + 1, FPointUnitPanel);
    }
    const bool rate = calcVisible && calc == pcRate;
    FRatePanel->setVisible(rate);
    FPerSalesPanel->setVisible(calcVisible && calc == pcPerSales);
    // The points box serves two rules: the points of a visit for a fixed target, and the points
    // per sales amount otherwise. Both edit the same PointUnit value.
    FPointUnitPanel->setVisible(fixed || calc == pcPerSales);
    FTaxType->setVisible(calcVisible);
    FRoundTypeLabel->setVisible(rate);
    FRoundType->setVisible(rate);
    FFractionTypeLabel->setVisible(rate);
    FFractionType->setVisible(rate);
  }

  QCheckBox* FEnabled;
  QGroupBox* FGroup;
  QComboBox* FTarget;
  QLabel* FCalcTypeLabel;
  QHBoxLayout* FCalcLine;
  QComboBox* FCalcType;
  QHBoxLayout* FAmountLine;
  QComboBox* FTaxType;
  QWidget* FRatePanel;
  QWidget* FPerSalesPanel;
  QWidget* FPointUnitPanel;
  // This box and the next two are made inside NewAmount, which sets the pointers through its
  // reference parameter.
  QLineEdit* FRate = nullptr;
  QLineEdit* FPerSales = nullptr;
  QLineEdit* FPointUnit = nullptr;
  QLabel* FRoundTypeLabel;
  QComboBox* FRoundType;
  QLabel* FFractionTypeLabel;
  QComboBox* FFractionType;
  QLineEdit* FReductionRate;
  // Reader and writer are deliberately not a pair: values come from the live rules, while changes
  // go to the shared settings. Save closes the gap by applying the result to PointSystem.
  TSettingBinding<TPointSettings> FRules{PointRulesInForce, WritePointSettings};
};

}  // namespace

// Gives the dialog the page as a plain TSettingPage, since the class itself is local to this file.
// The caller owns the page but not its sheet.
std::unique_ptr<TSettingPage> NewReceiptSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TReceiptSettingPage>(ADialog);
}

// The new page is still empty: InitControls has to fill its lists before Load can select the
// target and the calculation in them.
std::unique_ptr<TSettingPage> NewPointSystemSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TPointSystemSettingPage>(ADialog);
}

}  // namespace pelok
