#pragma once
// A small word processor for formatted memo text: bold, italic, underline, strike-out,
// font, size, colour, alignment and bullets, clipboard, undo, date and time insertion,
// printing and export to an RTF or a plain-text file. Not a dialog: the owning screen
// docks it into a page, gives it a title and reads and writes the text through Editor()
// (ui/controls/richtextdocument.h turns the stored RTF into the editor's document and back)
// and Modified.

#include <QTextEdit>

#include "ui/toolkit/widgets.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace pelok {

struct TRichTextSettings;

// The editing control. Pasted text keeps only what the memo's RTF expresses.
class TRichEdit : public QTextEdit {
 public:
  explicit TRichEdit(QWidget* AParent = nullptr);

  void insertFromMimeData(const QMimeData* ASource) override;
};

class TRichTextEditor : public TBaseToolForm {
 public:
  explicit TRichTextEditor(QWidget* AParent = nullptr);

  TRichEdit* Editor() const { return FEditor; }
  bool Modified() const;
  // Sets the editor's flag and refreshes the tool state.
  void SetModified(bool AValue);

  // The sizes of the three size presets (local settings, section "Rtf").
  int FontSizeDefault() const;
  int FontSizeMiddle() const;
  int FontSizeLarge() const;

  QToolBar* RtfToolbar() const { return FRtfToolbar; }
  QLabel* LabelFontInfo() const { return FLabelFontInfo; }
  QLabel* LabelCursorPos() const { return FLabelCursorPos; }
  QComboBox* ColorBox() const { return FColorBox; }
  QMenu* PopupEditor() const { return FPopupEditor; }
  QMenu* PopupTemplate() const { return FPopupTemplate; }
  QMenu* PopupElse() const { return FPopupElse; }
  // The actions by their names ("ActionBold", "ActionExport", ...).
  QAction* Action(const QString& AName) const;

  // Asks for a file (rich text or, with a ".txt" name of any case, plain CP932 text with
  // CR LF) and writes the editor's content to it.
  void Export();
  void Print();

 protected:
  void FormCreate() override;

 private:
  QAction* MakeAction(const char* AName, const QString& ACaption, int ATag, const QString& AIcon);
  void UpdateToolState();
  void UpdateEnabled();
  void MergeFormat(const QTextCharFormat& AFormat);
  void StyleClick(QAction* AAction);
  void AlignClick(QAction* AAction);
  void BulletClick(bool AChecked);
  void SizeStep(int AStep);
  void SetSize(int ASize);
  void ColorChanged(int AIndex);
  void FontClick();
  void DefaultSettingClick();
  // The editor's section, the font sizes defaulting to the editor's font.
  TRichTextSettings Settings() const;
  int FormFontSize() const;

  bool FUpdating = false;
  TRichEdit* FEditor = nullptr;
  QToolBar* FRtfToolbar = nullptr;
  QLabel* FLabelFontInfo = nullptr;
  QLabel* FLabelCursorPos = nullptr;
  QComboBox* FColorBox = nullptr;
  QMenu* FPopupEditor = nullptr;
  QMenu* FPopupTemplate = nullptr;
  QMenu* FPopupElse = nullptr;
  QActionGroup* FAlignGroup = nullptr;
};

}  // namespace pelok
