// Paying a slip (3 visit kinds, 20 lines of 3 staff each, two of them retail goods kept in
// stock) of a customer with a history, against a company of 100,000 slips
// (PELOK_BENCH_SLIPS sets another size, for example 1000000), beside the statements of the
// same save captured once and replayed bare, one at a time, in a transaction on a plain
// connection. The bare side composes each statement on every run as a caller must: the
// captured text is kept as its pieces of code, texts and integers, and each run escapes
// every text value with the one escaping routine, writes every integer and joins them. Before the
// runs the plans of the chain and summary statements are printed: they read the customer's rows
// through its keys.
//
// The save builds about 100 KB of statement text each time; when glibc hands the freed top of
// its heap back to the system after each save, the page faults and TLB flushes that follow
// can triple the client's own time on a virtual machine. Runs with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=67108864:glibc.malloc.mmap_threshold=33554432
// show the layer without that cost.

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/benchserver.h"
#include "bench/slipdata.h"
#include "databases/connection.h"
#include "databases/slipdatabase.h"
#include "databases/sqlmarkers.h"
#include "lib/slips.h"
#include "lib/sqltext.h"

namespace pelok {
namespace {

// The memo of the slip the runs pay, by which a later run on a kept database finds it.
const QString SlipMemo = QStringLiteral("bench-save");

std::unique_ptr<TSlip> PaidSlip(const QString& ACustomerKey) {
  auto slip = std::make_unique<TSlip>();
  slip->SetShopID(1);
  slip->SetDate(EncodeDate(2031, 1, 10));
  slip->SetStatus(ssPaid);
  slip->SetMemo(SlipMemo);
  slip->Customer().SetKey(ACustomerKey);
  slip->Customer().SetCustomerType(ctFixed);
  slip->SetCustomerType(ctFixed);
  slip->SetStaffKey(QStringLiteral("STAFF_1_1"));
  slip->SetSlipTypes(TSlipTypes{stValid, stTech, stItem});
  slip->SetTotalSales(TPrice(20000, 2000, 22000));
  slip->SetCashPayment(22000);
  for (int k = 0; k < 3; ++k) {
    auto* service = new TSlipService();
    service->SetKey(QStringLiteral("SERVICE_1_%1").arg(k));
    service->SetStaffKey(QStringLiteral("STAFF_1_%1").arg(k + 1));
    service->SetTechCount(1);
    service->SetSlipTypes(TSlipTypes{stValid, stTech});
    slip->Services().Add(service);
  }
  for (int i = 0; i < 20; ++i) {
    auto* item = new TSlipItem(slip.get());
    item->SetKey(QStringLiteral("MENU_1_%1").arg(i + 1));
    item->SetName(QStringLiteral("メニュー%1").arg(i + 1));
    item->SetServiceKey(QStringLiteral("SERVICE_1_%1").arg(i % 3));
    item->SetSales(TPrice(1000, 100, 1100));
    if (i >= 18) {
      item->SetKind(mkItem);
      item->SetManageStock(true);
    }
    for (int s = 0; s < 3; ++s)
      item->StaffKeys().Add(QStringLiteral("STAFF_1_%1=%2").arg(s + 1).arg(s == 0 ? 1 : 0));
    slip->Items().Add(item);
  }
  return slip;
}

// A captured statement taken apart into the code between its values, its quoted texts
// (unescaped) and its integers, so a run can compose it again from the values.
class TComposedStatement {
 public:
  explicit TComposedStatement(const QString& AText) {
    QString code;
    auto endCode = [&] {
      if (!code.isEmpty()) FPieces.push_back({pkCode, code, 0});
      code.clear();
    };
    for (qsizetype i = 0; i < AText.size();) {
      const QChar c = AText[i];
      if (c == QLatin1Char('\'')) {
        QString text;
        for (++i; i < AText.size(); ++i) {
          if (AText[i] == QLatin1Char('\\') && i + 1 < AText.size()) {
            const QChar next = AText[++i];
            text += next == QLatin1Char('n')   ? QChar('\n')
                    : next == QLatin1Char('r') ? QChar('\r')
                    : next == QLatin1Char('0') ? QChar(0)
                    : next == QLatin1Char('Z') ? QChar(26)
                                               : next;
          } else if (AText[i] == QLatin1Char('\'')) {
            if (i + 1 < AText.size() && AText[i + 1] == QLatin1Char('\'')) {
              text += QLatin1Char('\'');
              ++i;
            } else {
              break;
            }
          } else {
            text += AText[i];
          }
        }
        ++i;
        endCode();
        FPieces.push_back({pkText, text, 0});
        continue;
      }
      const bool startsNumber =
          c.isDigit() && (i == 0 || QStringLiteral("(,= ").contains(AText[i - 1]));
      if (startsNumber) {
        qsizetype end = i;
        while (end < AText.size() && AText[end].isDigit()) ++end;
        if (end == AText.size() || QStringLiteral(",) ;\r\n").contains(AText[end])) {
          endCode();
          FPieces.push_back({pkInteger, QString(), AText.mid(i, end - i).toLongLong()});
          i = end;
          continue;
        }
      }
      code += c;
      ++i;
    }
    endCode();
  }

