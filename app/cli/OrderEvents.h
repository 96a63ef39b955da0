#pragma once
// The ERP road of "cancelar --pedido" and "cce --pedido": the program's own cancellation or
// correction-letter workflow on the order's note, run headless on an issuer session. Only
// pravexnfe-cli-sessao links it; pravexnfe-cli hands such a command line over to it.
#include "CliCommand.h"

#include <optional>
#include <string>

namespace pravex::cli {

enum class OrderEvent { Cancelamento, CartaCorrecao };

// Runs the workflow on the note of order `orderId`; `text` answers its justification or
// correction prompt. Prints the outcome as name=value lines; 0 when registered and recorded.
using OrderEventRoad = int (*)(Args args, OrderEvent event, const std::string& orderId, const std::string& text);

inline OrderEventRoad& OrderEventRunner() {
  static OrderEventRoad road = nullptr;
  return road;
}

// Gives the command's exit code when --pedido was given, none otherwise.
inline std::optional<int> RunOnOrderIfAsked(Args& args, OrderEvent event, const std::string& text) {
  const std::string pedido = takeOption(args, "--pedido");
  if (pedido.empty()) return std::nullopt;
  if (!OrderEventRunner()) throw NeedsSessionCommands("--pedido: esta compilação não tem o acesso ao ERP");
  return OrderEventRunner()(args, event, pedido, text);
}

} // namespace pravex::cli
