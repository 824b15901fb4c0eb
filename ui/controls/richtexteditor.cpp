/*
 * Builds a small formatted-text editor around one QTextEdit. FormCreate creates the named actions
 * once and shares them between the toolbar, the drop-down menus and the context menu. A character
 * style click becomes a partial QTextCharFormat that MergeFormat lays over the selection, while
 * alignment and bullets change the paragraphs directly. In the other direction, cursor and format
 * signals run UpdateToolState, which copies the state at the cursor into the buttons, the colour
 * box and the labels, with FUpdating raised so that the click handlers testing it do nothing
 * meanwhile. The remaining methods look actions up by name and use FEditor, so FormCreate has to
 * run first.
 */
#include "ui/controls/richtexteditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/settings/editorsettings.h"
#include "lib/clock.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/textutils.h"
#include "ui/controls/richtextdocument.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/printdialog.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

const QString RtfFilter = QStringLiteral("リッチテキスト形式 (*.rtf)");
// Export compares the chosen filter with this same constant to pick the default suffix, so the
// dialog's list and the comparison cannot drift apart.
const QString TextFilter = QStringLiteral("テキスト形式 (*.txt)");

// The colours of the colour box, as the desktop's standard colour list names them.
const QList<QPair<QString, QColor>>& StandardColors() {
  // The order here is the order of the colour box, and black comes first because FormCreate
  // preselects index 0. UpdateToolState finds an entry by its exact colour value, so two entries
  // of one colour would make the second unreachable from there.
  static const QList<QPair<QString, QColor>> colors = {
      {QStringLiteral("黒"), QColor(0, 0, 0)},
      {QStringLiteral("栗色"), QColor(128, 0, 0)},
      {QStringLiteral("緑"), QColor(0, 128, 0)},
      {QStringLiteral("オリーブ"), QColor(128, 128, 0)},
      {QStringLiteral("紺"), QColor(0, 0, 128)},
      {QStringLiteral("紫"), QColor(128, 0, 128)},
      {QStringLiteral("青緑"), QColor(0, 128, 128)},
      {QStringLiteral("灰色"), QColor(128, 128, 128)},
      {QStringLiteral("銀色"), QColor(192, 192, 192)},
      {QStringLiteral("赤"), QColor(255, 0, 0)},
      {QStringLiteral("ライム"), QColor(0, 255, 0)},
      {QStringLiteral("黄"), QColor(255, 255, 0)},
      {QStringLiteral("青"), QColor(0, 0, 255)},
      {QStringLiteral("赤紫"), QColor(255, 0, 255)},
      {QStringLiteral("水色"), QColor(0, 255, 255)},
      {QStringLiteral("白"), QColor(255, 255, 255)}};
  return colors;
}

QIcon Swatch(const QColor& AColor) {
  QPixmap pixmap(14, 14);
  pixmap.fill(AColor);
  return QIcon(pixmap);
}

}  // namespace

// --- TRichEdit ---

TRichEdit::TRichEdit(QWidget* AParent) : QTextEdit(AParent) {}

// Qt calls this for paste and for drop. HTML is preferred over plain text because it carries the
// formats; content with neither, such as a bare picture, returns before the selection is touched.
void TRichEdit::insertFromMimeData(const QMimeData* ASource) {
  if (!ASource) return;
  QTextDocument pasted;
  pasted.setDefaultFont(document()->defaultFont());
  if (ASource->hasHtml())
    pasted.setHtml(ASource->html());
  else if (ASource->hasText())
    pasted.setPlainText(ASource->text());
  else
    return;
  // Through the model: what the stored memo cannot hold does not enter the editor.
  QTextCursor cursor = textCursor();
  // Removing the selection and inserting the new text form one edit block, so a single undo brings
  // the replaced text back.
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  InsertRtfDocument(cursor, ReadTextDocument(pasted));
  cursor.endEditBlock();
  // textCursor() returned a copy, so the editor's own cursor is set from it to end up behind the
  // inserted text.
  setTextCursor(cursor);
}

// --- TRichTextEditor ---

TRichTextEditor::TRichTextEditor(QWidget* AParent) : TBaseToolForm(AParent) {}

// Returns null for a name no action has. The update methods dereference the result unchecked, so
// the names they use must match those given to MakeAction in FormCreate.
QAction* TRichTextEditor::Action(const QString& AName) const {
  return findChild<QAction*>(AName);
}

