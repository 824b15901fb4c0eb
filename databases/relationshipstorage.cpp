// Relationships between persons in the customer database: one row per direction, the
// introducer pair the customer save keeps, loading with the persons, and soft deletion.

#include "databases/accounts.h"
#include "databases/customerdatabase.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/customers.h"
#include "lib/persons.h"

namespace pelok {

namespace {

// Introduction types as the rows store them: the source introduced the destination, or
// was introduced by it.
const int IntroducedBySource = 1;
const int IntroducedByDestination = 2;

// A row written without a registration time of its own is registered by the server's clock.
const QString RelationShipReplace = QStringLiteral(
    "REPLACE INTO relationship( sourceKey, destinationKey, relation, name,introducedType, "
    "introducedMemo, memo, companyID, shopKey,deleted,updateKey, registerTime, updateTime)\r\n"
    "VALUES( :SOURCEKEY, :DESTINATIONKEY, :RELATION, :NAME, :INTRODUCEDTYPE, :INTRODUCEDMEMO, "
    ":MEMO, :COMPANYID, :SHOPKEY, :DELETED, :UPDATEKEY, COALESCE(:REGISTERTIME,NOW()), NOW() )");

// Only live rows are marked, so only they are restamped.
const QString RelationShipDelete = QStringLiteral(
    "UPDATE relationship SET deleted=1, updateKey=:UPDATEKEY, updateTime=NOW() WHERE "
    "sourceKey=:SOURCEKEY AND destinationKey=:DESTINATIONKEY AND deleted=0");

// The values of one direction, as RelationShipReplace writes them. The defaults describe a fresh
// row: live, without an introduction and registered now.
struct TRelationShipRow {
  QString Source;
  QString Destination;
  THumanRelation Relation = hrNone;
  QString Name;
  int IntroducedType = 0;
  QString Memo;
  bool Deleted = false;
  // Null: now.
  QVariant RegisterTime;
};

// Binds every marker of RelationShipReplace. The company, shop and update key come from the
// account and not from the row, so rewriting a row also moves it to the shop of the account that
// saves it. The introduction's text is derived from its type on each write and is never carried
// over from the stored row.
TSqlParams RelationShipParams(const TRelationShipRow& ARow, const TAccount& AAccount) {
  return {{QStringLiteral("SOURCEKEY"), ARow.Source},
          {QStringLiteral("DESTINATIONKEY"), ARow.Destination},
          {QStringLiteral("RELATION"), static_cast<int>(ARow.Relation)},
          {QStringLiteral("NAME"), ARow.Name},
          {QStringLiteral("INTRODUCEDTYPE"), ARow.IntroducedType},
          // A type outside the three has no text.
          {QStringLiteral("INTRODUCEDMEMO"), GetIntroducedTypeCaption(ARow.IntroducedType)},
          {QStringLiteral("MEMO"), ARow.Memo},
          {QStringLiteral("COMPANYID"), AAccount.CompanyID()},
          {QStringLiteral("SHOPKEY"), AAccount.ShopKey()},
          {QStringLiteral("DELETED"), ARow.Deleted},
          {QStringLiteral("UPDATEKEY"), AAccount.UpdateKey()},
          {QStringLiteral("REGISTERTIME"), ARow.RegisterTime}};
}

// Names one direction only; callers pass the two keys swapped to reach the reverse row.
TSqlParams DeleteParams(const QString& ASource, const QString& ADestination,
                        const QString& AUpdateKey) {
  return {{QStringLiteral("UPDATEKEY"), AUpdateKey},
          {QStringLiteral("SOURCEKEY"), ASource},
          {QStringLiteral("DESTINATIONKEY"), ADestination}};
}

// Assigns a whole blank person rather than setting the name alone, so nothing of what APerson held
// before shows beside the placeholder name.
void SetUnknownPerson(TPerson& APerson) {
  TPerson unknown;
  unknown.SetID(0);
  unknown.SetKey(QString());
  unknown.SetName(QStringLiteral("不明"));
  unknown.SetKana(QString());
  APerson.Assign(&unknown);
}

}  // namespace

// Writes one direction from plain values and leaves the reverse row alone. The row is written live
// and registered now, as Deleted and RegisterTime keep their defaults, and REPLACE puts it in
// place of a stored row with the same unique key, so the earlier registration time is not kept.
// Returns -2 without writing when a key is empty, otherwise 0; a database error is not turned into
// a code here.
int TCustomerDatabase::SaveRelationShip(const QString& ASourceKey, const QString& ADestinationKey,
                                        THumanRelation ARelation, const QString& AName,
                                        int AIntroducedType, const QString& AMemo) {
  if (ASourceKey.isEmpty() || ADestinationKey.isEmpty()) return -2;
  TRelationShipRow row;
  row.Source = ASourceKey;
  row.Destination = ADestinationKey;
  row.Relation = ARelation;
  row.Name = AName;
  row.IntroducedType = AIntroducedType;
  row.Memo = AMemo;
  ExecSQL(RelationShipReplace, RelationShipParams(row, *Account()));
  return 0;
}

// Unlike the overload with plain values, this one carries the object's deleted mark and
// registration time into the row, so saving a loaded relationship again does not register it anew.
int TCustomerDatabase::SaveRelationShip(const THumanRelationShip& ARelationShip) {
  if (ARelationShip.Source().Key().isEmpty() || ARelationShip.Destination().Key().isEmpty())
    return -2;
  TRelationShipRow row;
  row.Source = ARelationShip.Source().Key();
  row.Destination = ARelationShip.Destination().Key();
  row.Relation = ARelationShip.Relation();
  // Without a heading of its own the row stores an empty name, not the one Name() would give.
  if (ARelationShip.HasOtherName()) row.Name = ARelationShip.Name();
  row.IntroducedType = ARelationShip.IntroducedType();
  row.Memo = ARelationShip.Memo();
  row.Deleted = ARelationShip.Deleted();
  row.RegisterTime = SqlDateTime(ARelationShip.RegisterTime());
  ExecSQL(RelationShipReplace, RelationShipParams(row, *Account()));
  return 0;
}

// Saves the given direction as it stands and then brings the reverse row in line with it.
// AReverseRelation decides whether a live reverse with a different relation is changed to match; a
// missing or soft-deleted reverse is written in either case. Returns -2 for an empty key,
// otherwise 0.
int TCustomerDatabase::SaveRelationShipPair(const THumanRelationShip& ARelationShip,
                                            bool AReverseRelation) {
  // The keys are checked before the transaction starts, because the result of the SaveRelationShip
  // call inside it is not looked at.
  const QString source = ARelationShip.Source().Key();
  const QString destination = ARelationShip.Destination().Key();
  if (source.isEmpty() || destination.isEmpty()) return -2;
  RunInTransaction([&] {
    SaveRelationShip(ARelationShip);
    // The reverse row is locked to the commit, so two workstations relating the same pair
    // do not both write it.
    const TQueryResult rows = Select(
        QStringLiteral("SELECT relation,name,introducedType,memo,deleted,registerTime FROM "
                       "relationship WHERE sourceKey=:SOURCEKEY AND destinationKey="
                       ":DESTINATIONKEY FOR UPDATE"),
        {{QStringLiteral("SOURCEKEY"), destination}, {QStringLiteral("DESTINATIONKEY"), source}});
    const THumanRelation reverseRelation = ReverseHumanRelation(ARelationShip.Relation());
    TRelationShipRow reverse;
    reverse.Source = destination;
    reverse.Destination = source;
    reverse.Relation = reverseRelation;
    const int introduced = ARelationShip.IntroducedType();
    // Seen from the other side the introduction turns round: 1 becomes 2 and 2 becomes 1, while
    // another value such as 0 stays as it is.
    reverse.IntroducedType = introduced == IntroducedBySource        ? IntroducedByDestination
                             : introduced == IntroducedByDestination ? IntroducedBySource
                                                                     : introduced;
    // With no stored reverse, the new row keeps the empty name and memo and is registered now.
    if (!rows.IsEmpty()) {
      const TRowReader row(rows);
      const bool deleted = row.Bool(QStringLiteral("deleted"));
      // The return below leaves only the lambda, so the forward row written above still stands.
      // For example, a live reverse with another relation is left alone when AReverseRelation is
      // false, and is rewritten with its own name, memo and introduction type when it is true.
      const auto stored = static_cast<THumanRelation>(row.Int(QStringLiteral("relation")));
      // A live reverse keeps what its own side chose, unless the relation itself changed.
      if (!deleted && (!AReverseRelation || stored == reverseRelation)) return;
      // A heading chosen for another relation would misname the revived one.
      if (!deleted || stored == reverseRelation) reverse.Name = row.Str(QStringLiteral("name"));
      // The memo survives in every case that gets this far, even when a deleted row is revived
      // under another relation.
      reverse.Memo = row.Str(QStringLiteral("memo"));
      // A live row keeps the type its own side stored; a revived one takes the mirrored type
      // worked out above.
      if (!deleted) reverse.IntroducedType = row.Int(QStringLiteral("introducedType"));
      // REPLACE writes the whole row anew, so the stored registration time has to be passed back
      // or it would become the current time.
      if (!row.IsNull(QStringLiteral("registerTime")))
        reverse.RegisterTime = row.Str(QStringLiteral("registerTime"));
    }
    // Deleted is still false here, which is what brings a soft-deleted reverse back to life.
    ExecSQL(RelationShipReplace, RelationShipParams(reverse, *Account()));
  });
  return 0;
}

// Fills APerson with the customer of the key, or with the unknown placeholder when LoadCustomer
// gives none. ACache may be null, and then every call loads.
void TCustomerDatabase::ReadRelationPerson(const QString& AKey, TPerson& APerson,
                                           QHash<QString, std::shared_ptr<TCustomer>>* ACache) {
  std::shared_ptr<TCustomer> customer;
  if (ACache && ACache->contains(AKey)) {
    customer = ACache->value(AKey);
  } else {
    customer = LoadCustomer(AKey);
    // A null result is cached too, so a key without a customer is looked up once and not again for
    // each row that names it.
    if (ACache) ACache->insert(AKey, customer);
  }
  if (customer)
    APerson.Assign(customer.get());
  else
    SetUnknownPerson(APerson);
}

void TCustomerDatabase::ReadRelationShipRow(const TRowReader& ARow,
                                            THumanRelationShip& ARelationShip) {
  ReadRelationShipRow(ARow, ARelationShip, nullptr);
}

// The persons are filled from the row's two keys, the remaining fields from the row itself. The
// row must hold all the columns of the table, which is why the loading queries select everything.
void TCustomerDatabase::ReadRelationShipRow(const TRowReader& ARow,
                                            THumanRelationShip& ARelationShip,
                                            QHash<QString, std::shared_ptr<TCustomer>>* ACache) {
  ReadRelationPerson(ARow.Str(QStringLiteral("sourceKey")), ARelationShip.Source(), ACache);
  ReadRelationPerson(ARow.Str(QStringLiteral("destinationKey")), ARelationShip.Destination(),
                     ACache);
  ARelationShip.SetRelation(static_cast<THumanRelation>(ARow.Int(QStringLiteral("relation"))));
  ARelationShip.SetName(ARow.Str(QStringLiteral("name")));
  ARelationShip.SetIntroducedType(ARow.Int(QStringLiteral("introducedType")));
  ARelationShip.SetMemo(ARow.Str(QStringLiteral("memo")));
  ARow.ReadStamps(ARelationShip);
}

// Gives null for an empty key or when no such row exists. The query does not look at deleted, so a
// soft-deleted relationship is returned as well.
std::unique_ptr<THumanRelationShip> TCustomerDatabase::LoadRelationShip(
    const QString& ASourceKey, const QString& ADestinationKey) {
  if (ASourceKey.isEmpty() || ADestinationKey.isEmpty()) return nullptr;
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM relationship WHERE sourceKey=:SOURCEKEY AND "
                            "destinationKey=:DESTINATIONKEY"),
             {{QStringLiteral("SOURCEKEY"), ASourceKey},
              {QStringLiteral("DESTINATIONKEY"), ADestinationKey}});
  if (rows.IsEmpty()) return nullptr;
  auto relation = std::make_unique<THumanRelationShip>();
  ReadRelationShipRow(TRowReader(rows), *relation);
  return relation;
}

