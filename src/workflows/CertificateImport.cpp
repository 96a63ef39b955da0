/*
 * Imports a company's A1 certificate from a PFX file into the engine's certificate store, using
 * the session's operator dialogs. StoreIsEmpty rereads the store and looks for an entry whose CNPJ
 * has 14 characters. OfferImport asks for confirmation and then runs ImportPfx. ImportPfx picks
 * the file, opens it, asks for the password through the injected callback and hands both to the
 * store. A file that cannot be opened, or an import that throws, is shown to the operator and
 * gives no serial.
 */
#include "workflows/CertificateImport.h"

#include "session/IssuerSession.h"

#include <openssl/crypto.h>

#include <QDate>
#include <QFile>

#include <exception>

namespace pravex::workflows {
// The store is read again on every call, so a certificate imported since the last read is seen. An
// entry counts only when its CNPJ field has exactly 14 characters, so an entry with an empty or
// shorter CNPJ leaves the store reported as empty.
bool CertificateImport::StoreIsEmpty() {
  DFeSSL& ssl = s_.Engine().SSL;
  ssl.LerCertificadosStore();
  for (const DadosCertificado& c : ssl.ListaCertificados)
    if (c.CNPJ.size() == 14) return false;
  return true;
}

std::optional<QString> CertificateImport::OfferImport() {
  if (!s_.Op().Confirm(QStringLiteral("Não há certificado digital no repositório do programa (%1).\n\n"
                                      "Importar agora o certificado A1 de um arquivo PFX?")
                           .arg(QString::fromStdString(s_.Engine().SSL.PastaStore()))))
    return std::nullopt;
  return ImportPfx();
}

std::optional<QString> CertificateImport::ImportPfx() {
  const std::optional<QString> file =
      s_.Op().OpenFile({QStringLiteral("Certificado A1"), QString(),
                        QStringLiteral("Certificado PFX|*.pfx;*.p12|Todos|*.*"), QStringLiteral("pfx")});
  if (!file) return std::nullopt;
  QFile in(*file);
  // The file is opened before the password is asked, so an unreadable file fails before the
  // operator types anything.
  if (!in.open(QIODevice::ReadOnly)) {
    s_.Op().ShowError(QStringLiteral("Não foi possível ler o arquivo ") + *file);
    return std::nullopt;
  }
  const std::optional<QString> typed = askPassword_();
  if (!typed) return std::nullopt;
  QByteArray bytes = in.readAll();
  std::string password = typed->toStdString();
  std::optional<QString> serial;
  try {
    // The view points into `bytes`, which stays alive through the call and is wiped only after it
    // returns.
    const DadosCertificado d = s_.Engine().SSL.ImportarCertificadoStore(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), password);
    serial = QString::fromStdString(d.NumeroSerie);
    s_.Op().ShowMessage(
        QStringLiteral("Certificado importado: %1 (CNPJ %2), válido até %3.\nNúmero de série: %4")
            .arg(QString::fromStdString(d.RazaoSocial), QString::fromStdString(d.CNPJ),
                 QDate(d.DataVenc.year, d.DataVenc.month, d.DataVenc.day).toString(QStringLiteral("dd/MM/yyyy")),
                 *serial));
  } catch (const std::exception& e) {
    s_.Op().ShowError(QStringLiteral("Não foi possível importar o certificado: ") + QString::fromStdString(e.what()));
  }
  // The password and the key's bytes are not kept.
  OPENSSL_cleanse(password.data(), password.size());
  OPENSSL_cleanse(bytes.data(), bytes.size());
  // Empty after a failed import, since `serial` is set only once ImportarCertificadoStore has
  // returned.
  return serial;
}

} // namespace pravex::workflows
