#!/usr/bin/env bash
# The rule checks scripts/test runs before the build: each passes on a file that keeps its
# rule and fails on a planted breach. Usage: checks_test.sh BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:?build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # expect pass|fail NAME COMMAND...
  local want=$1 name=$2
  shift 2
  if "$@" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAILED: $name: expected $want, got $got" >&2
    sed 's/^/  /' "$work/out" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# expect_each pass|fail NAME SCRIPT FILE TEMPLATE CASE...: each case planted in FILE and read
# by scripts/SCRIPT. FILE holds TEMPLATE with @1 and @2 in place of the case's parts before and
# after its first "|" (a case without one is all @1); printf reads the escapes of both.
expect_each() {
  local want=$1 name=$2 script=$3 file=$4 template=$5 case text
  shift 5
  for case; do
    text=${template//@1/"${case%%|*}"}
    text=${text//@2/"${case#*|}"}
    printf "$text" >"$file"
    expect "$want" "$name: ${case%%|*}" perl "$root/scripts/$script" "$file"
  done
}

cd "$work"
mkdir -p ui/front ui/controls docs scripts

# --- cell by cell -----------------------------------------------------------------------
printf 'void F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' >ui/front/plain.cpp
expect fail "a grid filled cell by cell without a reason" \
  perl "$root/scripts/cellbycell.pl" ui/front/plain.cpp
printf '// Filled cell by cell: a matrix of days.\nvoid F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' \
  >ui/front/reasoned.cpp
printf '#include "ui/controls/columntable.h"\nTColumnTable<int> T;\n' >ui/front/tabled.h
printf 'void F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' >ui/front/tabled.cpp
printf 'void F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' >ui/controls/grid.cpp
expect pass "a reason, a column table in the header, or a control" \
  perl "$root/scripts/cellbycell.pl" ui/front/reasoned.cpp ui/front/tabled.cpp ui/controls/grid.cpp
printf '// Filled cell by cell:\nvoid F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' >ui/front/empty.cpp
expect fail "a reason line without a reason" perl "$root/scripts/cellbycell.pl" ui/front/empty.cpp

# --- settings by literal ----------------------------------------------------------------
cat >ui/front/keys.cpp <<'CPP'
void F(TCustomIniFile& ini) {
  ReadFooSettings(ini);
  ini.ReadBool(Section, Key, false);
  ReadSetting(Section, Key, 2);
  Icon(QStringLiteral("folder"), QStringLiteral("open"));
}
CPP
expect pass "settings read through names and readers" \
  perl "$root/scripts/settingliterals.pl" ui/front/keys.cpp
expect_each fail "a literal section or key" settingliterals.pl ui/front/literal.cpp \
  'void F(TCustomIniFile& ini) {\n  @1\n}\n' \
  'ini.ReadBool(QStringLiteral("Foo"), Key, false);' \
  'ini.WriteString(Section,\n      QStringLiteral("Key"), v);' 'ini.ReadInteger("Foo", "Key", 1);' \
  'ReadSetting(QStringLiteral("Last"), QStringLiteral("WindowState"), 2);' \
  'ini.ValueExists(QStringLiteral("Account"),\n      QStringLiteral("UpdateKey"));' \
  'app.ReadMasterValue(Section, QStringLiteral("UserName"), d);' \
  'shared.WriteShopValue(id, key, Section,\n      QStringLiteral("Admin"), v);' \
  'db.ReadSetting(shop->ID(), QStringLiteral("Slip"), Key, d);' \
  'LoadGridColWidths(grid, ini, Section, grid->objectName() + QStringLiteral(".ColumnWidths"));' \
  'ini.ReadSectionValues(QStringLiteral("StartUp"), lines);' 'ini.DeleteKey(Section, u"Key");'
# A constant that holds a section's or a key's name, of the file or of a header it includes.
expect_each fail "a section or key constant" settingliterals.pl ui/front/constant.cpp \
  '@1\nvoid F(TCustomIniFile& ini) {\n  @2\n}\n' \
  'constexpr char kSection[] = "DirectMail";|ini.ReadString(QString::fromUtf8(kSection), Key, d);' \
  'const QString OptionDMSection = QStringLiteral("DirectMail");|settings.WriteMasterValue(OptionDMSection, Key, v);' \
  'static const auto LockType = QStringLiteral("LockType");|app.ReadMasterValue(Section, LockType, d);' \
  'namespace {\nconst char* const ColorSection = "SlipList";\n}|ini.ReadColor(ColorSection, Key, 0);'
# A constant inside a function names the setting as much as one at file scope.
expect_each fail "a section or key constant inside a function" settingliterals.pl \
  ui/front/local.cpp 'void F(TCustomIniFile& ini) {\n  @1\n  @2\n}\n' \
  'const QString key = QStringLiteral("UpdateKey");|ini.ReadString(Section, key, d);' \
  'static constexpr char kSection[] = "TimeCard";|app.ReadShopValue(id, QString::fromUtf8(kSection), Key, d);'
mkdir -p ui/timecards app
printf 'inline const QString TimeCardSection = QStringLiteral("TimeCard");\n' >ui/timecards/texts.h
printf '#include "ui/timecards/texts.h"\nvoid F() {\n  app.ReadShopValue(id, TimeCardSection, Key, d);\n}\n' \
  >ui/timecards/form.cpp
expect fail "a section constant of an included header" \
  perl "$root/scripts/settingliterals.pl" ui/timecards/texts.h ui/timecards/form.cpp
printf 'extern const QString LastMailCheckedSection;\n' >app/check.h
printf 'const QString LastMailCheckedSection = QStringLiteral("LastMailChecked");\n' >app/check.cpp
printf '#include "app/check.h"\nvoid F() {\n  db.ReadSetting(LastMailCheckedSection, Key, d, true);\n}\n' \
  >ui/front/mails.cpp
expect fail "a section constant declared by a header and defined elsewhere" \
  perl "$root/scripts/settingliterals.pl" app/check.h app/check.cpp ui/front/mails.cpp
cat >ui/front/names.cpp <<'CPP'
const QString DraftFolder = QStringLiteral("MAILFOLDER_DRAFT");
void F(TCustomIniFile& ini) {
  OpenFolder(DraftFolder);
  ini.ReadString(Section, Key, QStringLiteral("none"));
  db.ReadSetting(AShopID, Section, Key, QStringLiteral("0"));
  const TSettingPlace widths = SlipListColumnWidthsPlace();
  LoadGridColWidths(grid, ini, widths.Section, widths.Key);
}
CPP
expect pass "constants that name no setting, literal defaults, a reader's place" \
  perl "$root/scripts/settingliterals.pl" ui/front/names.cpp
mkdir -p app
printf 'void F(TCustomIniFile& ini) {\n  ini.ReadString(Section, QStringLiteral("LogDir"), d);\n}\n' \
  >app/literal.cpp
expect fail "a literal key under app/" perl "$root/scripts/settingliterals.pl" app/literal.cpp
printf 'void F(TStringList& l) {\n  l.SetValues(QStringLiteral("status"), QStringLiteral("-1"));\n}\n' \
  >app/list.cpp
expect pass "a name=value list's own values" perl "$root/scripts/settingliterals.pl" app/list.cpp
echo ui/front/literal.cpp >allow
expect pass "a file on the allow list" \
  perl "$root/scripts/settingliterals.pl" --allow allow ui/front/literal.cpp
echo ui/front/keys.cpp >allow
expect fail "an allowed file without literals" \
  perl "$root/scripts/settingliterals.pl" --allow allow ui/front/keys.cpp

# --- the tools' folders -----------------------------------------------------------------
# sync/ and support/ stand on ui/toolkit and read their settings through typed readers.
mkdir -p sync support ui/common
printf '#include "databases/settings/syncsettings.h"\n#include "ui/toolkit/seams.h"\nTSyncSettings s = ReadSyncSettings(ini);\n' \
  >sync/tool.cpp
expect pass "a tool on the toolkit and the layers below, settings through a reader" \
  bash -c "perl '$root/scripts/includeorder.pl' sync/tool.cpp && perl '$root/scripts/settingliterals.pl' sync/tool.cpp"
for breach in 'sync/above.cpp:#include "ui/common/commondlg.h"' \
  'support/other.cpp:#include "sync/syncthread.h"' 'ui/common/uses.cpp:#include "support/supportmainform.h"'; do
  file=${breach%%:*}
  printf '%s\n' "${breach#*:}" >"$file"
  expect fail "an include against the tools' place: $breach" \
    perl "$root/scripts/includeorder.pl" "$file"
done
for file in sync/literal.cpp support/literal.cpp; do
  printf 'void F(TCustomIniFile& ini) {\n  ini.ReadInteger(QStringLiteral("SyncDatabase"), Key, 3);\n}\n' \
    >"$file"
  expect fail "a literal section under ${file%%/*}/" perl "$root/scripts/settingliterals.pl" "$file"
done

# --- the files each rule reads (scripts/checks over a repository of its own) -------------
# The project's pictures and checks, and a tool in each folder that keeps every rule; then,
# one at a time, a tool's file that breaks one.
checks_repo="$work/checks"
mkdir -p "$checks_repo/scripts" "$checks_repo/docs" "$checks_repo/sync" "$checks_repo/support"
cp "$root/scripts/checks" "$root"/scripts/*.pl "$root"/scripts/*.pm \
  "$root/scripts/settingliterals.allow" "$checks_repo/scripts/"
cp "$root/docs/architecture.md" "$checks_repo/docs/"
cp "$root/README.md" "$checks_repo/"
printf 'void F() {\n  connect(a, &A::B, Guarded([] { Run(); }));\n}\n' >"$checks_repo/sync/tool.cpp"
printf 'void F() {\n  QTimer::singleShot(0, Guarded([] { Run(); }));\n}\n' >"$checks_repo/support/tool.cpp"
git -C "$checks_repo" init -q
git -C "$checks_repo" add -A
expect pass "tools that keep every rule" bash "$checks_repo/scripts/checks"
for breach in 'sync/slot.cpp:connect(a, &A::B, [] { Run(); });' \
  'support/slot.cpp:QTimer::singleShot(0, [this] { Run(); });' \
  'sync/now.cpp:db.Select(QStringLiteral("SELECT NOW()"));' \
  'sync/past.cpp:db.Connection()->Exec(sql);'; do
  file=${breach%%:*}
  printf 'void F() {\n  %s\n}\n' "${breach#*:}" >"$checks_repo/$file"
  git -C "$checks_repo" add "$file"
  expect fail "a tool's file the rules read: $breach" bash "$checks_repo/scripts/checks"
  git -C "$checks_repo" rm -q -f "$file"
done

# --- the layer picture ------------------------------------------------------------------
printf 'my @order = qw(lib databases app devices ui/toolkit);\n' >scripts/includeorder.pl
printf '## Layers and folders\n\n    lib  <-  databases  <-  app  <-  devices  <-  ui/toolkit  <-  programs\n' \
  >docs/architecture.md
expect pass "the picture in the check's order" perl "$root/scripts/layerpicture.pl"
printf '## Layers and folders\n\n    lib  <-  databases  <-  app  <-  ui/toolkit  <-  programs\n' \
  >docs/architecture.md
expect fail "a picture without a layer the check orders" perl "$root/scripts/layerpicture.pl"
printf '## Layers and folders\n\n    lib  <-  databases  <-  app  <-  devices  <-  ui/toolkit  <-  programs\n' \
  >docs/architecture.md
printf '# P\n\n## Layout\n\n    lib  <-  app  <-  databases  <-  devices  <-  ui/toolkit  <-  feature folders\n' \
  >README.md
expect fail "a README picture in another order than the check's" perl "$root/scripts/layerpicture.pl"
printf '# P\n\n## Layout\n\n    lib  <-  databases  <-  app  <-  devices  <-  ui/toolkit  <-  feature folders\n' \
  >README.md
expect pass "both pictures in the check's order" perl "$root/scripts/layerpicture.pl"
rm README.md
expect pass "the project's own pictures and check" \
  perl "$root/scripts/layerpicture.pl" "$root/docs/architecture.md" "$root/README.md" \
  "$root/scripts/includeorder.pl"

# --- a slip and its customer in one transaction ------------------------------------------
cat >ui/front/onesave.cpp <<'CPP'
void TForm::Save(TSlip& slip, bool changed) {
  // Not db.SaveSlip(slip, true) then db.SaveCustomer(...): one transaction.
  Database().SaveSlipAndCustomer(slip, changed);
}

void TForm::EditCustomer(TCustomer& customer) {
  Database().SaveCustomer(customer);
}

void TForm::Reserve(TSlip& slip) {
  Database().SaveSlip(slip, true);
}
CPP
expect pass "a slip and its customer in one call; each alone in its own function" \
  perl "$root/scripts/slipcustomersaves.pl" ui/front/onesave.cpp
expect_each fail "a slip and its customer in two saves" slipcustomersaves.pl ui/front/twosaves.cpp \
  'void TForm::Save(TSlip& slip, bool changed) {\n  @1\n}\n' \
  'db.SaveSlip(slip, true);\n  if (changed) db.SaveCustomer(slip.Customer());' \
  'db.SaveCustomer(customer);\n  if (slip) {\n    db->SaveSlip(*slip, true);\n  }'

# --- a save that may be stored --------------------------------------------------------
# The router shows a save whose COMMIT answer was lost for every screen: a screen that tests
# the kind itself, or catches a save's error and keeps it, fails.
cat >ui/front/routed.cpp <<'CPP'
void TForm::Save(TCashItem& item) {
  Database().SaveCashItem(item);
  RefreshData();
}

void TForm::Export(const QString& name) {
  try {
    FGrid->SaveToCSVFile(name, true);
  } catch (const std::exception&) {
    ShowMessage("dekCommitUnknown");  // "SaveX(" in text and comments: db.SaveCustomer(c)
  }
}

void TForm::Store(TCustomer& customer) {
  try {
    db.SaveCustomer(customer);
  } catch (const EDatabaseError& e) {
    Log(e.Message());
    throw;
  } catch (const EConvertError&) {
  }
}
CPP
expect pass "saves that reach the router; a catch around no save; one that passes it on" \
  perl "$root/scripts/storedstate.pl" ui/front/routed.cpp
expect_each fail "a save kept from the router" storedstate.pl ui/front/ownrule.cpp \
  'void TForm::Save() {\n  @1\n}\n' \
  'if (!SaveOrReportUnknownCommit([&] { db.SaveCustomer(c); })) RefreshData();' \
  'try {\n    db.SaveCustomer(c);\n  } catch (const EDatabaseError& e) {\n    if (e.Kind() != dekCommitUnknown) throw;\n    RefreshData();\n  }' \
  'try {\n    Database().SaveCashItem(item);\n  } catch (...) {\n    ShowMessage("x");\n  }' \
  'try {\n    if (ok) {\n      FDb->StoreOrder(order);\n    }\n  } catch (const std::exception&) {\n  }'

# --- statements past the save gate ------------------------------------------------------
# A statement goes through the database object's routines; the connection's own are called
# only on the path itself.
mkdir -p databases/sync
cat >databases/sync/gated.cpp <<'CPP'
void Write(TDatabase& db, const TQueryResult& rows) {
  db.ExecPositional(sql, rows, 0, 1);
  TConnection& link = *db.Connection();
  link.HoldLock(name);  // Connection()->Exec( in a comment
  Log("Connection()->Exec(x)");
}
CPP
printf 'void F() { Connection()->Exec(sql); }\n' >databases/connection.cpp
expect pass "statements through the database object; the connection's own file" \
  perl "$root/scripts/gatedstatements.pl" databases/sync/gated.cpp databases/connection.cpp
expect_each fail "a statement past the database object" gatedstatements.pl databases/sync/past.cpp \
  'void Write(TDatabase& db) {\n  @1\n}\n' \
  'db.Connection()->ExecPositional(sql, rows, 0, 1);' \
  'TConnection& link = *db.Connection();\n  link.Exec(sql);' \
  'TConnection* c = db.Connection();\n  c -> QueryBound(sql, params);' \
  'FDestination.Connection()\n      ->Query(sql);'

# --- a screen's actions -----------------------------------------------------------------
# A screen's tool bar actions are rows of AddActionTable; the toolkit that defines AddAction
# uses it, and the name in a comment or a text is no call.
mkdir -p ui/toolkit
cat >ui/front/tabled.cpp <<'CPP'
void TForm::AddActions() {
  // Not FActionAdd = AddAction(...): a row of the table.
  AddActionTable({{&FActionAdd, QStringLiteral("ActionAdd"), QStringLiteral("AddAction(x)"),
                   [this] { ActionAddExecute(); }}});
}
CPP
printf 'void TBaseChildForm::AddActionTable(Rows r) {\n  for (auto& row : r) AddAction(row.Name, row.Caption, row.Handler);\n}\n' \
  >ui/toolkit/base.cpp
expect pass "actions added as a table; the toolkit's own AddAction" \
  perl "$root/scripts/actiontables.pl" ui/front/tabled.cpp ui/toolkit/base.cpp
expect_each fail "an action added one by one" actiontables.pl ui/front/oneby.cpp \
  'void TForm::AddActions() {\n  @1\n}\n' \
  'FActionEdit = AddAction(QStringLiteral("ActionEdit"), QStringLiteral("E"), [this] { Edit(); });' \
  'QAction* a =\n      TBaseChildForm::AddAction (name, caption, [] {});'

# --- compiled alone ---------------------------------------------------------------------
# A file of the project with its unit's flags compiles; a copy of it without an include
# it needs does not.
probe=lib/passwordhash.cpp
expect pass "a file that includes what it uses" \
  bash "$root/scripts/compilealone" "$build_dir" "$probe"
grep -v '#include <QStringList>' "$root/$probe" >"$work/passwordhash.cpp"
expect fail "a file that leans on its unit for an include" \
  bash "$root/scripts/compilealone" "$build_dir" "$work/passwordhash.cpp=$probe"

# --- compile alone: what the change touched, since its merge base ----------------------
# A small repository of its own: main holds two files; a branch breaks one in its first
# commit and touches another in its second; then a header that a third file leans on for an
# include takes that include away.
repo="$work/alone"
mkdir -p "$repo/scripts" "$repo/lib" "$repo/build"
cp "$root/scripts/compilealone" "$repo/scripts/"
printf '#pragma once\n#include <string>\nstruct A {\n  std::string x;\n};\n' >"$repo/lib/a.h"
printf '#include "lib/a.h"\nA a;\nstd::string s;\n' >"$repo/lib/user.cpp"
printf 'int b = 1;\n' >"$repo/lib/b.cpp"
printf 'int c = 1;\n' >"$repo/lib/c.cpp"
printf '#pragma once\nint d();\n' >"$repo/lib/d.h"
printf '#include "lib/d.h"\nint d() { return 1; }\n' >"$repo/lib/d.cpp"
# A header without a .cpp of its own, and one whose includer leans on it for <string>.
printf '#pragma once\ninline int e() { return 1; }\n' >"$repo/lib/e.h"
printf '#include <string>\n#include "lib/e.h"\nstd::string f = std::to_string(e());\n' \
  >"$repo/lib/f.cpp"
printf '#pragma once\n#include <string>\nint g1;\n' >"$repo/lib/g.h"
printf '#include "lib/g.h"\nstd::string g = "g";\n' >"$repo/lib/guser.cpp"
printf '[' >"$repo/build/compile_commands.json"
sep=
for f in user b c d f guser; do
  printf '%s{"directory": "%s", "file": "%s/lib/%s.cpp", "command": "g++ -std=c++17 -I%s -c lib/%s.cpp -o %s.o"}' \
    "$sep" "$repo" "$repo" "$f" "$repo" "$f" "$f" >>"$repo/build/compile_commands.json"
  sep=,
done
printf ']\n' >>"$repo/build/compile_commands.json"
printf 'build/\n' >"$repo/.gitignore"
git_in() { git -C "$repo" -c user.name=t -c user.email=t@t "$@" >/dev/null; }
git_in init -q -b main
git_in add -A
git_in commit -q -m base
git_in checkout -q -b change
printf 'int b = undeclared;\n' >"$repo/lib/b.cpp"
git_in commit -q -am "break b"
printf 'int c = 2;\n' >"$repo/lib/c.cpp"
git_in commit -q -am "touch c"
expect fail "a file broken before the last commit of the branch" \
  bash "$repo/scripts/compilealone" "$repo/build"
git_in checkout -q main
printf '#pragma once\n#include <string>\nstruct A {\n  std::string y;\n};\n' >"$repo/lib/a.h"
git_in commit -q -am "a header changed, its includes kept"
expect pass "a header changed without touching its includes" \
  bash "$repo/scripts/compilealone" "$repo/build"
printf '#pragma once\nstruct A {\n  const char* y;\n};\n' >"$repo/lib/a.h"
git_in commit -q -am "header"
expect fail "a file that leaned on a header for an include the header dropped" \
  bash "$repo/scripts/compilealone" "$repo/build"
printf '#include <string>\n#include "lib/a.h"\nA a;\nstd::string s;\n' >"$repo/lib/user.cpp"
git_in commit -q -am "user includes what it uses"
expect pass "a change whose files compile alone" bash "$repo/scripts/compilealone" "$repo/build"
printf '#pragma once\nstd::string d();\n' >"$repo/lib/d.h"
git_in commit -q -am "a header uses what it does not include"
expect fail "a header that uses what it does not include, through its own file" \
  bash "$repo/scripts/compilealone" "$repo/build"
printf '#pragma once\n#include <string>\nstd::string d();\n' >"$repo/lib/d.h"
printf '#include "lib/d.h"\nstd::string d() { return "1"; }\n' >"$repo/lib/d.cpp"
git_in commit -q -am "the header includes what it uses"
expect pass "a header that includes what it uses" bash "$repo/scripts/compilealone" "$repo/build"
printf '#pragma once\ninline std::string e() { return "1"; }\n' >"$repo/lib/e.h"
printf '#include <string>\n#include "lib/e.h"\nstd::string f = e();\n' >"$repo/lib/f.cpp"
git_in commit -q -am "a header without a .cpp of its own uses what it does not include"
expect fail "a header without a .cpp of its own that uses what it does not include" \
  bash "$repo/scripts/compilealone" "$repo/build"
printf '#pragma once\n#include <string>\ninline std::string e() { return "1"; }\n' >"$repo/lib/e.h"
git_in commit -q -am "the header includes what it uses"
expect pass "a header without a .cpp of its own that includes what it uses" \
  bash "$repo/scripts/compilealone" "$repo/build"
# A diff far longer than a pipe holds, its include change first: the includer is still found.
{
  printf '#pragma once\n'
  seq -f 'int g%.0f;' 2 60000
} >"$repo/lib/g.h"
git_in commit -q -am "a long header drops an include"
expect fail "a file that leaned on a long header for an include the header dropped" \
  bash "$repo/scripts/compilealone" "$repo/build"

[ "$failures" -eq 0 ]
