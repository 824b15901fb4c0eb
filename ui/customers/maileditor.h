#pragma once
// The one mail composer of the program, "メール作成": recipients, subject, body and the
// sending account of a mail, which it either hands back as a draft ("保存") or sends over
// SMTP ("送信"). It works on a draft and copies it back on OK; the caller stores the mail.
// A mail that could not be sent (login refused, send time still to come) comes back as a
// draft too. Other folders reach it through the toolkit's composer seam (mailcomposer.h).

#include <QString>
#include <memory>

#include "lib/masteritems.h"
#include "ui/common/mailcomposer.h"
#include "ui/toolkit/basedialog.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace pelok {

class TMail;
class TMailAccount;

class TMailEditor : public TBaseDialog, public TMailComposer {
 public:
  explicit TMailEditor(QWidget* AParent = nullptr);
  ~TMailEditor() override;

  // On OK the mail takes the draft and the window's place is kept.
  bool Execute() override;
  bool ComposeMail(TMail& AMail) override;

  TMail* Mail() const { return FMail; }
  // Keeps AMail as the target and edits a copy; clears Modified.
  void SetMail(TMail* AMail);
  TMail* Draft() const { return FDraft.get(); }

  // The accounts offered: the shop's live accounts, then the built-in sender.
  const TMasterList& Accounts() const { return FAccounts; }
  QTabWidget* PageMain() const { return FPageMain; }
  QComboBox* ComboAccount() const { return FComboAccount; }
  QLineEdit* EBoxSubject() const { return FEBoxSubject; }
  QPlainTextEdit* MBoxBody() const { return FMBoxBody; }
  QPushButton* ButtonSend() const { return FButtonSend; }
  QToolButton* ButtonTemplate() const { return FButtonTemplate; }
  QToolButton* ButtonAddTo() const { return FButtonAddTo; }
  QAction* PopBrowseTemplate() const { return FPopBrowseTemplate; }
  QAction* PopSaveToTemplate() const { return FPopSaveToTemplate; }
  QList<QLineEdit*> RecipientEdits() const;
  // Appends one empty recipient edit.
  QLineEdit* AddRecipientEdit(const QString& AText = QString());
  // The contact lookup of a recipient edit (its right-hand button).
  void LookUpContact(QLineEdit* AEdit);
  // "送信": check, apply, send, close with OK.
  void SendClick();

  // The body with the account's signature after it, unless the body already ends with it.
  static QString BodyWithSignature(const QString& ABody, const QString& ASignature);
  // The program version the mails carry.
  static QString ProgramVersion();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  TMailAccount* SelectedAccount() const;
  void BrowseTemplate();
  void SaveToTemplate();
  void RestoreBounds();
  void StoreBounds();
  void UpdateRecipientBoxHeight();

  TMail* FMail = nullptr;
  std::unique_ptr<TMail> FDraft;
  TMasterList FAccounts;

  QTabWidget* FPageMain = nullptr;
  QScrollArea* FSCBoxTo = nullptr;
  QWidget* FPanelTo = nullptr;
  QVBoxLayout* FPanelToLayout = nullptr;
  QToolButton* FButtonAddTo = nullptr;
  QLabel* FLabelSubject = nullptr;
  QLineEdit* FEBoxSubject = nullptr;
  QPlainTextEdit* FMBoxBody = nullptr;
  QComboBox* FComboAccount = nullptr;
  QPushButton* FButtonSend = nullptr;
  QToolButton* FButtonTemplate = nullptr;
  QMenu* FPopupTemplate = nullptr;
  QAction* FPopBrowseTemplate = nullptr;
  QAction* FPopSaveToTemplate = nullptr;
};

TMailEditor& GetMailEditor();

}  // namespace pelok
