/*
 * Shows the current printer's settings in a set-up dialog and writes the user's choices back to
 * it. CreateControls builds the page and connects handlers that pass printer, paper, bin,
 * orientation, colour and copies to Printers() as soon as they change. RefreshDialog fills the
 * printer list and RefreshPrinterControls the rest, both under FFilling, so that filling is not
 * taken for a user's edit. Margins and ratio stay in their spin boxes until ApplyDialog copies
 * them to fields. The sketch is drawn from the controls, not from the printer, so the controls
 * must exist and be filled first.
 */
#include "ui/toolkit/printdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// The text lines of a colour sheet cycle through these (red, green, blue).
const QRgb kLineColors[] = {0xFFD0D0, 0xD0FFD0, 0xFFFFC0, 0xAADDFF, 0xFFD0B0, 0xB3E7D7,
                            0xCFB6E6, 0xAD5C5C, 0xFFD8E8, 0xCEEAB0, 0x87B8DE, 0xAFE3EB};
// Grey for the lines when colour is off or not offered. These values carry no alpha; QColor's
// constructor from a QRgb ignores it and makes them opaque.
const QRgb kPlainLineColor = 0xEAEAEA;

QString BoolText(bool AValue) {
  return AValue ? QStringLiteral("-1") : QStringLiteral("0");
}

// Fills a combo and selects AIndex; a failure leaves it empty, unselected and disabled.
void FillCombo(QComboBox* ACombo, bool ACapable, const std::function<QStringList()>& ANames,
               const std::function<int()>& AIndex) {
  // Clearing and adding items both move the current index and so emit currentIndexChanged; callers
  // hold FFilling meanwhile.
  ACombo->clear();
  if (ACapable) {
    // Names and index come in as functions, so a printer without the capability is not asked at
    // all, and an exception from either call ends here.
    try {
      ACombo->addItems(ANames());
      ACombo->setCurrentIndex(AIndex());
      ACombo->setEnabled(true);
      return;
    } catch (...) {
      // A driver that cannot list its choices only loses this list.
    }
  }
  // Reached without the capability and after a failure alike. Disabled is the state the change
  // handlers and PaintPreview test before they use the combo.
  ACombo->setCurrentIndex(-1);
  ACombo->setEnabled(false);
}

}  // namespace

TPrintParam TPrintParam::FromPrinter(TPrinters& APrinters, const QString& APrinterName) {
  TPrintParam result;
  // A name that is not in the list gives -1. This changes the shared printer layer, not just the
  // result.
  APrinters.SetPrinterIndex(int(APrinters.PrinterNames().indexOf(APrinterName)));
  // Read back instead of copied from APrinterName, because after -1 the layer picks a printer
  // itself.
  result.PrinterName = APrinters.PrinterNames().value(APrinters.PrinterIndex());
  const int capabilities = APrinters.Capabilities();
  // A setting the printer does not offer keeps the struct's default: with TQtPrinters, which has
  // no pcBin, Bin stays 0 and not the -1 of its BinIndex.
  if (capabilities & pcPaperSize) result.PaperSize = APrinters.PaperSizeIndex();
  if (capabilities & pcBin) result.Bin = APrinters.BinIndex();
  if (capabilities & pcOrientation) result.Orientation = APrinters.Orientation();
  result.Copies = capabilities & pcCopies ? APrinters.Copies() : 1;
  return result;
}

QString TPrintParam::ToJson() const {
  // The name is joined with + and not passed through arg(), so a printer called "Office %1" is not
  // taken for a placeholder. A default value gives
  // {AllowPrint:-1,Copies:1,Color:0,Bin:0,PaperSize:0,PrinterName:,Orientation:0,IsPreview:0}.
  return QStringLiteral("{AllowPrint:%1,Copies:%2,Color:%3,Bin:%4,PaperSize:%5,")
             .arg(BoolText(AllowPrint))
             .arg(Copies)
             .arg(BoolText(Color))
             .arg(Bin)
             .arg(PaperSize) +
         QStringLiteral("PrinterName:") + PrinterName +
         QStringLiteral(",Orientation:%1,IsPreview:%2}")
             .arg(int(Orientation))
             .arg(BoolText(IsPreview));
}

// Keeps a reference to the dialog, which therefore has to outlive this widget.
TPrintPreview::TPrintPreview(TPelokPrintDialog& ADialog, QWidget* AParent)
    : QWidget(AParent), FDialog(ADialog) {}

void TPrintPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FDialog.PaintPreview(painter, width(), height());
}

