#pragma once
// What a workflow shows besides the operator's dialogs: the page brought to the front, the lists
// refreshed, the answers in the response panes. The desktop window is such a view; a run without
// a window has none (every call does nothing), and a test records the calls.
#include "session/Printout.h"

#include <QString>

#include <string>
#include <vector>

namespace pravex::session {

// Positions of the main page control.
enum Page { pgSaidas = 0, pgEntradas, pgXmlSaidas, pgXmlEntradas, pgNFs, pgNfsEntradas, pgXmlResposta,
            pgEngineConfiguracoes, pgConfiguracoes, pgEngineBotoes, pgNFCs, pgTsNFCe, pgTestes };

// The document lists.
enum class List { Saidas, Entradas, XmlSaidas, XmlEntradas, NFs, NfsEntradas };

// Pages of the response page control, in order.
enum class ResponsePage { Respostas, XmlResposta, Log, NFe, RetornoCompletoWS, Dados, RetornoConsultaNFe };

// Buttons a workflow moves the focus to.
enum class Button { GerarEnviarNFe, AtualizarXML, AtualizarXMLEntradas, AtualizarNFe, AtualizarNfeEntradas };

class SessionView {
public:
  virtual ~SessionView() = default;

  virtual void BringToFront(Page) {}
  virtual void BringToFront(ResponsePage) {}
  virtual void Refresh(List) {}
  virtual void Focus(Button) {}
  // "Respostas" gets retWS, "Retorno Completo WS" retornoWS, and the browser shows retornoWS
  // (with the "Empresa: " line when the engine holds a document).
  virtual void ShowResponse(const std::string& /*retWS*/, const std::string& /*retornoWS*/) {}
  virtual void ShowXmlInTree(const std::string&) {}
  virtual void AppendDados(const std::vector<std::string>&) {}
  // A line of the "Log" pane.
  virtual void AppendLog(const std::string&) {}
  // Replaces "Respostas" with a file's text.
  virtual void LoadRespostas(const std::string& /*fileName*/) {}
  // The outcome of a send, letter, cancellation or voiding (number, status, protocol), then what
  // became of its printouts and why printing failed, if it did. False when the view tells no
  // outcome: a printing failure is then the workflow's to raise.
  virtual bool TellOutcome(const QString& /*outcome*/, const std::vector<Printout>& /*printouts*/,
                           const QString& /*printFailure*/) {
    return false;
  }
};

} // namespace pravex::session