// The form becomes the parent, which both owns the action and lets Action() find it by its object
// name. The tag is what StyleClick and AlignClick later switch on. An empty icon name leaves a
// text-only action, as used for menu entries.
QAction* TRichTextEditor::MakeAction(const char* AName, const QString& ACaption, int ATag,
                                     const QString& AIcon) {
  auto* action = new QAction(ACaption, this);
  action->setObjectName(QLatin1String(AName));
  action->setToolTip(ACaption);
  SetObjectTag(action, ATag);
  if (!AIcon.isEmpty() && ResourceModule()) {
    // With colour icons switched off, "rtf-bold" is looked up as "rtf-bold-plain", so each icon
    // name needs both variants.
    const bool colour = Settings().UseColorIcon;
    action->setIcon(NamedIcon(colour ? AIcon : AIcon + QStringLiteral("-plain")));
  }
  return action;
}

// Evaluated anew on each call, so the size presets and the date and time formats follow the
// settings at the moment of the click, whereas the button height and icon style are taken once in
// FormCreate. The defaults derive from the form font: at 10 points they are 10, 14 and 18.
TRichTextSettings TRichTextEditor::Settings() const {
  TRichTextSettings defaults;
  defaults.FontSizeDefault = FormFontSize();
  defaults.FontSizeMiddle = FormFontSize() + 4;
  defaults.FontSizeLarge = FormFontSize() + 8;
  return ReadRichTextSettings(LocalSetting(), defaults);
}

// The form font's size in points, also when the font was given in pixels.
int TRichTextEditor::FormFontSize() const {
  return QFontInfo(font()).pointSize();
}

int TRichTextEditor::FontSizeDefault() const {
  return Settings().FontSizeDefault;
}
int TRichTextEditor::FontSizeMiddle() const {
  return Settings().FontSizeMiddle;
}
int TRichTextEditor::FontSizeLarge() const {
  return Settings().FontSizeLarge;
}

