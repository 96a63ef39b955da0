/*
 * Owns the documents, the event batch, the voiding data and the web-service clients, and connects
 * them to a shared web-service context. The constructor binds the context's callbacks back to the
 * engine before it creates the WebServices object that uses them. Enviar, Consultar and
 * EnviarEvento each check their input, report failures through GerarException and then drive the
 * matching client. QR-code and consultation addresses come from the service table after the
 * context rereads the configuration. Status changes go through SetStatus, which fires
 * OnStatusChange only on a real change.
 */
#include "engine/NFeEngine.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/documents/QRCodeNFCe.h"
#include "engine/key/ChaveContingenciaNFe.h"
#include "engine/webservices/LayOut.h"
#include "engine/webservices/ProtocoloNota.h"
#include "engine/webservices/UFs.h"
#include "engine/xml/TextoXml.h"

namespace pravex {

// The hook references bind into contextoWebServices_. It is declared first in the class, so it is
// built before them.
NFeEngine::NFeEngine()
    : contextoWebServices_(std::make_unique<webservices::WebServiceContext>(SSL)),
      OnTransmit(contextoWebServices_->Hooks.OnTransmit),
      OnTransmitted(contextoWebServices_->Hooks.OnTransmitted),
      OnTransmitError(contextoWebServices_->Hooks.OnTransmitError),
      MostrarMensagem(contextoWebServices_->Hooks.MostrarMensagem), Aguardar(contextoWebServices_->Aguardar) {
  // The configuration is set before the bound callbacks below can run, because those callbacks
  // dereference it through Configuracoes().
  DefinirConfiguracoes(std::make_unique<ConfiguracoesNFe>(*this));
  notasFiscais_ = std::make_unique<pravex::NotasFiscais>(*this);
  eventoNFe_ = std::make_unique<pravex::EventoNFe>();
  inutNFe_ = std::make_unique<pravex::InutNFe>();

  webservices::WebServiceContext& ctx = *contextoWebServices_;
  // The engine's own handler is looked up on every call, so a handler assigned after construction
  // is still reached.
  ctx.Hooks.OnGerarLog = [this](const std::string& mensagem, bool& tratado) {
    if (OnGerarLog) OnGerarLog(mensagem, tratado);
  };
  // These callbacks let the context read and change engine state: a snapshot of the settings, the
  // wait time written back into the configuration, the status get and set, and saving through
  // Gravar into the default folder.
  ctx.Vincular({
      [this](webservices::WebServiceSettings& s) { LerConfiguracaoWebServices(s); },
      [this](int ms) { Configuracoes().WebServices().AguardarConsultaRet = ms; },
      [this] { return Status(); },
      [this](StatusNFeEngine s) { SetStatus(s); },
      [this](const std::string& nome, const std::string& conteudo) { return Gravar(nome, conteudo); },
  });
  // webServices_ is declared after the lists it points to, so it is destroyed before them.
  webServices_ = std::make_unique<webservices::WebServices>(ctx, notasFiscais_.get(), eventoNFe_.get());
}

NFeEngine::~NFeEngine() = default;

// Copies the configuration into a flat settings record, so the web-service layer reads values
// instead of ConfiguracoesNFe.
void NFeEngine::LerConfiguracaoWebServices(webservices::WebServiceSettings& s) const {
  const ConfiguracoesNFe& c = Configuracoes();
  s.ModeloDFCodigo = c.Geral().ModeloDFCodigo();
  s.VersaoDF = c.Geral().VersaoDFNumero();
  s.FormaEmissao = c.Geral().FormaEmissao;
  s.SalvarGeral = c.Geral().Salvar;
  s.ValidarDigest = c.Geral().ValidarDigest;
  s.AtualizarXMLCancelado = c.Geral().AtualizarXMLCancelado;
  const WebServicesConf& w = c.WebServices();
  s.UF = w.UF();
  s.UFCodigo = w.UFCodigo();
  s.Ambiente = w.Ambiente;
  s.Visualizar = w.Visualizar;
  s.SalvarWebServices = w.Salvar;
  s.AguardarConsultaRet = w.AguardarConsultaRet;
  s.AjustaAguardaConsultaRet = w.AjustaAguardaConsultaRet;
  s.Tentativas = w.Tentativas();
  s.IntervaloTentativas = w.IntervaloTentativas();
  s.ResourceName = w.ResourceName;
  s.VerificarValidade = c.Certificados().VerificarValidade;
  s.PathSalvar = c.Arquivos().PathSalvar();
  s.PathSchemas = c.Arquivos().PathSchemas();
  s.IniServicos = c.Arquivos().IniServicos();
}

bool NFeEngine::Enviar(const std::string& ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  // The previous send's request and answer are cleared first, so a call that stops early shows
  // neither.
  webServices_->Enviar.Clear();
  webServices_->Retorno.Clear();
  pravex::NotasFiscais& notas = NotasFiscais();
  if (notas.Count() <= 0) {
    // GerarException throws unless a log handler takes the message; only then does this false
    // return run.
    GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
    return false;
  }
  try {
    // The batch size is checked against the limit of the configured model, and a thrown
    // EDFeException goes through the same log path.
    webservices::VerificarLimiteLote(Configuracoes().Geral().ModeloDFCodigo(), notas.Count());
  } catch (const EDFeException& e) {
    GerarException(e.what());
    return false;
  }
  // The order is sign, validate, AntesDeTransmitir, send. A document that fails validation stops
  // the batch before the hook and before any transmission.
  notas.Assinar();
  if (!notas.Validar()) return false;
  if (AntesDeTransmitir) AntesDeTransmitir();
  const bool enviado = webServices_->Envia(ALote, Sincrono, Zipado);
  // Printing runs whatever Envia returned, and only for documents marked Confirmada.
  if (Imprimir && DANFE)
    for (int i = 0; i < notas.Count(); ++i)
      if (notas.Items(i).Confirmada()) DANFE->ImprimirDANFE(notas.Items(i));
  return enviado;
}

std::string NFeEngine::GetURLQRCode(const NFe& nfe, const std::string& dhEmi) {
  const GeralConfNFe& geral = Configuracoes().Geral();
  QRCodeNFCe qr;
  qr.Versao = VersaoQRCodeEfetiva(geral.VersaoQRCode, nfe.infNFe.versao);
  // The effective version comes from the configured version and the document's layout; veqr000
  // means no QR code, so the result is empty.
  if (qr.Versao == veqr000) return {};
  // The configuration is read again, so the service-table lookup uses the current settings.
  contextoWebServices_->LerConfiguracao();
  qr.URLBase = contextoWebServices_->Servicos().LerURLDeParams(
      "NFCe", webservices::CUFtoUF(nfe.ide.cUF), nfe.ide.tpAmb,
      std::string(webservices::LayOutToServico(webservices::LayOut::LayNFeURLQRCode)), VersaoQRCodeNumero(qr.Versao));
  qr.Chave = SomenteNumeros(nfe.infNFe.Id);
  qr.tpAmb = nfe.ide.tpAmb;
  qr.dhEmi = dhEmi;
  qr.vNF = nfe.total.ICMSTot.vNF;
  qr.vICMS = nfe.total.ICMSTot.vICMS;
  qr.DigestValue = nfe.signature.DigestValue;
  qr.DestCNPJCPF = nfe.dest.CNPJCPF;
  qr.DestIdEstrangeiro = nfe.dest.idEstrangeiro;
  qr.IdCSC = geral.IdCSC();
  qr.CSC = geral.CSC();
  // The hash is SHA-1 output as Base64, computed by the SSL object.
  qr.Assinar = [this](const std::string& texto) {
    return SSL.CalcHash(texto, SSLDgst::dgstSHA1, SaidaHash::outBase64, true);
  };
  return qr.Montar();
}

std::string NFeEngine::GetURLConsultaNFCe(int cUF, TpAmb ambiente) {
  const VersaoQRCode versao =
      VersaoQRCodeEfetiva(Configuracoes().Geral().VersaoQRCode, Configuracoes().Geral().VersaoDFNumero());
  contextoWebServices_->LerConfiguracao();
  return contextoWebServices_->Servicos().LerURLDeParams(
      "NFCe", webservices::CUFtoUF(cUF), ambiente,
      std::string(webservices::LayOutToServico(webservices::LayOut::LayURLConsultaNFCe)), VersaoQRCodeNumero(versao));
}

bool NFeEngine::Consultar(const std::string& AChave, bool AExtrairEventos) {
  pravex::NotasFiscais& notas = NotasFiscais();
  if (notas.Count() == 0 && AChave.empty()) {
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    return false;
  }
  webservices::NFeConsulta& consulta = webServices_->Consulta;
  consulta.ExtrairEventos = AExtrairEventos;
  // A key that setNFeChave rejects is reported and skipped, and the other documents are still
  // consulted. The result of Executar is not checked, so Consultar returns true once the input
  // check passes.
  auto consultar = [&](const std::string& chave) {
    try {
      consulta.setNFeChave(chave);
    } catch (const EDFeException& e) {
      GerarException(e.what());
      return;
    }
    consulta.Executar();
  };
  if (!AChave.empty()) {
    // A consultation by key starts from an empty document list.
    notas.Clear();
    consultar(AChave);
    return true;
  }
  for (int i = 0; i < notas.Count(); ++i) consultar(notas.Items(i).NumID());
  return true;
}

bool NFeEngine::EnviarEvento(long long idLote) {
  // A batch that fails before it leaves must not show the previous batch's answer as its own.
  webServices_->EnvEvento.Clear();
  pravex::EventoNFe& eventos = EventoNFe();
  // Each event's previous answer is blanked along with the client's state.
  for (ItemEvento& item : eventos.Evento) item.RetInfEvento = {};
  if (eventos.Evento.empty()) {
    GerarException("ERRO: Nenhum Evento adicionado ao Lote");
    return false;
  }
  if (eventos.Evento.size() > static_cast<std::size_t>(kMaximoEventosLote)) {
    // The limit is kMaximoEventosLote; the message also states the count that was given.
    GerarException("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
                   std::to_string(eventos.Evento.size()));
    return false;
  }
  try {
    // Every event is prepared before any is sent, and the first failure stops the whole batch.
    for (ItemEvento& item : eventos.Evento) PrepararEvento(item);
  } catch (const EDFeException& e) {
    GerarException(e.what());
    return false;
  }
  const ConfiguracoesNFe& c = Configuracoes();
  eventos.idLote = idLote;
  eventos.Opcoes = {c.Geral().RetirarAcentos, c.Geral().RetirarEspacos, c.WebServices().QuebradeLinha,
                    c.WebServices().TimeZoneConf.ModoDeteccao, c.WebServices().TimeZoneConf.TimeZoneStr};
  webservices::NFeEnvEvento& cliente = webServices_->EnvEvento;
  // When the client fails, its Msg becomes the reported error.
  if (cliente.Executar()) return true;
  GerarException(cliente.Msg);
  return false;
}

void NFeEngine::PrepararEvento(ItemEvento& item) {
  InfEvento& inf = item.InfEvento;
  // A sequence of 0 is taken as the first event, 1.
  if (inf.nSeqEvento == 0) inf.nSeqEvento = 1;
  inf.tpAmb = Configuracoes().WebServices().Ambiente;
  pravex::NotasFiscais& notas = NotasFiscais();
  // With no documents loaded, the event keeps the CNPJ and key it already carries; nothing more is
  // filled in.
  if (notas.Count() == 0) return;
  // The first document is the default; a key picks the matching document, and an unknown key
  // throws.
  NotaFiscal* nota = &notas.Items(0);
  if (const std::string chave = SomenteNumeros(inf.chNFe); !chave.empty()) {
    nota = webservices::LocalizarNota(&notas, chave);
    if (!nota) throw EDFeException("Não existe NFe com a chave [" + inf.chNFe + "] carregada");
  }
  // Only blank fields are filled from the document; values already given are kept.
  if (Aparar(inf.CNPJ).empty()) inf.CNPJ = nota->NFe.emit.CNPJCPF;
  if (Aparar(inf.chNFe).empty()) inf.chNFe = nota->NumID();
  if (inf.tpEvento == teEPEC) {
    // Registered at the national environment with the note's own summary and issue moment.
    inf.cOrgao = kOrgaoAN;
    // A dhEmi already given is kept. Otherwise the EPEC detail is built from the dhEmi in the
    // document's original XML, and the event fails when that XML has none.
    if (inf.detEvento.dhEmi.empty()) {
      const std::string dhEmi = TextoDoElemento(nota->XMLOriginal(), "dhEmi");
      if (dhEmi.empty()) throw EDFeException("EPEC: a NF-e carregada não tem dhEmi (gere a NF-e antes do EPEC)");
      inf.detEvento = DetalheEPEC(nota->NFe, dhEmi);
    }
    return;
  }
  // Only a cancellation without a protocol continues. The protocol comes from the stored
  // authorization, or else from a consultation.
  if (inf.tpEvento != teCancelamento || !Aparar(inf.detEvento.nProt).empty()) return;
  inf.detEvento.nProt = nota->NFe.procNFe.nProt;
  if (!inf.detEvento.nProt.empty()) return;
  webservices::NFeConsulta& consulta = webServices_->Consulta;
  consulta.setNFeChave(inf.chNFe);
  // A failed consultation throws, which aborts the whole batch through EnviarEvento's catch.
  if (!consulta.Executar()) throw EDFeException(consulta.Msg);
  inf.detEvento.nProt = consulta.Protocolo;
}

bool NFeEngine::Inutilizar(const std::string& CNPJ, const std::string& AJustificativa, int Ano, int Serie,
                           int NumeroInicial, int NumeroFinal) {
  return webServices_->Inutiliza(CNPJ, AJustificativa, Ano, Configuracoes().Geral().ModeloDFCodigo(), Serie,
                                 NumeroInicial, NumeroFinal);
}

DANFEInterface& NFeEngine::ComponenteDANFE() {
  // The message carries the model name: "DANFe" for NFe, "DANFCe" for NFCe.
  if (!DANFE) throw EDFeException("Componente DA" + GetNomeModeloDFe() + " não associado.");
  return *DANFE;
}

void NFeEngine::ImprimirEvento() { ComponenteDANFE().ImprimirEvento(EventoNFe(), NotasFiscais()); }
void NFeEngine::ImprimirEventoPDF() { ComponenteDANFE().ImprimirEventoPDF(EventoNFe(), NotasFiscais()); }
void NFeEngine::ImprimirInutilizacao() { ComponenteDANFE().ImprimirInutilizacao(InutNFe(), NotasFiscais()); }
void NFeEngine::ImprimirInutilizacaoPDF() { ComponenteDANFE().ImprimirInutilizacaoPDF(InutNFe(), NotasFiscais()); }

std::string NFeEngine::GetNomeModeloDFe() const {
  return Configuracoes().Geral().ModeloDF == moNFCe ? "NFCe" : "NFe";
}

std::string NFeEngine::GetNameSpaceURI() const { return "http://www.portalfiscal.inf.br/nfe"; }

std::string NFeEngine::GerarChaveContingencia(const NFe& nfe) const { return pravex::GerarChaveContingencia(nfe); }

namespace {

// The plain alternative: the same text with every "<" … ">" taken out.
std::string SemMarcacao(const std::string& html) {
  std::string out;
  // Each "<" up to the next ">" is dropped: "a<br>b" gives "ab". From a "<" with no closing ">"
  // the rest is kept as it is, so "a<b" stays "a<b".
  for (std::size_t at = 0; at < html.size();) {
    const std::size_t open = html.find('<', at);
    const std::size_t close = open == std::string::npos ? open : html.find('>', open);
    if (close == std::string::npos) return out + html.substr(at);
    out += html.substr(at, open - at);
    at = close + 1;
  }
  return out;
}

} // namespace

void NFeEngine::EnviarEmail(const DadosEmail& email, const std::string& conteudo, const std::string& nomeAnexo) {
  if (!MAIL) throw EDFeException("Componente MailClient não associado");
  // The Ocioso guard sets the status back to idle on every exit, including an exception from MAIL.
  SetStatus(StatusNFeEngine::stNFeEmail);
  struct Ocioso {
    NFeEngine& e;
    ~Ocioso() { e.SetStatus(StatusNFeEngine::stIdle); }
  } ocioso{*this};

  MAIL->Clear();
  MAIL->AddAddress(email.sPara);
  MAIL->SetSubject(email.sAssunto);
  // The lines stay lines in the HTML body as they are in the plain one.
  std::string html;
  // {"a","b"} gives "a<br>\r\nb", and its plain alternative is "a\r\nb".
  for (const std::string& linha : email.sMensagem) html += (html.empty() ? "" : "<br>\r\n") + linha;
  MAIL->SetBody(html);
  MAIL->SetAltBody(SemMarcacao(html));
  // The in-memory attachment is added only when there is content; files in Anexos are always
  // attached.
  if (!conteudo.empty()) MAIL->AddAttachment(conteudo, nomeAnexo);
  for (const std::string& arquivo : email.Anexos) MAIL->AddAttachmentFile(arquivo);
  for (const std::string& a : email.sCC) MAIL->AddCC(a);
  for (const std::string& a : email.sBCC) MAIL->AddBCC(a);
  for (const std::string& a : email.sReplyTo) MAIL->AddReplyTo(a);
  MAIL->Send();
}

void NFeEngine::SetStatus(StatusNFeEngine s) {
  if (s == status_) return;
  status_ = s;
  if (OnStatusChange) OnStatusChange();
}

// Raises the NF-e exception type instead of the generic one, so callers can catch NF-e failures
// separately.
void NFeEngine::Lancar(const std::string& mensagem) { throw ENFeException(mensagem); }

} // namespace pravex
