#include "workflows/Consultations.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "workflows/NoteFolders.h"
#include "workflows/RecordTexts.h"

#include <QDate>

namespace pravex::workflows {

namespace {

std::string MachineDateTime(const DateTime& d) { return d.isNull() ? std::string() : DateText(d) + " " + TimeText(d); }

} // namespace

void Consultations::btnStatusServClick() {
  auto& status = w_.Engine().WebServices().StatusServico;
  {
    WaitOverlayGuard wait(w_.Op());
    // A service that answers out of operation is an answer like any other.
    status.Executar();
  }
  w_.ShowResponse(status.RetWS, status.RetornoWS);
  w_.BringToFront(ResponsePage::XmlResposta);
  w_.AppendDados({"", "Status Serviço", "tpAmb: " + std::string(codeOf(kTpAmb, status.tpAmb)), "verAplic: " + status.verAplic,
                  "cStat: " + std::to_string(status.cStat), "xMotivo: " + status.xMotivo,
                  "cUF: " + std::to_string(status.cUF), "dhRecbto: " + MachineDateTime(status.dhRecbto),
                  "tMed: " + std::to_string(status.TMed), "dhRetorno: " + MachineDateTime(status.dhRetorno),
                  "xObs: " + status.xObs});
}

void Consultations::btnConsultarClick() { ConsultStoredXml(List::NFs); }

void Consultations::ConsultarXmlDev() { ConsultStoredXml(List::NfsEntradas); }

void Consultations::ConsultLoaded(const std::string& file) {
  NFeEngine& engine = w_.Engine();
  engine.NotasFiscais().Clear();
  engine.NotasFiscais().LoadFromFile(file);
  engine.Consultar();
  w_.Op().ShowMessage(QStringLiteral("Protocolo: ") + QString::fromStdString(engine.WebServices().Consulta.Protocolo));
  ShowConsultation();
  engine.NotasFiscais()[0].GravarXML();
}

void Consultations::ShowConsultation() {
  const auto& c = w_.Engine().WebServices().Consulta;
  w_.ShowResponse(c.RetWS, c.RetornoWS);
  w_.ShowXmlInTree(c.RetWS);
}

void Consultations::ConsultStoredXml(List list) {
  NFeEngine& engine = w_.Engine();
  try {
    engine.NotasFiscais().Clear();
    const std::optional<ListRow> row = w_.SelectedRow(list);
    if (!row) throw EDFeException("Nenhuma nota selecionada");
    const QDate authorized = QDate::fromString(row->Text(QStringLiteral("DT_AUT")), QStringLiteral("dd/MM/yyyy"));
    if (!authorized.isValid()) throw EDFeException("Data de autorização inválida");
    const std::string folder =
        MonthlyFolder(engine.Configuracoes().Arquivos().PathNFe, authorized.year(), authorized.month());
    const std::string file =
        ExistingFile(folder + NoteFileName(row->Text(QStringLiteral("CHAVE_NOTA")).toStdString()));
    if (file.empty()) throw EDFeException("Arquivo não encontrado");
    ConsultLoaded(file);
    w_.BringToFront(pgXmlResposta);
  } catch (const std::exception&) {
    const std::optional<QString> chosen = w_.Op().OpenFile(
        {QStringLiteral("Selecione a NFe"), QString::fromStdString(engine.Configuracoes().Arquivos().PathSalvar()),
         QStringLiteral("Arquivos NFe (*-nfe.XML)|*-nfe.XML|Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*"),
         QStringLiteral("*-nfe.XML")});
    if (chosen) ConsultLoaded(chosen->toStdString());
  }
}

void Consultations::btnConsCadClick() {
  const erp::Rows issuer = w_.Dm().Emitente();
  const std::string document = SomenteNumeros(issuer.empty() ? std::string() : issuer.front().text("CNPJ"));
  auto& cadastro = w_.Engine().WebServices().ConsultaCadastro;
  cadastro.UF = issuer.empty() ? std::string() : issuer.front().text("ESTADO");
  if (document.size() <= 11) cadastro.setCPF(document);
  else cadastro.setCNPJ(document);
  {
    WaitOverlayGuard wait(w_.Op());
    cadastro.Executar();
  }
  w_.ShowResponse(cadastro.RetWS, cadastro.RetornoWS);
  w_.Op().ShowMessage(QString::number(cadastro.cStat) + QStringLiteral(" - ") + QString::fromStdString(cadastro.xMotivo));
}

void Consultations::btnConsultarCadClick() {
  if (w_.Engine().Configuracoes().Geral().FormaEmissao == teOffLine) {
    w_.Op().ShowMessage(QStringLiteral("Atenção: Operação indisponível para o modo OFFLINE!"));
    w_.Focus(Button::GerarEnviarNFe);
    return;
  }
  btnConsCadClick();
  w_.BringToFront(pgXmlEntradas);
}

} // namespace pravex::workflows
