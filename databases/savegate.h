#pragma once
// The gate every write of the program's database objects passes (TCommonDatabase and the
// classes above it): before a statement that writes a guarded table is sent outside any
// transaction, and before a transaction opens, never inside one, so that what the gate must
// do first (rows brought back to a database restored from a backup) commits on its own. The
// seam is the database object's own statement path (TDatabase::Gate), which every statement
// takes: a new write cannot go around it. One source makes the gates: the program-wide maker.
// Bodies: savegate.cpp (with TCommonDatabase::RunSave and the seam).

#include <QString>
#include <functional>
#include <memory>

namespace pelok {

class TCommonDatabase;

class TSaveGate {
 public:
  virtual ~TSaveGate();
  // Whether writes of ATable (lower case, as SqlWrittenTables gives it; "*": a statement that
  // may write any table) pass the gate.
  virtual bool Guards(const QString& ATable) const = 0;
  // Before a write: what it raises refuses the write. ANew: the write stores only new records
  // (stated by RunSave); anything else writes records that exist and may have been read before
  // the gate changed them.
  virtual void BeforeSave(bool ANew) = 0;
  // Whether the writes now are the gate's own (the rows it brings back): they pass.
  bool Writing() const { return FWriting > 0; }

 protected:
  // The gate's own writes, while one lives.
  class TOwnWrites {
   public:
    explicit TOwnWrites(TSaveGate& AGate) : FGate(AGate) { ++FGate.FWriting; }
    ~TOwnWrites() { --FGate.FWriting; }
    TOwnWrites(const TOwnWrites&) = delete;
    TOwnWrites& operator=(const TOwnWrites&) = delete;

   private:
    TSaveGate& FGate;
  };

 private:
  int FWriting = 0;
};

// Makes the gate of one database object of the program (nullptr: none), on the object's
// thread, at its first statement after the maker was set. A gate serves its object only,
// on that object's connection.
using TSaveGateMaker = std::function<std::shared_ptr<TSaveGate>(TCommonDatabase&)>;

// Sets the program-wide maker for its life (the application object; a test), and ends it
// after: every object asks again at its next statement.
class TSaveGateInstall {
 public:
  explicit TSaveGateInstall(TSaveGateMaker AMaker);
  ~TSaveGateInstall();
  TSaveGateInstall(const TSaveGateInstall&) = delete;
  TSaveGateInstall& operator=(const TSaveGateInstall&) = delete;
};

}  // namespace pelok
