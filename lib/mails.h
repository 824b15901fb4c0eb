#pragma once
// The stored mail message of the mail client: one row of the mailbox, whether received,
// sent or still being written. Also the split of a recipient text into name and
// address, the reading of the destination-type header word and the making of message
// IDs.

#include <QByteArray>
#include <QString>
#include <QUuid>

#include "lib/baseobject.h"
#include "lib/stringlist.h"

namespace pelok {

// Stored as ordinals: keep the declared order.
enum TMailStatus : int { msEditing, msOut, msSent, msReceived, msOpened, msReplied, msDeleted };
enum TMailDestinationType : int { mdtNone, mdtCustomer, mdtShop, mdtStaff, mdtDealer };
enum TMailReferenceType : int { mrtNone, mrtDm, mrtOrder };

constexpr int MailStatusCount = 7;
constexpr int MailDestinationTypeCount = 5;
constexpr int MailReferenceTypeCount = 3;

// The destination kind named by a master-type word ("CUSTOMER", "SHOP", "STAFF";
// "DEALER", "SUPPLIER" and "MAKER" are dealers), compared exactly; mdtNone for any
// other text.
TMailDestinationType StrToMailDestinationType(const QString& AText);

// Splits "name <address>" (or a bare address). The name is everything before the
// first "<", blanks included; the address runs to the first ">" or to the end. A ">"
// before the first "<" leaves the address empty.
void SplitMailAddress(const QString& AText, QString& AName, QString& AAddress);
// The recipient text SplitMailAddress reads back as AName and AAddress: "name<address>", or
// the bare address when the name is blank. The name is trimmed, its angle brackets become
// the full-width ＜ and ＞ and its line breaks blanks, so no name can move the address or
// add a recipient line.
QString JoinMailAddress(const QString& AName, const QString& AAddress);

// The one domain behind "@" in the message IDs the program makes.
QString MessageIdDomain();
// The message ID for AGuid: the GUID's upper-case text without braces, "@" and the
// domain. A null GUID (none could be made) gives the time form instead:
// "yyyyMMddhhnnsszzz" of ANow, "_", AShopKey, "@" and the domain.
QString FormatMessageID(const QUuid& AGuid, TDateTime ANow, const QString& AShopKey);

class TMail : public TBaseObject {
  PELOK_ENTITY(TMail)

 public:
  TMail();
  ~TMail() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  void ApplyShopParam(int AShopID, const QString& AShopKey);
  // A new message ID (no angle brackets), stored in MessageId and returned; any
  // earlier ID is replaced.
  QString GenerateMessageID();

  // The first recipient line split into name and address; empty without recipients.
  QString ToAddress() const { return GetToAddress(); }
  QString GetToAddress() const;
  QString ToName() const { return GetToName(); }
  QString GetToName() const;

  TLockStatus LockStatus() const { return FLockStatus; }
  void SetLockStatus(TLockStatus AValue) { FLockStatus = AValue; }
  const QString& FromAddress() const { return FFromAddress; }
  void SetFromAddress(const QString& AValue) { FFromAddress = AValue; }
  TDateTime ReceivedTime() const { return FReceivedTime; }
  void SetReceivedTime(TDateTime AValue) { FReceivedTime = AValue; }
  const QString& FolderKey() const { return FFolderKey; }
  void SetFolderKey(const QString& AValue) { FFolderKey = AValue; }
  TDateTime SendTime() const { return FSendTime; }
  void SetSendTime(TDateTime AValue) { FSendTime = AValue; }
  const QString& Body() const { return FBody; }
  void SetBody(const QString& AValue) { FBody = AValue; }
  const QString& FromName() const { return FFromName; }
  void SetFromName(const QString& AValue) { FFromName = AValue; }
  const QString& Subject() const { return FSubject; }
  void SetSubject(const QString& AValue) { FSubject = AValue; }
  TMailReferenceType ReferenceType() const { return FReferenceType; }
  void SetReferenceType(TMailReferenceType AValue) { FReferenceType = AValue; }
  TMailStatus Status() const { return FStatus; }
  void SetStatus(TMailStatus AValue) { FStatus = AValue; }
  bool HasAttached() const { return FHasAttached; }
  void SetHasAttached(bool AValue) { FHasAttached = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  qint32 Size() const { return FSize; }
  void SetSize(qint32 AValue) { FSize = AValue; }
  const QString& MessageId() const { return FMessageId; }
  void SetMessageId(const QString& AValue) { FMessageId = AValue; }
  const QString& ReferenceKey() const { return FReferenceKey; }
  void SetReferenceKey(const QString& AValue) { FReferenceKey = AValue; }
  const QString& AccountKey() const { return FAccountKey; }
  void SetAccountKey(const QString& AValue) { FAccountKey = AValue; }
  qint32 Importance() const { return FImportance; }
  void SetImportance(qint32 AValue) { FImportance = AValue; }
  qint32 Priority() const { return FPriority; }
  void SetPriority(qint32 AValue) { FPriority = AValue; }
  const QString& ParentMessageId() const { return FParentMessageId; }
  void SetParentMessageId(const QString& AValue) { FParentMessageId = AValue; }
  const QString& DestinationKey() const { return FDestinationKey; }
  void SetDestinationKey(const QString& AValue) { FDestinationKey = AValue; }
  TMailDestinationType DestinationType() const { return FDestinationType; }
  void SetDestinationType(TMailDestinationType AValue) { FDestinationType = AValue; }
  qint32 ShopID() const { return FShopID; }
  void SetShopID(qint32 AValue) { FShopID = AValue; }
  const QString& UID() const { return FUID; }
  void SetUID(const QString& AValue) { FUID = AValue; }
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& AValue) { FFileName = AValue; }
  // The message as received or sent, held in memory until the mail is stored; copied
  // with the mail, not compared.
  const QByteArray& Source() const { return FSource; }
  void SetSource(const QByteArray& AValue) { FSource = AValue; }

  // Marks of the mail filters that have seen the mail ("[" key "]" lines); working
  // state only: never copied, compared or stored.
  TStringList& Values() { return FValues; }
  const TStringList& Values() const { return FValues; }
  // Recipient texts, one per line ("name <address>" or a bare address).
  TStringList& CCList() { return FCCList; }
  const TStringList& CCList() const { return FCCList; }
  TStringList& BCCList() { return FBCCList; }
  const TStringList& BCCList() const { return FBCCList; }
  TStringList& ToList() { return FToList; }
  const TStringList& ToList() const { return FToList; }

 private:
  TLockStatus FLockStatus = lsUnlocked;
  QString FFromAddress;
  TDateTime FReceivedTime = 0;
  QString FFolderKey;
  TDateTime FSendTime = 0;
  QString FBody;
  QString FFromName;
  QString FSubject;
  TMailReferenceType FReferenceType = mrtNone;
  TMailStatus FStatus = msEditing;
  bool FHasAttached = false;
  QString FShopKey;
  qint32 FSize = 0;
  QString FMessageId;
  QString FReferenceKey;
  QString FAccountKey;
  qint32 FImportance = 0;
  qint32 FPriority = 0;
  QString FParentMessageId;
  QString FDestinationKey;
  TMailDestinationType FDestinationType = mdtNone;
  qint32 FShopID = 0;
  QString FUID;
  QString FFileName;
  QByteArray FSource;
  TStringList FValues;
  TStringList FCCList;
  TStringList FBCCList;
  TStringList FToList;
};

}  // namespace pelok
