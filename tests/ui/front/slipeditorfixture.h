#pragma once
// The fixture of the slip editor tests: shop 3 of company 12 offering cut and nail (an
// esthetic visit kind exists but is not offered there), two staff members, a stored
// walk-in customer, slips of that walk-in, and a run of the editor driven by the test.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "lib/customers.h"
#include "lib/slips.h"
#include "lib/staffs.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/selectorwidget.h"
#include "ui/front/slipeditor.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok::test {

class TSlipEditorTest : public TScreenTest {
 protected:
  void SetUp() override {
    TScreenTest::SetUp();
    if (HasFatalFailure()) return;
    FCut = AddService("カット", 0xFFCC99);
    FNail = AddService("ネイル", 0x99CCFF);
    FEsthe = AddService("エステ", 0xCCFFCC);
    TShop shop;
    shop.SetID(3);
    shop.SetKey("12_3");
    shop.SetName("本店");
    // Three visit kinds, the esthetic one not offered here.
    shop.ServiceKeys().Add(FCut);
    shop.ServiceKeys().Add(FNail);
    FDb->SaveShop(&shop);
    FSato = AddStaff("佐藤", {FCut, FNail});
    FSuzuki = AddStaff("鈴木", {FCut});
    TCustomer walkIn;
    walkIn.SetName("フリー");
    walkIn.SetCustomerType(ctFree);
    FDb->SaveCustomer(walkIn);
    FWalkIn = std::make_unique<TCustomer>();
    FWalkIn->Assign(&walkIn);
  }
  void TearDown() override {
    DialogHolder().Clear();
    TScreenTest::TearDown();
  }

  QString AddService(const QString& AName, int AColor) {
    TService service;
    service.SetName(AName);
    service.SetColor(TColor(AColor));
    FDb->SaveMaster(&service);
    return service.Key();
  }
  QString AddStaff(const QString& AFamily, const QStringList& AServices) {
    TStaff staff;
    staff.SetFamilyName(AFamily);
    staff.SetShopKey("12_3");
    staff.DisplayShopKeys().Add("12_3");
    for (const QString& key : AServices) staff.ServiceKeys().Add(key);
    FDb->SaveStaff(&staff);
    return staff.Key();
  }
  // A visit of the stored walk-in today at 10:00.
  std::unique_ptr<TSlip> NewSlip(TSlipState AStatus = ssVisited) {
    auto slip = std::make_unique<TSlip>();
    slip->SetShopID(3);
    slip->SetShopKey("12_3");
    slip->SetDate(EncodeDate(2024, 4, 1));
    slip->SetStatus(AStatus);
    slip->SetCustomer(*FWalkIn);
    slip->SetCustomerType(ctFree);
    slip->SetVisitTime(THMTime(10, 0));
    return slip;
  }
  static TSlipItem* AddItem(TSlip& ASlip, const QString& AName, const QString& AService,
                            const QString& AStaffLine = {}) {
    auto* item = new TSlipItem(&ASlip);
    item->SetKey("MENU_" + AName);
    item->SetName(AName);
    item->SetServiceKey(AService);
    item->SetTaxType(ttExclude);
    item->SetPrice(TPrice(1000, 100, 1100));
    if (!AStaffLine.isEmpty()) item->StaffKeys().Add(AStaffLine);
    ASlip.Items().Add(item);
    return item;
  }
  static TSlipService* AddService(TSlip& ASlip, const QString& AKey, const QString& AStaff) {
    auto* service = new TSlipService();
    service->SetKey(AKey);
    service->SetStaffKey(AStaff);
    ASlip.Services().Add(service);
    return service;
  }

  // Runs the editor on ASlip; AWhileOpen drives it and says OK (true) or Cancel (false).
  bool Run(TSlipEditor& AEditor, TSlip& ASlip, const std::function<bool()>& AWhileOpen) {
    AEditor.SetSlip(&ASlip);
    FModals.Expect([&AEditor, AWhileOpen](QDialog&) {
      QApplication::processEvents();
      const bool ok = AWhileOpen();
      if (AEditor.isVisible()) (ok ? AEditor.ButtonOK() : AEditor.ButtonCancel())->click();
      QApplication::processEvents();
      return int(mrNone);
    });
    return AEditor.Execute();
  }
  // OK pressed; true while the editor stays open.
  static bool PressOK(TSlipEditor& AEditor) {
    AEditor.ButtonOK()->click();
    QApplication::processEvents();
    return AEditor.isVisible();
  }
  static QStringList ShownTabs(const TSlipEditor& AEditor) {
    QStringList tabs;
    QTabWidget* pages = AEditor.PageMain();
    for (int i = 0; i < pages->count(); ++i)
      if (pages->isTabVisible(i)) tabs << pages->tabText(i);
    return tabs;
  }
  // The staff picker's row of the name, -1 without; a click on a row.
  static int PickerRow(TSelectorWidget& APicker, const QString& AName) {
    QListWidget* list = APicker.LBoxItems();
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->text().contains(AName)) return row;
    return -1;
  }
  static void ClickPicker(TSelectorWidget& APicker, int ARow) {
    QListWidget* list = APicker.LBoxItems();
    ASSERT_GE(ARow, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(ARow)).center());
  }
  QString LastBox() const {
    return FBoxes.Boxes().empty() ? QString() : FBoxes.Boxes().back().Text;
  }

  QString FCut, FNail, FEsthe, FSato, FSuzuki;
  std::unique_ptr<TCustomer> FWalkIn;
};

}  // namespace pelok::test