// The order matters: the editor exists before the actions that connect to its slots, the actions
// exist before the menus and toolbar that show them, and the state signals are connected near the
// end, when every widget UpdateToolState touches is in place.
void TRichTextEditor::FormCreate() {
  TBaseToolForm::FormCreate();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FRtfToolbar = new QToolBar(this);
  FRtfToolbar->setObjectName(QStringLiteral("RtfToolbar"));
  const int buttonHeight = Settings().ToolButtonHeight;
  FRtfToolbar->setIconSize(QSize(18, 18));
  FRtfToolbar->setFixedHeight(buttonHeight + 4);

  FEditor = new TRichEdit(this);
  FEditor->setObjectName(QStringLiteral("Editor"));
  QFont editorFont = font();
  FEditor->setFont(editorFont);
  // UpdateToolState and SizeStep fall back on this default font for text that carries no family or
  // size of its own.
  FEditor->document()->setDefaultFont(editorFont);
  QPalette editorColors = FEditor->palette();
  // Text without a foreground property is reported as black in the colour box, so the palette has
  // to paint it black whatever the desktop theme says.
  editorColors.setColor(QPalette::Text, Qt::black);
  FEditor->setPalette(editorColors);
  // Makes Qt emit customContextMenuRequested in place of showing QTextEdit's built-in menu;
  // FPopupEditor is opened from that signal below.
  FEditor->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* bottom = new QWidget(this);
  bottom->setObjectName(QStringLiteral("PanelBottom"));
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(4, 2, 4, 2);
  FLabelFontInfo = new QLabel(bottom);
  FLabelFontInfo->setObjectName(QStringLiteral("LabelFontInfo"));
  FLabelCursorPos = new QLabel(bottom);
  FLabelCursorPos->setObjectName(QStringLiteral("LabelCursorPos"));
  bottomLayout->addWidget(FLabelFontInfo, 1);
  bottomLayout->addWidget(FLabelCursorPos);
  layout->addWidget(FRtfToolbar);
  layout->addWidget(FEditor, 1);
  layout->addWidget(bottom);

  // Actions with their captions and tags.
  QAction* bold = MakeAction("ActionBold", QStringLiteral("太字"), 1, QStringLiteral("rtf-bold"));
  QAction* italic =
      MakeAction("ActionItalic", QStringLiteral("斜体"), 2, QStringLiteral("rtf-italic"));
  QAction* underline =
      MakeAction("ActionUnderline", QStringLiteral("下線"), 3, QStringLiteral("rtf-underline"));
  QAction* strikeout = MakeAction("ActionStrikeout", QStringLiteral("打ち消し線"), 4,
                                  QStringLiteral("rtf-strikeout"));
  // Tags 1 to 4 select the property in StyleClick. The signal used is triggered, which
  // setChecked() does not emit, so refreshing the buttons from the cursor does not reapply a
  // style.
  for (QAction* style : {bold, italic, underline, strikeout}) {
    style->setCheckable(true);
    connect(style, &QAction::triggered, this, Guarded([this, style] { StyleClick(style); }));
  }
  QAction* fontAction = MakeAction("ActionFont", QStringLiteral("フォント..."), 5, QString());
  connect(fontAction, &QAction::triggered, this, Guarded([this] { FontClick(); }));
  QAction* undo = MakeAction("ActionUndo", QStringLiteral("元に戻す"), 6, QString());
  QAction* cut = MakeAction("ActionCut", QStringLiteral("切り取り"), 7, QString());
  QAction* copy = MakeAction("ActionCopy", QStringLiteral("コピー"), 8, QString());
  QAction* paste = MakeAction("ActionPaste", QStringLiteral("貼り付け"), 9, QString());
  QAction* selectAll = MakeAction("ActionSelectAll", QStringLiteral("全て選択"), 10, QString());
  // These go straight to the editor's slots; UpdateEnabled greys out undo, cut, copy and paste
  // when they would have nothing to work on.
  connect(undo, &QAction::triggered, FEditor, &QTextEdit::undo);
  connect(cut, &QAction::triggered, FEditor, &QTextEdit::cut);
  connect(copy, &QAction::triggered, FEditor, &QTextEdit::copy);
  connect(paste, &QAction::triggered, FEditor, &QTextEdit::paste);
  connect(selectAll, &QAction::triggered, FEditor, &QTextEdit::selectAll);

  // A QActionGroup is exclusive by default, so checking one alignment unchecks the other two, and
  // UpdateToolState needs to check just one of them.
  FAlignGroup = new QActionGroup(this);
  QAction* left = MakeAction("ActionLeft", QStringLiteral("左揃え"), 0, QStringLiteral("rtf-left"));
  QAction* center =
      MakeAction("ActionCenter", QStringLiteral("中央揃え"), 2, QStringLiteral("rtf-center"));
  QAction* right =
      MakeAction("ActionRight", QStringLiteral("右揃え"), 1, QStringLiteral("rtf-right"));
  // The tags read by AlignClick are 0 for left, 1 for right and 2 for centre, which is not the
  // order of the buttons.
  for (QAction* align : {left, center, right}) {
    align->setCheckable(true);
    FAlignGroup->addAction(align);
    connect(align, &QAction::triggered, this, Guarded([this, align] { AlignClick(align); }));
  }
  QAction* bullets =
      MakeAction("ActionBullets", QStringLiteral("箇条書き"), 0, QStringLiteral("rtf-bullets"));
  bullets->setCheckable(true);
  connect(bullets, &QAction::triggered, this,
          Guarded([this](bool AChecked) { BulletClick(AChecked); }));

  QAction* sizeDef = MakeAction("ActionSizeDef", QStringLiteral("標準の文字サイズ"), 1, QString());
  QAction* sizeMiddle =
      MakeAction("ActionSizeMiddle", QStringLiteral("少し大きい文字サイズ"), 2, QString());
  QAction* sizeLarge =
      MakeAction("ActionSizeLarge", QStringLiteral("大きい文字サイズ"), 3, QString());
  // The size is asked for inside the lambda, at click time, so a changed preset applies without
  // rebuilding the form.
  connect(sizeDef, &QAction::triggered, this, Guarded([this] { SetSize(FontSizeDefault()); }));
  connect(sizeMiddle, &QAction::triggered, this, Guarded([this] { SetSize(FontSizeMiddle()); }));
  connect(sizeLarge, &QAction::triggered, this, Guarded([this] { SetSize(FontSizeLarge()); }));
  QAction* sizeDown = MakeAction("ActionSizeDown", QStringLiteral("文字を小さくする"), -1,
                                 QStringLiteral("rtf-smaller"));
  QAction* sizeUp = MakeAction("ActionSizeUp", QStringLiteral("文字を大きくする"), 1,
                               QStringLiteral("rtf-larger"));
  connect(sizeDown, &QAction::triggered, this, Guarded([this] { SizeStep(-1); }));
  connect(sizeUp, &QAction::triggered, this, Guarded([this] { SizeStep(1); }));

  QAction* print = MakeAction("ActionPrint", QStringLiteral("印刷..."), 0, QString());
  QAction* exportAction =
      MakeAction("ActionExport", QStringLiteral("エクスポート..."), 0, QString());
  QAction* defaults =
      MakeAction("ActionDefaultSetting", QStringLiteral("標準の文字"), 0, QString());
  QAction* insertDate = MakeAction("ActionInsertDate", QStringLiteral("日付の挿入"), 0, QString());
  QAction* insertTime = MakeAction("ActionInsertTime", QStringLiteral("時刻の挿入"), 0, QString());
  connect(print, &QAction::triggered, this, Guarded([this] { Print(); }));
  connect(exportAction, &QAction::triggered, this, Guarded([this] { Export(); }));
  connect(defaults, &QAction::triggered, this, Guarded([this] { DefaultSettingClick(); }));
  // insertText replaces a selection if there is one. The cursor is a copy, but it edits the shared
  // document, and the editor's own cursor moves along with the change.
  connect(insertDate, &QAction::triggered, this, Guarded([this] {
            FEditor->textCursor().insertText(FormatDateTime(Settings().InsertDateFormat, Date()));
          }));
  connect(insertTime, &QAction::triggered, this, Guarded([this] {
            FEditor->textCursor().insertText(FormatDateTime(Settings().InsertTimeFormat, Now()));
          }));

  FColorBox = new QComboBox(FRtfToolbar);
  FColorBox->setObjectName(QStringLiteral("ColorBox"));
  // The colour travels as item data, which ColorChanged reads back and UpdateToolState searches,
  // so the displayed names can change freely.
  for (const auto& [name, color] : StandardColors()) FColorBox->addItem(Swatch(color), name, color);
  // activated comes from the user's choice and not from setCurrentIndex(), and it also fires when
  // the same entry is picked again, so a colour already shown can still be applied to a new
  // selection.
  connect(FColorBox, &QComboBox::activated, this,
          Guarded([this](int AIndex) { ColorChanged(AIndex); }));

  FPopupTemplate = new QMenu(this);
  FPopupTemplate->setObjectName(QStringLiteral("PopupTemplate"));
  FPopupTemplate->addAction(insertDate);
  FPopupTemplate->addAction(insertTime);
  // The template text has no action behind it yet.
  FPopupTemplate->addAction(QStringLiteral("定型文の挿入"))->setEnabled(false);
  FPopupElse = new QMenu(this);
  FPopupElse->setObjectName(QStringLiteral("PopupElse"));
  FPopupElse->addAction(defaults);
  FPopupElse->addSeparator();
  FPopupElse->addAction(print);
  FPopupElse->addAction(exportAction);

  FRtfToolbar->addActions({bold, italic, underline, strikeout});
  FRtfToolbar->addSeparator();
  FRtfToolbar->addActions({sizeDown, sizeUp});
  FRtfToolbar->addWidget(FColorBox);
  FRtfToolbar->addSeparator();
  FRtfToolbar->addActions({left, center, right});
  FRtfToolbar->addSeparator();
  FRtfToolbar->addAction(bullets);
  FRtfToolbar->addSeparator();
  auto dropDown = [this](const char* AName, const QString& AIcon, const QString& ACaption,
                         QMenu* AMenu) {
    auto* button = new QToolButton(FRtfToolbar);
    button->setObjectName(QLatin1String(AName));
    button->setToolTip(ACaption);
    button->setMenu(AMenu);
    // The button has no action of its own, so pressing it opens the menu at once.
    button->setPopupMode(QToolButton::InstantPopup);
    const bool colour = Settings().UseColorIcon;
    button->setIcon(NamedIcon(colour ? AIcon : AIcon + QStringLiteral("-plain")));
    FRtfToolbar->addWidget(button);
  };
  dropDown("ButtonTemplate", QStringLiteral("rtf-insert"), QStringLiteral("挿入"), FPopupTemplate);
  dropDown("ButtonElse", QStringLiteral("rtf-else"), QStringLiteral("その他"), FPopupElse);

  FPopupEditor = new QMenu(this);
  FPopupEditor->setObjectName(QStringLiteral("PopupEditor"));
  FPopupEditor->addAction(undo);
  FPopupEditor->addSeparator();
  FPopupEditor->addActions({cut, copy, paste});
  FPopupEditor->addSeparator();
  FPopupEditor->addAction(QStringLiteral("定型文の挿入"))->setEnabled(false);
  FPopupEditor->addSeparator();
  FPopupEditor->addAction(selectAll);
  QMenu* sizes = FPopupEditor->addMenu(QStringLiteral("文字サイズ"));
  sizes->addActions({sizeDef, sizeMiddle, sizeLarge});
  sizes->addSeparator();
  sizes->addActions({sizeUp, sizeDown});
  FPopupEditor->addAction(fontAction);
  // The enabled states are refreshed just before the menu appears. For a scroll area such as
  // QTextEdit, Qt reports the position in viewport coordinates, hence the mapping through
  // viewport().
  connect(FEditor, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint& APos) {
            UpdateEnabled();
            FPopupEditor->popup(FEditor->viewport()->mapToGlobal(APos));
          }));

  connect(FEditor, &QTextEdit::cursorPositionChanged, this, Guarded([this] { UpdateToolState(); }));
  connect(FEditor, &QTextEdit::currentCharFormatChanged, this,
          Guarded([this] { UpdateToolState(); }));
  connect(FEditor, &QTextEdit::selectionChanged, this, Guarded([this] { UpdateEnabled(); }));
  connect(FEditor, &QTextEdit::undoAvailable, this, Guarded([this] { UpdateEnabled(); }));
  // The clipboard can change while another program is in front, so the paste action listens to it
  // directly and does not wait for an editor signal.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
          Guarded([this] { UpdateEnabled(); }));
  FColorBox->setCurrentIndex(0);
  UpdateToolState();
  UpdateEnabled();
}

