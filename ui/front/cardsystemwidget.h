#pragma once
// "カードシステム": the member card reader-writer at the front desk. It follows the slip
// selected on the other front-desk screens and prepares the record and the face print of
// that slip's customer; a card put in is read, and a customer's card brings the
// customer's slip of today forward or offers a visit or the customer's editor. The card
// utilities of the device (erase, clear, format, reset, information) are in its menu.

#include <QString>
#include <memory>

#include "ui/common/cardsystem.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace pelok {

struct TConfirmCardParam;
struct TSlipMessageData;

class TCardSystemWidget : public TCardSystem {
 public:
  explicit TCardSystemWidget(QWidget* AParent = nullptr);
  ~TCardSystemWidget() override;

  // nullptr until made (FormCreate) or when the type is not registered.
  TCardReader* CardReader() const override { return FCardReader.get(); }
  TCardReaderState State() const override { return FState; }
  const QString& CardName() const { return FCardName; }

  QLabel* LabelState() const { return FLabelState; }
  QLabel* LabelCardCaption() const { return FLabelCardCaption; }
  QToolButton* ButtonMake() const { return FButtonMake; }
  QToolButton* ButtonEject() const { return FButtonEject; }
  QToolButton* ButtonOption() const { return FButtonOption; }
  QMenu* PopupOption() const { return FPopupOption; }
  QAction* PopDevice() const { return FPopDevice; }
  QAction* PopClearPrint() const { return FPopClearPrint; }
  QAction* PopDataClear() const { return FPopDataClear; }
  QAction* PopFormat() const { return FPopFormat; }
  QAction* PopCreaning() const { return FPopCreaning; }

  void ButtonMakeClick();
  void ButtonEjectClick();
  void ReaderStateChange(TCardReaderState ANewState);
  void SlipMessage(const void* ASender, const TSlipMessageData& AData);

 protected:
  void FormCreate() override;
  void InitControls() override;

 private:
  void UpdateView();
  void ReadCard();
  // Whether the record prepared for writing is a card of a customer (a walk-in slip or a
  // slip that cannot be read gives none).
  bool RecordWritable() const;
  void CardUtility(const QString& AQuestion, void (TCardReader::*AOperation)());
  void ShowPreview();
  // The card preview's parameters for the current print lines.
  TConfirmCardParam ConfirmParam(bool APreviewOnly) const;
  void TimerWaitTimer();

  std::unique_ptr<TCardReader> FCardReader;
  TCardReaderState FState = crsNotActive;
  QString FCardName;
  bool FIconOn = true;

  QLabel* FLabelState;
  QLabel* FImageIcon;
  QLabel* FImageState;
  QLabel* FLabelCardCaption;
  QToolButton* FButtonMake;
  QToolButton* FButtonEject;
  QToolButton* FButtonOption;
  QMenu* FPopupOption;
  QAction* FPopPreview = nullptr;
  QAction* FPopData = nullptr;
  QAction* FPopClearPrint = nullptr;
  QAction* FPopDataClear = nullptr;
  QAction* FPopFormat = nullptr;
  QAction* FPopDevice = nullptr;
  QAction* FPopReset = nullptr;
  QAction* FPopPrintOnly = nullptr;
  QAction* FPopCreaning = nullptr;
  QAction* FPopDeviceInfo = nullptr;
  QAction* FPopOption = nullptr;
  QTimer* FTimerWait;
};

// "カードシステム"
QString CardSystemCaption();

}  // namespace pelok
