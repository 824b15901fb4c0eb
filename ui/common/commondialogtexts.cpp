// The kinds of the common dialog that take a text or a confirmation: saved search,
// sign-in, card confirmation, free text and password.

#include <QLineEdit>
#include <QPlainTextEdit>

#include "databases/settings/cardreadersettings.h"
#include "databases/settings/localsettings.h"
#include "ui/common/commondialog.h"
#include "ui/common/commondialogpages.h"
#include "ui/common/commondialogparts.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

using namespace commondlg;

namespace {

// ---------------------------------------------------------------------------------------
// Saved search

class TStoreSearchResultPage : public TCommonDlgPage {
 public:
  // The widgets are children of the sheet, so Qt deletes them with it and the members are plain
  // pointers for Load and Store.
  TStoreSearchResultPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetSearchResult") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    QHBoxLayout* name = Row(layout);
    FEditName = new QLineEdit(page);
    FEditName->setObjectName(QStringLiteral("EditSearchName"));
    name->addWidget(NewLabel(page, QStringLiteral("見出し ")));
    name->addWidget(FEditName, 1);
    layout->addWidget(NewLabel(page, QStringLiteral("備考")));
    FMemo = new QPlainTextEdit(page);
    FMemo->setObjectName(QStringLiteral("MemoSearch"));
    layout->addWidget(FMemo, 1);
    FCheckFixed = NewCheck(page, "CheckFixed", QStringLiteral("検索結果を固定する"));
    layout->addWidget(FCheckFixed);
  }

  // Sets each of the three fields, so nothing typed in an earlier run stays behind, and puts the
  // focus on the name.
  void Load(const TStoreSearchResultParam& AParam) {
    FEditName->setText(AParam.Name);
    FMemo->setPlainText(AParam.Memo);
    FCheckFixed->setChecked(AParam.Fixed);
    Dialog().SetActiveControl(FEditName);
  }

  // Copies the widgets back without trimming or testing; an empty name is passed on as it is.
  void Store(TStoreSearchResultParam& AParam) const {
    AParam.Name = FEditName->text();
    AParam.Memo = FMemo->toPlainText();
    AParam.Fixed = FCheckFixed->isChecked();
  }

 private:
  QLineEdit* FEditName = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  QCheckBox* FCheckFixed = nullptr;
};

// ---------------------------------------------------------------------------------------
// Sign-in

// A word-wrapped prompt over a user name and a password, each with its label.
struct TCredentialFields {
  // The pointers own nothing: AddCredentialFields creates the widgets under the page, and the page
  // classes copy the pointers into their members.
  QLabel* Prompt = nullptr;
  QLineEdit* User = nullptr;
  QLineEdit* Password = nullptr;
};

// Shared by the sign-in and the password setting. The object names come in as arguments so that
// the two pages keep different ones, such as EditLoginUser and EditPasswordUser. Both edits show
// their text in clear on return; hiding the password is left to the page.
TCredentialFields AddCredentialFields(QWidget* APage, QVBoxLayout* ALayout, const char* APrompt,
                                      const char* AUser, const char* APassword) {
  TCredentialFields fields;
  // Empty until the page's Load sets the prompt; word wrap lets a long one grow downwards and not
  // widen the dialog.
  fields.Prompt = NewLabel(APage, QString(), APrompt);
  fields.Prompt->setWordWrap(true);
  ALayout->addWidget(fields.Prompt);
  fields.User = new QLineEdit(APage);
  fields.User->setObjectName(QLatin1String(AUser));
  fields.Password = new QLineEdit(APage);
  fields.Password->setObjectName(QLatin1String(APassword));
  QHBoxLayout* user = Row(ALayout);
  user->addWidget(NewLabel(APage, QStringLiteral("ユーザ名 ")));
  user->addWidget(fields.User, 1);
  QHBoxLayout* password = Row(ALayout);
  password->addWidget(NewLabel(APage, QStringLiteral("パスワード ")));
  password->addWidget(fields.Password, 1);
  return fields;
}

class TLoginPage : public TCommonDlgPage {
 public:
  TLoginPage(TCommonDlg& ADialog, QWidget* ASheet) : TCommonDlgPage(ADialog, ASheet, "SheetLogin") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    const TCredentialFields fields =
        AddCredentialFields(page, layout, "LabelLoginPrompt", "EditLoginUser", "EditLoginPassword");
    FLabelPrompt = fields.Prompt;
    FEditUser = fields.User;
    FEditPassword = fields.Password;
    FCheckHide = NewCheck(page, "CheckHidePassword", QStringLiteral("パスワードを隠す"));
    layout->addWidget(FCheckHide);
    layout->addStretch(1);
    // Follows the check box while the dialog is open. Only the display changes; the text of the
    // edit stays the same in both modes.
    QObject::connect(
        FCheckHide, &QCheckBox::toggled, Context(), Guarded([this](bool AChecked) {
          FEditPassword->setEchoMode(AChecked ? QLineEdit::Password : QLineEdit::Normal);
        }));
  }

  void Load(const TLoginDlgParam& AParam) {
    FLabelPrompt->setText(AParam.Prompt);
    FEditUser->setText(AParam.UserName);
    FEditPassword->setText(AParam.Password);
    FCheckHide->setChecked(AParam.HidePassword);
    // Set directly as well, because toggled fires only on a change: a box that is already
    // unchecked and is loaded with false sends nothing, and the echo mode would depend on what was
    // there before.
    FEditPassword->setEchoMode(AParam.HidePassword ? QLineEdit::Password : QLineEdit::Normal);
    Dialog().SetActiveControl(FEditUser);
  }

  // The password goes back even when the user name is empty, unlike in the password setting below.
  // The state of the check box is returned with it.
  void Store(TLoginDlgParam& AParam) const {
    AParam.UserName = FEditUser->text();
    AParam.Password = FEditPassword->text();
    AParam.HidePassword = FCheckHide->isChecked();
  }

 private:
  QLabel* FLabelPrompt = nullptr;
  QLineEdit* FEditUser = nullptr;
  QLineEdit* FEditPassword = nullptr;
  QCheckBox* FCheckHide = nullptr;
};

