#pragma once
// Reads and writes the keys of one settings section from a table of key names and the fields
// they fill. A key's default is its field in a default-made value, so each default is written
// once, in the struct; a span's range is written once, in its table row.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <type_traits>

#include "databases/inifiles.h"
#include "lib/formats.h"

namespace pelok {

// The range of a span setting: held in milliseconds (64-bit), stored as whole units of UnitMS
// milliseconds (60000: minutes) from Min to Max units. Unit names the unit in messages
// (UTF-8, "分").
struct TSettingSpan {
  qint64 UnitMS;
  qint64 Min;
  qint64 Max;
  const char* Unit;
};
// A Max that bounds nothing but what an int holds: the message then names Min alone.
inline constexpr qint64 SettingSpanNoMax = 2147483647;

// Whether AText (trimmed) is written in decimal digits alone, with a sign before them at
// most: "0x10" and "$10" read as numbers elsewhere, but nobody means 16 minutes by them.
inline bool IsDecimalText(const QString& AText) {
  const qsizetype first =
      AText.startsWith(QLatin1Char('-')) || AText.startsWith(QLatin1Char('+')) ? 1 : 0;
  if (AText.size() <= first) return false;
  for (qsizetype i = first; i < AText.size(); ++i)
    if (AText[i] < QLatin1Char('0') || AText[i] > QLatin1Char('9')) return false;
  return true;
}

// What the user is told when a setting's text AText is no whole number within ARange (in
// words: "0 分以上", "1～1440 分"): the section, the key and the text as written (cut short).
inline QString SettingNumberProblem(const QString& ASection, const QString& AKey,
                                    const QString& AText, const QString& ARange) {
  const int shown = 24;
  const QString text = AText.size() > shown ? AText.left(shown) + QStringLiteral("…") : AText;
  return QStringLiteral("設定 [%1] %2 の値「%3」は使えません（%4の整数で指定してください）")
      .arg(ASection, AKey, text, ARange);
}

// The same for a span setting's text AText that is no whole number of units within ASpan,
// with the default taken instead (ADefaultMS).
inline QString SettingSpanProblem(const QString& ASection, const QString& AKey,
                                  const QString& AText, const TSettingSpan& ASpan,
                                  qint64 ADefaultMS) {
  const QString unit = QString::fromUtf8(ASpan.Unit);
  const QString range =
      ASpan.Max == SettingSpanNoMax
          ? QStringLiteral("%1 %2以上").arg(QString::number(ASpan.Min), unit)
          : QStringLiteral("%1～%2 %3")
                .arg(QString::number(ASpan.Min), QString::number(ASpan.Max), unit);
  return SettingNumberProblem(ASection, AKey, AText, range) +
         QStringLiteral("。既定の %1 %2を使います")
             .arg(QString::number(ADefaultMS / ASpan.UnitMS), unit);
}

// An int, bool or QString field of T stored under Key.
template <class T>
class TSettingKey {
 public:
  template <class TField>
  TSettingKey(const char* AKey, TField T::*AField, bool AOnlyRead = false)
      : FKey(QLatin1String(AKey)), FOnlyRead(AOnlyRead) {
    static_assert(std::is_same_v<TField, int> || std::is_same_v<TField, bool> ||
                  std::is_same_v<TField, QString>);
    FRead = [AField](const TCustomIniFile& AIni, const QString& ASection, const QString& AKey,
                     T& AValue) {
      TField& field = AValue.*AField;
      if constexpr (std::is_same_v<TField, int>)
        field = AIni.ReadInteger(ASection, AKey, field);
      else if constexpr (std::is_same_v<TField, bool>)
        field = AIni.ReadBool(ASection, AKey, field);
      else
        field = AIni.ReadString(ASection, AKey, field);
    };
    FWrite = [AField](TCustomIniFile& AIni, const QString& ASection, const QString& AKey,
                      const T& AValue) {
      const TField& field = AValue.*AField;
      if constexpr (std::is_same_v<TField, int>)
        AIni.WriteInteger(ASection, AKey, field);
      else if constexpr (std::is_same_v<TField, bool>)
        AIni.WriteBool(ASection, AKey, field);
      else
        AIni.WriteString(ASection, AKey, field);
    };
  }

