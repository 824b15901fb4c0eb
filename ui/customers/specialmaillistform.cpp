/*
 * Shows a shop's reservation notices for one day in a grid, with the selected notice's text beside
 * it. RefreshData reads the mails and parses them into FDataList; FillGrid picks those whose visit
 * or acceptance falls on the chosen day. The grid's first column keeps each notice's index in
 * FDataList, and clicks and cell drawing find their notice through it. The two date buttons change
 * only the choice made by FillGrid, without another read. They live in the term bar and have to be
 * taken out before the base rebuilds it.
 */
#include "ui/customers/specialmaillistform.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/mailnotices.h"
#include "databases/pelokdatabase.h"
#include "lib/formats.h"
#include "lib/mails.h"
#include "lib/shops.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/hotpepperwidget.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// Notices mailed this many days before the day are still read: a reservation is often
// made weeks ahead of its visit.
constexpr int NoticeListDaysBack = 84;

// The order has to match the AddText calls in SetupColumns.
enum {
  NoticeColMode,
  NoticeColName,
  NoticeColVisit,
  NoticeColMinutes,
  NoticeColStaff,
  NoticeColAccepted
};

// Here m is the month and nn the minute: 5 March, 14:05 reads "3月5日 14時05分".
const QString NoticeListTimeFormat = QStringLiteral("m月d日 HH時nn分");
const QString NoticeCancelMode = QStringLiteral("キャンセル");

}  // namespace

TSpecialMailListForm::TSpecialMailListForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("SpecialMailListForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FSplitter = new QSplitter(Qt::Horizontal, ClientArea());
  layout->addWidget(FSplitter);
  FGrid = NewReportGrid(
      FSplitter, {.Name = QStringLiteral("SpecialMailListForm_Main"),
                  .RowSelect = true,
                  .ColSizing = true,
                  .RowCount = 2,
                  .FixedRows = 1,
                  .FixedCols = 0,
                  .CellParam = std::bind_front(&TSpecialMailListForm::GridGetCellParam, this)});
  SetupColumns();
  // A click and a move of the selection, for instance by keyboard, both lead to the same handler,
  // so the text follows the current row either way.
  FGrid->OnCellClick = [this](TExGrid*, int, int ARow) {
    RunGuarded([this, ARow] { GridCellClick(ARow); });
  };
  FGrid->OnSelectCell = [this](TExGrid*, int, int ARow, bool&) {
    RunGuarded([this, ARow] { GridCellClick(ARow); });
  };
  FSource = new QPlainTextEdit(FSplitter);
  FSource->setObjectName(QStringLiteral("Source"));
  FSource->setReadOnly(true);
  // The list keeps its columns' width; the notice text takes what is left.
  FSplitter->setStretchFactor(0, 0);
  FSplitter->setStretchFactor(1, 1);

  // The two day buttons wait here while the term bar is rebuilt (it frees what it holds).
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  const char* const captions[] = {"予約日", "受付日"};
  for (int tag = 0; tag < 2; ++tag) {
    auto* button = new QToolButton(this);
    button->setObjectName(tag == 0 ? QStringLiteral("ButtonReserveDate")
                                   : QStringLiteral("ButtonAcceptDate"));
    button->setText(QString::fromUtf8(captions[tag]));
    button->setCheckable(true);
    // Tag 0 stands for FDateIsSent false, the visit's day, and tag 1 for true.
    button->setChecked(tag == int(FDateIsSent));
    button->hide();
    group->addButton(button, tag);
    connect(button, &QToolButton::clicked, this, Guarded([this, tag] { DateButtonClick(tag); }));
    FDateButtons[tag] = button;
  }
  // Comes last because it sizes the grid and the splitter from the columns set up above.
  SetSpecialMailType(smtHotpepper);
}

