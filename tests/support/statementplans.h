#pragma once
// How the server plans to read a table in the statements a call sends: for each statement
// that names the table, "type key" of the table's row of its EXPLAIN, with the bound values
// put in.

#include <QString>
#include <QStringList>
#include <functional>

#include "databases/connection.h"
#include "databases/database.h"
#include "databases/sqlmarkers.h"

namespace pelok::test {

inline QStringList TablePlans(TDatabase& ADatabase, const QString& ATable,
                              const std::function<void()>& ARun) {
  QStringList statements;
  ADatabase.Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement)
      statements.append(AEvent.Params ? ComposeSql(AEvent.Statement, *AEvent.Params)
                                      : AEvent.Statement);
  });
  ARun();
  ADatabase.Connection()->SetStatementHook(nullptr);
  QStringList plans;
  for (const QString& statement : statements) {
    const TQueryResult plan = ADatabase.SelectAll(QStringLiteral("EXPLAIN ") + statement).first();
    for (int row = 0; row < plan.RecordCount(); ++row)
      if (plan.Text(row, plan.FieldIndex(QStringLiteral("table"))) == ATable)
        plans.append(plan.Text(row, plan.FieldIndex(QStringLiteral("type"))) + QLatin1Char(' ') +
                     plan.Text(row, plan.FieldIndex(QStringLiteral("key"))));
  }
  return plans;
}

}  // namespace pelok::test