// The flag belongs to the document: Qt raises it on edits, and undoing back to the unmodified
// state lowers it again.
bool TRichTextEditor::Modified() const {
  return FEditor->document()->isModified();
}

void TRichTextEditor::SetModified(bool AValue) {
  FEditor->document()->setModified(AValue);
  UpdateToolState();
}

// Mirrors the format at the cursor into the tools. FUpdating stays raised until the labels are
// written, so a handler reached through these changes returns early and does not write the
// displayed state back into the text.
void TRichTextEditor::UpdateToolState() {
  FUpdating = true;
  const QTextCursor cursor = FEditor->textCursor();
  const QTextCharFormat format = FEditor->currentCharFormat();
  // Weights from DemiBold (600) upwards count as bold; Medium (500) does not.
  Action(QStringLiteral("ActionBold"))->setChecked(format.fontWeight() >= QFont::DemiBold);
  Action(QStringLiteral("ActionItalic"))->setChecked(format.fontItalic());
  Action(QStringLiteral("ActionUnderline"))->setChecked(format.fontUnderline());
  Action(QStringLiteral("ActionStrikeout"))->setChecked(format.fontStrikeOut());
  Action(QStringLiteral("ActionBullets"))->setChecked(cursor.currentList() != nullptr);
  const Qt::Alignment alignment = cursor.blockFormat().alignment();
  // Centre is tested first, then right; everything else, justified text included, shows as left.
  // Testing single bits ignores the AlignAbsolute flag that AlignClick adds.
  const char* align = alignment & Qt::AlignHCenter ? "ActionCenter"
                      : alignment & Qt::AlignRight ? "ActionRight"
                                                   : "ActionLeft";
  Action(QLatin1String(align))->setChecked(true);
  // An unset foreground brush would not give a meaningful colour, so the property is tested first
  // and its absence is read as black.
  const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                           ? format.foreground().color()
                           : QColor(Qt::black);
  // A colour outside the standard list gives -1 and leaves the box on its previous entry.
  const int colorIndex = FColorBox->findData(color);
  if (colorIndex >= 0) FColorBox->setCurrentIndex(colorIndex);
  // A format may list several families; the first one is shown.
  const QString family = format.hasProperty(QTextFormat::FontFamilies)
                             ? format.property(QTextFormat::FontFamilies).toStringList().value(0)
                             : FEditor->document()->defaultFont().family();
  const double size = format.hasProperty(QTextFormat::FontPointSize)
                          ? format.fontPointSize()
                          : FEditor->document()->defaultFont().pointSizeF();
  FLabelFontInfo->setText(family + QStringLiteral(" : ") + QString::number(size));
  const QTextBlock block = cursor.block();
  const int inBlock = cursor.position() - block.position();
  int line = block.firstLineNumber();
  int column = inBlock;
  // A block not laid out yet has no lines; the position then falls back to the block's first line
  // and the offset from the block's start.
  if (QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
    const QTextLine textLine = layout->lineForTextPosition(inBlock);
    if (textLine.isValid()) {
      line += textLine.lineNumber();
      column = inBlock - textLine.textStart();
    }
  }
  FLabelCursorPos->setText(QStringLiteral("%1 行  %2 桁").arg(line + 1).arg(column + 1));
  FUpdating = false;
  UpdateEnabled();
}

