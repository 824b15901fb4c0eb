/*
 * Stands between a card reader and its screen: cards pass through CardChange, which filters them
 * and pauses the wait, while state changes go straight to the screen's handler.
 */
#include "ui/shell/screencardreader.h"

#include "databases/inifiles.h"
#include "databases/settings/programsettings.h"
#include "devices/icreader.h"
#include "lib/logs.h"
#include "ui/toolkit/basechildform.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

TScreenCardReader::TScreenCardReader(TBaseChildForm& AScreen, TCardEvent AOnCard,
                                     TStateEvent AOnState)
    : FScreen(AScreen), FOnCard(std::move(AOnCard)), FReader(std::make_unique<TICReader>()) {
  FReader->OnCardChange = [this](TICReader*, const QString& AIDm) {
    RunGuarded([&] { CardChange(AIDm); });
  };
  // The handler is copied into the lambda, so no field has to hold it.
  FReader->OnStateChange = [AOnState](TICReader*) {
    if (AOnState) RunGuarded(AOnState);
  };
}

TScreenCardReader::~TScreenCardReader() {
  // The screen is going: no event reaches it any more.
  FReader->OnCardChange = nullptr;
  FReader->OnStateChange = nullptr;
  if (FReader->State() == rsWaitForCard) FReader->CancelWait();
  FReader.reset();
}

void TScreenCardReader::Activate() {
  FReader->SetReaderName(ReadLocalICReaderSettings(FScreen.LocalSetting()).ReaderName);
  FReader->BeginWait();
  if (TLog* log = FScreen.Context().LocalLog())
    log->AddNotice(QStringLiteral("ICカードリーダが開始されました"));
}

void TScreenCardReader::CardChange(const QString& AIDm) {
  // A card held up while another screen is active is dropped, not kept for later.
  if (!FScreen.IsActiveChild()) return;
  FReader->CancelWait();
  // As a local object it restarts the wait when the scope ends, even if FOnCard throws.
  struct TResume {
    TICReader& Reader;
    ~TResume() { Reader.BeginWait(); }
  } resume{*FReader};
  if (FOnCard) FOnCard(AIDm);
}

}  // namespace pelok
