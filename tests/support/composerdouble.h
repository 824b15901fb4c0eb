#pragma once
// The mail composer as the customer screens register it, for the folders that compose a
// mail by name: it records the mail, replaces its recipients and account as the test says
// and answers OK or Cancel.

#include <QStringList>

#include "lib/mails.h"
#include "ui/common/mailcomposer.h"
#include "ui/toolkit/basedialog.h"

namespace pelok::test {

class TComposerDouble : public TBaseDialog, public TMailComposer {
 public:
  bool ComposeMail(TMail& AMail) override {
    Composed = AMail.Subject() + "\n" + AMail.Body();
    Received = AMail.ToList().ToQStringList();
    AMail.ToList().Clear();
    for (const QString& address : Sent) AMail.ToList().Add(address);
    AMail.SetAccountKey(Account);
    return Answer;
  }
  static inline QString Composed;
  static inline QStringList Received;
  static inline QStringList Sent;
  static inline QString Account;
  static inline bool Answer = true;
};

}  // namespace pelok::test
