/*
 * Turns the current term, shop and staff choice into a page file on disk and displays that file in
 * an embedded browser. RefreshData drives the path: BuildHtml fills FHtml, either through the
 * virtual Begin, Header, Body and End steps or through LoadFromTemplate, saves it and only then is
 * it loaded. FHtml, FTemplate, FVariables and FStyles are working state shared by these steps and
 * overwritten by later builds, so their order matters. The folders and link lists come from
 * CreateView, which InitControls runs before a refresh can show anything.
 */
#include "ui/totals/customtotalizationhtmlform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/settings/totalscreensettings.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "ui/common/webview.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/seams.h"
#include "ui/totals/webprinting.h"

namespace pelok {

namespace {

// Comma text of names: items separated by commas or blanks.
QStringList HtmlNameList(const QString& AText) {
  // Runs of separators count as one, and SkipEmptyParts drops the empty ends: "a, b,,c" gives a, b
  // and c, and a blank setting gives an empty list, hence no links.
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  return AText.split(separators, Qt::SkipEmptyParts);
}

// AText with every match of APattern replaced by AValue taken literally.
void ReplaceMatches(QString& AText, const QRegularExpression& APattern, const QString& AValue) {
  // The result is assembled by hand because QString::replace with a regular expression would read
  // a backslash and digit in AValue as a capture reference. With a pattern matching x, the value Q
  // and the text "axbxc", the rounds append "aQ" (from becomes 2) and "bQ" (from becomes 4), and
  // the rest "c" completes "aQbQc".
  QString result;
  qsizetype from = 0;
  auto it = APattern.globalMatch(AText);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    result += AText.mid(from, match.capturedStart() - from) + AValue;
    from = match.capturedEnd();
  }
  // Without a match both still have their starting values, and AText is left untouched.
  if (from == 0 && result.isEmpty()) return;
  AText = result + AText.mid(from);
}

QRegularExpression ElementPattern(const QString& ATag) {
  // The tag is matched literally and without attributes. The content part is greedy and crosses
  // line ends, so one match runs from the first opening tag to the last closing tag of that name.
  const QString tag = QRegularExpression::escape(ATag);
  return QRegularExpression(QStringLiteral("<") + tag + QStringLiteral(">([\\s\\S]*)</") + tag +
                            QLatin1Char('>'));
}

// The name of a linked file: as written when it exists, else with the minified or the
// plain extension.
QString LinkedFileName(const QString& AFolder, const QString& AName, const QString& AExt) {
  // For "main" and ".js" the order is main, main.min.js, main.js. The last is returned without
  // checking that it exists, so a missing file shows up as a broken link in the page, not as an
  // error here.
  if (QFileInfo::exists(AFolder + AName)) return AName;
  if (QFileInfo::exists(AFolder + AName + QStringLiteral(".min") + AExt))
    return AName + QStringLiteral(".min") + AExt;
  return AName + AExt;
}

}  // namespace

TCustomTotalizationHtmlForm::TCustomTotalizationHtmlForm(QWidget* AParent)
    : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("CustomTotalizationHtmlForm"));
  FButtonShowVariables = new QPushButton(QStringLiteral("変数一覧"), this);
  FButtonShowVariables->setObjectName(QStringLiteral("ButtonShowVariables"));
  FButtonShowVariables->hide();
  connect(FButtonShowVariables, &QPushButton::clicked, this,
          Guarded([this] { ButtonShowVariablesClick(); }));
}

TCustomTotalizationHtmlForm::~TCustomTotalizationHtmlForm() = default;

const QStringList& TCustomTotalizationHtmlForm::ConsoleErrors() const {
  // The function returns a reference, so the empty answer before the view exists needs an object
  // that outlives the call.
  static const QStringList none;
  return FWBMain ? FWBMain->ScriptErrors() : none;
}

