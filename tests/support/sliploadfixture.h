#pragma once
// Slips made from stored masters, as the slip editor makes them: a visit kind, a technique
// menu with two work steps, a retail item kept in stock, a complaint master and a customer
// with a code at shop 12_3. The loading and query tests save such slips and read them back.

#include <QString>
#include <functional>
#include <memory>

#include "databases/connection.h"
#include "lib/customers.h"
#include "lib/linememos.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/slips.h"
#include "tests/support/storagefixture.h"

namespace pelok::test {

class TSlipLoadTest : public TStorageTest {
 protected:
  void SetUp() override {
    TStorageTest::SetUp();
    if (HasFatalFailure()) return;
    TService service;
    service.SetName("ヘア");
    FDb->SaveMaster(&service);
    FService = service.Key();
    TMenuCategory category;
    category.SetName("カット");
    category.SetServiceKey(FService);
    FDb->SaveMaster(&category);
    for (const char* name : {"シャンプー台", "ブロー"}) {
      TWork work;
      work.SetName(name);
      work.SetMinutes(10);
      work.SetPrice(TPrice(100, 10, 110));
      FDb->SaveMaster(&work);
      FWorks << work.Key();
    }
    auto menu = [&](const QString& AName, TMenuKind AKind, qint32 APrice) {
      TSaleMenu m(AKind);
      m.SetName(AName);
      m.SetCategoryKey(category.Key());
      m.SetServiceKey(FService);
      m.SetInherits(TMenuProps());
      m.SetTaxType(ttExclude);
      m.SetTaxRate(0.1);
      m.SetPrice(TPrice(APrice, APrice / 10, APrice + APrice / 10));
      if (AKind == mkTech)
        for (const QString& work : FWorks) m.WorkKeys().Add(work);
      m.SetManageStock(AKind == mkItem);
      FDb->SaveSaleMenu(&m);
      return m.Key();
    };
    FCut = menu("カット", mkTech, 4000);
    FShampoo = menu("シャンプー", mkItem, 2000);
    FTreatment = menu("トリートメント", mkTech, 3000);
    TClaim claim;
    claim.SetName("やり直し");
    claim.WorkKeys().Add(FWorks.first());
    FDb->SaveMaster(&claim);
    FClaim = claim.Key();
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName("山田");
    customer.SetFirstName("花子");
    customer.SetSexuality(1);
    customer.SetCustomerType(ctFixed);
    auto entry = std::make_unique<TCustomerShopParam>();
    entry->SetKey("12_3");
    entry->SetCode("101");
    customer.Shops().Add(entry.release());
    FDb->SaveCustomer(customer);
    FCustomer = customer.Key();
  }

  const TWorkList& WorkMasters() {
    FWorkList.Clear();
    FDb->LoadMasters("WORK", FWorkMasters, nullptr);
    for (TMasterItem* item : FWorkMasters) FWorkList.Add(dynamic_cast<TWork*>(item));
    return FWorkList;
  }

  // A line of the menu, its works rebuilt from the work masters, served by the staff.
  TSlipItem* AddLine(TSlip& ASlip, const QString& AMenu, const QStringList& AStaff,
                     int ACount = 1) {
    auto* item = new TSlipItem(&ASlip);
    item->Assign(FDb->LoadSaleMenu(AMenu).get());
    item->SetCount(ACount);
    for (const QString& staff : AStaff) item->StaffKeys().Add(staff);
    item->RebuildWorks(WorkMasters());
    ASlip.Items().Add(item);
    return item;
  }

  // A paid visit of the customer: the visit kind, a cut with its works done, a retail item,
  // approaches on a line and on the slip, a slip-level work, a warning, all paid later.
  std::unique_ptr<TSlip> Visit(TDate ADate = EncodeDate(2024, 5, 10)) {
    auto slip = std::make_unique<TSlip>();
    slip->SetShopID(3);
    slip->SetDate(ADate);
    slip->SetStatus(ssPaid);
    slip->SetCustomer(*FDb->LoadCustomer(FCustomer));
    slip->ResetCustomerParams();
    slip->SetVisitTime(1000);
    slip->SetStartTime(1005);
    slip->SetFinishTime(1100);
    slip->SetPaidTime(1110);
    slip->SetLeaveTime(1115);
    slip->SetStaffKey("STAFF_12_1");
    slip->SetPrimaryServiceKey(FService);
    slip->SetMemo("前髪短め\r\n次回はカラー");
    slip->Tags().Add("常連");
    auto* service = new TSlipService();
    service->Assign(FDb->LoadMaster(FService).get());
    service->SetStaffKey("STAFF_12_1");
    service->SetNamedStaffKey("STAFF_12_1");
    service->SetIsNamed(true);
    service->SetIsPrimary(true);
    service->SetStartTime(1005);
    service->SetFinishTime(1100);
    slip->Services().Add(service);
    TSlipItem* cut = AddLine(*slip, FCut, {"STAFF_12_1=1", "STAFF_12_2=0"});
    cut->Works()[0]->SetStaffKey("STAFF_12_2");
    cut->Works()[1]->SetStaffKey("STAFF_12_1");
    cut->Works()[1]->SetIsNamed(true);
    cut->Works()[1]->SetMinutes(25);
    cut->AddApproach()->SetStaffKey("STAFF_12_2");
    AddLine(*slip, FShampoo, {"STAFF_12_2=0"}, 2);
    auto* approach = new TApproach();
    approach->Assign(FDb->LoadSaleMenu(FTreatment).get());
    approach->SetStaffKey("STAFF_12_1");
    approach->SetSuccess(false);
    approach->SetAPKind(akContinue);
    slip->Approaches().Add(approach);
    auto* work = new TSlipWork();
    work->Assign(FDb->LoadMaster(FWorks.last()).get());
    work->SetStaffKey("STAFF_12_3");
    work->SetPoint(1.5);
    slip->Works().Add(work);
    slip->Warnings().Add(std::make_unique<TLineMemo>("カード未返却", lmaNone));
    slip->Calc();
    slip->SetPaymentTypes(TPaymentTypes{ptAfter});
    slip->SetAfterPayment(slip->TotalSales().WithTax);
    slip->SetAfterKey("AFTER_12_1");
    slip->SetPaidDate(ADate);
    slip->Calc();
    slip->CheckPaymentTypes();
    return slip;
  }

  // The statements AWork sends, outside any transaction.
  int StatementsOf(const std::function<void()>& AWork) {
    int count = 0;
    FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement) ++count;
    });
    AWork();
    FDb->Connection()->SetStatementHook(nullptr);
    return count;
  }

  QString FService;
  QStringList FWorks;
  QString FCut;
  QString FShampoo;
  QString FTreatment;
  QString FClaim;
  QString FCustomer;
  TMasterList FWorkMasters;
  TWorkList FWorkList{false};
};

}  // namespace pelok::test