  QByteArray Compose() const {
    QString sql;
    for (const TPiece& piece : FPieces) switch (piece.Kind) {
        case pkCode:
          sql += piece.Text;
          break;
        case pkText:
          sql += QuoteSqlText(piece.Text);
          break;
        case pkInteger:
          sql += QString::number(piece.Integer);
          break;
      }
    return sql.toUtf8();
  }

 private:
  enum TPieceKind { pkCode, pkText, pkInteger };
  struct TPiece {
    TPieceKind Kind;
    QString Text;
    qint64 Integer;
  };
  std::vector<TPiece> FPieces;
};

bool IsTransactionControl(const QString& AStatement) {
  const QString head = AStatement.trimmed().left(20).toUpper();
  return head.startsWith(QStringLiteral("START TRANSACTION")) ||
         head.startsWith(QStringLiteral("COMMIT")) || head.startsWith(QStringLiteral("ROLLBACK")) ||
         head.contains(QStringLiteral("RELEASE_LOCK"));
}

struct TSlipServer : TBenchServer {
  std::unique_ptr<TSlipDatabase> Slips;
  std::unique_ptr<TSlip> Slip;
  QList<QByteArray> Statements;
  std::vector<TComposedStatement> Composed;

  // A kept database (PELOK_BENCH_DATABASE) holds the history and the slip an earlier run
  // paid: it is found by its memo and paid again in its place, so a later run adds no slip
  // to the customer's history.
  TSlipServer()
      : TBenchServer(SlipDataSchemaFiles(),
                     [](TMasterDatabase& ALayer) { FillSlipDataReported(ALayer); }) {
    Slips = std::make_unique<TSlipDatabase>(&Account, false);
    const TMarkedSlip found = FindMarkedSlip(*Slips, SlipMemo);
    if (!found.Key.isEmpty()) {
      Slip = PaidSlip(found.CustomerKey);
      Slip->SetID(found.ID);
      Slips->BuildSlipKey(*Slip);
      // As the first save of a new slip does.
      Slip->ResetStockParams();
    } else {
      Slip = PaidSlip(MiddleSlipCustomer());
    }
    Slips->SaveSlip(*Slip, true);
    // The statements of paying it again, as the layer sends them.
    Slips->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement && !IsTransactionControl(AEvent.Statement))
        Statements.append(AEvent.Statement.toUtf8());
    });
    Slips->SaveSlip(*Slip, true);
    Slips->Connection()->SetStatementHook(nullptr);
    // The layer binds the values of the statements that travel alone; the bare replay sends
    // them in the text.
    const TSqlParams values{{QStringLiteral("COMPANYID"), 1},
                            {QStringLiteral("SHOPID"), 1},
                            {QStringLiteral("SECTION"), QStringLiteral("Slip")},
                            {QStringLiteral("NAME"), QStringLiteral("EnabledLog")},
                            {QStringLiteral("KEY"), Slip->Key()},
                            {QStringLiteral("SLIPID"), Slip->ID()},
                            {QStringLiteral("SHOPKEY"), Slip->ShopKey()},
                            {QStringLiteral("SLIPKEY"), Slip->Key()},
                            {QStringLiteral("SOURCEKEY"), Slip->SourceKey()},
                            {QStringLiteral("ACTION"), 1},
                            {QStringLiteral("STATUS"), int(Slip->Status())},
                            {QStringLiteral("DATA"), Slip->ToJsonString()},
                            {QStringLiteral("UPDATEKEY"), Account.UpdateKey()}};
    for (QByteArray& statement : Statements)
      statement = ComposeSql(QString::fromUtf8(statement), values).toUtf8();
    qsizetype bytes = 0;
    for (const QByteArray& statement : Statements) {
      bytes += statement.size();
      Composed.emplace_back(QString::fromUtf8(statement));
      if (Composed.back().Compose() != statement) {
        std::fprintf(stderr, "a statement does not compose back to itself: %s\n",
                     statement.left(200).constData());
        std::exit(1);
      }
    }
    std::fprintf(stderr, "one save sends %d statements, %lld bytes (the slip log's JSON %lld)\n",
                 int(Statements.size()), static_cast<long long>(bytes),
                 static_cast<long long>(Slip->ToJsonString().toUtf8().size()));
    Explain();
  }

  void Explain() {
    for (const QByteArray& statement : Statements) {
      const QString text = QString::fromUtf8(statement);
      if (!text.startsWith(QStringLiteral("UPDATE slip t JOIN")) &&
          !text.startsWith(QStringLiteral("UPDATE slip_service t JOIN")) &&
          !text.contains(QStringLiteral("customer_summary")))
        continue;
      std::fprintf(stderr, "EXPLAIN %s...\n", text.left(60).toUtf8().constData());
      try {
        const TQueryResult plan = Layer->SelectAll(QStringLiteral("EXPLAIN ") + text).value(0);
        for (int row = 0; row < plan.RecordCount(); ++row)
          std::fprintf(stderr, "  %-14s %-8s %-22s rows=%s\n",
                       plan.Value(row, QStringLiteral("table")).toString().toUtf8().constData(),
                       plan.Value(row, QStringLiteral("type")).toString().toUtf8().constData(),
                       plan.Value(row, QStringLiteral("key")).toString().toUtf8().constData(),
                       plan.Value(row, QStringLiteral("rows")).toString().toUtf8().constData());
      } catch (const std::exception& E) {
        std::fprintf(stderr, "  (no plan: %s)\n", E.what());
      }
    }
  }
};

TSlipServer& Server() {
  static TSlipServer server;
  return server;
}

void BM_SaveSlip_Layer(benchmark::State& AState) {
  TSlipServer& server = Server();
  for (auto _ : AState) server.Slips->SaveSlip(*server.Slip, true);
}
BENCHMARK(BM_SaveSlip_Layer)->Unit(benchmark::kMillisecond);

void BM_SaveSlip_Bare(benchmark::State& AState) {
  TSlipServer& server = Server();
  for (auto _ : AState) {
    server.BareRun("START TRANSACTION");
    for (const TComposedStatement& statement : server.Composed) server.BareRun(statement.Compose());
    server.BareRun("COMMIT; DO RELEASE_ALL_LOCKS()");
  }
}
BENCHMARK(BM_SaveSlip_Bare)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelok

int main(int argc, char** argv) {
  return pelok::RunBenchmarks(argc, argv);
}
