#include "databases/savegate.h"

#include <QScopeGuard>
#include <atomic>
#include <mutex>

#include "databases/commondatabase.h"
#include "databases/sqlwrites.h"
#include "databases/transactionscope.h"

namespace pelok {

namespace {

std::mutex MakerMutex;
TSaveGateMaker Maker;
// Raised with every change of the maker: an object whose gate is of an older generation asks
// for a new one at its next statement.
std::atomic<quint64> MakerGeneration{1};

void SetMaker(TSaveGateMaker AMaker) {
  const std::lock_guard<std::mutex> lock(MakerMutex);
  Maker = std::move(AMaker);
  ++MakerGeneration;
}

}  // namespace

TSaveGate::~TSaveGate() = default;

TSaveGateInstall::TSaveGateInstall(TSaveGateMaker AMaker) {
  SetMaker(std::move(AMaker));
}

TSaveGateInstall::~TSaveGateInstall() {
  SetMaker(nullptr);
}

void TCommonDatabase::RunSave(bool ANew, const std::function<void(TTransactionScope&)>& AWork) {
  const bool outermost = !Connection() || Connection()->ScopeDepth() == 0;
  const bool before = FSaveNew;
  if (outermost) FSaveNew = ANew;
  const auto restore = qScopeGuard([&] { FSaveNew = before; });
  RunInTransaction(AWork);
}

void TCommonDatabase::RunSave(bool ANew, const std::function<void()>& AWork) {
  RunSave(ANew, [&](TTransactionScope&) { AWork(); });
}

void TCommonDatabase::Gate(const QString* AStatement) {
  const quint64 generation = MakerGeneration.load();
  if (FGateFor != generation) {
    TSaveGateMaker maker;
    {
      const std::lock_guard<std::mutex> lock(MakerMutex);
      maker = Maker;
    }
    // Taken first: a statement the maker sends through this object meets no gate.
    FGateFor = generation;
    FGate = nullptr;
    try {
      if (maker) FGate = maker(*this);
    } catch (...) {
      // The statement is refused; the next one asks again.
      FGateFor = 0;
      throw;
    }
  }
  if (!FGate || FGate->Writing()) return;
  if (AStatement) {
    bool guarded = false;
    for (const QString& table : SqlWrittenTables(*AStatement))
      guarded = guarded || FGate->Guards(table);
    if (!guarded) return;
  }
  // Held while it runs, whatever the program sets meanwhile.
  const std::shared_ptr<TSaveGate> gate = FGate;
  gate->BeforeSave(FSaveNew);
}

}  // namespace pelok