// Loads the rows in which the customer is the source; what the other persons store about the
// customer lies in their own rows and is not read. Soft-deleted rows are included. The list is
// cleared first, so an empty key leaves it empty and returns 0.
int TCustomerDatabase::LoadRelationShips(const QString& ACustomerKey,
                                         THumanRelationShipList& AList) {
  AList.Clear();
  if (ACustomerKey.isEmpty()) return 0;
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM relationship WHERE sourceKey=:SOURCEKEY ORDER BY "
                            "destinationKey"),
             {{QStringLiteral("SOURCEKEY"), ACustomerKey}});
  // Every row has the same source: it is loaded once.
  QHash<QString, std::shared_ptr<TCustomer>> persons;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto relation = std::make_unique<THumanRelationShip>();
    ReadRelationShipRow(row, *relation, &persons);
    AList.Add(std::move(relation));
  }
  return AList.Count();
}

// Fills the person's own list, replacing what it held.
int TCustomerDatabase::LoadRelationShips(TPerson& ACustomer) {
  return LoadRelationShips(ACustomer.Key(), ACustomer.RelationShips());
}

// Soft-deletes both directions in one transaction, so that a failure does not leave one side
// retired and the other live. The result counts the reverse row only: 0 means that no live reverse
// existed, even if the forward row was marked.
int TCustomerDatabase::DeleteRelationShip(const QString& ASourceKey,
                                          const QString& ADestinationKey) {
  const QString updateKey = Account()->UpdateKey();
  qint64 reverse = 0;
  RunInTransaction([&] {
    ExecSQL(RelationShipDelete, DeleteParams(ASourceKey, ADestinationKey, updateKey));
    reverse = ExecSQL(RelationShipDelete, DeleteParams(ADestinationKey, ASourceKey, updateKey));
  });
  return static_cast<int>(reverse);
}

