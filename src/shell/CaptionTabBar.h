#pragma once
// The tabs of the page controls, drawn by the program: the page caption in black, 5 pixels right
// of and 3 pixels below the tab's top-left corner, on the window colour (main page control) or on
// the inactive-caption gradient colour (the other two).
#include <QTabBar>

namespace pravex::shell {

class CaptionTabBar : public QTabBar {
  Q_OBJECT
public:
  enum class Background { Window, InactiveCaptionGradient };
  explicit CaptionTabBar(Background background, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
  QSize tabSizeHint(int index) const override;

private:
  QColor background_;
};

} // namespace pravex::shell
