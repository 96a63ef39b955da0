/*
 * Carries out the read-only questions to the tax authority through the engine's web services and
 * shows each answer in the view or in a message. A note consultation first tries the XML stored in
 * the monthly folder given by the row's authorization date, falling back to a file the operator
 * picks. It then consults the authority, shows the answer, writes the loaded XML again and records
 * the registered events. Registry lookups choose one identifier from the party's CNPJ field or IE
 * and ask the party's state.
 */
#include "workflows/Consultations.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/events/TipoEvento.h"
#include "engine/webservices/NFeEnvEvento.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/NoteFolders.h"
#include "workflows/RecordTexts.h"
#include "workflows/RegisteredEvents.h"

#include <QDate>

namespace pravex::workflows {

namespace {

// A null moment gives an empty string instead of a formatted date and time.
std::string MachineDateTime(const DateTime& d) { return d.isNull() ? std::string() : DateText(d) + " " + TimeText(d); }

// What the authority answered of the note: its situation, the authorization's protocol, then the
// protocol of each event it registered (a cancelled note answers 101 with the cancellation's).
QString ConsultationText(const webservices::NFeConsulta& c) {
  QString text = QString::number(c.cStat) + QStringLiteral(" - ") + QString::fromStdString(c.XMotivo);
  // The authorization's protocol comes from protNFe when that one is set, otherwise from the
  // consultation's Protocolo.
  const std::string& authorization = c.protNFe.nProt.empty() ? c.Protocolo : c.protNFe.nProt;
  text += QStringLiteral("\nProtocolo: ") + QString::fromStdString(authorization);
  for (const auto& e : c.procEventoNFe) {
    // Events the authority did not register are left out of the text.
    if (!webservices::EventoRegistrado(e.cStat)) continue;
    const std::optional<TpEvento> kind = TipoEventoDoCodigo(e.tpEvento);
    // An event code with no known type is shown by its raw code.
    const std::string name = kind ? std::string(DescricaoEvento(*kind).descEvento) : e.tpEvento;
    text += QStringLiteral("\nProtocolo do evento ") + QString::fromStdString(name) +
            (e.nSeqEvento > 1 ? QStringLiteral(" (sequência ") + QString::number(e.nSeqEvento) + QLatin1Char(')')
                              : QString()) +
            QStringLiteral(": ") + QString::fromStdString(e.nProt);
  }
  return text;
}

} // namespace

void Consultations::btnStatusServClick() {
  auto& status = s_.Engine().WebServices().StatusServico;
  {
    // The overlay's scope ends before the answer is shown, and a throw from Executar also lifts it
    // on the way out.
    WaitOverlayGuard wait(s_.Op());
    // A service that answers out of operation is an answer like any other.
    status.Executar();
  }
  s_.View().ShowResponse(status.RetWS, status.RetornoWS);
  s_.View().BringToFront(ResponsePage::XmlResposta);
  s_.View().AppendDados({"", "Status Serviço", "tpAmb: " + std::string(codeOf(kTpAmb, status.tpAmb)), "verAplic: " + status.verAplic,
                  "cStat: " + std::to_string(status.cStat), "xMotivo: " + status.xMotivo,
                  "cUF: " + std::to_string(status.cUF), "dhRecbto: " + MachineDateTime(status.dhRecbto),
                  "tMed: " + std::to_string(status.TMed), "dhRetorno: " + MachineDateTime(status.dhRetorno),
                  "xObs: " + status.xObs});
}

void Consultations::btnConsultarClick(const SelectedRow& note) { ConsultStoredXml(note); }

void Consultations::ConsultarXmlDev(const SelectedRow& note) { ConsultStoredXml(note); }

void Consultations::ConsultLoaded() {
  NFeEngine& engine = s_.Engine();
  engine.Consultar();
  s_.Op().ShowMessage(ConsultationText(engine.WebServices().Consulta));
  ShowConsultation();
  // The XML is written again only after the answer has been shown, and the registered events are
  // recorded last.
  engine.NotasFiscais()[0].GravarXML();
  RecordRegisteredEvents(s_);
}

void Consultations::ShowConsultation() {
  const auto& c = s_.Engine().WebServices().Consulta;
  s_.View().ShowResponse(c.RetWS, c.RetornoWS);
  s_.View().ShowXmlInTree(c.RetWS);
}

bool Consultations::LoadStoredXml(const SelectedRow& row) {
  NFeEngine& engine = s_.Engine();
  try {
    engine.NotasFiscais().Clear();
    // The collection is cleared first, so every false return leaves it empty, including the catch
    // below.
    if (!row) return false;
    // DT_AUT must read dd/MM/yyyy: "05/03/2024" selects the folder for 2024 and month 3, while any
    // other shape gives an invalid date and false.
    const QDate authorized = QDate::fromString(row->Text(QStringLiteral("DT_AUT")), QStringLiteral("dd/MM/yyyy"));
    if (!authorized.isValid()) return false;
    const std::string folder =
        MonthlyFolder(engine.Configuracoes().Arquivos().PathNFe, authorized.year(), authorized.month());
    const std::string file =
        ExistingFile(folder + NoteFileName(row->Text(QStringLiteral("CHAVE_NOTA")).toStdString()));
    if (file.empty()) return false;
    engine.NotasFiscais().LoadFromFile(file);
    return engine.NotasFiscais().Count() > 0;
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception&) {
    engine.NotasFiscais().Clear();
    return false;
  }
}

void Consultations::ConsultStoredXml(const SelectedRow& row) {
  // Only a note that cannot be loaded is picked by hand: a failure of the authority is told as
  // such, not answered with a file dialog.
  if (LoadStoredXml(row)) {
    ConsultLoaded();
    // Only a note loaded from its stored file brings the response page forward; a hand-picked note
    // leaves the window on its page.
    s_.View().BringToFront(pgXmlResposta);
    return;
  }
  NFeEngine& engine = s_.Engine();
  const std::optional<QString> chosen = s_.Op().OpenFile(
      {QStringLiteral("Selecione a NFe"), QString::fromStdString(engine.Configuracoes().Arquivos().PathSalvar()),
       QStringLiteral("Arquivos NFe (*-nfe.XML)|*-nfe.XML|Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*"),
       QStringLiteral("*-nfe.XML")});
  if (!chosen) return;
  engine.NotasFiscais().Clear();
  engine.NotasFiscais().LoadFromFile(chosen->toStdString());
  ConsultLoaded();
}

void Consultations::btnConsCadClick() {
  const erp::Rows issuer = s_.Dm().Emitente();
  // Without an issuer row the registry is still asked, with an empty state and identifier.
  if (issuer.empty()) return ConsultRegistry({}, {}, {});
  ConsultRegistry(issuer.front().text("ESTADO"), issuer.front().text("CNPJ"), {});
}

void Consultations::ConsultRegistry(const std::string& uf, const std::string& document, const std::string& ie) {
  const std::string digits = SomenteNumeros(document);
  auto& cadastro = s_.Engine().WebServices().ConsultaCadastro;
  cadastro.UF = uf;
  // The IE is used only when the document has no digits. Up to 11 digits go as a CPF and longer as
  // a CNPJ, so "123.456.789-01" gives 11 digits and a CPF query, and a 14-digit document a CNPJ
  // query. With neither present, an empty CPF is set.
  if (digits.empty() && !ie.empty()) cadastro.setIE(SomenteNumeros(ie));
  else if (digits.size() <= 11) cadastro.setCPF(digits);
  else cadastro.setCNPJ(digits);
  {
    WaitOverlayGuard wait(s_.Op());
    cadastro.Executar();
  }
  s_.View().ShowResponse(cadastro.RetWS, cadastro.RetornoWS);
  s_.Op().ShowMessage(QString::number(cadastro.cStat) + QStringLiteral(" - ") + QString::fromStdString(cadastro.xMotivo));
}

void Consultations::btnConsultarCadClick(const SelectedRow& row, Counterpart who) {
  // A registry question is refused in the off-line form, and focus moves to the generate-and-send
  // button.
  if (s_.Engine().Configuracoes().Geral().FormaEmissao == teOffLine) {
    s_.Op().ShowMessage(QStringLiteral("Atenção: Operação indisponível para o modo OFFLINE!"));
    s_.View().Focus(Button::GerarEnviarNFe);
    return;
  }
  // No row, or a CODIGO that is not positive, skips the query and ends in the selection message.
  const long long id = row ? row->Value(QStringLiteral("CODIGO")).toLongLong() : 0;
  const erp::Rows party = id <= 0                             ? erp::Rows()
                          : who == Counterpart::OrderCustomer ? s_.Dm().Destinatario(id)
                                                              : s_.Dm().DestinatarioDev(id);
  if (party.empty()) {
    s_.Op().ShowMessage(QStringLiteral("Selecione o pedido cujo cliente deseja consultar."));
    return;
  }
  const erp::Row& p = party.front();
  const std::string uf = p.text("ESTADO");
  // The registries are the Brazilian states': a party abroad has none to ask.
  if (uf.empty() || uf == "EX") {
    s_.Op().ShowMessage(QStringLiteral("O cliente do pedido selecionado não é de uma UF brasileira: não há cadastro a "
                                       "consultar."));
    return;
  }
  const std::string ie = SomenteNumeros(p.text("IE"));
  // The CNPJ field is only checked for digits here and is passed as it stands; ConsultRegistry
  // strips it itself.
  if (SomenteNumeros(p.text("CNPJ")).empty() && ie.empty()) {
    s_.Op().ShowMessage(QStringLiteral("O cliente do pedido selecionado não tem CNPJ, CPF nem inscrição estadual a "
                                       "consultar."));
    return;
  }
  ConsultRegistry(uf, p.text("CNPJ"), ie);
}

} // namespace pravex::workflows
