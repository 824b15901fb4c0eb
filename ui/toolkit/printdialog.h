#pragma once
// The print set-up "印刷" shown before a screen prints: printer, paper size, bin,
// orientation, colour and copies (each only where the printer supports it) stay in the
// printer layer (ui/toolkit/printers.h) for the next job; the left and top margins and
// the scaling ratio are for the screen's own page drawing.

#include <QMarginsF>
#include <QString>
#include <QWidget>

#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/printers.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pelok {

// A print job's printer settings as a value.
struct TPrintParam {
  bool AllowPrint = true;
  int Copies = 1;
  bool Color = false;
  int Bin = 0;
  int PaperSize = 0;
  QString PrinterName;
  TPrinterOrientation Orientation = poPortrait;
  bool IsPreview = false;

  // The settings of the printer named APrinterName, which becomes the current one (an
  // unknown name leaves the choice to the layer).
  static TPrintParam FromPrinter(TPrinters& APrinters, const QString& APrinterName = {});
  // One line for the logs, nothing escaped; Booleans as 0 and -1.
  QString ToJson() const;
  bool operator==(const TPrintParam&) const = default;
};

class TPelokPrintDialog;

// The sheet sketch of the dialog.
class TPrintPreview : public QWidget {
 public:
  explicit TPrintPreview(TPelokPrintDialog& ADialog, QWidget* AParent);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  TPelokPrintDialog& FDialog;
};

class TPelokPrintDialog : public TBaseDialog {
 public:
  explicit TPelokPrintDialog(QWidget* AParent = nullptr);

  // Left and top in millimetres; right and bottom stay 0.
  const QMarginsF& PrintMargins() const { return FPrintMargins; }
  double PrintRatio() const { return FPrintRatio; }
  const TPrintParam& DefaultParam() const { return FDefaultParam; }

  QComboBox* ComboPrinterNames() const { return FComboPrinterNames; }
  QPushButton* ButtonDetail() const { return FButtonDetail; }
  QComboBox* ComboBin() const { return FComboBin; }
  QComboBox* ComboPaperSize() const { return FComboPaperSize; }
  QGroupBox* RadioOrientation() const { return FRadioOrientation; }
  QRadioButton* RadioPortrait() const { return FRadioPortrait; }
  QRadioButton* RadioLandscape() const { return FRadioLandscape; }
  QCheckBox* CBoxColor() const { return FCBoxColor; }
  QSpinBox* SBoxCopies() const { return FSBoxCopies; }
  QSpinBox* SBoxMarginLeft() const { return FSBoxMarginLeft; }
  QSpinBox* SBoxMarginTop() const { return FSBoxMarginTop; }
  QSpinBox* SBoxPrintRatio() const { return FSBoxPrintRatio; }
  TPrintPreview* PBoxPreview() const { return FPBoxPreview; }

  // Draws the sheet sketch on a W x H canvas.
  void PaintPreview(QPainter& APainter, int AWidth, int AHeight);

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  void ApplyDialog() override;

 private:
  void RefreshPrinterControls();
  void ButtonDetailClick();

  QMarginsF FPrintMargins;
  double FPrintRatio = 1.0;
  TPrintParam FDefaultParam;
  // Set while the controls are filled, so their change handlers do not write back.
  bool FFilling = false;

  QLabel* FImageIcon = nullptr;
  QComboBox* FComboPrinterNames = nullptr;
  QPushButton* FButtonDetail = nullptr;
  QComboBox* FComboBin = nullptr;
  QComboBox* FComboPaperSize = nullptr;
  QGroupBox* FRadioOrientation = nullptr;
  QRadioButton* FRadioPortrait = nullptr;
  QRadioButton* FRadioLandscape = nullptr;
  QCheckBox* FCBoxColor = nullptr;
  QSpinBox* FSBoxCopies = nullptr;
  QSpinBox* FSBoxMarginLeft = nullptr;
  QSpinBox* FSBoxMarginTop = nullptr;
  QSpinBox* FSBoxPrintRatio = nullptr;
  TPrintPreview* FPBoxPreview = nullptr;
};

// The program's one print dialog.
TPelokPrintDialog& GetPelokPrintDialog();

}  // namespace pelok
