#pragma once
// Shows one stored mail inside the mail client: the sender, the destination icon and the
// subject on a tool strip, the message below, and a strip of attachment buttons. Nothing
// in a mail runs or loads from outside: the page is a QTextBrowser (no scripts) that reads
// only the files written for this mail, and only http, https and mailto links leave the
// program, through the launcher. The files belong to the widget and go with the next mail
// or with the widget.

#include <QTextBrowser>
#include <functional>
#include <memory>

#include "lib/fileutils.h"
#include "lib/stringlist.h"
#include "ui/toolkit/widgets.h"

class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace pelok {

class TMailMessage;

// The page of a mail: resources come only from the files the viewer allows.
class TMailBrowser : public QTextBrowser {
 public:
  explicit TMailBrowser(QWidget* AParent = nullptr);
  // The files the page may read, by absolute path.
  void SetAllowedFiles(const QStringList& AFiles);
  QVariant loadResource(int AType, const QUrl& AName) override;

 private:
  QStringList FAllowed;
  QString FFolder;
};

// The name an attachment is written under: the last segment of its display name, without
// the characters a file name cannot hold; "添付ファイル" and the attachment's number (from 1)
// when nothing is left.
QString MailAttachmentFileName(const QString& ADisplayName, int AIndex);

// The save dialog of an .eml export, proposing the subject as the name; then ASource's
// bytes written unchanged. A file not written is reported by name.
void ExportMailSource(QWidget* AParent, const QString& ASubject,
                      const std::function<QByteArray()>& ASource);

class TMailViewerWidget : public TCustomWidget {
 public:
  using TDestinationInfoEvent =
      std::function<void(const QString& AType, const QString& AKey, const QString& AName)>;
  // The tag of the registration item: 1 customer, 2 new customer, 11 shop, 12 staff,
  // 21 supplier, 22 maker, 31 general contact.
  using TAddMailAddressEvent = std::function<void(int ATag)>;

  explicit TMailViewerWidget(QWidget* AParent = nullptr);
  ~TMailViewerWidget() override;

  // Shows a message from its source bytes.
  void LoadFromSource(const QByteArray& ASource);
  // Shows a plain body text, every line escaped.
  void LoadFromString(const QString& AText);
  void SetSubject(const QString& AValue);

  // The attachments as "display name|file", one a line.
  const TStringList& Attachments() const { return FAttachments; }
  const QString& CurrentType() const { return FCurrentType; }
  const QString& CurrentKey() const { return FCurrentKey; }
  // The sender's address of the shown message.
  const QString& FromAddress() const { return FFromAddress; }
  const QByteArray& Source() const;

  TMailBrowser* Browser() const { return FBrowser; }
  QToolButton* ImageIcon() const { return FImageIcon; }
  QLabel* LabelSender() const { return FLabelSender; }
  QLabel* LabelSubject() const { return FLabelSubject; }
  QToolButton* ButtonMenu() const { return FButtonMenu; }
  QWidget* PanelAttachment() const { return FPanelAttachment; }
  QMenu* PopupTool() const { return FPopupTool; }
  QAction* PopSaveAttaches() const { return FPopSaveAttaches; }
  QAction* PopExport() const { return FPopExport; }
  QAction* PopCopyAddress() const { return FPopCopyAddress; }

  // Opening, saving and exporting (the menu items call these).
  void OpenAttachment(int AIndex);
  void SaveAttachment(int AIndex);
  void SaveAllAttachments();
  void ExportMessage();
  void CopyAddress();

  TDestinationInfoEvent OnDestinationInfo;
  TAddMailAddressEvent OnAddMailAddress;

 protected:
  void FormCreate() override;

 private:
  void RefreshMessage();
  void ShowPage(const QString& AMainFile);
  // The attachment's temporary file copied to ATarget, replacing what is there; false
  // when it could not be written.
  bool CopyAttachment(int AIndex, const QString& ATarget);

  std::unique_ptr<TMailMessage> FMessage;
  TTemporaryFiles FFiles;
  TStringList FAttachments;
  QString FSubject;
  QString FCurrentType;
  QString FCurrentKey;
  QString FFromAddress;

  QWidget* FPanelMailTool = nullptr;
  QToolButton* FImageIcon = nullptr;
  QLabel* FLabelSender = nullptr;
  QLabel* FLabelSubject = nullptr;
  QToolButton* FButtonMenu = nullptr;
  TMailBrowser* FBrowser = nullptr;
  QWidget* FPanelAttachment = nullptr;
  QHBoxLayout* FAttachmentLayout = nullptr;
  QMenu* FPopupTool = nullptr;
  QAction* FPopCopyAddress = nullptr;
  QAction* FPopSaveAttaches = nullptr;
  QAction* FPopExport = nullptr;
};

}  // namespace pelok
