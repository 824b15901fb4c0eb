#pragma once
// One notice for the notification panel (new mail, an incoming call, a program update
// found), stored by the data layer.

#include <QString>

#include "lib/datetime.h"
#include "lib/object.h"

namespace pelok {

// How far the user has dealt with a notice.
enum TNotificationStatus : int { nsNotified, nsDisplayed, nsRead, nsDone };

enum TNotificationKind : int {
  nkUnknown,
  nkSystem,
  nkAlert,
  nkWarning,
  nkInformation,
  nkConfirmUpdate,
  nkMaintenance,
  nkAlerm,
  nkSchedule,
  nkMasterModified,
  nkDataModified,
  nkReserved,
  nkMail,
  nkMessage,
  nkCalled
};

class TNotification : public TObject {
 public:
  TNotification();
  ~TNotification() override;

  int ID() const { return FID; }
  void SetID(int AValue) { FID = AValue; }
  TNotificationKind Kind() const { return FKind; }
  void SetKind(TNotificationKind AValue) { FKind = AValue; }
  // A number that goes with the kind (the number of new mails).
  int Code() const { return FCode; }
  void SetCode(int AValue) { FCode = AValue; }
  TNotificationStatus Status() const { return FStatus; }
  void SetStatus(TNotificationStatus AValue) { FStatus = AValue; }
  const QString& Message() const { return FMessage; }
  void SetMessage(const QString& AValue) { FMessage = AValue; }
  int Importance() const { return FImportance; }
  void SetImportance(int AValue) { FImportance = AValue; }
  // The key of the addressee.
  const QString& TargetKey() const { return FTargetKey; }
  void SetTargetKey(const QString& AValue) { FTargetKey = AValue; }
  // The key of what the notice is about (the caller of an incoming call).
  const QString& ReferenceKey() const { return FReferenceKey; }
  void SetReferenceKey(const QString& AValue) { FReferenceKey = AValue; }
  TDateTime When() const { return FWhen; }
  void SetWhen(TDateTime AValue) { FWhen = AValue; }
  // The command word that opening the notice runs ("MAILLIST", "RESTART").
  const QString& Command() const { return FCommand; }
  void SetCommand(const QString& AValue) { FCommand = AValue; }
  TDateTime RegisterTime() const { return FRegisterTime; }
  void SetRegisterTime(TDateTime AValue) { FRegisterTime = AValue; }
  TDateTime UpdateTime() const { return FUpdateTime; }
  void SetUpdateTime(TDateTime AValue) { FUpdateTime = AValue; }
  const QString& UpdateKey() const { return FUpdateKey; }
  void SetUpdateKey(const QString& AValue) { FUpdateKey = AValue; }

 private:
  qint32 FCode = 0;
  QString FMessage;
  qint32 FID = 0;
  TNotificationStatus FStatus = nsNotified;
  TNotificationKind FKind = nkUnknown;
  QString FReferenceKey;
  qint32 FImportance = 0;
  TDateTime FRegisterTime;
  TDateTime FUpdateTime;
  TDateTime FWhen = 0;
  QString FCommand;
  QString FUpdateKey;
  QString FTargetKey;
};

}  // namespace pelok
