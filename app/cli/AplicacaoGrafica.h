#pragma once
// The Qt application the report commands need for fonts. The command line never shows a window,
// so the offscreen platform serves unless the caller chose another.
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace pravex::cli {

inline std::unique_ptr<QGuiApplication> AplicacaoGrafica() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char nome[] = "pravexnfe-cli";
  static char* argv[] = {nome, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace pravex::cli
