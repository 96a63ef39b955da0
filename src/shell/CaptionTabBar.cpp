/*
 * Paints the tabs itself. Each visible tab is filled, framed and captioned. The current tab also
 * gets a 3-pixel highlight strip, plus a dotted focus rectangle while the bar has focus.
 */
#include "shell/CaptionTabBar.h"

#include <QPainter>

namespace pravex::shell {

CaptionTabBar::CaptionTabBar(Background background, QWidget* parent) : QTabBar(parent) {
  // The inactive-caption gradient colour of the classic desktop.
  background_ = background == Background::Window ? palette().color(QPalette::Window) : QColor(0xD7, 0xE4, 0xF2);
  setDrawBase(true);
}

QSize CaptionTabBar::tabSizeHint(int index) const {
  const QFontMetrics fm(font());
  // Width is the caption's advance plus 18 and height the font height plus 10: a caption 60 pixels
  // wide gets a 78-pixel tab.
  return {fm.horizontalAdvance(tabText(index)) + 18, fm.height() + 10};
}

void CaptionTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  for (int i = 0; i < count(); ++i) {
    if (!isTabVisible(i)) continue;
    const QRect r = tabRect(i).adjusted(0, 0, -1, 0);
    const bool current = i == currentIndex();
    p.fillRect(r, current ? palette().color(QPalette::Base) : background_);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r.adjusted(0, 0, 0, -1));
    if (current) p.fillRect(QRect(r.left(), r.top(), r.width(), 3), palette().color(QPalette::Highlight));
    if (hasFocus() && current) {
      p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
      p.drawRect(r.adjusted(2, 4, -2, -3));
    }
    p.setPen(Qt::black);
    // drawText takes a baseline, so adding the ascent puts the glyph tops 5 pixels below the tab's
    // top, clear of the 3-pixel highlight strip.
    p.drawText(r.left() + 5, r.top() + 3 + 2 + fm.ascent(), tabText(i));
  }
}

} // namespace pravex::shell