int TCustomerDatabase::DeleteRelationShip(const THumanRelationShip& ARelationShip) {
  return DeleteRelationShip(ARelationShip.Source().Key(), ARelationShip.Destination().Key());
}

// Gives the same two updates as DeleteRelationShip as text and runs nothing. Each statement ends
// with a semicolon and a line break, so the result can be joined to others; the caller has to run
// them together to keep the pair consistent.
QString TCustomerDatabase::ComposeRelationShipDelete(const QString& ASourceKey,
                                                     const QString& ADestinationKey) const {
  const QString updateKey = Account()->UpdateKey();
  return ComposeSql(RelationShipDelete, DeleteParams(ASourceKey, ADestinationKey, updateKey)) +
         QStringLiteral(";\r\n") +
         ComposeSql(RelationShipDelete, DeleteParams(ADestinationKey, ASourceKey, updateKey)) +
         QStringLiteral(";\r\n");
}

// Composes the statements that write the customer and the introducer as a live pair. It reads the
// stored rows but writes nothing itself. The text is empty unless the customer was introduced by
// another customer whose key is known.
QString TCustomerDatabase::ComposeIntroducerRelationShips(const TCustomer& ACustomer) {
  const TIntroduced& introduced = ACustomer.Introduced();
  const QString customer = ACustomer.Key();
  const QString introducer = introduced.CustomerKey();
  if (introduced.Kind() != ikByCustomer || introducer.isEmpty()) return QString();
  // The stored pair keeps its own names, memos and registration; only the persons' keys
  // matter here, so the persons are not loaded.
  const TQueryResult rows = Select(
      QStringLiteral("SELECT sourceKey,relation,name,memo,registerTime FROM relationship WHERE "
                     "(sourceKey=:CUSTOMER AND destinationKey=:INTRODUCER) OR "
                     "(sourceKey=:INTRODUCER AND destinationKey=:CUSTOMER)"),
      {{QStringLiteral("CUSTOMER"), customer}, {QStringLiteral("INTRODUCER"), introducer}});
  TRowReader row(rows);
  // An index of -1 means that this direction has no stored row yet. The two are kept apart because
  // one side may exist without the other.
  int forward = -1;
  int reverse = -1;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // The letter case is ignored because the database may match a key stored in another case; an
    // exact comparison would take such a forward row for the reverse one.
    if (row.Str(QStringLiteral("sourceKey")).compare(customer, Qt::CaseInsensitive) == 0)
      forward = i;
    else
      reverse = i;
  }
  // A pair that an earlier change of introducer retired comes back live: the customer's
  // introducer must not lose its relation.
  auto stored = [&](int AIndex, TRelationShipRow& ARow) {
    // Moves the shared row reader, so whoever reads a row afterwards must set its own index first.
    // The stored relation is left out on purpose of the fields copied here, as each direction
    // settles it differently.
    if (AIndex < 0) return;
    row.SetRow(AIndex);
    ARow.Name = row.Str(QStringLiteral("name"));
    ARow.Memo = row.Str(QStringLiteral("memo"));
    if (!row.IsNull(QStringLiteral("registerTime")))
      ARow.RegisterTime = row.Str(QStringLiteral("registerTime"));
  };
  TRelationShipRow forwardRow;
  forwardRow.Source = customer;
  forwardRow.Destination = introducer;
  forwardRow.IntroducedType = IntroducedByDestination;
  // The relation chosen with the introducer counts only for a new pair; a stored forward row
  // overrides it below.
  forwardRow.Relation = introduced.Relation();
  if (forward >= 0) {
    row.SetRow(forward);
    forwardRow.Relation = static_cast<THumanRelation>(row.Int(QStringLiteral("relation")));
  }
  stored(forward, forwardRow);
  TRelationShipRow reverseRow;
  reverseRow.Source = introducer;
  reverseRow.Destination = customer;
  reverseRow.IntroducedType = IntroducedBySource;
  // Derived after the forward relation is final, so both rows agree. If the stored forward row
  // says one relation and the customer's introduction another, the reverse mirrors the stored one,
  // and the relation in the stored reverse row is ignored.
  reverseRow.Relation = ReverseHumanRelation(forwardRow.Relation);
  stored(reverse, reverseRow);
  // Both rows leave Deleted at false and are written whole, with the stored registration time
  // where there was one and the current time otherwise.
  return ComposeSql(RelationShipReplace, RelationShipParams(forwardRow, *Account())) +
         QStringLiteral(";\r\n") +
         ComposeSql(RelationShipReplace, RelationShipParams(reverseRow, *Account())) +
         QStringLiteral(";\r\n");
}

}  // namespace pelok
