#pragma once
// The progress codes of the synchronisation engine, handed to its handler as they are
// (AStatus of TSyncProgressEvent): the window reads the code, the log the message.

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
  sstGivenBack            // "SYNC_GIVEN_BACK": the rows the central lacked are back
};

}  // namespace pelok
