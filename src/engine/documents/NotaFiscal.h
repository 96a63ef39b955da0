#pragma once
// One fiscal document of the engine: its model, its XML texts and the operations on them.
#include "engine/documents/MailInterface.h"
#include "engine/model/NFeModel.h"

#include <ostream>
#include <string>

namespace pravex {

class NFeEngine;
class NotasFiscais;

class NotaFiscal {
public:
  // A new document takes the engine's model, version, environment and emission form.
  explicit NotaFiscal(NotasFiscais& colecao);

  pravex::NFe NFe;

  // The last generated or loaded XML, in UTF-8 with its declaration.
  const std::string& XMLOriginal() const { return XMLOriginal_; }
  void setXMLOriginal(const std::string& xml);
  // The signed XML: XMLOriginal when that holds a signature, else empty.
  const std::string& XMLAssinado() const { return XMLAssinado_; }

  std::string NomeArq;  // file it was last loaded from or saved to
  std::string Alertas;  // the writer's alerts, one a line
  std::string ErroValidacao;
  std::string ErroValidacaoCompleto;

  // The digits of infNFe's Id: the access key.
  std::string NumID() const;
  int cStat() const { return NFe.procNFe.cStat; }
  const std::string& Msg() const { return NFe.procNFe.xMotivo; }
  bool Confirmada() const;
  bool Processada() const { return Confirmada(); }
  bool Cancelada() const;

  std::string GerarXML();
  // Signs the XML (implemented with the signature back-end).
  void Assinar();
  // Raises (full or short text by ExibirErroSchema) when the XML breaks its schema; false when an
  // OnGerarLog handler took the failure.
  bool Validar();
  bool VerificarAssinatura();
  // Takes the text as XMLOriginal and reads it into NFe.
  void LerXML(const std::string& xml);
  // Saves XMLOriginal (generated first when empty) under the standard or the given name.
  bool GravarXML(const std::string& NomeArquivo = "", const std::string& PathArquivo = "");
  void GravarStream(std::ostream& stream);
  void Imprimir();
  void ImprimirPDF();
  // E-mails the document through the engine's MAIL: its XML as key + "-nfe.xml", the DANFE PDF
  // when EnviaPDF (deleted afterwards unless ManterPDFSalvo), then the files of email.Anexos.
  void EnviarEmail(const DadosEmail& email, bool EnviaPDF, bool ManterPDFSalvo);

  // key + "-nfe.xml"; fails with "ID Inválido. Impossível Salvar XML" unless the key has 44 digits.
  std::string CalcularNomeArquivo() const;
  // The document folder: issuer's CNPJ and IE, model, issue date (EmissaoPathNFe) or today.
  std::string CalcularPathArquivo() const;
  std::string CalcularNomeArquivoCompleto(const std::string& NomeArquivo = "", const std::string& PathArquivo = "") const;

  NFeEngine& Engine() const { return engine_; }

private:
  void IncluirQRCode();
  NFeEngine& engine_;
  std::string XMLOriginal_, XMLAssinado_;
};

} // namespace pravex
