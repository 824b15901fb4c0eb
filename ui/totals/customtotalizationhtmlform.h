#pragma once
// The base of the totals screens that show their result as an HTML page in a web view
// instead of a grid. Every refresh writes a whole UTF-8 page into the output folder
// ("dist" of the public folder beside the program), built in code or from a template with
// placeholders in braces, links the configured style sheets and scripts, and shows it.
// Links of the page talk back through the query of the address they navigate to: each
// completed navigation hands its name=value pairs to ParamsReceived.
//
// Every text that comes from data is written escaped (toHtmlEscaped); the markup the
// screen writes itself stays as it is.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "ui/common/customtotalizationform.h"

class QPushButton;

namespace pelok {

class TWebView;

class TCustomTotalizationHtmlForm : public TCustomTotalizationForm {
 public:
  using TVariable = QPair<QString, QString>;

  explicit TCustomTotalizationHtmlForm(QWidget* AParent = nullptr);
  ~TCustomTotalizationHtmlForm() override;

  TWebView* WBMain() const { return FWBMain; }
  QPushButton* ButtonShowVariables() const { return FButtonShowVariables; }

  // The folders, each with a trailing "/".
  const QString& PublicFolder() const { return FPublicFolder; }
  const QString& ImageFolder() const { return FImageFolder; }
  const QString& ScriptFolder() const { return FScriptFolder; }
  const QString& StyleSheetFolder() const { return FStyleSheetFolder; }
  const QString& TemplateFolder() const { return FTemplateFolder; }
  const QString& DistFolder() const { return FDistFolder; }
  // The page file's name (set by the screen), the template's (empty: built in code) and
  // the written page's full path.
  const QString& FileName() const { return FFileName; }
  const QString& TemplateName() const { return FTemplateName; }
  const QString& DistFileName() const { return FDistFileName; }

  const QStringList& Html() const { return FHtml; }
  const QList<TVariable>& Variables() const { return FVariables; }
  QStringList& Styles() { return FStyles; }
  QStringList& StyleSheets() { return FStyleSheets; }
  QStringList& Scripts() { return FScripts; }
  // What the page's scripts reported as errors since the last load, and how many loads
  // finished.
  const QStringList& ConsoleErrors() const;
  int LoadCount() const { return FLoadCount; }

  // Writes and saves the page; false (after one message naming the file) when the file
  // could not be saved.
  virtual bool BuildHtml();

  // "<" + ATag [+ " " + AAttributes] + ">" + AText + "</" + ATag + ">"; AText is written as
  // it is: escape data first.
  static QString MakeElement(const QString& AText, const QString& ATag,
                             const QString& AAttributes = QString());
  void SetVariable(const QString& AName, const QString& AValue);
  void ClearVariables();
  // AText with every name of AList (of the screen's placeholders when nullptr) replaced by
  // its trimmed value, in list order.
  QString ApplyVariables(const QString& AText, const QList<TVariable>* AList = nullptr) const;
  // The content of the element ATag of the template, tags removed and trimmed.
  QString GetTemplateElement(const QString& ATag) const;
  // Replaces the element ATag (its tags included) in AText by AValue.
  static void ReplaceElement(QString& AText, const QString& ATag, const QString& AValue);
  // The query of AURL as name=value lines, fully decoded; empty without a query.
  static QStringList QueryParams(const QUrl& AURL);

  void ButtonShowVariablesClick();

 protected:
  void InitControls() override;
  void RefreshData() override;
  void PrintContents() override;
  void PrintPreview() override;
  void PrintSetting() override;

  virtual void BeginDocument();
  virtual void BuildHeader();
  virtual void BuildBody();
  virtual void EndDocument();
  // Fills AText from the template: the whole page (AWhole) or the lines between the body
  // tags.
  virtual void ApplyTemplate(QString& AText, bool AWhole);
  virtual QString GetDocumentCaption();
  virtual void ParamsReceived(const QStringList& AParams);

  void SetFileName(const QString& AValue) { FFileName = AValue; }
  void SetTemplateName(const QString& AValue) { FTemplateName = AValue; }
  void AddHtml(const QString& ALine) { FHtml << ALine; }
  void LoadFromTemplate(bool AWhole);
  void ApplyStyles(QString& AText) const;
  void CollectVariables(const QString& AText);
  QStringList BuildStyleSheetLinks() const;
  QStringList BuildScriptTags() const;

 private:
  void CreateView();
  void NavigationFinished(bool AOk);

  TWebView* FWBMain = nullptr;
  QPushButton* FButtonShowVariables = nullptr;
  QStringList FHtml;
  QString FTemplate;
  QList<TVariable> FVariables;
  QStringList FStyles;
  QStringList FStyleSheets;
  QStringList FScripts;
  QString FPublicFolder;
  QString FImageFolder;
  QString FScriptFolder;
  QString FStyleSheetFolder;
  QString FTemplateFolder;
  QString FDistFolder;
  QString FFileName;
  QString FTemplateName;
  QString FDistFileName;
  int FLoadCount = 0;
};

}  // namespace pelok