// Does not depend on FUpdating, since enabling an action changes no text; it can therefore be
// called from any signal.
void TRichTextEditor::UpdateEnabled() {
  const bool selected = FEditor->textCursor().hasSelection();
  Action(QStringLiteral("ActionCut"))->setEnabled(selected);
  Action(QStringLiteral("ActionCopy"))->setEnabled(selected);
  Action(QStringLiteral("ActionUndo"))->setEnabled(FEditor->document()->isUndoAvailable());
  Action(QStringLiteral("ActionPaste"))->setEnabled(FEditor->canPaste());
}

// Only the properties set in AFormat change and all others stay, which is why callers build a
// nearly empty format. With a selection it applies to the selected text, without one to what is
// typed next. The tools are refreshed explicitly afterwards.
void TRichTextEditor::MergeFormat(const QTextCharFormat& AFormat) {
  FEditor->mergeCurrentCharFormat(AFormat);
  UpdateToolState();
}

void TRichTextEditor::StyleClick(QAction* AAction) {
  if (FUpdating) return;
  QTextCharFormat format;
  // Qt toggles a checkable action before emitting triggered, so this is already the wanted new
  // state.
  const bool on = AAction->isChecked();
  switch (ObjectTag(AAction)) {
    case 1:
      // Switching off writes Normal explicitly: a merge cannot remove a property, so leaving the
      // weight out would keep the text bold.
      format.setFontWeight(on ? QFont::Bold : QFont::Normal);
      break;
    case 2:
      format.setFontItalic(on);
      break;
    case 3:
      format.setFontUnderline(on);
      break;
    default:
      format.setFontStrikeOut(on);
      break;
  }
  MergeFormat(format);
}