TPelokPrintDialog::TPelokPrintDialog(QWidget* AParent) : TBaseDialog(AParent) {
  setWindowTitle(QStringLiteral("印刷"));
  // Taken once, so DefaultParam() does not follow later choices. Passing no name also sends the
  // layer back to its own choice of printer, with TQtPrinters the system's default or else the PDF
  // entry.
  FDefaultParam = TPrintParam::FromPrinter(Printers());
}

void TPelokPrintDialog::CreateControls() {
  auto* outer = new QHBoxLayout(ClientArea());
  FImageIcon = new QLabel(ClientArea());
  FImageIcon->setFixedSize(64, 64);
  outer->addWidget(FImageIcon, 0, Qt::AlignTop);

  auto* pages = new QTabWidget(ClientArea());
  auto* sheet = new QWidget(pages);
  pages->addTab(sheet, QStringLiteral("  基本設定  "));
  outer->addWidget(pages, 1);
  auto* grid = new QGridLayout(sheet);

  auto addLabel = [&](const QString& AText, int ARow) {
    grid->addWidget(new QLabel(AText, sheet), ARow, 0);
  };
  addLabel(QStringLiteral("プリンタ名"), 0);
  FComboPrinterNames = new QComboBox(sheet);
  grid->addWidget(FComboPrinterNames, 0, 1, 1, 2);
  FButtonDetail = new QPushButton(QStringLiteral("詳細..."), sheet);
  grid->addWidget(FButtonDetail, 0, 3);
  addLabel(QStringLiteral("給紙トレイ"), 1);
  FComboBin = new QComboBox(sheet);
  grid->addWidget(FComboBin, 1, 1, 1, 2);
  addLabel(QStringLiteral("用紙サイズ"), 2);
  FComboPaperSize = new QComboBox(sheet);
  grid->addWidget(FComboPaperSize, 2, 1, 1, 2);

  FRadioOrientation = new QGroupBox(QStringLiteral("用紙の向き"), sheet);
  auto* orientationLayout = new QHBoxLayout(FRadioOrientation);
  FRadioPortrait = new QRadioButton(QStringLiteral("縦向き"), FRadioOrientation);
  FRadioLandscape = new QRadioButton(QStringLiteral("横向き"), FRadioOrientation);
  orientationLayout->addWidget(FRadioPortrait);
  orientationLayout->addWidget(FRadioLandscape);
  grid->addWidget(FRadioOrientation, 3, 0, 1, 3);

  FCBoxColor = new QCheckBox(QStringLiteral("カラー"), sheet);
  grid->addWidget(FCBoxColor, 4, 0);
  addLabel(QStringLiteral("印刷部数"), 5);
  FSBoxCopies = new QSpinBox(sheet);
  // The range lifts a new box from 0 to 1, and setValue clamps to it.
  FSBoxCopies->setRange(1, 99);
  grid->addWidget(FSBoxCopies, 5, 1);

  auto* margins = new QGroupBox(QStringLiteral("余白(mm)"), sheet);
  auto* marginLayout = new QHBoxLayout(margins);
  auto makeMargin = [&](const QString& ACaption) {
    marginLayout->addWidget(new QLabel(ACaption, margins));
    auto* box = new QSpinBox(margins);
    box->setRange(0, 200);
    marginLayout->addWidget(box);
    return box;
  };
  FSBoxMarginLeft = makeMargin(QStringLiteral("左"));
  FSBoxMarginTop = makeMargin(QStringLiteral("上"));
  grid->addWidget(margins, 6, 0, 1, 3);

  addLabel(QStringLiteral("拡大/縮小"), 7);
  FSBoxPrintRatio = new QSpinBox(sheet);
  // Gives PrintRatio() values from 0.4 to 2.0. The step of 5 applies to the arrows; a typed 73 is
  // accepted.
  FSBoxPrintRatio->setRange(40, 200);
  FSBoxPrintRatio->setSingleStep(5);
  grid->addWidget(FSBoxPrintRatio, 7, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), sheet), 7, 2);

  auto* document = new QGroupBox(sheet);
  auto* documentLayout = new QVBoxLayout(document);
  FPBoxPreview = new TPrintPreview(*this, document);
  FPBoxPreview->setMinimumSize(120, 150);
  documentLayout->addWidget(FPBoxPreview);
  // Column 3 from row 1 over seven rows: the sketch stands beside all rows below the printer's
  // own.
  grid->addWidget(document, 1, 3, 7, 1);

  // Margins are no printer settings, so a change just redraws the sketch; ApplyDialog picks the
  // values up.
  auto repaint = Guarded([this] { FPBoxPreview->update(); });
  // The combo holds PrinterNames() in the same order, so its index is the layer's index. The other
  // controls depend on the printer and are read again.
  connect(FComboPrinterNames, &QComboBox::currentIndexChanged, this, Guarded([this](int AIndex) {
            if (FFilling) return;
            Printers().SetPrinterIndex(AIndex);
            RefreshPrinterControls();
          }));
  connect(FComboPaperSize, &QComboBox::currentIndexChanged, this, Guarded([this](int AIndex) {
            // A disabled combo stands at -1 and has no choice to hand on.
            if (FFilling || !FComboPaperSize->isEnabled()) return;
            Printers().SetPaperSizeIndex(AIndex);
            FPBoxPreview->update();
          }));
  // No repaint here: the sketch does not show the bin.
  connect(FComboBin, &QComboBox::currentIndexChanged, this, Guarded([this](int AIndex) {
            if (FFilling || !FComboBin->isEnabled()) return;
            Printers().SetBinIndex(AIndex);
          }));
  // Changing the orientation toggles both buttons, so this runs twice. It looks at the landscape
  // button's state and not at the sender, so both runs set the same value.
  auto orientationClick = Guarded([this] {
    if (FFilling || !FRadioOrientation->isEnabled()) return;
    Printers().SetOrientation(FRadioLandscape->isChecked() ? poLandscape : poPortrait);
    FPBoxPreview->update();
  });
  connect(FRadioPortrait, &QRadioButton::toggled, this, orientationClick);
  connect(FRadioLandscape, &QRadioButton::toggled, this, orientationClick);
  connect(FCBoxColor, &QCheckBox::toggled, this, Guarded([this](bool AValue) {
            if (FFilling || !FCBoxColor->isEnabled()) return;
            Printers().SetColor(AValue);
            FPBoxPreview->update();
          }));
  connect(FSBoxCopies, &QSpinBox::valueChanged, this, Guarded([this](int AValue) {
            if (FFilling || !FSBoxCopies->isEnabled()) return;
            Printers().SetCopies(AValue);
            FPBoxPreview->update();
          }));
  connect(FSBoxMarginLeft, &QSpinBox::valueChanged, this, repaint);
  connect(FSBoxMarginTop, &QSpinBox::valueChanged, this, repaint);
  connect(FButtonDetail, &QPushButton::clicked, this, Guarded([this] { ButtonDetailClick(); }));
}

