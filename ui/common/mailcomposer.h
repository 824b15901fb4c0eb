#pragma once
// The mail composer as screens outside the customer folder reach it: the customer
// folder's registration function registers its composer in the dialog registry under
// MailComposerClassName, and a screen that composes a mail (the shop summary's daily
// mail) runs it on a TMail without including that folder.

#include <QString>

#include "ui/common/nameddialog.h"

namespace pelok {

class TMail;

// What the registered composer offers besides being a dialog.
class TMailComposer {
 public:
  virtual ~TMailComposer() = default;
  // Shows AMail for editing and sending; true when the user sent it or closed with OK,
  // AMail then holding the edited mail.
  virtual bool ComposeMail(TMail& AMail) = 0;
};

inline QString MailComposerClassName() {
  return QStringLiteral("TMailEditor");
}

// Whether a composer is registered (screens stage their mail actions until one is).
inline bool MailComposerAvailable() {
  return NamedDialogAvailable(MailComposerClassName());
}

// Runs the registered composer on AMail; false when none is registered. The composer runs
// itself (it sends as well as confirms), so it is found, not executed, the common way.
inline bool RunMailComposer(TMail& AMail) {
  const TNamedDialog<TMailComposer> composer =
      FindNamedDialog<TMailComposer>(MailComposerClassName());
  return composer && composer.Editor->ComposeMail(AMail);
}

}  // namespace pelok
