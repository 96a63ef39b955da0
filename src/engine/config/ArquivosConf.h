#pragma once
// Where the engine saves files and finds its schemas and service table, and how the saving
// folders are split into sub-folders.
#include "engine/config/ConfigTypes.h"
#include "engine/core/DateTime.h"

#include <functional>
#include <string>
#include <vector>

namespace pravex {

// What the folder composition needs from its engine.
struct ContextoPastas {
  // The program's base folder: where Docs, Schemas and the service table live by default.
  std::function<std::string()> PastaBase;
  // The engine's model name ("NFe", "NFCe").
  std::function<std::string()> NomeModelo;
  // The loaded certificate's CNPJ; empty when there is none.
  std::function<std::string()> CNPJCertificado;
  std::function<std::string()> ResourceName;
  std::function<DateTime()> Hoje = &DateTime::nowLocal;
};

class ArquivosConf {
public:
  explicit ArquivosConf(ContextoPastas contexto) : ctx_(std::move(contexto)) {}
  virtual ~ArquivosConf() = default;

  // Empty means "Docs" beside the program; always read back with a trailing "/".
  std::string PathSalvar() const;
  void setPathSalvar(const std::string& v) { PathSalvar_ = v; }
  // Empty means "Schemas" beside the program.
  std::string PathSchemas() const;
  void setPathSchemas(const std::string& v) { PathSchemas_ = v; }
  // Empty means ResourceName + ".ini" beside the program.
  std::string IniServicos() const;
  void setIniServicos(const std::string& v) { IniServicos_ = v; }

  bool Salvar = true;
  bool SepararPorCNPJ = false;
  bool SepararPorIE = false;
  bool SepararPorModelo = false;
  bool SepararPorAno = false;
  // Day folders need month folders: setting the day sets the month, clearing the month clears the day.
  bool SepararPorMes() const { return SepararPorMes_; }
  void setSepararPorMes(bool v);
  bool SepararPorDia() const { return SepararPorDia_; }
  void setSepararPorDia(bool v);
  bool AdicionarLiteral = false;
  // Explicit order of the sub-folder kinds; empty means the order of the flags.
  std::vector<TipoOrdenacaoPath> OrdenacaoPath;

  // The folder for a kind of file (created when missing): `base` or PathSalvar, then the
  // sub-folders. An empty CNPJ takes the certificate's, an empty model the engine's, a null date today.
  std::string GetPath(const std::string& base, const std::string& literal, const std::string& CNPJ = "",
                      const std::string& IE = "", DateTime data = {}, const std::string& nomeModelo = "") const;

protected:
  const ContextoPastas& Contexto() const { return ctx_; }

private:
  ContextoPastas ctx_;
  std::string PathSalvar_, PathSchemas_, IniServicos_;
  bool SepararPorMes_ = false;
  bool SepararPorDia_ = false;
};

class ArquivosConfNFe : public ArquivosConf {
public:
  using ArquivosConf::ArquivosConf;

  bool EmissaoPathNFe = false;
  bool SalvarEvento = false;
  bool SalvarApenasNFeProcessadas = false;
  bool NormatizarMunicipios = false;
  std::string PathArquivoMunicipios;
  // Base folders of documents, voidings and events; empty means PathSalvar.
  std::string PathNFe, PathInu, PathEvento;

  // Document folder; the literal is the model's ("NFe" for 55, "NFCe" for 65).
  std::string GetPathNFe(DateTime data = {}, const std::string& CNPJ = "", const std::string& IE = "",
                         int modelo = 0) const;
  std::string GetPathInu(DateTime data = {}, const std::string& CNPJ = "", const std::string& IE = "") const;
  // With AdicionarLiteral, events get a further folder named by `literalEvento` (e.g. the event type).
  std::string GetPathEvento(const std::string& literalEvento = "", const std::string& CNPJ = "",
                            const std::string& IE = "", DateTime data = {}) const;
};

} // namespace pravex