void TPelokPrintDialog::InitControls() {
  TBaseDialog::InitControls();
  FSBoxPrintRatio->setValue(100);
  // 64 is not among the icon list sizes, so the picture comes from a file in the program's folder;
  // without one the label stays empty.
  if (ResourceModule()) ResourceModule()->AttachLabel(QStringLiteral("printer"), 64, FImageIcon);
}

void TPelokPrintDialog::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  try {
    // Without the flag, clear() and addItems() would send -1 and then 0 to SetPrinterIndex, and
    // the current printer would be lost before its index is read below.
    FFilling = true;
    FComboPrinterNames->clear();
    FComboPrinterNames->addItems(Printers().PrinterNames());
    FComboPrinterNames->setCurrentIndex(Printers().PrinterIndex());
    FFilling = false;
    RefreshPrinterControls();
  } catch (...) {
    // The dialog still opens; the printer lists stay as far as they were filled.
  }
  // Also reached after an exception inside RefreshPrinterControls, which leaves the flag set; the
  // handlers would then ignore the user's edits.
  FFilling = false;
}

void TPelokPrintDialog::RefreshPrinterControls() {
  TPrinters& printers = Printers();
  FFilling = true;
  // Comes before the capabilities are asked, so that they and the lists below belong to the
  // printer as it is now.
  printers.Refresh();
  const int capabilities = printers.Capabilities();
  FillCombo(
      FComboPaperSize, capabilities & pcPaperSize, [&] { return printers.PaperSizeNames(); },
      [&] { return printers.PaperSizeIndex(); });
  FillCombo(
      FComboBin, capabilities & pcBin, [&] { return printers.BinNames(); },
      [&] { return printers.BinIndex(); });

  const bool orientation = capabilities & pcOrientation;
  // Qt does not let the checked button of an exclusive group be unchecked. Exclusivity is lifted
  // so that both can go off for a printer without orientation.
  FRadioPortrait->setAutoExclusive(false);
  FRadioLandscape->setAutoExclusive(false);
  FRadioPortrait->setChecked(orientation && printers.Orientation() == poPortrait);
  FRadioLandscape->setChecked(orientation && printers.Orientation() == poLandscape);
  FRadioPortrait->setAutoExclusive(true);
  FRadioLandscape->setAutoExclusive(true);
  FRadioOrientation->setEnabled(orientation);

  FCBoxColor->setEnabled(capabilities & pcColor);
  if (capabilities & pcColor) FCBoxColor->setChecked(printers.Color());

  FSBoxCopies->setEnabled(capabilities & pcCopies);
  FSBoxCopies->setValue(capabilities & pcCopies ? printers.Copies() : 1);
  FFilling = false;
  // One repaint for all the changes above, whose own handlers were held back by FFilling.
  FPBoxPreview->update();
}

