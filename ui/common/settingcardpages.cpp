// The settings dialog's pages for the member card reader-writer (カードシステム): the device
// type and port, the print orientation and offset, the write confirmation and the lines
// printed on a card; and for the contactless IC card reader (ICカード).

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/settings/cardreadersettings.h"
#include "databases/settings/programsettings.h"
#include "devices/cardreader.h"
#include "devices/icreader.h"
#include "lib/placeholders.h"
#include "lib/stringlist.h"
#include "ui/common/settingbinding.h"
#include "ui/common/settingpages.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The card preview: room for the card either way round, and the empty band above the
// drawing's positions that the preview leaves out.
constexpr QSize CardPreviewSize(132, 124);
// Taken off each drawing position: the upright card's top at y 60 lands at 8 and its bottom at 160
// lands at 108, inside the preview's 124.
constexpr int CardPreviewLift = 52;

// The controls are split over two bindings because the values live in two stores: device, port,
// orientation, offset and confirmation go through FReader to Local(), the printed lines through
// FSystem to Shared(). The preview and the device page follow the controls.
class TCardReaderSettingPage : public TSettingPage {
 public:
  explicit TCardReaderSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssCardReader, QStringLiteral("SheetCardReader"),
                     QStringLiteral("カードシステム")) {
    QWidget* sheet = Sheet();
    auto* layout = new QVBoxLayout(sheet);
    auto* top = new QGridLayout;
    AddSettingLabel(top, 0, 0, QStringLiteral("機器の種類"));
    FType = NewCombo(sheet, QStringLiteral("ComboCardReaderType"), 160);
    top->addWidget(FType, 0, 1);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);
    // One page per kind of device; the type picks it, the tabs never show.
    FPages = new QStackedWidget(sheet);
    FPages->setObjectName(QStringLiteral("PageCardReader"));
    auto* natec = new QWidget(FPages);
    natec->setObjectName(QStringLiteral("SheetCardReaderNatec"));
    auto* natecLayout = new QHBoxLayout(natec);
    natecLayout->setContentsMargins(0, 0, 0, 0);
    natecLayout->addWidget(new QLabel(QStringLiteral("接続先 "), natec));
    FPort = NewEdit(natec, QStringLiteral("EBoxCardReaderNatecDeviceName"), 160);
    natecLayout->addWidget(FPort);
    natecLayout->addStretch();
    // A page's place in the stack must match its type's place in the list, since TypeChange uses
    // the combo's index as the page index. This one is page 0, for the first type.
    FPages->addWidget(natec);
    layout->addWidget(FPages);

    auto* print = new QGroupBox(QStringLiteral("カードの向き"), sheet);
    auto* printLayout = new QGridLayout(print);
    FStyle = new QButtonGroup(print);
    FVertical = new QRadioButton(QStringLiteral("縦"), print);
    FVertical->setObjectName(QStringLiteral("RadioCardSystemPrintStyle_H"));
    FHorizontal = new QRadioButton(QStringLiteral("横"), print);
    FHorizontal->setObjectName(QStringLiteral("RadioCardSystemPrintStyle_V"));
    FStyle->addButton(FVertical, 0);
    FStyle->addButton(FHorizontal, 1);
    printLayout->addWidget(FVertical, 0, 0);
    printLayout->addWidget(FHorizontal, 0, 1);
    AddSettingLabel(printLayout, 1, 0, QStringLiteral("x:"));
    FPosX = NewEdit(print, QStringLiteral("EBoxCardSystemPrintPosX"), 64);
    printLayout->addWidget(FPosX, 1, 1);
    AddSettingLabel(printLayout, 2, 0, QStringLiteral("y:"));
    FPosY = NewEdit(print, QStringLiteral("EBoxCardSystemPrintPosY"), 64);
    printLayout->addWidget(FPosY, 2, 1);
    for (QLineEdit* edit : {FPosX, FPosY}) TSettingDialog::SetDigitsOnly(edit);
    FLabelX = new QLabel(print);
    FLabelX->setObjectName(QStringLiteral("LabelCardSystemXDesc"));
    FLabelY = new QLabel(print);
    FLabelY->setObjectName(QStringLiteral("LabelCardSystemYDesc"));
    printLayout->addWidget(FLabelX, 1, 2);
    printLayout->addWidget(FLabelY, 2, 2);
    // The card in the chosen orientation with its printable area in print units.
    auto* preview = new QWidget(print);
    preview->setObjectName(QStringLiteral("PanelCardPreview"));
    preview->setFixedSize(CardPreviewSize);
    FShapeCard = new QFrame(preview);
    FShapeCard->setObjectName(QStringLiteral("ShapeCard"));
    FShapeCard->setFrameShape(QFrame::Box);
    FShapeCard->setAutoFillBackground(true);
    FShapeCard->setBackgroundRole(QPalette::Base);
    FCardX = new QLabel(preview);
    FCardX->setObjectName(QStringLiteral("LabelCardSystemX"));
    FCardY = new QLabel(preview);
    FCardY->setObjectName(QStringLiteral("LabelCardSystemY"));
    printLayout->addWidget(preview, 0, 3, 3, 1);
    printLayout->setColumnStretch(4, 1);
    layout->addWidget(print);

    // The setting means the opposite of the caption: the caption offers to show the confirmation,
    // the setting hides it. The binding turns the value round in both directions.
    FHideConfirm = NewCheck(sheet, QStringLiteral("CBoxHideConfirm"),
                            QStringLiteral("書込時に確認画面を表示"));
    layout->addWidget(FHideConfirm);
    auto* lines = new QGroupBox(QStringLiteral("印字内容"), sheet);
    auto* linesLayout = new QVBoxLayout(lines);
    FReplaceWord = new QPushButton(QStringLiteral("置換文字"), lines);
    FReplaceWord->setObjectName(QStringLiteral("ButtonCardSystemReplaceWord"));
    linesLayout->addWidget(FReplaceWord, 0, Qt::AlignLeft);
    FPrintLines = new QPlainTextEdit(lines);
    FPrintLines->setObjectName(QStringLiteral("MBoxCardSystemPrintLine"));
    linesLayout->addWidget(FPrintLines);
    layout->addWidget(lines, 1);
    FPopupReplaceWord = new QMenu(sheet);
    FPopupReplaceWord->setObjectName(QStringLiteral("PopupReplaceWord"));

    // This also runs while Load clears and refills the list, with whatever index stands at that
    // moment, so TypeChange has to cope with no selection.
    QObject::connect(FType, &QComboBox::currentIndexChanged, sheet,
                     Guarded([this] { TypeChange(); }));
    // idClicked comes from a user's click alone, not from setChecked, so Load has to draw the
    // preview itself.
    QObject::connect(FStyle, &QButtonGroup::idClicked, sheet,
                     Guarded([this] { UpdateCardPreview(); }));
    QObject::connect(
        FReplaceWord, &QPushButton::clicked, sheet, Guarded([this] {
          FPopupReplaceWord->popup(FReplaceWord->mapToGlobal(QPoint(0, FReplaceWord->height())));
        }));
    // One connection on the menu serves every word, including those InitControls adds later; the
    // action's text is the word to insert.
    QObject::connect(FPopupReplaceWord, &QMenu::triggered, sheet,
                     Guarded([this](QAction* AAction) { InsertWord(AAction->text()); }));
    // Must follow the creation of the controls: Bind copies the pointer it is given, so FPort has
    // to be set by now.
    BindControls();
  }

  bool CanShow() const override { return ReadCardReaderSettings(Local()).Enabled; }
  QString HiddenNote() const override {
    return DeviceSwitchNote(Caption(), QStringLiteral("カードシステム"));
  }

  // Appends to the menu without clearing it, so a second call would list each word twice.
  void InitControls() override {
    TStringList words;
    TReplaceCategories categories;
    for (TReplaceCategory category : {rcReceipt, rcCard, rcMail}) categories.Include(category);
    ReplaceManager().GetWords(categories, words);
    for (int i = 0; i < words.Count(); ++i) FPopupReplaceWord->addAction(words.Strings(i));
  }

  // The type names must be in the list before FReader.Load, which finds the stored type by its
  // text. TypeChange and UpdateCardPreview are called outright because a load may leave the index
  // as it was, and a radio button checked from code sends no click.
  void Load(TSettingLoadStep AStep) override {
    if (AStep != lsCardReader) return;
    TStringList names;
    GetCardReaderNames(&names);
    FType->clear();
    for (int i = 0; i < names.Count(); ++i) FType->addItem(names.Strings(i));
    FReader.Load(Local());
    TypeChange();
    FSystem.Load(Shared());
    UpdateCardPreview();
  }

  void Save() override {
    FReader.Save(Local());
    FSystem.Save(Shared());
  }

 private:
  void BindControls() {
    // A stored type missing from the list gives findText -1 and selects none. The binding takes
    // its comparison text after that, so a save leaves the stored type alone until the user picks
    // one.
    FReader.Add(
        [this](const TCardReaderSettings& A) { FType->setCurrentIndex(FType->findText(A.Type)); },
        [this](TCardReaderSettings& A) { A.Type = FType->currentText(); });
    FReader.Bind(FPort, &TCardReaderSettings::Port);
    // Styles below 2 show as upright, the others as sideways, and a save knows just 1 and 3. A
    // stored 0 still survives an untouched save: the binding recorded 1 after the load, reads 1
    // again and sees no change.
    FReader.Add(
        [this](const TCardReaderSettings& A) {
          (A.PrintStyle < 2 ? FVertical : FHorizontal)->setChecked(true);
        },
        [this](TCardReaderSettings& A) { A.PrintStyle = FVertical->isChecked() ? 1 : 3; });
    FReader.Add(
        [this](const TCardReaderSettings& A) { FPosX->setText(QString::number(A.PrintPosX)); },
        [this](TCardReaderSettings& A) { A.PrintPosX = SettingTextToInt(FPosX->text(), 0); });
    FReader.Add(
        [this](const TCardReaderSettings& A) { FPosY->setText(QString::number(A.PrintPosY)); },
        [this](TCardReaderSettings& A) { A.PrintPosY = SettingTextToInt(FPosY->text(), 0); });
    // Checked: ask before writing.
    FReader.Add([this](const TCardReaderSettings& A) { FHideConfirm->setChecked(!A.HideConfirm); },
                [this](TCardReaderSettings& A) { A.HideConfirm = !FHideConfirm->isChecked(); });
    FSystem.Add([this](const TCardSystemSettings& A) { FPrintLines->setPlainText(A.PrintLines); },
                [this](TCardSystemSettings& A) {
                  // Every line ends with a line break.
                  A.PrintLines.clear();
                  // The memo returns LF breaks while the stored text uses CR LF, so the text is
                  // split and rebuilt: A and B on two lines are stored as A, CR LF, B, CR LF.
                  const QString memo = FPrintLines->toPlainText();
                  // Splitting an empty text still gives one empty piece, so without this test an
                  // emptied memo would store a lone line break.
                  if (!memo.isEmpty())
                    for (const QString& line : memo.split(QLatin1Char('\n')))
                      A.PrintLines += line + QStringLiteral("\r\n");
                });
  }

  // Shows the connection settings of the chosen type. With one page in the stack, index 0 shows
  // it; -1, or 1 and up, hides the stack.
  void TypeChange() {
    const int index = FType->currentIndex();
    FPages->setVisible(index >= 0 && index < FPages->count());
    if (FPages->isVisible()) FPages->setCurrentIndex(index);
  }
  // Redraws the sketch for the checked orientation. Sideways is the upright card turned a quarter
  // to the left: x, which ran to the right, runs up, and y, which ran down, runs to the right.
  // Rectangle, axis labels and hint texts must be changed together to stay in agreement.
  void UpdateCardPreview() {
    const bool vertical = FVertical->isChecked();
    // Positions as on the card's drawing, lifted by the empty band above it.
    const QPoint lift(0, CardPreviewLift);
    FShapeCard->setGeometry(vertical ? QRect(QPoint(32, 60) - lift, QSize(66, 100))
                                     : QRect(QPoint(16, 76) - lift, QSize(100, 66)));
    FCardX->setText(vertical ? QStringLiteral("x → 304") : QStringLiteral("304\n ↑\n  x"));
    FCardX->move((vertical ? QPoint(40, 64) : QPoint(20, 80)) - lift);
    FCardY->setText(vertical ? QStringLiteral("  y\n ↓\n459") : QStringLiteral("y → 459"));
    FCardY->move((vertical ? QPoint(44, 86) : QPoint(56, 88)) - lift);
    // No layout resizes these labels, so a new text needs adjustSize or it would be cut to the old
    // size; raise keeps them in front of the card.
    for (QLabel* label : {FCardX, FCardY}) {
      label->adjustSize();
      label->raise();
    }
    FLabelX->setText(vertical ? QStringLiteral("増やすと右に移動")
                              : QStringLiteral("増やすと上に移動"));
    FLabelY->setText(vertical ? QStringLiteral("増やすと下に移動")
                              : QStringLiteral("増やすと右に移動"));
  }
  // Inserts at the cursor, replacing a selection, and gives the focus back so that typing goes on
  // behind the word.
  void InsertWord(const QString& AWord) {
    FPrintLines->insertPlainText(AWord);
    FPrintLines->setFocus();
  }

  QComboBox* FType;
  QStackedWidget* FPages;
  QLineEdit* FPort;
  QButtonGroup* FStyle;
  QRadioButton* FVertical;
  QRadioButton* FHorizontal;
  QLineEdit* FPosX;
  QLineEdit* FPosY;
  QLabel* FLabelX;
  QLabel* FLabelY;
  QFrame* FShapeCard;
  QLabel* FCardX;
  QLabel* FCardY;
  QCheckBox* FHideConfirm;
  QPushButton* FReplaceWord;
  QPlainTextEdit* FPrintLines;
  QMenu* FPopupReplaceWord;
  // The bound functions hold this page's address, so the page must not be moved or copied; the
  // factory makes it on the heap.
  TSettingBinding<TCardReaderSettings> FReader{ReadCardReaderSettings, WriteCardReaderSettings};
  TSettingBinding<TCardSystemSettings> FSystem{ReadCardSystemSettings, WriteCardSystemSettings};
};

