#pragma once
// The Qt application the report commands need for fonts; without a display the offscreen platform serves.
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace pravex::cli {

inline std::unique_ptr<QGuiApplication> AplicacaoGrafica() {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char nome[] = "pravexnfe-cli";
  static char* argv[] = {nome, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace pravex::cli