void TPelokPrintDialog::ButtonDetailClick() {
  // The printer's own dialog must open with what was chosen here. After a cancel the controls stay
  // as they are.
  Printers().Apply();
  if (Printers().ShowDetails(this)) RefreshPrinterControls();
}

void TPelokPrintDialog::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  Printers().Apply();
  FPrintMargins.setLeft(FSBoxMarginLeft->value());
  FPrintMargins.setTop(FSBoxMarginTop->value());
  // Percent to factor: 150 becomes 1.5.
  FPrintRatio = FSBoxPrintRatio->value() / 100.0;
}

void TPelokPrintDialog::PaintPreview(QPainter& APainter, int AWidth, int AHeight) {
  const QString paperName = FComboPaperSize->isEnabled() ? FComboPaperSize->currentText()
                                                         : QStringLiteral("(固定サイズ)");
  APainter.fillRect(0, 0, AWidth, AHeight, Qt::white);

  int width, height;
  // The long side is nine tenths of the canvas height in both orientations, the short side that
  // divided by 1.4. A height of 150 gives 135 and 96.
  if (FRadioOrientation->isEnabled() && FRadioLandscape->isChecked()) {
    width = int(std::lround(AHeight * 0.9));
    height = int(std::lround(width / 1.4));
  } else {
    height = int(std::lround(AHeight * 0.9));
    width = int(std::lround(height / 1.4));
  }
  QRect sheet((AWidth - width) / 2, (AHeight - height) / 2, width, height);

  const int marginLeft = FSBoxMarginLeft->value();
  const int marginTop = FSBoxMarginTop->value();
  APainter.setBrush(Qt::NoBrush);
  // The dotted frame grows left and up by half a pixel per millimetre and stops at pixel 1. With
  // the sheet's left edge at 12, a margin of 10 puts it at 7 and one of 40 at 1. The white sheet
  // drawn next covers the inside, so the margin shows as a strip outside the paper.
  if (marginLeft > 0 || marginTop > 0) {
    APainter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    const QPoint topLeft(std::max(1, sheet.left() - marginLeft / 2),
                         std::max(1, sheet.top() - marginTop / 2));
    APainter.drawRect(QRect(topLeft, sheet.bottomRight()));
  }

  APainter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  APainter.setBrush(Qt::white);
  // Further copies are drawn from the back forwards, each covering part of the one before. Five
  // copies are cut to four sheets: offsets 9, 6 and 3, then the front one. The -1 makes up for the
  // outline, which drawRect paints one pixel beyond the width and height.
  if (FSBoxCopies->isEnabled() && FSBoxCopies->value() > 1) {
    for (int n = std::min(FSBoxCopies->value(), 4); n >= 2; --n)
      APainter.drawRect(sheet.translated(3 * (n - 1), 3 * (n - 1)).adjusted(0, 0, -1, -1));
  }
  APainter.drawRect(sheet.adjusted(0, 0, -1, -1));

  sheet.adjust(4, 4, -4, -4);
  APainter.setPen(FCBoxColor->isChecked() ? Qt::red : Qt::black);
  QRect nameRect;
  // nameRect receives the space the wrapped name really took; the lines start below it.
  APainter.drawText(sheet, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, paperName,
                    &nameRect);

  // A tick left from a colour printer does not count while the box is disabled.
  const bool colored = FCBoxColor->isEnabled() && FCBoxColor->isChecked();
  // At least 1, so that the loop below moves down at each turn and ends.
  const int barHeight =
      std::max(1, int(std::lround(APainter.fontMetrics().boundingRect("Wg").height() * 0.9)));
  // bottom() is the last row inside a QRect, hence the + 1 before the gap of 8.
  QRect bar(sheet.left() + 4, nameRect.bottom() + 1 + 8, sheet.width() - 8, barHeight);
  APainter.setPen(Qt::NoPen);
  int index = 0;
  // At least one line is drawn, even when a long paper name leaves no room.
  do {
    const QRgb color = colored ? kLineColors[index % std::size(kLineColors)] : kPlainLineColor;
    APainter.fillRect(bar, QColor(color));
    bar.translate(0, barHeight + 4);
    ++index;
  } while (bar.bottom() <= sheet.bottom());
}

TPelokPrintDialog& GetPelokPrintDialog() {
  return DialogHolder().Get<TPelokPrintDialog>();
}

}  // namespace pelok
