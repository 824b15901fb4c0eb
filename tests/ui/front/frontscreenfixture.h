#pragma once
// The front desk's day screens on the shell fixture's main window: the workstation is shop
// 12_3 ("本店") of company 12, with a second shop 12_2 ("二号店"), one visit kind, a
// registered customer and a walk-in; the clock stands at 2024-05-10 10:00. Slips are
// written as rows with the summary lines the lists read.

#include <QApplication>
#include <QDialog>

#include "databases/pelokdatabase.h"
#include "lib/customers.h"
#include "lib/masterkinds.h"
#include "lib/shops.h"
#include "tests/support/shellfixture.h"
#include "ui/front/frontregistration.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok::test {

class TFrontScreenTest : public TShellTest {
 protected:
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2024, 5, 10, 10, 0, 0, 0));
    TService service;
    service.SetName("カット");
    FDb->SaveMaster(&service);
    FService = service.Key();
    for (const auto& [id, name] : {std::pair{3, "本店"}, std::pair{2, "二号店"}}) {
      TShop shop;
      shop.SetID(id);
      shop.SetKey(QStringLiteral("12_%1").arg(id));
      shop.SetName(QString::fromUtf8(name));
      shop.ServiceKeys().Add(FService);
      FDb->SaveShop(&shop);
    }
    TStaff staff;
    staff.SetFamilyName("佐藤");
    staff.SetShopKey("12_3");
    staff.DisplayShopKeys().Add("12_3");
    staff.ServiceKeys().Add(FService);
    FDb->SaveStaff(&staff);
    FStaff = staff.Key();
    FCustomer = SaveRegisteredCustomer()->Key();
    TCustomer walkIn;
    walkIn.SetName("フリー");
    walkIn.SetCustomerType(ctFree);
    FDb->SaveCustomer(walkIn);
    FWalkIn = walkIn.Key();
    RegisterFrontScreens(FScreens, GetWidgetManager(), FDialogs);
  }
  void TearDown() override {
    DialogHolder().Clear();
    TShellTest::TearDown();
  }

  template <class T>
  T* Open(const QString& AClassName) {
    MainForm().resize(1200, 760);
    MainForm().show();
    return OpenScreen<T>(AClassName);
  }

  // A slip row; the summary names the staff of the visit kind with the customer type.
  void AddSlip(int AID, int AStatus, const QString& ACustomer, const QString& AShopKey = "12_3",
               const QString& ADate = "2024-05-10", int ADeleted = 0, int AOff = 0,
               int AVisitTime = 1000) {
    const QString summary = QStringLiteral(
                                "%1.StaffKey=%2\\r\\n%1.CustomerType=2\\r\\n"
                                "MenuCount=1\\r\\nItems[0].Name=カット")
                                .arg(FService, FStaff);
    FDatabase->ExecSQL(
        QStringLiteral(
            "INSERT INTO slip(companyID,shopID,shopKey,slipID,slipKey,date,status,deleted,"
            "customerKey,customerShopID,customerCode,customerName,visitTime,leaveTime,"
            "techSalesWithoutTax,techSalesTax,techSalesWithTax,totalSalesWithoutTax,"
            "totalSalesTax,totalSalesWithTax,pointOff,specialOff,summary) VALUES "
            "(12,%1,'%2',%3,'%2_%3','%4',%5,%6,'%7',3,'%3','客%3',%8,%8,1000,100,1100,1000,100,"
            "1100,%9,0,'%10')")
            .arg(AShopKey.section('_', 1).toInt())
            .arg(AShopKey)
            .arg(AID)
            .arg(ADate)
            .arg(AStatus)
            .arg(ADeleted)
            .arg(ACustomer)
            .arg(AVisitTime)
            .arg(AOff)
            .arg(summary));
  }
  qint64 SlipCount() { return Int("SELECT COUNT(*) FROM slip"); }
  // The editor's next run puts ACustomer into the draft and confirms.
  void ExpectEditorOK(TSlipEditor& AEditor, const QString& ACustomer) {
    FModals.Expect([this, &AEditor, ACustomer](QDialog&) {
      AEditor.Draft().SetCustomer(*FDb->LoadCustomer(ACustomer));
      return int(mrOk);
    });
  }

  QString FService, FStaff, FCustomer, FWalkIn;
};

}  // namespace pelok::test