void TRichTextEditor::AlignClick(QAction* AAction) {
  if (FUpdating) return;
  const int tag = ObjectTag(AAction);
  // AlignAbsolute keeps left and right literal; without it Qt mirrors them in right-to-left
  // paragraphs.
  FEditor->setAlignment(tag == 2   ? Qt::AlignHCenter
                        : tag == 1 ? Qt::AlignRight | Qt::AlignAbsolute
                                   : Qt::AlignLeft | Qt::AlignAbsolute);
  UpdateToolState();
}

// Switching on puts all selected paragraphs into one new disc list; switching off walks the blocks
// from the start to the end of the selection. The edit block makes either a single undo step.
void TRichTextEditor::BulletClick(bool AChecked) {
  if (FUpdating) return;
  QTextCursor cursor = FEditor->textCursor();
  cursor.beginEditBlock();
  if (AChecked) {
    cursor.createList(QTextListFormat::ListDisc);
  } else if (QTextList* list = cursor.currentList()) {
    const QTextBlock first = FEditor->document()->findBlock(cursor.selectionStart());
    const QTextBlock last = FEditor->document()->findBlock(cursor.selectionEnd());
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
      if (block.textList() == list) list->remove(block);
      // The format is read after the removal: one read earlier would still name the list and
      // setting it would put the block back. QTextList::remove passes the list's indent on to the
      // block, so it is reset to 0 or the paragraph would stay shifted.
      QTextBlockFormat plain = block.blockFormat();
      plain.setIndent(0);
      QTextCursor(block).setBlockFormat(plain);
      // Tested after the work so that the last block is included; without a selection first equals
      // last and one pass is made.
      if (block == last) break;
    }
  }
  cursor.endEditBlock();
  UpdateToolState();
}

