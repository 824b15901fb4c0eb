#pragma once
// The progress codes of the synchronisation engine. The engine reports a value; its handler
// receives the text (AStatus of TSyncProgressEvent), which the window reads back once into the
// value and switches on. syncstatus.cpp holds the one table of the texts.

#include <QString>

namespace pelok {

enum TSyncStatus {
  sstSyncStart,           // "SYNC_START"
  sstSyncEnd,             // "SYNC_END"
  sstUploadStart,         // "UPLOAD_START"
  sstUploadEnd,           // "UPLOAD_END"
  sstDownloadStart,       // "DOWNLOAD_START"
  sstDownloadEnd,         // "DOWNLOAD_END"
  sstUploadTableStart,    // "UPLOAD_TABLE_START"
  sstUploadTableEnd,      // "UPLOAD_TABLE_END"
  sstDownloadTableStart,  // "DOWNLOAD_TABLE_START"
  sstDownloadTableEnd,    // "DOWNLOAD_TABLE_END"
  sstTableError,          // "TABLE_ERROR"
  sstRestored,            // "SYNC_RESTORED": the local database had gone back; rows came back
  sstWait,                // "SYNC_WAIT": another tool of the update key holds the pass
  sstLinkError,           // "SYNC_LINK_ERROR": a database refuses the tool or does not answer
  sstCentralUnset,        // "SYNC_CENTRAL_UNSET": the central lacks the table of the marks
  sstCentralBehind,       // "SYNC_CENTRAL_BEHIND": the central went back; rows go back to it
  sstGivenBack,           // "SYNC_GIVEN_BACK": the rows the central lacked are back
  sstOther                // any other text
};

TSyncStatus SyncStatusOf(const QString& AStatus);
// The text of AStatus (empty for sstOther).
QString SyncStatusText(TSyncStatus AStatus);

}  // namespace pelok