// ---------------------------------------------------------------------------------------
// Card confirmation: the card drawn as a framed rectangle with its print.

class TConfirmCardPage : public TCommonDlgPage {
 public:
  // Builds the frame only. The size, the text and the visibility of the check box depend on the
  // card and are set in Load.
  TConfirmCardPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetConfirmCard") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FLabelPrompt = NewLabel(page, QString(), "LabelCardPrompt");
    layout->addWidget(FLabelPrompt);
    FLabelCard = NewLabel(page, QString(), "LabelCard");
    FLabelCard->setAlignment(Qt::AlignCenter);
    FLabelCard->setWordWrap(true);
    FLabelCard->setFrameShape(QFrame::Box);
    // The background role shows only when the label fills its own background, so the two calls
    // belong together; they give the card the colour of an input field.
    FLabelCard->setAutoFillBackground(true);
    FLabelCard->setBackgroundRole(QPalette::Base);
    // The font is changed on a copy and set back, since the label hands out its font read-only.
    QFont cardFont = FLabelCard->font();
    cardFont.setPointSize(7);
    FLabelCard->setFont(cardFont);
    // The alignment keeps the label at its own size in the middle of the free space, so the card
    // keeps the proportions Load gives it.
    layout->addWidget(FLabelCard, 1, Qt::AlignCenter);
    FCheckHideNextTime =
        NewCheck(page, "CheckHideNextTime", QStringLiteral("次回から確認画面を表示しない"));
    layout->addWidget(FCheckHideNextTime);
  }

  // Serves two uses: a preview, which asks nothing, and the question before a write, which also
  // offers to skip this page next time.
  void Load(const TConfirmCardParam& AParam) {
    Dialog().setWindowTitle(AParam.CardName);
    FLabelPrompt->setText(AParam.PreviewOnly
                              ? QStringLiteral("印字プレビュー")
                              : QStringLiteral("書き込みを行います。よろしいですか？"));
    // An upright card is the same rectangle with its sides exchanged, 114 by 180 against 180 by
    // 114. The size is fixed, so long print wraps inside it and does not stretch it.
    FLabelCard->setFixedSize(AParam.IsVertical ? QSize(114, 180) : QSize(180, 114));
    FLabelCard->setText(AParam.PrintString);
    FCheckHideNextTime->setChecked(AParam.HideNextTime);
    // A preview hides the box after setting it, and ExecuteConfirmCard does not read it in that
    // case.
    FCheckHideNextTime->setVisible(!AParam.PreviewOnly);
  }

  // This page has no Store; ExecuteConfirmCard asks for this one answer after the dialog closes.
  bool HideNextTime() const { return FCheckHideNextTime->isChecked(); }

 private:
  QLabel* FLabelPrompt = nullptr;
  QLabel* FLabelCard = nullptr;
  QCheckBox* FCheckHideNextTime = nullptr;
};

// ---------------------------------------------------------------------------------------
// Free text

class TMultiLineInputPage : public TCommonDlgPage {
 public:
  // The prompt wraps and the memo takes the remaining height, so a long prompt costs the memo some
  // room.
  TMultiLineInputPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetMultiLineInput") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    FLabelPrompt = NewLabel(page, QString(), "LabelMultiLinePrompt");
    FLabelPrompt->setWordWrap(true);
    FMemo = new QPlainTextEdit(page);
    FMemo->setObjectName(QStringLiteral("MemoMultiLine"));
    layout->addWidget(FLabelPrompt);
    layout->addWidget(FMemo, 1);
  }

  void Load(const TMultiLineInputParam& AParam) {
    FLabelPrompt->setText(AParam.Prompt);
    FMemo->setPlainText(AParam.InputString);
    Dialog().SetActiveControl(FMemo);
  }

  // The prompt is input only. Line breaks come back as plain newline characters.
  void Store(TMultiLineInputParam& AParam) const { AParam.InputString = FMemo->toPlainText(); }

 private:
  QLabel* FLabelPrompt = nullptr;
  QPlainTextEdit* FMemo = nullptr;
};

