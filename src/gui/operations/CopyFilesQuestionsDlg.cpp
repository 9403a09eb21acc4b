/*
 * Builds a fixed-size dialog without a Qt layout: the buttons are created and measured first, the
 * label is sized from the widest of them, and the model then returns a place for each button. A
 * click stores its answer before it ends the modal loop, and Ask returns what is stored. The
 * answer starts as the closed answer and reject restores it.
 */
#include "gui/operations/CopyFilesQuestionsDlg.h"

#include <QLabel>
#include <QPushButton>

#include "core/base/CopyFilesQuestionsDlgModel.h"
#include "core/base/Localization.h"

namespace tarvik {

CCopyFilesQuestionsDlg::CCopyFilesQuestionsDlg(const CLocalization& localization, const std::string& fileName,
                                               unsigned visibleButtons, QWidget* parent)
    : QDialog(parent), m_answer(CCopyFilesQuestionsDlgModel::kClosedAnswer) {
  using Model = CCopyFilesQuestionsDlgModel;
  setObjectName("fileExistsQuestion");
  setWindowTitle(QString::fromStdString(Model::Caption(localization)));
  setWindowFlag(Qt::WindowStaysOnTopHint);

  constexpr int kMargin = 10;
  auto* label = new QLabel(QString::fromStdString(Model::Message(localization, fileName)), this);
  label->setObjectName("questionText");
  // The message carries a file name, whose characters must never be read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);

  // Every button as wide as the widest text needs, all of one height.
  std::vector<QPushButton*> buttons;
  // A default QSize is -1 by -1, so the first size hint always replaces it.
  QSize size;
  for (const auto& button : Model::Buttons()) {
    auto* b = new QPushButton(QString::fromStdString(localization.GetString(button.text)), this);
    b->setObjectName(QString::fromLatin1(button.objectName.data(), static_cast<int>(button.objectName.size())));
    b->setAutoDefault(false);
    const int answer = button.answer;
    connect(b, &QPushButton::clicked, this, [this, answer] {
      m_answer = answer;
      done(QDialog::Accepted);
    });
    size = size.expandedTo(b->sizeHint());
    buttons.push_back(b);
  }
  // Four button widths plus 35: buttons 80 wide give 320 + 15 + 20 = 355.
  const int labelWidth = 4 * size.width() + 3 * 5 + 2 * 10;
  label->setFixedWidth(labelWidth);
  // The height follows the word wrap, but never drops below two lines.
  const int labelHeight = std::max(label->heightForWidth(labelWidth), 2 * label->fontMetrics().lineSpacing());
  label->setGeometry(kMargin, kMargin, labelWidth, labelHeight);

  // Places are matched to buttons by index, so both must keep the order of Model::Buttons().
  const auto places = Model::Layout(visibleButtons, size.width(), size.height(), kMargin, kMargin, labelHeight);
  // Starting from the label's edges keeps the whole text inside the dialog even when the visible
  // buttons take less room.
  int right = kMargin + labelWidth;
  int bottom = kMargin + labelHeight;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->setVisible(places[i].visible);
    if (!places[i].visible) continue;
    buttons[i]->setGeometry(places[i].x, places[i].y, size.width(), size.height());
    right = std::max(right, places[i].x + size.width());
    bottom = std::max(bottom, places[i].y + size.height());
  }
  setFixedSize(right + kMargin, bottom + kMargin);
}

int CCopyFilesQuestionsDlg::Ask() {
  exec();
  return m_answer;
}

void CCopyFilesQuestionsDlg::reject() {
  m_answer = CCopyFilesQuestionsDlgModel::kClosedAnswer;
  QDialog::reject();
}

}  // namespace tarvik