// Starts from the size at the cursor and gives the whole selection the one resulting size, so
// mixed sizes become equal. Fractions are cut before the step: 10.5 becomes 11 going up and 9
// going down. The lower bound is 1, because a point size must be positive.
void TRichTextEditor::SizeStep(int AStep) {
  if (FUpdating) return;
  const QTextCharFormat current = FEditor->currentCharFormat();
  const double size = current.hasProperty(QTextFormat::FontPointSize)
                          ? current.fontPointSize()
                          : FEditor->document()->defaultFont().pointSizeF();
  SetSize(std::max(1, static_cast<int>(size) + AStep));
}

void TRichTextEditor::SetSize(int ASize) {
  QTextCharFormat format;
  format.setFontPointSize(ASize);
  MergeFormat(format);
}

void TRichTextEditor::ColorChanged(int AIndex) {
  if (FUpdating || AIndex < 0) return;
  QTextCharFormat format;
  format.setForeground(FColorBox->itemData(AIndex).value<QColor>());
  MergeFormat(format);
  // Choosing from the box moved the keyboard focus there; it goes back so that typing continues in
  // the text.
  FEditor->setFocus();
}

void TRichTextEditor::FontClick() {
  QFontDialog dialog(FEditor->currentCharFormat().font(), this);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (RunModal(dialog) != mrOk) return;
  QTextCharFormat format;
  // setFont fills in the font's properties together, so the dialog's family, size, weight, slant,
  // underline and strike-out all replace those of the selection. Cancelling returns earlier and
  // changes nothing.
  format.setFont(dialog.selectedFont());
  MergeFormat(format);
  FEditor->setFocus();
}

// Writes every character property explicitly, because MergeFormat leaves absent ones as they are.
// The text therefore carries the form's font as its own format. Alignment and bullets belong to
// the paragraph and stay.
void TRichTextEditor::DefaultSettingClick() {
  QTextCharFormat format;
  format.setFontFamilies({font().family()});
  format.setFontPointSize(font().pointSizeF());
  format.setFontWeight(QFont::Normal);
  format.setFontItalic(false);
  format.setFontUnderline(false);
  format.setFontStrikeOut(false);
  format.setForeground(QColor(Qt::black));
  MergeFormat(format);
}

void TRichTextEditor::Print() {
  // The program's print dialog and printer, so the PDF printer is offered here too.
  if (!GetPelokPrintDialog().Execute()) return;
  QPrinter& printer = Printers().Printer();
  // The name has to be set before print() starts the job.
  printer.setDocName(Title());
  FEditor->print(&printer);
  Printers().JobDone();
}

// The dialog's filter influences just the suffix; the suffix of the final name decides the format
// written. A failure to open or write is thrown, so a direct caller must expect EInOutError, while
// the menu action runs inside Guarded.
void TRichTextEditor::Export() {
  QFileDialog dialog(this, QStringLiteral("エクスポート"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({RtfFilter, TextFilter});
  dialog.setDefaultSuffix(QStringLiteral("rtf"));
  // The title is free text, so characters a file name cannot hold are removed before it is
  // suggested.
  dialog.selectFile(RemoveInvalidFileNameChars(Title()) + QStringLiteral(".rtf"));
  // Qt appends the default suffix to a name typed without one. With the text filter chosen, "memo"
  // thus becomes "memo.txt" and is written as plain text.
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          Guarded([&dialog](const QString& AFilter) {
            dialog.setDefaultSuffix(AFilter == TextFilter ? QStringLiteral("txt")
                                                          : QStringLiteral("rtf"));
          }));
  if (RunModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  const QString fileName = dialog.selectedFiles().first();
  QByteArray data;
  // "memo.TXT" is written as text, any other suffix gets RTF content.
  if (QFileInfo(fileName).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
    QString text = FEditor->toPlainText();
    // Line breaks inside a paragraph are first turned into '\n', then every '\n' into CR LF; in
    // the opposite order they would miss the CR. Two lines a and b come out as "a\r\nb\r\n", the
    // last line being ended too.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    data = EncodeCp932(text + QStringLiteral("\r\n"));
  } else {
    // toLatin1 cannot represent characters beyond Latin-1, so the RTF has to hold them in escaped
    // form.
    data = DocumentRtf(*FEditor->document()).toLatin1();
  }
  QFile file(fileName);
  // A short write counts as a failure as well, so a full disk does not pass for a finished export.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
    throw EInOutError(
        QStringLiteral("ファイルに書き込めません: %1 (%2)").arg(fileName, file.errorString()));
}

}  // namespace pelok