// The column functions index FDataList when they are called and check no range, so they may only
// be given indexes of its present content.
void TSpecialMailListForm::SetupColumns() {
  // The mode column holds the notice's index; the screen draws the mode's picture there.
  FColumns.AddText(QString(), 28, [](const int& AIndex) { return QString::number(AIndex); });
  FColumns.AddText(QStringLiteral("名前"), 120,
                   [this](const int& AIndex) { return FDataList[AIndex].name; });
  FColumns.AddText(QStringLiteral("来店日時"), 140, [this](const int& AIndex) {
    return FormatDateTime(NoticeListTimeFormat, FDataList[AIndex].dateTime);
  });
  FColumns.AddText(
      QStringLiteral("時間"), 64,
      [this](const int& AIndex) {
        return QString::number(FDataList[AIndex].menuMinutes) + QStringLiteral("分");
      },
      taRightJustify);
  FColumns.AddText(QStringLiteral("担当者"), 120,
                   [this](const int& AIndex) { return FDataList[AIndex].staffName; });
  FColumns.AddText(QStringLiteral("受付時刻"), 140, [this](const int& AIndex) {
    return FormatDateTime(NoticeListTimeFormat, FDataList[AIndex].receivedTime);
  });
}

TSpecialMailListForm::~TSpecialMailListForm() {
  // The grid is a child widget and is destroyed by the base after this class's members are gone.
  // Its callbacks use those members and are therefore detached here.
  FGrid->OnGetCellParam = nullptr;
  FGrid->OnCellClick = nullptr;
  FGrid->OnSelectCell = nullptr;
}

void TSpecialMailListForm::SetSpecialMailType(TSpecialMailType AValue) {
  FSpecialMailType = AValue;
  if (AValue != smtHotpepper) return;
  FColumns.SetupGrid(*FGrid);
  // The six columns take 612 pixels; with grid lines of 1 pixel used is 618. In a client area 1000
  // wide the list gets 650 and the text 350, and the text is never given less than 150.
  int used = 0;
  for (int c = 0; c < FColumns.Count(); ++c)
    used += FColumns.Column(c).Width + FGrid->GridLineWidth();
  const int source = std::max(150, ClientArea()->width() - used - 32);
  // Room for the list's vertical scroll bar beside the columns.
  FSplitter->setSizes({used + 32, source});
}

void TSpecialMailListForm::InitControls() {
  // These choices and the day mode are in place before the base's InitControls runs.
  SetTaxSelectType(tstNone);
  SetAllOnOffice(false);
  if (Term().Mode() != tmDay) Term().SetMode(tmDay);
  TCustomTotalizationForm::InitControls();
  LabelInformation()->setVisible(false);
  SetTitle(QStringLiteral("ホットペッパー通知"));
  SetImageName(QStringLiteral("alpha-Ｈ"));
  SetUnSelectedShopText(QString());
  SetStaffSelectType(tstNone);
  // With no shop chosen the account's own shop is taken; if there is none either, the key stays
  // empty.
  if (ShopKey().isEmpty())
    if (const TShop* own = AccountShop()) SetShopKey(own->Key());
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  // Repeats the constructor's sizing with the width the client area has now.
  SetSpecialMailType(FSpecialMailType);
  PlaceDateButtons();
}

void TSpecialMailListForm::BuildTermSelector() {
  // As children of the bar the buttons would be deleted with its old content and FDateButtons
  // would point at freed widgets.
  for (QToolButton* button : FDateButtons) {
    button->hide();
    button->setParent(this);
  }
  TCustomTotalizationForm::BuildTermSelector();
  PlaceDateButtons();
}

void TSpecialMailListForm::PlaceDateButtons() {
  QWidget* bar = PanelTermSelector();
  QPushButton* refresh = ButtonRefresh();
  // Without the bar or its refresh button there is no place to take the position from, and the
  // buttons stay where they are.
  if (!bar || !refresh) return;
  // With the refresh button at 200 and 80 wide, left is 296. The buttons stand at 296 and 384, a
  // step of 88 being 80 of width and a gap of 8; the second ends at 464, so the bar needs 468.
  const int left = refresh->x() + refresh->width() + 16;
  for (int tag = 0; tag < 2; ++tag) {
    QToolButton* button = FDateButtons[tag];
    button->setParent(bar);
    button->setFixedSize(80, refresh->height());
    button->move(left + tag * 88, refresh->y());
    button->show();
  }
  bar->setMinimumWidth(std::max(bar->minimumWidth(), left + 88 + 80 + 4));
}