void TCustomTotalizationHtmlForm::CreateView() {
  // The folders and the linked names are read once, when the screen is first set up.
  const THtmlTotalSettings html = ReadHtmlTotalSettings(LocalSetting());
  // A relative name is below the program's folder; an absolute one stands as it is.
  FPublicFolder = QDir(ProgramFolder()).filePath(html.FolderName);
  // The subfolders and file names are appended by plain concatenation, so the separator must be
  // there.
  if (!FPublicFolder.endsWith(QLatin1Char('/'))) FPublicFolder += QLatin1Char('/');
  FImageFolder = FPublicFolder + QStringLiteral("images/");
  FScriptFolder = FPublicFolder + QStringLiteral("scripts/");
  FStyleSheetFolder = FPublicFolder + QStringLiteral("styles/");
  FTemplateFolder = FPublicFolder + QStringLiteral("templates/");
  FDistFolder = FPublicFolder + QStringLiteral("dist/");
  // Creates missing parent folders too, and does no harm when the folder already exists.
  QDir().mkpath(FDistFolder);
  FStyleSheets = HtmlNameList(html.StyleSheet);
  FScripts = HtmlNameList(html.Scripts);

  FWBMain = new TWebView(ClientArea());
  FWBMain->setObjectName(QStringLiteral("WBMain"));
  // The report pages run their own scripts over local files; nothing remote is reached.
  FWBMain->SetAttribute(wvaJavascript, true);
  FWBMain->SetAttribute(wvaLocalFileAccess, true);
  FWBMain->SetAttribute(wvaRemoteAccess, false);
  auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout());
  if (!layout) {
    layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(FWBMain);
  // Adding the button to a layout also makes the group box its parent; without a layout that is
  // done directly. With no group box it remains a child of the screen.
  if (GroupOption() && GroupOption()->layout())
    GroupOption()->layout()->addWidget(FButtonShowVariables);
  else if (GroupOption())
    FButtonShowVariables->setParent(GroupOption());
  // Connected before the first Load, so that the first page is counted and its query delivered as
  // well.
  connect(FWBMain, &TWebView::LoadFinished, this,
          Guarded([this](bool AOk) { NavigationFinished(AOk); }));
}

void TCustomTotalizationHtmlForm::InitControls() {
  // The view and its folders are made once; a repeated call keeps them.
  if (!FWBMain) CreateView();
  TCustomTotalizationForm::InitControls();
  // Set after the base has run and combined with its flags, so abilities it granted are kept.
  SetAbilities(Abilities() | faPrintPreview | faPrintSetting | faExport);
}

void TCustomTotalizationHtmlForm::NavigationFinished(bool AOk) {
  // Failed loads are counted too; only successful ones pass parameters on. An address without a
  // query gives an empty list, which overrides of ParamsReceived must accept.
  ++FLoadCount;
  if (!AOk) return;
  ParamsReceived(QueryParams(FWBMain->Url()));
}

QStringList TCustomTotalizationHtmlForm::QueryParams(const QUrl& AURL) {
  QStringList params;
  const QUrlQuery query(AURL);
  // Pairs keep the order of the address, and repeated names stay as separate lines: "a=1&b=x%20y"
  // gives "a=1" and "b=x y". A decoded value may itself contain "=", so split a line at its first
  // one.
  for (const auto& item : query.queryItems(QUrl::FullyDecoded))
    params << item.first + QLatin1Char('=') + item.second;
  return params;
}

void TCustomTotalizationHtmlForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  if (!FWBMain) return;
  if (BuildHtml()) {
    FWBMain->Load(QUrl::fromLocalFile(FDistFileName));
  } else {
    // Never the old file: it holds another term's figures under the new term bar.
    FWBMain->SetHtml(QString());
  }
}

bool TCustomTotalizationHtmlForm::BuildHtml() {
  FHtml.clear();
  if (!FTemplateName.isEmpty()) {
    // An unreadable template throws from here, before anything is saved, instead of making the
    // function return false.
    LoadFromTemplate(true);
  } else {
    BeginDocument();
    try {
      FHtml << QStringLiteral("<head>");
      BuildHeader();
      FHtml << QStringLiteral("</head>") << QStringLiteral("<body>");
      BuildBody();
      FHtml << QStringLiteral("</body>");
    } catch (...) {
      // Once BeginDocument has returned, EndDocument runs even if the header or body throws, so an
      // override can release there what it opened. The rethrow then skips the saving.
      EndDocument();
      throw;
    }
    EndDocument();
  }
  FDistFileName = FDistFolder + FFileName;
  QString error;
  // FFileName may contain a subfolder, so the folder of the full path is created, not just the
  // output folder.
  if (!QDir().mkpath(QFileInfo(FDistFileName).absolutePath())) {
    error = QStringLiteral("フォルダを作成できません");
  } else {
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // leaves the previous page whole. Write errors are remembered and make commit fail, which is
    // why the write results are not tested.
    QSaveFile file(FDistFileName);
    if (file.open(QIODevice::WriteOnly)) {
      // The UTF-8 byte order mark, which tells the reader the encoding before any markup is
      // parsed.
      file.write("\xEF\xBB\xBF");
      file.write((FHtml.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
      if (file.commit()) return true;
    }
    error = file.errorString();
  }
  ShowMessage(QStringLiteral("ページを保存できませんでした: ") + FDistFileName +
              QStringLiteral(" (") + error + QLatin1Char(')'));
  return false;
}

void TCustomTotalizationHtmlForm::BeginDocument() {
  FHtml.clear();
  FHtml << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html lang=\"ja\">");
}

void TCustomTotalizationHtmlForm::BuildHeader() {
  FHtml << QStringLiteral(
               "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\" />")
        << QStringLiteral("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />")
        << QStringLiteral("<meta name=\"author\" content=\"Pelok\" />")
        << QStringLiteral("<meta name=\"description\" content=\"\" />")
        << QStringLiteral("<meta name=\"keywords\" content=\"\" />");
  FHtml << BuildStyleSheetLinks() << BuildScriptTags();
  FHtml << QStringLiteral("<title>") + Title().toHtmlEscaped() + QStringLiteral("</title>");
}

void TCustomTotalizationHtmlForm::BuildBody() {
  FHtml << QStringLiteral("<div id=\"header\">")
        << MakeElement(GetDocumentCaption(), QStringLiteral("h1")) << QStringLiteral("</div>");
}

void TCustomTotalizationHtmlForm::EndDocument() {
  FHtml << QStringLiteral("</html>");
}

QStringList TCustomTotalizationHtmlForm::BuildStyleSheetLinks() const {
  QStringList lines;
  // The address is relative to the output folder the page is saved in: one step up is the public
  // folder. Scripts are linked the same way.
  for (const QString& name : FStyleSheets)
    lines << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"../styles/") +
                 LinkedFileName(FStyleSheetFolder, name, QStringLiteral(".css")).toHtmlEscaped() +
                 QStringLiteral("\" />");
  return lines;
}

