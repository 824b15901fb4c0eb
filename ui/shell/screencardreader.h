#pragma once
// The IC card reader of a screen that takes staff cards while it is the active one (the
// clock-in terminal, the identifier list). Each activation names the reader from the local
// settings (ICReader/ReaderName) and begins the wait, which ends any earlier polling loop,
// so one loop runs however often the screen is shown. A card reaches the screen only while
// it is the main window's active child; the wait is suspended while the screen handles it
// (its dialogs are modal) and begins again however the handling ends.

#include <QString>
#include <functional>
#include <memory>

namespace pelok {

class TBaseChildForm;
class TICReader;

class TScreenCardReader {
 public:
  using TCardEvent = std::function<void(const QString& AIDm)>;
  using TStateEvent = std::function<void()>;

  TScreenCardReader(TBaseChildForm& AScreen, TCardEvent AOnCard, TStateEvent AOnState);
  // Cancels a running wait and stops the reader before the screen goes.
  ~TScreenCardReader();
  TScreenCardReader(const TScreenCardReader&) = delete;
  TScreenCardReader& operator=(const TScreenCardReader&) = delete;

  TICReader& Reader() const { return *FReader; }
  // The screen became the active one.
  void Activate();
  // The card with the identifier AIDm, as the reader reports it.
  void CardChange(const QString& AIDm);

 private:
  TBaseChildForm& FScreen;
  TCardEvent FOnCard;
  std::unique_ptr<TICReader> FReader;
};

}  // namespace pelok