void TSpecialMailListForm::DateButtonClick(int ATag) {
  FDateIsSent = ATag != 0;
  // Needed when the method is called without a click; the exclusive group releases the other
  // button. ATag must be 0 or 1, as it indexes the array.
  FDateButtons[ATag]->setChecked(true);
  FillGrid();
}

void TSpecialMailListForm::RefreshData() {
  TCustomTotalizationForm::RefreshData();
  if (FSpecialMailType != smtHotpepper) return;
  FDataList.clear();
  const TDate day = DateOf(Term().StartDate());
  // For 1 June the reading starts at 9 March. The chosen day itself is matched later in FillGrid.
  const TQueryResult rows = SelectNoticeMails(Database(), ShopKey(), day - NoticeListDaysBack);
  const int colSubject = rows.FieldIndex(QStringLiteral("subject"));
  const int colBody = rows.FieldIndex(QStringLiteral("body"));
  // The filter's own reading: the subject first, then the body's lines.
  THotpepperMailFilter filter;
  // One mail object serves all rows; subject and body are both replaced on every pass, so nothing
  // of the previous mail is left.
  TMail mail;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    mail.SetSubject(rows.Text(i, colSubject));
    mail.SetBody(rows.Text(i, colBody));
    FDataList.append(filter.GetHotpepperData(mail));
  }
  FillGrid();
}

void TSpecialMailListForm::FillGrid() {
  const int day = int(DateOf(Term().StartDate()));
  std::vector<int> shown;
  for (int i = 0; i < FDataList.size(); ++i) {
    const THotpepperMailData& data = FDataList[i];
    // Both sides are cut to whole days, so the time of day plays no part in the match.
    if (int(DateOf(FDateIsSent ? data.receivedTime : data.date)) == day) shown.push_back(i);
  }
  // If notices 4 and 9 match, rows 1 and 2 carry the indexes 4 and 9, not their row numbers.
  FColumns.Fill(*FGrid, shown);
  // The text shown may belong to a notice that is no longer listed.
  FSource->clear();
}

const THotpepperMailData* TSpecialMailListForm::RowData(int ARow) const {
  // Row 0 is the header.
  if (ARow < 1 || ARow >= FGrid->RowCount()) return nullptr;
  bool ok = false;
  // A blank row has no number in this column and gives nullptr. A pointer returned from here holds
  // only until RefreshData changes FDataList.
  const int index = FGrid->Cells(NoticeColMode, ARow).toInt(&ok);
  return ok && index >= 0 && index < FDataList.size() ? &FDataList[index] : nullptr;
}

void TSpecialMailListForm::GridCellClick(int ARow) {
  if (const THotpepperMailData* data = RowData(ARow)) FSource->setPlainText(data->source);
}

void TSpecialMailListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) const {
  // The column's own settings come first; what follows overrides them.
  FColumns.GetCellParam(ACol, ARow, AParam);
  const THotpepperMailData* data = RowData(ARow);
  if (!data) return;
  if (ACol == NoticeColMode) {
    const QString image = HotpepperModeImage(data->mode);
    // Without a picture the mode's own text replaces the index, which is not meant to be seen.
    if (image.isEmpty() || !ResourceModule()) {
      AParam.Text = data->mode;
    } else {
      AParam.DrawStyle = cdsImage;
      AParam.Text = QString::number(ResourceModule()->ImageIndex(image, 18));
    }
    return;
  }
  // Colours the cancelled notices' remaining columns; the mode column has returned above.
  if (data->mode == NoticeCancelMode) AParam.TextColor = QColor(255, 0, 0);
}

}  // namespace pelok