QStringList TCustomTotalizationHtmlForm::BuildScriptTags() const {
  QStringList lines;
  for (const QString& name : FScripts)
    lines << QStringLiteral("<script type=\"text/javascript\" src=\"../scripts/") +
                 LinkedFileName(FScriptFolder, name, QStringLiteral(".js")).toHtmlEscaped() +
                 QStringLiteral("\"></script>");
  return lines;
}

QString TCustomTotalizationHtmlForm::GetDocumentCaption() {
  QString text = Term().AsString();
  // A chosen staff member takes precedence over the shop, which appears in parentheses only when
  // no staff member is named.
  if (StaffSelectType() != tstNone && !StaffKey().isEmpty())
    text += QLatin1Char(' ') + ButtonStaff()->text();
  else if (ShopSelectType() != tstNone)
    text += QStringLiteral(" (") + ButtonShop()->text() + QLatin1Char(')');
  // The result is already escaped and contains an entity, so callers insert it as markup; escaping
  // it again would show the entity as text.
  return Title().toHtmlEscaped() + QStringLiteral("&nbsp;") + text.toHtmlEscaped();
}

void TCustomTotalizationHtmlForm::ParamsReceived(const QStringList&) {}

QString TCustomTotalizationHtmlForm::MakeElement(const QString& AText, const QString& ATag,
                                                 const QString& AAttributes) {
  QString element = QLatin1Char('<') + ATag;
  if (!AAttributes.isEmpty()) element += QLatin1Char(' ') + AAttributes;
  return element + QLatin1Char('>') + AText + QStringLiteral("</") + ATag + QLatin1Char('>');
}

void TCustomTotalizationHtmlForm::SetVariable(const QString& AName, const QString& AValue) {
  // Names include their braces, as CollectVariables stores them. Loading a template rebuilds the
  // list, so values have to be set after LoadFromTemplate.
  for (TVariable& variable : FVariables)
    if (variable.first == AName) {
      variable.second = AValue;
      return;
    }
  FVariables.append({AName, AValue});
}

void TCustomTotalizationHtmlForm::ClearVariables() {
  // The names stay and the blank is trimmed away by ApplyVariables, so an unset placeholder
  // disappears from the text.
  for (TVariable& variable : FVariables) variable.second = QStringLiteral(" ");
}

QString TCustomTotalizationHtmlForm::ApplyVariables(const QString& AText,
                                                    const QList<TVariable>* AList) const {
  QString text = AText;
  // Each replacement works on the result of the one before. If {a} has the value "{b}" and {b} the
  // value "1", the text "{a}" ends as "1" when {a} comes first in the list, but as "{b}" when it
  // comes second.
  for (const TVariable& variable : AList ? *AList : FVariables)
    text.replace(variable.first, variable.second.trimmed());
  return text;
}

void TCustomTotalizationHtmlForm::LoadFromTemplate(bool AWhole) {
  const QString fileName = FTemplateFolder + FTemplateName;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("テンプレートを開けません: ") + fileName +
                      QStringLiteral(" (") + file.errorString() + QLatin1Char(')'));
  FTemplate = QString::fromUtf8(file.readAll());
  // A mark left in the text would end up behind the one BuildHtml writes.
  if (FTemplate.startsWith(QChar(0xFEFF))) FTemplate.remove(0, 1);
  QString text;
  ApplyTemplate(text, AWhole);
  // Styles go in after the variables were collected; otherwise the braces of their CSS rules would
  // be taken for placeholders.
  ApplyStyles(text);
  // A whole template replaces the page built so far, while a body part is appended to it, so that
  // it can be used from within BuildBody.
  if (AWhole)
    FHtml = text.split(QLatin1Char('\n'));
  else
    FHtml << text.split(QLatin1Char('\n'));
}

