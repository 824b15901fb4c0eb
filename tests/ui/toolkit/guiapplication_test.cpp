#include "ui/toolkit/guiapplication.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace pelok {
namespace {

// The test program runs on the desktop application object, as the programs do.
TEST(GuiApplication, ShownLabelsDrawTheirTextAsItIsUnlessTheyChoseMarkup) {
  ASSERT_NE(qobject_cast<TGuiApplication*>(QCoreApplication::instance()), nullptr);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* typed = new QLabel(QStringLiteral("<b>x</b>"));
  auto* later = new QLabel;
  auto* link = new QLabel(QStringLiteral("<a href=\"https://example.jp/\">サポート</a>"));
  link->setTextFormat(Qt::RichText);
  for (QLabel* label : {typed, later, link}) layout->addWidget(label);
  window.show();
  later->setText(QStringLiteral("<i>山田</i>"));
  EXPECT_EQ(typed->textFormat(), Qt::PlainText);
  EXPECT_EQ(later->textFormat(), Qt::PlainText);
  EXPECT_EQ(link->textFormat(), Qt::RichText);
  // Drawn with its brackets: as wide as the whole text.
  EXPECT_GE(typed->sizeHint().width(), typed->fontMetrics().horizontalAdvance("<b>x</b>"));
}

}  // namespace
}  // namespace pelok
