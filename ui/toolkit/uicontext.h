#pragma once
// What every screen, dialog and widget works with: the shared database, the account of the
// workstation, the local and the shared settings and the two logs. The start-up fills one
// context once the application object exists; the main window hands it to each screen it
// makes (before Initialize), the dialog holder to each dialog and the widget manager to each
// widget, so none of them reaches for a global or waits for a setter. A test hands a
// context over its own database and a folder of its own instead.
//
// The context and the objects it names are borrowed: they outlive every screen, dialog and
// widget made with them (the program frees those first).

#include <QString>

namespace pelok {

class TAccount;
class TApplicationSetting;
class TCustomIniFile;
class TLog;
class TPelokDatabase;

class TUIContext {
 public:
  // Each is nullptr until set: a program without a connection has no database.
  TPelokDatabase* Database() const { return FDatabase; }
  void SetDatabase(TPelokDatabase* AValue) { FDatabase = AValue; }
  TAccount* Account() const { return FAccount; }
  void SetAccount(TAccount* AValue) { FAccount = AValue; }
  TCustomIniFile* LocalSetting() const { return FLocalSetting; }
  void SetLocalSetting(TCustomIniFile* AValue) { FLocalSetting = AValue; }
  TApplicationSetting* ApplicationSetting() const { return FApplicationSetting; }
  void SetApplicationSetting(TApplicationSetting* AValue) { FApplicationSetting = AValue; }
  TLog* LocalLog() const { return FLocalLog; }
  void SetLocalLog(TLog* AValue) { FLocalLog = AValue; }
  TLog* ApplicationLog() const { return FApplicationLog; }
  void SetApplicationLog(TLog* AValue) { FApplicationLog = AValue; }
  // The user's lasting folder, ending in '/', for the files screens generate; empty until
  // set. The program's own folder may be read-only and is never written.
  const QString& DataFolder() const { return FDataFolder; }
  void SetDataFolder(const QString& AValue) { FDataFolder = AValue; }
  // The running program's version ("2.1.0"), and whether this is its first start after an
  // update; empty and false until set.
  const QString& Version() const { return FVersion; }
  void SetVersion(const QString& AValue) { FVersion = AValue; }
  bool IsVersionUp() const { return FIsVersionUp; }
  void SetIsVersionUp(bool AValue) { FIsVersionUp = AValue; }

 private:
  TPelokDatabase* FDatabase = nullptr;
  TAccount* FAccount = nullptr;
  TCustomIniFile* FLocalSetting = nullptr;
  TApplicationSetting* FApplicationSetting = nullptr;
  TLog* FLocalLog = nullptr;
  TLog* FApplicationLog = nullptr;
  QString FDataFolder;
  QString FVersion;
  bool FIsVersionUp = false;
};

// The context's database; EApplicationError when it has none.
TPelokDatabase& DatabaseOf(const TUIContext& AContext);

// The part of the screen, dialog and widget bases that holds the context they were handed.
// Until one is handed, an empty context stands in; the reference accessors raise
// EApplicationError when the object they name is missing, so a screen that needs the
// database says so in one sentence rather than through a null pointer.
class TContextUser {
 public:
  // The borrowed context; nullptr gives the empty one back.
  void SetContext(const TUIContext* AValue);
  const TUIContext& Context() const;
  bool HasContext() const { return FContext != nullptr; }

  TPelokDatabase& Database() const;
  TAccount& Account() const;
  TCustomIniFile& LocalSetting() const;
  TApplicationSetting& ApplicationSetting() const;

 protected:
  TContextUser() = default;
  ~TContextUser() = default;

 private:
  const TUIContext* FContext = nullptr;
};

}  // namespace pelok