void TCustomTotalizationHtmlForm::ApplyTemplate(QString& AText, bool AWhole) {
  if (AWhole) {
    AText = FTemplate;
    // These fixed placeholders are filled before CollectVariables runs, so they do not appear
    // among the variables.
    AText.replace(QStringLiteral("{stylesheet}"), BuildStyleSheetLinks().join(QLatin1Char('\n')));
    AText.replace(QStringLiteral("{script}"), BuildScriptTags().join(QLatin1Char('\n')));
    AText.replace(QStringLiteral("{title}"), Title().toHtmlEscaped());
    AText.replace(QStringLiteral("{document-caption}"), GetDocumentCaption());
    // The assignment drops earlier styles. An override that adds its own must do so after calling
    // this method, and ApplyStyles then picks them up.
    FStyles = {StaffKey().isEmpty() ? QStringLiteral(".staff-only{display:none;}")
                                    : QStringLiteral(".shop-only{display:none;}")};
  } else {
    QStringList lines;
    bool inBody = false;
    for (QString line : FTemplate.split(QLatin1Char('\n'))) {
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      if (!inBody) {
        // The lines holding the body tags are themselves left out; copying starts on the line
        // after the opening one.
        inBody = line.contains(QStringLiteral("<BODY"));
        continue;
      }
      if (line.contains(QStringLiteral("</BODY"))) break;
      lines << line;
    }
    AText = lines.join(QLatin1Char('\n'));
  }
  CollectVariables(AText);
}

void TCustomTotalizationHtmlForm::CollectVariables(const QString& AText) {
  // The shortest match is taken and does not cross a line end, so "{a} {b}" gives two names, not
  // one.
  static const QRegularExpression pattern(QStringLiteral("\\{(.+?)\\}"));
  FVariables.clear();
  auto it = pattern.globalMatch(AText);
  while (it.hasNext()) {
    const QString name = it.next().captured(0);
    bool known = false;
    // A placeholder used several times gets one entry, at the place of its first use.
    for (const TVariable& variable : FVariables) known = known || variable.first == name;
    if (!known) FVariables.append({name, QStringLiteral(" ")});
  }
}

void TCustomTotalizationHtmlForm::ApplyStyles(QString& AText) const {
  // Without styles the template's own style element stays as written.
  if (FStyles.isEmpty()) return;
  static const QRegularExpression pattern(QStringLiteral("<style>([\\s\\S]*)</style>"));
  ReplaceMatches(
      AText, pattern,
      QStringLiteral("<style>\n") + FStyles.join(QLatin1Char('\n')) + QStringLiteral("\n</style>"));
}

QString TCustomTotalizationHtmlForm::GetTemplateElement(const QString& ATag) const {
  const QRegularExpressionMatch match = ElementPattern(ATag).match(FTemplate);
  if (!match.hasMatch()) return QString();
  QString text = match.captured(0);
  // The added numbers are the tag's punctuation: for "h1" the opening tag has 2 + 2 = 4 characters
  // and the closing one 2 + 3 = 5. An element not found gives an empty string, the same as an
  // empty element.
  text.remove(text.indexOf(QLatin1Char('<') + ATag + QLatin1Char('>')), ATag.size() + 2);
  text.remove(text.indexOf(QStringLiteral("</") + ATag + QLatin1Char('>')), ATag.size() + 3);
  return text.trimmed();
}

void TCustomTotalizationHtmlForm::ReplaceElement(QString& AText, const QString& ATag,
                                                 const QString& AValue) {
  ReplaceMatches(AText, ElementPattern(ATag), AValue);
}

void TCustomTotalizationHtmlForm::ButtonShowVariablesClick() {
  QStringList lines;
  for (const TVariable& variable : FVariables)
    lines << variable.first + QLatin1Char('=') + variable.second;
  ShowMessage(lines.join(QLatin1Char('\n')));
}

void TCustomTotalizationHtmlForm::PrintContents() {
  // The view is tested first, so the printer choice is not offered when there is nothing to print;
  // cancelling that choice prints nothing.
  if (!FWBMain || !SelectPrinter()) return;
  PrintWebView(FWBMain, Title());
}

void TCustomTotalizationHtmlForm::PrintPreview() {
  PreviewWebView(FWBMain, this);
}

void TCustomTotalizationHtmlForm::PrintSetting() {
  WebPageSetting(this);
}

}  // namespace pelok