  // A span in milliseconds stored in whole units (TSettingSpan). A text that is no decimal
  // integer or lies outside the range leaves the default and adds a line that says so to
  // AProblems; a missing or empty key leaves the default silently.
  TSettingKey(const char* AKey, qint64 T::*AField, TSettingSpan ASpan, QStringList T::*AProblems)
      : FKey(QLatin1String(AKey)), FOnlyRead(false) {
    FRead = [AField, ASpan, AProblems](const TCustomIniFile& AIni, const QString& ASection,
                                       const QString& AKey, T& AValue) {
      const QString text = AIni.ReadString(ASection, AKey, QString()).trimmed();
      if (text.isEmpty()) return;
      qint64 units = 0;
      if (IsDecimalText(text) && TryStrToInt64(text, units) && units >= ASpan.Min &&
          units <= ASpan.Max) {
        AValue.*AField = units * ASpan.UnitMS;
        return;
      }
      (AValue.*AProblems).append(SettingSpanProblem(ASection, AKey, text, ASpan, AValue.*AField));
    };
    FWrite = [AField, ASpan](TCustomIniFile& AIni, const QString& ASection, const QString& AKey,
                             const T& AValue) {
      AIni.WriteString(ASection, AKey, QString::number(AValue.*AField / ASpan.UnitMS));
    };
  }

  const QString& Key() const { return FKey; }
  void Read(const TCustomIniFile& AIni, const QString& ASection, T& AValue) const {
    FRead(AIni, ASection, FKey, AValue);
  }
  // Nothing for a key that is only read: it is set in the store by hand, never by a
  // settings page.
  void Write(TCustomIniFile& AIni, const QString& ASection, const T& AValue) const {
    if (!FOnlyRead) FWrite(AIni, ASection, FKey, AValue);
  }

 private:
  QString FKey;
  bool FOnlyRead;
  std::function<void(const TCustomIniFile&, const QString&, const QString&, T&)> FRead;
  std::function<void(TCustomIniFile&, const QString&, const QString&, const T&)> FWrite;
};

template <class T, std::size_t N>
T ReadSettingKeys(const TCustomIniFile& AIni, const QString& ASection,
                  const TSettingKey<T> (&AKeys)[N]) {
  T result;
  for (const TSettingKey<T>& key : AKeys) key.Read(AIni, ASection, result);
  return result;
}

// The same over values the caller computed for keys the store does not hold (a window's
// size from the screen's).
template <class T, std::size_t N>
T ReadSettingKeys(const TCustomIniFile& AIni, const QString& ASection,
                  const TSettingKey<T> (&AKeys)[N], const T& ADefaults) {
  T result = ADefaults;
  for (const TSettingKey<T>& key : AKeys) key.Read(AIni, ASection, result);
  return result;
}

template <class T, std::size_t N>
void WriteSettingKeys(TCustomIniFile& AIni, const QString& ASection, const T& AValue,
                      const TSettingKey<T> (&AKeys)[N]) {
  for (const TSettingKey<T>& key : AKeys) key.Write(AIni, ASection, AValue);
}

// The same for the keys the store does not hold yet, so that a value stored before stays
// (what a first start sets).
template <class T, std::size_t N>
void WriteAbsentSettingKeys(TCustomIniFile& AIni, const QString& ASection, const T& AValue,
                            const TSettingKey<T> (&AKeys)[N]) {
  for (const TSettingKey<T>& key : AKeys)
    if (!AIni.ValueExists(ASection, key.Key())) key.Write(AIni, ASection, AValue);
}

// A section whose keys a screen writes at different moments: one table a group of keys,
// each written alone (WriteSettingKeys with the group's table), all read in one value.
template <class T, std::size_t N, class... TGroups>
void ReadSettingGroups(const TCustomIniFile& AIni, const QString& ASection, T& AValue,
                       const TSettingKey<T> (&AKeys)[N], const TGroups&... AGroups) {
  for (const TSettingKey<T>& key : AKeys) key.Read(AIni, ASection, AValue);
  if constexpr (sizeof...(AGroups) > 0) ReadSettingGroups(AIni, ASection, AValue, AGroups...);
}

}  // namespace pelok
