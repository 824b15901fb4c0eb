/*
 * Carries out the shared storage conventions on top of TDatabase: soft deletion, newest change
 * time, CSV export, settings rows and log rows. The company, shop and update key are taken from
 * FAccount at the time of each call, and both constructors refuse a null account because the
 * methods dereference it directly. Settings go through a short-lived TSettingRows built for one
 * company and shop, while the other methods compose their SQL here.
 */
#include "databases/commondatabase.h"

#include <QDate>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTime>
#include <algorithm>

#include "databases/accounts.h"
#include "databases/fieldvalues.h"
#include "databases/settingrows.h"
#include "databases/storagerows.h"
#include "lib/clock.h"
#include "lib/csvtext.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {

namespace {

// The QtInfoMsg threshold keeps the debug line of GetTableUpdateTime silent until debug output is
// enabled for this category.
Q_LOGGING_CATEGORY(lcTableUpdate, "pelok.sql.updatetime", QtInfoMsg)

const QString NoAccountMessage = QStringLiteral("アカウント情報が設定されていません");

// The rows an export reads, encodes and writes at a time.
constexpr int ExportBlockRows = 2000;

// Evaluated as an argument of the delegating constructor, so a null account raises before the base
// class is constructed and tries to connect.
TConnectionParams CheckedParams(TAccount* AAccount) {
  if (!AAccount) throw EApplicationError(NoAccountMessage);
  return AAccount->ConnectionParams();
}

// Tries the server's text form first and the program's local form second; text that fits neither
// gives 0, which callers treat as no time.
TDateTime TextToDateTime(const QString& AText) {
  TDateTime value = 0;
  if (ServerTextToDateTime(AText, value)) return value;
  return TryStrToDateTime(AText.trimmed(), value) ? value : 0;
}

// A column value in the program's own text form: dates as the short date, numbers with
// the point, bytes as text.
QString FieldText(const QVariant& AValue, TFieldKind AKind) {
  // NULL gives an empty string whatever the kind, so a missing number is not exported as 0.
  if (AValue.isNull()) return QString();
  TDateTime stamp = 0;
  switch (AKind) {
    case fkFloat:
      return FloatToStr(AValue.toDouble());
    case fkDecimal: {
      // Exact text without the scale's trailing zeros: 1.500 is 1.5, 3.000 is 3.
      QString text = AValue.toString();
      // Without a decimal point the zeros are significant: 100 must not be shortened to 1.
      if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        // Stripping 3.000 leaves "3." first, so the bare point goes in a second step.
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
      }
      return text;
    }
    case fkDate:
      // A date the parser does not accept is exported as the server's own text instead of being
      // lost.
      return ServerTextToDateTime(AValue.toString(), stamp) ? DateToStr(stamp) : AValue.toString();
    case fkDateTime:
      return ServerTextToDateTime(AValue.toString(), stamp) ? DateTimeToStr(stamp)
                                                            : AValue.toString();
    case fkBinary:
      return QString::fromUtf8(AValue.toByteArray());
    default:
      return AValue.toString();
  }
}

}  // namespace

TDateTime ServerDateTime(const QVariant& AValue) {
  return AValue.isNull() ? TDateTime(0) : TextToDateTime(AValue.toString());
}

TCommonDatabase::TCommonDatabase(TAccount* AAccount, const TConnectionParams& AParams, bool AShared)
    : TDatabase(AParams, AShared), FAccount(AAccount) {
  if (!AParams.SourceDatabase.isEmpty()) {
    FEnabledSource = true;
    FSourceDatabaseName = AParams.SourceDatabase;
  }
  if (!FAccount) throw EApplicationError(NoAccountMessage);
}

TCommonDatabase::TCommonDatabase(TAccount* AAccount, bool AShared)
    : TCommonDatabase(AAccount, CheckedParams(AAccount), AShared) {}

TCommonDatabase::~TCommonDatabase() {
  FAccount = nullptr;
}

// ATableName and AWhere enter the statement as they are, so the caller must have escaped any value
// in them. An empty condition would mark the whole table, hence the early return. The new
// updateTime also lets GetTableUpdateTime notice a deletion, since it does not filter on deleted.
int TCommonDatabase::DeleteRecord(const QString& ATableName, const QString& AWhere) {
  if (AWhere.isEmpty()) return 0;
  return static_cast<int>(ExecSQL(QStringLiteral("UPDATE ") + ATableName +
                                  QStringLiteral(" SET deleted=1, updateTime=NOW(), updateKey=") +
                                  sql_param(FAccount->UpdateKey()) + QStringLiteral("\r\nWHERE ") +
                                  AWhere));
}