// ---------------------------------------------------------------------------------------
// Password setting: the stored password never shows in clear.

class TPasswordSettingPage : public TCommonDlgPage {
 public:
  // Uses the same fields as the sign-in but has no box to reveal the password, so the echo mode is
  // set once here and Load leaves it alone.
  TPasswordSettingPage(TCommonDlg& ADialog, QWidget* ASheet)
      : TCommonDlgPage(ADialog, ASheet, "SheetPasswordSetting") {
    QWidget* page = Sheet();
    auto* layout = new QVBoxLayout(page);
    const TCredentialFields fields = AddCredentialFields(page, layout, "LabelPasswordPrompt",
                                                         "EditPasswordUser", "EditPassword");
    FLabelPrompt = fields.Prompt;
    FEditUser = fields.User;
    FEditPassword = fields.Password;
    FEditPassword->setEchoMode(QLineEdit::Password);
    layout->addStretch(1);
    // A password without a user name has no use here: the edit is disabled as soon as the name
    // becomes empty and enabled with its first character. The password text itself is kept, so
    // clearing and retyping the name does not lose it.
    QObject::connect(
        FEditUser, &QLineEdit::textChanged, Context(),
        Guarded([this](const QString& AText) { FEditPassword->setEnabled(!AText.isEmpty()); }));
  }

  void Load(const TPasswordSettingParam& AParam) {
    FLabelPrompt->setText(AParam.Prompt);
    FEditUser->setText(AParam.UserName);
    FEditPassword->setText(AParam.Password);
    // Needed beside the signal, because setting an empty name in an edit that is already empty
    // sends no textChanged, and a new password edit starts enabled.
    FEditPassword->setEnabled(!AParam.UserName.isEmpty());
    Dialog().SetActiveControl(FEditUser);
  }

  void Store(TPasswordSettingParam& AParam) const {
    AParam.UserName = FEditUser->text();
    // Uses the name stored one line above, so the order matters. A disabled edit may still hold
    // text: an empty name with "abc" in the edit stores an empty password.
    AParam.Password = AParam.UserName.isEmpty() ? QString() : FEditPassword->text();
  }

 private:
  QLabel* FLabelPrompt = nullptr;
  QLineEdit* FEditUser = nullptr;
  QLineEdit* FEditPassword = nullptr;
};

}  // namespace

// The page classes are local to this file, so the five functions from here on are how other code
// creates them. Each returns the page as its base type and passes ownership to the caller.
std::unique_ptr<TCommonDlgPage> NewStoreSearchResultPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TStoreSearchResultPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewLoginPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TLoginPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewConfirmCardPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TConfirmCardPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewMultiLineInputPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TMultiLineInputPage>(ADialog, ASheet);
}

std::unique_ptr<TCommonDlgPage> NewPasswordSettingPage(TCommonDlg& ADialog, QWidget* ASheet) {
  return std::make_unique<TPasswordSettingPage>(ADialog, ASheet);
}

// The type named in such a call has to be the page class that belongs to the dialog kind beside
// it.
bool TCommonDlg::ExecuteStoreSeachResult(TStoreSearchResultParam& AParam) {
  return GetCommonDlg().RunKind<TStoreSearchResultPage>(dtStoreSearchResult, AParam);
}

bool TCommonDlg::ExecuteLoginDialog(TLoginDlgParam& AParam) {
  return GetCommonDlg().RunKind<TLoginPage>(dtLogin, AParam);
}

// Spelled out and not left to RunKind, because a preview runs without Cancel and the answer about
// the next time goes to the local settings as well as to AParam.
bool TCommonDlg::ExecuteConfirmCard(TConfirmCardParam& AParam) {
  TCommonDlg& dialog = GetCommonDlg();
  dialog.SetDialogType(dtConfirmCard);
  auto& page = dialog.KindPage<TConfirmCardPage>(dtConfirmCard);
  page.Load(AParam);
  // A preview has nothing to refuse, so Cancel is off while it shows.
  dialog.SetEnabledCancel(!AParam.PreviewOnly);
  bool result = false;
  // The dialog object is shared by the other kinds, so Cancel has to be enabled again on both ways
  // out; left disabled, the next dialog could not be cancelled.
  try {
    result = dialog.Execute();
  } catch (...) {
    dialog.SetEnabledCancel(true);
    throw;
  }
  dialog.SetEnabledCancel(true);
  // After a cancel neither AParam nor the stored setting changes, even if the box was ticked.
  if (!result) return false;
  if (!AParam.PreviewOnly) {
    AParam.HideNextTime = page.HideNextTime();
    WriteCardReaderHideConfirm(dialog.LocalSetting(), AParam.HideNextTime);
  }
  return true;
}

bool TCommonDlg::ExecuteMultiLineInput(TMultiLineInputParam& AParam) {
  return GetCommonDlg().RunKind<TMultiLineInputPage>(dtMultiLineInput, AParam);
}

bool TCommonDlg::ExecutePasswordSetting(TPasswordSettingParam& AParam) {
  return GetCommonDlg().RunKind<TPasswordSettingPage>(dtPasswordSetting, AParam);
}

}  // namespace pelok
