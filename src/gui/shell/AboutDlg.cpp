#include "gui/shell/AboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/base/Localization.h"

namespace tarvik {

CAboutDlg::CAboutDlg(const CLocalization& localization, QWidget* parent) : QDialog(parent) {
  auto text = [&localization](SStringId id) { return QString::fromStdString(localization.GetString(id)); };
  setObjectName("aboutDialog");
  setWindowTitle(text(IDS_ABOUTBOX));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(text(IDS_APPLICATION_NAME), this);
  name->setObjectName("applicationName");
  // TARVIK_VERSION has to expand to a string literal, as QStringLiteral builds its data at compile
  // time.
  auto* version = new QLabel(text(IDS_VERSION) + QStringLiteral(": ") + QStringLiteral(TARVIK_VERSION), this);
  version->setObjectName("version");
  auto* copyright = new QLabel(QStringLiteral("© Ravlen"), this);
  layout->addWidget(name);
  layout->addWidget(version);
  layout->addWidget(copyright);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace tarvik
