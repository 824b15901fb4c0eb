#pragma once
// Reading statement texts the way the server does, as far as the layer needs it: quoted
// text and comments are skipped, so a ":NAME" marker or a ";" inside them means nothing.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pelok {

// Values for the ":NAME" markers of a statement, by name (compared ignoring case).
// Integers and booleans go as integers, doubles as numbers, a QByteArray as bytes (bound
// only), everything else as text; a null QVariant is NULL.
using TSqlParams = QList<QPair<QString, QVariant>>;

// Turns the ":NAME" markers outside quoted text and comments into "?" and lists the
// names in order.
QString ToPositionalMarkers(const QString& ASQL, QStringList& ANames);

// The statements of a batch, split at the ";" outside quoted text and comments; blank
// statements and those of comments alone are left out.
QStringList SplitSqlStatements(const QString& ASQL);

// The statement with every ":NAME" marker replaced by its value as an SQL literal (text
// through the one escaping routine), for statements that travel in one batch and so
// cannot be bound. A marker without a value raises EDatabaseError.
QString ComposeSql(const QString& ASQL, const TSqlParams& AParams);

// A value as an SQL literal, as ComposeSql writes it: NULL, an integer, a number with up
// to five decimals, or quoted text through the one escaping routine.
QString SqlLiteral(const QVariant& AValue);

// The value bound to AName; nullptr when there is none.
const QVariant* FindSqlParam(const TSqlParams& AParams, const QString& AName);

// The markers of an IN list of the keys (":<APrefix>0,:<APrefix>1,..."), their values
// appended to AParams. The list is padded with its last key to a power of two, so that
// lists of similar length share one prepared statement. An empty list gives "''", which
// matches no key.
QString KeyListMarkers(const QStringList& AKeys, const QString& APrefix, TSqlParams& AParams);

// " AND AColumn=:AMarker" with AValue appended to AParams; nothing for an empty AValue
// (all shops, all staff).
QString KeyCondition(const QString& AColumn, const QString& AMarker, const QString& AValue,
                     TSqlParams& AParams);

}  // namespace pelok
