#pragma once
// The root of every copyable class: Assign copies from another object of a
// compatible class and fails for an unrelated one; Equals compares by value where a
// class defines it and by identity otherwise.

#include <QString>
#include <typeinfo>

namespace pelok {

// A class's name as written in the code, without its namespace ("TTimeRange").
QString ClassNameOf(const std::type_info& AType);

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // Copies Source into this object. The root knows no fields, so it fails with
  // EAssignError naming both classes.
  virtual void Assign(const TObject* Source);
  virtual bool Equals(const TObject* Obj) const { return Obj == this; }
  // The class name used in messages ("TTimeRange").
  virtual QString ClassName() const;

 protected:
  [[noreturn]] void AssignError(const TObject* Source) const;
};

}  // namespace pelok
