#pragma once
// A save gate over every table of every database object of the program, for screen tests:
// while it refuses, each write raises Message(), as writes do while a restore is taken back.

#include <QString>
#include <memory>

#include "databases/savegate.h"
#include "lib/errors.h"

namespace pelok::test {

class TRefusingGate {
 public:
  TRefusingGate()
      : FRefuse(std::make_shared<bool>(true)),
        FInstall([refuse = FRefuse](TCommonDatabase&) -> std::shared_ptr<TSaveGate> {
          return std::make_shared<TGate>(refuse);
        }) {}
  static QString Message() { return QStringLiteral("データを戻しているため保存できません"); }
  void SetRefuse(bool AValue) { *FRefuse = AValue; }

 private:
  class TGate : public TSaveGate {
   public:
    explicit TGate(std::shared_ptr<bool> ARefuse) : FRefuse(std::move(ARefuse)) {}
    bool Guards(const QString&) const override { return true; }
    void BeforeSave(bool) override {
      if (*FRefuse) throw EApplicationError(Message());
    }

   private:
    std::shared_ptr<bool> FRefuse;
  };

  std::shared_ptr<bool> FRefuse;
  TSaveGateInstall FInstall;
};

}  // namespace pelok::test
