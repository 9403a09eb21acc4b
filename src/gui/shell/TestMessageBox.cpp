/*
 * Lays out a message dialog in its constructor: an optional icon beside the text and a centred
 * button row below. A click ends the box through done() with kOk or kRetry, which the owner
 * receives from QDialog's finished signal. The box then deletes itself, so a plain pointer to it
 * must not be used after that.
 */
#include "gui/shell/TestMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/base/Localization.h"

namespace tarvik {

namespace {

constexpr int kIconSize = 48;
constexpr int kButtonGap = 5;

QStyle::StandardPixmap PixmapOf(CTestMessageBox::EIcon icon) {
  switch (icon) {
    case CTestMessageBox::EIcon::kError: return QStyle::SP_MessageBoxCritical;
    case CTestMessageBox::EIcon::kQuestion: return QStyle::SP_MessageBoxQuestion;
    // kNone would land here too, but the constructor asks for a pixmap only when there is an icon.
    default: return QStyle::SP_MessageBoxInformation;
  }
}

}  // namespace

CTestMessageBox::CTestMessageBox(const QString& text, const QString& caption, EIcon icon,
                                 const CLocalization& localization, bool withRetry, QWidget* parent)
    : QDialog(parent) {
  setObjectName("testMessageBox");
  setWindowTitle(caption);
  // Requires the box to be created with new, since done() deletes it as well.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* top = new QHBoxLayout;
  if (icon != EIcon::kNone) {
    auto* picture = new QLabel(this);
    picture->setObjectName("messageIcon");
    picture->setPixmap(style()->standardIcon(PixmapOf(icon), nullptr, this).pixmap(kIconSize, kIconSize));
    picture->setAlignment(Qt::AlignTop);
    top->addWidget(picture);
  }
  m_text = new QLabel(text, this);
  m_text->setObjectName("messageText");
  // Angle brackets in the text appear as typed instead of being read as markup.
  m_text->setTextFormat(Qt::PlainText);
  m_text->setWordWrap(true);
  m_text->setMinimumWidth(240);
  top->addWidget(m_text, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kButtonGap);
  buttons->addStretch(1);
  auto* ok = new QPushButton(QString::fromStdString(localization.GetString(IDS_OK)), this);
  ok->setObjectName("messageOkButton");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(kOk); });
  buttons->addWidget(ok);
  if (withRetry) {
    auto* retry = new QPushButton(QString::fromStdString(localization.GetString(IDS_RETRY)), this);
    retry->setObjectName("messageRetryButton");
    connect(retry, &QPushButton::clicked, this, [this] { done(kRetry); });
    buttons->addWidget(retry);
  }
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  // Keeps the window at the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString CTestMessageBox::Text() const { return m_text->text(); }

}  // namespace tarvik