TDateTime TCommonDatabase::GetTableUpdateTime(const QString& ATableName, const QString& AFieldName,
                                              const QString& AWhere) {
  const QString field = AFieldName.isEmpty() ? QStringLiteral("updateTime") : AFieldName;
  QString sql = QStringLiteral("SELECT MAX(%1) AS updateTime FROM %2").arg(field, ATableName);
  // Appended after arg() has run, so a percent sign in the condition, as in a LIKE pattern, is not
  // taken for a place marker.
  if (!AWhere.isEmpty()) sql += QStringLiteral(" WHERE ") + AWhere;
  qCDebug(lcTableUpdate).noquote() << sql;
  // Screens ask this before every reload of a kept list: prepared once per text and run
  // again, the server does not parse it each time.
  const TQueryResult rows = Select(sql, TSqlParams{});
  // MAX over no rows still returns one row holding NULL, so cell 0,0 exists and the null test
  // covers the empty table.
  return rows.IsNull(0, 0) ? 0 : TextToDateTime(rows.Text(0, 0));
}

int TCommonDatabase::ExportData(const QString& AFileName, const QString& ASQL,
                                bool AIncludeFieldName) {
  // QSaveFile writes to a temporary file and replaces the target only in commit(). An exception on
  // the way leaves an existing file of that name as it was.
  QSaveFile file(AFileName);
  const QString failed = QStringLiteral("ファイル「%1」に書き込めません").arg(AFileName);
  if (!file.open(QIODevice::WriteOnly)) throw EInOutError(failed);
  // The rows come from the server a block at a time and go to the file as they come: a
  // table of many rows is never held whole, nor as one text and its bytes.
  QString text;
  // Called after whole lines only, so no character is split between two encodings. Clearing the
  // text keeps a block from being written twice.
  auto flush = [&] {
    const QByteArray bytes = EncodeCp932(text);
    if (file.write(bytes) != bytes.size()) throw EInOutError(failed);
    text.clear();
  };
  // The field names arrive with the rows, so the header line is composed inside the first block's
  // call and the flag then keeps it out of the later blocks.
  bool header = AIncludeFieldName;
  QStringList values;
  const qint64 count = SelectInBlocks(ASQL, ExportBlockRows, [&](const TQueryResult& ARows) {
    if (header) text += CsvLine(ARows.Fields()) + QStringLiteral("\r\n");
    header = false;
    for (int row = 0; row < ARows.RecordCount(); ++row) {
      values.clear();
      for (int i = 0; i < ARows.FieldCount(); ++i)
        values << FieldText(ARows.Value(row, i), ARows.Kind(i));
      text += CsvLine(values) + QStringLiteral("\r\n");
    }
    flush();
  });
  // Until this succeeds nothing stands under the target name, so the row count is returned only
  // for a file that is complete.
  if (!file.commit()) throw EInOutError(failed);
  return static_cast<int>(count);
}

// A limit of 1 level stops the search at the shop's own row. The default is used only when no row
// is found; a row that holds an empty value returns that empty value.
QString TCommonDatabase::ReadSetting(const QString& ASection, const QString& AName,
                                     const QString& ADefault, bool AReadInherited) {
  QString value;
  return TSettingRows(*this, FAccount->CompanyID(), FAccount->ShopID())
                 .ReadInherited(AReadInherited ? SettingLevelCount : 1, ASection, AName, value)
             ? value
             : ADefault;
}

// Reads the single level 0 for the given shop, so a missing row gives ADefault without looking at
// the company or system rows.
QString TCommonDatabase::ReadSetting(int AShopID, const QString& ASection, const QString& AName,
                                     const QString& ADefault) {
  QString value;
  return TSettingRows(*this, FAccount->CompanyID(), AShopID).Read(0, ASection, AName, value)
             ? value
             : ADefault;
}

void TCommonDatabase::WriteSetting(const QString& ASection, const QString& AName,
                                   const QString& AValue) {
  TSettingRows(*this, FAccount->CompanyID(), FAccount->ShopID())
      .Write(FAccount->ShopID(), ASection, AName, AValue, FAccount->ShopKey(),
             FAccount->UpdateKey());
}

// The account's ShopKey belongs to its own shop, so the key for another one is composed here:
// company 3 and shop 12 give "3_12", and the company row with shop 0 gives "3_0".
void TCommonDatabase::WriteSetting(int AShopID, const QString& ASection, const QString& AName,
                                   const QString& AValue) {
  TSettingRows(*this, FAccount->CompanyID(), AShopID)
      .Write(AShopID, ASection, AName, AValue,
             QStringLiteral("%1_%2").arg(FAccount->CompanyID()).arg(AShopID),
             FAccount->UpdateKey());
}

// The true argument of sql_param adds the comma after the value, which is why the closing NOW()
// has none before the bracket. The ten values must stay in the order of the column list; time and
// updateTime both come from the server's clock.
void TCommonDatabase::AddLog(int ALevel, const QString& AMsg, int AStatus, const QString& ASource) {
  ExecSQL(QStringLiteral("INSERT INTO "
                         "log(companyID,shopID,time,shopKey,level,message,status,source,updateKey,"
                         "updateTime)\r\nVALUES(") +
          sql_param(FAccount->CompanyID(), true) + sql_param(FAccount->ShopID(), true) +
          QStringLiteral("NOW(),") + sql_param(FAccount->ShopKey(), true) +
          sql_param(ALevel, true) + sql_param(AMsg, true) + sql_param(AStatus, true) +
          sql_param(ASource, true) + sql_param(FAccount->UpdateKey(), true) +
          QStringLiteral("NOW() )"));
}

}  // namespace pelok