// The reader names come from the system while the chosen name and the interval come from Local(),
// so the list has to be filled before the binding looks for the stored name in it.
class TICReaderSettingPage : public TSettingPage {
 public:
  explicit TICReaderSettingPage(TSettingDialog& ADialog)
      : TSettingPage(ADialog, ssICReader, QStringLiteral("SheetICReader"),
                     QStringLiteral("ICカード")) {
    QWidget* sheet = Sheet();
    auto* layout = new QVBoxLayout(sheet);
    auto* grid = new QGridLayout;
    AddSettingLabel(grid, 0, 0, QStringLiteral("読み取り機器"));
    FNames = NewCombo(sheet, QStringLiteral("ComboICReaderNames"), 240);
    grid->addWidget(FNames, 0, 1);
    FRefresh = new QPushButton(sheet);
    FRefresh->setObjectName(QStringLiteral("ButtonRefreshICReaderNames"));
    FRefresh->setToolTip(QStringLiteral("機器の一覧を更新します"));
    grid->addWidget(FRefresh, 0, 2);
    AddSettingLabel(grid, 1, 0, QStringLiteral("読み取り間隔[ms] "));
    FInterval = NewEdit(sheet, QStringLiteral("EBoxICReaderInterval"), 64);
    TSettingDialog::SetDigitsOnly(FInterval);
    grid->addWidget(FInterval, 1, 1, Qt::AlignLeft);
    FTest = new QPushButton(QStringLiteral("読み込みテスト"), sheet);
    FTest->setObjectName(QStringLiteral("ButtonICReaderTest"));
    grid->addWidget(FTest, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    layout->addStretch();
    QObject::connect(FRefresh, &QPushButton::clicked, sheet,
                     Guarded([this] { RefreshReaderNames(); }));
    QObject::connect(FTest, &QPushButton::clicked, sheet, Guarded([this] { TestRead(); }));
    // A reader no longer connected selects none and stores the combo's text.
    FLocal.Add(
        [this](const TLocalICReaderSettings& A) {
          FNames->setCurrentIndex(FNames->findText(A.ReaderName));
        },
        [this](TLocalICReaderSettings& A) { A.ReaderName = FNames->currentText(); });
    FLocal.Bind(FInterval, &TLocalICReaderSettings::Interval);
  }

  void InitControls() override {
    for (auto [button, name] : {std::pair{FRefresh, "refresh"}, {FTest, "checkmark"}})
      button->setIcon(NamedIcon(QLatin1String(name)));
  }

  void Load(TSettingLoadStep AStep) override {
    if (AStep != lsICReader) return;
    FNames->setCurrentText(QString());
    RefreshReaderNames();
    FLocal.Load(Local());
  }

  void Save() override { FLocal.Save(Local()); }

  // The readers the system lists now; without readers or the smart-card service the
  // list is empty.
  void RefreshReaderNames() {
    // Clearing the list drops the selection, so the text is kept and looked up again at the end; a
    // reader that has gone gives -1 and no selection.
    const QString current = FNames->currentText();
    FNames->clear();
    try {
      // Made inside the try, so an exception while making the object ends the same way as one from
      // listing: with an empty list and no message.
      TICReader reader;
      reader.UpdateReaderNames();
      for (int i = 0; i < reader.ReaderNames().Count(); ++i)
        FNames->addItem(reader.ReaderNames().Strings(i));
    } catch (const std::exception&) {
      // The list stays empty.
    }
    FNames->setCurrentIndex(FNames->findText(current));
  }

  // Tries the reader now chosen in the list, saved or not. There is no catch here, so an exception
  // from the read leaves through the Guarded wrapper of the click. An empty IDm counts as a failed
  // read.
  void TestRead() {
    if (MessageDlg(QStringLiteral("読み取り機器の上にICカードを置き「OK」を押してください"),
                   mtInformation, mbOK | mbCancel) != mrOk)
      return;
    TICReader reader;
    reader.SetReaderName(FNames->currentText());
    reader.Read();
    ShowMessage(reader.IDm().isEmpty()
                    ? QStringLiteral("カードの読み取りに失敗しました")
                    : QStringLiteral("カードの読み取りに成功しました\r\n\r\nカードID(IDm)\r\n") +
                          reader.IDm());
  }

 private:
  TSettingBinding<TLocalICReaderSettings> FLocal{ReadLocalICReaderSettings,
                                                 WriteLocalICReaderSettings};
  QComboBox* FNames;
  QPushButton* FRefresh;
  QLineEdit* FInterval;
  QPushButton* FTest;
};

}  // namespace

// The class stays hidden in the unnamed namespace; callers get the page through its base class and
// own it.
std::unique_ptr<TSettingPage> NewCardReaderSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TCardReaderSettingPage>(ADialog);
}

std::unique_ptr<TSettingPage> NewICReaderSettingPage(TSettingDialog& ADialog) {
  return std::make_unique<TICReaderSettingPage>(ADialog);
}

}  // namespace pelok
