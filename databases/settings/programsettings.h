#pragma once
// The sections of the return rate, the program update and the IC card reader, in both settings
// stores, each key and its default written once.

#include <QString>
#include <QStringList>

namespace pelok {

class TCustomIniFile;

// ReturnRate/… of the workstation's settings file: how many years back a customer's chain of
// visits is followed.
struct TLocalReturnRateSettings {
  int BackYearsForChain = 3;
};
TLocalReturnRateSettings ReadLocalReturnRateSettings(const TCustomIniFile& AIni);

// ReturnRate/… of the company's shared settings.
struct TReturnRateSettings {
  // Whether the return counts accumulate over the chain of visits (LoadReturnRateReturns).
  bool AccumulateReturnCount = true;
  // 1: the return rate is confirmed as of today; else as of the term's end.
  int ConfirmedNow = 1;
};
TReturnRateSettings ReadReturnRateSettings(const TCustomIniFile& AIni);

// Update/… of the workstation's settings file: where new program versions are looked for and
// how often (Interval, stored in seconds, 0 to 604,800, 0 never; outside that range the default
// and a line in Problems); whether the option menu's update takes one fixed archive (IsLocal,
// from LocalUpdateUrl; empty: the vendor's archive on the update host) instead of asking
// the vendor's endpoint.
struct TUpdateSettings {
  QString Folder = QStringLiteral(".\\update");
  qint64 IntervalMS = 3600 * 1000;
  bool IsLocal = false;
  QString LocalUpdateUrl;
  QStringList Problems;
};
TUpdateSettings ReadUpdateSettings(const TCustomIniFile& AIni);

// Folders/… of the workstation's settings file: where the program update unpacks its
// archives (Temp) and downloads them (Download; empty: the Temp folder).
struct TUpdateFolderSettings {
  QString Temp = QStringLiteral("temp");
  QString Download;
};
TUpdateFolderSettings ReadUpdateFolderSettings(const TCustomIniFile& AIni);

// ICReader/…: whether the time card list takes IC cards (shared), and the reader's name on
// this workstation (local).
struct TICReaderSettings {
  bool Enabled = false;
};
TICReaderSettings ReadICReaderSettings(const TCustomIniFile& AIni);
void WriteICReaderSettings(TCustomIniFile& AIni, const TICReaderSettings& AValue);
// The same unless the store holds the key: a time-card workstation's first start.
void WriteAbsentICReaderSettings(TCustomIniFile& AIni, const TICReaderSettings& AValue);

struct TLocalICReaderSettings {
  QString ReaderName;
  // How often the reader is polled, in milliseconds.
  int Interval = 60;
};
TLocalICReaderSettings ReadLocalICReaderSettings(const TCustomIniFile& AIni);
void WriteLocalICReaderSettings(TCustomIniFile& AIni, const TLocalICReaderSettings& AValue);

}  // namespace pelok
