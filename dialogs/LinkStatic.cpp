#include "dialogs/LinkStatic.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>

#include "platform/MessageBox.h"
#include "platform/OpenErrorText.h"
#include "platform/UrlOpener.h"

namespace flowtally {

using namespace flowtally::platform;

namespace {

bool OnDarkBackground(const QWidget& control) { return control.palette().color(QPalette::Window).lightness() < 128; }

}  // namespace

CLinkStatic::CLinkStatic(UrlOpener& urlOpener, QWidget* parent)
    : QLabel(parent),
      m_normalColor(OnDarkBackground(*this) ? QColor(138, 180, 248) : QColor(0, 0, 238)),
      m_visitedColor(OnDarkBackground(*this) ? QColor(197, 138, 249) : QColor(85, 26, 139)),
      m_hoverColor(QApplication::palette().color(QPalette::Highlight)),
      m_urlOpener(urlOpener) {
  setTextFormat(Qt::PlainText);
  Redraw();
}

void CLinkStatic::SetTarget(const std::string& url) {
  m_url = url;
  if (!m_attached) return;
  FitToText();
  setToolTip(QString::fromStdString(m_url));
}

void CLinkStatic::PreSubclassWindow() {
  // Moves reach the link without a button held, so that hovering can start.
  setMouseTracking(true);
  if (m_url.empty()) m_url = text().toStdString();
  if (text().isEmpty()) setText(QString::fromStdString(m_url));
  QFont linkFont = font();
  linkFont.setUnderline(m_underline);
  setFont(linkFont);
  m_attached = true;
  FitToText();
  LoadHandCursor();
  setToolTip(QString::fromStdString(m_url));
}

void CLinkStatic::FitToText() {
  if (!m_attached || !m_fitToText) return;
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(text());
  const int textHeight = metrics.height();
  QRect area = geometry();  // in the parent's coordinates
  const Qt::Alignment align = alignment();
  if (align & Qt::AlignVCenter) {
    const int shrink = (area.height() - textHeight) / 2;
    area.adjust(0, shrink, 0, -shrink);
  } else {
    area.setHeight(textHeight);
  }
  if (align & Qt::AlignHCenter) {
    const int shrink = (area.width() - textWidth) / 2;
    area.adjust(shrink, 0, -shrink, 0);
  } else if (align & Qt::AlignRight) {
    area.setLeft(area.left() + area.width() - textWidth);
  } else {
    area.setWidth(textWidth);
  }
  setGeometry(area);
}

void CLinkStatic::LoadHandCursor() { setCursor(Qt::PointingHandCursor); }

QColor CLinkStatic::CtlColor() const {
  if (m_hover) return m_hoverColor;
  return m_visited ? m_visitedColor : m_normalColor;
}

// The text takes its colour from the palette; repaint() shows it at once.
void CLinkStatic::Redraw() {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, CtlColor());
  setPalette(colours);
  repaint();
}

void CLinkStatic::mouseMoveEvent(QMouseEvent* event) {
  QLabel::mouseMoveEvent(event);
  OnMouseMove(event->position().toPoint());
}

void CLinkStatic::OnMouseMove(QPoint point) {
  if (m_hover) {
    if (rect().contains(point)) return;
    EndHover();
    Redraw();
    return;
  }
  m_hover = true;
  Redraw();
  // Holding the mouse brings the move that leaves the link.
  grabMouse();
}

void CLinkStatic::EndHover() {
  m_hover = false;
  releaseMouse();
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    OnLinkClicked();
  }
}

void CLinkStatic::OnLinkClicked() {
  // The dialog may be closed by the time the opener reports.
  m_urlOpener.Open(m_url, [link = QPointer<CLinkStatic>(this)](int result) {
    if (link) link->OnOpenResult(result);
    else if (result != 0) ShowOpenError(result);
  });
}

void CLinkStatic::OnOpenResult(int result) {
  m_visited = result == 0;
  if (m_visited) {
    Redraw();
    return;
  }
  // The box needs the mouse: a link still holding it would keep it from the box.
  EndHover();
  Redraw();
  QApplication::beep();
  ShowOpenError(result);
}

void CLinkStatic::ShowOpenError(int code) {
  ShowMessageBox(OpenFailureMessage(code), ApplicationName(),
                 BoxIcon::Exclamation);
}

}  // namespace flowtally
