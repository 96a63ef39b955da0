/*
 * Sends a note's XML and DANFE PDF, and for a cancellation or correction letter also the event's
 * XML and PDF, to an address the operator types, then records the sending on the note's return
 * row. "REENVIAR E-MAIL" reaches EnviarEmail through btnReenviarEmailClick, which picks "Evento"
 * or "NFe" from the row's event columns; the offers after an authorization or an event pass
 * through Offer, which asks only when the ERP configuration wants it, the emission is not off line
 * and the operator confirms. EnviarEmail clears the engine's notes and events before and after,
 * and swaps the DANFE report for the note's own, restoring it through a scope guard. A file not
 * found in its folder is asked for with BuscaArquivo, whose cancel ends the whole workflow
 * silently. The mail component's errors come back as the returned message, never as an exception.
 */
#include "workflows/EmailDelivery.h"

#include "engine/core/EDFeException.h"
#include "mail/MailClient.h"
#include "operator/CheckedPrompt.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/NoteFolders.h"
#include "workflows/PdfStaging.h"
#include "workflows/RecordTexts.h"
#include "workflows/WorkflowEnd.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

namespace pravex::workflows {

namespace {

// MailClient1MailException puts this prefix on the component's error and MailFailure strips it
// again, so the operator reads the reason once.
const QString kMailError = QStringLiteral("Erro ao enviar e-mail: ");

// The event a return row holds, for the names of its files.
struct EventFiles {
  std::string typeCode; // "110111" cancellation, "110110" correction letter
  // A cancellation always uses 1; a correction letter takes NUM_SEQ_EVENTO from the return row.
  int sequence = 1;
  // When this column is null, the event file is looked for only in the month of the note's issue.
  const char* dateColumn; // when it was registered, the month the engine stored it in
};

// The sender's name goes out without accents, as the customers have always received it.
QString RemoveAccents(QString text) {
  // Read together with `to`: the character at an index of `from` becomes the one at the same index
  // of `to` (e.g. 'ã' becomes 'a'), so both strings must keep the same length and order.
  static const QString from = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
  static const QString to = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
  // Characters missing from the table pass unchanged.
  for (QChar& c : text)
    if (const qsizetype at = from.indexOf(c); at >= 0) c = to[at];
  return text;
}

std::string Text(const QString& s) { return s.toStdString(); }

// A failed e-mail of a note or event the authority holds: the document stands, only the e-mail is
// missing.
QString MailFailure(const QString& TipoEmail, const QString& error) {
  // Compared without case, so "evento" is also an event.
  const bool evento = TipoEmail.compare(QStringLiteral("Evento"), Qt::CaseInsensitive) == 0;
  // E.g. "Erro ao enviar e-mail: timeout" leaves "timeout"; an error without the prefix is kept
  // whole.
  const QString why = error.startsWith(kMailError) ? error.mid(kMailError.size()) : error;
  return (evento ? QStringLiteral("O evento está registrado na SEFAZ") : QStringLiteral("A NF-e está autorizada")) +
         QStringLiteral("; só o e-mail não foi enviado: ") + why;
}

// One address: the mail client takes a single recipient. Empty is accepted: it sends nothing.
QString RecipientRefusal(const QString& text) {
  static const QRegularExpression kAddress(QStringLiteral("^[^@\\s;,]+@[^@\\s;,]+\\.[^@\\s;,]+$"));
  const QString to = text.trimmed();
  // Empty passes here so that EnviarEmail can tell "send nothing" apart from a cancelled prompt.
  if (to.isEmpty() || kAddress.match(to).hasMatch()) return {};
  return QStringLiteral("'") + to + QStringLiteral("' não é um endereço de e-mail válido.");
}

} // namespace

std::string EmailDelivery::BuscaArquivo(const QString& Titulo, const QString& Extensao) {
  // The filter comes in "description|pattern" pairs, the file type first and then all files; the
  // dialog opens in PathSalvar.
  const std::optional<QString> chosen =
      s_.Op().OpenFile({Titulo, QString::fromStdString(s_.Engine().Configuracoes().Arquivos().PathSalvar()),
                        QStringLiteral("Arquivos ") + Extensao + QStringLiteral(" (*.") + Extensao +
                            QStringLiteral(")|*.") + Extensao + QStringLiteral("|Todos os Arquivos (*.*)|*.*"),
                        QStringLiteral("*.") + Extensao});
  if (!chosen) {
    s_.Op().ShowMessage(QStringLiteral("Arquivo XML não selecionado."));
    // SilentAbort unwinds past EnviarEmail to the workflow's caller, after the guards in
    // EnviarEmail have restored the engine.
    throw SilentAbort();
  }
  return Text(*chosen);
}

QString EmailDelivery::MailClient1MailException(const std::string& error) {
  // Called from inside the mail component's handler: the overlay is closed before the caller shows
  // the error.
  s_.Op().CloseWaitOverlay();
  return kMailError + QString::fromStdString(error);
}

QString EmailDelivery::EnviarEmail(long long Pedido, long long Retorno, const QString& TipoEmail) {
  NFeEngine& engine = s_.Engine();
  // Cleared first, so a note or event of an earlier workflow is never attached.
  engine.NotasFiscais().Clear();
  engine.EventoNFe().Clear();
  // The DANFE of the e-mail is the note's own (the NF-e's report or the NFC-e receipt, chosen once
  // the note is loaded); the mode's own component is back afterwards.
  const auto previousReport = s_.Reports.current;
  s_.UseDANFeReport(s_.Settings().OrientacaoDANFE);
  s_.Paths();
  // Runs on every exit, including a SilentAbort from BuscaArquivo or an exception from the engine.
  const auto restore = qScopeGuard([&] {
    engine.NotasFiscais().Clear();
    engine.EventoNFe().Clear();
    s_.Reports.current = previousReport;
  });

  // The order's rows of the return table: the one of this return row.
  const erp::Rows dest = s_.Dm().ConsultaDest(Pedido);
  // The first row is the fallback; a row whose NFSR_ID matches Retorno replaces it, and with
  // several matches the last one wins.
  const erp::Row* row = dest.empty() ? nullptr : &dest.front();
  for (const erp::Row& r : dest)
    if (r.integer("NFSR_ID") == Retorno) row = &r;

  // A mistyped address is asked again as typed rather than left to the mail server; an empty
  // answer is the operator's way of sending nothing.
  const std::optional<QString> typed =
      InputChecked(s_.Op(), QStringLiteral("Enviar Email"), QStringLiteral("Digite o e-mail do destinatário:"),
                   row ? QString::fromStdString(row->text("EMAIL_CADASTRO")) : QString(), RecipientRefusal);
  // nullopt means the prompt was cancelled, which is reported differently from an empty answer.
  if (!typed) return QStringLiteral("Envio cancelado pelo usuário.");
  const QString to = typed->trimmed();
  if (to.isEmpty()) return QStringLiteral("Nenhum e-mail informado.");
  // The issue date picks the monthly folder where the note's XML is looked for.
  if (!row || row->isNull("DATA_EMISSAO")) return QStringLiteral("Data de emissão inválida.");
  const DateTime issued = row->dateTime("DATA_EMISSAO");

  const erp::Rows ret = s_.Dm().EditarRetorno(Retorno);
  // Without a key no stored file is looked for, and the operator chooses one.
  const std::string key = ret.empty() ? std::string() : ret.front().text("NFSR_CHAVEACESSO");
  const auto& arquivos = engine.Configuracoes().Arquivos();
  std::string noteFile =
      key.empty() ? std::string()
                  : ExistingFile(MonthlyFolder(arquivos.PathNFe, issued.year, issued.month) + NoteFileName(key));
  if (noteFile.empty()) noteFile = BuscaArquivo(QStringLiteral("Selecione a NFE"), QStringLiteral("XML"));
  // As stored: regenerating the text would break the signature the customer checks.
  engine.NotasFiscais().LoadFromFile(noteFile, false);
  // A file with no note in it ends EnviarEmail with an exception rather than a message.
  if (engine.NotasFiscais().Count() == 0) throw EDFeException("NFe não encontrada no XML");
  NotaFiscal& nota = engine.NotasFiscais()[0];
  // An NFC-e goes with its receipt, never with an A4 DANFE.
  if (nota.NFe.ide.mod == ModeloDFCodigo(moNFCe)) s_.Reports.current = session::DanfeReports::Current::DANFCe;
  // Committed only after the mail has gone out, at the end of the method.
  PdfStaging staging(s_.Reports);

  DadosEmail email;
  const bool evento = TipoEmail.compare(QStringLiteral("Evento"), Qt::CaseInsensitive) == 0;
  if (evento) {
    EventFiles event;
    // The cancellation is checked first, so a row holding both a cancellation and a correction
    // status sends the cancellation.
    if (!row->text("CANC_COD_STATUS").empty()) event = {"110111", 1, "NFSR_CANCELA_DATA"};
    else if (!row->text("CARTACORR_COD_STATUS").empty())
      event = {"110110", static_cast<int>(row->integer("NUM_SEQ_EVENTO")), "NFSR_CORR_DATA"};
    else return QStringLiteral("Tipo de evento não definido.");
    FolderMonth registered;
    // The month of registration is tried first and the month of issue second; with a null date
    // column only the second is known.
    if (!ret.empty() && !ret.front().isNull(event.dateColumn)) {
      const DateTime d = ret.front().dateTime(event.dateColumn);
      registered = {d.year, d.month};
    }
    std::string xml = StoredEventFile(arquivos.PathEvento, EventFileName(event.typeCode, key, event.sequence),
                                      {registered, {issued.year, issued.month}});
    if (xml.empty())
      xml = BuscaArquivo(QStringLiteral("Selecione o Evento (...-procEventoNFe.XML)"), QStringLiteral("XML"));
    engine.EventoNFe().LerXML(xml);
    // The event's PDF is attached only when the DANFE component reports a file that exists.
    engine.ImprimirEventoPDF();
    email.Anexos.push_back(xml);
    if (const std::string pdf = ExistingFile(engine.DANFE->ArquivoPDF()); !pdf.empty()) email.Anexos.push_back(pdf);
  }

  const session::IssuerSettings& settings = s_.Settings();
  email.sPara = Text(to);
  email.sAssunto = Text(settings.EmailAssunto);
  // Each line of the configured message becomes one line of the body.
  for (const QString& line : settings.EmailMensagem.split(QLatin1Char('\n'))) email.sMensagem.push_back(Text(line));
  if (!settings.EmailCopia.trimmed().isEmpty()) email.sCC = {Text(settings.EmailCopia.trimmed())};

  mail::MailClient MailClient1;
  MailClient1.Settings.Host = Text(settings.EmailHost.trimmed());
  // A blank port means 25.
  MailClient1.Settings.Port = settings.EmailPort.trimmed().isEmpty() ? 25 : settings.EmailPort.trimmed().toInt();
  MailClient1.Settings.User = Text(settings.EmailUser.trimmed());
  MailClient1.Settings.Password = Text(settings.EmailSenha);
  MailClient1.Settings.SSL = settings.EmailSSL;
  MailClient1.Settings.TLS = settings.EmailTLS;
  MailClient1.Settings.CABundle = Text(settings.CABundle);
  // The sender's address is the login user.
  MailClient1.From = MailClient1.Settings.User;
  MailClient1.FromName = Text(RemoveAccents(settings.Emitente.Fantasia));
  QString lastMailError;
  // The handler keeps the message for the catch blocks below and asks the component not to throw
  // it.
  MailClient1.OnMailException = [&](const std::string& error, bool& ThrowIt) {
    lastMailError = MailClient1MailException(error);
    ThrowIt = false;
  };
  engine.MAIL = &MailClient1;
  // The engine never keeps a pointer to this local client once EnviarEmail returns.
  const auto unlink = qScopeGuard([&] { engine.MAIL = nullptr; });
  try {
    nota.EnviarEmail(email, true, true);
  } catch (const mail::MailAborted&) {
    return lastMailError;
  } catch (const std::exception& e) {
    // The handler's message is preferred: it carries the mail prefix the caller strips.
    return lastMailError.isEmpty() ? QString::fromStdString(e.what()) : lastMailError;
  }

  // Reached only when EnviarEmail raised nothing, so a failed mail leaves the return row as it
  // was.
  staging.Commit();
  const DateTime now = s_.Now();
  // The address is cut to 50 characters for its column.
  s_.Dm().EditarRetornoApply(Retorno, {{"NFSR_EMAIL_DEST", Truncated(Text(to), 50)},
                                       {"NFSR_EMAIL_DATA", DateValue(DateText(now))},
                                       {"NFSR_EMAIL_HORA", TimeValue(TimeText(now))}});
  return {};
}

QString EmailDelivery::btnReenviarEmailClick(const SelectedRow& note) {
  if (!note) {
    const QString none = QStringLiteral("Nenhuma NF-e selecionada.");
    s_.Op().ShowMessage(none);
    return none;
  }
  WorkflowEnd end(s_);
  s_.Paths();
  const long long orderId = note->Value(QStringLiteral("NFS_ID")).toLongLong();
  const long long returnId = note->Value(QStringLiteral("CODIGO")).toLongLong();
  const auto has = [&](const char* field) { return !note->Text(QString::fromLatin1(field)).trimmed().isEmpty(); };
  // A correction letter with status and protocol, or a cancellation with both, makes an event
  // mail; otherwise the note itself is sent.
  const bool event = (has("CORR_CODSTATUS") && has("CORR_PROT")) || (has("CANCELA_PROT") && has("CANCELA_CODSTATUS"));
  QString error;
  {
    WaitOverlayGuard wait(s_.Op());
    error = EnviarEmail(orderId, returnId, event ? QStringLiteral("Evento") : QStringLiteral("NFe"));
  }
  const QString TipoEmail = event ? QStringLiteral("Evento") : QStringLiteral("NFe");
  // A failure is phrased so the operator knows the document stands and only the mail is missing.
  if (!error.isEmpty()) s_.Op().ShowMessage(MailFailure(TipoEmail, error));
  else
    s_.Op().ShowMessage(event ? QStringLiteral("E-mail do evento enviado com sucesso!")
                              : QStringLiteral("E-mail da NF-e enviado com sucesso!"));
  return error;
}

void EmailDelivery::OfferAfterAuthorization(long long orderId, long long returnId) {
  // Only an authorized note has anything to send (100 authorized, 150 authorized late).
  const erp::Rows ret = returnId ? s_.Dm().EditarRetorno(returnId) : erp::Rows();
  // The status is compared as text: only "100" and "150" lead to the offer.
  if (ret.empty() ||
      (ret.front().text("NFSR_RECIBO_CODSTATUS") != "100" && ret.front().text("NFSR_RECIBO_CODSTATUS") != "150"))
    return;
  Offer(QStringLiteral("Deseja enviar esta NF por e-mail?"), orderId, returnId, QStringLiteral("NFe"));
}

void EmailDelivery::OfferAfterEvent(long long orderId, long long returnId) {
  Offer(QStringLiteral("Deseja enviar este evento por e-mail?"), orderId, returnId, QStringLiteral("Evento"));
}

void EmailDelivery::Offer(const QString& question, long long orderId, long long returnId, const QString& TipoEmail) {
  const erp::Rows conf = s_.Dm().Conf();
  // Only the value "T" turns the offer on; a missing configuration row turns it off.
  if (conf.empty() || conf.front().text("CONF_MSG_EMAIL") != "T") return;
  // No offer while the engine's emission form is off line.
  if (s_.Engine().Configuracoes().Geral().FormaEmissao == teOffLine) return;
  if (!s_.Op().Confirm(question)) return;
  const QString error = EnviarEmail(orderId, returnId, TipoEmail);
  s_.Op().ShowMessage(error.isEmpty() ? QStringLiteral("E-mail enviado com sucesso!") : MailFailure(TipoEmail, error));
}

} // namespace pravex::workflows
