/*
 * Resolves the save, schema and service-table paths from the settings and the ContextoPastas
 * callbacks, and builds the folder for each kind of file. GetPath does the work: it starts from
 * the given base or PathSalvar, trims trailing slashes, appends the sub-folders in the
 * OrdenacaoPath order or in the order of the flags, and creates the result on disk. The NFe
 * wrappers only pass their own base folder and literal.
 */
#include "engine/config/ArquivosConf.h"

#include "engine/core/DocumentoFiscal.h"

#include <cstdio>
#include <filesystem>

namespace pravex {
namespace {

namespace fs = std::filesystem;

std::string ComBarra(std::string pasta) {
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  return pasta;
}

// Stops at one character, so "/" stays the root.
std::string SemBarra(std::string pasta) {
  while (pasta.size() > 1 && pasta.back() == '/') pasta.pop_back();
  return pasta;
}

// Zero-pads to the width: Digitos(3, 2) gives "03".
std::string Digitos(int valor, int largura) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%0*d", largura, valor);
  return texto;
}

// A plain suffix test, so both "/x/NFe" and "/x/MeuNFe" end with "NFe".
bool TerminaCom(const std::string& pasta, const std::string& literal) {
  return pasta.size() >= literal.size() && pasta.compare(pasta.size() - literal.size(), literal.size(), literal) == 0;
}

} // namespace

std::string ArquivosConf::PathSalvar() const {
  return ComBarra(PathSalvar_.empty() ? (fs::path(ctx_.PastaBase()) / "Docs").string() : PathSalvar_);
}

std::string ArquivosConf::PathSchemas() const {
  return PathSchemas_.empty() ? (fs::path(ctx_.PastaBase()) / "Schemas").string() : PathSchemas_;
}

std::string ArquivosConf::IniServicos() const {
  return IniServicos_.empty() ? (fs::path(ctx_.PastaBase()) / (ctx_.ResourceName() + ".ini")).string() : IniServicos_;
}

// The setters keep the rule that day folders imply month folders.
void ArquivosConf::setSepararPorMes(bool v) {
  SepararPorMes_ = v;
  if (!v) SepararPorDia_ = false;
}

void ArquivosConf::setSepararPorDia(bool v) {
  SepararPorDia_ = v;
  if (v) SepararPorMes_ = true;
}

std::string ArquivosConf::GetPath(const std::string& base, const std::string& literal, const std::string& CNPJ,
                                  const std::string& IE, DateTime data, const std::string& nomeModelo) const {
  std::string pasta = SemBarra(base.empty() ? PathSalvar() : base);

  // With SepararPorCNPJ and SepararPorMes set, the order is CNPJ then date; with SepararPorAno
  // too, the date becomes two folders (the year, then "03"), and without it one folder joining the
  // year and "03".
  std::vector<TipoOrdenacaoPath> ordem = OrdenacaoPath;
  if (ordem.empty()) {
    if (SepararPorCNPJ) ordem.push_back(opCNPJ);
    if (SepararPorIE) ordem.push_back(opIE);
    if (SepararPorModelo) ordem.push_back(opModelo);
    if (SepararPorAno || SepararPorMes_ || SepararPorDia_) ordem.push_back(opData);
    if (AdicionarLiteral) ordem.push_back(opLiteral);
  }

  // Empty parts are skipped, so a missing IE never produces "//".
  auto acrescentar = [&pasta](const std::string& parte) {
    if (!parte.empty()) pasta += "/" + parte;
  };
  for (TipoOrdenacaoPath tipo : ordem) {
    switch (tipo) {
    case opNenhum: break;
    case opCNPJ: {
      std::string digitos = SomenteNumeros(CNPJ);
      // An empty CNPJ falls back to the certificate's, but only when that callback is set.
      if (digitos.empty() && ctx_.CNPJCertificado) digitos = SomenteNumeros(ctx_.CNPJCertificado());
      acrescentar(digitos);
      break;
    }
    case opIE: acrescentar(SomenteNumeros(IE)); break;
    case opModelo: acrescentar(nomeModelo.empty() ? ctx_.NomeModelo() : nomeModelo); break;
    case opData: {
      const DateTime dia = data.isNull() ? ctx_.Hoje() : data;
      if (SepararPorAno) {
        acrescentar(Digitos(dia.year, 4));
        if (SepararPorMes_) acrescentar(Digitos(dia.month, 2));
      } else if (SepararPorMes_) {
        acrescentar(Digitos(dia.year, 4) + Digitos(dia.month, 2));
      }
      if (SepararPorMes_ && SepararPorDia_) acrescentar(Digitos(dia.day, 2));
      break;
    }
    case opLiteral:
      // The literal is not added again when the path already ends with it.
      if (!TerminaCom(pasta, literal)) acrescentar(literal);
      break;
    }
  }

  // The throwing overload: a folder that cannot be created fails the call with
  // std::filesystem::filesystem_error.
  fs::create_directories(pasta);
  return pasta;
}

std::string ArquivosConfNFe::GetPathNFe(DateTime data, const std::string& CNPJ, const std::string& IE,
                                        int modelo) const {
  // 65 gives "NFCe", 55 gives "NFe", and any other value (0 by default) the engine's own name; the
  // same name serves as the literal and as the model folder.
  const std::string nome = modelo == 65 ? "NFCe" : modelo == 55 ? "NFe" : Contexto().NomeModelo();
  return GetPath(PathNFe, nome, CNPJ, IE, data, nome);
}

std::string ArquivosConfNFe::GetPathInu(DateTime data, const std::string& CNPJ, const std::string& IE) const {
  return GetPath(PathInu, "Inu", CNPJ, IE, data);
}

std::string ArquivosConfNFe::GetPathEvento(const std::string& literalEvento, const std::string& CNPJ,
                                           const std::string& IE, DateTime data) const {
  std::string pasta = GetPath(PathEvento, "Evento", CNPJ, IE, data);
  // The event folder is created here separately, since GetPath has already created its parent.
  if (AdicionarLiteral && !literalEvento.empty()) {
    pasta += "/" + literalEvento;
    fs::create_directories(pasta);
  }
  return pasta;
}

} // namespace pravex
