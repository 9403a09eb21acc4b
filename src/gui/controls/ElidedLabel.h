#pragma once

#include <QLabel>
#include <QStringList>
#include <functional>

class QAction;

namespace tarvik {

// A label for texts that may be wider than the place they get (a port path,
// the logger's state): each row of its text ('\n' parts them) is drawn on
// one line, cut to the label's width when it is wider, and while anything is
// cut the tooltip holds the whole text (otherwise the label has none). It
// fits its rows again whenever its width or font changes. text() stays the
// whole text and ShownText() is what is drawn. Set the text through this
// class's setText and clear (the base class's would leave the cut rows and
// the tooltip behind).
class CElidedLabel : public QLabel {
  Q_OBJECT

 public:
  // Fits the rows of the text into `width`: the rows to draw.
  using Fitter = std::function<QStringList(const QStringList& rows, int width, const QFontMetrics& metrics)>;

  // Each row is cut as `mode` says (at its end, or in its middle, which
  // keeps both ends of a path).
  explicit CElidedLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);

  void setText(const QString& text);
  void clear();
  // A rule of its own for fitting the rows instead of cutting each one.
  void SetFitter(Fitter fitter);
  // The label's context menu offers to copy the whole text, under this
  // name (the active language's); until it is named there is no menu.
  void SetCopyText(const QString& name);
  // Puts the whole text, cut or not, on the clipboard.
  void CopyText() const;

  // The rows as drawn, joined by '\n'.
  QString ShownText() const { return m_shown.join(QLatin1Char('\n')); }
  bool IsElided() const { return m_elided; }
  // The width the rows are fitted into.
  int TextWidth() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QStringList Rows() const { return text().split(QLatin1Char('\n')); }
  void Refit();

  Qt::TextElideMode m_mode;
  Fitter m_fitter;
  QStringList m_shown;
  bool m_elided = false;
  QAction* m_copy = nullptr;
};

}  // namespace tarvik
