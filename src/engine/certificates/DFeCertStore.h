#pragma once
// The per-user certificate store that takes the place of the Windows "My" store on Linux.
//
// A folder (mode 0700) with one file per imported certificate, named "<serial>_<thumbprint>.pem" and
// written with mode 0600 through a temporary file and a rename. Each file holds the certificate, the
// rest of its chain and its private key as unencrypted PKCS#8, so that loading by serial number needs
// no password: the protection is the owner-only permission, as for the user's SSH keys.
#include "engine/ssl/DFeSSL.h"
#include "engine/ssl/DFeSSLLoaded.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pravex {

class DFeCertStore {
public:
  // $PRAVEXNFE_CERT_STORE, else $XDG_DATA_HOME/pravexnfe/certificados, else ~/.local/share/pravexnfe/certificados.
  static std::string PastaPadrao();
  // Serial as typed by a person: blanks removed, upper case.
  static std::string NormalizarNumeroSerie(std::string_view numeroSerie);

  explicit DFeCertStore(std::string pasta);
  const std::string& Pasta() const { return pasta_; }

  // Data of every certificate in the store, in file-name order.
  std::vector<DadosCertificado> Listar() const;
  // Fails with "Certificado Série: \"<serial>\", não encontrado!" when the store has no such certificate.
  std::unique_ptr<DFeSSL::Loaded> Carregar(std::string_view numeroSerie) const;
  // Opens the PFX with its password and stores certificate, chain and key; replaces an earlier copy.
  DadosCertificado Importar(std::string_view pfx, const std::string& senha);

private:
  std::string Arquivo(const std::string& serieNormalizada) const;
  std::string pasta_;
};

} // namespace pravex
