#pragma once
// The sections of the rankings, each key and its default written once: the outside ranking
// pages the totals menu offers (Quorin, WebRanking; shared settings, set in the store by
// hand) and the sort the customer ranking opens with (CustomerRanking; settings file, kept
// by the screen).

#include <QString>

namespace pelok {

class TCustomIniFile;

// Quorin/…
struct TQuorinSettings {
  bool Enabled = false;
  // Opens the page in the desktop's browser rather than in a screen of the program.
  bool UseDefaultBrowser = true;
};
TQuorinSettings ReadQuorinSettings(const TCustomIniFile& AIni);

// WebRanking/…: the page's address defaults to ADefaultUrl, the build's ranking address.
struct TWebRankingSettings {
  bool Enabled = false;
  QString Name = QStringLiteral("外部ランキング");
  QString URL;
  bool UseDefaultBrowser = true;
};
TWebRankingSettings ReadWebRankingSettings(const TCustomIniFile& AIni, const QString& ADefaultUrl);

// CustomerRanking/…: the caption of the field the ranking sorts by when it opens.
struct TCustomerRankingSettings {
  QString InitialSort = QStringLiteral("総売上");
};
TCustomerRankingSettings ReadCustomerRankingSettings(const TCustomIniFile& AIni);
void WriteCustomerRankingSettings(TCustomIniFile& AIni, const TCustomerRankingSettings& AValue);

}  // namespace pelok
