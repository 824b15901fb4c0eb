#pragma once
// The tables that the schema upgrade creates on databases made before they existed, each
// with the layout it had when it was introduced; columns that came later are added by
// the upgrade's own ALTER statements afterwards.

#include <QString>

namespace pelok {

// The CREATE TABLE statement of ATableName (mailbox, customer_summary, search_results,
// customer_point, relationship, target_legacy, order_main, order_item, device, identifier,
// schedule, workshop, workshop_detail, backup_control, timecard_adjust_log, slip_log,
// timecard_legacy_log). EApplicationError for any other name: timecard_legacy_backup is
// copied from timecard_legacy instead.
QString UpgradeTableStatement(const QString& ATableName);

}  // namespace pelok
