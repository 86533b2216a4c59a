#pragma once

#include <QColor>
#include <QLabel>
#include <string>

#include "platform/OpenErrorText.h"

namespace flowtally {

namespace platform {
class UrlOpener;
}  // namespace platform

// A static text that is a web link: underlined, in link colours, with a hand
// cursor and its target as tooltip. While the mouse is over it, it holds the
// mouse and shows the highlight colour; a click opens the target through the
// URL opener, and when that reports: visited colour on success, a beep and a
// box on failure.
//
// The dialog makes the control from its template (text, alignment, position,
// font) and then attaches it with PreSubclassWindow. SetTarget before that
// only stores the target.
class CLinkStatic : public QLabel {
 public:
  CLinkStatic(platform::UrlOpener& urlOpener, QWidget* parent);

  void SetTarget(const std::string& url);
  const std::string& Target() const { return m_url; }

  // Takes the control over: an empty target becomes its text, an empty text
  // its target; the font is underlined, the size fitted to the text, the hand
  // cursor and the tooltip set.
  void PreSubclassWindow();

  // Shrinks the control to its text: left-aligned keeps the left edge, right-
  // aligned the right edge, centred (Qt::AlignHCenter) the centre; the top
  // stays unless the text is centred vertically (Qt::AlignVCenter).
  void FitToText();

  // The colour the text is drawn in now: hover, else visited, else normal.
  QColor CtlColor() const;

  void OnMouseMove(QPoint point);
  // Starts the opening; OnOpenResult follows when the opener reports.
  void OnLinkClicked();
  void OnOpenResult(int result);
  static void ShowOpenError(int code);

  // Blue and purple; on a dark background (a dark theme) lighter ones that
  // it leaves readable.
  const QColor m_normalColor;
  const QColor m_visitedColor;
  const QColor m_hoverColor;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void LoadHandCursor();
  void Redraw();
  void EndHover();

  platform::UrlOpener& m_urlOpener;
  bool m_hover = false;
  bool m_visited = false;
  bool m_underline = true;
  bool m_fitToText = true;
  bool m_attached = false;
  std::string m_url;
};

}  // namespace flowtally
